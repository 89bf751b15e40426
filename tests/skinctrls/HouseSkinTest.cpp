// The two house skins the build packs beside the program: each holds every
// section the wizard and its message box use, and a switch from one to the
// other at run time repaints every skinned control of the wizard.
#include "SkinCtrlsTest.h"

#include <vector>

#include "app/FMain.h"
#include "base/FileUtils.h"
#include "gif/GIFAnimator.h"
#include "skin/bsUtils.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinNotebook.h"
#include "skinctrls/bsSkinPanel.h"
#include "support/TempFolder.h"
#include "vcl/ExtCtrls.h"

namespace {

std::string HouseSkinFile(const std::string& name)
{
  return std::string(CORVELLA_HOUSE_SKINS) + "/" + name + ".skn";
}

class HouseSkins : public testing::TestWithParam<const char*> {};

TEST_P(HouseSkins, HoldsEverySectionTheWizardUses)
{
  TbsSkinData skin(nullptr);
  skin.LoadFromCompressedFile(HouseSkinFile(GetParam()));
  ASSERT_FALSE(skin.IsEmpty());
  for (const char* control : {"button", "toolbutton", "panel", "groupbox", "stdlabel", "radiobox", "checkbox",
                              "vscrollbar", "edit", "memo", "combobox", "listbox", "spinedit", "hupdown", "vupdown"})
    EXPECT_NE(skin.FindSkinControl(control), -1) << control;
  for (const char* object : {"caption", "close", "max", "min", "sysmenu"})
    EXPECT_NE(skin.FindSkinObject(object), -1) << object;
  EXPECT_FALSE(skin.Mask.Empty()) << "the rounded window shape";
  EXPECT_FALSE(skin.InactivePicture.Empty()) << "the inactive frame";
  EXPECT_GT(RectHeight(skin.ClientRect), 0);
}

INSTANTIATE_TEST_SUITE_P(Both, HouseSkins, testing::Values("Corvella", "CorvellaNight"));

class HouseSkinSwitch : public VclTest {
protected:
  void Create()
  {
    ForceDirectories(Folder.Path() + "Templates");
    Folder.Write("dbconfig.dat", "[Settings]\r\nAppName=Corvella\r\n");
    Folder.Write("dbskin.dat", TTempFolder::Read(HouseSkinFile("Corvella")));
    TMainFormEnvironment environment;
    environment.ProgramFolder = Folder.Path();
    environment.Pick = [](int) { return 0; };
    environment.OpenWeb = [](const std::string&) { return true; };
    Form = App->CreateForm<TfrmMain>(environment);
    Form->Show();
    Pump();
  }

  // Every control on the screen that draws itself from the skin: all but the
  // pictures (the banner and the template preview).
  void Collect(TWinControl& parent, std::vector<TControl*>& out)
  {
    for (int i = 0; i < parent.ControlCount(); ++i) {
      TControl* control = parent.Controls(i);
      if (!control->Showing())
        continue;
      if (dynamic_cast<TImage*>(control) == nullptr && dynamic_cast<TGIFAnimator*>(control) == nullptr)
        out.push_back(control);
      if (auto* inner = dynamic_cast<TWinControl*>(control))
        Collect(*inner, out);
    }
  }

  // What the screen shows of each control, pixel by pixel.
  std::vector<std::vector<TColor>> Shoot(const std::vector<TControl*>& controls)
  {
    Pump();
    const auto screen = Display.Screenshot();
    std::vector<std::vector<TColor>> shots;
    for (TControl* control : controls) {
      std::vector<TColor> pixels;
      const TPoint origin = control->ClientToScreen({0, 0});
      for (int y = 0; y < control->Height(); ++y)
        for (int x = 0; x < control->Width(); ++x)
          pixels.push_back(screen.Pixel(origin.X + x, origin.Y + y));
      shots.push_back(std::move(pixels));
    }
    return shots;
  }

  TTempFolder Folder;
  TfrmMain* Form = nullptr;
};

TEST_F(HouseSkinSwitch, EveryControlOfEveryPageRepaintsInTheOtherSkin)
{
  Create();
  ASSERT_FALSE(Form->bsSkinData1->IsEmpty());
  Form->btnStart->Click();  // the wizard bar shows from here on
  Pump();
  const char* skins[] = {"CorvellaNight", "Corvella"};
  for (int page = 0; page < Form->ntbMain->PageCount(); ++page) {
    Form->ntbMain->SetPageIndex(page);
    Pump();
    std::vector<TControl*> controls;
    Collect(*Form, controls);
    ASSERT_GT(controls.size(), 5u);
    // There and back: both directions repaint.
    for (const char* next : skins) {
      const auto before = Shoot(controls);
      Form->bsSkinData1->LoadFromCompressedFile(HouseSkinFile(next));
      const auto after = Shoot(controls);
      for (size_t i = 0; i < controls.size(); ++i) {
        size_t changed = 0;
        for (size_t p = 0; p < before[i].size(); ++p)
          changed += before[i][p] != after[i][p];
        EXPECT_GT(changed, before[i].size() / 4)
            << "page " << page << ": control " << i << " '" << controls[i]->Name() << "' at "
            << controls[i]->Left() << "," << controls[i]->Top() << " after switching to " << next;
      }
    }
  }
}

}  // namespace
