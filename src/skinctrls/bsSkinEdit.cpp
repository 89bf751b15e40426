/*
 * Implements the skinned single-line edit and the skin-aware captions and presenter of its context
 * menu. The skin record decides the text area (TextRect) and an optional button (ButtonRect).
 * WM_NCCALCSIZE shrinks the window's client area to TextRect. WM_NCPAINT draws the border image
 * from BuildBorderImage around that area, and EraseBackground fills the area from the record's
 * client slice. ApplySkin re-reads the record, sets font, size and colour, then calls
 * RepaintBorder, which makes the frame be recalculated and redrawn. FActive (hovered or focused)
 * selects the active skin rectangles and font colour, while FSizing and FSettingColor keep
 * SetBounds and DoFontChanged from reacting to sizes and fonts that ApplySkin itself sets.
 */
#include "skinctrls/bsSkinEdit.h"

#include <algorithm>
#include <array>

#include "gfx/Canvas.h"
#include "gfx/FontFace.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "skinctrls/bsSkinScrollBar.h"
#include "wm/Messages.h"
#include "wm/Window.h"

namespace {

// The standard editing commands and the keys of their replaceable texts.
constexpr std::array<std::pair<const char*, const char*>, 6> EditCaptionKeys{{
    {"Undo", "EDIT_UNDO"},
    {"Cut", "EDIT_CUT"},
    {"Copy", "EDIT_COPY"},
    {"Paste", "EDIT_PASTE"},
    {"Delete", "EDIT_DELETE"},
    {"Select All", "EDIT_SELECTALL"},
}};

// An index that is negative or past the end gives null, which callers treat as "draw the default
// look".
const TBitmap* PictureAt(const TbsSkinData& data, int index)
{
  if (index < 0 || index >= static_cast<int>(data.ActivePictures.size()))
    return nullptr;
  return data.ActivePictures[static_cast<size_t>(index)].get();
}

// Moves both corners by the same amount, e.g. {1,2,5,6} by (10,20) gives {11,22,15,26}.
TRect Offset(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// Draws the parts of image outside inner: the border around a text area.
void DrawAround(TCanvas& canvas, const TBitmap& image, const TRect& inner)
{
  const int w = image.Width();
  const int h = image.Height();
  // Top and bottom strips span the full width; left and right strips lie between inner's top and
  // bottom. Image 100x20 with inner {3,3,97,17} gives {0,0,100,3}, {0,17,100,20}, {0,3,3,17} and
  // {97,3,100,17}.
  const std::array<TRect, 4> strips{{{0, 0, w, inner.Top},
                                     {0, inner.Bottom, w, h},
                                     {0, inner.Top, inner.Left, inner.Bottom},
                                     {inner.Right, inner.Top, w, inner.Bottom}}};
  // Empty strips are skipped, so an inner edge touching the image edge copies nothing on that
  // side.
  for (const TRect& r : strips)
    if (r.Right > r.Left && r.Bottom > r.Top)
      canvas.CopyRect(r, image, r);
}

// Fills a window's client rect from an NC_CALCSIZE request with insets.
void InsetCalcSize(TMessage& message, const TRect& insets)
{
  TRect* rect = &NcCalcSizeRect(message.WParam, message.LParam);
  rect->Left += insets.Left;
  rect->Top += insets.Top;
  rect->Right -= insets.Right;
  rect->Bottom -= insets.Bottom;
  // A window smaller than its insets gets an empty client rectangle rather than an inverted one.
  rect->Right = std::max(rect->Left, rect->Right);
  rect->Bottom = std::max(rect->Top, rect->Bottom);
  message.Result = 0;
}

// The font face's line height, the basis of every font-derived field height.
int CellHeight(const TFont& font) { return font.Face()->Metrics().Height; }

}  // namespace

std::string SkinEditMenuCaption(const TbsSkinData* data, const std::string& builtin)
{
  if (data == nullptr || data->ResourceStrData() == nullptr)
    return builtin;
  // Only an exact match of builtin against the table's texts is translated; an unknown text, or a
  // skin string that is empty, leaves builtin.
  for (const auto& [text, key] : EditCaptionKeys)
    if (builtin == text) {
      const std::string caption = data->ResourceStrData()->GetResStr(key);
      return caption.empty() ? builtin : caption;
    }
  return builtin;
}

// ---------------------------------------------------------------------------
// TbsCustomEdit

TbsCustomEdit::TbsCustomEdit(TComponent* owner) : TCustomEdit(owner)
{
  // No framework border, because the control draws its own frame in the non-client area.
  SetBorderStyle(TBorderStyle::bsNone);
  SetTransparentText(true);
  SetTabStop(true);
}

std::string TbsCustomEdit::MenuCaption(const std::string& text) const
{
  return SkinEditMenuCaption(CaptionSkinData(), text);
}

TMenuPresenter* TbsCustomEdit::MenuPresenter()
{
  // A skin without a menu look leaves the menu to the default presenter.
  const TbsSkinData* data = CaptionSkinData();
  // Returning null hands the menu to the default presenter; otherwise the member presenter is
  // rebound to the current skin data on each call.
  if (!TbsSkinMenuPresenter::SkinHasMenuLook(data))
    return nullptr;
  FMenuPresenter.SetSkinData(data);
  return &FMenuPresenter;
}

// ---------------------------------------------------------------------------
// TbsSkinCustomEdit

TbsSkinCustomEdit::TbsSkinCustomEdit(TComponent* owner) : TbsCustomEdit(owner), FDefaultFont(SkinDefaultFont())
{
  SetFont(FDefaultFont);
  // The qualified call bypasses this class's height rule while construction sets the initial
  // 20-pixel height.
  TbsCustomEdit::SetBounds(Left(), Top(), Width(), 20);
  // Low word is the left margin (2), high word the right margin (0).
  Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(2, 0));
}

TbsSkinCustomEdit::~TbsSkinCustomEdit() = default;

const TbsDataSkinEditControl* TbsSkinCustomEdit::EditRecord() const
{
  // Null when the index is -1 or out of range, or when the record there is not an edit record.
  return dynamic_cast<const TbsDataSkinEditControl*>(SkinRecordAt(FSkinData, FRecordIndex));
}

void TbsSkinCustomEdit::ReadSkinRecord()
{
  FRecordIndex = FindSkinRecord(FSkinData, FSkinDataName);
  // A record of another class under that name counts as none, so FRecordIndex and EditRecord
  // always agree afterwards.
  if (FRecordIndex != -1 && EditRecord() == nullptr)
    FRecordIndex = -1;
}

void TbsSkinCustomEdit::SetSkinData(TbsSkinData* value)
{
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    // An empty skin is not applied here; it takes effect at a later ApplySkin.
    if (!FSkinData->IsEmpty())
      ApplySkin();
  }
}

void TbsSkinCustomEdit::Notification(TComponent* component, TOperation operation)
{
  TbsCustomEdit::Notification(component, operation);
  // Dropping the reference when the skin data is destroyed keeps later paints from reading freed
  // data.
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FRecordIndex = -1;
  }
}

void TbsSkinCustomEdit::SetDefaultFont(const TFont& font)
{
  FDefaultFont.Assign(font);
  // The default font is visible only without a record or with UseSkinFont off, so only then is it
  // re-applied.
  if (FRecordIndex == -1 || !FUseSkinFont)
    ApplySkin();
}

void TbsSkinCustomEdit::SetUseSkinFont(bool value)
{
  FUseSkinFont = value;
  ApplySkin();
}

void TbsSkinCustomEdit::SetDefaultWidth(int value)
{
  FDefaultWidth = value;
  ReadSkinRecord();
  // With a record the skin decides the width and the default width is ignored.
  if (FRecordIndex == -1 && value > 0)
    SetWidth(value);
}

void TbsSkinCustomEdit::SetDefaultHeight(int value)
{
  FDefaultHeight = value;
  ReadSkinRecord();
  // A positive default height applies only without a record and with UseSkinFont; in every other
  // case the height follows the font.
  if (FRecordIndex == -1 && FUseSkinFont) {
    if (value > 0)
      SetHeight(value);
  } else {
    SetHeight(FontBasedHeight());
  }
}

int TbsSkinCustomEdit::FontBasedHeight()
{
  const TbsDataSkinEditControl* record = EditRecord();
  // The border height: 4 without a record (2 pixels above and below, as in TextRect); otherwise
  // skin height minus client height. SkinRect 21 tall, ClientRect 15 tall and a 16-pixel cell give
  // 22.
  const int extra = record == nullptr ? 4 : RectHeight(record->SkinRect) - RectHeight(record->ClientRect);
  return CellHeight(Font()) + extra;
}

void TbsSkinCustomEdit::SetBounds(int left, int top, int width, int height)
{
  // FSizing lets ApplySkin's default sizes through unchanged. Otherwise a record with skin font
  // forces the skin's height, UseSkinFont off forces the font height, and only a recordless
  // skin-font field keeps the requested height.
  if (!FSizing) {
    ReadSkinRecord();
    const TbsDataSkinEditControl* record = EditRecord();
    if (record != nullptr && FUseSkinFont)
      height = RectHeight(record->SkinRect);
    else if (!FUseSkinFont)
      height = FontBasedHeight();
  }
  // Compared before the base call, which already changes Width and Height.
  const bool resized = width != Width() || height != Height();
  TbsCustomEdit::SetBounds(left, top, width, height);
  if (resized)
    RepaintBorder();
}

TRect TbsSkinCustomEdit::TextRect() const
{
  const int w = Width();
  const int h = Height();
  const TbsDataSkinEditControl* record = EditRecord();
  if (record == nullptr) {
    // Default insets are 2 pixels; in button mode the text stops 2 pixels before a square button
    // of side h, e.g. 120x20 gives {2,2,98,18}.
    const int right = FButtonMode ? w - h - 2 : w - 2;
    return {2, 2, std::max(2, right), std::max(2, h - 2)};
  }
  const TRect& cr = record->ClientRect;
  const int skinW = RectWidth(record->SkinRect);
  const int skinH = RectHeight(record->SkinRect);
  // Right and bottom keep the skin's distances from the edges: skin 100x21, ClientRect {4,3,96,18}
  // and a 150x21 control give {4,3,146,18}.
  TRect r{cr.Left, cr.Top, w + cr.Right - skinW, h + cr.Bottom - skinH};
  if (!FUseSkinFont) {
    // The skin image is stretched to the field's height: the text area
    // follows the stretch downward.
    r.Bottom = std::max(r.Bottom, cr.Bottom + (h - skinH));
  }
  // A control smaller than the skin gets an empty, not inverted, text area.
  r.Right = std::max(r.Left, r.Right);
  r.Bottom = std::max(r.Top, r.Bottom);
  return r;
}

void TbsSkinCustomEdit::SetButtonMode(bool value)
{
  if (value == FButtonMode)
    return;
  FButtonMode = value;
  // A newly shown or hidden button starts unpressed and cold; RepaintBorder recomputes the text
  // area, which the button narrows.
  FButtonHot = false;
  FButtonDown = false;
  RepaintBorder();
}

TRect TbsSkinCustomEdit::ButtonRect() const
{
  const int w = Width();
  const int h = Height();
  const TbsDataSkinEditControl* record = EditRecord();
  if (record == nullptr)
    return {w - h, 0, w, h};
  TRect r = record->ButtonRect;
  const int skinW = RectWidth(record->SkinRect);
  // A button starting at or past RightTopPoint.X lies in the fixed right slice and moves with the
  // right edge. With skin width 100, ButtonRect {80,2,98,19}, RightTopPoint.X 78 and a width of
  // 150, it becomes {130,2,148,19}.
  if (r.Left >= record->RightTopPoint.X) {
    r.Left += w - skinW;
    r.Right += w - skinW;
  }
  // With UseSkinFont off the image is stretched to the height, so the button grows downward with
  // it.
  if (!FUseSkinFont)
    r.Bottom += h - RectHeight(record->SkinRect);
  return r;
}

void TbsSkinCustomEdit::SetButtonState(bool hot, bool down)
{
  if (hot == FButtonHot && down == FButtonDown)
    return;
  FButtonHot = hot;
  FButtonDown = down;
  RepaintBorder();
}

// True means the message was consumed; false lets normal processing continue. Nothing is consumed
// outside button mode.
bool TbsSkinCustomEdit::ButtonMouse(TMessage& message)
{
  if (!FButtonMode)
    return false;
  // Screen point minus the window's top-left gives window coordinates, the space of ButtonRect and
  // TextRect.
  const auto windowPoint = [this](TPoint screen) {
    const TRect window = GetWindowRect(Handle());
    return TPoint{screen.X - window.Left, screen.Y - window.Top};
  };
  // Client coordinates start at the text area, so adding TextRect's top-left converts them to
  // window coordinates.
  const auto fromClient = [this](LPARAM lParam) {
    const TPoint p = PointFromLParam(lParam);
    const TRect text = TextRect();
    return TPoint{p.X + text.Left, p.Y + text.Top};
  };
  switch (message.Msg) {
  case WM_NCHITTEST: {
    const TPoint p = windowPoint(PointFromLParam(message.LParam));
    // HTOBJECT makes later non-client mouse messages carry it in WParam; the rest of the frame is
    // HTBORDER, and the text area gets the default hit test.
    if (ButtonRect().Contains(p))
      message.Result = HTOBJECT;
    else if (!TextRect().Contains(p))
      message.Result = HTBORDER;
    else
      return false;
    return true;
  }
  case WM_NCMOUSEMOVE:
    // A press survives only while the pointer stays on the button.
    SetButtonState(message.WParam == HTOBJECT, FButtonDown && message.WParam == HTOBJECT);
    return true;
  case WM_NCLBUTTONDOWN:
  case WM_NCLBUTTONDBLCLK:
    if (message.WParam != HTOBJECT)
      return false;
    SetButtonState(true, true);
    // Capture turns the following moves and the release into client messages, handled below.
    SetCapture(Handle());
    return true;
  case WM_MOUSEMOVE:
    // While the button is held the field has the mouse; the pointer only
    // decides whether the button shows pressed.
    if (!FButtonDown || GetCapture() != Handle())
      return false;
    SetButtonState(ButtonRect().Contains(fromClient(message.LParam)), true);
    return true;
  case WM_LBUTTONUP: {
    if (!FButtonDown)
      return false;
    const bool over = ButtonRect().Contains(fromClient(message.LParam));
    // Capture is released before the click handler runs; the click fires only when the release is
    // over the button, after focus is taken.
    ReleaseCapture();
    SetButtonState(over, false);
    if (over) {
      if (!Focused() && CanFocus())
        SetFocus();
      if (OnButtonClick)
        OnButtonClick(this);
    }
    return true;
  }
  case WM_CAPTURECHANGED:
    // Losing capture to another window cancels a press.
    if (FButtonDown)
      SetButtonState(false, false);
    return false;
  case WM_NCMOUSELEAVE:
  case CM_MOUSELEAVE:
    // While held, leaving does not reset the button; WM_MOUSEMOVE decides its look.
    if (!FButtonDown)
      SetButtonState(false, false);
    return false;
  default:
    return false;
  }
}

void TbsSkinCustomEdit::ApplySkin()
{
  ReadSkinRecord();
  const TbsDataSkinEditControl* record = EditRecord();
  // Suppresses DoFontChanged's resize while the skin font is set.
  FSettingColor = true;
  TFont font;
  font.Assign(FDefaultFont);
  if (record != nullptr && FUseSkinFont) {
    font.SetName(record->FontName);
    font.SetStyle(record->FontStyle);
    font.SetHeight(record->FontHeight);
  }
  // The skin's charset applies to both the skin font and the default font.
  if (FSkinData != nullptr && FSkinData->ResourceStrData() != nullptr)
    font.SetCharSet(FSkinData->ResourceStrData()->CharSet());
  SetFont(font);
  FSettingColor = false;
  // Lets the default sizes pass SetBounds unchanged; the call after the block then applies the
  // record's height rule.
  FSizing = true;
  if (record == nullptr) {
    if (FDefaultWidth > 0)
      SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0 && FUseSkinFont)
      SetHeight(FDefaultHeight);
  }
  FSizing = false;
  // Re-applies the height rule of the current record and font.
  SetBounds(Left(), Top(), Width(), Height());
  ApplyTextColor();
  RepaintBorder();
}

void TbsSkinCustomEdit::ApplyTextColor()
{
  const TbsDataSkinEditControl* record = EditRecord();
  TColor color;
  // The record's active colour while hovered or focused, its normal colour otherwise; without a
  // record the default font colour, or clGrayText when disabled.
  if (Enabled())
    color = record == nullptr ? FDefaultFont.Color() : (FActive ? record->ActiveFontColor : record->FontColor);
  else
    color = record == nullptr ? clGrayText : record->DisabledFontColor;
  // Skips SetFont and its change callbacks when the colour already matches.
  if (Font().Color() == color)
    return;
  FSettingColor = true;
  TFont font;
  font.Assign(Font());
  font.SetColor(color);
  SetFont(font);
  FSettingColor = false;
}

void TbsSkinCustomEdit::DoFontChanged()
{
  TbsCustomEdit::DoFontChanged();
  // With UseSkinFont off, a font change made elsewhere re-derives the height; changes made by
  // ApplySkin and ApplyTextColor are excluded by the flags.
  if (!FSettingColor && !FUseSkinFont && !FSizing)
    SetBounds(Left(), Top(), Width(), Height());
}

void TbsSkinCustomEdit::EnabledChanged()
{
  TbsCustomEdit::EnabledChanged();
  ReadSkinRecord();
  ApplyTextColor();
  RepaintBorder();
}

void TbsSkinCustomEdit::UpdateActive()
{
  // Runs after the base has processed focus and mouse messages, so Focused reflects the new state.
  const bool active = FMouseIn || Focused();
  if (active == FActive)
    return;
  FActive = active;
  ReadSkinRecord();
  // Only a skin record has active variants of the background, so the text area is repainted only
  // then.
  if (EditRecord() != nullptr) {
    ApplyTextColor();
    if (HandleAllocated())
      InvalidateRect(Handle(), std::nullopt, true);
  }
  RepaintBorder();
}

void TbsSkinCustomEdit::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_NCCALCSIZE: {
    const TRect text = TextRect();
    // Insets are TextRect's distances from each window edge, so the client area becomes exactly
    // the text area.
    InsetCalcSize(message, {text.Left, text.Top, Width() - text.Right, Height() - text.Bottom});
    return;
  }
  case WM_NCPAINT:
    PaintBorder();
    message.Result = 0;
    return;
  default:
    break;
  }
  // Button messages are taken before the base, so consumed clicks and drags never reach normal
  // edit handling.
  if (ButtonMouse(message))
    return;
  TbsCustomEdit::WndProc(message);
  switch (message.Msg) {
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    UpdateActive();
    break;
  case CM_MOUSEENTER:
    FMouseIn = true;
    UpdateActive();
    break;
  case CM_MOUSELEAVE:
    FMouseIn = false;
    UpdateActive();
    break;
  default:
    break;
  }
}

void TbsSkinCustomEdit::RepaintBorder()
{
  if (!HandleAllocated())
    return;
  // The text area's size may have changed with the record or the font.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TbsSkinCustomEdit::BuildBorderImage(TBitmap& image)
{
  const int w = Width();
  const int h = Height();
  const TbsDataSkinEditControl* record = EditRecord();
  const TBitmap* picture = record == nullptr ? nullptr : PictureAt(*FSkinData, record->PictureIndex);
  if (record == nullptr || picture == nullptr) {
    image.SetSize(w, h);
    TCanvas canvas(image);
    canvas.Brush().Color = clWindow;
    canvas.FillRect({0, 0, w, h});
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect({0, 0, w, h});
    canvas.Brush().Color = clBtnFace;
    canvas.FrameRect({1, 1, w - 1, h - 1});
    DrawButton(image);
    return;
  }
  // The active rectangle is used only when the record defines one.
  const TRect source = FActive && !IsNullRect(record->ActiveSkinRect) ? record->ActiveSkinRect : record->SkinRect;
  const int skinW = RectWidth(record->SkinRect);
  TBitmap strip;
  // Fixed left width LeftTopPoint.X and right width skinW minus RightTopPoint.X, middle stretched
  // to w. Skin width 100, points at 5 and 95, w 150: 5 + 140 + 5.
  BuildHorzThreeSliceImage(strip, record->LeftTopPoint.X, skinW - record->RightTopPoint.X, w, *picture, source);
  // The strip has the skin's height and is stretched only when the field is taller or shorter, as
  // with UseSkinFont off.
  if (strip.Height() == h) {
    image = strip;
  } else {
    image.SetSize(w, h);
    TCanvas canvas(image);
    canvas.StretchDraw({0, 0, w, h}, strip);
  }
  DrawButton(image);
}

void TbsSkinCustomEdit::DrawButton(TBitmap& image)
{
  if (!FButtonMode)
    return;
  const TRect button = ButtonRect();
  TCanvas canvas(image);
  const TbsDataSkinEditControl* record = EditRecord();
  const TBitmap* picture = record == nullptr ? nullptr : PictureAt(*FSkinData, record->PictureIndex);
  if (record == nullptr || picture == nullptr) {
    const bool pressed = FButtonDown && FButtonHot;
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = pressed ? static_cast<TColor>(0x00B59385)
                           : FButtonHot ? static_cast<TColor>(0x00D2BDB6)
                                        : clBtnFace;
    canvas.FillRect(button);
    canvas.Brush().Color = pressed || FButtonHot ? static_cast<TColor>(0x00800000) : clBtnShadow;
    canvas.FrameRect(button);
    return;
  }
  TRect source;
  // Disabled, then pressed (DownButtonRect, else ActiveButtonRect), then hot; a normal button
  // keeps the part already in the border image.
  if (!Enabled() && !IsNullRect(record->UnEnabledButtonRect))
    source = record->UnEnabledButtonRect;
  else if (FButtonDown && FButtonHot)
    source = IsNullRect(record->DownButtonRect) ? record->ActiveButtonRect : record->DownButtonRect;
  else if (FButtonHot)
    source = record->ActiveButtonRect;
  if (!IsNullRect(source))
    canvas.CopyRect(button, *picture, source);
}

void TbsSkinCustomEdit::PaintBorder()
{
  if (!HandleAllocated())
    return;
  ReadSkinRecord();
  TBitmap image;
  BuildBorderImage(image);
  // The window DC covers the whole window; DrawAround paints only the frame, leaving the text area
  // to the edit.
  TWindowDC dc(Handle(), TWindowDC::Window);
  DrawAround(dc.Canvas(), image, TextRect());
}

void TbsSkinCustomEdit::EraseBackground(TCanvas& canvas)
{
  // The canvas is the client area, whose origin is the text area's top-left.
  const TRect text = TextRect();
  const int w = text.Width();
  const int h = text.Height();
  if (w <= 0 || h <= 0)
    return;
  ReadSkinRecord();
  const TbsDataSkinEditControl* record = EditRecord();
  const TBitmap* picture = record == nullptr ? nullptr : PictureAt(*FSkinData, record->PictureIndex);
  if (record == nullptr || picture == nullptr) {
    canvas.Brush().Color = clWindow;
    canvas.FillRect({0, 0, w, h});
    return;
  }
  const TRect skin = FActive && !IsNullRect(record->ActiveSkinRect) ? record->ActiveSkinRect : record->SkinRect;
  const TRect& cr = record->ClientRect;
  // ClientRect is relative to SkinRect, so it is moved into picture coordinates of the chosen skin
  // rectangle.
  const TRect source = Offset(cr, skin.Left, skin.Top);
  // The parts of the fixed left and right slices inside the client rectangle, e.g. LeftTopPoint.X
  // 5 and ClientRect.Left 3 give 2.
  const int leftW = std::max(0, record->LeftTopPoint.X - cr.Left);
  const int rightW = std::max(0, cr.Right - record->RightTopPoint.X);
  TBitmap image;
  BuildHorzThreeSliceImage(image, leftW, rightW, w, *picture, source);
  // With UseSkinFont the height matches the skin's client height and the slice is drawn as is;
  // otherwise it is stretched to the text area.
  if (FUseSkinFont || image.Height() == h)
    canvas.Draw(0, 0, image);
  else
    canvas.StretchDraw({0, 0, w, h}, image);
}

// ---------------------------------------------------------------------------
// TbsSkinEdit

TbsSkinEdit::TbsSkinEdit(TComponent* owner) : TbsSkinCustomEdit(owner) {}
