/*
 * A memo control drawn from a skin record. The skin data supplies a picture, rectangles and
 * colours. The record's client rectangle becomes the memo's non-client frame, which the memo
 * paints itself, and the text area can be filled from the same picture. ReadSkinRecord looks the
 * record up again before each use, so a changed skin or record name takes effect on the next
 * ApplySkin, ApplyColors or paint. An optional external skinned scroll bar is kept in step: edits,
 * scrolling, resizing and enable changes call SyncScrollBar, and moving the bar scrolls the memo
 * through WM_VSCROLL.
 */
#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/FontFace.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinScrollBar.h"
#include "wm/Messages.h"
#include "wm/Window.h"

namespace {

// Returns the skin picture at index, or null when there is no skin data or the index is outside
// ActivePictures. An in-range slot may itself hold null, so callers still test the result.
const TBitmap* MemoPicture(const TbsSkinData* data, int index)
{
  if (data == nullptr || index < 0 || index >= static_cast<int>(data->ActivePictures.size()))
    return nullptr;
  return data->ActivePictures[static_cast<size_t>(index)].get();
}

}  // namespace

TbsSkinMemo::TbsSkinMemo(TComponent* owner) : TMemo(owner), FDefaultFont(SkinDefaultFont())
{
  // The control draws its own frame in WM_NCPAINT and relies on an external bar, so the built-in
  // border and scroll bars are switched off.
  SetBorderStyle(TBorderStyle::bsNone);
  SetScrollBars(TScrollStyle::ssNone);
  SetFont(FDefaultFont);
}

TbsSkinMemo::~TbsSkinMemo()
{
  // Detaches the callback, which captures this, so the bar cannot call into a destroyed memo.
  if (FVScrollBar != nullptr) {
    FVScrollBar->OnChange = nullptr;
    FVScrollBar->RemoveFreeNotification(this);
  }
}

const TbsDataSkinMemoControl* TbsSkinMemo::MemoRecord() const
{
  // Yields null when there is no record at FRecordIndex or when the record found there is of
  // another kind.
  return dynamic_cast<const TbsDataSkinMemoControl*>(SkinRecordAt(FSkinData, FRecordIndex));
}

void TbsSkinMemo::ReadSkinRecord()
{
  // A record found under the name but of the wrong type is treated as not found, so later code
  // tests only FRecordIndex or MemoRecord().
  FRecordIndex = FindSkinRecord(FSkinData, FSkinDataName);
  if (FRecordIndex != -1 && MemoRecord() == nullptr)
    FRecordIndex = -1;
}

void TbsSkinMemo::SetSkinData(TbsSkinData* value)
{
  // Free notification is moved from the old skin to the new one, so Notification can clear a skin
  // that is destroyed while still in use.
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    // An empty skin is stored but not applied; the memo keeps its current look until ApplySkin
    // runs.
    if (!FSkinData->IsEmpty())
      ApplySkin();
  }
}

void TbsSkinMemo::Notification(TComponent* component, TOperation operation)
{
  TMemo::Notification(component, operation);
  if (operation != opRemove)
    return;
  if (component == FSkinData) {
    FSkinData = nullptr;
    // Clearing the index with the pointer stops MemoRecord from reading a record of freed skin
    // data.
    FRecordIndex = -1;
  }
  if (component == FVScrollBar)
    FVScrollBar = nullptr;
}

void TbsSkinMemo::SetDefaultFont(const TFont& font)
{
  FDefaultFont.Assign(font);
  ApplySkin();
}

void TbsSkinMemo::SetUseSkinFont(bool value)
{
  FUseSkinFont = value;
  ApplySkin();
}

void TbsSkinMemo::SetBitMapBG(bool value)
{
  if (value == FBitMapBG)
    return;
  FBitMapBG = value;
  // A bitmap background needs transparent text drawing, because EraseBackground paints the picture
  // under the text.
  SetTransparentText(value);
  ApplyColors();
}

void TbsSkinMemo::SetVScrollBar(TbsSkinScrollBar* value)
{
  if (FVScrollBar != nullptr) {
    FVScrollBar->OnChange = nullptr;
    FVScrollBar->RemoveFreeNotification(this);
  }
  FVScrollBar = value;
  if (FVScrollBar != nullptr) {
    FVScrollBar->FreeNotification(this);
    // A new bar starts with an empty range; the SyncScrollBar call at the end of this method sets
    // the real range.
    FVScrollBar->SetMin(0);
    FVScrollBar->SetMax(0);
    FVScrollBar->SetPosition(0);
    FVScrollBar->OnChange = [this](TComponent*) {
      if (FVScrollBar == nullptr)
        return;
      // The bar's position is the first visible line.
      const int position = FVScrollBar->Position() & 0xFFFF;
      Perform(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position));
      Invalidate();
    };
  }
  SyncScrollBar();
}

void TbsSkinMemo::SyncScrollBar()
{
  // FSyncing stops a nested call made while the bar is being updated from running the sync again.
  // It is cleared on both exits.
  if (FVScrollBar == nullptr || FSyncing)
    return;
  FSyncing = true;
  if (!Enabled()) {
    FVScrollBar->SetEnabled(false);
    FSyncing = false;
    return;
  }
  // The lines shown whole: those of the text rectangle, which leaves room
  // above the first line for tall accents.
  const int textHeight = Font().Face()->Metrics().Height;
  TRect textRect;
  Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textRect));
  // For example, a text rectangle 100 pixels high with a 16-pixel font gives 6 whole lines. A zero
  // font height counts as one line, which avoids a division by zero.
  const int visible = textHeight > 0 ? textRect.Height() / textHeight : 1;
  const int lines = static_cast<int>(Perform(EM_GETLINECOUNT));
  const int first = static_cast<int>(Perform(EM_GETFIRSTVISIBLELINE));
  // The bar is enabled only when the text has more lines than fit. For example, 20 lines with 6
  // visible gives range 0..20, page 7, and the current first line as position.
  if (visible < lines) {
    FVScrollBar->SetScrollRange(0, lines, visible + 1, first);
    FVScrollBar->SetEnabled(true);
  } else {
    FVScrollBar->SetScrollRange(0, 0, 0, 0);
    FVScrollBar->SetEnabled(false);
  }
  FSyncing = false;
}

TRect TbsSkinMemo::ClientInsets() const
{
  const TbsDataSkinMemoControl* record = MemoRecord();
  if (record == nullptr)
    return {2, 2, 2, 2};
  const TRect& cr = record->ClientRect;
  // The insets are the distances from the skin rectangle's edges to the record's client rectangle.
  // For example, a 100×40 skin rect with client rect {3,4,97,36} gives insets {3,4,3,4}.
  return {cr.Left, cr.Top, RectWidth(record->SkinRect) - cr.Right, RectHeight(record->SkinRect) - cr.Bottom};
}

void TbsSkinMemo::ApplySkin()
{
  ReadSkinRecord();
  const TbsDataSkinMemoControl* record = MemoRecord();
  FSettingColor = true;
  TFont font;
  // The font starts from the default font. A record's name, style and height replace it only when
  // FUseSkinFont is set, and the skin's resource charset applies in either case.
  font.Assign(FDefaultFont);
  if (record != nullptr && FUseSkinFont) {
    font.SetName(record->FontName);
    font.SetStyle(record->FontStyle);
    font.SetHeight(record->FontHeight);
  }
  if (FSkinData != nullptr && FSkinData->ResourceStrData() != nullptr)
    font.SetCharSet(FSkinData->ResourceStrData()->CharSet());
  SetFont(font);
  FSettingColor = false;
  // The frame is refreshed before the colours are applied, because a different record can change
  // the insets.
  RepaintBorder();
  ApplyColors();
  SyncScrollBar();
  // The pair's layout follows the memo's new frame.
  if (FVScrollBar != nullptr) {
    const TAlign align = FVScrollBar->Align();
    FVScrollBar->SetAlign(TAlign::alNone);
    FVScrollBar->SetAlign(align);
  }
}

void TbsSkinMemo::ApplyColors()
{
  ReadSkinRecord();
  const TbsDataSkinMemoControl* record = MemoRecord();
  TColor fontColor;
  // A disabled memo always shows gray text. Otherwise a record's normal or active colour is used,
  // and the default font's colour when there is no record.
  if (!Enabled())
    fontColor = clGrayText;
  else if (record == nullptr)
    fontColor = FDefaultFont.Color();
  else
    fontColor = FActive ? record->ActiveFontColor : record->FontColor;
  TColor background = clWindow;
  if (record != nullptr)
    background = FActive ? record->ActiveBGColor : record->BGColor;
  // Colour and font are set only when they differ, so repeated calls do not trigger needless
  // changes and repaints.
  if (Color() != background)
    SetColor(background);
  if (Font().Color() != fontColor) {
    FSettingColor = true;
    TFont font;
    font.Assign(Font());
    font.SetColor(fontColor);
    SetFont(font);
    FSettingColor = false;
  }
  // The whole client area is invalidated with erase, so the new background replaces the old one.
  if (HandleAllocated())
    InvalidateRect(Handle(), std::nullopt, true);
}

void TbsSkinMemo::EnabledChanged()
{
  TMemo::EnabledChanged();
  SyncScrollBar();
  ApplyColors();
  RepaintBorder();
}

void TbsSkinMemo::UpdateActive()
{
  // The memo is active while the mouse is over it or it has the focus. The look is updated only
  // when this state flips.
  const bool active = FMouseIn || Focused();
  if (active == FActive)
    return;
  FActive = active;
  ReadSkinRecord();
  // Without a record there are no active colours to switch, so only the border, which may use
  // ActiveSkinRect, is repainted.
  if (MemoRecord() != nullptr)
    ApplyColors();
  RepaintBorder();
}

void TbsSkinMemo::Change()
{
  TMemo::Change();
  SyncScrollBar();
}

void TbsSkinMemo::ScrollChanged()
{
  TMemo::ScrollChanged();
  SyncScrollBar();
  // A bitmap background does not scroll with the text, so the whole area is redrawn after each
  // scroll.
  if (FBitMapBG)
    Invalidate();
}

void TbsSkinMemo::Resize()
{
  TMemo::Resize();
  SyncScrollBar();
  RepaintBorder();
}

std::string TbsSkinMemo::MenuCaption(const std::string& text) const
{
  return SkinEditMenuCaption(FSkinData, text);
}

TMenuPresenter* TbsSkinMemo::MenuPresenter()
{
  if (!TbsSkinMenuPresenter::SkinHasMenuLook(FSkinData))
    return nullptr;
  FMenuPresenter.SetSkinData(FSkinData);
  return &FMenuPresenter;
}

void TbsSkinMemo::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_NCCALCSIZE: {
    ReadSkinRecord();
    const TRect insets = ClientInsets();
    // The proposed client rectangle is shrunk by the skin insets. The message is not passed to
    // TMemo, so no standard frame is added on top.
    TRect* rect = &NcCalcSizeRect(message.WParam, message.LParam);
    rect->Left += insets.Left;
    rect->Top += insets.Top;
    // Clamping keeps the rectangle from inverting when the control is smaller than its insets. For
    // example, a width of 3 with insets 2 and 2 leaves a zero-width client area.
    rect->Right = std::max(rect->Left, rect->Right - insets.Right);
    rect->Bottom = std::max(rect->Top, rect->Bottom - insets.Bottom);
    message.Result = 0;
    return;
  }
  case WM_NCPAINT:
    PaintBorder();
    message.Result = 0;
    return;
  case WM_MOUSEWHEEL:
    // One line per wheel notch, whatever the notch size.
    Perform(WM_VSCROLL, static_cast<int16_t>(HIWORD(message.WParam)) > 0 ? SB_LINEUP : SB_LINEDOWN);
    message.Result = 0;
    return;
  default:
    break;
  }
  // The following cases run after TMemo has handled the message, so line counts and the first
  // visible line already reflect the edit or focus change.
  TMemo::WndProc(message);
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
  case WM_KEYDOWN:
  case WM_CHAR:
  case WM_CUT:
  case WM_PASTE:
  case WM_CLEAR:
  case WM_UNDO:
  case WM_SETTEXT:
    SyncScrollBar();
    if (FBitMapBG)
      Invalidate();
    break;
  case WM_MOUSEMOVE:
    // Dragging a selection with the left button can scroll the text, so the bar is synced while
    // the button is held.
    if (message.WParam & MK_LBUTTON)
      SyncScrollBar();
    break;
  default:
    break;
  }
}

void TbsSkinMemo::RepaintBorder()
{
  if (!HandleAllocated())
    return;
  // SWP_FRAMECHANGED makes the window send WM_NCCALCSIZE again, so new insets take effect.
  // RDW_FRAME then requests a fresh WM_NCPAINT.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(Handle(), std::nullopt, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

void TbsSkinMemo::PaintBorder()
{
  if (!HandleAllocated())
    return;
  ReadSkinRecord();
  const int w = Width();
  const int h = Height();
  const TRect insets = ClientInsets();
  // The inner rectangle is the window minus the insets, clamped so it never inverts.
  const TRect inner{insets.Left, insets.Top, std::max(insets.Left, w - insets.Right),
                    std::max(insets.Top, h - insets.Bottom)};
  TBitmap image;
  const TbsDataSkinMemoControl* record = MemoRecord();
  const TBitmap* picture = record == nullptr ? nullptr : MemoPicture(FSkinData, record->PictureIndex);
  // Without a skin picture, the fallback draws a background fill with a shadow outer frame and a
  // face-coloured inner frame.
  if (picture == nullptr) {
    image.SetSize(w, h);
    TCanvas canvas(image);
    canvas.Brush().Color = Color();
    canvas.FillRect({0, 0, w, h});
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect({0, 0, w, h});
    canvas.Brush().Color = clBtnFace;
    canvas.FrameRect({1, 1, w - 1, h - 1});
  } else {
    TbsSkinGeometry geometry;
    geometry.Read(*FSkinData, *record);
    // The active rectangle is used only when the memo is active and the record defines one;
    // otherwise the normal skin rectangle is used.
    const TRect source = FActive && !IsNullRect(record->ActiveSkinRect) ? record->ActiveSkinRect : record->SkinRect;
    geometry.Compose(image, *picture, source, w, h);
    // The composed image is stretched to the window size when the geometry produced a different
    // size, so the strips below copy matching pixels.
    if (image.Width() != w || image.Height() != h) {
      TBitmap sized;
      sized.SetSize(w, h);
      TCanvas canvas(sized);
      canvas.StretchDraw({0, 0, w, h}, image);
      image = sized;
    }
  }
  TWindowDC dc(Handle(), TWindowDC::Window);
  TCanvas& canvas = dc.Canvas();
  // Only the four strips outside the inner rectangle are copied, which leaves the text area drawn
  // by the edit untouched. Empty strips are skipped.
  const TRect strips[4] = {{0, 0, w, inner.Top},
                           {0, inner.Bottom, w, h},
                           {0, inner.Top, inner.Left, inner.Bottom},
                           {inner.Right, inner.Top, w, inner.Bottom}};
  for (const TRect& r : strips)
    if (r.Right > r.Left && r.Bottom > r.Top)
      canvas.CopyRect(r, image, r);
}

void TbsSkinMemo::EraseBackground(TCanvas& canvas)
{
  const TRect client = ClientRect();
  if (!FBitMapBG) {
    canvas.Brush().Color = Color();
    canvas.FillRect(client);
    return;
  }
  ReadSkinRecord();
  const TbsDataSkinMemoControl* record = MemoRecord();
  const TBitmap* picture = record == nullptr ? nullptr : MemoPicture(FSkinData, record->PictureIndex);
  if (picture == nullptr) {
    canvas.Brush().Color = clWindow;
    canvas.FillRect(client);
    return;
  }
  const TRect skin = FActive && !IsNullRect(record->ActiveSkinRect) ? record->ActiveSkinRect : record->SkinRect;
  const TRect& cr = record->ClientRect;
  // The source is the client rectangle offset into the chosen skin rectangle, stretched over the
  // whole client area. For example, skin.Left 10 and cr.Left 3 give a source left of 13.
  canvas.CopyRect(client, *picture, {skin.Left + cr.Left, skin.Top + cr.Top, skin.Left + cr.Right, skin.Top + cr.Bottom});
}
