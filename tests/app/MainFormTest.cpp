// The wizard window on the headless display: navigation, the size fields,
// docking, branding, templates, configuration and the finish step.
#include "vcl/VclTest.h"

#include <chrono>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/FMain.h"
#include "app/PageRender.h"
#include "app/WebLinks.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/Stream.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "gif/GIFAnimator.h"
#include "gif/GIFImage.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinCheckRadioBox.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinNotebook.h"
#include "skinctrls/bsSkinPanel.h"
#include "skinctrls/bsSkinScrollBar.h"
#include "skinctrls/bsSkinSpinEdit.h"
#include "skinform/bsSkinColorDialog.h"
#include "support/TempFolder.h"
#include "vcl/ClockSteps.h"
#include "vcl/ButtonCtrls.h"
#include "vcl/EditCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListCtrls.h"
#include "vcl/StdCtrls.h"

namespace {

// Records the messages instead of showing modal boxes.
class TRecordingMessages : public TMessageBox {
public:
  // Keeps each message with its type and answers mrOk, so no modal box waits.
  explicit TRecordingMessages(TComponent* owner) : TMessageBox(owner) {}
  TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons) override
  {
    Shown.emplace_back(message, type);
    return mrOk;
  }
  std::vector<std::pair<std::string, TMsgDlgType>> Shown;
};

class MainForm : public VclTest {
protected:
  void SetUp() override
  {
    // Exceptions the application catches land in Errors instead of a dialog.
    VclTest::SetUp();
    App->OnException = [this](TComponent*, const Exception& e) { Errors.push_back(e.Message()); };
  }

  // A program folder with the given templates (name -> text).
  void AddTemplate(const std::string& name, const std::string& text)
  {
    Folder.Write("Templates/" + name, text);
  }

  // Creates the Templates folder first, so the template list finds its folder. Pick answers 0 by
  // default, and OpenWeb records each address and reports success; the recording box becomes
  // msgMain before the form is shown.
  TfrmMain* Create(TRandomPick pick = [](int) { return 0; })
  {
    ForceDirectories(Folder.Path() + "Templates");
    TMainFormEnvironment environment;
    environment.ProgramFolder = Folder.Path();
    environment.Pick = std::move(pick);
    environment.OpenWeb = [this](const std::string& address) {
      Opened.push_back(address);
      return true;
    };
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

  TTempFolder Folder;
  TfrmMain* Form = nullptr;
  TRecordingMessages* Messages = nullptr;
  std::vector<std::string> Errors;
  std::vector<std::string> Opened;
};

TEST_F(MainForm, StartsOnTheEmptyPageWithTheWizardBarHiddenAndItsButtonsDisabled)
{
  Create();
  EXPECT_EQ(Form->ntbMain->PageIndex(), 0);
  EXPECT_EQ(Form->ntbMain->PageCount(), 6);
  EXPECT_FALSE(Form->panWizard->Visible());
  // FormCreate switched from the designed page 1 to page 0: Back off, Next on.
  EXPECT_FALSE(Form->btnBack->Enabled());
  EXPECT_TRUE(Form->btnNext->Enabled());
  // The design-time caption and a client area of 773 by 556.
  EXPECT_EQ(Form->Caption(), "Corvella");
  EXPECT_EQ(Form->ClientWidth(), 773);
  EXPECT_EQ(Form->ClientHeight(), 556);
  EXPECT_EQ(Form->AppPath(), Folder.Path());
  EXPECT_TRUE(Errors.empty());
}

// The window's colour boxes have no custom entry; one that has opens the
// window's colour dialog, on the window's skin.
TEST_F(MainForm, ColourBoxesWithoutTheirOwnChooserOpenTheSkinnedColourDialog)
{
  Create();
  SetActiveWindow(Form->Handle());
  Pump();
  ASSERT_NE(Form->dlgColor, nullptr);
  EXPECT_EQ(Form->dlgColor->SkinData(), Form->bsSkinData1);
  EXPECT_EQ(Form->dlgColor->CtrlSkinData(), Form->bsSkinData1);
  const TbsColorChooser chooser = TbsSkinColorComboBox::DefaultColorChooser();
  ASSERT_TRUE(chooser);
  // Tab to the red field, one step up, Enter.
  std::thread keys([this] {
    // The colour dialog runs modally on the test's thread, so this second thread polls up to 5000
    // times, a millisecond apart, for an active window titled Color, then presses Tab three times,
    // Up and Enter.
    for (int i = 0; i < 5000; ++i) {
      HWND active = GetActiveWindow();
      if (active != nullptr && GetWindowText(active) == "Color") {
        for (int tab = 0; tab < 3; ++tab)
          Display.KeyPress(VK_TAB);
        Display.KeyPress(VK_UP);
        Display.KeyPress(VK_RETURN);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // From red 10 the single Up step gives 11, with green and blue unchanged; join waits for the key
  // thread after the dialog has closed.
  TColor color = RGB(10, 20, 30);
  EXPECT_TRUE(chooser(color));
  keys.join();
  EXPECT_EQ(color, RGB(11, 20, 30));
}

TEST_F(MainForm, NavigationFollowsThePageChangedRule)
{
  Create();
  Click(Form->btnStart);
  EXPECT_TRUE(Form->panWizard->Visible());
  EXPECT_EQ(Form->ntbMain->PageIndex(), 1);
  EXPECT_TRUE(Form->btnBack->Enabled());
  EXPECT_TRUE(Form->btnNext->Enabled());

  // Back on page 1 leads to the empty page 0.
  Click(Form->btnBack);
  EXPECT_EQ(Form->ntbMain->PageIndex(), 0);
  EXPECT_FALSE(Form->btnBack->Enabled());
  EXPECT_TRUE(Form->btnNext->Enabled());

  // Start while page 1 already shows changes no page and leaves Back off.
  Click(Form->btnStart);
  Click(Form->btnStart);
  EXPECT_EQ(Form->ntbMain->PageIndex(), 1);
  EXPECT_FALSE(Form->btnBack->Enabled());
  // Next then Back returns to page 1 with Back enabled again, so only the repeated Start leaves it
  // off there.
  Click(Form->btnNext);
  Click(Form->btnBack);
  EXPECT_EQ(Form->ntbMain->PageIndex(), 1);
  EXPECT_TRUE(Form->btnBack->Enabled());

  // Next runs to the finish page, where it is disabled.
  for (int page = 2; page <= 5; ++page) {
    Click(Form->btnNext);
    EXPECT_EQ(Form->ntbMain->PageIndex(), page);
  }
  // On page 5 Next is disabled while Back stays enabled.
  EXPECT_FALSE(Form->btnNext->Enabled());
  EXPECT_TRUE(Form->btnBack->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(MainForm, SizeFieldsNeverHoldLessThanOne)
{
  Create();
  for (TbsSkinSpinEdit* size : {Form->cbxHSize, Form->cbxISize, Form->cbxBSize}) {
    for (int value : {0, -5}) {
      // SetValue clamps both 0 and -5 to 1, while 250 is taken as given.
      size->SetValue(value);
      EXPECT_EQ(size->Value(), 1) << value;
    }
    size->SetValue(250);
    EXPECT_EQ(size->Value(), 250);
  }
  // Each field keeps its own value after the loop has moved on.
  EXPECT_EQ(Form->cbxHSize->Value(), 250);

  // Typed and stepped values below 1 become 1 as well.
  Form->ntbMain->SetPageIndex(3);
  Pump();
  // Page 3 holds the BSize field, so it can take the focus; selecting all lets the typed 0 replace
  // the text.
  Form->cbxBSize->Editor().SetFocus();
  Form->cbxBSize->Editor().SelectAll();
  Display.Type("0");
  Pump();
  // The typed 0 becomes 1 in both the value and the editor text.
  EXPECT_EQ(Form->cbxBSize->Value(), 1);
  EXPECT_EQ(Form->cbxBSize->Editor().Text(), "1");
  // Down at 1 stays at 1; Up then steps to 2.
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(Form->cbxBSize->Value(), 1);
  Display.KeyPress(VK_UP);
  Pump();
  EXPECT_EQ(Form->cbxBSize->Value(), 2);
}

TEST_F(MainForm, DockingGivesTheNotebookTheRestAndTheBannerStripIsCentred)
{
  Create();
  Click(Form->btnStart);
  // After Start the notebook fills the width, 773, and 388 of the height, below the 65-pixel
  // banner strip.
  EXPECT_EQ(Form->ntbMain->Width(), 773);
  EXPECT_EQ(Form->ntbMain->Height(), 388);
  EXPECT_EQ(Form->panBanner->Height(), 65);

  // Hiding the banner strip grows the notebook; the window keeps its size.
  Form->panBanner->SetVisible(false);
  Pump();
  // The strip's 65 pixels go to the notebook: 453.
  EXPECT_EQ(Form->ntbMain->Height(), 388 + 65);
  EXPECT_EQ(Form->ClientHeight(), 556);
}

TEST_F(MainForm, WithoutABrandingFileTheDesignTimeStateStays)
{
  Create();
  EXPECT_EQ(Form->Caption(), "Corvella");
  EXPECT_TRUE(Form->panBanner->Visible());
  EXPECT_EQ(Form->panBanner->Height(), 65);
  // Both link labels keep their design caption.
  EXPECT_EQ(Form->lblLink1URL->Caption(), "Google");
  EXPECT_EQ(Form->lblLink2URL->Caption(), "Google");
  // The banner controls are centred when the window shows: 773 / 2 - 105 / 2.
  EXPECT_EQ(Form->imgBanner->Left(), 773 / 2 - Form->imgBanner->Width() / 2);
  // Centred vertically the same way within the 65-pixel strip.
  EXPECT_EQ(Form->imgBanner->Top(), 65 / 2 - Form->imgBanner->Height() / 2);
}

TEST_F(MainForm, TheSecondLinkKeepsItsRightEdgeWhenItsCaptionChanges)
{
  Create();
  TLinkLabel* link = Form->lblLink2URL;
  // Placed near 724 with its design caption (the caption's width in the
  // shown font decides the last pixels), and anchored to the strip's right edge.
  EXPECT_NEAR(link->Left(), 724, 4);
  // The first link stays at 13 on the left, while the second is anchored on the right, so a new
  // caption moves its left edge and keeps its right edge.
  EXPECT_EQ(Form->lblLink1URL->Left(), 13);
  const int right = link->Left() + link->Width();
  for (const char* caption : {"A much longer sponsor name", "X", ""}) {
    link->SetCaption(caption);
    EXPECT_EQ(link->Left() + link->Width(), right) << caption;
  }
  Form->lblLink1URL->SetCaption("A much longer sponsor name");
  EXPECT_EQ(Form->lblLink1URL->Left(), 13);
}

TEST_F(MainForm, BrandingSetsCaptionBannerLinksAndRenamesTheBannerBack)
{
  // A 120-by-100 banner stored as data file 1, which the branding file names promo.bmp.
  TBitmap banner(120, 100);
  SaveBmpFile(Folder.Path() + "dbimg1.dat", banner);
  Folder.Write("dbconfig.dat",
                     "[Settings]\r\nAppName=Squeeze Pro\r\nAfiliateID=?afid=7\r\n"
                     "BannerPath1=c:\\art\\promo.bmp\r\nBannerURL1=http://banner.example/\r\n"
                     "Link1URL=http://one.example/\r\nLink1Name=One\r\n");
  Create();
  EXPECT_EQ(Form->Caption(), "Squeeze Pro");
  EXPECT_EQ(Form->AfiliateID(), "?afid=7");
  // The strip is the banner's height plus 10, here 110; the banner is shown as a picture, not as
  // an animation, with a hand cursor because it has a URL.
  EXPECT_EQ(Form->panBanner->Height(), 110);
  EXPECT_EQ(Form->imgBanner->Width(), 120);
  EXPECT_TRUE(Form->imgBanner->Visible());
  EXPECT_FALSE(Form->gifBanner->Visible());
  EXPECT_EQ(Form->imgBanner->Cursor(), crHandPoint);
  // The data file keeps its name, and no promo.bmp appears.
  EXPECT_TRUE(FileExists(Folder.Path() + "dbimg1.dat"));
  EXPECT_FALSE(FileExists(Folder.Path() + "promo.bmp"));
  EXPECT_EQ(Form->lblLink1URL->Caption(), "One");
  EXPECT_EQ(Form->lblLink1URL->URL(), "http://one.example/");
  // With one link configured, the second label is empty.
  EXPECT_EQ(Form->lblLink2URL->Caption(), "");
  // The notebook shrinks by the strip's growth.
  Click(Form->btnStart);
  // The strip grew from 65 to 110, so the notebook loses 45 and is 343 high.
  EXPECT_EQ(Form->ntbMain->Height(), 388 - 45);

  Click(Form->imgBanner);
  Click(Form->btnMakeMoney);
  // A banner click opens its URL; Make Money opens an address that carries the AfiliateID.
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[0], "http://banner.example/");
  EXPECT_EQ(Opened[1].find("?afid=7") != std::string::npos, true);
}

TEST_F(MainForm, OnlyWebAddressesOfTheBrandingFileAreOpenedAndAnyOtherIsRefusedWithAMessage)
{
  // A recording desktop handler in front of the real one.
  TTempFolder bin;
  // A fake xdg-open found first on PATH appends each argument in brackets to a file beside it, one
  // line per call, so the test sees what the desktop handler received.
  const std::string opener =
      bin.Write("xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done >> \"$0.out\"\necho >> \"$0.out\"\n");
  chmod(opener.c_str(), 0755);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin.Path() + ":" + savedPath).c_str(), 1);

  TBitmap banner(120, 50);
  SaveBmpFile(Folder.Path() + "dbimg1.dat", banner);
  Folder.Write("dbconfig.dat",
               "[Settings]\r\nBannerPath1=promo.bmp\r\nBannerURL1=--renderer-cmd-prefix=xterm -e sh\r\n"
               "Link1URL=javascript:alert(1)\r\nLink1Name=Bad\r\nLink2URL=https://two.example/\r\nLink2Name=Good\r\n");
  // The banner URL begins with --, the first link is a javascript: address, and only the second
  // link is https.
  Create();
  Click(Form->imgBanner);
  Click(Form->lblLink1URL);
  Click(Form->lblLink2URL);
  // OpenWeb is called for none of them: each refused address shows a message, the first an error,
  // and the accepted link reaches xdg-open, as its recorded output shows.
  EXPECT_TRUE(Opened.empty()) << Opened.front();
  ASSERT_EQ(Messages->Shown.size(), 2u);
  EXPECT_EQ(Messages->Shown[0].first, RefusedAddressMessage("--renderer-cmd-prefix=xterm -e sh"));
  EXPECT_EQ(Messages->Shown[0].second, TMsgDlgType::mtError);
  EXPECT_EQ(Messages->Shown[1].first, RefusedAddressMessage("javascript:alert(1)"));
  std::string out;
  // The handler runs apart from the test, so its output is awaited for up to 500 tries, 10 ms
  // apart.
  for (int i = 0; i < 500 && out.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    out = TTempFolder::Read(opener + ".out");
  }
  // PATH is put back before the last check.
  setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(out, "[https://two.example/]\n");
}

TEST_F(MainForm, AGifBannerGoesToTheAnimatorWhateverTheCaseOfItsName)
{
  // Registers the GIF picture class so that GIF data can be loaded.
  RegisterGifPicture();
  const std::string gif = TTempFolder::Read(std::string(CORVELLA_TESTDATA) + "/gif-artificial/background-color.gif");
  ASSERT_FALSE(gif.empty());
  // Only the second and third banners have paths: the first of them is data file 1.
  Folder.Write("dbimg1.dat", gif);
  Folder.Write("dbconfig.dat", "[Settings]\r\nBannerPath2=promo.GIF\r\nBannerPath3=other.bmp\r\n");
  Create();
  EXPECT_TRUE(Errors.empty());
  // The capital .GIF suffix still routes the banner to the animator, and the strip is the
  // animation's height plus 10.
  EXPECT_TRUE(Form->gifBanner->Visible());
  EXPECT_FALSE(Form->imgBanner->Visible());
  EXPECT_GT(Form->gifBanner->Width(), 0);
  EXPECT_EQ(Form->panBanner->Height(), Form->gifBanner->Height() + 10);
  // BannerURL2 is not configured, so the URL is empty and the cursor is the default one.
  EXPECT_EQ(Form->BannerURL(), "");
  EXPECT_EQ(Form->gifBanner->Cursor(), crDefault);
  EXPECT_TRUE(FileExists(Folder.Path() + "dbimg1.dat"));
}

TEST_F(MainForm, TheHouseBrandingPlaysItsGifBannerAtItsOwnPace)
{
  RegisterGifPicture();
  const std::string house = std::string(CORVELLA_DATA) + "/branding/";
  // Copies the four house files into the program folder.
  for (const char* name : {"dbconfig.dat", "dbimg1.dat", "dbimg2.dat", "dbimg3.dat"})
    Folder.Write(name, TTempFolder::Read(house + name));
  Create();
  ASSERT_TRUE(Errors.empty());
  EXPECT_EQ(Form->Caption(), "Corvella - House Edition");
  ASSERT_TRUE(Form->gifBanner->Visible());
  EXPECT_TRUE(Form->gifBanner->Animate());
  // Centred in the 70-pixel strip: left 773/2 - 468/2 = 152, top 70/2 - 60/2 = 5.
  EXPECT_EQ(Form->gifBanner->BoundsRect(), Bounds(773 / 2 - 468 / 2, 70 / 2 - 60 / 2, 468, 60));
  EXPECT_EQ(Form->panBanner->Height(), 70);

  std::vector<std::pair<int64_t, int>> shown;
  const int64_t start = Display.VirtualClock().Now();
  // Records the virtual clock's time and the frame shown at each frame change.
  Form->gifBanner->OnFrameChanged = [&](TComponent*) {
    shown.push_back({Display.VirtualClock().Now() - start, Form->gifBanner->FrameIndex()});
  };
  // Advances the virtual clock by 1000 while pumping messages. Ten changes follow: the first shows
  // frame 1 at 100, and the tenth at 1000 shows frame 0 again, so the loop wraps.
  RunClockUntil(Display.VirtualClock(), start + 1000, [this] { Pump(); });
  ASSERT_EQ(shown.size(), 10u);
  EXPECT_EQ(shown[0], (std::pair<int64_t, int>{100, 1}));
  EXPECT_EQ(shown[9], (std::pair<int64_t, int>{1000, 0}));

  EXPECT_EQ(Form->gifBanner->Cursor(), crHandPoint);
  // The house banner has a URL, hence the hand cursor, and the click opens it.
  Click(Form->gifBanner);
  EXPECT_EQ(Opened, (std::vector<std::string>{"https://example.com/corvella"}));
}

TEST_F(MainForm, APictureFileOfTheBannersNameIsShownAndBothFilesKeepTheirNames)
{
  // With both a data file and a picture named like the banner, the 50-by-40 picture is shown,
  // making the strip 40 + 10 = 50, and the data file stays 120 wide.
  SaveBmpFile(Folder.Path() + "dbimg1.dat", TBitmap(120, 100));
  SaveBmpFile(Folder.Path() + "promo.bmp", TBitmap(50, 40));
  Folder.Write("dbconfig.dat", "[Settings]\r\nBannerPath1=promo.bmp\r\n");
  Create();
  EXPECT_EQ(Form->imgBanner->Width(), 50);
  EXPECT_EQ(Form->panBanner->Height(), 50);
  TBitmap data;
  LoadBmpFile(Folder.Path() + "dbimg1.dat", data);
  EXPECT_EQ(data.Width(), 120);
  EXPECT_TRUE(FileExists(Folder.Path() + "promo.bmp"));
}

TEST_F(MainForm, ABannerThatCannotBeReadEndsFormCreateButKeepsItsDataFile)
{
  // The data file holds no picture, so loading the banner throws. Exactly one error follows, and
  // the later steps of FormCreate do not run: the link keeps Google and the template box its
  // design text.
  Folder.Write("dbimg1.dat", "not a picture");
  Folder.Write("dbconfig.dat",
                     "[Settings]\r\nBannerPath1=promo.jpg\r\nLink1URL=http://one.example/\r\nLink1Name=One\r\n");
  AddTemplate("offer.tem", "x");
  Create();
  ASSERT_EQ(Errors.size(), 1u);
  // The steps after the failing one did not run, and the window is usable.
  EXPECT_EQ(Form->lblLink1URL->Caption(), "Google");
  EXPECT_EQ(Form->cbxTemplates->Text(), "Template 1");
  EXPECT_TRUE(FileExists(Folder.Path() + "dbimg1.dat"));
  // No promo.jpg is made from the unreadable data.
  EXPECT_FALSE(FileExists(Folder.Path() + "promo.jpg"));
  Click(Form->btnStart);
  EXPECT_EQ(Form->ntbMain->PageIndex(), 1);
}

// An .ico file holding one PNG image of the given size.
std::string IconFileBytes(int width, int height, TColor color)
{
  // The image is filled with one colour so that any pixel of the loaded icon can be compared.
  TBitmap image(width, height);
  image.Fill(color);
  TMemoryStream png;
  WritePng(png, image);
  const auto pngSize = static_cast<uint32_t>(png.Size());
  // The ICO header: reserved 0, type 1, one image.
  std::string ico = {0, 0, 1, 0, 1, 0};
  // One 16-byte directory entry: width and height as single bytes, 0 for palette and reserved, 1
  // plane, 32 bits, the PNG's size in little-endian order, and offset 22, which is the 6 + 16
  // bytes before the PNG.
  const uint8_t entry[16] = {static_cast<uint8_t>(width), static_cast<uint8_t>(height), 0, 0, 1, 0, 32, 0,
                             static_cast<uint8_t>(pngSize), static_cast<uint8_t>(pngSize >> 8),
                             static_cast<uint8_t>(pngSize >> 16), static_cast<uint8_t>(pngSize >> 24),
                             22, 0, 0, 0};
  ico.append(reinterpret_cast<const char*>(entry), sizeof entry);
  ico.append(reinterpret_cast<const char*>(png.Memory()), pngSize);
  return ico;
}

TEST_F(MainForm, FilesNamedInAnotherCaseAreFoundAndOpenedUnderTheirRealNames)
{
  // Written on a system that ignores case: every name differs in case from
  // the one the program asks for.
  AddTemplate("offer.tem", "x");
  Folder.Write("Templates/offer.jpg", TTempFolder::Read(std::string(CORVELLA_DATA) + "/Templates/Minimal.jpg"));
  Folder.Write("app.ico", IconFileBytes(16, 16, clRed));
  SaveBmpFile(Folder.Path() + "DBIMG1.DAT", TBitmap(120, 100));
  SaveBmpFile(Folder.Path() + "Promo.BMP", TBitmap(50, 40));
  Folder.Write("DBConfig.dat", "[Settings]\r\nAppName=Cased\r\nIconPath=c:\\x\\App.ico\r\n"
                               "BannerPath1=promo.bmp\r\n");
  // offer.tem with its offer.jpg preview, app.ico, DBIMG1.DAT, Promo.BMP and DBConfig.dat are all
  // found although each name differs in case from the one asked for.
  Create();
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? "" : Errors[0]);
  EXPECT_EQ(Form->Caption(), "Cased");
  EXPECT_EQ(Form->imgBanner->Width(), 50);
  EXPECT_EQ(Form->cbxTemplates->Text(), "Offer");
  EXPECT_TRUE(Form->Image1->Visible());
  EXPECT_GT(Form->Image1->Picture().Width(), 0);
  EXPECT_TRUE(FileExists(Folder.Path() + "DBIMG1.DAT"));
  // The icon reached the window the task bar shows.
  const TBitmap icon = Display.NativeIcon(Form->Handle());
  ASSERT_EQ(icon.Width(), 16);
  // The red pixel shows the icon came from the PNG inside app.ico.
  EXPECT_EQ(icon.Pixel(3, 3), clRed);
}

TEST_F(MainForm, TemplatesAreListedAndTheFirstPreviewShows)
{
  AddTemplate("offer.tem", "<h1>%%HEADLINE%%</h1>");
  AddTemplate("my.template.tem", "x");
  AddTemplate("1st.tem", "x");
  Folder.Write("Templates/1st.jpg", TTempFolder::Read(std::string(CORVELLA_DATA) + "/Templates/Minimal.jpg"));
  TBitmap preview;
  LoadJpegFile(Folder.Path() + "Templates/1st.jpg", preview);
  // The list is sorted and shows the display names 1st, Myplate and Offer; the first is selected
  // and shows its preview at the JPEG's own width.
  Create();
  ASSERT_EQ(Form->cbxTemplates->Items().Count(), 3);
  EXPECT_EQ(Form->cbxTemplates->Items()[0], "1st");
  EXPECT_EQ(Form->cbxTemplates->Items()[1], "Myplate");
  EXPECT_EQ(Form->cbxTemplates->Items()[2], "Offer");
  EXPECT_EQ(Form->cbxTemplates->Text(), "1st");
  EXPECT_TRUE(Form->Image1->Visible());
  EXPECT_EQ(Form->Image1->Picture().Width(), preview.Width());

  // A template without a preview hides the picture.
  Form->cbxTemplates->SetItemIndex(2);
  // Offer has no .jpg beside it.
  EXPECT_FALSE(Form->Image1->Visible());
}

TEST_F(MainForm, AMissingTemplatesFolderReachesTheErrorHandlerAndTheWindowStaysUsable)
{
  // Create is bypassed, so no Templates folder exists. Listing it must raise exactly one error and
  // leave the list empty, and Start must still work.
  TMainFormEnvironment environment;
  environment.ProgramFolder = Folder.Path();
  Form = App->CreateForm<TfrmMain>(environment);
  Form->Show();
  Pump();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Form->cbxTemplates->Items().Count(), 0);
  ClickOn(*Form->btnStart, {5, 5});
  EXPECT_EQ(Form->ntbMain->PageIndex(), 1);
}

TEST_F(MainForm, SaveThenLoadRestoresEveryEntry)
{
  AddTemplate("offer.tem", "x");
  Create();
  Form->edtTitle->SetText("My title");
  Form->memHeadline->SetText("Head\r\nline");
  Form->memBullet6->SetText("six");
  Form->memAutoresponder->SetText("<form></form>");
  Form->cbxHColor->SetSelected(clRed);
  Form->cbxHSize->SetValue(40);
  Form->edtFilename->SetText("page.htm");
  // Save reports with an information message; the fields are then cleared, and Load must restore
  // each one, line breaks and colour included.
  Click(Form->btnSave);
  ASSERT_EQ(Messages->Shown.size(), 1u);
  EXPECT_EQ(Messages->Shown[0].first, "Configuration saved successfully!");
  EXPECT_EQ(Messages->Shown[0].second, TMsgDlgType::mtInformation);

  Form->edtTitle->SetText("");
  Form->memHeadline->SetText("");
  Form->memBullet6->SetText("");
  Form->memAutoresponder->SetText("");
  Form->cbxHColor->SetSelected(clBlue);
  Form->cbxHSize->SetValue(5);
  Form->edtFilename->SetText("");
  Click(Form->btnLoad);
  ASSERT_EQ(Messages->Shown.size(), 2u);
  EXPECT_EQ(Messages->Shown[1].first, "Configuration loaded successfully!");
  EXPECT_EQ(Form->edtTitle->Text(), "My title");
  EXPECT_EQ(Form->memHeadline->Text(), "Head\r\nline");
  EXPECT_EQ(Form->memBullet6->Text(), "six");
  EXPECT_EQ(Form->memAutoresponder->Text(), "<form></form>");
  EXPECT_EQ(Form->cbxHColor->Selected(), clRed);
  EXPECT_EQ(Form->cbxHSize->Value(), 40);
  EXPECT_EQ(Form->edtFilename->Text(), "page.htm");
}

TEST_F(MainForm, TheLastEnterOfAMemoReachesNeitherThePageNorTheSettings)
{
  AddTemplate("offer.tem",
              "<h1>%%HEADLINE%%</h1>\n" + BulletSnippet(1) + "\n" + BulletSnippet(2) + "\n");
  Create();
  // Typed as a user types: the headline ends with Enter, the first bullet is
  // only an Enter, the second holds two lines and an Enter.
  auto typeInto = [this](TControl* memo, const std::string& text) {
    // The click gives the memo the focus before typing; each \r is an Enter.
    Click(memo);
    Display.Type(text);
    Pump();
  };
  Form->ntbMain->SetPageIndex(2);
  Pump();
  typeInto(Form->memHeadline, "Headline one\r");
  Form->ntbMain->SetPageIndex(3);
  Pump();
  typeInto(Form->memBullet1, "\r");
  typeInto(Form->memBullet2, "two\rlines\r\r");
  // The memo keeps the Enter as CR LF.
  EXPECT_EQ(Form->memHeadline->Text(), "Headline one\r\n");

  Form->ntbMain->SetPageIndex(5);
  Pump();
  Click(Form->btnFinish);
  // Only the last Enter of each memo is dropped. The headline loses its only one, bullet 1 becomes
  // empty and leaves an empty line, and the memo's "two\r\nlines\r\n\r\n" becomes
  // "two\r\nlines\r\n".
  EXPECT_EQ(TTempFolder::Read(Folder.Path() + "Output/squeeze.htm"),
            "<h1>Headline one</h1>\r\n\r\n<li class=\"list_bullet\">two\r\nlines\r\n</li>\r\n");

  Click(Form->btnSave);
  const std::string settings = TTempFolder::Read(Folder.Path() + "settings.dat");
  // The saved settings hold the same trimmed texts.
  EXPECT_NE(settings.find("<%%Headline%%>Headline one<%%/Headline%%>"), std::string::npos);
  EXPECT_NE(settings.find("<%%Bullet1%%><%%/Bullet1%%>"), std::string::npos);
  EXPECT_NE(settings.find("<%%Bullet2%%>two\r\nlines\r\n<%%/Bullet2%%>"), std::string::npos);
}

TEST_F(MainForm, LoadingABadSizeStopsThereAndKeepsTheEarlierFields)
{
  Create();
  // The tag hsize matches HSize in any case and its 0 is clamped to 1. "big" stops the load, so
  // BSize is never reached and keeps 13.
  Folder.Write("settings.dat",
                     "<%%Title%%>Loaded<%%/Title%%>\r\n<%%hsize%%>0<%%/hsize%%>\r\n"
                     "<%%ISize%%>big<%%/ISize%%>\r\n<%%BSize%%>20<%%/BSize%%>\r\n");
  Click(Form->btnLoad);
  EXPECT_EQ(Form->edtTitle->Text(), "Loaded");
  EXPECT_EQ(Form->cbxHSize->Value(), 1);
  EXPECT_EQ(Form->cbxBSize->Value(), 13);
  ASSERT_EQ(Errors.size(), 1u);
  // One error, and neither the loaded message nor any other.
  EXPECT_TRUE(Messages->Shown.empty());
}

TEST_F(MainForm, ASettingsFileThatIsNoRegularFileIsRefusedWithoutBlockingTheWindow)
{
  Create();
  Form->edtTitle->SetText("Kept");
  // A FIFO would block open() for good, /dev/zero would read without end.
  ASSERT_EQ(::mkfifo((Folder.Path() + "settings.dat").c_str(), 0644), 0);
  // The settings file is a FIFO first and then a link to /dev/zero. Each is refused with the same
  // message, and the typed title stays.
  Click(Form->btnLoad);
  ASSERT_EQ(::unlink((Folder.Path() + "settings.dat").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/zero", (Folder.Path() + "settings.dat").c_str()), 0);
  Click(Form->btnLoad);
  const std::string refusal = "Cannot open file \"" + Folder.Path() + "settings.dat\". It is not a regular file.";
  EXPECT_EQ(Errors, (std::vector<std::string>{refusal, refusal}));
  EXPECT_TRUE(Messages->Shown.empty());
  EXPECT_EQ(Form->edtTitle->Text(), "Kept");
}

TEST_F(MainForm, FinishWritesThePageOrPutsItOnTheClipboard)
{
  AddTemplate("offer.tem", "<title>%%TITLE%%</title>\n<h1>%%HEADLINE%%</h1>");
  Create();
  Form->edtTitle->SetText("T");
  Form->memHeadline->SetText("H");
  Form->ntbMain->SetPageIndex(5);
  Pump();
  // Every line of the page ends with CR LF, the last one too.
  Click(Form->btnFinish);
  const std::string page = Folder.Path() + "Output/squeeze.htm";
  EXPECT_EQ(TTempFolder::Read(page), "<title>T</title>\r\n<h1>H</h1>\r\n");
  ASSERT_EQ(Messages->Shown.size(), 1u);
  EXPECT_EQ(Messages->Shown[0].first, "You have successful saved your file as:\n\r" + page);

  // A blank file name is refused.
  Form->edtFilename->SetText("   ");
  Click(Form->btnFinish);
  EXPECT_EQ(Messages->Shown.back().first, "Please provide a valid output filename.");

  // Checking the clipboard option unchecks the save option, and Finish then copies the same text.
  Form->rbtClipboard->SetChecked(true);
  EXPECT_FALSE(Form->rbtSaveWeb->Checked());
  Click(Form->btnFinish);
  EXPECT_EQ(Messages->Shown.back().first, "You have successful copy your code to clipboard!");
  // The clipboard takes the rendered text: the template's lines, each ended
  // by CR LF.
  EXPECT_EQ(GetClipboardText(), "<title>T</title>\r\n<h1>H</h1>\r\n");
}

TEST_F(MainForm, FinishWithAMissingTemplateNamesItAndLeavesTheClipboardAlone)
{
  AddTemplate("offer.tem", "x");
  Create();
  // The template is deleted after the list was made, so Finish fails when it opens the file.
  const std::string templateFile = Folder.Path() + "Templates/Offer.tem";
  ASSERT_TRUE(DeleteFile(templateFile));
  SetClipboardText("kept");
  Form->ntbMain->SetPageIndex(5);
  Pump();
  const std::string expected =
      "Can't make the page from its template!\n\rCannot open file \"" + templateFile + "\". No such file or directory";
  // Both modes show the same error; the clipboard keeps its text, and no file is written.
  Click(Form->btnFinish);
  Form->rbtClipboard->SetChecked(true);
  Click(Form->btnFinish);
  ASSERT_EQ(Messages->Shown.size(), 2u);
  for (const auto& [text, type] : Messages->Shown) {
    EXPECT_EQ(text, expected);
    EXPECT_EQ(type, TMsgDlgType::mtError);
  }
  EXPECT_EQ(GetClipboardText(), "kept");
  EXPECT_FALSE(FileExists(Folder.Path() + "Output/squeeze.htm"));
}

TEST_F(MainForm, ThePageTakesTheColourTheSwatchShowsAndTheSettingsKeepTheValue)
{
  AddTemplate("offer.tem", "h %%HCOLOR%% i %%ICOLOR%% b %%BCOLOR%%");
  Create();
  // For system colours the page takes the swatch's colour while the settings keep the box's own
  // value.
  Form->cbxHColor->SetSelected(clHighlight);
  Form->cbxIColor->SetSelected(clBtnFace);
  Form->cbxBColor->SetSelected(clMaroon);
  // Both system colours must be entries of the list.
  ASSERT_GE(Form->cbxHColor->ItemIndex(), 0);
  ASSERT_GE(Form->cbxIColor->ItemIndex(), 0);
  Form->ntbMain->SetPageIndex(5);
  Pump();
  Click(Form->btnFinish);
  // Highlight's swatch is navy (10, 36, 106), button face a light grey.
  EXPECT_EQ(TTempFolder::Read(Folder.Path() + "Output/squeeze.htm"), "h #0A246A i #D4D0C8 b #800000\r\n");

  Click(Form->btnSave);
  const std::string settings = TTempFolder::Read(Folder.Path() + "settings.dat");
  // The saved values are the boxes' colour values, not the page's RGB.
  EXPECT_NE(settings.find("<%%HColor%%>#0D0000<%%/HColor%%>"), std::string::npos);
  EXPECT_NE(settings.find("<%%IColor%%>#0F0000<%%/IColor%%>"), std::string::npos);
}

TEST_F(MainForm, APageCanBeMadeWithTheKeyboardAlone)
{
  AddTemplate("a.tem", "unused");
  AddTemplate("b.tem", "<title>%%TITLE%%</title>\n<h1 style=\"color:%%HCOLOR%%\">%%HEADLINE%%</h1>\n" +
                           BulletSnippet(1) + "\n<p>%%INTRO%%</p>");
  Create();
  // Tab moves the focus along the visible fields; fails when control is
  // not reachable that way.
  const auto tabTo = [this](TWinControl* control) {
    // Presses Tab up to 60 times until the control has the focus.
    for (int i = 0; i < 60 && Form->ActiveControl() != control; ++i) {
      Display.KeyPress(VK_TAB);
      Pump();
    }
    ASSERT_EQ(Form->ActiveControl(), control);
  };
  const auto press = [this](int key) {
    Display.KeyPress(key);
    Pump();
  };
  // The tool bar's buttons take no focus by design: Start is the one click.
  Click(Form->btnStart);
  ASSERT_EQ(Form->ntbMain->PageIndex(), 1);
  tabTo(Form->cbxTemplates);
  // Down in the template box moves from the first template to the second, displayed as B.
  press(VK_DOWN);
  EXPECT_EQ(Form->cbxTemplates->Text(), "B");

  tabTo(Form->btnNext);
  // Space presses the focused Next button.
  press(VK_SPACE);
  ASSERT_EQ(Form->ntbMain->PageIndex(), 2);
  tabTo(Form->edtTitle);
  Display.Type("Keys only");
  tabTo(Form->memHeadline);
  // The \r becomes a line break, written as CR LF in the page.
  Display.Type("Two\rlines");
  // The second colour of the list: maroon.
  tabTo(Form->cbxHColor);
  press(VK_DOWN);
  tabTo(Form->memIntroduction);
  Display.Type("Intro");
  // The memo's bar follows the typed lines without the mouse.
  Display.Type("\r2\r3\r4\r5\r6\r7");
  Pump();
  // Once the seven lines overflow, the bar is enabled, and its position equals the memo's first
  // visible line.
  ASSERT_NE(Form->memIntroduction->VScrollBar(), nullptr);
  EXPECT_TRUE(Form->memIntroduction->VScrollBar()->Enabled());
  EXPECT_EQ(Form->memIntroduction->VScrollBar()->Position(),
            Form->memIntroduction->Perform(EM_GETFIRSTVISIBLELINE));

  tabTo(Form->btnNext);
  press(VK_SPACE);
  ASSERT_EQ(Form->ntbMain->PageIndex(), 3);
  tabTo(Form->memBullet1);
  Display.Type("First");
  tabTo(Form->btnNext);
  // Next keeps the focus, so two Spaces go from page 3 to page 5.
  press(VK_SPACE);
  press(VK_SPACE);
  ASSERT_EQ(Form->ntbMain->PageIndex(), 5);
  tabTo(Form->btnFinish);
  // Return presses Finish, and exactly one message follows.
  press(VK_RETURN);

  EXPECT_EQ(TTempFolder::Read(Folder.Path() + "Output/squeeze.htm"),
            "<title>Keys only</title>\r\n<h1 style=\"color:#800000\">Two\r\nlines</h1>\r\n"
            "<li class=\"list_bullet\" style=\"margin-top: 0px;\">First</li>\r\n<p>Intro\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7</p>\r\n");
  ASSERT_EQ(Messages->Shown.size(), 1u);
}

}  // namespace
