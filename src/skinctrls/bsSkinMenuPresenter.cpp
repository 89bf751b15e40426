/*
 * Lays out and paints popup menus from a skin. The skin's popup window picture is drawn as a
 * nine-slice frame, and a menu item record supplies item heights, three-slice item and divider
 * images, fonts and colours. When the skin has no usable window picture, both layout and painting
 * fall back to TPlainMenuPresenter. LayoutMenu first lets the plain layout measure the texts, then
 * replaces the heights, width and insets, and PaintMenu draws each item into the rectangle stored
 * at the same index.
 */
#include "skinctrls/bsSkinMenuPresenter.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinRecords.h"
#include "skin/bsUtils.h"

namespace {

// The separator height, used when the record has no divider image.
constexpr int SeparatorHeight = 9;
// The horizontal gap between the caption column and the shortcut column.
constexpr int ShortCutGap = 16;

bool HasArea(const TRect& r) { return r.Width() > 0 && r.Height() > 0; }

}  // namespace

namespace {

const TBitmap* PopupPicture(const TbsSkinData* data)
{
  // The result is non-null only for a non-empty skin whose window picture index is in range and
  // whose bitmap is present and non-empty. This decides skinned versus classic look everywhere in
  // the presenter.
  if (data == nullptr || data->IsEmpty())
    return nullptr;
  const int index = data->PopupWindow.WindowPictureIndex;
  if (index < 0 || index >= static_cast<int>(data->ActivePictures.size()))
    return nullptr;
  const TBitmap* picture = data->ActivePictures[static_cast<size_t>(index)].get();
  return picture != nullptr && !picture->Empty() ? picture : nullptr;
}

}  // namespace

bool TbsSkinMenuPresenter::SkinHasMenuLook(const TbsSkinData* skinData) { return PopupPicture(skinData) != nullptr; }

const TBitmap* TbsSkinMenuPresenter::WindowPicture() const { return PopupPicture(FSkinData); }

const TbsDataSkinMenuItem* TbsSkinMenuPresenter::ItemRecord() const
{
  if (FSkinData == nullptr || FSkinData->IsEmpty())
    return nullptr;
  // The first menu item record among the skin objects is used; any later ones are ignored.
  for (const auto& object : FSkinData->SkinObjects)
    if (const auto* record = dynamic_cast<const TbsDataSkinMenuItem*>(object.get()))
      return record;
  return nullptr;
}

const TBitmap* TbsSkinMenuPresenter::ItemPicture(const TbsDataSkinMenuItem& record) const
{
  const int index = record.ActivePictureIndex;
  // An out-of-range index falls back to the skin's main picture. Callers reach this only with a
  // record, which implies FSkinData is non-null.
  if (index >= 0 && index < static_cast<int>(FSkinData->ActivePictures.size()))
    return FSkinData->ActivePictures[static_cast<size_t>(index)].get();
  return &FSkinData->Picture;
}

TMenuLayout TbsSkinMenuPresenter::LayoutMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items)
{
  const TBitmap* window = WindowPicture();
  if (window == nullptr)
    return TPlainMenuPresenter::LayoutMenu(canvas, items);
  const TbsDataSkinMenuItem* record = ItemRecord();
  // The presenter font is switched to the record's font before the plain layout runs, so the texts
  // are measured with the font they will be painted in.
  if (record != nullptr) {
    Font().SetName(record->FontName);
    Font().SetHeight(record->FontHeight);
    Font().SetStyle(record->FontStyle);
  }
  // The classic layout measures the texts; the skin gives the heights and
  // the frame around them.
  const TMenuLayout plain = TPlainMenuPresenter::LayoutMenu(canvas, items);
  canvas.Font().Assign(Font());
  // "Wg" covers both ascender and descender height; 4 pixels of padding are added.
  const int textHeight = canvas.TextHeight("Wg") + 4;
  const int itemHeight = record != nullptr && HasArea(record->SkinRect) ? record->SkinRect.Height() : textHeight;
  const int lineHeight =
      record != nullptr && HasArea(record->DividerRect) ? record->DividerRect.Height() : SeparatorHeight;
  int captionWidth = 0;
  int shortCutWidth = 0;
  for (const TMenuItem* item : items) {
    if (item->IsLine())
      continue;
    captionWidth = std::max(captionWidth, canvas.TextWidth(item->Caption()));
    if (const std::string text = item->ShortCutText(); !text.empty())
      shortCutWidth = std::max(shortCutWidth, canvas.TextWidth(text));
  }
  // Each side of the text gets a column as wide as an item is high, matching the columns PaintItem
  // leaves for the check mark and the margin. For example, item height 20, caption 80 and shortcut
  // 40 give 20+80+16+40+20 = 176.
  int contentWidth = itemHeight + captionWidth + (shortCutWidth > 0 ? ShortCutGap + shortCutWidth : 0) + itemHeight;
  // The width is never narrower than the content width found by the plain layout.
  contentWidth = std::max(contentWidth, plain.Size.cx - plain.Insets.Left - plain.Insets.Right);

  const TRect itemsRect = FSkinData->PopupWindow.ItemsRect;
  TMenuLayout layout;
  // The insets are the picture's margins around its items rect, clamped at zero. For example, a
  // 100-pixel-wide picture with items from 10 to 90 gives left and right insets of 10.
  layout.Insets = {std::max(0, itemsRect.Left), std::max(0, itemsRect.Top),
                   std::max(0, window->Width() - itemsRect.Right), std::max(0, window->Height() - itemsRect.Bottom)};
  int y = layout.Insets.Top;
  for (const TMenuItem* item : items) {
    // Items are stacked top to bottom from the top inset. A separator takes the divider height and
    // every other item takes the item height.
    const int height = item->IsLine() ? lineHeight : itemHeight;
    layout.ItemRects.push_back({layout.Insets.Left, y, layout.Insets.Left + contentWidth, y + height});
    y += height;
  }
  // Never smaller than the picture's frame, so its corners do not overlap.
  layout.Size = {std::max(window->Width() - itemsRect.Width(), layout.Insets.Left + contentWidth + layout.Insets.Right),
                 std::max(window->Height() - itemsRect.Height(), y + layout.Insets.Bottom)};
  return layout;
}

void TbsSkinMenuPresenter::PaintMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items,
                                     const TMenuLayout& layout, int highlighted)
{
  const TBitmap* window = WindowPicture();
  if (window == nullptr) {
    TPlainMenuPresenter::PaintMenu(canvas, items, layout, highlighted);
    return;
  }
  const TbsDataSkinPopupWindow& popup = FSkinData->PopupWindow;
  const TbsSliceGeometry source{popup.LeftTopPoint, popup.RightTopPoint, popup.LeftBottomPoint,
                                popup.RightBottomPoint, popup.ItemsRect};
  const TbsSliceGeometry resized =
      ResizeSliceGeometry(source, layout.Size.cx - window->Width(), layout.Size.cy - window->Height());
  TbsStretchFlags stretch;
  stretch.TopStretch = popup.TopStretch;
  stretch.BottomStretch = popup.BottomStretch;
  stretch.LeftStretch = popup.LeftStretch;
  stretch.RightStretch = popup.RightStretch;
  TBitmap image;
  BuildNineSliceImageStretched(image, layout.Size.cx, layout.Size.cy, *window,
                               {0, 0, window->Width(), window->Height()}, source, resized, true, stretch);
  if (!image.Empty())
    canvas.Draw(0, 0, image);
  const TbsDataSkinMenuItem* record = ItemRecord();
  // Items and rectangles are paired by index, and the loop stops at the shorter list, so a layout
  // with fewer rectangles never reads past its end.
  for (size_t i = 0; i < items.size() && i < layout.ItemRects.size(); ++i)
    PaintItem(canvas, *items[i], layout.ItemRects[i], static_cast<int>(i) == highlighted, record);
}

void TbsSkinMenuPresenter::PaintItem(TCanvas& canvas, const TMenuItem& item, const TRect& rect, bool highlighted,
                                     const TbsDataSkinMenuItem* record)
{
  const TBitmap* picture = record != nullptr ? ItemPicture(*record) : nullptr;
  if (item.IsLine()) {
    // A separator uses the record's divider image, three-sliced to the item width, when there is
    // one. Otherwise an etched line is drawn: a shadow line with a highlight line one pixel below
    // it, near the vertical middle.
    if (picture != nullptr && HasArea(record->DividerRect)) {
      TBitmap divider;
      BuildHorzThreeSliceImage(divider, record->DividerLeftOffset, record->DividerRightOffset, rect.Width(), *picture,
                               record->DividerRect);
      if (!divider.Empty())
        canvas.Draw(rect.Left, rect.Top, divider);
      return;
    }
    const int y = rect.Top + rect.Height() / 2 - 1;
    canvas.Pen().Color = clBtnShadow;
    canvas.MoveTo(rect.Left + 1, y);
    canvas.LineTo(rect.Right - 1, y);
    canvas.Pen().Color = clBtnHighlight;
    canvas.MoveTo(rect.Left + 1, y + 1);
    canvas.LineTo(rect.Right - 1, y + 1);
    return;
  }
  // A highlighted item takes the record's active rectangle. If that rectangle is empty, the item
  // falls back to a solid highlight fill.
  const TRect source = record == nullptr ? TRect{} : highlighted ? record->ActiveSkinRect : record->SkinRect;
  if (picture != nullptr && HasArea(source)) {
    TBitmap back;
    BuildHorzThreeSliceImage(back, record->ItemLeftOffset, record->ItemRightOffset, rect.Width(), *picture, source);
    if (!back.Empty())
      canvas.Draw(rect.Left, rect.Top + (rect.Height() - back.Height()) / 2, back);
  } else if (highlighted) {
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = clHighlight;
    canvas.FillRect(rect);
  }
  TColor color = highlighted ? clHighlightText : clMenuText;
  if (record != nullptr)
    color = !item.Enabled() ? record->UnEnabledFontColor : highlighted ? record->ActiveFontColor : record->FontColor;
  else if (!item.Enabled())
    color = clGrayText;

  canvas.Font().Assign(Font());
  if (item.Default())
    canvas.Font().SetStyle(canvas.Font().Style() | fsBold);
  canvas.Font().SetColor(color);
  canvas.SetTransparentText(true);
  const int column = rect.Height();
  // The caption and the shortcut share one rectangle, inset on each side by a column as wide as
  // the item is high. The caption is left-aligned and the shortcut right-aligned. Only the
  // shortcut gets DT_NOPREFIX, so an "&" in a caption still marks an access key.
  TRect textRect{rect.Left + column, rect.Top, rect.Right - column, rect.Bottom};
  canvas.DrawText(item.Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (const std::string shortCut = item.ShortCutText(); !shortCut.empty()) {
    TRect shortCutRect{rect.Left + column, rect.Top, rect.Right - column, rect.Bottom};
    canvas.DrawText(shortCut, shortCutRect, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
  }
  canvas.SetTransparentText(false);
  if (item.Checked())
    DrawCheckMark(canvas, rect.Left + column / 2 - 3, rect.Top + rect.Height() / 2 - 3, color);
}
