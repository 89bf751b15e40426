// colordemo: a 400 x 300 window titled "Color demo" in the skinned frame's
// built-in look, holding one skinned colour box with a "Custom..." entry
// that starts as red 86, green 52, blue 18 and has the focus. The colour box
// has no chooser of its own: the program installs the skinned colour dialog
// as the default, as the page builder does. It prints one line per change,
// flushed:
//
//   shown              the window is up
//   changed #RRGGBB    the colour box's colour changed (OnChange)

#include "demoshell/DemoShell.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinform/bsSkinColorDialog.h"
#include "skinform/bsSkinForm.h"

namespace {

class TColorDemoForm : public TForm {
public:
  explicit TColorDemoForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsSizeable);
    SetBounds(100, 100, 400, 300);
    SetCaption("Color demo");
    Frame = new TbsSkinForm(this);
    Frame->SetBorderIcons(biSystemMenu);
    Dialog = new TbsSkinColorDialog(this);
    TbsSkinColorDialog::InstallAsDefaultChooser(Dialog);
    Box = new TbsSkinColorComboBox(this);
    Box->SetParent(this);
    Box->SetBounds(20, 20, 200, 20);
    Box->SetExStyle(TbsSkinColorComboBox::DefaultExStyle | bscbCustomColor | bscbPrettyNames);
    Box->SetSelected(RGB(86, 52, 18));
    Box->OnChange = [this](TComponent*) { Say("changed " + ColorToHexText(Box->Selected())); };
    SetActiveControl(Box);
    OnShow = [](TComponent*) { Say("shown"); };
    FinishCreate();
  }

  TbsSkinForm* Frame = nullptr;
  TbsSkinColorDialog* Dialog = nullptr;
  TbsSkinColorComboBox* Box = nullptr;
};

}  // namespace

int main() { return RunDemo<TColorDemoForm>("colordemo", "Color demo"); }
