#pragma once
// The reporter's error dialog: a small window with the message and three
// buttons, which Details enlarges into a resizable window with four tabs
// (general information, call stack, modules, CPU), and check boxes for the
// mail, the screenshot and the clipboard copy. Also the request dialog that
// asks for the steps to reproduce the error, and the caption painting the
// reporter's dialogs share.
//
// The dialogs are plain (not skinned) and run on the report thread while the
// failing thread waits: nothing here sends to or waits for another thread.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "crash/DialogLayout.h"
#include "crash/ReportData.h"
#include "gfx/Bitmap.h"
#include "vcl/Forms.h"

class TZidudaModuleOptions;
class TLabel;
class TButton;
class TCheckBox;
class TTabControl;
class TListView;
class TMemo;
class TPanel;
struct TListRow;

struct TErrorDialogInput {
  const TZidudaModuleOptions* Options = nullptr;
  std::string DialogMessage, GeneralText, CpuText;
  std::vector<TZidudaDebugInfo> CallStack;
  std::vector<TModuleEntry> Modules;
  bool Duplicate = false;
  int ErrorCount = 1;
  std::string SettingsFile;  // empty: DialogSettingsFileName()
  // Asked when the user chose Kill/Terminate; false keeps the program going
  // and shows the dialog again. Empty: no veto.
  std::function<bool()> ConfirmTerminate;
};

struct TErrorDialogChoices {
  bool Shown = false;  // false: the dialog could not be displayed
  bool Send = false;
  bool AttachScreenshot = false;
  bool CopyToClipboard = false;
  bool Terminate = false;
};

// The fonts of the reporter's dialogs.
struct TDialogFonts {
  std::string Face, FixedFace;
  int Points = 8;
};
TDialogFonts DialogFonts();

// Rows of the call-stack and modules lists, with their icon indexes
// (0 "DLL", 1 "BPL", 2 "EXE", 3 "PAS").
std::vector<TListRow> CallStackRows(const std::vector<TZidudaDebugInfo>& callStack,
                                    const std::vector<TModuleEntry>& modules);
std::vector<TListRow> ModuleRows(const std::vector<TModuleEntry>& modules);
// The width of a list's address column for a text of `textWidth` pixels:
// the small icon, its gap and the cell's margins around the text.
constexpr int AddressColumnWidth(int textWidth) { return textWidth + 16 + 4 + 12; }
// "1.2.3.4" shows "1.2.x".
std::string ShortVersion(const std::string& version);

// The dialog's pictures, drawn at run time: "DLL", "BPL", "EXE", "PAS"
// (16 x 16) and "MONITOR" (32 x 32); the bottom-left pixel is the
// transparent colour.
std::vector<TBitmap> ListIcons();
TBitmap MonitorPicture();

// Draws the caption bar and the borders of a reporter dialog in its own
// style (custom style only).
void PaintCustomCaption(HWND window, const std::string& caption, bool active);

// Tells a listener on the local "ZezevoZiv" socket which source line the
// user asked for: 2052 bytes, the unit zero-terminated from byte 0 and the
// line as int32 at byte 2048. Nothing happens without a listener.
std::string SourceLineMessage(const std::string& unit, int32_t line);
void SendSourceLineMessage(const std::string& unit, int32_t line);

// The face colour of the reporter's own style.
constexpr TColor CustomFace = RGB(212, 208, 200);

// A window of the reporter's dialogs: always on top, with a dialog border, or
// in the reporter's own style (CustomStyle) a tool window in the custom face
// colour whose caption bar and borders it draws itself.
class TReporterForm : public TForm {
public:
  // alwaysActive: the own caption is drawn active whatever the activation.
  explicit TReporterForm(const TZidudaModuleOptions& options, bool alwaysActive = false);

protected:
  void WndProc(TMessage& message) override;
  // Alt with a letter presses the control whose caption underlines it
  // (Alt+D: Details), from whichever control of `root` has the focus.
  void WireAltKeys(TWinControl& root);

private:
  bool FCustomStyle;
  bool FAlwaysActive;
  bool FBeating = false;
};

class TErrorDialogForm : public TReporterForm {
public:
  explicit TErrorDialogForm(const TErrorDialogInput& input);
  ~TErrorDialogForm() override;

  bool Detailed() const { return FDetailed; }
  void SetDetailed(bool detailed);
  void SelectTab(int index);
  int StripHeight() const { return FStrip; }
  bool SendPossible() const { return FSendPossible; }
  bool Painted() const { return FPainted; }
  bool NeverPainted() const { return FNeverPainted; }
  bool TerminateRequested() const { return FTerminate; }
  // Reads the boxes into the choices (done when the dialog closes).
  TErrorDialogChoices Choices() const;
  const TDialogCoordinates& Coordinates() const { return FCoordinates; }
  int ButtonWidth() const { return FButtonWidth; }

  TLabel* MessageLabel() const { return FMessage; }
  TMemo* MessageScroll() const { return FMessageScroll; }
  TButton* OkButton() const { return FOk; }
  TButton* KillButton() const { return FKill; }
  TButton* DetailsButton() const { return FDetails; }
  TCheckBox* SendBox() const { return FSendBox; }
  TCheckBox* ShotBox() const { return FShotBox; }
  TCheckBox* CopyBox() const { return FCopyBox; }
  TTabControl* Tabs() const { return FTabs; }
  TPanel* Page() const { return FPage; }
  TListView* PageList() const { return FPageList; }
  TMemo* PageMemo() const { return FPageMemo; }

  // Saves the coordinates when detailed and the column widths of the page.
  void FinishShowing();

protected:
  void WndProc(TMessage& message) override;
  void PaintWindow(TCanvas& canvas) override;
  void Resize() override;

private:
  void ApplyLayout();
  void CompactSize();
  void DetailedPlacement();
  void CreatePage(int index);
  void DestroyPage();
  void SaveCoordinates();

  TErrorDialogInput FInput;
  const TZidudaModuleOptions& FOptions;
  std::string FSettingsFile;
  TDialogFonts FFonts;
  bool FDetailed = false;
  bool FSendPossible = false;
  int FStrip = 20;
  int FButtonWidth = 75;
  bool FPainted = false;
  bool FNeverPainted = false;
  bool FTerminate = false;
  bool FSizeRemembered = false;
  bool FPlacing = false;
  TDialogCoordinates FCoordinates;
  TBitmap FMonitor;
  int FPageIndex = -1;

  TLabel* FMessage = nullptr;
  // Takes the message's place in the compact dialog when the message is
  // too tall for the work area.
  TMemo* FMessageScroll = nullptr;
  TButton* FOk = nullptr;
  TButton* FKill = nullptr;
  TButton* FDetails = nullptr;
  TCheckBox* FSendBox = nullptr;
  TCheckBox* FShotBox = nullptr;
  TCheckBox* FCopyBox = nullptr;
  TTabControl* FTabs = nullptr;
  TPanel* FPage = nullptr;
  TListView* FPageList = nullptr;
  TMemo* FPageMemo = nullptr;
};

// Shows the dialog modally on the calling thread and returns the choices.
// A dialog that never paints is closed by its timer; then Shown is false and
// the last failure says "Cannot show the DialogBox window.".
TErrorDialogChoices ErrorDialog(const TErrorDialogInput& input);

// The request dialog: the entered text, trimmed. `shown` tells whether it
// could be displayed.
std::string RequestDialog(const TZidudaModuleOptions& options, bool* shown = nullptr);

// The request form, built and not shown (for the tests).
class TRequestDialogForm : public TReporterForm {
public:
  explicit TRequestDialogForm(const TZidudaModuleOptions& options);
  TMemo* Edit() const { return FEdit; }
  TButton* OkButton() const { return FOk; }
  TLabel* Label() const { return FLabel; }
  std::string RequestText() const;
  bool Painted() const { return FPainted; }

protected:
  void WndProc(TMessage& message) override;

private:
  const TZidudaModuleOptions& FOptions;
  TMemo* FEdit = nullptr;
  TButton* FOk = nullptr;
  TLabel* FLabel = nullptr;
  bool FPainted = false;
};
