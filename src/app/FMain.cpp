/*
 * The main wizard window builds every control in code and then wires its events. FormCreate
 * resolves the program folders, loads branding and an optional watched skin folder, and fills the
 * template list. The notebook's six pages are a blank start page, four steps and Finish, moved
 * through by Back and Next. PageSettings reads the controls into a TPageSettings, which Save
 * writes to settings.dat and RenderPage feeds to the chosen template. Loading replays the file's
 * records through ApplySetting, the same path the command line's render takes. Every skinned
 * control is given bsSkinData1, so loading a skin there restyles them all.
 */
#include "app/FMain.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>

#include "app/Output.h"
#include "app/SkinFolderReload.h"
#include "app/SettingsFile.h"
#include "app/TemplateCatalog.h"
#include "app/WebLinks.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "base/SysUtils.h"
#include "base/UserFolders.h"
#include "gif/GIFAnimator.h"
#include "os/Registry.h"
#include "os/Shell.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinSections.h"
#include "skin/bsStoredSkin.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinCheckRadioBox.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinForms.h"
#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinMessage.h"
#include "skinctrls/bsSkinNotebook.h"
#include "skinctrls/bsSkinPanel.h"
#include "skinctrls/bsSkinScrollBar.h"
#include "skinctrls/bsSkinSpinEdit.h"
#include "skinform/bsFramedSkinMessage.h"
#include "skinform/bsSkinColorDialog.h"
#include "skinform/bsSkinForm.h"
#include "vcl/ButtonCtrls.h"
#include "vcl/EditCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListCtrls.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Page 0 is the blank start page, 1 to 4 are the steps and 5 is Finish.
constexpr int PageCount = 6;

// The editing controls' text: black Arial 14 pixels.
void SetEditFont(TControl* control)
{
  control->Font().SetName("Arial");
  control->Font().SetHeight(14);
  control->Font().SetColor(clBlack);
  control->FontChanged();
}

// A size field's whole number; a value stepped past the range of int stops
// at its end.
int SizeValue(const TbsSkinSpinEdit& spin)
{
  // The clamp keeps the double-to-int cast in range: a spin stepped to 3e9 yields 2147483647.
  return static_cast<int>(std::clamp(spin.Value(), static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

// The colour a colour box's swatch shows for its selected entry: a system
// colour as the RGB it stands for. With no entry selected the box's
// no-selection value stays, which the page writes as black.
TColor ShownColor(const TbsSkinColorComboBox& box)
{
  return box.ItemIndex() >= 0 ? ColorToRGB(box.Selected()) : box.Selected();
}

}  // namespace

TfrmMain::TfrmMain(TComponent* owner, TMainFormEnvironment environment)
    : TForm(owner), FEnvironment(std::move(environment))
{
  SetName("frmMain");
  SetCaption("Corvella");
  SetPosition(TPosition::poScreenCenter);
  SetAutoScroll(false);
  SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  Font().SetName("MS Sans Serif");
  FontChanged();
  // 773 by 556 is the design client size; CreateComponents later widens the frame around it.
  SetClientSize(773, 556);

  CreateComponents();

  // The handlers are assigned only after CreateComponents, so every control they touch exists
  // before they can run.
  OnCreate = [this](TComponent* sender) { FormCreate(sender); };
  OnShow = [this](TComponent* sender) { FormShow(sender); };
  OnResize = [this](TComponent* sender) { FormResize(sender); };
  FinishCreate();
}

// ---------------------------------------------------------------------------
// Construction: every component at its design-time values.

void TfrmMain::CreateComponents()
{
  // Loading a skin tells every form through the framework's form list.
  RegisterSkinForms();
  // The skin data exists before any control, since every control is given bsSkinData1 as it is
  // built.
  bsCompressedStoredSkin1 = new TbsCompressedStoredSkin(this);
  bsSkinData1 = new TbsSkinData(this);
  bsSkinData1->SetCompressedStoredSkin(bsCompressedStoredSkin1);
  bsSkinForm1 = new TbsSkinForm(this);
  bsSkinForm1->SetBorderIcons(biSystemMenu | biMinimize | biMaximize);
  for (TFont* font : {&bsSkinForm1->DefCaptionFont(), &bsSkinForm1->DefInActiveCaptionFont()}) {
    font->SetName("Arial");
    font->SetStyle(fsBold);
    font->SetHeight(15);
  }
  bsSkinForm1->DefCaptionFont().SetColor(clBtnText);
  bsSkinForm1->DefInActiveCaptionFont().SetColor(clBtnShadow);
  bsSkinForm1->SetSkinData(bsSkinData1);
  bsSkinForm1->SetMenusSkinData(bsSkinData1);
  // The client keeps its design size inside the frame's built-in look.
  SetBounds(Left(), Top(), 773 + 6, 556 + bsSkinForm1->CaptionHeight() + 6);
  auto* message = new TbsFramedSkinMessage(this);
  message->SetSkinData(bsSkinData1);
  message->SetCtrlSkinData(bsSkinData1);
  message->DefaultFont().SetHeight(15);
  message->DefaultButtonFont().SetHeight(15);
  msgMain = message;
  // Errors no handler catches show in the same skinned box.
  if (Application != nullptr)
    Application->SetErrorBox(msgMain);
  // A colour box with a "Custom..." entry asks for its colour in the
  // skinned colour dialog, on the same skin.
  dlgColor = new TbsSkinColorDialog(this);
  dlgColor->SetSkinData(bsSkinData1);
  dlgColor->SetCtrlSkinData(bsSkinData1);
  dlgColor->DefaultFont().SetHeight(15);
  TbsSkinColorDialog::InstallAsDefaultChooser(dlgColor);

  // Docking runs top to bottom in creation order; the wizard bar sits above
  // the link strip, and the notebook takes what remains.
  CreateToolBar();
  CreateBanner();
  CreateLinks();
  CreateWizardBar();
  CreatePages();
}

// The form owns the panel; parent decides where it shows, and framed chooses between a frame
// border and none.
TbsSkinPanel* TfrmMain::AddPanel(TWinControl* parent, TRect bounds, TAlign align, bool framed)
{
  auto* panel = new TbsSkinPanel(this);
  panel->SetParent(parent);
  panel->SetBorderStyle(framed ? TbsSkinBorderStyle::bvFrame : TbsSkinBorderStyle::bvNone);
  panel->SetBoundsRect(bounds);
  panel->SetAlign(align);
  panel->SetSkinData(bsSkinData1);
  return panel;
}

// Toolbar buttons pass focusable false so they never take the keyboard focus; the wizard and
// Finish buttons pass true.
TbsSkinButton* TfrmMain::AddButton(TWinControl* parent, const std::string& caption, TRect bounds, bool focusable)
{
  auto* button = new TbsSkinButton(this);
  button->SetParent(parent);
  button->SetCaption(caption);
  button->SetBoundsRect(bounds);
  button->SetCursor(crHandPoint);
  button->SetCanFocused(focusable);
  button->SetSkinData(bsSkinData1);
  return button;
}

void TfrmMain::WndProc(TMessage& message)
{
  // Skin change messages reach every skinned control, with the new skin data carried in WParam,
  // before the form's own handling runs.
  if (message.Msg == SKINMSG_BEFORECHANGE || message.Msg == SKINMSG_CHANGE)
    NotifySkinControls(*this, message.Msg, reinterpret_cast<TbsSkinData*>(message.WParam));
  TForm::WndProc(message);
}

void TfrmMain::CreateToolBar()
{
  bsSkinPanel1 = AddPanel(this, {0, 0, 773, 33}, TAlign::alTop, false);
  btnStart = AddButton(bsSkinPanel1, "Start Wizard", {6, 6, 131, 26}, false);
  btnLoad = AddButton(bsSkinPanel1, "Load Configuration", {138, 6, 263, 26}, false);
  btnSave = AddButton(bsSkinPanel1, "Save Configuration", {270, 6, 395, 26}, false);
  btnHelp = AddButton(bsSkinPanel1, "Help", {402, 6, 500, 26}, false);
  btnMakeMoney = AddButton(bsSkinPanel1, "Make Money", {505, 6, 630, 26}, false);
  btnStart->OnClick = [this](TComponent* sender) { btnStartClick(sender); };
  btnLoad->OnClick = [this](TComponent* sender) { btnLoadClick(sender); };
  btnSave->OnClick = [this](TComponent* sender) { btnSaveClick(sender); };
  btnHelp->OnClick = [this](TComponent* sender) { btnHelpClick(sender); };
  btnMakeMoney->OnClick = [this](TComponent* sender) { btnMakeMoneyClick(sender); };
}

void TfrmMain::CreateBanner()
{
  panBanner = AddPanel(this, {0, 33, 773, 98}, TAlign::alTop, true);

  imgBanner = new TImage(this);
  imgBanner->SetParent(panBanner);
  imgBanner->SetAutoSize(true);
  // These positions hold only until FormCreate copies imgBanner's bounds onto gifBanner and
  // CentreBanner places both.
  imgBanner->SetBounds(144, -40, 105, 105);
  imgBanner->OnClick = [this](TComponent* sender) { imgBannerClick(sender); };

  gifBanner = new TGIFAnimator(this);
  gifBanner->SetParent(panBanner);
  gifBanner->SetBounds(280, -75, 98, 140);
  gifBanner->SetAnimate(true);
  gifBanner->OnClick = [this](TComponent* sender) { gifBannerClick(sender); };
}

void TfrmMain::CreateLinks()
{
  panLinks = AddPanel(this, {0, 523, 773, 556}, TAlign::alBottom, true);

  const auto makeLink = [this](int left, TAlignment alignment) {
    auto* link = new TbsSkinLinkLabel(this);
    link->SetParent(panLinks);
    link->SetAlignment(alignment);
    TFont font;
    font.SetName("Arial");
    font.SetHeight(12);
    font.SetStyle(fsUnderline);
    link->SetFont(font);
    link->SetDefaultFont(font);
    link->SetActiveFontColor(clBlue);
    link->SetDefaultActiveFontColor(clBlue);
    link->SetSkinDataName(bsSection::StdLabel);
    link->SetSkinData(bsSkinData1);
    // This caption sets the size measured below; LoadBranding later sets the real caption and
    // address.
    link->SetCaption("Google");
    link->SetURL("https://www.google.com/");
    // Clicks go through OpenLink, which ignores empty addresses and refuses those that are not web
    // addresses.
    link->OnOpenURL = [this](TComponent*, const std::string& url) { OpenLink(url); };
    // Placed with the size of its design-time caption: from here on a
    // right-aligned link keeps its right edge when its caption changes.
    int width = 0;
    int height = 0;
    link->CanAutoSize(width, height);
    link->SetBounds(left, 9, width, height);
    return link;
  };
  lblLink1URL = makeLink(13, TAlignment::taLeftJustify);
  // The second link starts at 724 and is anchored to the right, so a resize keeps its gap to the
  // right edge.
  lblLink2URL = makeLink(724, TAlignment::taRightJustify);
  lblLink2URL->SetAnchors(akTop | akRight);
}

void TfrmMain::CreateWizardBar()
{
  panWizard = AddPanel(this, {0, 486, 773, 523}, TAlign::alBottom, true);
  // The bar stays hidden, with both buttons disabled, until Start Wizard shows it.
  panWizard->SetVisible(false);
  btnBack = AddButton(panWizard, "Back", {7, 7, 120, 32}, true);
  btnNext = AddButton(panWizard, "Next", {124, 7, 237, 32}, true);
  btnBack->SetEnabled(false);
  btnNext->SetEnabled(false);
  btnBack->OnClick = [this](TComponent* sender) { btnBackClick(sender); };
  btnNext->OnClick = [this](TComponent* sender) { btnNextClick(sender); };
}

TbsSkinStdLabel* TfrmMain::AddLabel(TWinControl* parent, const std::string& caption, int left, int top,
                                    bool heading)
{
  auto* label = new TbsSkinStdLabel(this);
  label->SetParent(parent);
  label->SetLeft(left);
  label->SetTop(top);
  label->SetShowAccelChar(false);
  if (heading) {
    // Step headings keep their own bold font under every skin.
    label->SetUseSkinFont(false);
    label->Font().SetName("Arial");
    label->Font().SetHeight(13);
    label->Font().SetStyle(fsBold);
    label->FontChanged();
  }
  label->SetCaption(caption);
  label->SetSkinData(bsSkinData1);
  return label;
}

TbsSkinMemo* TfrmMain::AddMemo(TWinControl* parent, int left, int top, int width, int height)
{
  // The memo and its scroll bar share a plain holder panel of the given bounds; the bar takes 19
  // pixels at the right and the memo fills the rest.
  TbsSkinPanel* holder = AddPanel(parent, {left, top, left + width, top + height}, TAlign::alNone, false);
  // The memo scrolls through the skinned bar docked at the holder's right.
  auto* bar = new TbsSkinScrollBar(this);
  bar->SetParent(holder);
  bar->SetKind(TScrollBarKind::sbVertical);
  bar->SetSkinDataName(bsSection::VScrollBar);
  bar->SetWidth(19);
  bar->SetAlign(TAlign::alRight);
  bar->SetSkinData(bsSkinData1);
  auto* memo = new TbsSkinMemo(this);
  memo->SetParent(holder);
  memo->SetAlign(TAlign::alClient);
  SetEditFont(memo);
  memo->SetDefaultFont(memo->Font());
  memo->SetSkinData(bsSkinData1);
  memo->SetVScrollBar(bar);
  return memo;
}

TbsSkinColorComboBox* TfrmMain::AddColorBox(TWinControl* parent, int left, int top, int width)
{
  auto* box = new TbsSkinColorComboBox(this);
  box->SetParent(parent);
  box->SetBounds(left, top, width, 20);
  box->SetSkinData(bsSkinData1);
  // The entries read "Black", "Maroon", ... rather than the identifiers.
  box->SetExStyle(TbsSkinColorComboBox::DefaultExStyle | bscbPrettyNames);
  // The box starts on its first entry.
  box->SetItemIndex(0);
  return box;
}

TbsSkinFontComboBox* TfrmMain::AddFontBox(TWinControl* parent, int left, int top, int width)
{
  auto* box = new TbsSkinFontComboBox(this);
  box->SetParent(parent);
  box->SetBounds(left, top, width, 20);
  box->SetSkinData(bsSkinData1);
  box->SetOptions(foTrueTypeOnly);
  box->SetFontName("Arial");
  return box;
}

TbsSkinSpinEdit* TfrmMain::AddSizeEdit(TWinControl* parent, int left, int top, int value)
{
  auto* spin = new TbsSkinSpinEdit(this);
  spin->SetParent(parent);
  spin->SetBounds(left, top, 49, 20);
  spin->SetSkinData(bsSkinData1);
  spin->SetIncrement(1);
  // The spin has no minimum of its own; the OnChange handlers wired in CreatePages set values
  // below 1 back to 1.
  spin->SetValue(value);
  return spin;
}

TWinControl* TfrmMain::PageSurface(int pageIndex)
{
  // Each page gets an unframed client-aligned panel, and that panel, not the page, parents the
  // step's controls.
  return AddPanel(ntbMain->Page(pageIndex), {}, TAlign::alClient, false);
}

void TfrmMain::CreatePages()
{
  ntbMain = new TbsSkinNotebook(this);
  ntbMain->SetParent(this);
  ntbMain->SetSkinData(bsSkinData1);
  ntbMain->SetBounds(0, 98, 773, 388);
  ntbMain->SetAlign(TAlign::alClient);
  // The notebook's own pages are replaced by Page0 to Page5, so the page indices match PageCount.
  ntbMain->Pages().Clear();
  for (int i = 0; i < PageCount; ++i)
    ntbMain->Pages().Add("Page" + std::to_string(i));

  // Page 0 gets a surface with nothing on it.
  PageSurface(0);

  // Step 1: the template and its preview.
  TWinControl* step1 = PageSurface(1);
  AddLabel(step1, "Step 1: Select a template to customize", 16, 16, true);
  AddLabel(step1, "Template:", 16, 52);
  cbxTemplates = new TbsSkinComboBox(this);
  cbxTemplates->SetParent(step1);
  cbxTemplates->SetBounds(72, 48, 193, 20);
  cbxTemplates->SetSkinData(bsSkinData1);
  // FillTemplateList replaces this entry with the real template names when the form is created.
  cbxTemplates->Items().Add("Template 1");
  cbxTemplates->SetText("Template 1");
  cbxTemplates->OnChange = [this](TComponent* sender) { cbxTemplatesChange(sender); };
  bsSkinGroupBox1 = new TbsSkinGroupBox(this);
  bsSkinGroupBox1->SetParent(step1);
  bsSkinGroupBox1->SetBounds(288, 48, 400, 290);
  bsSkinGroupBox1->SetCaption("Preview");
  bsSkinGroupBox1->SetSkinData(bsSkinData1);
  Image1 = new TImage(this);
  Image1->SetParent(bsSkinGroupBox1);
  Image1->SetAlign(TAlign::alClient);
  Image1->SetCenter(true);
  Image1->SetStretch(false);

  // Step 2: the header information.
  TWinControl* step2 = PageSurface(2);
  AddLabel(step2, "Step 2: Specify the header information  ", 16, 16, true);
  AddLabel(step2, "Title:", 16, 48);
  AddLabel(step2, "Metatags:", 16, 72);
  AddLabel(step2, "Headline:", 16, 151);
  AddLabel(step2, "Introduction:", 16, 249);
  edtTitle = new TbsSkinEdit(this);
  edtTitle->SetParent(step2);
  SetEditFont(edtTitle);
  edtTitle->SetDefaultFont(edtTitle->Font());
  edtTitle->SetBounds(56, 45, 460, 18);
  edtTitle->SetSkinData(bsSkinData1);
  memMetatags = AddMemo(step2, 16, 88, 504, 57);
  memHeadline = AddMemo(step2, 16, 167, 504, 75);
  memIntroduction = AddMemo(step2, 18, 267, 504, 78);
  AddLabel(step2, "Color:", 539, 169);
  cbxHColor = AddColorBox(step2, 584, 165, 167);
  AddLabel(step2, "Font:", 539, 198);
  cbxHFont = AddFontBox(step2, 584, 193, 166);
  AddLabel(step2, "Size:", 540, 225);
  cbxHSize = AddSizeEdit(step2, 584, 221, 34);
  AddLabel(step2, "pixels", 644, 225);
  AddLabel(step2, "Color:", 539, 269);
  cbxIColor = AddColorBox(step2, 584, 265, 167);
  AddLabel(step2, "Font:", 539, 299);
  cbxIFont = AddFontBox(step2, 584, 295, 167);
  AddLabel(step2, "Size:", 540, 329);
  cbxISize = AddSizeEdit(step2, 584, 325, 13);
  AddLabel(step2, "pixels", 644, 329);

  // Step 3: the bullets.
  TWinControl* step3 = PageSurface(3);
  AddLabel(step3, "Step 3: Enter the text for bullets ", 16, 16, true);
  AddLabel(step3, "Color:", 19, 47);
  cbxBColor = AddColorBox(step3, 59, 43, 167);
  AddLabel(step3, "Font:", 244, 45);
  cbxBFont = AddFontBox(step3, 277, 41, 167);
  AddLabel(step3, "Size:", 460, 45);
  cbxBSize = AddSizeEdit(step3, 493, 41, 13);
  AddLabel(step3, "pixels", 553, 45);
  // The bullets form two columns of three, 1 to 3 at x 17 and 4 to 6 at x 379, each label 17
  // pixels above its memo.
  const std::array<TPoint, 6> bulletPlaces{{{17, 90}, {17, 178}, {17, 266}, {379, 90}, {379, 178}, {379, 266}}};
  // Pointers to the members let the loop store each new memo in its named field.
  const std::array<TbsSkinMemo**, 6> bullets{&memBullet1, &memBullet2, &memBullet3,
                                       &memBullet4, &memBullet5, &memBullet6};
  for (size_t i = 0; i < bullets.size(); ++i) {
    const TPoint place = bulletPlaces[i];
    AddLabel(step3, "Bullet " + std::to_string(i + 1) + ":", place.X, place.Y - 17);
    *bullets[i] = AddMemo(step3, place.X, place.Y, 351, 65);
  }

  // Step 4: the autoresponder's form.
  TWinControl* step4 = PageSurface(4);
  AddLabel(step4, "Step 4: Paste or enter your autoresponder HTML code", 16, 16, true);
  AddLabel(step4, "HTML Code:", 17, 44);
  memAutoresponder = AddMemo(step4, 17, 61, 728, 271);

  // Finish.
  TWinControl* finish = PageSurface(5);
  AddLabel(finish,
           "Congratulations! You are ready to use your squeeze page. Select what you want to do with your code.",
           12, 8, true);
  const auto makeRadio = [this, finish](TRect bounds, const std::string& caption) {
    auto* radio = new TbsSkinCheckRadioBox(this);
    radio->SetParent(finish);
    radio->SetBoundsRect(bounds);
    radio->SetRadio(true);
    radio->SetSkinDataName(bsSection::RadioBox);
    radio->SetGroupIndex(1);
    radio->SetCanFocused(true);
    radio->SetCaption(caption);
    radio->SetSkinData(bsSkinData1);
    return radio;
  };
  // Both radios share group index 1, so checking one unchecks the other; Save as web page starts
  // checked.
  rbtSaveWeb = makeRadio({36, 35, 36 + 189, 35 + 25}, "Save as web page");
  rbtSaveWeb->SetChecked(true);
  AddLabel(finish, "Output filename:", 60, 65);
  edtFilename = new TbsSkinEdit(this);
  edtFilename->SetParent(finish);
  SetEditFont(edtFilename);
  edtFilename->SetDefaultFont(edtFilename->Font());
  edtFilename->SetBounds(154, 62, 121, 18);
  edtFilename->SetSkinData(bsSkinData1);
  edtFilename->SetText("squeeze.htm");
  rbtClipboard = makeRadio({36, 86, 36 + 393, 86 + 25}, "Place code in your clipboard to paste in your html editor");
  btnFinish = AddButton(finish, "Finish", {39, 127, 136, 152}, true);
  btnFinish->OnClick = [this](TComponent* sender) { btnFinishClick(sender); };

  cbxHSize->OnChange = [this](TComponent* sender) { cbxHSizeChange(sender); };
  cbxISize->OnChange = [this](TComponent* sender) { cbxISizeChange(sender); };
  // The bullet size uses the introduction size's handler, which works on whichever spin sent the
  // change.
  cbxBSize->OnChange = [this](TComponent* sender) { cbxISizeChange(sender); };

  // The notebook comes with the first step selected.
  ntbMain->SetPageIndex(1);
  ntbMain->OnPageChanged = [this](TComponent* sender) { ntbMainPageChanged(sender); };
}

// ---------------------------------------------------------------------------
// Handlers

void TfrmMain::FormCreate(TComponent*)
{
  // An empty ProgramFolder means the executable's own folder. Either way the path ends in a
  // delimiter, because file names are appended to it directly.
  FAppPath = FEnvironment.ProgramFolder.empty() ? IncludeTrailingPathDelimiter(ExtractFilePath(Application->ExeName()))
                                                : IncludeTrailingPathDelimiter(FEnvironment.ProgramFolder);
  FFolders = ProgramFoldersFor(FAppPath);
  // The GIF takes the still image's bounds, so both views start from the same place before
  // centring.
  gifBanner->SetBounds(imgBanner->Left(), imgBanner->Top(), imgBanner->Width(), imgBanner->Height());
  // Construction selected step 1, but the window opens on the blank page 0; Start Wizard moves on
  // to step 1.
  ntbMain->SetPageIndex(0);
  // Branding runs before the skin folder, so a watched folder's skin loads after dbskin.dat into
  // the same skin data and is the one in effect.
  if (FEnvironment.WithBranding)
    LoadBranding();
  if (!FEnvironment.SkinFolder.empty())
    StartSkinFolder();
  // With no templates the list stays empty and nothing is selected.
  FillTemplateList();
}

void TfrmMain::StartSkinFolder()
{
  // Reload errors are shown as error messages in the skinned box. Load reads the folder once now,
  // and Start then begins the watch.
  SkinFolderReload = new TSkinFolderReload(this, *bsSkinData1, FEnvironment.SkinFolder,
                                           [this](const std::string& text) { ShowMessageOf(text, true); });
  SkinFolderReload->Load();
  SkinFolderReload->Start();
}

void TfrmMain::FormShow(TComponent*)
{
  // Centring runs on show and on every resize, because the top-aligned banner panel changes width
  // with the form.
  CentreBanner();
}

void TfrmMain::FormResize(TComponent*)
{
  CentreBanner();
}

void TfrmMain::CentreBanner()
{
  // Each term is halved on its own, truncating toward zero; a picture larger
  // than the strip gets a negative position and is clipped by the panel.
  for (TControl* banner : std::initializer_list<TControl*>{imgBanner, gifBanner}) {
    // Example: a strip 773 wide and a picture 105 wide give 386 - 52 = 334.
    banner->SetLeft(panBanner->Width() / 2 - banner->Width() / 2);
    banner->SetTop(panBanner->Height() / 2 - banner->Height() / 2);
  }
}

void TfrmMain::btnStartClick(TComponent*)
{
  panWizard->SetVisible(true);
  btnBack->SetEnabled(false);
  btnNext->SetEnabled(true);
  ntbMain->SetPageIndex(1);
}

void TfrmMain::btnNextClick(TComponent*)
{
  // Next and Back step the index by one; ntbMainPageChanged then disables Back on page 0 and Next
  // on the last page.
  ntbMain->SetPageIndex(ntbMain->PageIndex() + 1);
}

void TfrmMain::btnBackClick(TComponent*)
{
  ntbMain->SetPageIndex(ntbMain->PageIndex() - 1);
}

void TfrmMain::ntbMainPageChanged(TComponent*)
{
  btnBack->SetEnabled(ntbMain->PageIndex() != 0);
  btnNext->SetEnabled(ntbMain->PageIndex() != ntbMain->PageCount() - 1);
}

void TfrmMain::btnLoadClick(TComponent*)
{
  // A missing file returns false with no message; errors thrown while reading go on to the
  // application's error box.
  if (LoadSettings())
    ShowMessageOf("Configuration loaded successfully!", false);
}

void TfrmMain::btnSaveClick(TComponent*)
{
  // Failures throw out of SaveSettings, so the success message appears only after the file is
  // written.
  SaveSettings();
  ShowMessageOf("Configuration saved successfully!", false);
}

void TfrmMain::btnFinishClick(TComponent*)
{
  TOutputTarget target;
  // Pages go to Output/ in the folder the user's files are written to.
  target.ProgramFolder = FFolders.Data;
  target.FileName = edtFilename->Text();
  // ToFile false means the clipboard choice, since the two radios exclude each other.
  target.ToFile = rbtSaveWeb->Checked();
  TOutputServices services;
  // FinishPage gets the rendering, the messages and the clipboard as callbacks instead of the form
  // itself.
  services.RenderPage = [this] { return RenderPage(); };
  services.ShowMessage = [this](const std::string& text, TMessageKind kind) {
    ShowMessageOf(text, kind == TMessageKind::Error);
  };
  services.SetClipboard = [](const std::string& text) { return SetClipboardText(text); };
  FinishPage(target, services);
}

void TfrmMain::btnHelpClick(TComponent*)
{
  OpenWeb(HelpAddress());
}

void TfrmMain::btnMakeMoneyClick(TComponent*)
{
  // The affiliate id is empty unless branding set one.
  OpenWeb(MakeMoneyAddress(FAfiliateID));
}

void TfrmMain::imgBannerClick(TComponent*)
{
  // Both banner views lead to the same address; without an address a click does nothing.
  if (!FBannerURL.empty())
    OpenWeb(FBannerURL);
}

void TfrmMain::gifBannerClick(TComponent*)
{
  if (!FBannerURL.empty())
    OpenWeb(FBannerURL);
}

void TfrmMain::cbxTemplatesChange(TComponent*)
{
  Image1->SetVisible(true);
  // The preview comes from the folder that supplies the template, so a user's template shows its
  // own preview; an empty FindFile result hides the image.
  const std::string preview = FindFile(PreviewPath(TemplateFolderOf(cbxTemplates->Text()), cbxTemplates->Text()));
  if (!preview.empty())
    Image1->Picture().LoadFromFile(preview);
  else
    Image1->SetVisible(false);
}

void TfrmMain::cbxHSizeChange(TComponent*)
{
  // A value of 0 or below is set back to 1.
  if (cbxHSize->Value() < 1)
    cbxHSize->SetValue(1);
}

void TfrmMain::cbxISizeChange(TComponent* sender)
{
  // Working on the sender lets one handler serve both the introduction and the bullet size; a
  // sender of another type is ignored.
  auto* spin = dynamic_cast<TbsSkinSpinEdit*>(sender);
  if (spin != nullptr && spin->Value() < 1)
    spin->SetValue(1);
}

bool TfrmMain::OpenWeb(const std::string& address)
{
  if (!AcceptWebAddress(address))
    return false;
  // The environment's OpenWeb, when set, takes the place of OpenWebPage.
  return FEnvironment.OpenWeb ? FEnvironment.OpenWeb(address) : OpenWebPage(address);
}

void TfrmMain::OpenLink(const std::string& address)
{
  // A link without an address (fewer than two configured) does nothing.
  if (!address.empty() && AcceptWebAddress(address))
    ShellOpen(address);
}

bool TfrmMain::AcceptWebAddress(const std::string& address)
{
  // An address IsWebAddress rejects is reported as an error and not opened.
  if (IsWebAddress(address))
    return true;
  ShowMessageOf(RefusedAddressMessage(address), true);
  return false;
}

void TfrmMain::ShowMessageOf(const std::string& text, bool error)
{
  msgMain->MessageDlg(text, error ? TMsgDlgType::mtError : TMsgDlgType::mtInformation, mbOK);
}

// ---------------------------------------------------------------------------
// Branding

void TfrmMain::LoadBranding()
{
  // Without dbconfig.dat in the program folders, the caption, banner, links, skin and icon all
  // stay as built.
  const std::string configFile = FindProgramFile(FFolders, "dbconfig.dat");
  if (configFile.empty())
    return;
  const TBrandingConfig config = ReadBrandingConfig(configFile);
  // A Pick from the environment makes the draws repeatable; otherwise each draw reseeds from the
  // clock.
  const TBrandingChoice choice = ChooseBranding(config, FEnvironment.Pick ? FEnvironment.Pick : ClockSeededPick);

  // An empty AppName keeps the built-in caption and title; otherwise it names both the window and
  // the application.
  if (!config.AppName.empty()) {
    SetCaption(config.AppName);
    Application->SetTitle(config.AppName);
  }
  if (!config.AfiliateID.empty())
    FAfiliateID = config.AfiliateID;
  if (choice.BannerNumber > 0) {
    FBannerURL = choice.Banner.URL;
    FBannerPath = choice.Banner.Path;
  }
  // The hand cursor shows only when the banner has an address, matching the clicks that open it.
  if (!FBannerURL.empty()) {
    imgBanner->SetCursor(crHandPoint);
    gifBanner->SetCursor(crHandPoint);
  }

  // The data file is numbered by the banner's 1-based position, so BannerNumber 2 reads
  // dbimg2.dat. With no banner chosen the name is dbimg0.dat, and the panel hides when no path is
  // set.
  const std::string dataFile = FindProgramFile(FFolders, "dbimg" + std::to_string(choice.BannerNumber) + ".dat");
  if (FBannerPath.empty() || dataFile.empty()) {
    panBanner->SetVisible(false);
  } else {
    const auto loadPicture = [this](const std::string& pictureFile) {
      // Any name containing ".gif", in any case, goes to the animator and any other name to the
      // still image. The panel's height becomes the picture's height plus 10.
      if (LowerCase(pictureFile).find(".gif") != std::string::npos) {
        imgBanner->SetVisible(false);
        gifBanner->SetVisible(true);
        gifBanner->Image().LoadFromFile(pictureFile);
        panBanner->SetHeight(gifBanner->Height() + 10);
      } else {
        gifBanner->SetVisible(false);
        imgBanner->SetVisible(true);
        imgBanner->Picture().LoadFromFile(pictureFile);
        panBanner->SetHeight(imgBanner->Height() + 10);
      }
    };
    if (FFolders.Shared) {
      // A shared installation is only read: the picture takes its proper
      // name in a private scratch folder, which goes away afterwards.
      std::string scratch = TempFolder() + "corvella-banner.XXXXXX";
      // mkdtemp rewrites the XXXXXX in place, which is why scratch is a writable string.
      if (::mkdtemp(scratch.data()) == nullptr)
        throw EFCreateError("Cannot create a folder in \"" + TempFolder() + "\". " + SysErrorMessage(errno));
      const std::string pictureFile = scratch + "/" + BrandingFileNamePart(FBannerPath);
      try {
        WriteFileAtomically(pictureFile, ReadFileBytes(dataFile));
        loadPicture(pictureFile);
      } catch (...) {
        // The file is removed before the folder, because rmdir removes only an empty folder; both
        // happen on the failing path and on the normal one.
        DeleteFile(pictureFile);
        ::rmdir(scratch.c_str());
        throw;
      }
      DeleteFile(pictureFile);
      ::rmdir(scratch.c_str());
    } else {
      // The picture travels under a neutral name; it takes its proper name
      // while it is read, since the extension picks the decoder. It gets the
      // neutral name back even when it cannot be read, so a bad picture is
      // not left behind under another name.
      std::string pictureFile = FAppPath + BrandingFileNamePart(FBannerPath);
      RenameFile(dataFile, pictureFile);
      // When a file of the picture's name was there already (in any case),
      // the rename left it alone and that file is the one shown.
      if (const std::string existing = FindFile(pictureFile); !existing.empty())
        pictureFile = existing;
      try {
        loadPicture(pictureFile);
      } catch (...) {
        // The file is renamed back before rethrowing, so the dbimg data file is still there at the
        // next start.
        RenameFile(pictureFile, dataFile);
        throw;
      }
      RenameFile(pictureFile, dataFile);
    }
  }

  // With fewer than two links Link2 is empty, which gives an empty caption and an address OpenLink
  // ignores.
  FLink1URL = choice.Link1.URL;
  FLink1Name = choice.Link1.Name;
  FLink2URL = choice.Link2.URL;
  FLink2Name = choice.Link2.Name;
  lblLink1URL->SetCaption(FLink1Name);
  lblLink1URL->SetURL(FLink1URL);
  lblLink2URL->SetCaption(FLink2Name);
  lblLink2URL->SetURL(FLink2URL);

  const std::string skinFile = FindProgramFile(FFolders, "dbskin.dat");
  // The branding skin replaces the built-in one only when dbskin.dat is found.
  if (!skinFile.empty())
    bsSkinData1->LoadFromCompressedFile(skinFile);

  if (!config.IconPath.empty())
    FIconPath = config.IconPath;
  // Only the icon's file-name part is looked up in the program folders; the folder written in the
  // branding file does not count.
  const std::string iconFile = FIconPath.empty() ? "" : FindProgramFile(FFolders, BrandingFileNamePart(FIconPath));
  if (!iconFile.empty())
    Application->LoadIcon(iconFile);
}

// ---------------------------------------------------------------------------
// Templates

void TfrmMain::FillTemplateList()
{
  cbxTemplates->Items().Clear();
  for (const std::string& name : TemplateNames())
    cbxTemplates->Items().Add(name);
  // With no names, nothing is selected.
  if (cbxTemplates->Items().Count() > 0)
    cbxTemplates->SetItemIndex(0);
}

// ---------------------------------------------------------------------------
// Page settings

TPageSettings TfrmMain::PageSettings() const
{
  TPageSettings settings;
  settings.Title = edtTitle->Text();
  // A memo's text usually ends with the line break of its last Enter; the
  // page and the configuration file carry the text without it.
  settings.Metatags = StripTrailingCRLF(memMetatags->Text());
  settings.Headline = StripTrailingCRLF(memHeadline->Text());
  settings.Introduction = StripTrailingCRLF(memIntroduction->Text());
  settings.HColor = cbxHColor->Selected();
  settings.HFont = cbxHFont->Text();
  // Sizes go through SizeValue, so a spin value beyond int is clamped before it reaches the page
  // or the file.
  settings.HSize = SizeValue(*cbxHSize);
  settings.IColor = cbxIColor->Selected();
  settings.IFont = cbxIFont->Text();
  settings.ISize = SizeValue(*cbxISize);
  settings.BColor = cbxBColor->Selected();
  settings.BFont = cbxBFont->Text();
  settings.BSize = SizeValue(*cbxBSize);
  const std::array<TbsSkinMemo*, 6> bullets = BulletMemos();
  for (size_t i = 0; i < bullets.size(); ++i)
    settings.Bullets[i] = StripTrailingCRLF(bullets[i]->Text());
  settings.Autoresponder = StripTrailingCRLF(memAutoresponder->Text());
  settings.Filename = edtFilename->Text();
  return settings;
}

std::vector<std::string> TfrmMain::TemplateNames() const
{
  // The program's templates, joined by the user's own of a shared
  // installation; a user's template of the same name takes the place of the
  // installed one.
  std::vector<std::string> names = ListTemplateNames(FFolders.Program + "Templates");
  const std::string own = FFolders.Config + "Templates";
  // Without a user folder, or with no Templates in it, the program's names come back in the order
  // ListTemplateNames gives, without the sort below.
  if (FFolders.Config.empty() || !DirectoryExists(own))
    return names;
  // A user's name is added only when no program name matches it ignoring case. The matching entry
  // stays once in the list, and TemplateFolderOf later chooses the user's folder for it.
  for (const std::string& name : ListTemplateNames(own))
    if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); }))
      names.push_back(name);
  // The sort ignores case and is stable, so names that differ only in case keep their merged
  // order.
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
  return names;
}

std::string TfrmMain::TemplateFolderOf(const std::string& displayName) const
{
  // The user's folder wins whenever it holds a template of that name, the same rule TemplateNames
  // follows.
  if (!FFolders.Config.empty() && !FindFile(TemplatePath(FFolders.Config + "Templates", displayName)).empty())
    return FFolders.Config + "Templates";
  return FFolders.Program + "Templates";
}

std::string TfrmMain::RenderPage() const
{
  // The page takes the colour the swatch shows; the settings file keeps the
  // colour value itself, so a system colour loads back as the same entry.
  TPageSettings settings = PageSettings();
  settings.HColor = ShownColor(*cbxHColor);
  settings.IColor = ShownColor(*cbxIColor);
  settings.BColor = ShownColor(*cbxBColor);
  return RenderTemplateFile(TemplateFolderOf(cbxTemplates->Text()), cbxTemplates->Text(), settings);
}

void TfrmMain::SaveSettings()
{
  // The data folder is created first, so the save has somewhere to write on a fresh installation.
  ForceDirectories(FFolders.Data);
  SaveSettingsFile(FFolders.Data + "settings.dat", PageSettings());
}

bool TfrmMain::LoadSettings()
{
  // Load and save share the path FFolders.Data + "settings.dat"; LoadSettingsFrom reads any file
  // the same way.
  return LoadSettingsFrom(FFolders.Data + "settings.dat");
}

bool TfrmMain::LoadSettingsFrom(const std::string& fileName)
{
  return LoadSettingsFile(fileName,
                          [this](const std::string& name, const std::string& value) { ApplySetting(name, value); });
}

std::array<TbsSkinMemo*, 6> TfrmMain::BulletMemos() const
{
  return {memBullet1, memBullet2, memBullet3, memBullet4, memBullet5, memBullet6};
}

void TfrmMain::ApplySetting(const std::string& name, const std::string& value)
{
  // Record names match exactly, case included; a name that matches nothing is skipped.
  const std::array<std::pair<const char*, TbsSkinMemo*>, 4> memos{{{"Metatags", memMetatags},
                                                              {"Headline", memHeadline},
                                                              {"Introduction", memIntroduction},
                                                              {"Autoresponder", memAutoresponder}}};
  for (const auto& [memoName, memo] : memos)
    if (name == memoName) {
      memo->SetText(value);
      return;
    }
  // Bullet1 to Bullet6 map to the six memos in order.
  const std::array<TbsSkinMemo*, 6> bullets = BulletMemos();
  for (size_t i = 0; i < bullets.size(); ++i)
    if (name == "Bullet" + std::to_string(i + 1)) {
      bullets[i]->SetText(value);
      return;
    }
  // HtmlToColor and StrToInt may throw; on the command line, RenderSavedSettings turns such an
  // error into exit code 5 naming this record.
  if (name == "Title")
    edtTitle->SetText(value);
  else if (name == "Filename")
    edtFilename->SetText(value);
  else if (name == "HColor")
    cbxHColor->SetSelected(HtmlToColor(value));
  else if (name == "IColor")
    cbxIColor->SetSelected(HtmlToColor(value));
  else if (name == "BColor")
    cbxBColor->SetSelected(HtmlToColor(value));
  else if (name == "HFont")
    cbxHFont->SetFontName(value);
  else if (name == "IFont")
    cbxIFont->SetFontName(value);
  else if (name == "BFont")
    cbxBFont->SetFontName(value);
  else if (name == "HSize")
    cbxHSize->SetValue(StrToInt(value));
  else if (name == "ISize")
    cbxISize->SetValue(StrToInt(value));
  else if (name == "BSize")
    cbxBSize->SetValue(StrToInt(value));
}
