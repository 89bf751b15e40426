/*
 * Implements the panel, group box, image, static text, notebook and scroll bar controls, each
 * drawing itself through its canvas in Paint. TPanel and TGroupBox report through AlignRect the
 * area their children align into, and call Realign whenever something changes that area.
 * TNotebookPages is a view on the notebook's FPages list: adding or inserting creates an owned
 * TPage, and freeing a page removes it from the list through the notebook's opRemove notification.
 * TNotebook::SetPageIndex is the one path that shows a page, hides the previous one and moves the
 * focus. TScrollBar derives all its geometry from its kind, size, range and page size; a held
 * mouse button repeats steps from a timer, and dragging the thumb reports scTrack, then scPosition
 * and scEndScroll on release.
 */
#include "vcl/ExtCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "gfx/Canvas.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"
#include "wm/Window.h"

namespace {

// Shrinks rect by `by` on every side; a negative value grows it. A large value leaves Right < Left
// or Bottom < Top, which callers such as AlignRect clamp.
TRect Inset(const TRect& rect, int by)
{
  return {rect.Left + by, rect.Top + by, rect.Right - by, rect.Bottom - by};
}

// A bevel `width` pixels thick on the edge of rect: raised is light on the
// top and left, lowered the reverse.
void DrawBevel(TCanvas& canvas, const TRect& rect, TPanelBevel bevel, int width)
{
  // A missing bevel draws nothing; Paint then also skips the matching inset.
  if (bevel == TPanelBevel::bvNone)
    return;
  const bool raised = bevel == TPanelBevel::bvRaised;
  // The same two colours serve both bevels; only their order differs, highlight first for raised
  // and second for lowered.
  canvas.Frame3D(rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}

// A raised two-pixel button edge on the face colour, as arrows and thumbs use.
void DrawRaisedBox(TCanvas& canvas, const TRect& rect)
{
  // The face is filled first so both frames draw over it. The outer frame (3D light and dark
  // shadow) and the inner one (highlight and shadow, one pixel in) make the two-pixel edge.
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(rect);
  canvas.Frame3D(rect, cl3DLight, cl3DDkShadow, 1);
  canvas.Frame3D(Inset(rect, 1), clBtnHighlight, clBtnShadow, 1);
}

// Left-justify and any value not listed map to DT_LEFT.
unsigned AlignmentFlags(TAlignment alignment)
{
  switch (alignment) {
  case TAlignment::taCenter: return DT_CENTER;
  case TAlignment::taRightJustify: return DT_RIGHT;
  case TAlignment::taLeftJustify: break;
  }
  return DT_LEFT;
}

[[noreturn]] void RaiseListIndex(int index)
{
  throw EListError(Format("List index out of bounds (%d)", index));
}

[[noreturn]] void RaiseScrollRange()
{
  throw EInvalidOperation("Scroll bar property out of range");
}

}  // namespace

// ---------------------------------------------------------------------------
// TPanel

TPanel::TPanel(TComponent* owner) : TCustomControl(owner)
{
  // Paint covers every client pixel (border, bevels, fill), which is what FOpaque declares.
  SetBounds(0, 0, 185, 41);
  FOpaque = true;
}

void TPanel::SetBevelOuter(TPanelBevel value)
{
  if (value == FBevelOuter)
    return;
  FBevelOuter = value;
  // The bevels are part of AlignRect's inset, so aligned children are re-placed as well as
  // repainted.
  Realign();
  Invalidate();
}

void TPanel::SetBevelInner(TPanelBevel value)
{
  if (value == FBevelInner)
    return;
  FBevelInner = value;
  Realign();
  Invalidate();
}

void TPanel::SetBevelWidth(int value)
{
  // Checked before the equality test, so a width below 1 always raises, even if it matches the
  // current one.
  if (value < 1)
    throw EInvalidOperation("Bevel width must be at least 1");
  if (value == FBevelWidth)
    return;
  FBevelWidth = value;
  Realign();
  Invalidate();
}

void TPanel::SetBorderWidth(int value)
{
  // Zero is allowed and removes the gap between the bevels.
  if (value < 0)
    throw EInvalidOperation("Border width cannot be negative");
  if (value == FBorderWidth)
    return;
  FBorderWidth = value;
  Realign();
  Invalidate();
}

void TPanel::SetBorderStyle(TBorderStyle value)
{
  if (value == FBorderStyle)
    return;
  FBorderStyle = value;
  Realign();
  Invalidate();
}

void TPanel::SetAlignment(TAlignment value)
{
  if (value == FAlignment)
    return;
  FAlignment = value;
  // Alignment only affects where Paint draws the caption, not AlignRect, so no Realign is needed.
  Invalidate();
}

TRect TPanel::AlignRect() const
{
  // Example: single border, raised outer bevel, no inner one, BorderWidth 0, BevelWidth 1 gives
  // inset 3, so a 185 x 41 client yields {3, 3, 182, 38}.
  int inset = FBorderWidth;
  if (FBorderStyle == TBorderStyle::bsSingle)
    inset += 2;
  if (FBevelOuter != TPanelBevel::bvNone)
    inset += FBevelWidth;
  if (FBevelInner != TPanelBevel::bvNone)
    inset += FBevelWidth;
  TRect rect = Inset(ClientRect(), inset);
  // An inset larger than half the client collapses to an empty rect at the top-left edge instead
  // of an inverted one.
  if (rect.Right < rect.Left)
    rect.Right = rect.Left;
  if (rect.Bottom < rect.Top)
    rect.Bottom = rect.Top;
  return rect;
}

void TPanel::Paint()
{
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  if (FBorderStyle == TBorderStyle::bsSingle) {
    canvas.Frame3D(rect, clBtnShadow, clBtnHighlight, 1);
    canvas.Frame3D(Inset(rect, 1), cl3DDkShadow, cl3DLight, 1);
    rect = Inset(rect, 2);
  }
  // Order matters: border, outer bevel, fill, then the BorderWidth inset. The fill comes before
  // that inset, so the gap between the bevels shows the panel colour.
  DrawBevel(canvas, rect, FBevelOuter, FBevelWidth);
  if (FBevelOuter != TPanelBevel::bvNone)
    rect = Inset(rect, FBevelWidth);
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(rect);
  rect = Inset(rect, FBorderWidth);
  DrawBevel(canvas, rect, FBevelInner, FBevelWidth);
  if (FBevelInner != TPanelBevel::bvNone)
    rect = Inset(rect, FBevelWidth);

  // The caption goes inside the inner bevel, single-line and vertically centred; a disabled panel
  // draws it in clGrayText.
  const std::string caption = Caption();
  if (caption.empty())
    return;
  canvas.SetTransparentText(true);
  canvas.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  DrawCaption(canvas, caption, rect, DT_SINGLELINE | DT_VCENTER | AlignmentFlags(FAlignment), true);
}

// ---------------------------------------------------------------------------
// TGroupBox

TGroupBox::TGroupBox(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 185, 105);
  FOpaque = true;
}

// Measures on a 1 x 1 scratch bitmap with a copy of the control's font, so it works without the
// control's own canvas. A new bitmap is made on every call from AlignRect and Paint.
int TGroupBox::CaptionHeight() const
{
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(Font());
  return canvas.TextHeight("0");
}

TRect TGroupBox::AlignRect() const
{
  const TRect client = ClientRect();
  // Children sit 2 px inside the frame, and below the caption's height plus 2.
  TRect rect{client.Left + 2, client.Top + CaptionHeight() + 2, client.Right - 2, client.Bottom - 2};
  rect.Right = std::max(rect.Right, rect.Left);
  rect.Bottom = std::max(rect.Bottom, rect.Top);
  return rect;
}

void TGroupBox::DoFontChanged()
{
  TCustomControl::DoFontChanged();
  // The caption height, and with it AlignRect, depends on the font, so the children are
  // re-aligned.
  Realign();
}

void TGroupBox::TextChanged()
{
  TCustomControl::TextChanged();
  Invalidate();
}

void TGroupBox::Paint()
{
  TCanvas& canvas = Canvas();
  const TRect client = ClientRect();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(client);

  // An etched line: shadow, with a highlight one pixel down and right.
  const int lineTop = CaptionHeight() / 2;
  // The frame starts half a caption height down, so the etched line runs through the middle of the
  // caption.
  const TRect frame{client.Left, client.Top + lineTop, client.Right, client.Bottom};
  canvas.Brush().Color = clBtnHighlight;
  // The highlight frame is drawn first, one pixel down and right; the shadow frame then overwrites
  // all of it except the outer highlight edge.
  canvas.FrameRect({frame.Left + 1, frame.Top + 1, frame.Right, frame.Bottom});
  canvas.Brush().Color = clBtnShadow;
  canvas.FrameRect({frame.Left, frame.Top, frame.Right - 1, frame.Bottom - 1});

  const std::string caption = Caption();
  if (caption.empty())
    return;
  // The caption starts 8 px from the left. DT_CALCRECT sets Right and Bottom to the measured size,
  // and Right is then clipped to 8 px before the client's right edge.
  TRect text{8, 0, 0, 0};
  DrawCaption(canvas, caption, text, DT_SINGLELINE | DT_CALCRECT, true);
  text.Right = std::min(text.Right, client.Right - 8);
  // The caption interrupts the line: its cell is filled with the face colour.
  canvas.Brush().Color = Color();
  // The fill reaches one pixel past the text on each side, leaving a gap in the line around the
  // caption.
  canvas.FillRect({text.Left - 1, text.Top, text.Right + 1, text.Bottom});
  canvas.SetTransparentText(true);
  canvas.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  DrawCaption(canvas, caption, text, DT_SINGLELINE, true);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* owner) : TGraphicControl(owner)
{
  SetBounds(0, 0, 105, 105);
  // Every change to the picture, including a new graphic or one that changed itself, reaches
  // PictureChanged.
  FPicture.OnChange = [this](TPicture&) { PictureChanged(); };
}

void TImage::SetCenter(bool value)
{
  if (value == FCenter)
    return;
  FCenter = value;
  Invalidate();
}

void TImage::SetStretch(bool value)
{
  if (value == FStretch)
    return;
  FStretch = value;
  Invalidate();
}

void TImage::SetProportional(bool value)
{
  if (value == FProportional)
    return;
  FProportional = value;
  Invalidate();
}

void TImage::SetTransparent(bool value)
{
  if (value == FTransparent)
    return;
  FTransparent = value;
  // PictureChanged hands the new value on to the current graphic.
  PictureChanged();
}

void TImage::PictureChanged()
{
  // Handing Transparent on to the graphic changes it, which calls back here.
  if (FInPictureChange)
    return;
  // The flag is reset on the exception path too; otherwise every later picture change would be
  // ignored. Invalidate runs only after a successful pass.
  FInPictureChange = true;
  try {
    if (TGraphic* graphic = FPicture.Graphic())
      graphic->SetTransparent(FTransparent);
    AdjustSize();
  } catch (...) {
    FInPictureChange = false;
    throw;
  }
  FInPictureChange = false;
  Invalidate();
}

bool TImage::CanAutoSize(int& newWidth, int& newHeight)
{
  // An empty picture or one with no size offers no size, so AutoSize leaves the bounds alone.
  if (FPicture.Width() <= 0 || FPicture.Height() <= 0)
    return false;
  newWidth = FPicture.Width();
  newHeight = FPicture.Height();
  return true;
}

TRect TImage::DestRect() const
{
  int width = FPicture.Width();
  int height = FPicture.Height();
  const int clientWidth = Width();
  const int clientHeight = Height();
  if (width <= 0 || height <= 0)
    return {};
  // Stretch always scales; Proportional without Stretch only shrinks a picture that is larger than
  // the control and never enlarges a small one.
  if (FStretch || (FProportional && (width > clientWidth || height > clientHeight))) {
    if (FProportional) {
      // Fit the side that limits the scale; the other follows the aspect ratio.
      if (static_cast<int64_t>(width) * clientHeight > static_cast<int64_t>(height) * clientWidth) {
        height = static_cast<int>(static_cast<int64_t>(height) * clientWidth / width);
        width = clientWidth;
      } else {
        width = static_cast<int>(static_cast<int64_t>(width) * clientHeight / height);
        height = clientHeight;
      }
    } else {
      width = clientWidth;
      height = clientHeight;
    }
  }
  int left = 0;
  int top = 0;
  // Continuing the example, centring gives top = (105 - 52) / 2 = 26. A picture larger than the
  // control that is not scaled gets negative offsets and is cropped on all sides. Without Center
  // it sits at the origin.
  if (FCenter) {
    left = (clientWidth - width) / 2;
    top = (clientHeight - height) / 2;
  }
  return {left, top, left + width, top + height};
}

void TImage::Paint()
{
  const TGraphic* graphic = FPicture.Graphic();
  if (graphic == nullptr || graphic->Empty())
    return;
  const TRect dest = DestRect();
  // An empty dest rect, for example after scaling to a zero-size control, draws nothing.
  if (dest.IsEmpty())
    return;
  graphic->Draw(Canvas(), dest);
}

// ---------------------------------------------------------------------------
// TStaticText

TStaticText::TStaticText(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 65, 17);
  FOpaque = true;
  // AutoSize is on from the start, so the control takes the size CanAutoSize computes from its
  // caption.
  SetAutoSize(true);
}

void TStaticText::SetAlignment(TAlignment value)
{
  if (value == FAlignment)
    return;
  FAlignment = value;
  Invalidate();
}

void TStaticText::SetBorderStyle(TStaticBorderStyle value)
{
  if (value == FBorderStyle)
    return;
  FBorderStyle = value;
  // The border is part of the auto-size result, so the size is recomputed.
  AdjustSize();
  Invalidate();
}

void TStaticText::SetShowAccelChar(bool value)
{
  if (value == FShowAccelChar)
    return;
  FShowAccelChar = value;
  // The accelerator setting changes how the caption is measured, so the size is recomputed.
  AdjustSize();
  Invalidate();
}

void TStaticText::SetFocusControl(TWinControl* control)
{
  // FreeNotification lets Notification clear FFocusControl when that control is freed, so no
  // dangling pointer remains.
  FFocusControl = control;
  if (control != nullptr)
    control->FreeNotification(this);
}

void TStaticText::Notification(TComponent* component, TOperation operation)
{
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FFocusControl)
    FFocusControl = nullptr;
}

int TStaticText::BorderSize() const
{
  switch (FBorderStyle) {
  // The single border is a one-pixel frame; the sunken one is two Frame3D rings.
  case TStaticBorderStyle::sbsSingle: return 1;
  case TStaticBorderStyle::sbsSunken: return 2;
  case TStaticBorderStyle::sbsNone: break;
  }
  return 0;
}

bool TStaticText::CanAutoSize(int& newWidth, int& newHeight)
{
  TBitmap scratch(1, 1);
  TCanvas canvas(scratch);
  canvas.Font().Assign(Font());
  const std::string caption = Caption();
  TRect rect{0, 0, 0, 0};
  // An empty caption is measured as a space, so the control keeps one line's height and a small
  // width instead of collapsing.
  DrawCaption(canvas, caption.empty() ? std::string(" ") : caption, rect, DT_SINGLELINE | DT_CALCRECT,
              FShowAccelChar);
  // The border is added on both sides; for sunken the result is the text size plus 4 in each
  // direction.
  newWidth = rect.Width() + 2 * BorderSize();
  newHeight = rect.Height() + 2 * BorderSize();
  return true;
}

void TStaticText::Paint()
{
  TCanvas& canvas = Canvas();
  TRect rect = ClientRect();
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = Color();
  canvas.FillRect(rect);
  if (FBorderStyle == TStaticBorderStyle::sbsSingle) {
    canvas.Brush().Color = clWindowFrame;
    canvas.FrameRect(rect);
  } else if (FBorderStyle == TStaticBorderStyle::sbsSunken) {
    canvas.Frame3D(rect, clBtnShadow, clBtnHighlight, 1);
    canvas.Frame3D(Inset(rect, 1), cl3DDkShadow, cl3DLight, 1);
  }
  rect = Inset(rect, BorderSize());
  canvas.SetTransparentText(true);
  canvas.Font().SetColor(Enabled() ? Font().Color() : clGrayText);
  DrawCaption(canvas, Caption(), rect, DT_SINGLELINE | AlignmentFlags(FAlignment), FShowAccelChar);
}

void TStaticText::WndProc(TMessage& message)
{
  // Every CM_DIALOGCHAR stops here; the base WndProc never sees it. Result 1 is set only when the
  // key matched the accelerator and the focus moved.
  if (message.Msg == CM_DIALOGCHAR) {
    if (FShowAccelChar && IsAccelerator(static_cast<char>(message.WParam), Caption()) &&
        FFocusControl != nullptr && FFocusControl->CanFocus()) {
      FFocusControl->SetFocus();
      message.Result = 1;
    }
    return;
  }
  TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TPage

TPage::TPage(TComponent* owner) : TCustomControl(owner)
{
  // Pages start hidden and fill the notebook's client area; SetPageIndex decides which one shows.
  InitVisible(false);
  SetAlign(TAlign::alClient);
}

void TPage::SetVisible(bool visible)
{
  // Showing a page from outside is routed through SetPageIndex, so the previous page hides and the
  // focus moves. ShowPage sets FSwitching so the notebook's own call reaches the base. Hiding, or
  // a page not in a notebook's list, goes to the base directly.
  if (visible && !FSwitching) {
    if (auto* notebook = dynamic_cast<TNotebook*>(Parent())) {
      const auto& pages = notebook->FPages;
      const auto it = std::find(pages.begin(), pages.end(), this);
      if (it != pages.end()) {
        notebook->SetPageIndex(static_cast<int>(it - pages.begin()));
        return;
      }
    }
  }
  TCustomControl::SetVisible(visible);
}

// ---------------------------------------------------------------------------
// TNotebookPages

int TNotebookPages::Count() const
{
  return FNotebook.PageCount();
}

std::string TNotebookPages::Strings(int index) const
{
  // Page checks the index and raises EListError when it is out of range.
  return FNotebook.Page(index)->Caption();
}

void TNotebookPages::SetStrings(int index, const std::string& caption)
{
  FNotebook.Page(index)->SetCaption(caption);
}

TPage* TNotebookPages::Objects(int index) const
{
  return FNotebook.Page(index);
}

int TNotebookPages::IndexOf(const std::string& caption) const
{
  // SameText makes the match case-insensitive; the first matching page wins, and -1 means none.
  for (int i = 0; i < Count(); ++i)
    if (SameText(FNotebook.FPages[static_cast<size_t>(i)]->Caption(), caption))
      return i;
  return -1;
}

int TNotebookPages::Add(const std::string& caption)
{
  // The new page becomes the current one at once.
  TPage* page = FNotebook.NewPage(caption);
  FNotebook.FPages.push_back(page);
  const int index = Count() - 1;
  FNotebook.SetPageIndex(index);
  return index;
}

void TNotebookPages::Insert(int index, const std::string& caption)
{
  // Count itself is allowed and appends.
  if (index < 0 || index > Count())
    RaiseListIndex(index);
  TPage* page = FNotebook.NewPage(caption);
  FNotebook.FPages.insert(FNotebook.FPages.begin() + index, page);
  // Keeps FPageIndex on the same page after the shift, so SetPageIndex hides the right one, and
  // keeps it from equalling index, which would make SetPageIndex return early. Example: pages A, B
  // with B current at 1; inserting at 0 moves it to 2, then page 0 is shown and B hidden.
  if (FNotebook.FPageIndex >= index)
    ++FNotebook.FPageIndex;
  FNotebook.SetPageIndex(index);
}

void TNotebookPages::Delete(int index)
{
  // Page validates the index before anything changes.
  TPage* page = FNotebook.Page(index);
  // The focus is moved onto the notebook before the page, and any focused control in it, is
  // destroyed.
  FNotebook.ParkFocus();
  // Freeing the page takes it out of the list (the notebook is told as its
  // owner) and forgets it as the current page when it was.
  delete page;
  // Whichever page was current, page 0 becomes current afterwards when any page remains; if it
  // already was, SetPageIndex does nothing.
  if (Count() > 0)
    FNotebook.SetPageIndex(0);
}

void TNotebookPages::Clear()
{
  FNotebook.ParkFocus();
  // Each delete removes the page from FPages through Notification, which is what lets the loop
  // end.
  while (!FNotebook.FPages.empty())
    delete FNotebook.FPages.back();
  FNotebook.FPageIndex = -1;
}

// ---------------------------------------------------------------------------
// TNotebook

TNotebook::TNotebook(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 150, 150);
  // A notebook always starts with one page, current at index 0.
  FPagesView.Add("Default");
}

TNotebook::~TNotebook()
{
  // Cleared first so the removals below do not adjust a current index that is about to be lost
  // anyway.
  FPageIndex = -1;
  while (!FPages.empty())
    delete FPages.back();
}

TPage* TNotebook::NewPage(const std::string& caption)
{
  // The notebook is both owner and parent; ownership is what brings the opRemove notification when
  // the page is freed.
  auto* page = new TPage(this);
  page->SetCaption(caption);
  page->SetParent(this);
  return page;
}

void TNotebook::CheckIndex(int index) const
{
  if (index < 0 || index >= PageCount())
    RaiseListIndex(index);
}

TPage* TNotebook::Page(int index) const
{
  CheckIndex(index);
  return FPages[static_cast<size_t>(index)];
}

void TNotebook::ShowPage(TPage* page, bool show)
{
  // FSwitching lets TPage::SetVisible reach the base instead of coming back to SetPageIndex. It is
  // reset on exception so later outside calls still route through the notebook.
  page->FSwitching = true;
  try {
    page->SetVisible(show);
  } catch (...) {
    page->FSwitching = false;
    throw;
  }
  page->FSwitching = false;
}

bool TNotebook::HoldsFocus() const
{
  // Walks up the parent chain from the focused control; also true when the notebook itself holds
  // the focus.
  for (TControl* control = FindControl(GetFocus()); control != nullptr; control = control->Parent())
    if (control == this)
      return true;
  return false;
}

void TNotebook::ParkFocus()
{
  // Moves the focus only when it lies inside the notebook, and only when the notebook has a window
  // to take it.
  if (HoldsFocus() && HandleAllocated())
    ::SetFocus(Handle());
}

void TNotebook::SetPageIndex(int value)
{
  // While loading, the index is only stored; Loaded checks it and shows the page.
  if (IsLoading()) {
    FPageIndex = value;
    return;
  }
  // Out-of-range and unchanged values are ignored without an error.
  if (value == FPageIndex || value < 0 || value >= PageCount())
    return;
  // The focus must not stay on a control that is about to be hidden.
  const bool hadFocus = HoldsFocus();
  ParkFocus();
  TPage* page = FPages[static_cast<size_t>(value)];
  // The new page is brought to front and shown before the old one is hidden.
  page->BringToFront();
  ShowPage(page, true);
  if (FPageIndex >= 0 && FPageIndex < PageCount())
    ShowPage(FPages[static_cast<size_t>(FPageIndex)], false);
  FPageIndex = value;
  // Only if the notebook held the focus before is it given to the first control FindNextControl
  // finds in the new page.
  if (hadFocus)
    if (TWinControl* first = page->FindNextControl(nullptr, true, true))
      first->SetFocus();
  // OnPageChanged fires only after a real change, never for the ignored cases above.
  if (OnPageChanged)
    OnPageChanged(this);
}

std::string TNotebook::ActivePage() const
{
  // With no current page (FPageIndex -1), Page raises EListError.
  return Page(FPageIndex)->Caption();
}

void TNotebook::SetActivePage(const std::string& caption)
{
  // Matched case-insensitively; an unknown caption is ignored.
  const int index = FPagesView.IndexOf(caption);
  if (index >= 0)
    SetPageIndex(index);
}

void TNotebook::Loaded()
{
  TCustomControl::Loaded();
  // An index stored during loading that names no page leaves the notebook with none current.
  if (FPageIndex < 0 || FPageIndex >= PageCount()) {
    FPageIndex = -1;
    return;
  }
  TPage* page = FPages[static_cast<size_t>(FPageIndex)];
  page->BringToFront();
  ShowPage(page, true);
}

void TNotebook::Notification(TComponent* component, TOperation operation)
{
  TCustomControl::Notification(component, operation);
  if (operation != opRemove)
    return;
  for (size_t i = 0; i < FPages.size(); ++i) {
    if (static_cast<TComponent*>(FPages[i]) != component)
      continue;
    FPages.erase(FPages.begin() + static_cast<std::ptrdiff_t>(i));
    const int index = static_cast<int>(i);
    // Example: four pages with page 2 current; freeing page 0 makes page 1 current, which is the
    // same page. Freeing the current page leaves none current.
    if (index == FPageIndex)
      FPageIndex = -1;
    else if (index < FPageIndex)
      --FPageIndex;
    return;
  }
}

// ---------------------------------------------------------------------------
// TScrollBar

namespace {

// The smallest thumb in pixels when its length follows the page size.
constexpr int MinThumbLength = 8;
// Milliseconds before a held part starts repeating; the interval below applies after that.
constexpr unsigned RepeatDelay = 500;
constexpr unsigned RepeatInterval = 50;

enum TArrowDirection { adLeft, adRight, adUp, adDown };

// A filled triangle of `rows` rows pointing in direction, its tip row
// centred on (cx, cy).
void DrawArrowGlyph(TCanvas& canvas, int cx, int cy, int direction, int rows, TColor color)
{
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Brush().Color = color;
  // Row i is 2i+1 pixels wide, and row 0 is the tip. Example: rows = 4 gives first = -2, so an up
  // arrow's tip is at cy - 2 and its widest row (7 px) is at cy + 1.
  const int first = -(rows / 2);
  for (int i = 0; i < rows; ++i) {
    const int along = first + i;
    switch (direction) {
    case adUp: canvas.FillRect({cx - i, cy + along, cx + i + 1, cy + along + 1}); break;
    case adDown: canvas.FillRect({cx - i, cy - along, cx + i + 1, cy - along + 1}); break;
    case adLeft: canvas.FillRect({cx + along, cy - i, cx + along + 1, cy + i + 1}); break;
    // adRight lands here.
    default: canvas.FillRect({cx - along, cy - i, cx - along + 1, cy + i + 1}); break;
    }
  }
}

}  // namespace

TScrollBar::TScrollBar(TComponent* owner) : TCustomControl(owner)
{
  SetBounds(0, 0, 121, 17);
  SetTabStop(true);
  FOpaque = true;
}

void TScrollBar::SetKind(TScrollBarKind value)
{
  if (value == FKind)
    return;
  FKind = value;
  // Width and height swap so the bar keeps its shape across the new orientation. During loading,
  // the stored bounds already match the kind and are left alone.
  if (!IsLoading())
    SetBounds(Left(), Top(), Height(), Width());
  Invalidate();
}

int TScrollBar::MaxPosition() const
{
  // With a page, the position stops where the page's last item reaches FMax. Example: Min 0, Max
  // 99, PageSize 10 gives 90.
  return FPageSize > 0 ? FMax - FPageSize + 1 : FMax;
}

void TScrollBar::SetParams(int position, int min, int max)
{
  // The range must hold at least one page, computed in 64 bits so max - min + 1 cannot overflow.
  // This also keeps MaxPosition >= FMin, which std::clamp below needs.
  if (max < min || (FPageSize > 0 && static_cast<int64_t>(max) - min + 1 < FPageSize))
    RaiseScrollRange();
  const bool rangeChanged = min != FMin || max != FMax;
  FMin = min;
  FMax = max;
  if (rangeChanged)
    Invalidate();
  // The position is clamped to the new range; a changed one fires OnChange.
  const int clamped = std::clamp(position, FMin, MaxPosition());
  if (clamped != FPosition) {
    FPosition = clamped;
    Invalidate();
    Change();
  }
}

void TScrollBar::SetPosition(int value)
{
  SetParams(value, FMin, FMax);
}

void TScrollBar::SetPageSize(int value)
{
  // A page larger than the whole range is refused; once set, the position is re-clamped to the new
  // MaxPosition.
  if (value < 0 || static_cast<int64_t>(value) > static_cast<int64_t>(FMax) - FMin + 1)
    RaiseScrollRange();
  if (value == FPageSize)
    return;
  FPageSize = value;
  Invalidate();
  SetParams(FPosition, FMin, FMax);
}

void TScrollBar::Change()
{
  if (OnChange)
    OnChange(this);
}

void TScrollBar::Scroll(TScrollCode code, int scrollPos)
{
  // OnScroll runs before the position is set; SetPosition then clamps it, and fires OnChange only
  // if it changed.
  if (OnScroll)
    OnScroll(this, code, scrollPos);
  SetPosition(scrollPos);
}

int TScrollBar::Length() const
{
  return FKind == TScrollBarKind::sbHorizontal ? Width() : Height();
}

int TScrollBar::Thickness() const
{
  return FKind == TScrollBarKind::sbHorizontal ? Height() : Width();
}

int TScrollBar::ButtonLength() const
{
  // The arrow buttons are square, but each is at most half the length so the two never overlap.
  // For the default 121 x 17 bar this is 17.
  return std::min(Thickness(), Length() / 2);
}

// Maps a span along the bar to a rect across its full thickness.
TRect TScrollBar::SpanRect(int from, int to) const
{
  if (FKind == TScrollBarKind::sbHorizontal)
    return {from, 0, to, Height()};
  return {0, from, Width(), to};
}

TRect TScrollBar::LineUpRect() const
{
  return SpanRect(0, ButtonLength());
}

TRect TScrollBar::LineDownRect() const
{
  return SpanRect(Length() - ButtonLength(), Length());
}

TRect TScrollBar::TrackRect() const
{
  return SpanRect(ButtonLength(), Length() - ButtonLength());
}

int TScrollBar::ThumbLength() const
{
  // Without a page the thumb is square. With one it is proportional: 121 x 17, page 10 of a range
  // of 100 gives track 87 and 870/100 = 8, which is also the minimum.
  const int track = Length() - 2 * ButtonLength();
  int length = Thickness();
  if (FPageSize > 0) {
    const int64_t range = static_cast<int64_t>(FMax) - FMin + 1;
    length = static_cast<int>(static_cast<int64_t>(track) * FPageSize / range);
    length = std::max(length, MinThumbLength);
  }
  // A track too short for the thumb shows none.
  return length > track ? 0 : length;
}

int TScrollBar::ThumbStart() const
{
  const int length = ThumbLength();
  // -1 means no thumb; a disabled bar shows none.
  if (!Enabled() || length <= 0)
    return -1;
  // While dragging, the thumb sits where the pointer put it, not where the position would place
  // it.
  if (FDragThumbStart >= 0)
    return FDragThumbStart;
  const int room = Length() - 2 * ButtonLength() - length;
  const int64_t range = static_cast<int64_t>(MaxPosition()) - FMin;
  int offset = 0;
  if (range > 0)
    offset = static_cast<int>(std::lround(static_cast<double>(room) * (FPosition - FMin) / static_cast<double>(range)));
  return ButtonLength() + offset;
}

TRect TScrollBar::ThumbRect() const
{
  const int start = ThumbStart();
  if (start < 0)
    return {};
  return SpanRect(start, start + ThumbLength());
}

int TScrollBar::PositionFromThumb(int thumbStart) const
{
  const int room = Length() - 2 * ButtonLength() - ThumbLength();
  const int64_t range = static_cast<int64_t>(MaxPosition()) - FMin;
  if (room <= 0 || range <= 0)
    return FMin;
  const int offset = std::clamp(thumbStart - ButtonLength(), 0, room);
  // The inverse of ThumbStart: start 57 gives offset 40, so 90 * 40 / 79 = 45.57, rounded to 46.
  // Round trips can drift by one.
  return FMin + static_cast<int>(std::lround(static_cast<double>(range) * offset / room));
}

TScrollBar::TPart TScrollBar::PartAt(int x, int y) const
{
  if (!ClientRect().Contains({x, y}))
    return TPart::None;
  const TPoint point{x, y};
  // The arrows are tested before the track. With no thumb, the track counts as None, so clicks
  // there do nothing.
  if (LineUpRect().Contains(point))
    return TPart::LineUp;
  if (LineDownRect().Contains(point))
    return TPart::LineDown;
  const int start = ThumbStart();
  if (start < 0)
    return TPart::None;
  const int along = Along(x, y);
  if (along < start)
    return TPart::PageUp;
  if (along >= start + ThumbLength())
    return TPart::PageDown;
  return TPart::Thumb;
}

void TScrollBar::StepPart(TPart part)
{
  // Goes through Scroll, so every step is clamped and raises OnScroll and OnChange; Thumb and None
  // do nothing.
  switch (part) {
  case TPart::LineUp: Scroll(TScrollCode::scLineUp, FPosition - FSmallChange); break;
  case TPart::LineDown: Scroll(TScrollCode::scLineDown, FPosition + FSmallChange); break;
  case TPart::PageUp: Scroll(TScrollCode::scPageUp, FPosition - FLargeChange); break;
  case TPart::PageDown: Scroll(TScrollCode::scPageDown, FPosition + FLargeChange); break;
  default: break;
  }
}

void TScrollBar::StartRepeat()
{
  // The timer is created on first use and owned by the bar. Every call restarts it with the long
  // delay.
  if (FRepeatTimer == nullptr) {
    FRepeatTimer = new TTimer(this);
    FRepeatTimer->SetEnabled(false);
    FRepeatTimer->SetOnTimer([this](TComponent*) { RepeatTick(); });
  }
  FFirstTick = true;
  FRepeatTimer->SetEnabled(false);
  FRepeatTimer->SetInterval(RepeatDelay);
  FRepeatTimer->SetEnabled(true);
}

void TScrollBar::StopRepeat()
{
  if (FRepeatTimer != nullptr)
    FRepeatTimer->SetEnabled(false);
}

void TScrollBar::RepeatTick()
{
  // The first tick only switches to the short interval and does not step, so the first repeat
  // comes at 500 + 50 ms after the press.
  if (FFirstTick) {
    FFirstTick = false;
    FRepeatTimer->SetInterval(RepeatInterval);
    return;
  }
  switch (FHeldPart) {
  case TPart::LineUp:
  case TPart::LineDown:
    // Off the arrow the repeat pauses; it goes on when the pointer returns.
    if (FHeldHot)
      StepPart(FHeldPart);
    break;
  case TPart::PageUp:
  case TPart::PageDown:
    // Paging stops for good once the thumb reaches the pointer, because the part under it is no
    // longer the held one.
    if (PartAt(FLastPoint.X, FLastPoint.Y) == FHeldPart) {
      StepPart(FHeldPart);
      Invalidate();
    } else {
      StopRepeat();
    }
    break;
  default:
    StopRepeat();
    break;
  }
}

void TScrollBar::EndHold()
{
  StopRepeat();
  FHeldPart = TPart::None;
  FHeldHot = false;
  FDragThumbStart = -1;
  Invalidate();
}

void TScrollBar::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left) {
    // The bar takes the focus on a click only when it is a tab stop.
    if (CanFocus() && TabStop() && !Focused())
      SetFocus();
    FLastPoint = {x, y};
    FHeldPart = PartAt(x, y);
    FHeldHot = FHeldPart != TPart::None;
    switch (FHeldPart) {
    case TPart::Thumb:
      FDragThumbStart = ThumbStart();
      // The grab offset keeps the thumb from jumping so its start is under the pointer.
      FDragGrab = Along(x, y) - FDragThumbStart;
      break;
    case TPart::None:
      break;
    default:
      // The first step happens at the press itself; the timer supplies the rest.
      StepPart(FHeldPart);
      StartRepeat();
      break;
    }
    Invalidate();
  }
  TCustomControl::MouseDown(button, shift, x, y);
}

void TScrollBar::MouseMove(TShiftState shift, int x, int y)
{
  FLastPoint = {x, y};
  if (FHeldPart == TPart::Thumb) {
    // The thumb follows the pointer within the track; the position follows
    // the thumb.
    const int room = Length() - 2 * ButtonLength() - ThumbLength();
    // The start stays between the two arrows. Scroll reports scTrack only when the thumb actually
    // moved.
    const int start = std::clamp(Along(x, y) - FDragGrab, ButtonLength(), ButtonLength() + std::max(room, 0));
    if (start != FDragThumbStart) {
      FDragThumbStart = start;
      Invalidate();
      Scroll(TScrollCode::scTrack, PositionFromThumb(start));
    }
  } else if (FHeldPart == TPart::LineUp || FHeldPart == TPart::LineDown) {
    // Moving off the held arrow only changes its look and pauses the repeat; the hold itself
    // continues.
    const bool hot = PartAt(x, y) == FHeldPart;
    if (hot != FHeldHot) {
      FHeldHot = hot;
      Invalidate();
    }
  }
  TCustomControl::MouseMove(shift, x, y);
}

void TScrollBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
  if (button == TMouseButton::Left && FHeldPart != TPart::None) {
    const TPart part = FHeldPart;
    // Saved before EndHold clears FDragThumbStart, after which the thumb is drawn from the
    // position again.
    const int thumbStart = FDragThumbStart;
    EndHold();
    if (part == TPart::Thumb)
      Scroll(TScrollCode::scPosition, PositionFromThumb(thumbStart));
    // Every release of a held part ends with scEndScroll, after scPosition for a thumb drag.
    Scroll(TScrollCode::scEndScroll, FPosition);
  }
  TCustomControl::MouseUp(button, shift, x, y);
}

bool TScrollBar::WantsKey(uint16_t key) const
{
  // Only the arrow keys are asked for; DoKeyDown also handles Page Up, Page Down, Home and End.
  return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

bool TScrollBar::DoKeyDown(uint16_t& key, TShiftState shift)
{
  // When the base handled the key, the bar does not act on it.
  if (TCustomControl::DoKeyDown(key, shift))
    return true;
  switch (key) {
  case VK_LEFT:
  case VK_UP: StepPart(TPart::LineUp); return true;
  case VK_RIGHT:
  case VK_DOWN: StepPart(TPart::LineDown); return true;
  case VK_PRIOR: StepPart(TPart::PageUp); return true;
  case VK_NEXT: StepPart(TPart::PageDown); return true;
  case VK_HOME: Scroll(TScrollCode::scTop, FMin); return true;
  case VK_END: Scroll(TScrollCode::scBottom, MaxPosition()); return true;
  default: return false;
  }
}

void TScrollBar::EnabledChanged()
{
  // Disabling during a hold drops the hold and stops the repeat.
  EndHold();
  TCustomControl::EnabledChanged();
}

void TScrollBar::WndProc(TMessage& message)
{
  switch (message.Msg) {
  case WM_CANCELMODE:
  case WM_CAPTURECHANGED:
    // Someone else took the mouse: nothing stays pressed.
    if (FHeldPart != TPart::None)
      EndHold();
    break;
  default:
    break;
  }
  TCustomControl::WndProc(message);
}

void TScrollBar::DrawArrowButton(TCanvas& canvas, const TRect& rect, int direction, bool pressed)
{
  if (rect.IsEmpty())
    return;
  if (pressed) {
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(rect);
    canvas.Brush().Color = clBtnShadow;
    canvas.FrameRect(rect);
  } else {
    DrawRaisedBox(canvas, rect);
  }
  const int shortSide = std::min(rect.Width(), rect.Height());
  // Example: a 17 px button gives (17 - 4) / 3 = 4 rows; the result is kept between 1 and 4.
  const int rows = std::clamp((shortSide - 4) / 3, 1, 4);
  // A pressed button is flat with a shadow frame and its glyph moves one pixel down and right.
  const int shift = pressed ? 1 : 0;
  const int cx = (rect.Left + rect.Right - 1) / 2 + shift;
  const int cy = (rect.Top + rect.Bottom - 1) / 2 + shift;
  if (Enabled()) {
    DrawArrowGlyph(canvas, cx, cy, direction, rows, clBtnText);
  } else {
    DrawArrowGlyph(canvas, cx + 1, cy + 1, direction, rows, clBtnHighlight);
    DrawArrowGlyph(canvas, cx, cy, direction, rows, clBtnShadow);
  }
}

void TScrollBar::Paint()
{
  TCanvas& canvas = Canvas();
  const bool horizontal = FKind == TScrollBarKind::sbHorizontal;

  // The track: a fine checkerboard of highlight and face.
  const TRect track = TrackRect();
  if (!track.IsEmpty()) {
    // The checkerboard is built pixel by pixel on a new bitmap at every paint.
    TBitmap pattern(track.Width(), track.Height());
    const TColor light = ColorToRGB(clBtnHighlight);
    const TColor face = ColorToRGB(clBtnFace);
    for (int y = 0; y < pattern.Height(); ++y)
      for (int x = 0; x < pattern.Width(); ++x)
        pattern.SetPixel(x, y, ((x + y) & 1) ? light : face);
    canvas.Draw(track.Left, track.Top, pattern);
  }

  const TRect thumb = ThumbRect();
  // While a page part is held, the track between the thumb and the end being paged toward is
  // darkened.
  const bool paging = FHeldHot && (FHeldPart == TPart::PageUp || FHeldPart == TPart::PageDown);
  if (paging && !thumb.IsEmpty()) {
    const int thumbStart = ThumbStart();
    const int trackStart = ButtonLength();
    const int trackEnd = Length() - ButtonLength();
    const TRect pressed = FHeldPart == TPart::PageUp ? SpanRect(trackStart, thumbStart)
                                                     : SpanRect(thumbStart + ThumbLength(), trackEnd);
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Brush().Color = cl3DDkShadow;
    canvas.FillRect(pressed);
  }

  DrawArrowButton(canvas, LineUpRect(), horizontal ? adLeft : adUp, FHeldPart == TPart::LineUp && FHeldHot);
  DrawArrowButton(canvas, LineDownRect(), horizontal ? adRight : adDown, FHeldPart == TPart::LineDown && FHeldHot);
  // The thumb is drawn last so it covers the track pattern.
  if (!thumb.IsEmpty())
    DrawRaisedBox(canvas, thumb);
}
