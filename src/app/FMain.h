#pragma once
// The wizard window: a tool bar, a banner strip, a notebook of six pages
// (start, four steps, finish), a wizard bar with Back and Next and a strip of
// two sponsor links. The page's content always lives in the controls; the
// handlers read them when a page is rendered or the settings are saved.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/Branding.h"
#include "app/PageRender.h"
#include "base/UserFolders.h"
#include "vcl/Forms.h"

class TGIFAnimator;
class TImage;
class TbsSkinSpinEdit;
class TbsSkinButton;
class TbsSkinColorComboBox;
class TbsSkinComboBox;
class TbsSkinFontComboBox;
class TbsSkinEdit;
class TbsSkinMemo;
class TbsSkinScrollBar;
class TbsSkinCheckRadioBox;
class TbsSkinGroupBox;
class TbsSkinLinkLabel;
class TbsSkinNotebook;
class TbsSkinPanel;
class TbsSkinStdLabel;
class TbsCompressedStoredSkin;
class TbsSkinData;
class TbsSkinForm;
class TbsSkinColorDialog;
class TSkinFolderReload;

// What the window takes from its surroundings; tests replace them.
struct TMainFormEnvironment {
  // The program folder with a trailing separator; empty: the executable's.
  std::string ProgramFolder;
  // The random choice of banner and links; empty: seeded from the clock.
  TRandomPick Pick;
  // Opens a web address; empty: the registered browser.
  std::function<bool(const std::string& address)> OpenWeb;
  // A skin folder to load instead of dbskin.dat and to reload whenever a
  // file in it changes (`corvella --skin DIR`); empty: none.
  std::string SkinFolder;
  // False: the window starts without its branding (caption, banner, links,
  // skin, icon), as the command line's page rendering does.
  bool WithBranding = true;
};

class TfrmMain : public TForm {
public:
  explicit TfrmMain(TComponent* owner, TMainFormEnvironment environment = {});

  // Non-visual components.
  TbsSkinForm* bsSkinForm1 = nullptr;
  TbsSkinData* bsSkinData1 = nullptr;
  TbsCompressedStoredSkin* bsCompressedStoredSkin1 = nullptr;
  TMessageBox* msgMain = nullptr;
  // What the colour boxes' "Custom..." entry opens; installed as the colour
  // boxes' default chooser for as long as the window lives.
  TbsSkinColorDialog* dlgColor = nullptr;
  // The live reload of the skin folder given on the command line, or none.
  TSkinFolderReload* SkinFolderReload = nullptr;

  // Tool bar.
  TbsSkinPanel* bsSkinPanel1 = nullptr;
  TbsSkinButton* btnStart = nullptr;
  TbsSkinButton* btnLoad = nullptr;
  TbsSkinButton* btnSave = nullptr;
  TbsSkinButton* btnHelp = nullptr;
  TbsSkinButton* btnMakeMoney = nullptr;

  // Banner strip.
  TbsSkinPanel* panBanner = nullptr;
  TImage* imgBanner = nullptr;
  TGIFAnimator* gifBanner = nullptr;

  // Sponsor links.
  TbsSkinPanel* panLinks = nullptr;
  TbsSkinLinkLabel* lblLink1URL = nullptr;
  TbsSkinLinkLabel* lblLink2URL = nullptr;

  // Wizard bar.
  TbsSkinPanel* panWizard = nullptr;
  TbsSkinButton* btnBack = nullptr;
  TbsSkinButton* btnNext = nullptr;

  TbsSkinNotebook* ntbMain = nullptr;

  // Step 1.
  TbsSkinComboBox* cbxTemplates = nullptr;
  TbsSkinGroupBox* bsSkinGroupBox1 = nullptr;
  TImage* Image1 = nullptr;

  // Step 2.
  TbsSkinEdit* edtTitle = nullptr;
  TbsSkinMemo* memMetatags = nullptr;
  TbsSkinMemo* memHeadline = nullptr;
  TbsSkinMemo* memIntroduction = nullptr;
  TbsSkinColorComboBox* cbxHColor = nullptr;
  TbsSkinFontComboBox* cbxHFont = nullptr;
  TbsSkinSpinEdit* cbxHSize = nullptr;
  TbsSkinColorComboBox* cbxIColor = nullptr;
  TbsSkinFontComboBox* cbxIFont = nullptr;
  TbsSkinSpinEdit* cbxISize = nullptr;

  // Step 3.
  TbsSkinColorComboBox* cbxBColor = nullptr;
  TbsSkinFontComboBox* cbxBFont = nullptr;
  TbsSkinSpinEdit* cbxBSize = nullptr;
  TbsSkinMemo* memBullet1 = nullptr;
  TbsSkinMemo* memBullet2 = nullptr;
  TbsSkinMemo* memBullet3 = nullptr;
  TbsSkinMemo* memBullet4 = nullptr;
  TbsSkinMemo* memBullet5 = nullptr;
  TbsSkinMemo* memBullet6 = nullptr;

  // Step 4.
  TbsSkinMemo* memAutoresponder = nullptr;

  // Finish page.
  TbsSkinCheckRadioBox* rbtSaveWeb = nullptr;
  TbsSkinEdit* edtFilename = nullptr;
  TbsSkinCheckRadioBox* rbtClipboard = nullptr;
  TbsSkinButton* btnFinish = nullptr;

  // Event handlers.
  void FormCreate(TComponent* sender);
  void FormShow(TComponent* sender);
  void FormResize(TComponent* sender);
  void btnStartClick(TComponent* sender);
  void btnNextClick(TComponent* sender);
  void btnBackClick(TComponent* sender);
  void ntbMainPageChanged(TComponent* sender);
  void btnLoadClick(TComponent* sender);
  void btnSaveClick(TComponent* sender);
  void btnFinishClick(TComponent* sender);
  void btnHelpClick(TComponent* sender);
  void btnMakeMoneyClick(TComponent* sender);
  void imgBannerClick(TComponent* sender);
  void gifBannerClick(TComponent* sender);
  void cbxTemplatesChange(TComponent* sender);
  void cbxHSizeChange(TComponent* sender);
  void cbxISizeChange(TComponent* sender);

  // The work the handlers start.
  void LoadBranding();
  // Loads the skin folder of the environment and starts watching it.
  void StartSkinFolder();
  void FillTemplateList();
  TPageSettings PageSettings() const;
  // The page of the selected template, colours as their swatches show them.
  // A template that cannot be read, a missing one included, raises the file
  // error naming it.
  std::string RenderPage() const;
  void SaveSettings();
  bool LoadSettings();
  // Loads a settings file of the given name into the controls (see
  // LoadSettingsFile); false when there is no such file.
  bool LoadSettingsFrom(const std::string& fileName);
  // Puts one settings field's value into its control; a colour or size that
  // does not convert raises EConvertError.
  void ApplySetting(const std::string& name, const std::string& value);
  // The template list's names, and the folder a shown name's files lie in.
  std::vector<std::string> TemplateNames() const;
  std::string TemplateFolderOf(const std::string& displayName) const;
  // Shows a message through msgMain with one OK button.
  void ShowMessageOf(const std::string& text, bool error);

  const std::string& AppPath() const { return FAppPath; }
  // Where the program reads and writes its files (set by FormCreate).
  const TProgramFolders& Folders() const { return FFolders; }
  const std::string& AfiliateID() const { return FAfiliateID; }
  const std::string& BannerURL() const { return FBannerURL; }
  const std::string& BannerPath() const { return FBannerPath; }
  const std::string& IconPath() const { return FIconPath; }

protected:
  // Until the window has a skinned frame of its own, the form passes the
  // skin change messages on to its skinned controls.
  void WndProc(TMessage& message) override;

private:
  void CreateComponents();
  void CreateToolBar();
  void CreateBanner();
  void CreateLinks();
  void CreateWizardBar();
  void CreatePages();
  TWinControl* PageSurface(int pageIndex);
  // A panel on parent, framed (a lowered bevel) or borderless.
  TbsSkinPanel* AddPanel(TWinControl* parent, TRect bounds, TAlign align, bool framed);
  TbsSkinStdLabel* AddLabel(TWinControl* parent, const std::string& caption, int left, int top, bool heading = false);
  TbsSkinMemo* AddMemo(TWinControl* parent, int left, int top, int width, int height);
  TbsSkinColorComboBox* AddColorBox(TWinControl* parent, int left, int top, int width);
  TbsSkinFontComboBox* AddFontBox(TWinControl* parent, int left, int top, int width);
  TbsSkinSpinEdit* AddSizeEdit(TWinControl* parent, int left, int top, int value);
  TbsSkinButton* AddButton(TWinControl* parent, const std::string& caption, TRect bounds, bool focusable);
  void CentreBanner();
  bool OpenWeb(const std::string& address);
  // A sponsor link's click: a web address goes to the desktop's handler.
  void OpenLink(const std::string& address);
  // Whether address may be opened; when not, says so in an error message.
  bool AcceptWebAddress(const std::string& address);
  std::array<TbsSkinMemo*, 6> BulletMemos() const;

  TMainFormEnvironment FEnvironment;
  std::string FAfiliateID;
  std::string FBannerURL;
  std::string FBannerPath;
  std::string FLink1URL;
  std::string FLink2URL;
  std::string FLink1Name;
  std::string FLink2Name;
  std::string FIconPath;
  std::string FAppPath;
  TProgramFolders FFolders;
};
