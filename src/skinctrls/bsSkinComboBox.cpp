/*
 * A skinned look shared by the plain, font and colour combo boxes. It finds a combo-box record in
 * the attached skin data, places the button and text field from it, and paints the closed box with
 * the skin picture or a plain fallback. The dropdown list borrows the list-box record the combo
 * record names, through FListLook and DrawItem. DropDown can make the list layered and fade it in
 * on a timer that WndProc routes to FadeStep, and CloseUp stops it. DefaultHandler sends keys to
 * HandleSkinKey. Steps specific to one kind of box are chosen with if constexpr on the base.
 */
#include "skinctrls/bsSkinComboBox.h"

#include <algorithm>
#include <type_traits>

#include "gfx/Canvas.h"
#include "gfx/TextPlacement.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "wm/Messages.h"
#include "wm/Window.h"

namespace {

const TBitmap* ComboPicture(const TbsSkinData* data, int index)
{
  // An out-of-range or missing picture gives null, which the paint paths treat as no skin.
  if (data == nullptr || index < 0 || index >= static_cast<int>(data->ActivePictures.size()))
    return nullptr;
  return data->ActivePictures[static_cast<size_t>(index)].get();
}

TRect Moved(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// A framed box: navy while pressed or hot, else the button face.
void DrawDefaultButton(TCanvas& canvas, const TRect& r, bool pressed, bool hot)
{
  canvas.Brush().Style = TBrushStyle::bsSolid;
  // Three fills: pressed, hot, or the plain button face.
  canvas.Brush().Color = pressed ? static_cast<TColor>(0x00B59385) : hot ? static_cast<TColor>(0x00D2BDB6) : clBtnFace;
  canvas.FillRect(r);
  canvas.Brush().Color = pressed || hot ? static_cast<TColor>(0x00800000) : clBtnShadow;
  canvas.FrameRect(r);
}

}  // namespace

template <class Base>
TbsSkinComboLook<Base>::TbsSkinComboLook(TComponent* owner) : Base(owner), FDefaultFont(SkinDefaultFont())
{
  this->SetTabStop(true);
  TbsPopupListCaption caption;
  caption.DefaultFont.Assign(SkinDefaultFont());
  FListLook.SetCaption(caption);
  // The list keeps a pointer to FListLook, a member of this object, so the destructor clears it
  // first.
  this->ListBox().SetFrameLook(&FListLook);
}

template <class Base>
TbsSkinComboLook<Base>::~TbsSkinComboLook()
{
  this->ListBox().SetFrameLook(nullptr);
}

template <class Base>
void TbsSkinComboLook<Base>::UpdateListLook()
{
  const TbsDataSkinComboBox* combo = ComboRecord();
  // An empty record name when no combo record is found.
  FListLook.SetSkin(FSkinData, combo != nullptr ? combo->ListBoxName : std::string());
  this->ListBox().FrameLookChanged();
}

template <class Base>
const TbsDataSkinComboBox* TbsSkinComboLook<Base>::ComboRecord() const
{
  return dynamic_cast<const TbsDataSkinComboBox*>(SkinRecordAt(FSkinData, FRecordIndex));
}

template <class Base>
void TbsSkinComboLook<Base>::ReadSkinRecord()
{
  FRecordIndex = FindSkinRecord(FSkinData, FSkinDataName);
  // An index naming a record of another kind is dropped, so every use of ComboRecord sees a combo
  // record or nothing.
  if (FRecordIndex != -1 && ComboRecord() == nullptr)
    FRecordIndex = -1;
}

template <class Base>
void TbsSkinComboLook<Base>::SetSkinData(TbsSkinData* value)
{
  // The free notification moves to the new skin data, so Notification can clear the pointer if
  // that data is freed.
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    // Empty skin data only refreshes the list look; the box is not resized.
    if (!FSkinData->IsEmpty()) {
      ApplySkin();
      return;
    }
  }
  UpdateListLook();
}

template <class Base>
void TbsSkinComboLook<Base>::Notification(TComponent* component, TOperation operation)
{
  Base::Notification(component, operation);
  // The freed skin data is forgotten along with its record index, and the list drops its skin.
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FRecordIndex = -1;
    UpdateListLook();
  }
}

template <class Base>
void TbsSkinComboLook<Base>::SetDefaultFont(const TFont& font)
{
  FDefaultFont.Assign(font);
  this->Invalidate();
}

template <class Base>
void TbsSkinComboLook<Base>::SetUseSkinFont(bool value)
{
  FUseSkinFont = value;
  ChangeListCaption([value](TbsPopupListCaption& caption) { caption.UseSkinFont = value; });
  this->Invalidate();
}

template <class Base>
void TbsSkinComboLook<Base>::ChangeListCaption(const std::function<void(TbsPopupListCaption&)>& change)
{
  TbsPopupListCaption caption = FListLook.Caption();
  // Taken before the change, so turning the bar off still relays out the list.
  const bool shown = caption.Mode;
  change(caption);
  FListLook.SetCaption(caption);
  // Without the bar before or after, the list's layout and looks stay.
  if (shown || caption.Mode)
    this->ListBox().FrameLookChanged();
}

// ---------------------------------------------------------------------------
// The open list's translucency

template <class Base>
void TbsSkinComboLook<Base>::SetListAlpha(int alpha)
{
  TCustomListBox& list = this->ListBox();
  // Without a list handle this does nothing; DropDown creates the handle first when it needs
  // translucency.
  if (!list.HandleAllocated())
    return;
  const HWND hwnd = list.Handle();
  const DWORD ex = GetWindowExStyle(hwnd);
  const bool layered = alpha < 255;
  // An opaque alpha on a list that is not layered has nothing to undo.
  if (!layered && !(ex & WS_EX_LAYERED))
    return;
  // Alpha 255 also removes the layered style, and the value is clamped to 0 to 255.
  SetWindowExStyle(hwnd, layered ? (ex | WS_EX_LAYERED) : (ex & ~DWORD(WS_EX_LAYERED)));
  SetWindowAlpha(hwnd, static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
}

template <class Base>
void TbsSkinComboLook<Base>::DropDown()
{
  // Translucency needs both a blending option and platform support for layered windows.
  const bool translucent = (FAlphaBlend || FAlphaBlendAnimation) && SupportsLayeredAlpha();
  if (!this->DroppedDown() && this->HandleAllocated() && this->Items().Count() > 0) {
    // The list takes its alpha before it shows, so it never flashes opaque;
    // every opening starts the fade afresh.
    FFadeAlpha = FAlphaBlendAnimation ? 0 : FAlphaBlendValue;
    if (translucent)
      this->ListBox().HandleNeeded();
    // An opaque alpha here clears any layered style left from an earlier opening.
    SetListAlpha(translucent ? FFadeAlpha : 255);
  }
  Base::DropDown();
  // The fade timer starts only if the base actually opened the list.
  if (translucent && FAlphaBlendAnimation && this->DroppedDown())
    SetTimer(this->Handle(), COMBO_LIST_FADE_TIMER, ComboListFadeMs);
}

template <class Base>
void TbsSkinComboLook<Base>::FadeStep()
{
  // The fade rises 2 per tick toward the blend value, or toward 255 when only the animation is on.
  // From 0 to a goal of 200 takes 100 ticks.
  const int goal = FAlphaBlend ? FAlphaBlendValue : 255;
  // A list closed mid-fade or a reached goal stops the timer.
  if (!this->DroppedDown() || FFadeAlpha >= goal) {
    KillTimer(this->Handle(), COMBO_LIST_FADE_TIMER);
    return;
  }
  FFadeAlpha = std::min(goal, FFadeAlpha + 2);
  SetListAlpha(FFadeAlpha);
  if (FFadeAlpha >= goal)
    KillTimer(this->Handle(), COMBO_LIST_FADE_TIMER);
}

template <class Base>
void TbsSkinComboLook<Base>::CloseUp(bool accept)
{
  // Closing always stops the fade timer, even in mid-fade.
  if (this->HandleAllocated())
    KillTimer(this->Handle(), COMBO_LIST_FADE_TIMER);
  Base::CloseUp(accept);
}

template <class Base>
void TbsSkinComboLook<Base>::ApplySkin()
{
  ReadSkinRecord();
  // Going through SetBounds applies the record's height again under the new skin.
  SetBounds(this->Left(), this->Top(), this->Width(), this->Height());
  // The open list's rows are as high as the skin's row image.
  if (const TbsDataSkinListBox* list = ListRecord(); list != nullptr && !IsNullRect(list->ItemRect))
    this->SetItemHeight(RectHeight(list->ItemRect));
  UpdateListLook();
  this->Invalidate();
}

template <class Base>
void TbsSkinComboLook<Base>::SetBounds(int left, int top, int width, int height)
{
  ReadSkinRecord();
  // With FUseSkinSize the record's height replaces the requested one; the width is kept.
  if (const TbsDataSkinComboBox* record = ComboRecord();
      FUseSkinSize && record != nullptr && !IsNullRect(record->SkinRect))
    height = RectHeight(record->SkinRect);
  Base::SetBounds(left, top, width, height);
}

template <class Base>
void TbsSkinComboLook<Base>::SetUseSkinSize(bool value)
{
  if (value == FUseSkinSize)
    return;
  FUseSkinSize = value;
  SetBounds(this->Left(), this->Top(), this->Width(), this->Height());
  this->Invalidate();
}

template <class Base>
TRect TbsSkinComboLook<Base>::ButtonRect() const
{
  const TbsDataSkinComboBox* record = ComboRecord();
  const int w = this->Width();
  const int h = this->Height();
  // Without a record the button is 17 pixels wide with a 2-pixel margin: for 120 by 22 it is {101,
  // 2, 118, 20}.
  if (record == nullptr)
    return {w - 19, 2, w - 2, h - 2};
  TRect r = record->ButtonRect;
  // A button at or right of RightTopPoint follows the right edge: with a 100-wide skin and a
  // 150-wide box it moves 50 pixels.
  if (r.Left >= record->RightTopPoint.X)
    r = Moved(r, w - RectWidth(record->SkinRect), 0);
  // When the box does not take the skin's height, the button grows with the extra height.
  if (!FUseSkinSize)
    r.Bottom += h - RectHeight(record->SkinRect);
  return r;
}

template <class Base>
TRect TbsSkinComboLook<Base>::FieldRect() const
{
  const TbsDataSkinComboBox* record = ComboRecord();
  const int w = this->Width();
  const int h = this->Height();
  // The field ends one pixel left of the default button and never has a right edge below 2.
  if (record == nullptr)
    return {2, 2, std::max(2, w - 19 - 1), h - 2};
  TRect r = record->ClientRect;
  // The right edge keeps its distance from the control's right side, never falling left of the
  // field's left edge.
  r.Right = std::max(r.Left, w + record->ClientRect.Right - RectWidth(record->SkinRect));
  if (!FUseSkinSize)
    r.Bottom = std::max(r.Top, r.Bottom + h - RectHeight(record->SkinRect));
  return r;
}

template <class Base>
void TbsSkinComboLook<Base>::SetButtonHot(bool hot)
{
  if (hot == FButtonHot)
    return;
  FButtonHot = hot;
  this->Invalidate();
}

template <class Base>
void TbsSkinComboLook<Base>::DefaultHandler(TMessage& message)
{
  if (message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) {
    // Alt counts as held for a system key, or when GetKeyState reports VK_MENU down (a negative
    // value).
    const bool alt = message.Msg == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    // Keys handled here never reach the base's default handling.
    if (HandleSkinKey(static_cast<uint16_t>(message.WParam), alt))
      return;
  }
  Base::DefaultHandler(message);
}

template <class Base>
bool TbsSkinComboLook<Base>::HandleSkinKey(uint16_t key, bool alt)
{
  const bool open = this->DroppedDown();
  switch (key) {
  // Alt+Up or Alt+Left closes the list, and Alt+Down or Alt+Right opens it. Without Alt the arrows
  // go to the base.
  case VK_UP:
  case VK_LEFT:
    if (!alt)
      return false;
    if (open)
      this->SetDroppedDown(false);
    return true;
  case VK_DOWN:
  case VK_RIGHT:
    if (!alt)
      return false;
    if (!open)
      this->SetDroppedDown(true);
    return true;
  case VK_PRIOR:
  case VK_NEXT: {
    const int count = this->Items().Count();
    if (count == 0)
      return true;
    const int index = open ? this->ListBox().ItemIndex() : this->ItemIndex();
    // A page is DropDownCount rows. With 8 rows, Page Up from 20 gives 11, and Page Down from 20
    // gives 27 or the last item. Page Down with nothing selected gives 6.
    const int target = key == VK_PRIOR ? std::max(0, index - this->DropDownCount() - 1)
                                       : std::min(count - 1, index + this->DropDownCount() - 1);
    if (target < 0)
      return true;
    // The open list only moves its highlight; the closed field selects.
    if (open)
      this->ListBox().SetItemIndex(target);
    else
      this->SelectByUser(target);
    return true;
  }
  default:
    return false;
  }
}

template <class Base>
void TbsSkinComboLook<Base>::WndProc(TMessage& message)
{
  // The fade timer is handled here and never passed on.
  if (message.Msg == WM_TIMER && message.WParam == COMBO_LIST_FADE_TIMER) {
    FadeStep();
    return;
  }
  // The base runs first; hot tracking and focus repaints follow.
  Base::WndProc(message);
  switch (message.Msg) {
  case WM_MOUSEMOVE:
    SetButtonHot(ButtonRect().Contains(PointFromLParam(message.LParam)));
    break;
  case CM_MOUSELEAVE:
    SetButtonHot(false);
    break;
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    // The field's highlight depends on focus, so a focus change repaints.
    this->Invalidate();
    break;
  default:
    break;
  }
}

template <class Base>
void TbsSkinComboLook<Base>::DrawShownText(TCanvas& canvas, const TRect& rect)
{
  const int index = this->ItemIndex();
  // An item index outside the list counts as no item.
  const bool showsItem = index >= 0 && index < this->Items().Count();
  if constexpr (std::is_base_of_v<TColorBox, Base>) {
    if (!showsItem)
      return;  // a colour the list lacks: the field's background only
  }
  // With no entry selected the field still shows the kept text (a font name
  // the list lacks, a template name before the templates came).
  DrawEntry(canvas, showsItem ? index : -1, showsItem ? this->Items()[index] : this->Text(), rect);
}

// The TrueType mark of a font list row: two small overlapping "T" shapes,
// 8 x 9 each, a grey one 7 pixels above the row's middle at its left edge
// and a black one 4 pixels right of and below it.
void DrawTrueTypeMark(TCanvas& canvas, int left, int middle)
{
  // Each shape is an 8 by 2 bar with a 2 by 7 stem under its middle.
  const auto tee = [&canvas](int x, int y, TColor color) {
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = color;
    canvas.FillRect({x, y, x + 8, y + 2});          // the bar
    canvas.FillRect({x + 3, y + 2, x + 5, y + 9});  // the stem
  };
  tee(left, middle - 7, static_cast<TColor>(0x00808080));
  tee(left + 4, middle - 3, clBlack);
}

// Whether a font list entry is a TrueType family: its data holds the
// family's flags; entries without (listed by the framework, which lists
// outline families only) are.
bool ListsTrueType(const TListItems& items, int index)
{
  // The item's data holds the flag bits directly; zero counts as TrueType.
  const auto flags = reinterpret_cast<uintptr_t>(items.Objects(index));
  return flags == 0 || (flags & ffTrueType) != 0;
}

// Where a font list row's name starts: right of the mark.
constexpr int FontNameIndent = 15;

template <class Base>
void TbsSkinComboLook<Base>::DrawEntry(TCanvas& canvas, int index, const std::string& text, const TRect& rect)
{
  int left = rect.Left + 2;
  if constexpr (std::is_base_of_v<TColorBox, Base>) {
    // With names hidden, the swatch fills the whole rectangle, and a row with no index draws
    // nothing.
    if (!EntryNamesShown()) {
      // The swatch alone, filling the rectangle inset by 2.
      const TRect swatch{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
      if (index >= 0 && !swatch.IsEmpty()) {
        canvas.Brush().Style = TBrushStyle::bsSolid;
        canvas.Brush().Color = ColorToRGB(this->Colors(index));
        canvas.FillRect(swatch);
        canvas.Brush().Color = clBlack;
        canvas.FrameRect(swatch);
      }
      return;
    }
    // A square swatch the row height minus 4. For a 16-high row at left 0 it spans 2 to 14, and
    // the text starts at 19.
    const TRect swatch{rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2};
    if (index >= 0 && swatch.Right > swatch.Left && swatch.Bottom > swatch.Top) {
      canvas.Brush().Style = TBrushStyle::bsSolid;
      canvas.Brush().Color = ColorToRGB(this->Colors(index));
      canvas.FillRect(swatch);
      canvas.Brush().Color = clBlack;
      canvas.FrameRect(swatch);
      left = swatch.Right + 5;
    }
  }
  // An empty name draws nothing more; only a colour box may have drawn its swatch above.
  if (text.empty())
    return;
  canvas.SetTransparentText(true);
  // TextRect clips the text to rect, and CenteredTextTop centres it vertically.
  canvas.TextRect(rect, left, CenteredTextTop(canvas, rect), text);
}

template <class Base>
const TbsDataSkinListBox* TbsSkinComboLook<Base>::ListRecord() const
{
  const TbsDataSkinComboBox* combo = ComboRecord();
  if (combo == nullptr || combo->ListBoxName.empty())
    return nullptr;
  return dynamic_cast<const TbsDataSkinListBox*>(
      SkinRecordAt(FSkinData, FindSkinRecord(FSkinData, combo->ListBoxName)));
}

template <class Base>
void TbsSkinComboLook<Base>::DrawItem(TCanvas& canvas, int index, const TRect& rect, TOwnerDrawState state)
{
  // The edit part never uses the list record, so it always takes the fallback paths.
  const TbsDataSkinListBox* record = (state & odComboBoxEdit) ? nullptr : ListRecord();
  const TBitmap* picture = record == nullptr ? nullptr : ComboPicture(FSkinData, record->PictureIndex);
  if (record == nullptr || picture == nullptr || IsNullRect(record->ItemRect)) {
    if constexpr (std::is_base_of_v<TFontComboBox, Base>) {
      if (!(state & odComboBoxEdit)) {
        // The framework's row with the name moved right of the mark.
        TRect named = rect;
        // The framework draws the name 13 pixels further right. The strip left of it is filled
        // with the selection or box colour, then the mark is drawn there.
        named.Left += FontNameIndent - 2;
        Base::DrawItem(canvas, index, named, state);
        const bool selected = (state & odSelected) != 0;
        canvas.Brush().Style = TBrushStyle::bsSolid;
        canvas.Brush().Color = selected ? clHighlight : this->Color();
        canvas.FillRect({rect.Left, rect.Top, named.Left, rect.Bottom});
        if (ListsTrueType(this->Items(), index))
          DrawTrueTypeMark(canvas, rect.Left, rect.Top + rect.Height() / 2);
        return;
      }
    }
    if constexpr (std::is_base_of_v<TColorBox, Base>) {
      if (!EntryNamesShown()) {
        canvas.Brush().Style = TBrushStyle::bsSolid;
        canvas.Brush().Color = (state & odSelected) ? clHighlight : this->Color();
        canvas.FillRect(rect);
        // With names hidden, the row is filled, then only the swatch is drawn.
        DrawEntry(canvas, index, std::string(), rect);
        return;
      }
    }
    Base::DrawItem(canvas, index, rect, state);
    return;
  }
  const bool selected = (state & odSelected) != 0;
  // The selected row uses the active row image when the record has one.
  const TRect source = selected && !IsNullRect(record->ActiveItemRect) ? record->ActiveItemRect : record->ItemRect;
  TBitmap row;
  // The row image is three-sliced to the row width, and stretched only when its height differs
  // from the row.
  BuildHorzThreeSliceImage(row, record->ItemLeftOffset, record->ItemRightOffset, rect.Width(), *picture, source);
  if (row.Height() == rect.Height())
    canvas.Draw(rect.Left, rect.Top, row);
  else
    canvas.StretchDraw(rect, row);
  // The text rectangle moves to the row and grows with it as the row grows past the record's row
  // image.
  TRect text = Moved(record->ItemTextRect, rect.Left, rect.Top);
  text.Right += rect.Width() - RectWidth(record->ItemRect);
  text.Bottom += rect.Height() - RectHeight(record->ItemRect);
  if (IsNullRect(record->ItemTextRect))
    text = rect;
  const std::string& name = this->Items()[index];
  if (FUseSkinFont) {
    canvas.Font().SetName(record->FontName);
    canvas.Font().SetStyle(record->FontStyle);
    canvas.Font().SetHeight(record->FontHeight);
  } else {
    canvas.Font().Assign(FDefaultFont);
  }
  // Each family name also names the font it is drawn in.
  if constexpr (std::is_base_of_v<TFontComboBox, Base>) {
    // Each family in its own face, as in the framework's rows.
    canvas.Font().SetName(name);
    canvas.Font().SetStyle(0);
  }
  canvas.Font().SetColor((state & odDisabled) ? clGrayText : selected ? record->ActiveFontColor : record->FontColor);
  if constexpr (std::is_base_of_v<TFontComboBox, Base>) {
    // The text colour is saved before the mark and set again after it.
    const TColor textColor = canvas.Font().Color();
    if (ListsTrueType(this->Items(), index))
      DrawTrueTypeMark(canvas, text.Left, text.Top + text.Height() / 2);
    canvas.Font().SetColor(textColor);
    text.Left += FontNameIndent - 2;
  }
  canvas.Save();
  // The clip keeps long names inside the text rectangle.
  canvas.IntersectClipRect(text);
  DrawEntry(canvas, index, name, text);
  canvas.Restore();
}

template <class Base>
void TbsSkinComboLook<Base>::Paint()
{
  // Reading again on every paint keeps the record index in step with the skin data.
  ReadSkinRecord();
  const TbsDataSkinComboBox* record = ComboRecord();
  const TBitmap* picture = record == nullptr ? nullptr : ComboPicture(FSkinData, record->PictureIndex);
  if (record != nullptr && picture != nullptr) {
    PaintSkin(*record, *picture);
    return;
  }
  TCanvas& canvas = this->Canvas();
  const TRect client = this->ClientRect();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(client);
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect(client);
  canvas.Brush().Color = clWindow;
  canvas.FillRect({client.Left + 1, client.Top + 1, client.Right - 1, client.Bottom - 1});
  const TRect button = ButtonRect();
  // The button looks pressed only while the list is open and the mouse is over it.
  DrawDefaultButton(canvas, button, this->DroppedDown() && FButtonHot, FButtonHot);
  DrawArrow(canvas, button, this->Enabled() ? clBlack : clBtnShadow, 4);
  const TRect field = FieldRect();
  // The focus highlight is not shown while the list is open.
  const bool focused = this->Focused() && !this->DroppedDown();
  canvas.Brush().Color = focused ? clHighlight : clWindow;
  canvas.FillRect(field);
  canvas.Font().Assign(this->Font());
  canvas.Font().SetColor(!this->Enabled() ? clGrayText : focused ? clHighlightText : this->Font().Color());
  canvas.Save();
  canvas.IntersectClipRect(field);
  DrawShownText(canvas, field);
  canvas.Restore();
}

template <class Base>
void TbsSkinComboLook<Base>::PaintSkin(const TbsDataSkinComboBox& record, const TBitmap& picture)
{
  TCanvas& canvas = this->Canvas();
  const int w = this->Width();
  const int h = this->Height();
  TbsSkinGeometry geometry;
  geometry.Read(*FSkinData, record);
  TBitmap body;
  // With FUseSkinSize the body is composed at full size. Otherwise it is three-sliced across,
  // between LeftTopPoint.X and the part right of RightTopPoint.X, then stretched to the height.
  if (FUseSkinSize) {
    geometry.Compose(body, picture, record.SkinRect, w, h);
    canvas.Draw(0, 0, body);
  } else {
    // Three-sliced across, stretched to the height.
    BuildHorzThreeSliceImage(body, record.LeftTopPoint.X, RectWidth(record.SkinRect) - record.RightTopPoint.X, w,
                             picture, record.SkinRect);
    if (!body.Empty())
      canvas.StretchDraw({0, 0, w, h}, body);
  }

  const TRect button = ButtonRect();
  TRect buttonSource;
  // Precedence: disabled image, then the down image (or the active one) while open and hot, then
  // the hot image. Otherwise nothing is copied and the body's own button shows.
  if (!this->Enabled() && !IsNullRect(record.UnEnabledButtonRect))
    buttonSource = record.UnEnabledButtonRect;
  else if (this->DroppedDown() && FButtonHot)
    buttonSource = IsNullRect(record.DownButtonRect) ? record.ActiveButtonRect : record.DownButtonRect;
  else if (FButtonHot)
    buttonSource = record.ActiveButtonRect;
  // A box not sized by the skin draws a resizable skin button, or the plain button and arrow when
  // that fails.
  if (!FUseSkinSize) {
    if (!DrawSkinResizeButton(canvas, FSkinData, button, FButtonHot, this->DroppedDown() && FButtonHot, 4)) {
      DrawDefaultButton(canvas, button, this->DroppedDown() && FButtonHot, FButtonHot);
      DrawArrow(canvas, button, this->Enabled() ? clBlack : clBtnShadow, 4);
    }
  } else if (!IsNullRect(buttonSource)) {
    canvas.CopyRect(button, picture, buttonSource);
  }

  const TRect field = FieldRect();
  const bool focused = this->Focused();
  // The focused field uses the focus row image when the record has one.
  const TRect itemSource = focused && !IsNullRect(record.FocusItemRect) ? record.FocusItemRect : record.ItemRect;
  if (!IsNullRect(itemSource)) {
    TBitmap item;
    BuildHorzThreeSliceImage(item, record.ItemLeftOffset, record.ItemRightOffset, field.Width(), picture, itemSource);
    if (FUseSkinSize || item.Height() == field.Height())
      canvas.Draw(field.Left, field.Top, item);
    else
      canvas.StretchDraw(field, item);
  }
  // The width the text rectangle was laid out against: the row image's, or the client rectangle's
  // if there is no row image.
  const int baseWidth = IsNullRect(record.ItemRect) ? RectWidth(record.ClientRect) : RectWidth(record.ItemRect);
  TRect text = Moved(record.ItemTextRect, field.Left, field.Top);
  text.Right += field.Width() - baseWidth;
  if (!FUseSkinSize)
    text.Bottom += field.Height() - RectHeight(record.ClientRect);  // centred in the taller field
  if (IsNullRect(record.ItemTextRect))
    text = field;

  TFont font;
  font.Assign(FDefaultFont);
  if (FUseSkinFont) {
    font.SetName(record.FontName);
    font.SetStyle(record.FontStyle);
    font.SetHeight(record.FontHeight);
  }
  font.SetColor(focused ? record.FocusFontColor : record.FontColor);
  // The charset comes from the skin's resource strings when they exist.
  if (FSkinData->ResourceStrData() != nullptr)
    font.SetCharSet(FSkinData->ResourceStrData()->CharSet());
  canvas.Font().Assign(font);
  canvas.Save();
  canvas.IntersectClipRect(text);
  DrawShownText(canvas, text);
  canvas.Restore();
}

// The definitions live in this file, so these three explicit instantiations are the only ones the
// other files can use.
template class TbsSkinComboLook<TComboBox>;
template class TbsSkinComboLook<TFontComboBox>;
template class TbsSkinComboLook<TColorBox>;
