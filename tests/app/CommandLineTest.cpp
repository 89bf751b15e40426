// The command line: its arguments, `render` against the wizard's own Finish,
// its errors, and the user's folders of a shared installation.
#include "app/CommandLine.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/FMain.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinNotebook.h"
#include "skinctrls/bsSkinPanel.h"
#include "vcl/ExtCtrls.h"
#include "support/TempFolder.h"
#include "vcl/VclTest.h"

namespace {

// Collects every message and answers mrOk, so no modal box waits for a click.
class TRecordingMessages : public TMessageBox {
public:
  explicit TRecordingMessages(TComponent* owner) : TMessageBox(owner) {}
  TModalResult MessageDlg(const std::string& message, TMsgDlgType, TMsgDlgButtons) override
  {
    Shown.push_back(message);
    return mrOk;
  }
  std::vector<std::string> Shown;
};

// Sets an environment variable for one scope and restores the earlier value, or unsets it when
// there was none. Only the pointer to the name is kept, so the name must outlive the object.
class TScopedEnv {
public:
  TScopedEnv(const char* name, const std::string& value) : FName(name)
  {
    if (const char* old = std::getenv(name))
      FOld = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv()
  {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }

private:
  const char* FName;
  std::optional<std::string> FOld;
};

// A saved configuration as a user makes it: accents, several lines, a memo
// that ends with Enter, colours and fonts in another case than the lists',
// sizes the wizard corrects, a bullet left empty.
const std::string SavedSettings =
    "<%%Title%%>Café Crème – Sign up<%%/Title%%>\r\n"
    "<%%Metatags%%><meta name=\"author\" content=\"Zoë\"><%%/Metatags%%>\r\n"
    "<%%Headline%%>ÉCOLE D'ÉTÉ\nFree lessons\r\n<%%/Headline%%>\r\n"
    "<%%Introduction%%>Ångström & Ñandú\r\nsecond line<%%/Introduction%%>\r\n"
    "<%%HColor%%>#ff0000<%%/HColor%%>\r\n<%%HFont%%>liberation sans<%%/HFont%%>\r\n"
    "<%%HSize%%>0<%%/HSize%%>\r\n<%%IColor%%>#00FF7f<%%/IColor%%>\r\n"
    "<%%IFont%%>No Such Font Family<%%/IFont%%>\r\n<%%ISize%%>14<%%/ISize%%>\r\n"
    "<%%BColor%%>123456<%%/BColor%%>\r\n<%%BFont%%>Liberation Serif<%%/BFont%%>\r\n"
    "<%%BSize%%>-3<%%/BSize%%>\r\n<%%Bullet1%%>Über-fast<%%/Bullet1%%>\r\n"
    "<%%Bullet2%%><%%/Bullet2%%>\r\n<%%Bullet3%%>two\r\nlines<%%/Bullet3%%>\r\n"
    "<%%Bullet4%%>four<%%/Bullet4%%>\r\n<%%Bullet5%%><%%/Bullet5%%>\r\n<%%Bullet6%%>six<%%/Bullet6%%>\r\n"
    "<%%Autoresponder%%><form action=\"https://list.example/ñ\"><input name=\"e\"></form>\r\n"
    "<%%/Autoresponder%%>\r\n<%%Filename%%>mine.htm<%%/Filename%%>\r\n";

// Folder/program/ with the house templates; returns it.
std::string MakeProgramFolder(const TTempFolder& folder)
{
  // Copies every file of the data folder's Templates into program/Templates; the returned path
  // ends with a slash, so callers append file names to it directly.
  for (const std::string& file : ListFiles(std::string(CORVELLA_DATA) + "/Templates", "*"))
    folder.Write("program/Templates/" + file, TTempFolder::Read(std::string(CORVELLA_DATA) + "/Templates/" + file));
  return folder.File("program/");
}

class CommandLine : public VclTest {
protected:
  // Exceptions the application catches land in Errors instead of a dialog; each test gets its own
  // program folder and saved settings file.
  void SetUp() override
  {
    VclTest::SetUp();
    App->OnException = [this](TComponent*, const Exception& e) { Errors.push_back(e.Message()); };
    Program = MakeProgramFolder(Folder);
    Settings = Folder.Write("saved/settings.dat", SavedSettings);
  }

  TfrmMain* Create()
  {
    // Pick always answers 0, and OpenWeb claims success without opening anything.
    TMainFormEnvironment environment;
    environment.ProgramFolder = Program;
    environment.Pick = [](int) { return 0; };
    environment.OpenWeb = [](const std::string&) { return true; };
    Form = App->CreateForm<TfrmMain>(environment);
    Messages = new TRecordingMessages(Form);
    Form->msgMain = Messages;
    Form->Show();
    Pump();
    return Form;
  }

  void Click(TControl* control)
  {
    ClickOn(*control, {control->Width() / 2, control->Height() / 2});
  }

  // Returns the exception's code and keeps its message in LastError, or ExitOk when
  // RenderSavedSettings does not throw.
  TExitCode RenderError(const TRenderRequest& request)
  {
    try {
      RenderSavedSettings(Program, request);
    } catch (const ECommandLine& error) {
      LastError = error.Message();
      return error.Code;
    }
    return ExitOk;
  }

  TTempFolder Folder;
  std::string Program;
  std::string Settings;
  TfrmMain* Form = nullptr;
  TRecordingMessages* Messages = nullptr;
  std::vector<std::string> Errors;
  std::string LastError;
};

}  // namespace

TEST(CommandLineArguments, ParsesRenderAndRefusesWhatIsNotACommand)
{
  // The settings file and --template (or -t) are required, in any order; -o is optional, and
  // leaving it out leaves OutputFile empty.
  const TRenderRequest full = ParseRenderArguments({"a.dat", "--template", "Minimal", "-o", "out.htm"});
  EXPECT_EQ(full.SettingsFile, "a.dat");
  EXPECT_EQ(full.TemplateName, "Minimal");
  EXPECT_EQ(full.OutputFile, "out.htm");
  EXPECT_EQ(ParseRenderArguments({"-t", "x", "a.dat"}).OutputFile, "");

  // Each case lacks a part, leaves an option without its value, gives an empty output name, names
  // two files or adds an unknown option; every one must end with ExitUsage.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"a.dat"},
      {"--template", "x"},
      {"a.dat", "--template"},
      {"a.dat", "--template", "x", "-o"},
      {"a.dat", "--template", "x", "-o", ""},
      {"a.dat", "b.dat", "--template", "x"},
      {"a.dat", "--template", "x", "--force"},
  };
  for (const std::vector<std::string>& arguments : bad) {
    try {
      ParseRenderArguments(arguments);
      ADD_FAILURE() << "accepted " << arguments.size() << " arguments";
    } catch (const ECommandLine& error) {
      EXPECT_EQ(error.Code, ExitUsage);
    }
  }

  EXPECT_TRUE(IsCommandLine({"render"}));
  EXPECT_TRUE(IsCommandLine({"--version"}));
  EXPECT_TRUE(IsCommandLine({"--help"}));
  // The window's own arguments, and none, start the window.
  EXPECT_FALSE(IsCommandLine({}));
  EXPECT_FALSE(IsCommandLine({"--skin", "dir"}));
}

TEST_F(CommandLine, RenderGivesTheBytesOfTheWizardsFinishForEveryTemplate)
{
  Create();
  ASSERT_TRUE(Form->LoadSettingsFrom(Settings));
  ASSERT_TRUE(Errors.empty());
  const std::vector<std::string> names = Form->TemplateNames();
  ASSERT_EQ(names.size(), 5u);
  for (size_t i = 0; i < names.size(); ++i) {
    // Page 5 is the finish page. The click writes Output/mine.htm, named by the Filename record
    // and overwritten for each template, and RenderSavedSettings must return those same bytes for
    // the lowercased template name.
    Form->cbxTemplates->SetItemIndex(static_cast<int>(i));
    Form->ntbMain->SetPageIndex(5);
    Pump();
    Click(Form->btnFinish);
    const std::string written = TTempFolder::Read(Program + "Output/mine.htm");
    ASSERT_FALSE(written.empty()) << names[i];
    // The name is matched without regard to case.
    TRenderRequest request{Settings, LowerCase(names[i]), ""};
    EXPECT_EQ(RenderSavedSettings(Program, request), written) << names[i];
  }
  // The last page written keeps the accented title unchanged.
  EXPECT_NE(TTempFolder::Read(Program + "Output/mine.htm").find("Café Crème – Sign up"), std::string::npos);
  EXPECT_TRUE(Errors.empty());
}

// The whole command as main runs it: its own in-memory screen and
// application object.
TEST(CommandLineRun, RenderWritesThePageOnlyWhenItCanAndEndsWithTheExitCodes)
{
  TTempFolder folder;
  const std::string program = MakeProgramFolder(folder);
  const std::string settings = folder.Write("settings.dat", SavedSettings);
  const auto run = [&](const std::vector<std::string>& arguments) {
    return RunCommandLine(arguments, program, stdout, stderr);
  };
  // keep.htm beside the output is checked after the failing runs below.
  const std::string out = folder.Write("pages/keep.htm", "old");
  // The name is matched in any case, so "sunrise" renders the Sunrise template; the page has CR LF
  // line ends.
  EXPECT_EQ(run({"render", settings, "--template", "sunrise", "-o", folder.File("pages/out.htm")}), ExitOk);
  const std::string page = TTempFolder::Read(folder.File("pages/out.htm"));
  EXPECT_NE(page.find("Über-fast"), std::string::npos);
  EXPECT_NE(page.find("\r\n"), std::string::npos);
  // A page that cannot be written leaves the old file as it was.
  EXPECT_EQ(run({"render", settings, "--template", "Sunrise", "-o", folder.File("nofolder/x.htm")}), ExitFailure);
  // A folder given as the output path fails as well, and neither failure touches keep.htm.
  EXPECT_EQ(run({"render", settings, "--template", "Sunrise", "-o", folder.File("pages")}), ExitFailure);
  EXPECT_EQ(TTempFolder::Read(out), "old");
  // An unknown template, a missing settings file and an option without its value each give their
  // own exit code.
  EXPECT_EQ(run({"render", settings, "--template", "Dusk"}), ExitUnknownTemplate);
  EXPECT_EQ(run({"render", folder.File("none.dat"), "--template", "Sunrise"}), ExitNoSettings);
  EXPECT_EQ(run({"render", "--template"}), ExitUsage);
  EXPECT_EQ(run({"--version"}), ExitOk);
}

TEST_F(CommandLine, RenderReportsEachFailureWithItsExitCode)
{
  EXPECT_EQ(RenderError({Folder.File("missing.dat"), "Sunrise", ""}), ExitNoSettings);
  EXPECT_NE(LastError.find("missing.dat: no such file"), std::string::npos);

  EXPECT_EQ(RenderError({Settings, "Sunset", ""}), ExitUnknownTemplate);
  // The error lists the known templates sorted and joined by commas.
  EXPECT_NE(LastError.find("Horizon, Minimal, Notebook, Spotlight, Sunrise"), std::string::npos);

  // A size that is not a number, a colour that is not one, and a file that
  // holds no records at all.
  const std::vector<std::pair<std::string, std::string>> badRecords = {
      {"<%%Title%%>x<%%/Title%%>\r\n<%%HColor%%>#00ff00<%%/HColor%%><%%HSize%%>big<%%/HSize%%>", "HSize"},
      {"<%%Title%%>x<%%/Title%%>\r\n<%%HColor%%>#zz0000<%%/HColor%%>", "HColor"},
      {"just some text\r\n", "HSize"},
  };
  // Each bad file is written over bad.dat and must fail with ExitBadRecord naming the record; the
  // file without records is reported against HSize.
  for (const auto& [text, field] : badRecords) {
    const std::string file = Folder.Write("bad.dat", text);
    EXPECT_EQ(RenderError({file, "Sunrise", ""}), ExitBadRecord) << text;
    EXPECT_NE(LastError.find("the record " + field + " holds a bad value"), std::string::npos) << LastError;
  }

}

TEST_F(CommandLine, ASharedInstallationWritesIntoTheUsersFoldersAndTakesTheUsersOwnFiles)
{
  // The XDG variables put the user's data and configuration folders inside the temporary folder;
  // with the shared-install file in the program folder, the program takes its user files from
  // there.
  TScopedEnv data("XDG_DATA_HOME", Folder.File("home/data"));
  TScopedEnv config("XDG_CONFIG_HOME", Folder.File("home/config"));
  Folder.Write("program/shared-install", "");
  Folder.Write("program/dbconfig.dat", "[Settings]\r\nAppName=House\r\n");
  // The user's branding file wins over the installation's, so the caption is the user's AppName.
  Folder.Write("home/config/corvella/dbconfig.dat",
               "[Settings]\r\nAppName=Boulangerie Éloïse\r\nBannerPath1=promo.bmp\r\n");
  // The banner lies in the installation; it is read without being renamed.
  TBitmap banner(2, 1);
  SaveBmpFile(Program + "dbimg1.dat", banner);
  // A template in the user's configuration folder is listed after the installation's, as the last
  // name shows.
  Folder.Write("home/config/corvella/Templates/Zephyr.tem", "<title>%%TITLE%%</title>\n");
  Create();
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
  EXPECT_EQ(Form->Caption(), "Boulangerie Éloïse");
  EXPECT_EQ(Form->imgBanner->Width(), 2);
  EXPECT_TRUE(FileExists(Program + "dbimg1.dat"));
  EXPECT_FALSE(FileExists(Program + "promo.bmp"));
  EXPECT_EQ(Form->TemplateNames().back(), "Zephyr");

  // Selects that last template, Zephyr.
  Form->cbxTemplates->SetItemIndex(static_cast<int>(Form->TemplateNames().size()) - 1);
  Form->edtTitle->SetText("Über");
  Form->ntbMain->SetPageIndex(5);
  Pump();
  Click(Form->btnFinish);
  // The page and the saved settings go under XDG_DATA_HOME/corvella, and Load reads them back from
  // there.
  const std::string page = Folder.File("home/data/corvella/Output/squeeze.htm");
  EXPECT_EQ(TTempFolder::Read(page), "<title>Über</title>\r\n");
  ASSERT_FALSE(Messages->Shown.empty());
  // The message text keeps its "\n\r" exactly as shown.
  EXPECT_EQ(Messages->Shown.back(), "You have successful saved your file as:\n\r" + page);

  Click(Form->btnSave);
  EXPECT_NE(TTempFolder::Read(Folder.File("home/data/corvella/settings.dat")).find("<%%Title%%>Über"),
            std::string::npos);
  Form->edtTitle->SetText("changed");
  Click(Form->btnLoad);
  EXPECT_EQ(Form->edtTitle->Text(), "Über");
  // Nothing was written into the installation.
  EXPECT_FALSE(DirectoryExists(Program + "Output"));
  EXPECT_FALSE(FileExists(Program + "settings.dat"));
  EXPECT_TRUE(Errors.empty());
}
