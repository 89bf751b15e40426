#pragma once
// The look of a combo box's drop-down list: its border from the list box
// section the combo record names (the section's SkinRect around ClientRect),
// its vertical scroll bar from the scroll bar section that list record
// names, and an optional caption bar over the rows. A part whose section is
// missing keeps the list's classic look.

#include <memory>
#include <string>

#include "gfx/Font.h"
#include "vcl/ListCtrls.h"

class TbsSkinData;
class TbsDataSkinListBox;
class TbsDataSkinScrollBarControl;
class TbsPopupListBar;

// The caption bar over the open list's rows.
struct TbsPopupListCaption {
  bool Mode = false;  // the bar is shown
  std::string Text;
  // The text's font without the list record's caption font (and its size
  // without the record's caption image).
  TFont DefaultFont;
  TAlignment Alignment = taLeftJustify;
  // The text in the list record's caption font when it has a caption image.
  bool UseSkinFont = true;
};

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
  const TbsPopupListCaption& Caption() const { return FCaption; }
  // The caller lays the list out again (FrameLookChanged) afterwards.
  void SetCaption(const TbsPopupListCaption& caption);
  // Whether the caption bar is drawn from the list record's CaptionRect.
  bool SkinnedCaption() const;

  std::optional<TRect> BorderInsets(const TCustomListBox& list) const override;
  int ScrollBarWidth(const TCustomListBox& list) const override;
  bool ScrollBarGeometry(const TCustomListBox& list, const TRect& bar, TRect& track, TRect& thumb) const override;
  bool PaintBorder(TCustomListBox& list, TCanvas& canvas) override;
  bool PaintScrollBar(TCustomListBox& list, TCanvas& canvas, const TRect& bar) override;
  // In caption mode: the height of the record's CaptionRect, or without
  // one the caption font's cell height + 4; otherwise 0.
  int HeaderHeight(const TCustomListBox& list) const override;
  void PaintHeader(TCustomListBox& list, TCanvas& canvas, const TRect& rect) override;

private:
  // Sizes the off-screen bar to bar and sets it to the list's scroll state;
  // false without a usable bar record.
  bool PrepareBar(const TCustomListBox& list, const TRect& bar) const;

  TbsSkinData* FData = nullptr;
  std::string FSection;
  std::unique_ptr<TbsPopupListBar> FBar;
  TbsPopupListCaption FCaption;
};
