#pragma once
// The look of a combo box's drop-down list: its border from the list box
// section the combo record names (the section's SkinRect around ClientRect)
// and its vertical scroll bar from the scroll bar section that list record
// names. A part whose section is missing keeps the list's classic look.

#include <memory>
#include <string>

#include "vcl/ListCtrls.h"

class TbsSkinData;
class TbsDataSkinListBox;
class TbsDataSkinScrollBarControl;
class TbsPopupListBar;

class TbsPopupListLook : public TListBoxFrameLook {
public:
  TbsPopupListLook();
  ~TbsPopupListLook() override;
  TbsPopupListLook(const TbsPopupListLook&) = delete;
  TbsPopupListLook& operator=(const TbsPopupListLook&) = delete;

  // The skin and the list box section (empty: no section, the classic look).
  void SetSkin(TbsSkinData* data, const std::string& listSection);
  const TbsDataSkinListBox* ListRecord() const;
  // The scroll bar record the list record names, or null.
  const TbsDataSkinScrollBarControl* BarRecord() const;
  // Whether the border comes from the skin.
  bool SkinnedBorder() const;

  std::optional<TRect> BorderInsets(const TCustomListBox& list) const override;
  int ScrollBarWidth(const TCustomListBox& list) const override;
  bool ScrollBarGeometry(const TCustomListBox& list, const TRect& bar, TRect& track, TRect& thumb) const override;
  bool PaintBorder(TCustomListBox& list, TCanvas& canvas) override;
  bool PaintScrollBar(TCustomListBox& list, TCanvas& canvas, const TRect& bar) override;

private:
  // Sizes the off-screen bar to bar and sets it to the list's scroll state;
  // false without a usable bar record.
  bool PrepareBar(const TCustomListBox& list, const TRect& bar) const;

  TbsSkinData* FData = nullptr;
  std::string FSection;
  std::unique_ptr<TbsPopupListBar> FBar;
};
