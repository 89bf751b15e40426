#pragma once
// TbsSkinScrollBar: the stand-alone skinned scroll bar that sits beside each
// memo. Two arrow buttons and a thumb on a track; holding an arrow or the
// track repeats (once at once, then after 550 ms every 50 ms), the thumb can
// be dragged, and every part has a normal, hot and pressed look.
//
// Button 1, the "up" button, increases Position; button 2, the "down"
// button, decreases it. Horizontally the down button is at the left; vertically it
// is at the top.

#include <functional>
#include <string>

#include "skinctrls/bsSkinControl.h"
#include "vcl/ExtCtrls.h"

class TbsDataSkinScrollBarControl;

class TbsSkinScrollBar : public TbsSkinCustomControl {
public:
  explicit TbsSkinScrollBar(TComponent* owner);
  ~TbsSkinScrollBar() override;

  TScrollBarKind Kind() const { return FKind; }
  void SetKind(TScrollBarKind value);
  int Min() const { return FMin; }
  void SetMin(int value);
  int Max() const { return FMax; }
  void SetMax(int value);
  int Position() const { return FPosition; }
  // Clamps to Min .. Max (Max - PageSize + 1 with a page size); a change
  // repaints and fires OnChange.
  void SetPosition(int value);
  int PageSize() const { return FPageSize; }
  // Ignored when Position + value would pass Max - Min + 1.
  void SetPageSize(int value);
  int SmallChange() const { return FSmallChange; }
  void SetSmallChange(int value);
  int LargeChange() const { return FLargeChange; }
  void SetLargeChange(int value);
  bool CanFocused() const { return FCanFocused; }
  void SetCanFocused(bool value);
  bool Both() const { return FBoth; }
  void SetBoth(bool value);
  int BothMarkerWidth() const { return FBothMarkerWidth; }
  void SetBothMarkerWidth(int value);
  const std::string& BothSkinDataName() const { return FBothSkinDataName; }
  void SetBothSkinDataName(const std::string& value) { FBothSkinDataName = value; }
  // Sets range, page and position at once, without OnChange.
  void SetScrollRange(int min, int max, int pageSize, int position);

  TNotifyEvent OnChange;
  TNotifyEvent OnLastChange;
  TNotifyEvent OnUpButtonClick;
  TNotifyEvent OnDownButtonClick;
  TNotifyEvent OnPageUp;
  TNotifyEvent OnPageDown;

  enum : int { ThumbPart = 0, UpPart = 1, DownPart = 2 };
  // The rectangle of a part, the track, and the thumb's travel, as last
  // computed.
  TRect PartRect(int part) const { return FParts[part].Rect; }
  bool PartDown(int part) const { return FParts[part].Down; }
  bool PartMouseIn(int part) const { return FParts[part].MouseIn; }
  TRect TrackRect() const { return FTrack; }
  // Recomputes the parts for the current size, range and skin.
  void CalcRects();

  bool WantsKey(uint16_t key) const override;

protected:
  // Marks the part under the pointer and the part held down (-1: none) for
  // a bar without a window of its own, which another control lays out and
  // steers, so that it draws the same hot and pressed looks.
  void ShowPartStates(int hotPart, int pressedPart);
  void ReadSkinRecord() override;
  void ComputeSkinSize(int& width, int& height) override;
  void DrawDefaultLook(TBitmap& bitmap) override;
  void DrawSkinLook(TBitmap& bitmap) override;
  void WndProc(TMessage& message) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;
  void EnabledChanged() override;
  void EraseBackground(TCanvas& canvas) override;

private:
  struct TPart {
    TRect Rect;
    bool MouseIn = false;
    bool Down = false;
  };

  bool Horizontal() const { return FKind == TScrollBarKind::sbHorizontal; }
  int Along(TPoint p) const { return Horizontal() ? p.X : p.Y; }
  int UpperBound() const { return FPageSize != 0 ? FMax - FPageSize + 1 : FMax; }
  int Clamp(int value) const;
  bool HasFocus() const;
  // The part under p (thumb, up, down), or -1.
  int PartAt(TPoint p) const;
  void SetHoverPart(int part);
  void ReleasePart(int part);
  void StartTimer(UINT interval);
  void StopTimer();
  void TimerTick();
  void StepUp();
  void StepDown();
  // Whether p lies before (page up) or after the thumb along the track.
  bool BeforeThumb(TPoint p) const;
  bool AfterThumb(TPoint p) const;
  int PositionFromOffset(int offset);
  void PointerLeft();
  const TbsDataSkinScrollBarControl* BarRecord() const;

  TScrollBarKind FKind = TScrollBarKind::sbHorizontal;
  int FMin = 0;
  int FMax = 100;
  int FPosition = 0;
  int FPageSize = 0;
  int FSmallChange = 1;
  int FLargeChange = 1;
  bool FCanFocused = false;
  bool FBoth = false;
  int FBothMarkerWidth = 19;
  std::string FBothSkinDataName = "bothhscrollbar";
  std::string FReplacedSkinDataName;

  TPart FParts[3];
  TRect FTrack;
  int FTrackStart = 0;  // s and e of the thumb's centre travel
  int FTrackEnd = 0;
  int FThumbOffset = 0;
  int FHoverPart = -1;
  int FPressedPart = -1;
  bool FDragging = false;
  int FDragStart = 0;
  int FDragThumbOffset = 0;
  TPoint FLastPointer;
  bool FMouseHeld = false;
  bool FPointerOutside = false;
  int FRepeatMode = 0;
  bool FFirstTick = false;
  bool FTimerRunning = false;

  // Copied from the record, with the replacements for empty rects.
  TRect FTrackArea, FUpButtonRect, FActiveUpButtonRect, FDownUpButtonRect;
  TRect FDownButtonRect, FActiveDownButtonRect, FDownDownButtonRect;
  TRect FThumbRect, FActiveThumbRect, FDownThumbRect;
  int FThumbOffset1 = 0, FThumbOffset2 = 0;
  TRect FGlyphRect, FActiveGlyphRect, FDownGlyphRect;
  bool FThumbTransparent = false;
  TColor FThumbTransparentColor = 0;
};
