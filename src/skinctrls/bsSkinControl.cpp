/*
 * Finds skin records by section name and binds controls to a skin data component, passing
 * skin-change messages down a control tree. TbsSkinGeometry reads a custom record's corner points
 * and client rect, chooses how the image may stretch, and uses that to size the control, compose
 * its image, map skin rectangles and build a window region from the mask. TbsSkinControl and
 * TbsSkinCustomControl are windowed and paint through an off-screen bitmap, re-reading the record
 * index first, so a freed or changed skin shows the default look. The graphic pair does the same
 * without a window region. DrawSkinResizeButton draws the skin's "resizebutton" section at any
 * size.
 */
#include "skinctrls/bsSkinControl.h"

#include "gfx/Canvas.h"
#include "skin/bsControlRecords.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "wm/Window.h"

// ---------------------------------------------------------------------------
// Binding

int FindSkinRecord(const TbsSkinData* data, const std::string& name)
{
  // With no skin data, or empty skin data, there is no record, and the result is -1, the same
  // value the controls keep for "no skin".
  if (data == nullptr || data->IsEmpty())
    return -1;
  return data->FindSkinControl(name);
}

// Any index outside the list, including the -1 from FindSkinRecord, gives null, so the two calls
// can be chained as SkinResizeButton does.
TbsDataSkinControl* SkinRecordAt(const TbsSkinData* data, int index)
{
  if (data == nullptr || index < 0 || index >= static_cast<int>(data->SkinControls.size()))
    return nullptr;
  return data->SkinControls[static_cast<size_t>(index)].get();
}

int SkinButtonHeight(const TbsSkinData* data, const std::string& name, int fallback)
{
  // A section that exists but is not a button record fails the cast and yields fallback, the same
  // as a missing name.
  const auto* record = dynamic_cast<const TbsDataSkinButtonControl*>(SkinRecordAt(data, FindSkinRecord(data, name)));
  return record != nullptr ? record->SkinRect.Height() : fallback;
}

// The old slot loses its free notification only when it is not other, so a holder referring to the
// same data through two slots keeps being notified for the remaining one.
void SetSkinReference(TComponent* holder, TbsSkinData*& slot, TbsSkinData* other, TbsSkinData* value)
{
  if (slot != nullptr && slot != other)
    slot->RemoveFreeNotification(holder);
  slot = value;
  if (slot != nullptr)
    slot->FreeNotification(holder);
}

void NotifySkinControls(TWinControl& root, unsigned message, TbsSkinData* sender)
{
  // Only the before-change and change messages are acted on.
  if (message != SKINMSG_BEFORECHANGE && message != SKINMSG_CHANGE)
    return;
  // Each child is checked. Skinnable children using sender, or every skinnable child when sender
  // is null, forget or apply their skin. Every windowed child is descended into whether or not it
  // is skinnable, so controls nested in plain panels are reached too.
  for (int i = 0; i < root.ControlCount(); ++i) {
    TControl* control = root.Controls(i);
    if (auto* skinned = dynamic_cast<TbsSkinnable*>(control);
        skinned != nullptr && (sender == nullptr || skinned->SkinData() == sender)) {
      if (message == SKINMSG_BEFORECHANGE)
        skinned->ForgetSkin();
      else
        skinned->ApplySkin();
    }
    if (auto* container = dynamic_cast<TWinControl*>(control))
      NotifySkinControls(*container, message, sender);
  }
}

// The font custom controls start with as their DefaultFont.
TFont SkinDefaultFont()
{
  TFont font;
  font.SetName("Arial");
  font.SetHeight(14);
  font.SetStyle(0);
  return font;
}

// ---------------------------------------------------------------------------
// TbsSkinGeometry

void TbsSkinGeometry::Read(const TbsSkinData& data, const TbsDataSkinControl& record)
{
  // Only custom control records carry geometry. For other records the mode falls to 0 and the
  // pictures are cleared, while points and rects keep their earlier values.
  const auto* custom = dynamic_cast<const TbsDataSkinCustomControl*>(&record);
  if (custom == nullptr) {
    SkinResizeMode = 0;
    SkinPicture = nullptr;
    SkinMask = nullptr;
    return;
  }
  LeftTopPoint = custom->LeftTopPoint;
  RightTopPoint = custom->RightTopPoint;
  LeftBottomPoint = custom->LeftBottomPoint;
  RightBottomPoint = custom->RightBottomPoint;
  SkinRect = custom->SkinRect;
  ClientRect = custom->ClientRect;
  // A picture index outside ActivePictures, such as -1, gives a null picture.
  const auto picture = [&data](int index) -> const TBitmap* {
    if (index < 0 || index >= static_cast<int>(data.ActivePictures.size()))
      return nullptr;
    return data.ActivePictures[static_cast<size_t>(index)].get();
  };
  SkinPicture = picture(custom->PictureIndex);
  SkinMask = picture(custom->MaskPictureIndex);
  // The mode is chosen in this order. It is -1 for an empty SkinRect. It is 1 (stretch both ways)
  // when RightBottomPoint has both coordinates nonzero. It is 2 (width only) when RightTopPoint
  // has any nonzero coordinate, and 3 (height only) when LeftBottomPoint does. Otherwise it is 0
  // (fixed). So RightBottomPoint (5,0) with RightTopPoint (90,0) gives 2.
  if (RectWidth(SkinRect) < 1 || RectHeight(SkinRect) < 1)
    SkinResizeMode = -1;
  else if (RightBottomPoint.X != 0 && RightBottomPoint.Y != 0)
    SkinResizeMode = 1;
  else if (RightTopPoint.X != 0 || RightTopPoint.Y != 0)
    SkinResizeMode = 2;
  else if (LeftBottomPoint.X != 0 || LeftBottomPoint.Y != 0)
    SkinResizeMode = 3;
  else
    SkinResizeMode = 0;
}

// Snaps width and height to what the mode allows and shifts the sized points by the growth. For
// example, with SkinRect 100x24 and a width of 150, dW is 50. In mode 1 RightTopPoint.X 90 becomes
// 140, and in mode 2 the height is forced back to 24. Mode -1 leaves the size and the sized fields
// untouched.
void TbsSkinGeometry::ComputeSkinSize(int& width, int& height)
{
  const int dW = width - RectWidth(SkinRect);
  const int dH = height - RectHeight(SkinRect);
  switch (SkinResizeMode) {
  case 0:
    width = RectWidth(SkinRect);
    height = RectHeight(SkinRect);
    SizedClientRect = ClientRect;
    break;
  case 1:
    SizedLeftTopPoint = LeftTopPoint;
    SizedRightTopPoint = {RightTopPoint.X + dW, RightTopPoint.Y};
    SizedLeftBottomPoint = {LeftBottomPoint.X, LeftBottomPoint.Y + dH};
    SizedRightBottomPoint = {RightBottomPoint.X + dW, RightBottomPoint.Y + dH};
    SizedClientRect = {ClientRect.Left, ClientRect.Top, ClientRect.Right + dW, ClientRect.Bottom + dH};
    break;
  case 2:
    height = RectHeight(SkinRect);
    SizedLeftTopPoint = LeftTopPoint;
    SizedRightTopPoint = {RightTopPoint.X + dW, RightTopPoint.Y};
    SizedClientRect = {ClientRect.Left, ClientRect.Top, ClientRect.Right + dW, ClientRect.Bottom};
    break;
  case 3:
    width = RectWidth(SkinRect);
    SizedLeftTopPoint = LeftTopPoint;
    SizedLeftBottomPoint = {LeftBottomPoint.X, LeftBottomPoint.Y + dH};
    SizedClientRect = {ClientRect.Left, ClientRect.Top, ClientRect.Right, ClientRect.Bottom + dH};
    break;
  default:
    break;
  }
}

// Mode 0 copies rect at its own size and ignores width and height. Mode 2 keeps a left piece
// LeftTopPoint.X wide and a right piece of skin width minus RightTopPoint.X (100 - 90 = 10) and
// stretches the middle. Mode -1 leaves target as it was.
void TbsSkinGeometry::Compose(TBitmap& target, const TBitmap& picture, const TRect& rect, int width,
                              int height) const
{
  switch (SkinResizeMode) {
  case 0: {
    target.SetSize(RectWidth(rect), RectHeight(rect));
    TCanvas canvas(target);
    canvas.CopyRect({0, 0, RectWidth(rect), RectHeight(rect)}, picture, rect);
    break;
  }
  case 1: {
    const TbsSliceGeometry source{LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint, ClientRect};
    const int dW = width - RectWidth(SkinRect);
    const int dH = height - RectHeight(SkinRect);
    BuildNineSliceImage(target, width, height, picture, rect, source, ResizeSliceGeometry(source, dW, dH), true);
    break;
  }
  case 2:
    BuildHorzThreeSliceImage(target, LeftTopPoint.X, RectWidth(SkinRect) - RightTopPoint.X, width, picture, rect);
    break;
  case 3:
    BuildVertThreeSliceImage(target, LeftTopPoint.Y, RectHeight(SkinRect) - LeftBottomPoint.Y, height, picture,
                             rect);
    break;
  default:
    break;
  }
}

// Moves a rectangle given in skin-image coordinates to where it lies at width x height. Parts
// inside one corner move with that corner, and parts spanning corners stretch between them. With
// dW 50, a rect inside the right-top corner shifts 50 right, while one from the left-top to the
// right-top corner widens by 50.
TRect TbsSkinGeometry::MapSkinRect(const TRect& r, int width, int height) const
{
  const int dW = width - RectWidth(SkinRect);
  const int dH = height - RectHeight(SkinRect);
  const int skinWidth = RectWidth(SkinRect);
  const int skinHeight = RectHeight(SkinRect);
  const TPoint tl = r.TopLeft();
  const TPoint br = r.BottomRight();
  switch (SkinResizeMode) {
  case 1: {
    const TRect leftTop{0, 0, LeftTopPoint.X, LeftTopPoint.Y};
    const TRect rightTop{RightTopPoint.X, 0, skinWidth, RightTopPoint.Y};
    const TRect leftBottom{0, LeftBottomPoint.Y, LeftBottomPoint.X, skinHeight};
    const TRect rightBottom{RightBottomPoint.X, RightBottomPoint.Y, skinWidth, skinHeight};
    if (RectInRect(r, leftTop))
      return r;
    if (RectInRect(r, rightTop))
      return r.Offset(dW, 0);
    if (RectInRect(r, leftBottom))
      return r.Offset(0, dH);
    if (RectInRect(r, rightBottom))
      return r.Offset(dW, dH);
    // A rect reaching from the left-top corner into the right-bottom one stretches both ways.
    if (PointInRectInclusive(leftTop, tl) && PointInRectInclusive(rightBottom, br))
      return {r.Left, r.Top, r.Right + dW, r.Bottom + dH};
    if (PointInRectInclusive(leftTop, tl) && PointInRectInclusive(rightTop, br))
      return {r.Left, r.Top, r.Right + dW, r.Bottom};
    if (PointInRectInclusive(leftBottom, tl) && PointInRectInclusive(rightBottom, br))
      return TRect{r.Left, r.Top, r.Right + dW, r.Bottom}.Offset(0, dH);
    if (PointInRectInclusive(leftTop, tl) && PointInRectInclusive(leftBottom, br))
      return {r.Left, r.Top, r.Right, r.Bottom + dH};
    if (PointInRectInclusive(rightTop, tl) && PointInRectInclusive(rightBottom, br))
      return {r.Left + dW, r.Top, r.Right + dW, r.Bottom + dH};
    return r;
  }
  case 2:
    // A rect spanning from the left piece into the right piece widens, and one starting at or
    // after the right piece shifts. A rect lying only in the middle stays as it is.
    if (r.Left <= LeftTopPoint.X && r.Right >= RightTopPoint.X)
      return {r.Left, r.Top, r.Right + dW, r.Bottom};
    if (r.Left >= RightTopPoint.X && RightTopPoint.X < r.Right)
      return r.Offset(dW, 0);
    return r;
  case 3:
    if (r.Top <= LeftTopPoint.Y && r.Bottom >= LeftBottomPoint.Y)
      return {r.Left, r.Top, r.Right, r.Bottom + dH};
    if (r.Top >= LeftBottomPoint.Y && LeftBottomPoint.Y < r.Bottom)
      return r.Offset(0, dH);
    return r;
  default:
    return r;
  }
}

// No mask means no region. Mode 0 takes the mask as it is. Mode -1 also has no region.
std::optional<TRegion> TbsSkinGeometry::Region(int width, int height) const
{
  if (SkinMask == nullptr)
    return std::nullopt;
  if (SkinResizeMode == 0)
    return RegionFromMask(*SkinMask);
  if (SkinResizeMode < 1)
    return std::nullopt;
  const int dW = width - RectWidth(SkinRect);
  const int dH = height - RectHeight(SkinRect);
  TbsSliceGeometry source{LeftTopPoint, RightTopPoint, LeftBottomPoint, RightBottomPoint, ClientRect};
  TbsSliceGeometry sized = ResizeSliceGeometry(source, dW, dH);
  if (SkinResizeMode == 2) {
    // One row of pieces: the left points stand for both left corners, the
    // right ones for both right corners.
    source.LB = LeftTopPoint;
    source.RB = RightTopPoint;
    sized.LT = sized.LB = LeftTopPoint;
    sized.RT = sized.RB = {RightTopPoint.X + dW, RightTopPoint.Y};
  } else if (SkinResizeMode == 3) {
    source.RT = LeftTopPoint;
    source.RB = LeftBottomPoint;
    sized.LT = sized.RT = LeftTopPoint;
    sized.LB = sized.RB = {LeftBottomPoint.X, LeftBottomPoint.Y + dH};
  }
  // SizedClientRect comes from the last ComputeSkinSize, so the region matches the control only
  // after the size was snapped for this same width and height.
  sized.CL = SizedClientRect;
  return BuildNineSliceRegion(*SkinMask, ClientRect, source, sized, SizedClientRect, width);
}

// ---------------------------------------------------------------------------
// TbsSkinControl

TbsSkinControl::TbsSkinControl(TComponent* owner) : TCustomControl(owner)
{
  FOpaque = true;
}

// Skin data is applied only when it is non-empty. Setting the same value again removes and re-adds
// the notification.
void TbsSkinControl::SetSkinData(TbsSkinData* value)
{
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    if (!FSkinData->IsEmpty())
      ApplySkin();
  }
}

TbsDataSkinControl* TbsSkinControl::SkinRecord() const
{
  return SkinRecordAt(FSkinData, FRecordIndex);
}

void TbsSkinControl::ReadSkinRecord()
{
  FRecordIndex = FindSkinRecord(FSkinData, FSkinDataName);
}

void TbsSkinControl::ApplySkin()
{
  ReadSkinRecord();
  Invalidate();
}

void TbsSkinControl::DrawDefaultLook(TBitmap& bitmap)
{
  bitmap.Fill(ColorToRGB(clBtnFace));
}

void TbsSkinControl::DrawSkinLook(TBitmap& bitmap)
{
  DrawDefaultLook(bitmap);
}

void TbsSkinControl::PaintImage(TBitmap& bitmap)
{
  // The index is looked up on every paint, so a skin whose sections changed or vanished is picked
  // up here, and -1 draws the default look.
  ReadSkinRecord();
  bitmap.SetSize(Width(), Height());
  if (FRecordIndex == -1)
    DrawDefaultLook(bitmap);
  else
    DrawSkinLook(bitmap);
}

void TbsSkinControl::Paint()
{
  // A zero or negative size paints nothing.
  if (Width() <= 0 || Height() <= 0)
    return;
  // The image is built off-screen and copied in one Draw, so a half-drawn control is never shown.
  TBitmap bitmap(Width(), Height());
  PaintImage(bitmap);
  Canvas().Draw(0, 0, bitmap);
}

void TbsSkinControl::PaintWindow(TCanvas& canvas)
{
  // The flag is cleared again even when painting throws, and the exception is then passed on.
  FInPaintRequest = true;
  try {
    TCustomControl::PaintWindow(canvas);
  } catch (...) {
    FInPaintRequest = false;
    throw;
  }
  FInPaintRequest = false;
}

// Nothing is erased, because Paint covers the whole client area with its bitmap.
void TbsSkinControl::EraseBackground(TCanvas&) {}

void TbsSkinControl::Notification(TComponent* component, TOperation operation)
{
  TCustomControl::Notification(component, operation);
  // When the skin data is freed, the pointer is dropped and the index reset, so later paints draw
  // the default look.
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FRecordIndex = -1;
  }
}

// ---------------------------------------------------------------------------
// TbsSkinCustomControl

TbsSkinCustomControl::TbsSkinCustomControl(TComponent* owner)
    : TbsSkinControl(owner), FDefaultFont(SkinDefaultFont())
{
}

TbsSkinCustomControl::~TbsSkinCustomControl() = default;

void TbsSkinCustomControl::SetDefaultWidth(int value)
{
  // The default width is applied at once only when there is no record and the value is positive.
  // Otherwise it is kept for ApplySkin to use when the control has no record.
  FDefaultWidth = value;
  if (FRecordIndex == -1 && value > 0)
    SetWidth(value);
}

void TbsSkinCustomControl::SetDefaultHeight(int value)
{
  FDefaultHeight = value;
  if (FRecordIndex == -1 && value > 0)
    SetHeight(value);
}

void TbsSkinCustomControl::SetDefaultFont(const TFont& font)
{
  FDefaultFont = font;
  DefaultFontChanged();
  if (FRecordIndex == -1)
    Invalidate();
}

void TbsSkinCustomControl::ReadSkinRecord()
{
  TbsSkinControl::ReadSkinRecord();
  // Geometry is read only with a record. Without one it keeps its old values, which callers ignore
  // while the index is -1.
  if (FRecordIndex != -1)
    FGeometry.Read(*SkinData(), *SkinRecord());
}

void TbsSkinCustomControl::SetBounds(int left, int top, int width, int height)
{
  // A size change with a record is snapped to the skin first. For example, in mode 2 with a 100x24
  // skin, 150x40 becomes 150x24, and then the region and image are redone. A plain move changes
  // neither.
  ReadSkinRecord();
  const bool resizing = (width != Width() || height != Height()) && FRecordIndex != -1;
  if (resizing) {
    ComputeSkinSize(width, height);
    if (FGeometry.SkinResizeMode == 0)
      FGeometry.SizedClientRect = FGeometry.ClientRect;
  }
  TbsSkinControl::SetBounds(left, top, width, height);
  if (resizing) {
    UpdateRegion();
    Invalidate();
  }
}

void TbsSkinCustomControl::ApplySkin()
{
  ReadSkinRecord();
  const int oldWidth = Width();
  const int oldHeight = Height();
  bool changed = false;
  // Without a record, the default sizes go straight to the base SetBounds, skipping the snapping
  // above. With a record, the current size is snapped to the skin.
  if (FRecordIndex == -1) {
    if (FDefaultWidth > 0)
      TbsSkinControl::SetBounds(Left(), Top(), FDefaultWidth, Height());
    if (FDefaultHeight > 0)
      TbsSkinControl::SetBounds(Left(), Top(), Width(), FDefaultHeight);
  } else {
    int width = oldWidth;
    int height = oldHeight;
    ComputeSkinSize(width, height);
    changed = width != oldWidth || height != oldHeight;
    if (width != oldWidth)
      SetWidth(width);
    if (height != oldHeight)
      SetHeight(height);
  }
  // Here the region and repaint are redone only without a record, or when snapping kept the size.
  if (!changed || FRecordIndex == -1) {
    UpdateRegion();
    Invalidate();
  }
}

void TbsSkinCustomControl::DrawSkinLook(TBitmap& bitmap)
{
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    // A record without a picture to copy from draws as if it had none.
    DrawDefaultLook(bitmap);
    return;
  }
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, FGeometry.SkinRect);
}

void TbsSkinCustomControl::UpdateRegion()
{
  // Without a mask or a record, a region set earlier is removed, but only if the window has a
  // handle.
  if (FGeometry.SkinMask == nullptr || FRecordIndex == -1) {
    if (FHasRegion && HandleAllocated()) {
      SetWindowRgn(Handle(), std::nullopt, true);
      FHasRegion = false;
    }
    return;
  }
  std::optional<TRegion> region = FGeometry.Region(Width(), Height());
  // When Region gives nothing (mode -1), any region set earlier stays.
  if (region.has_value()) {
    SetWindowRgn(Handle(), std::move(region), true);
    FHasRegion = true;
  }
}

TFont TbsSkinCustomControl::TextFont(bool haveRecord, const std::string& name, int height, TFontStyles style,
                                     TColor color) const
{
  TFont font;
  font.Assign(FDefaultFont);
  // The skin's name, height and style replace the default font's only with a record and
  // UseSkinFont. The colour always comes from the argument.
  if (haveRecord && FUseSkinFont) {
    font.SetName(name);
    font.SetHeight(height);
    font.SetStyle(style);
  }
  font.SetColor(color);
  // The skin's replaceable texts decide the character set when it has them.
  if (SkinData() != nullptr && SkinData()->ResourceStrData() != nullptr)
    font.SetCharSet(SkinData()->ResourceStrData()->CharSet());
  return font;
}

// ---------------------------------------------------------------------------
// Windowless family

TbsGraphicSkinControl::TbsGraphicSkinControl(TComponent* owner) : TGraphicControl(owner) {}

// Windowless twin of TbsSkinControl::SetSkinData: the notification moves to the new data, and the
// skin is applied only when that data is non-empty.
void TbsGraphicSkinControl::SetSkinData(TbsSkinData* value)
{
  if (FSkinData != nullptr)
    FSkinData->RemoveFreeNotification(this);
  FSkinData = value;
  if (FSkinData != nullptr) {
    FSkinData->FreeNotification(this);
    if (!FSkinData->IsEmpty())
      ApplySkin();
  }
}

TbsDataSkinControl* TbsGraphicSkinControl::SkinRecord() const
{
  return SkinRecordAt(FSkinData, FRecordIndex);
}

void TbsGraphicSkinControl::ReadSkinRecord()
{
  FRecordIndex = FindSkinRecord(FSkinData, FSkinDataName);
}

void TbsGraphicSkinControl::ApplySkin()
{
  ReadSkinRecord();
  Invalidate();
}

void TbsGraphicSkinControl::DrawDefaultLook(TBitmap& bitmap)
{
  bitmap.Fill(ColorToRGB(clBtnFace));
}

void TbsGraphicSkinControl::DrawSkinLook(TBitmap& bitmap)
{
  DrawDefaultLook(bitmap);
}

void TbsGraphicSkinControl::Paint()
{
  if (Width() <= 0 || Height() <= 0)
    return;
  // As in the windowed family, the index is looked up on every paint, and the image is drawn
  // off-screen first.
  ReadSkinRecord();
  TBitmap bitmap(Width(), Height());
  if (FRecordIndex == -1)
    DrawDefaultLook(bitmap);
  else
    DrawSkinLook(bitmap);
  Canvas().Draw(0, 0, bitmap);
}

void TbsGraphicSkinControl::Notification(TComponent* component, TOperation operation)
{
  TGraphicControl::Notification(component, operation);
  if (operation == opRemove && component == FSkinData) {
    FSkinData = nullptr;
    FRecordIndex = -1;
  }
}

TbsGraphicSkinCustomControl::TbsGraphicSkinCustomControl(TComponent* owner)
    : TbsGraphicSkinControl(owner), FDefaultFont(SkinDefaultFont())
{
}

void TbsGraphicSkinCustomControl::SetDefaultWidth(int value)
{
  FDefaultWidth = value;
  if (FRecordIndex == -1 && value > 0)
    SetWidth(value);
}

void TbsGraphicSkinCustomControl::SetDefaultHeight(int value)
{
  FDefaultHeight = value;
  if (FRecordIndex == -1 && value > 0)
    SetHeight(value);
}

void TbsGraphicSkinCustomControl::SetDefaultFont(const TFont& font)
{
  FDefaultFont = font;
  DefaultFontChanged();
  if (FRecordIndex == -1)
    Invalidate();
}

void TbsGraphicSkinCustomControl::ReadSkinRecord()
{
  TbsGraphicSkinControl::ReadSkinRecord();
  if (FRecordIndex != -1)
    FGeometry.Read(*SkinData(), *SkinRecord());
}

void TbsGraphicSkinCustomControl::SetBounds(int left, int top, int width, int height)
{
  ReadSkinRecord();
  // As in the windowed SetBounds, but a windowless control has no window region to update.
  const bool resizing = (width != Width() || height != Height()) && FRecordIndex != -1;
  if (resizing) {
    ComputeSkinSize(width, height);
    if (FGeometry.SkinResizeMode == 0)
      FGeometry.SizedClientRect = FGeometry.ClientRect;
  }
  TbsGraphicSkinControl::SetBounds(left, top, width, height);
  if (resizing)
    Invalidate();
}

void TbsGraphicSkinCustomControl::ApplySkin()
{
  ReadSkinRecord();
  const int oldWidth = Width();
  const int oldHeight = Height();
  // Unlike the windowed ApplySkin, the default sizes go through SetWidth and SetHeight, and the
  // control is always invalidated.
  if (FRecordIndex == -1) {
    if (FDefaultWidth > 0)
      SetWidth(FDefaultWidth);
    if (FDefaultHeight > 0)
      SetHeight(FDefaultHeight);
    Invalidate();
    return;
  }
  int width = oldWidth;
  int height = oldHeight;
  ComputeSkinSize(width, height);
  if (width != oldWidth)
    SetWidth(width);
  if (height != oldHeight)
    SetHeight(height);
  Invalidate();
}

void TbsGraphicSkinCustomControl::DrawSkinLook(TBitmap& bitmap)
{
  if (FGeometry.SkinPicture == nullptr || FGeometry.SkinResizeMode < 0) {
    DrawDefaultLook(bitmap);
    return;
  }
  ComposeSkinImage(bitmap, *FGeometry.SkinPicture, FGeometry.SkinRect);
}

// ---------------------------------------------------------------------------
// The resize button

bool DrawSkinResizeButton(TCanvas& canvas, const TbsSkinData* data, const TRect& rect, bool hot, bool pressed,
                          int arrowDirection)
{
  // False means nothing was drawn, so the caller can draw its own button.
  if (data == nullptr || data->IsEmpty() || rect.Width() <= 0 || rect.Height() <= 0)
    return false;
  const int index = data->FindSkinControl("resizebutton");
  if (index < 0)
    return false;
  const auto* record = dynamic_cast<const TbsDataSkinButtonControl*>(data->SkinControls[static_cast<size_t>(index)].get());
  if (record == nullptr)
    return false;
  TbsSkinGeometry geometry;
  geometry.Read(*data, *record);
  if (geometry.SkinPicture == nullptr || geometry.SkinResizeMode < 0)
    return false;
  // Pressed takes precedence over hot. A state whose rect is null falls back to the next one:
  // pressed and hot with a null DownSkinRect uses ActiveSkinRect and ActiveFontColor.
  TRect source = record->SkinRect;
  TColor color = record->FontColor;
  if (pressed && !IsNullRect(record->DownSkinRect)) {
    source = record->DownSkinRect;
    color = record->DownFontColor;
  } else if (hot && !IsNullRect(record->ActiveSkinRect)) {
    source = record->ActiveSkinRect;
    color = record->ActiveFontColor;
  }
  TBitmap image;
  // The image is stretched to the button's size by the record's own mode. The arrow is drawn in
  // the state's font colour even when the composed image is empty.
  geometry.Compose(image, *geometry.SkinPicture, source, rect.Width(), rect.Height());
  if (!image.Empty())
    canvas.Draw(rect.Left, rect.Top, image);
  DrawArrow(canvas, rect, color, arrowDirection);
  return true;
}
