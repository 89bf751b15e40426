// The wizard window with the test skin loaded through its branding file.
#include "SkinCtrlsTest.h"

#include "app/FMain.h"
#include "base/FileUtils.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinNotebook.h"
#include "skinctrls/bsSkinPanel.h"
#include "support/TempFolder.h"

namespace {

// Each test builds the main form over a temporary program folder, then reads pixels back from the
// display.
class WizardSkin : public VclTest {
protected:
  // The config file, and with withSkin the test skin copied in as dbskin.dat, are written before
  // the form is created and handed this folder as ProgramFolder.
  TfrmMain* Create(bool withSkin)
  {
    ForceDirectories(Folder.Path() + "Templates");
    Folder.Write("dbconfig.dat", "[Settings]\r\nAppName=Corvella\r\n");
    if (withSkin)
      Folder.Write("dbskin.dat", TTempFolder::Read(std::string(CORVELLA_CTRLS_SKIN) + "/testskin.dat"));
    TMainFormEnvironment environment;
    environment.ProgramFolder = Folder.Path();
    // Pick answers 0 to any call and OpenWeb reports success for any address.
    environment.Pick = [](int) { return 0; };
    environment.OpenWeb = [](const std::string&) { return true; };
    Form = App->CreateForm<TfrmMain>(environment);
    Form->Show();
    Pump();
    return Form;
  }
  // Expected colours come from the loaded skin's first active picture, so they follow whichever
  // skin is loaded.
  TColor SkinPixel(int x, int y) const { return Form->bsSkinData1->ActivePictures.at(0)->Pixel(x, y); }
  TColor ScreenAt(TControl& control, TPoint point)
  {
    // Pumping first lets pending paints land before the pixel is read.
    Pump();
    const TPoint screen = control.ClientToScreen(point);
    return Display.ScreenPixel(screen.X, screen.Y);
  }

  TTempFolder Folder;
  TfrmMain* Form = nullptr;
};

TEST_F(WizardSkin, WithoutASkinTheControlsDrawTheirDefaultLook)
{
  Create(false);
  EXPECT_TRUE(Form->bsSkinData1->IsEmpty());
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {3, 3}), ColorToRGB(clBtnFace));
  EXPECT_EQ(ScreenAt(*Form->btnStart, {0, 0}), ColorToRGB(clBtnShadow));
  EXPECT_EQ(ScreenAt(*Form->btnStart, {2, 10}), ColorToRGB(clBtnFace));
}

TEST_F(WizardSkin, TheBrandingSkinReachesEveryControlAndASkinChangeRepaintsThem)
{
  Create(true);
  ASSERT_FALSE(Form->bsSkinData1->IsEmpty());
  // The borderless tool bar shows the panel's client texture, the framed
  // link strip the panel's border, the button its normal image.
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), SkinPixel(2, 22));
  EXPECT_EQ(ScreenAt(*Form->panLinks, {0, 0}), SkinPixel(0, 20));
  EXPECT_EQ(ScreenAt(*Form->btnStart, {2, 10}), SkinPixel(2, 10));
  EXPECT_EQ(Form->lblLink1URL->TextFont().Color(), TColor(0x000080));

  // The pointer on a tool bar button: its hot image once the fade is done.
  Display.MoveMouse(Form->btnStart->ClientToScreen({60, 10}));
  // Six 20 ms steps give 120 ms of simulated time, pumped after each, so the fade ends before the
  // hot image is checked.
  for (int i = 0; i < 6; ++i) {
    Display.Advance(20);
    Pump();
  }
  EXPECT_EQ(ScreenAt(*Form->btnStart, {2, 10}), SkinPixel(42, 10));

  // Without proof that the second skin changes this pixel, the repaint check below could pass with
  // nothing repainted.
  const TColor before = SkinPixel(2, 22);
  Form->bsSkinData1->LoadFromCompressedFile(std::string(CORVELLA_CTRLS_SKIN) + "/testskin2.dat");
  EXPECT_NE(SkinPixel(2, 22), before);
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), SkinPixel(2, 22));
  EXPECT_EQ(Form->lblLink1URL->TextFont().Color(), TColor(0x008000));
}

}  // namespace
