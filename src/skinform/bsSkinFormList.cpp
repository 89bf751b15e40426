/*
 * Gives the skin layer its view of the application's forms, with each form the screen lists
 * wrapped in a target that sends skin messages to that form's window. TargetOf makes one target
 * per form address on first request and keeps it in a map, so repeated calls to Forms or FormOf
 * return the same pointer. InstallSkinFormList registers one static list, and only when no list is
 * registered yet.
 */
#include "skinform/bsSkinFormList.h"

#include <map>
#include <memory>

#include "skin/bsSkinMessages.h"
#include "vcl/Forms.h"
#include "wm/Window.h"

namespace {

class TFormTarget : public TSkinMessageTarget {
public:
  explicit TFormTarget(TForm* form) : FForm(form) {}
  void SendSkinMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
  {
    ::SendMessage(FForm->Handle(), message, wParam, lParam);
  }

private:
  TForm* FForm;
};

class TScreenFormList : public TSkinFormList {
public:
  TSkinMessageTarget* FormOf(TComponent* component) override
  {
    // A component that is not a form gets no target, so the caller receives null.
    auto* form = dynamic_cast<TForm*>(component);
    return form != nullptr ? TargetOf(form) : nullptr;
  }

  std::vector<TSkinMessageTarget*> Forms() override
  {
    std::vector<TSkinMessageTarget*> targets;
    if (Screen != nullptr)
      for (int i = 0; i < Screen->FormCount(); ++i)
        targets.push_back(TargetOf(Screen->Forms(i)));
    return targets;
  }

private:
  // A target only keeps the form's address and is asked only for forms the
  // screen lists, so targets are kept for the program's life.
  TSkinMessageTarget* TargetOf(TForm* form)
  {
    auto& target = FTargets[form];
    if (!target)
      target = std::make_unique<TFormTarget>(form);
    return target.get();
  }

  std::map<TForm*, std::unique_ptr<TFormTarget>> FTargets;
};

}  // namespace

void InstallSkinFormList()
{
  static TScreenFormList list;
  if (SkinFormList() == nullptr)
    SetSkinFormList(&list);
}
