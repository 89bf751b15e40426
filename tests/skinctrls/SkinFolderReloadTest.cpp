// The wizard window on a watched skin folder: a changed picture reaches the
// painted window, and a broken description shows its error and keeps the last
// good skin.
#include "SkinCtrlsTest.h"

#include <filesystem>

#include "app/FMain.h"
#include "app/SkinFolderReload.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "skin/bsSkinFolder.h"
#include "skin/bsStoredSkin.h"
#include "gfx/Codecs.h"
#include "os/FolderWatch.h"
#include "skinctrls/bsSkinPanel.h"
#include "support/TempFolder.h"

namespace {

// Records the messages instead of showing a modal box.
class TRecordingBox : public TMessageBox {
public:
  using TMessageBox::TMessageBox;
  // Answers every message with mrOk so the reload code carries on as if the box were closed; the
  // tests assert on the number and text of the entries in Shown.
  TModalResult MessageDlg(const std::string& message, TMsgDlgType, TMsgDlgButtons) override
  {
    Shown.push_back(message);
    return mrOk;
  }
  std::vector<std::string> Shown;
};

// Path of a file in the shared test skin folder, which is only ever read; every write goes to the
// temp folder.
std::string CtrlsSkinFile(const std::string& name)
{
  return std::string(CORVELLA_CTRLS_SKIN) + "/" + name;
}

class SkinFolderReload : public VclTest {
protected:
  // Lays out a program folder in the temp folder: a Templates folder, a settings file, and a skin
  // folder holding the description, the control picture and the button mask copied from the test
  // skin. Path() must end in a separator, since names are appended to it directly.
  void SetUp() override
  {
    VclTest::SetUp();
    ForceDirectories(Folder.Path() + "Templates");
    Folder.Write("dbconfig.dat", "[Settings]\r\nAppName=Corvella\r\n");
    CopyIn("skin.ini", "skin/skin.ini");
    CopyIn("controls.bmp", "skin/controls.bmp");
    CopyIn("buttonmask.bmp", "skin/buttonmask.bmp");
  }
  // Overwriting a file that already exists is what the folder watch reports as a change, so
  // copying a picture in is how the tests edit the skin.
  void CopyIn(const std::string& from, const std::string& to)
  {
    Folder.Write(to, TTempFolder::Read(CtrlsSkinFile(from)));
  }
  // The skin argument may name the folder or the description inside it. Pick and OpenWeb are
  // stubbed so the form needs no user. The recording box replaces msgMain only after the form is
  // built, and errors from start-up are expected to reach it once the window is up.
  void Create(const std::string& skin = "skin")
  {
    TMainFormEnvironment environment;
    environment.ProgramFolder = Folder.Path();
    environment.Pick = [](int) { return 0; };
    environment.OpenWeb = [](const std::string&) { return true; };
    environment.SkinFolder = Folder.Path() + skin;
    Form = App->CreateForm<TfrmMain>(environment);
    Box = new TRecordingBox(Form);
    Form->msgMain = Box;
    Form->Show();
    Pump();
  }
  // Lets the timer poll until the writes have settled and the reload ran
  // (a failed one twice).
  void Settle()
  {
    // 40 steps of 20 ms give 800 ms of virtual time, pumping after each step so every timer tick
    // runs before the clock moves on.
    for (int i = 0; i < 40; ++i) {
      Display.Advance(20);
      Pump();
    }
  }
  // Reads the form's own skin data, which each successful reload replaces, so before and after
  // values can be compared.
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
  // Start-up must have created the reload object; LastError is streamed so a failed first load
  // shows its reason.
  ASSERT_NE(Form->SkinFolderReload, nullptr);
  ASSERT_FALSE(Form->bsSkinData1->IsEmpty()) << Form->SkinFolderReload->LastError();
  const TColor before = SkinPixel(2, 22);
  // The panel's top-left client pixel is painted from picture pixel (2, 22), which the remaining
  // checks compare.
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), before);

  // The second variant's picture has the same geometry in other colours.
  CopyIn("controls2.bmp", "skin/controls.bmp");
  Settle();
  // Loads counts the start-up load too, so 2 means exactly one reload after the change.
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 2);
  EXPECT_NE(SkinPixel(2, 22), before);
  EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), SkinPixel(2, 22));
  EXPECT_TRUE(Box->Shown.empty());
}

TEST_F(SkinFolderReload, TheDescriptionMayBeNamedInsteadOfItsFolder)
{
  // Naming skin.ini still watches the folder that holds it, so the picture change triggers a
  // reload.
  Create("skin/skin.ini");
  ASSERT_FALSE(Form->bsSkinData1->IsEmpty()) << Form->SkinFolderReload->LastError();
  const TColor before = SkinPixel(2, 22);
  CopyIn("controls2.bmp", "skin/controls.bmp");
  Settle();
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 2);
  EXPECT_NE(SkinPixel(2, 22), before);
  EXPECT_TRUE(Box->Shown.empty());
}

TEST_F(SkinFolderReload, ABurstOfWritesReloadsOnceAfterItSettles)
{
  Create();
  // Each write comes only one PollInterval after the last, so the folder never looks settled
  // inside the loop and only the start-up load has run.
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
         // "[panel]" is 7 characters, so the bad skinrect line lands directly after the section
         // header.
         broken.insert(broken.find("[panel]") + 7, "\r\nskinrect=1,2");
         Folder.Write("skin/skin.ini", broken);
       },
       "skin.ini: [panel] skinrect: error: '1,2' is not a rect"},
      {"a picture that is gone", [&] { DeleteFile(Folder.File("skin/controls.bmp")); }, "controls.bmp"},
      {"a required section missing", [&] { Folder.Write("skin/skin.ini", "[VERSION]\r\nskinname=x\r\n"); },
       "[PICTURES]"},
  };
  // The cases share one form and run in order. Each ends by restoring the description and the
  // picture, so the next case starts from the good skin.
  for (const TBreak& broken : breaks) {
    SCOPED_TRACE(broken.Name);
    Box->Shown.clear();
    broken.Apply();
    Settle();
    ASSERT_EQ(Box->Shown.size(), 1u);
    EXPECT_NE(Box->Shown[0].find(broken.Shows), std::string::npos) << Box->Shown[0];
    // The failed load must leave both the skin data and the painted panel on the last good
    // picture.
    ASSERT_FALSE(Form->bsSkinData1->IsEmpty());
    EXPECT_EQ(SkinPixel(2, 22), good);
    EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), good);
    // Mending the folder loads the skin again.
    Folder.Write("skin/skin.ini", text);
    CopyIn("controls.bmp", "skin/controls.bmp");
    Settle();
    // After mending, the error is cleared, which shows a successful load ran.
    EXPECT_EQ(Form->SkinFolderReload->LastError(), "");
  }
}

TEST_F(SkinFolderReload, TheFolderIsFollowedByItsPathAndIntoSubFolders)
{
  Create();
  const std::string skin = Folder.File("skin");
  // A skin folder at `to` whose active picture 0 is the picture `from`,
  // kept under the name `as` (which may lie in a sub-folder).
  const auto makeSkin = [&](const std::string& to, const std::string& from, const std::string& as) {
    // "0=controls.bmp" is 14 characters; replacing it renames picture entry 0, so the same
    // description can point into a sub-folder.
    std::string text = TTempFolder::Read(CtrlsSkinFile("skin.ini"));
    text.replace(text.find("0=controls.bmp"), 14, "0=" + as);
    CopyIn(from, to + "/" + as);
    CopyIn("buttonmask.bmp", to + "/buttonmask.bmp");
    Folder.Write(to + "/skin.ini", text);
  };
  struct TStep {
    const char* Name;
    std::function<void()> Apply;
    const char* Picture;  // whose colours the window shows afterwards
  };
  const std::vector<TStep> steps{
      {"deleted and made again",
       [&] {
         // The folder is removed and rebuilt at the same path; the watch follows the path, so the
         // new folder is picked up.
         std::filesystem::remove_all(skin);
         makeSkin("skin", "controls2.bmp", "controls.bmp");
       },
       "controls2.bmp"},
      {"swapped for another folder with a rename",
       [&] {
         // The replacement is built beside the skin folder first, then moved in with two renames.
         makeSkin("skin.new", "controls.bmp", "controls.bmp");
         std::filesystem::rename(skin, Folder.File("skin.old"));
         std::filesystem::rename(Folder.File("skin.new"), skin);
       },
       "controls.bmp"},
      {"the folder moved away edited", [&] { CopyIn("controls2.bmp", "skin.old/controls.bmp"); }, "controls.bmp"},
      {"a picture in a new sub-folder", [&] { makeSkin("skin", "controls2.bmp", "img/controls.bmp"); },
       "controls2.bmp"},
      {"the sub-folder's picture edited", [&] { CopyIn("controls.bmp", "skin/img/controls.bmp"); }, "controls.bmp"},
  };
  int loads = Form->SkinFolderReload->Loads();
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Apply();
    Settle();
    // Only the edit to skin.old expects no reload, because after the swap that folder is no longer
    // at the watched path.
    const bool reloads = std::string(step.Name) != "the folder moved away edited";
    EXPECT_EQ(Form->SkinFolderReload->Loads(), loads + (reloads ? 1 : 0));
    loads = Form->SkinFolderReload->Loads();
    EXPECT_EQ(Form->SkinFolderReload->LastError(), "");
    TBitmap picture;
    // The expected colour is read straight from the test skin's picture, so each step checks which
    // picture the window now uses.
    LoadBmpFile(CtrlsSkinFile(step.Picture), picture);
    EXPECT_EQ(SkinPixel(2, 22), picture.Pixel(2, 22));
    EXPECT_EQ(ScreenAt(*Form->bsSkinPanel1, {0, 0}), picture.Pixel(2, 22));
  }
  EXPECT_TRUE(Box->Shown.empty());
}

TEST_F(SkinFolderReload, ADescriptionCaughtHalfWrittenShowsNoError)
{
  Create();
  const std::string text = TTempFolder::Read(Folder.File("skin/skin.ini"));
  // Only the start of the description is on disk when the writes first
  // look settled: it lacks the required sections.
  Folder.Write("skin/skin.ini", text.substr(0, 20));
  // 18 steps (360 ms) are enough for the half-written file to be read and fail, but fewer than
  // Settle's 40.
  for (int i = 0; i < 18; ++i) {
    Display.Advance(20);
    Pump();
  }
  EXPECT_NE(Form->SkinFolderReload->LastError(), "") << "the half-written file was not read yet";
  Folder.Write("skin/skin.ini", text);
  Settle();
  // The failure of the half-written read is not reported once the full description has arrived and
  // loaded.
  EXPECT_TRUE(Box->Shown.empty()) << (Box->Shown.empty() ? "" : Box->Shown[0]);
  EXPECT_EQ(Form->SkinFolderReload->LastError(), "");
  // Loads is 2, the start-up load plus the final one, so the failed attempt was not counted as a
  // load.
  EXPECT_EQ(Form->SkinFolderReload->Loads(), 2);
}

TEST(FolderWatch, FollowsThePathThroughDeletesAndRenamesAndWatchesSubFolders)
{
  TTempFolder root;
  const std::string folder = root.File("watched");
  root.Write("watched/a.txt", "1");
  root.Write("watched/sub/b.txt", "1");
  // Changed() reports a change once and then resets; Waiting() is true while the watched path does
  // not exist.
  TFolderWatch watch(folder);
  EXPECT_FALSE(watch.Changed());

  const struct {
    const char* Name;
    std::function<void()> Apply;
    bool Changed;
    bool Waiting;
  } steps[] = {
      {"a file written", [&] { root.Write("watched/a.txt", "2"); }, true, false},
      {"a sub-folder's file written", [&] { root.Write("watched/sub/b.txt", "2"); }, true, false},
      {"a new sub-folder", [&] { root.Write("watched/new/c.txt", "1"); }, true, false},
      {"the new sub-folder's file written", [&] { root.Write("watched/new/c.txt", "2"); }, true, false},
      {"the folder deleted", [&] { std::filesystem::remove_all(folder); }, true, true},
      {"nothing while it is gone", [] {}, false, true},
      {"the folder made again", [&] { root.Write("watched/a.txt", "3"); }, true, false},
      {"a file of the new folder written", [&] { root.Write("watched/a.txt", "4"); }, true, false},
      {"the folder swapped for another with renames",
       [&] {
         root.Write("other/a.txt", "1");
         std::filesystem::rename(folder, root.File("old"));
         std::filesystem::rename(root.File("other"), folder);
       },
       true, false},
      {"the folder moved away written", [&] { root.Write("old/a.txt", "5"); }, false, false},
      {"the folder swapped in written", [&] { root.Write("watched/a.txt", "5"); }, true, false},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    step.Apply();
    EXPECT_EQ(watch.Changed(), step.Changed);
    EXPECT_EQ(watch.Waiting(), step.Waiting);
    // A second call straight after must report false, so each change is seen exactly once.
    EXPECT_FALSE(watch.Changed()) << "a change counted twice";
  }
}

TEST_F(SkinFolderReload, ASkinThatLoadsWithLintErrorsIsAppliedAndTheErrorsAreShown)
{
  Create();
  std::string text = TTempFolder::Read(Folder.File("skin/skin.ini"));
  // An HTML colour where the skin takes a number: the panel's text falls
  // back to the default colour, which the author should hear about.
  const size_t colour = text.find("fontcolor=", text.find("[panel]"));
  text.replace(colour, text.find('\r', colour) - colour, "fontcolor=#1E7832");
  // The picture changes in the same edit, so a new colour at (2, 22) proves the skin was applied
  // despite the errors.
  CopyIn("controls2.bmp", "skin/controls.bmp");
  Folder.Write("skin/skin.ini", text);
  Settle();
  TBitmap second;
  LoadBmpFile(CtrlsSkinFile("controls2.bmp"), second);
  EXPECT_EQ(SkinPixel(2, 22), second.Pixel(2, 22)) << "the skin was not applied";
  ASSERT_EQ(Box->Shown.size(), 1u);
  EXPECT_NE(Box->Shown[0].find("loaded, but it has errors"), std::string::npos) << Box->Shown[0];
  EXPECT_NE(Box->Shown[0].find("\nskin.ini: [panel] fontcolor: error: "), std::string::npos) << Box->Shown[0];
}

TEST_F(SkinFolderReload, AFolderThatDoesNotLoadAtStartShowsItsErrorOnceTheWindowIsUp)
{
  // Without the description the form starts with empty skin data; the message appears only after
  // the timer has run.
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
  // The skin folder does not exist; the window must still show, and the failure to watch is the
  // one message.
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

TEST(SkinFolder, AFolderIsPackedQuicklyForItsLoad)
{
  TbsCompressedStoredSkin stored(nullptr);
  LoadStoredSkinFromFolder(stored, CORVELLA_CTRLS_SKIN);
  // The zlib header's level field: 0 for the fastest levels, 3 for level 9.
  ASSERT_GT(stored.CompressedData().Data().size(), 2u);
  EXPECT_EQ(stored.CompressedData().Data()[1] >> 6, 0);
}

TEST(SkinFolder, TheDescriptionIsSkinIniOrTheOnlyIniFile)
{
  // An empty folder throws; a single .ini file is taken whatever its name; two without skin.ini
  // throw; skin.ini wins over other .ini files.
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
