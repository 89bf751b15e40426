#pragma once
// The framework's forms as the skin broadcast sees them. Loading a skin
// sends the skin messages to every form through this list; each form then
// passes them on to its skinned controls.

#include "skin/bsSkinMessages.h"

class TbsApplicationForms : public TSkinFormList {
public:
  TSkinMessageTarget* FormOf(TComponent* component) override;
  std::vector<TSkinMessageTarget*> Forms() override;
};

// Registers the process-wide list of the framework's forms with the skin
// layer, unless a list is registered already.
void RegisterSkinForms();
