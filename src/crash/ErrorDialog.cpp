/*
 * Builds and runs the reporter's dialogs. The error dialog opens compact, with the message, the
 * OK, Kill and Details buttons and the check boxes, and Details switches it to a resizable
 * detailed view with four tab pages. A request dialog asks for a free-text answer. TReporterForm
 * is the shared base: it notes report progress on each paint and on a one-second timer, and paints
 * its own caption and border in the custom style. ErrorDialog and RequestDialog show their form
 * modally and arm a 1 ms timer on show; if no paint has come when it fires, the dialog closes with
 * mrCancel and counts as not shown.
 */
#include "crash/ErrorDialog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/LastFailure.h"
#include "crash/ReportProgress.h"
#include "crash/ZidudaOptions.h"
#include "gfx/Canvas.h"
#include "vcl/ButtonCtrls.h"
#include "vcl/ComCtrls.h"
#include "vcl/EditCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Pixels in this colour count as transparent; MonitorPicture leaves its bottom-left pixel in it,
// and PaintWindow takes that pixel as the transparent colour.
constexpr TColor TransparentKey = RGB(255, 0, 255);
// This id differs from HeartbeatTimer, so each WndProc can tell the two ticks apart.
constexpr uintptr_t PaintCheckTimer = 1;
// Ticks while a reporter dialog is up: a report waiting for its user is a
// report that makes progress.
constexpr uintptr_t HeartbeatTimer = 0x5A5A;

// The values are indexes into ListIcons' vector, in the same order.
enum TIconIndex { iconDll = 0, iconBpl = 1, iconExe = 2, iconPas = 3 };

// A 16 x 16 page with a folded corner, a coloured band and a mark.
TBitmap PageIcon(TColor band, TColor mark)
{
  TBitmap icon(16, 16);
  icon.Fill(TransparentKey);
  icon.FillRect({2, 0, 13, 16}, clBlack);
  icon.FillRect({3, 1, 12, 15}, clWhite);
  // Cuts the folded corner: row 0 is cleared from x 10, row 1 from x 11 and row 2 from x 12, up to
  // x 13.
  for (int i = 0; i < 3; ++i)
    icon.FillRect({10 + i, 0, 13, 1 + i}, TransparentKey);
  icon.FillRect({3, 6, 12, 10}, band);
  icon.FillRect({5, 11, 10, 13}, mark);
  return icon;
}

// The first module with exactly this file name decides; an unknown name counts as not executable.
bool IsExecutableModule(const std::vector<TModuleEntry>& modules, const std::string& fileName)
{
  for (const TModuleEntry& module : modules)
    if (module.FileName == fileName)
      return module.Kind == 1;
  return false;
}

int IconForFile(const std::string& fileName, bool executable)
{
  // The extension is compared upper-cased, so ".dll" and ".Bpl" match too. Anything other than
  // exe, bpl or dpl, including no extension, gets the DLL icon.
  const std::string extension = UpperCase(ExtractFileExt(fileName));
  if (executable || extension == ".EXE")
    return iconExe;
  if (extension == ".BPL" || extension == ".DPL")
    return iconBpl;
  return iconDll;
}

// Dialog units of the dialog's normal font.
struct TUnits {
  int CharWidth = 6, CharHeight = 13;
  int X(int units) const { return DialogUnitsToPixelsX(units, CharWidth); }
  int Y(int units) const { return DialogUnitsToPixelsY(units, CharHeight); }
};

TUnits UnitsOf(const TFont& font)
{
  // A 1 x 1 scratch bitmap gives a canvas for measuring the font without a window.
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(font);
  TUnits units;
  units.CharWidth = AverageCharWidth([&](const std::string& text) { return canvas.TextWidth(text); });
  // "Wg" spans both the ascender and the descender; the max keeps the height at 1 or more.
  units.CharHeight = std::max(1, canvas.TextHeight("Wg"));
  return units;
}

void SetDialogFont(TFont& font, const std::string& face, int points, bool fixed = false)
{
  font.SetName(face);
  font.SetSize(points);
  if (fixed)
    font.SetPitch(TFontPitch::fpFixed);
}

// The frame of a top-level window measured from its window and client rects.
struct TFrame {
  int Border = 0, Caption = 0;
};

TFrame FrameOf(HWND window)
{
  // Border is the client area's left offset inside the window, and Caption is whatever lies above
  // the client beyond that border. Example: a client at (3, 22) gives Border 3 and Caption 19.
  const TRect client = GetClientRectInWindow(window);
  TFrame frame;
  frame.Border = std::max(0, client.Left);
  frame.Caption = std::max(0, client.Top - frame.Border);
  return frame;
}

}  // namespace

TDialogFonts DialogFonts()
{
  // Our texts are Windows-1252 throughout, the Western character set.
  return {"Verdana", "Lucida Console", 8};
}

std::string ShortVersion(const std::string& version)
{
  const size_t first = version.find('.');
  if (first == std::string::npos)
    return version;
  const size_t second = version.find('.', first + 1);
  if (second == std::string::npos)
    return version;
  return version.substr(0, second + 1) + "x";
}

std::vector<TListRow> CallStackRows(const std::vector<TZidudaDebugInfo>& callStack,
                                    const std::vector<TModuleEntry>& modules)
{
  std::vector<TListRow> rows;
  for (const TZidudaDebugInfo& entry : callStack) {
    // Only kinds 2 to 4 are listed, and kind 3 entries are dropped when they lie in the executable
    // module.
    if (entry.Kind < 2 || entry.Kind > 4)
      continue;
    const bool executable = IsExecutableModule(modules, entry.ModuleFileName);
    if (entry.Kind == 3 && executable)
      continue;
    TListRow row;
    // An empty line cell marks a row without a line number; the call-stack list's OnActivate then
    // sends nothing.
    row.Cells = {IntToHex(entry.Address, 16), ExtractFileName(entry.ModuleFileName), entry.Unit, entry.Class,
                 entry.Procedure, entry.Line != 0 ? std::to_string(entry.Line) : std::string()};
    row.ImageIndex = entry.Kind == 4 ? iconPas : executable ? iconExe : IconForFile(entry.ModuleFileName, false);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TListRow> ModuleRows(const std::vector<TModuleEntry>& modules)
{
  std::vector<TListRow> rows;
  for (const TModuleEntry& module : modules) {
    TListRow row;
    // The size is rounded to the nearest kilobyte: 1535 bytes give 1 Kb and 1536 give 2.
    const uint64_t kilobytes = (module.Size + 512) / 1024;
    row.Cells = {IntToHex(module.Handle, 16), ExtractFileName(module.FileName), module.Description,
                 ShortVersion(module.Version), std::to_string(kilobytes) + " Kb", ExtractFilePath(module.FileName)};
    // Executables carry no extension here: the module's kind tells.
    row.ImageIndex = IconForFile(module.FileName, module.Kind == 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<TBitmap> ListIcons()
{
  return {PageIcon(RGB(128, 128, 128), RGB(64, 64, 64)), PageIcon(RGB(0, 128, 0), RGB(0, 96, 0)),
          PageIcon(RGB(0, 0, 160), RGB(0, 128, 255)), PageIcon(RGB(255, 200, 0), RGB(160, 0, 0))};
}

TBitmap MonitorPicture()
{
  TBitmap picture(32, 32);
  picture.Fill(TransparentKey);
  picture.FillRect({2, 3, 30, 23}, RGB(64, 64, 64));
  picture.FillRect({4, 5, 28, 21}, RGB(0, 0, 128));
  // A red cross on the screen: something went wrong.
  for (int i = 0; i < 10; ++i) {
    // Two diagonals, each 10 steps of 2-pixel runs, start at x 11 and x 19 on row 8 and run
    // towards each other, crossing in the middle of the screen area.
    picture.FillRect({11 + i, 8 + i, 13 + i, 9 + i}, RGB(255, 64, 64));
    picture.FillRect({19 - i, 8 + i, 21 - i, 9 + i}, RGB(255, 64, 64));
  }
  picture.FillRect({13, 23, 19, 26}, RGB(96, 96, 96));
  picture.FillRect({8, 26, 24, 29}, RGB(128, 128, 128));
  return picture;
}

TReporterForm::TReporterForm(const TZidudaModuleOptions& options, bool alwaysActive)
    : TForm(nullptr), FCustomStyle(options.CustomStyle()), FAlwaysActive(alwaysActive)
{
  SetBorderStyle(FCustomStyle ? TFormBorderStyle::bsToolWindow : TFormBorderStyle::bsDialog);
  SetFormStyle(TFormStyle::fsStayOnTop);
  if (FCustomStyle)
    SetColor(CustomFace);
}

void TReporterForm::WndProc(TMessage& message)
{
  // Each paint notes progress. The first paint also starts a one-second heartbeat that keeps
  // noting progress while the dialog stays up, even when nothing repaints.
  if (message.Msg == WM_PAINT) {
    NoteReportProgress();
    if (!FBeating) {
      FBeating = true;
      SetTimer(Handle(), HeartbeatTimer, 1000);
    }
  } else if (message.Msg == WM_TIMER && message.WParam == HeartbeatTimer) {
    NoteReportProgress();
    // The heartbeat tick is used up here and not passed to the form.
    return;
  }
  if (FCustomStyle && message.Msg == WM_NCPAINT) {
    // This replaces the default non-client painting entirely; FAlwaysActive forces the active
    // look.
    PaintCustomCaption(Handle(), Caption(), FAlwaysActive || Active() || GetActiveWindow() == Handle());
    message.Result = 0;
    return;
  }
  if (FCustomStyle && message.Msg == WM_NCACTIVATE) {
    // The default handling runs first and may draw the standard frame; the custom caption is then
    // painted over it in the state WParam gives, and Result 1 lets the activation change go ahead.
    TForm::WndProc(message);
    PaintCustomCaption(Handle(), Caption(), message.WParam != 0);
    message.Result = 1;
    return;
  }
  TForm::WndProc(message);
}

void TReporterForm::WireAltKeys(TWinControl& root)
{
  // Children are wired before their parent's check, and a control that already has its own
  // OnKeyDown keeps it. This also keeps a repeated call from wiring a control twice.
  for (int i = 0; i < root.ControlCount(); ++i) {
    auto* control = dynamic_cast<TWinControl*>(root.Controls(i));
    if (control == nullptr)
      continue;
    WireAltKeys(*control);
    if (control->OnKeyDown)
      continue;
    control->OnKeyDown = [this](TComponent*, uint16_t& key, TShiftState shift) {
      // Alt with a letter or digit is sent to the form as CM_DIALOGCHAR with the lower-case
      // character, and the key is zeroed when the form handles it, so the focused control does not
      // see it too.
      const bool letter = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
      if ((shift & ssAlt) != 0 && letter &&
          Perform(CM_DIALOGCHAR, static_cast<WPARAM>(std::tolower(static_cast<int>(key)))) != 0)
        key = 0;
    };
  }
}

void PaintCustomCaption(HWND window, const std::string& caption, bool active)
{
  if (!IsWindow(window))
    return;
  const TRect bounds = GetWindowRect(window);
  const TRect client = GetClientRectInWindow(window);
  const TRect whole{0, 0, bounds.Width(), bounds.Height()};
  const TFrame frame = FrameOf(window);
  const TColor frameColor = active ? 0x404040 : 0x303030;
  const TColor borderColor = active ? 0x808080 : 0x606060;
  TColor captionColor = active ? RGB(130, 154, 194) : RGB(151, 151, 151);

  TWindowDC dc(window, TWindowDC::Window);
  if (!dc.IsValid())
    return;
  TCanvas& canvas = dc.Canvas();
  // Border strips between the window's edge and its client area.
  canvas.Save();
  // With the client area clipped out, only the frame strips get the border colour.
  canvas.ExcludeClipRect(client);
  canvas.Brush().Color = borderColor;
  canvas.FillRect(whole);
  canvas.Restore();

  // The caption bar, darkening in steps towards its middle.
  TRect bar{frame.Border, frame.Border, whole.Right - frame.Border, frame.Border + frame.Caption};
  // One band per 5 pixels of caption height; each band is 4% darker and 2 pixels shorter at the
  // top and bottom than the last. Example: a 20-pixel caption gives 4 bands, the first at RGB(125,
  // 148, 186).
  for (int step = 0; step < frame.Caption / 5; ++step) {
    auto scale = [](int component) { return std::min(255, static_cast<int>(std::lround(component * 0.96))); };
    captionColor = RGB(static_cast<uint8_t>(scale(GetRValue(captionColor))),
                       static_cast<uint8_t>(scale(GetGValue(captionColor))),
                       static_cast<uint8_t>(scale(GetBValue(captionColor))));
    canvas.Brush().Color = captionColor;
    canvas.FillRect(bar);
    bar.Top += 2;
    bar.Bottom -= 2;
  }
  canvas.Brush().Color = frameColor;
  canvas.FrameRect(whole);
  canvas.FrameRect({frame.Border, frame.Border, whole.Right - frame.Border, frame.Border + frame.Caption});

  const TDialogFonts fonts = DialogFonts();
  canvas.Font().SetName(fonts.Face);
  // A negative height sets the character height, 4 pixels less than the small-caption height.
  canvas.Font().SetHeight(-(GetSystemMetrics(SM_CYSMCAPTION) - 4));
  canvas.Font().SetStyle(fsBold);
  canvas.SetTransparentText(true);
  const int y = frame.Border + (frame.Caption - canvas.TextHeight("Wg")) / 2;
  // The active caption draws a dark copy one pixel to the right, then white text over it as a
  // shadow.
  if (active) {
    canvas.Font().SetColor(0x222222);
    canvas.TextOut(frame.Border + 5, y, caption);
    canvas.Font().SetColor(clWhite);
    canvas.TextOut(frame.Border + 4, y, caption);
  } else {
    canvas.Font().SetColor(0xE0E0E0);
    canvas.TextOut(frame.Border + 4, y, caption);
  }
}

std::string SourceLineMessage(const std::string& unit, int32_t line)
{
  // The message has a fixed 2052 bytes. At most 2047 bytes of the unit name are copied, so byte
  // 2047 is always a terminating zero, and bytes 2048..2051 hold the line as a raw int32 in host
  // byte order.
  std::string message(2052, '\0');
  std::memcpy(message.data(), unit.data(), std::min<size_t>(unit.size(), 2047));
  std::memcpy(message.data() + 2048, &line, sizeof line);
  return message;
}

void SendSourceLineMessage(const std::string& unit, int32_t line)
{
  const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (socket < 0)
    return;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The leading zero byte puts the name in the Linux abstract socket namespace, with no file. The
  // address length counts the name's bytes without the closing terminator, because abstract names
  // are delimited by that length.
  static constexpr char name[] = "\0ZezevoZiv";
  std::memcpy(address.sun_path, name, sizeof name - 1);
  const std::string message = SourceLineMessage(unit, line);
  // No listener: the send fails and nothing else happens.
  (void)::sendto(socket, message.data(), message.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                 reinterpret_cast<const sockaddr*>(&address),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + sizeof name - 1));
  ::close(socket);
}

// ---------------------------------------------------------------------------
// TErrorDialogForm

TErrorDialogForm::TErrorDialogForm(const TErrorDialogInput& input)
    : TReporterForm(*input.Options), FInput(input), FOptions(*input.Options)
{
  // An empty SettingsFile in the input falls back to the per-user default path.
  FSettingsFile = FInput.SettingsFile.empty() ? DialogSettingsFileName() : FInput.SettingsFile;
  FFonts = DialogFonts();
  SetBorderIcons(0);  // compact: no system menu, no maximise box
  SetCaption(FOptions.GetText(2));
  SetDialogFont(Font(), FFonts.Face, FFonts.Points);
  SetKeyPreview(true);

  FSendPossible = SendBoxPossible(FOptions.SendMode(), FInput.Duplicate);
  FStrip = BottomStripHeight(FSendPossible, FOptions.AttachScreenshot());
  FMonitor = MonitorPicture();

  FMessage = new TLabel(this);
  FMessage->SetParent(this);
  FMessage->SetAutoSize(false);
  FMessage->SetWordWrap(true);
  FMessage->SetShowAccelChar(false);
  FMessage->SetTransparent(true);
  FMessageScroll = new TMemo(this);
  FMessageScroll->SetParent(this);
  FMessageScroll->SetReadOnly(true);
  FMessageScroll->SetWordWrap(true);
  FMessageScroll->SetScrollBars(TScrollStyle::ssVertical);
  FMessageScroll->SetVisible(false);

  auto makeButton = [this](const std::string& text) {
    auto* button = new TButton(this);
    button->SetParent(this);
    button->SetCaption(text);
    return button;
  };
  // The Kill button shows text 14 when TerminateOperation is set, else text 13. DialogButtonWidth
  // measures both, so the width fits either.
  FKill = makeButton(FOptions.TerminateOperation() != 0 ? FOptions.GetText(14) : FOptions.GetText(13));
  FOk = makeButton(FOptions.GetText(12));
  FDetails = makeButton(FOptions.GetText(15) + " >>");
  FOk->SetDefault(true);
  // OK is both the default and the cancel button, so Enter and Escape both close the dialog with
  // mrOk.
  FOk->SetCancel(true);
  FOk->SetModalResult(mrOk);
  FKill->OnClick = [this](TComponent*) {
    FTerminate = true;
    SetModalResult(mrAbort);
  };
  FDetails->OnClick = [this](TComponent*) { SetDetailed(!FDetailed); };
  FKill->SetVisible(
      KillButtonShown(FOptions.ShowTerminateButton(), FInput.ErrorCount, FOptions.ErrorsBeforeTerminate()));

  auto makeBox = [this](const std::string& text, bool checked) {
    auto* box = new TCheckBox(this);
    box->SetParent(this);
    box->SetCaption(text);
    box->SetChecked(checked);
    return box;
  };
  FSendBox = makeBox(FOptions.GetText(16), FOptions.SendMode() != 0);
  FShotBox = makeBox(FOptions.GetText(17), FOptions.AttachScreenshot());
  // The screenshot box starts enabled only with a send mode set; afterwards the send box's click
  // handler makes it follow that box's check.
  FShotBox->SetEnabled(FOptions.SendMode() != 0);
  FCopyBox = makeBox(FOptions.GetText(18), false);
  FCopyBox->SetAlignment(taLeftJustify);
  FSendBox->SetVisible(FSendPossible);
  FShotBox->SetVisible(FSendPossible && FOptions.AttachScreenshot());
  FSendBox->OnClick = [this](TComponent*) { FShotBox->SetEnabled(FSendBox->Checked()); };

  FTabs = new TTabControl(this);
  FTabs->SetParent(this);
  FTabs->SetTabs({FOptions.GetText(4), FOptions.GetText(6), FOptions.GetText(8), FOptions.GetText(10)});
  FTabs->OnChange = [this](TComponent*) { CreatePage(FTabs->TabIndex()); };
  FTabs->SetVisible(false);

  // The button width is measured once with the dialog font and reused by every layout.
  FButtonWidth = [&] {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    canvas.Font().Assign(Font());
    return DialogButtonWidth([&](const std::string& text) { return canvas.TextWidth(text); },
                             FOptions.GetText(12), FOptions.GetText(13), FOptions.GetText(14),
                             FOptions.GetText(15));
  }();

  // The coordinates must be read before CreatePage, because list columns take their widths from
  // them.
  FCoordinates = ReadDialogCoordinates(FSettingsFile, GetScreenRect(), FStrip);
  const int tab = std::min<int>(FOptions.DetailsTab(), 3);
  FTabs->SetTabIndex(tab);
  CreatePage(tab);
  SetActiveControl(FOk);
  FinishCreate();
  // The handle is created before SetDetailed(false), so CompactSize measures the real frame
  // instead of the {3, 16} fallback.
  HandleNeeded();
  SetDetailed(false);
  // The page created above already wired its controls; this call skips them because their
  // OnKeyDown is already set.
  WireAltKeys(*this);
}

TErrorDialogForm::~TErrorDialogForm()
{
  // Destroying a list page also writes its column widths to the settings file.
  DestroyPage();
}

void TErrorDialogForm::FinishShowing()
{
  // Closing while detailed saves the window coordinates; DestroyPage saves the column widths.
  if (FDetailed)
    SaveCoordinates();
  DestroyPage();
}

TErrorDialogChoices TErrorDialogForm::Choices() const
{
  TErrorDialogChoices choices;
  // Shown is false only when the paint-check timer closed a dialog that never painted.
  choices.Shown = !FNeverPainted;
  choices.Send = FSendPossible && FSendBox->Checked();
  // A screenshot counts only while its box is enabled, that is while the send box is checked, and
  // only when sending is possible at all.
  choices.AttachScreenshot = FShotBox->Checked() && FShotBox->Enabled() && FSendPossible;
  choices.CopyToClipboard = FCopyBox->Checked();
  choices.Terminate = FTerminate;
  return choices;
}

void TErrorDialogForm::SetDetailed(bool detailed)
{
  // Going from detailed back to compact saves the detailed geometry first.
  if (FDetailed && !detailed)
    SaveCoordinates();
  FDetailed = detailed;
  const bool custom = FOptions.CustomStyle();
  // FPlacing stops ApplyLayout from recording the window rectangle while the sizes change here, so
  // compact or in-between sizes are not stored as the detailed size.
  FPlacing = true;
  if (detailed) {
    SetBorderStyle(custom ? TFormBorderStyle::bsSizeToolWin : TFormBorderStyle::bsSizeable);
    SetBorderIcons(custom ? biMaximize : biSystemMenu | biMaximize);
    FDetails->SetCaption("<< " + FOptions.GetText(15));
    FMessage->SetCaption(FOptions.GetText(3));
    FMessage->SetVisible(true);
    FMessageScroll->SetVisible(false);
    FTabs->SetVisible(true);
    DetailedPlacement();
  } else {
    // A maximised or minimised window is restored first, so the compact size applies to a normal
    // window.
    if (HandleAllocated() && (IsZoomed(Handle()) || IsIconic(Handle())))
      ShowWindow(Handle(), SW_RESTORE);
    SetBorderStyle(custom ? TFormBorderStyle::bsToolWindow : TFormBorderStyle::bsDialog);
    SetBorderIcons(0);
    FDetails->SetCaption(FOptions.GetText(15) + " >>");
    FMessage->SetCaption(FInput.DialogMessage);
    FTabs->SetVisible(false);
    CompactSize();
  }
  FPlacing = false;
  ApplyLayout();
  Invalidate();
}

void TErrorDialogForm::CompactSize()
{
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(Font());
  std::vector<std::string> lines;
  {
    const std::string& text = FInput.DialogMessage;
    size_t start = 0;
    // Using <= lets an empty message or a trailing newline add a final empty line, and a trailing
    // CR is dropped: "a\r\nb\n" gives "a", "b", "".
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!line.empty() && line.back() == '\r')
        line.pop_back();
      lines.push_back(line);
      if (end == std::string::npos)
        break;
      start = end + 1;
    }
  }
  // The check-box texts, joined by four spaces, form the last entry, which CompactDialogSize
  // counts for width only.
  lines.push_back(FOptions.GetText(16) + "    " + FOptions.GetText(18));
  const TFrame frame = HandleAllocated() ? FrameOf(Handle()) : TFrame{3, 16};
  const TCompactSize size = CompactDialogSize(
      lines, [&](const std::string& text) { return canvas.TextWidth(text); }, canvas.TextHeight("Wg"),
      frame.Border, FStrip);
  // A message too tall for the work area scrolls in a field of its own, so
  // the dialog and its buttons stay on the screen.
  const TRect work = GetWorkArea();
  const int nonClient = 2 * frame.Border + frame.Caption;
  const int maxClient = std::max(0, work.Height() - nonClient);
  TCompactSize fitted = size;
  const bool scrolls = size.ClientHeight > maxClient;
  if (scrolls) {
    // The text field shrinks by the overflow but keeps at least two lines. Example: a client of
    // 900 against a maximum of 700 removes 200 pixels of text height; the client is then
    // recomputed with the formula CompactDialogSize uses.
    fitted.TextHeight = std::max(2 * canvas.TextHeight("Wg"), size.TextHeight - (size.ClientHeight - maxClient));
    fitted.ClientHeight = std::max(0, fitted.TextHeight - 39) + 86 + FStrip;
    FMessageScroll->SetText(FInput.DialogMessage);
    FMessageScroll->SetBounds(48, 8, fitted.TextWidth, fitted.TextHeight);
  }
  FMessage->SetVisible(!scrolls);
  FMessageScroll->SetVisible(scrolls);
  FMessage->SetBounds(48, 8, fitted.TextWidth, fitted.TextHeight);
  SetClientSize(fitted.ClientWidth, fitted.ClientHeight);
  // The window is centred in the work area, and its top never goes above the work area's top.
  SetBounds(work.Left + (work.Width() - Width()) / 2, std::max(work.Top, work.Top + (work.Height() - Height()) / 2),
            Width(), Height());
}

void TErrorDialogForm::DetailedPlacement()
{
  const TRect screen = GetScreenRect();
  // The stored Height excludes the strip, so the strip is added back here.
  const TRect wanted{FCoordinates.Left, FCoordinates.Top, FCoordinates.Left + FCoordinates.Width,
                     FCoordinates.Top + FCoordinates.Height + FStrip};
  const TRect placed = ClampOnScreen(wanted, screen);
  SetBounds(placed.Left, placed.Top, placed.Width(), placed.Height());
  // The maximised or minimised state is applied only to a visible window.
  if (HandleAllocated() && IsWindowVisible(Handle())) {
    if (FCoordinates.WindowsState == 3)
      ShowWindow(Handle(), SW_MAXIMIZE);
    else if (FCoordinates.WindowsState == 6)
      ShowWindow(Handle(), SW_MINIMIZE);
  }
}

void TErrorDialogForm::SaveCoordinates()
{
  // Nothing is written until ApplyLayout has recorded a normal-state detailed rectangle.
  if (!FSizeRemembered)
    return;
  WriteDialogCoordinates(FSettingsFile, FCoordinates);
}

void TErrorDialogForm::Resize()
{
  TForm::Resize();
  ApplyLayout();
}

void TErrorDialogForm::ApplyLayout()
{
  // Resizes can come during construction, before the buttons and tabs exist.
  if (FOk == nullptr || FTabs == nullptr)
    return;
  const int w = ClientWidth(), h = ClientHeight();
  const TDialogLayout layout = LayoutErrorDialog(w, h, FStrip, FButtonWidth, FDetailed);
  FTabs->SetBoundsRect(layout.Tabs);
  if (FDetailed)
    FMessage->SetBoundsRect(layout.Message);
  FOk->SetBoundsRect(layout.Ok);
  FKill->SetBoundsRect(layout.Kill);
  FDetails->SetBoundsRect(layout.Details);
  FSendBox->SetBoundsRect(layout.SendBox);
  FCopyBox->SetBoundsRect(layout.CopyBox);
  FShotBox->SetBoundsRect(layout.ShotBox);
  if (FPage != nullptr) {
    const TRect page = TabPageRect(FTabs->DisplayRect());
    FPage->SetBoundsRect(page);
    const TRect content = TabPageContentRect(page);
    if (FPageList != nullptr)
      FPageList->SetBoundsRect(content);
    if (FPageMemo != nullptr)
      FPageMemo->SetBoundsRect(content);
  }

  // Records the detailed geometry. A maximised or minimised window records only its state, so the
  // last normal rectangle is kept; the height is stored without the strip.
  if (!FPlacing && FDetailed && HandleAllocated()) {
    const HWND handle = Handle();
    FCoordinates.WindowsState = IsZoomed(handle) ? 3 : IsIconic(handle) ? 6 : 1;
    if (FCoordinates.WindowsState == 1) {
      const TRect rect = GetWindowRect(handle);
      FCoordinates.Width = rect.Width();
      FCoordinates.Height = rect.Height() - FStrip;
      FCoordinates.Left = rect.Left;
      FCoordinates.Top = rect.Top;
      FSizeRemembered = true;
    }
  }
}

void TErrorDialogForm::DestroyPage()
{
  if (FPage == nullptr)
    return;
  // Only the list pages (1 and 2) have columns; their widths go into FCoordinates and the file, so
  // the next CreatePage reuses them.
  if (FPageList != nullptr && (FPageIndex == 1 || FPageIndex == 2)) {
    std::array<int, 6> widths{};
    const auto& columns = FPageList->Columns();
    for (size_t i = 0; i < 6 && i < columns.size(); ++i)
      widths[i] = columns[i].Width;
    (FPageIndex == 1 ? FCoordinates.Col : FCoordinates.ColMod) = widths;
    WriteDialogColumns(FSettingsFile, FPageIndex == 1 ? "Col" : "ColMod", widths);
  }
  // The members are cleared before the delete, so they never point at a deleted panel or its
  // children.
  TPanel* page = FPage;
  FPage = nullptr;
  FPageList = nullptr;
  FPageMemo = nullptr;
  FPageIndex = -1;
  delete page;
}

void TErrorDialogForm::CreatePage(int index)
{
  DestroyPage();
  // An index outside 0..3 leaves no page.
  if (index < 0 || index > 3)
    return;
  FPageIndex = index;
  FPage = new TPanel(this);
  FPage->SetBevelOuter(TPanelBevel::bvNone);
  FPage->SetCaption("");
  FPage->SetParent(FTabs);
  if (FOptions.CustomStyle())
    FPage->SetColor(CustomFace);
  const TUnits units = UnitsOf(Font());
  auto* heading = new TLabel(FPage);
  heading->SetParent(FPage);
  heading->SetShowAccelChar(false);
  heading->SetTransparent(true);
  heading->SetLeft(units.X(3));
  heading->SetTop(units.Y(2));
  static constexpr int headings[4] = {5, 7, 9, 11};
  heading->SetCaption(FOptions.GetText(headings[index]));

  TFont fixed;
  SetDialogFont(fixed, FFonts.FixedFace, FFonts.Points, true);
  // Pages 0 and 3 are read-only text in the fixed font; pages 1 and 2 are lists.
  if (index == 0 || index == 3) {
    FPageMemo = new TMemo(FPage);
    FPageMemo->SetParent(FPage);
    FPageMemo->SetWordWrap(false);
    FPageMemo->SetScrollBars(TScrollStyle::ssBoth);
    FPageMemo->SetReadOnly(true);
    FPageMemo->SetFont(fixed);
    FPageMemo->SetColor(clWhite);
    FPageMemo->SetText(index == 0 ? FInput.GeneralText : FInput.CpuText);
  } else {
    FPageList = new TListView(FPage);
    FPageList->SetParent(FPage);
    FPageList->SetFont(fixed);
    FPageList->SetSmallImages(ListIcons());
    std::vector<TListColumn> columns;
    // The first column holds the icon and 16 hexadecimal digits: never
    // narrower than that, whatever width was kept.
    TBitmap scratch(1, 1);
    TCanvas measure(scratch);
    measure.Font().Assign(fixed);
    const int addressWidth = AddressColumnWidth(measure.TextWidth("0000000000000000"));
    if (index == 1) {
      for (int i = 0; i < 6; ++i)
        columns.push_back({FOptions.GetText(47 + i),
                           i == 0 ? std::max(addressWidth, FCoordinates.Col[0]) : FCoordinates.Col[static_cast<size_t>(i)],
                           i == 5 ? taRightJustify : taLeftJustify});
      FPageList->SetColumns(columns);
      FPageList->SetRows(CallStackRows(FInput.CallStack, FInput.Modules));
      FPageList->OnActivate = [this](TListView*, int row) {
        // The rows are rebuilt with the same function that filled the list, so the row index
        // matches; cell 2 is the unit and cell 5 the line.
        const auto rows = CallStackRows(FInput.CallStack, FInput.Modules);
        if (row < 0 || row >= static_cast<int>(rows.size()) || rows[static_cast<size_t>(row)].Cells[5].empty())
          return;
        SendSourceLineMessage(rows[static_cast<size_t>(row)].Cells[2],
                              std::stoi(rows[static_cast<size_t>(row)].Cells[5]));
      };
    } else {
      for (int i = 0; i < 6; ++i)
        columns.push_back({FOptions.GetText(62 + i),
                           i == 0 ? std::max(addressWidth, FCoordinates.ColMod[0])
                                  : FCoordinates.ColMod[static_cast<size_t>(i)],
                           i == 3 || i == 4 ? taRightJustify : taLeftJustify});
      FPageList->SetColumns(columns);
      FPageList->SetRows(ModuleRows(FInput.Modules));
    }
  }
  WireAltKeys(*FPage);
  // Lays out the new page and its list or memo at once.
  ApplyLayout();
}

void TErrorDialogForm::SelectTab(int index)
{
  FTabs->SetTabIndex(index);
  // CreatePage gets the index the tab control reports after the change.
  CreatePage(FTabs->TabIndex());
}

void TErrorDialogForm::PaintWindow(TCanvas& canvas)
{
  TForm::PaintWindow(canvas);
  // The monitor picture is drawn at (8, 8), with its bottom-left pixel's colour as the transparent
  // colour.
  canvas.DrawTransparent(8, 8, FMonitor, FMonitor.BoundsRect(), FMonitor.Pixel(0, FMonitor.Height() - 1));
}

void TErrorDialogForm::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_PAINT:
    FPainted = true;
    break;
  case WM_TIMER:
    if (message.WParam == PaintCheckTimer) {
      // The timer fires only once. If no WM_PAINT came before it, the dialog is cancelled and
      // marked never painted.
      KillTimer(Handle(), PaintCheckTimer);
      if (!FPainted) {
        FNeverPainted = true;
        SetModalResult(mrCancel);
      }
      return;
    }
    break;
  default:
    break;
  }
  TReporterForm::WndProc(message);
}

TErrorDialogChoices ErrorDialog(const TErrorDialogInput& input)
{
  // The previous foreground window is remembered so it gets the focus back once the dialog is
  // done.
  const HWND foreground = GetForegroundWindow();
  MessageBeep();
  TErrorDialogChoices choices;
  for (;;) {
    // Each round builds a new form, so a vetoed Kill reopens a fresh compact dialog with the same
    // input.
    TErrorDialogForm form(input);
    // Shows the dialog; the timer closes it when it was never painted.
    form.OnShow = [&form](TComponent*) { SetTimer(form.Handle(), PaintCheckTimer, 1); };
    form.ShowModal();
    // FinishShowing saves the settings and destroys the page before the choices are read.
    form.FinishShowing();
    choices = form.Choices();
    if (!choices.Shown) {
      SetLastFailure(eeShowError, "Cannot show the DialogBox window.");
      break;
    }
    // With no ConfirmTerminate callback, Kill is accepted without asking.
    if (choices.Terminate && input.ConfirmTerminate && !input.ConfirmTerminate()) {
      continue;  // vetoed: ask again
    }
    break;
  }
  if (foreground != nullptr && IsWindow(foreground))
    SetForegroundWindow(foreground);
  return choices;
}

// ---------------------------------------------------------------------------
// TRequestDialogForm

TRequestDialogForm::TRequestDialogForm(const TZidudaModuleOptions& options)
    : TReporterForm(options), FOptions(options)
{
  const TDialogFonts fonts = DialogFonts();
  const bool custom = options.CustomStyle();
  SetBorderIcons(custom ? TBorderIcons{0} : TBorderIcons{biSystemMenu});
  SetPosition(TPosition::poScreenCenter);
  SetCaption(options.GetText(59));
  SetDialogFont(Font(), fonts.Face, fonts.Points);
  const TUnits units = UnitsOf(Font());
  // 316 x 153 dialog units; with a 6-pixel average width and 13-pixel height that gives 474 x 249
  // pixels.
  SetClientSize(units.X(316), units.Y(153));

  FLabel = new TLabel(this);
  FLabel->SetParent(this);
  FLabel->SetShowAccelChar(false);
  FLabel->SetTransparent(true);
  FLabel->SetCaption(options.GetText(60));
  FLabel->SetLeft(units.X(8));
  // The label is raised by half a character height.
  FLabel->SetTop(units.Y(8) - units.CharHeight / 2);

  FEdit = new TMemo(this);
  FEdit->SetParent(this);
  FEdit->SetScrollBars(TScrollStyle::ssVertical);
  TFont fixed;
  SetDialogFont(fixed, fonts.FixedFace, fonts.Points, true);
  FEdit->SetFont(fixed);
  FEdit->SetBounds(units.X(8), units.Y(16) + 4, units.X(302), units.Y(115));

  FOk = new TButton(this);
  FOk->SetParent(this);
  FOk->SetCaption(options.GetText(61));
  FOk->SetModalResult(mrOk);
  FOk->SetBounds(units.X(260), units.Y(135), units.X(50), units.Y(14));
  SetActiveControl(FEdit);
  FinishCreate();
  WireAltKeys(*this);
}

std::string TRequestDialogForm::RequestText() const { return Trim(FEdit->Text()); }

void TRequestDialogForm::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_PAINT:
    FPainted = true;
    break;
  case WM_TIMER:
    if (message.WParam == PaintCheckTimer) {
      KillTimer(Handle(), PaintCheckTimer);
      // Unlike the error dialog, no never-painted flag is kept; Painted tells the caller.
      if (!FPainted)
        SetModalResult(mrCancel);
      return;
    }
    break;
  default:
    break;
  }
  TReporterForm::WndProc(message);
}

std::string RequestDialog(const TZidudaModuleOptions& options, bool* shown)
{
  TRequestDialogForm form(options);
  form.OnShow = [&form](TComponent*) { SetTimer(form.Handle(), PaintCheckTimer, 1); };
  const TModalResult result = form.ShowModal();
  // shown is true when at least one WM_PAINT arrived.
  if (shown != nullptr)
    *shown = form.Painted();
  // Any result other than OK, including the paint-check cancel, returns an empty string.
  return result == mrOk ? form.RequestText() : std::string();
}
