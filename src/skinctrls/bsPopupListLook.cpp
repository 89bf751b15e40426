/*
 * Provides the skinned look of a popup list: its border, its vertical scroll bar and an optional
 * caption header, all drawn from a list box record of the skin data named by a section. Every
 * query resolves that record again through ListRecord, so nothing is cached. Until SetSkin gives
 * data and a section, or whenever the record, its picture or its rects are unusable, the methods
 * return nullopt, zero or false. The scroll bar is a windowless TbsPopupListBar held in FBar, and
 * PrepareBar loads it from the list before either ScrollBarGeometry or PaintScrollBar reads it.
 * The caption settings stored by SetCaption decide whether HeaderHeight reserves room and what
 * PaintHeader draws.
 */
#include "skinctrls/bsPopupListLook.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "gfx/TextPlacement.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "skinctrls/bsSkinControl.h"
#include "skinctrls/bsSkinScrollBar.h"

// The list's scroll bar is a skinned scroll bar that never gets a window:
// the list lays its parts out and has it draw its image, while the list
// keeps handling the scrolling itself (the combo box holds the mouse while
// the list is open).
class TbsPopupListBar : public TbsSkinScrollBar {
public:
  // The bar is created with no owner and fixed as vertical. It gets its skin only later, through
  // SetSkin.
  TbsPopupListBar() : TbsSkinScrollBar(nullptr) { SetKind(TScrollBarKind::sbVertical); }
  using TbsSkinControl::PaintImage;
  using TbsSkinScrollBar::ShowPartStates;
};

namespace {

const TBitmap* PictureAt(const TbsSkinData* data, int index)
{
  // A negative index or one past the end of ActivePictures yields nullptr instead of an access.
  if (data == nullptr || index < 0 || index >= static_cast<int>(data->ActivePictures.size()))
    return nullptr;
  return data->ActivePictures[static_cast<size_t>(index)].get();
}

TRect Moved(const TRect& r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

// The skinned bar's part for a part of the list's bar: the top arrow steps
// back, which is the skinned bar's "down" button.
int BarPart(TCustomListBox::TScrollPart part)
{
  switch (part) {
  case TCustomListBox::TScrollPart::LineUp: return TbsSkinScrollBar::DownPart;
  case TCustomListBox::TScrollPart::LineDown: return TbsSkinScrollBar::UpPart;
  case TCustomListBox::TScrollPart::Thumb: return TbsSkinScrollBar::ThumbPart;
  // Any other part maps to -1 before it reaches ShowPartStates.
  default: return -1;
  }
}

}  // namespace

TbsPopupListLook::TbsPopupListLook() : FBar(std::make_unique<TbsPopupListBar>()) {}

TbsPopupListLook::~TbsPopupListLook() = default;

void TbsPopupListLook::SetSkin(TbsSkinData* data, const std::string& listSection)
{
  FData = data;
  FSection = listSection;
  const TbsDataSkinListBox* list = ListRecord();
  // Without a list record the bar gets an empty name and no data.
  FBar->SetSkinDataName(list != nullptr ? list->VScrollBarName : std::string());
  FBar->SetSkinData(list != nullptr ? data : nullptr);
}

const TbsDataSkinListBox* TbsPopupListLook::ListRecord() const
{
  if (FData == nullptr || FSection.empty())
    return nullptr;
  // dynamic_cast gives nullptr when the section names a record of another type.
  return dynamic_cast<const TbsDataSkinListBox*>(SkinRecordAt(FData, FindSkinRecord(FData, FSection)));
}

const TbsDataSkinScrollBarControl* TbsPopupListLook::BarRecord() const
{
  const TbsDataSkinListBox* list = ListRecord();
  if (list == nullptr || list->VScrollBarName.empty())
    return nullptr;
  const auto* bar = dynamic_cast<const TbsDataSkinScrollBarControl*>(
      SkinRecordAt(FData, FindSkinRecord(FData, list->VScrollBarName)));
  // A scroll bar record counts only with a non-empty skin rect and an existing picture. Otherwise
  // ScrollBarWidth is 0 and PrepareBar fails.
  if (bar == nullptr || IsNullRect(bar->SkinRect) || PictureAt(FData, bar->PictureIndex) == nullptr)
    return nullptr;
  return bar;
}

bool TbsPopupListLook::SkinnedBorder() const
{
  const TbsDataSkinListBox* list = ListRecord();
  if (list == nullptr || IsNullRect(list->SkinRect) || PictureAt(FData, list->PictureIndex) == nullptr)
    return false;
  // A client rectangle that leaves no room inside the image is unusable.
  const TRect& c = list->ClientRect;
  return c.Left >= 0 && c.Top >= 0 && c.Right > c.Left && c.Bottom > c.Top && c.Right <= RectWidth(list->SkinRect) &&
         c.Bottom <= RectHeight(list->SkinRect);
}

std::optional<TRect> TbsPopupListLook::BorderInsets(const TCustomListBox&) const
{
  if (!SkinnedBorder())
    return std::nullopt;
  // SkinnedBorder returning true means ListRecord is not null here.
  const TbsDataSkinListBox& list = *ListRecord();
  const TRect& c = list.ClientRect;
  // Insets are the client rect's distances from each edge of the skin rect. For example, a 40 x 30
  // skin rect with client (3, 4, 36, 27) gives (3, 4, 4, 3).
  return TRect{c.Left, c.Top, RectWidth(list.SkinRect) - c.Right, RectHeight(list.SkinRect) - c.Bottom};
}

int TbsPopupListLook::ScrollBarWidth(const TCustomListBox&) const
{
  const TbsDataSkinScrollBarControl* bar = BarRecord();
  return bar != nullptr ? RectWidth(bar->SkinRect) : 0;
}

bool TbsPopupListLook::PrepareBar(const TCustomListBox& list, const TRect& bar) const
{
  if (BarRecord() == nullptr || bar.Width() <= 0 || bar.Height() <= 0)
    return false;
  const int count = list.Items().Count();
  // The bar is placed at its own origin, so its rects are local and callers shift them by bar.Left
  // and bar.Top.
  FBar->SetBounds(0, 0, bar.Width(), bar.Height());
  // Range and position from the list; a page is the visible rows.
  const int rows = list.VisibleRows();
  // For 50 items and 8 visible rows this passes (0, 49, 8, TopIndex). An empty list passes (0, 0,
  // min(rows, 1), TopIndex).
  FBar->SetScrollRange(0, std::max(0, count - 1), std::min(rows, std::max(1, count)), list.TopIndex());
  FBar->SetSmallChange(1);
  FBar->SetLargeChange(rows);
  FBar->SetEnabled(list.Enabled() && list.MaxTopIndex() > 0);
  // CalcRects runs last so the track and part rects reflect every setting above.
  FBar->CalcRects();
  return true;
}

bool TbsPopupListLook::ScrollBarGeometry(const TCustomListBox& list, const TRect& bar, TRect& track,
                                         TRect& thumb) const
{
  if (!PrepareBar(list, bar))
    return false;
  track = Moved(FBar->TrackRect(), bar.Left, bar.Top);
  thumb = Moved(FBar->PartRect(TbsSkinScrollBar::ThumbPart), bar.Left, bar.Top);
  // The thumb's length along the track and its travel are what the list
  // scrolls by; across, it spans the track.
  thumb.Left = track.Left;
  thumb.Right = track.Right;
  return true;
}

bool TbsPopupListLook::PaintBorder(TCustomListBox& list, TCanvas& canvas)
{
  if (!SkinnedBorder())
    return false;
  const TbsDataSkinListBox& record = *ListRecord();
  const TBitmap& picture = *PictureAt(FData, record.PictureIndex);
  const int w = list.Width();
  const int h = list.Height();
  TbsSkinGeometry geometry;
  geometry.Read(*FData, record);
  TBitmap body;
  geometry.Compose(body, picture, record.SkinRect, w, h);
  if (body.Empty())
    return false;
  // Excluding the client interior limits the body image to the border ring. The Save and Restore
  // pair removes that clip again.
  const TRect in = *BorderInsets(list);
  canvas.Save();
  canvas.ExcludeClipRect({in.Left, in.Top, w - in.Right, h - in.Bottom});
  canvas.Draw(0, 0, body);
  canvas.Restore();
  return true;
}

bool TbsPopupListLook::PaintScrollBar(TCustomListBox& list, TCanvas& canvas, const TRect& bar)
{
  if (!PrepareBar(list, bar))
    return false;
  // The list tracks the pointer and the held part; the bar draws their looks.
  FBar->ShowPartStates(BarPart(list.ScrollBarHotPart()), BarPart(list.ScrollBarPressedPart()));
  TBitmap image;
  FBar->PaintImage(image);
  if (image.Empty())
    return false;
  canvas.Draw(bar.Left, bar.Top, image);
  return true;
}

void TbsPopupListLook::SetCaption(const TbsPopupListCaption& caption)
{
  FCaption.Mode = caption.Mode;
  FCaption.Text = caption.Text;
  FCaption.DefaultFont.Assign(caption.DefaultFont);
  FCaption.Alignment = caption.Alignment;
  FCaption.UseSkinFont = caption.UseSkinFont;
}

bool TbsPopupListLook::SkinnedCaption() const
{
  const TbsDataSkinListBox* list = ListRecord();
  return list != nullptr && !IsNullRect(list->CaptionRect) && PictureAt(FData, list->PictureIndex) != nullptr;
}

int TbsPopupListLook::HeaderHeight(const TCustomListBox&) const
{
  // Without a skinned caption the height is the default font's height plus 4, for example 17 for a
  // 13-pixel font.
  if (!FCaption.Mode)
    return 0;
  if (SkinnedCaption())
    return RectHeight(ListRecord()->CaptionRect);
  return FCaption.DefaultFont.Metrics().Height + 4;
}

void TbsPopupListLook::PaintHeader(TCustomListBox&, TCanvas& canvas, const TRect& rect)
{
  TFont font;
  font.Assign(FCaption.DefaultFont);
  canvas.Save();
  // The clip keeps the caption image and text inside rect.
  canvas.IntersectClipRect(rect);
  if (SkinnedCaption()) {
    // The record's caption image, its ends kept and its middle stretched
    // as the rows' images are.
    const TbsDataSkinListBox& record = *ListRecord();
    TBitmap bar;
    // The record's item offsets serve as the fixed end widths of the caption image.
    BuildHorzThreeSliceImage(bar, record.ItemLeftOffset, record.ItemRightOffset, rect.Width(),
                             *PictureAt(FData, record.PictureIndex), record.CaptionRect);
    if (!bar.Empty())
      canvas.Draw(rect.Left, rect.Top, bar);
    if (FCaption.UseSkinFont) {
      font.SetName(record.CaptionFontName);
      font.SetStyle(record.CaptionFontStyle);
      font.SetHeight(record.CaptionFontHeight);
    }
    // The record's caption colour is applied even when UseSkinFont is off.
    font.SetColor(record.CaptionFontColor);
  } else {
    // A small window caption.
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = clActiveCaption;
    canvas.FillRect(rect);
    font.SetColor(clCaptionText);
  }
  if (FData != nullptr && FData->ResourceStrData() != nullptr)
    font.SetCharSet(FData->ResourceStrData()->CharSet());
  if (!FCaption.Text.empty()) {
    canvas.Font().Assign(font);
    const TRect text{rect.Left + 2, rect.Top, rect.Right - 2, rect.Bottom};
    const TSize extent = canvas.TextExtent(FCaption.Text);
    int x = text.Left;
    // For a text area 100 pixels wide and a 40-pixel caption, right alignment starts at Right - 40
    // and centring starts at Left + 30.
    if (FCaption.Alignment == taRightJustify)
      x = text.Right - extent.cx;
    else if (FCaption.Alignment == taCenter)
      x = text.Left + (text.Width() - extent.cx) / 2;
    // Transparent text keeps the caption image or fill visible behind the letters.
    canvas.SetTransparentText(true);
    canvas.TextRect(text, x, CenteredTextTop(canvas, rect), FCaption.Text);
  }
  canvas.Restore();
}
