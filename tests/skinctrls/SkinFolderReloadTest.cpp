// The wizard window on a watched skin folder: a changed picture reaches the
// painted window, and a broken description shows its error and keeps the last
// good skin.
#include "SkinCtrlsTest.h"

#include "app/FMain.h"
#include "app/SkinFolderReload.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "skin/bsSkinFolder.h"
#include "skinctrls/bsSkinPanel.h"
#include "support/TempFolder.h"

namespace {

// Records the messages instead of showing a modal box.
class TRecordingBox : public TMessageBox {
public:
  using TMessageBox::TMessageBox;
  TModalResult MessageDlg(const std::string& message, TMsgDlgType, TMsgDlgButtons) override
  {
    Shown.push_back(message);
    return mrOk;
  }
  std::vector<std::string> Shown;
};

std::string CtrlsSkinFile(const std::string& name)
{
  return std::string(CORVELLA_CTRLS_SKIN) + "/" + name;
}

class SkinFolderReload : public VclTest {
protected:
  void SetUp() override
  {
    VclTest::SetUp();
    ForceDirectories(Folder.Path() + "Templates");
    Folder.Write("dbconfig.dat", "[Settings]\r\nAppName=Corvella\r\n");
    CopyIn("skin.ini", "skin/skin.ini");
    CopyIn("controls.bmp", "skin/controls.bmp");
    CopyIn("buttonmask.bmp", "skin/buttonmask.bmp");
  }
  void CopyIn(const std::string& from, const std::string& to)
  {
    Folder.Write(to, TTempFolder::Read(CtrlsSkinFile(from)));
  }
  void Create()
  {
    TMainFormEnvironment environment;
    environment.ProgramFolder = Folder.Path();
    environment.Pick = [](int) { return 0; };
    environment.OpenWeb = [](const std::string&) { return true; };
    environment.SkinFolder = Folder.Path() + "skin";
    Form = App->CreateForm<TfrmMain>(environment);
    Box = new TRecordingBox(Form);
    Form->msgMain = Box;
    Form->Show();
    Pump();
  }
  // Lets the timer poll until the writes have settled and the reload ran.
  void Settle()
  {
    for (int i = 0; i < 20; ++i) {
      Display.Advance(20);
      Pump();
    }
  }
  TColor SkinPixel(int x, int y) const { return Form->bsSkinData1->ActivePictures.at(0)->Pixel(x, y); }
  TColor ScreenAt(TControl& control, TPoint point)
  {
    Pump();
    const TPoint screen = control.ClientToScreen(point);
    return Display.ScreenPixel(screen.X, screen.Y);
  }

  TTempFolder Folder;
  TfrmMain* Form = nullptr;
  TRecordingBox* Box = nullptr;
};

TEST_F(SkinFolderReload, AChangedPictureReachesThePaintedWindow)
{
  Create();
  ASSERT_NE(Form->SkinFolderReload, nullptr);
  ASSERT_FALSE(Form->bsSkinData1->IsEmpty()) << Form->SkinFolderReload->LastError();
  const TColor before = SkinPixel(2, 22);
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), before);

  // The second variant's picture has the same geometry in other colours.
  CopyIn("controls2.bmp", "skin/controls.bmp");
  Settle();
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 2);
  EXPECT_NE(SkinPixel(2, 22), before);
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), SkinPixel(2, 22));
  EXPECT_TRUE(Box->Shown.empty());
}

TEST_F(SkinFolderReload, ABurstOfWritesReloadsOnceAfterItSettles)
{
  Create();
  for (int i = 0; i < 5; ++i) {
    CopyIn(i % 2 == 0 ? "controls2.bmp" : "controls.bmp", "skin/controls.bmp");
    Display.Advance(TSkinFolderReload::PollInterval);
    Pump();
  }
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 1) << "reloaded before the writes settled";
  Settle();
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 2);
}

TEST_F(SkinFolderReload, ABrokenEditShowsItsErrorAndKeepsTheLastGoodSkin)
{
  Create();
  const TColor good = SkinPixel(2, 22);
  const std::string text = TTempFolder::Read(Folder.File("skin/skin.ini"));

  struct TBreak {
    const char* Name;
    std::function<void()> Apply;
    const char* Shows;
  };
  const std::vector<TBreak> breaks{
      {"a rect that does not parse", [&] {
         std::string broken = text;
         broken.insert(broken.find("[panel]") + 7, "\r\nskinrect=1,2");
         Folder.Write("skin/skin.ini", broken);
       },
       "skin.ini: [panel] skinrect: error: '1,2' is not a rect"},
      {"a picture that is gone", [&] { DeleteFile(Folder.File("skin/controls.bmp")); }, "controls.bmp"},
      {"a required section missing", [&] { Folder.Write("skin/skin.ini", "[VERSION]\r\nskinname=x\r\n"); },
       "[PICTURES]"},
  };
  for (const TBreak& broken : breaks) {
    SCOPED_TRACE(broken.Name);
    Box->Shown.clear();
    broken.Apply();
    Settle();
    ASSERT_EQ(Box->Shown.size(), 1u);
    EXPECT_NE(Box->Shown[0].find(broken.Shows), std::string::npos) << Box->Shown[0];
    ASSERT_FALSE(Form->bsSkinData1->IsEmpty());
    EXPECT_EQ(SkinPixel(2, 22), good);
    EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), good);
    // Mending the folder loads the skin again.
    Folder.Write("skin/skin.ini", text);
    CopyIn("controls.bmp", "skin/controls.bmp");
    Settle();
    EXPECT_EQ(Form->SkinFolderReload->LastError(), "");
  }
}

TEST_F(SkinFolderReload, AFolderThatDoesNotLoadAtStartShowsItsErrorOnceTheWindowIsUp)
{
  DeleteFile(Folder.File("skin/skin.ini"));
  Create();
  EXPECT_TRUE(Form->bsSkinData1->IsEmpty());
  Settle();
  ASSERT_EQ(Box->Shown.size(), 1u);
  EXPECT_NE(Box->Shown[0].find("no skin description"), std::string::npos) << Box->Shown[0];
  // The description arriving later loads the skin.
  CopyIn("skin.ini", "skin/skin.ini");
  Settle();
  EXPECT_FALSE(Form->bsSkinData1->IsEmpty());
}

TEST_F(SkinFolderReload, AFolderThatDoesNotExistShowsItsErrorAndTheWindowRuns)
{
  TMainFormEnvironment environment;
  environment.ProgramFolder = Folder.Path();
  environment.SkinFolder = Folder.Path() + "no such folder";
  Form = App->CreateForm<TfrmMain>(environment);
  Box = new TRecordingBox(Form);
  Form->msgMain = Box;
  Form->Show();
  Settle();
  EXPECT_TRUE(Form->bsSkinData1->IsEmpty());
  ASSERT_EQ(Box->Shown.size(), 1u);
  EXPECT_NE(Box->Shown[0].find("Cannot watch folder"), std::string::npos) << Box->Shown[0];
}

TEST(SkinFolder, TheDescriptionIsSkinIniOrTheOnlyIniFile)
{
  TTempFolder folder;
  EXPECT_THROW(FindSkinDescription(folder.Path()), Exception);
  folder.Write("night.ini", "");
  EXPECT_EQ(FindSkinDescription(folder.Path()), folder.File("night.ini"));
  folder.Write("day.ini", "");
  EXPECT_THROW(FindSkinDescription(folder.Path()), Exception);
  folder.Write("skin.ini", "");
  EXPECT_EQ(FindSkinDescription(folder.Path()), folder.File("skin.ini"));
}

}  // namespace
