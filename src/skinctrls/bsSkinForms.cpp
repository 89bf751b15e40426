#include "skinctrls/bsSkinForms.h"

#include <map>
#include <memory>

#include "vcl/Forms.h"
#include "wm/Window.h"

namespace {

// One form as a target: the message goes to its window, made if needed.
class TFormTarget : public TSkinMessageTarget {
public:
  explicit TFormTarget(TForm* form) : FForm(form) {}
  void SendSkinMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
  {
    SendMessage(FForm->Handle(), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
  }
  TForm* FForm;
};

// The targets live as long as the process; forms come and go, so a target
// is looked up (and made) per form each time.
TFormTarget* TargetOf(TForm* form)
{
  static std::map<TForm*, std::unique_ptr<TFormTarget>> targets;
  auto& slot = targets[form];
  if (!slot)
    slot = std::make_unique<TFormTarget>(form);
  return slot.get();
}

}  // namespace

TSkinMessageTarget* TbsApplicationForms::FormOf(TComponent* component)
{
  auto* form = dynamic_cast<TForm*>(component);
  return form != nullptr ? TargetOf(form) : nullptr;
}

std::vector<TSkinMessageTarget*> TbsApplicationForms::Forms()
{
  std::vector<TSkinMessageTarget*> forms;
  if (Screen == nullptr)
    return forms;
  for (int i = 0; i < Screen->FormCount(); ++i)
    forms.push_back(TargetOf(Screen->Forms(i)));
  return forms;
}

void RegisterSkinForms()
{
  static TbsApplicationForms forms;
  if (SkinFormList() == nullptr)
    SetSkinFormList(&forms);
}
