#pragma once
// The skinned menu presenter: shows menus (the frame's system menu, the
// edits' context menu) with the skin's popup window picture around the
// items and the skin's menu item images and colours. A skin without a popup
// window picture, or no skin, gives the classic look.
//
// Look of a skinned menu window:
// - the window picture of [POPUPWINDOW] is laid as a nine-slice image over
//   the whole window (its corner points, its stretch flags), and its items
//   rect gives the insets of the items;
// - every item is as high as the menu item record's skin rect (the text's
//   height when the record has none); a highlighted item shows the record's
//   active image (the normal one otherwise), three-sliced across the item
//   with the record's item offsets, and its text in the record's active
//   font colour; a disabled item takes the disabled colour;
// - a separator shows the record's divider image, else an etched line.

#include "gfx/Bitmap.h"
#include "vcl/Menus.h"

class TbsSkinData;
class TbsDataSkinMenuItem;

class TbsSkinMenuPresenter : public TPlainMenuPresenter {
public:
  // The skin of the next menus (not owned; may be null).
  void SetSkinData(const TbsSkinData* skinData) { FSkinData = skinData; }
  const TbsSkinData* SkinData() const { return FSkinData; }
  // Whether the skin gives menus a look of their own (a popup window
  // picture); without one the presenter draws the classic look.
  static bool SkinHasMenuLook(const TbsSkinData* skinData);

protected:
  TMenuLayout LayoutMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items) override;
  void PaintMenu(TCanvas& canvas, const std::vector<TMenuItem*>& items, const TMenuLayout& layout,
                 int highlighted) override;

private:
  // The popup window picture, or null when the skin has none.
  const TBitmap* WindowPicture() const;
  // The skin's menu item record ("menuitem" kind), or null.
  const TbsDataSkinMenuItem* ItemRecord() const;
  const TBitmap* ItemPicture(const TbsDataSkinMenuItem& record) const;
  void PaintItem(TCanvas& canvas, const TMenuItem& item, const TRect& rect, bool highlighted,
                 const TbsDataSkinMenuItem* record);

  const TbsSkinData* FSkinData = nullptr;
};
