/*
 * Places and draws the frame's hint pop-up. TbsSkinHint owns one TbsSkinHintWindow, created on the
 * first ActivateHint and reused afterwards. The window reads the hint's text and skin data through
 * friendship, so Measure and Paint always see the current FSkinData, and HintPicture decides on
 * each call between the skin picture and the classic look. ActivateHint measures, places and then
 * shows the window, and losing the skin data hides it.
 */
#include "skinform/bsSkinHint.h"

#include <algorithm>

#include "gfx/Canvas.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "vcl/Controls.h"
#include "wm/Window.h"

namespace {

constexpr int TextMargin = 4;        // classic look: around the text
constexpr int PointerDistance = 20;  // below the pointer's hot spot

// The hint window picture of the skin, or null.
const TBitmap* HintPicture(const TbsSkinData* data)
{
  // Null means the classic look. That happens with no data, an empty skin, a picture index outside
  // ActivePictures, or an empty picture.
  if (data == nullptr || data->IsEmpty())
    return nullptr;
  const int index = data->HintWindow.WindowPictureIndex;
  if (index < 0 || index >= static_cast<int>(data->ActivePictures.size()))
    return nullptr;
  const TBitmap* picture = data->ActivePictures[static_cast<size_t>(index)].get();
  return picture != nullptr && !picture->Empty() ? picture : nullptr;
}

}  // namespace

class TbsSkinHintWindow : public TCustomControl {
public:
  // The window starts hidden; only ActivateHint shows it.
  explicit TbsSkinHintWindow(TbsSkinHint& hint) : TCustomControl(nullptr), FHint(hint) { InitVisible(false); }

  // The font of the text, from the skin's record or the classic one.
  void ApplyFont(TFont& font) const
  {
    const TBitmap* picture = HintPicture(FHint.FSkinData);
    if (picture != nullptr) {
      const TbsDataSkinHintWindow& record = FHint.FSkinData->HintWindow;
      font.SetName(record.FontName);
      font.SetHeight(record.FontHeight);
      font.SetStyle(record.FontStyle);
      font.SetColor(record.FontColor);
    } else {
      font.SetName("Arial");
      font.SetHeight(14);
      font.SetStyle(0);
      font.SetColor(clInfoText);
    }
  }

  // The window's size for the text.
  TSize Measure()
  {
    TBitmap scratch(1, 1);
    TCanvas canvas(scratch);
    ApplyFont(canvas.Font());
    // The height is measured on a fixed string with both tall and descending letters, so every
    // hint gets the same height whatever its text.
    const TSize text{canvas.TextWidth(FHint.FText), canvas.TextHeight("Wg")};
    if (const TBitmap* picture = HintPicture(FHint.FSkinData)) {
      const TRect client = FHint.FSkinData->HintWindow.ClientRect;
      // The picture's border, meaning its size minus its client rect, is added to the text size. A
      // 100x30 picture with an 80x14 client and 120x16 text gives 140x32.
      return {std::max(picture->Width() - client.Width(), picture->Width() - client.Width() + text.cx),
              std::max(picture->Height() - client.Height(), picture->Height() - client.Height() + text.cy)};
    }
    // In the classic look the text gets 4 pixels on each side, so 120x16 text gives a 128x24
    // window.
    return {text.cx + 2 * TextMargin, text.cy + 2 * TextMargin};
  }

protected:
  void CreateParams(TCreateParams& params) override
  {
    TCustomControl::CreateParams(params);
    params.WinClassName = "TbsSkinHintWindow";
    params.Style = WS_POPUP;
    params.ExStyle = WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    params.ClassStyle = 0;
  }

  void Paint() override
  {
    TCanvas& canvas = Canvas();
    const TRect all = ClientRect();
    TRect textRect{all.Left + TextMargin, all.Top + TextMargin, all.Right - TextMargin, all.Bottom - TextMargin};
    if (const TBitmap* picture = HintPicture(FHint.FSkinData)) {
      const TbsDataSkinHintWindow& record = FHint.FSkinData->HintWindow;
      const TbsSliceGeometry source{record.LeftTopPoint, record.RightTopPoint, record.LeftBottomPoint,
                                    record.RightBottomPoint, record.ClientRect};
      // The slice points are moved by how much the window differs from the picture, and the text
      // is then drawn inside the moved client rect.
      const TbsSliceGeometry resized =
          ResizeSliceGeometry(source, all.Width() - picture->Width(), all.Height() - picture->Height());
      TbsStretchFlags stretch;
      stretch.TopStretch = record.TopStretch;
      stretch.BottomStretch = record.BottomStretch;
      stretch.LeftStretch = record.LeftStretch;
      stretch.RightStretch = record.RightStretch;
      TBitmap image;
      BuildNineSliceImageStretched(image, all.Width(), all.Height(), *picture,
                                   {0, 0, picture->Width(), picture->Height()}, source, resized, true, stretch);
      if (!image.Empty())
        canvas.Draw(0, 0, image);
      textRect = resized.CL;
    } else {
      canvas.Brush().Style = TBrushStyle::bsSolid;
      canvas.Brush().Color = clInfoBk;
      canvas.FillRect(all);
      canvas.Brush().Color = clBlack;
      canvas.FrameRect(all);
    }
    ApplyFont(canvas.Font());
    canvas.SetTransparentText(true);
    canvas.DrawText(FHint.FText, textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    canvas.SetTransparentText(false);
  }

private:
  TbsSkinHint& FHint;
};

TbsSkinHint::TbsSkinHint(TComponent* owner) : TComponent(owner) {}

TbsSkinHint::~TbsSkinHint() = default;

void TbsSkinHint::SetSkinData(TbsSkinData* skinData)
{
  if (FSkinData != nullptr)
    RemoveFreeNotification(FSkinData);
  FSkinData = skinData;
  if (skinData != nullptr)
    FreeNotification(skinData);
}

void TbsSkinHint::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  // Losing the skin data clears the pointer and hides the window, so the next paint uses the
  // classic look.
  if (operation == TOperation::opRemove && component == FSkinData) {
    FSkinData = nullptr;
    HideHint();
  }
}

void TbsSkinHint::ActivateHint(TPoint screenPoint, const std::string& text)
{
  // Empty text hides any hint that is shown instead of showing an empty window.
  if (text.empty()) {
    HideHint();
    return;
  }
  FText = text;
  if (!FWindow)
    FWindow = std::make_unique<TbsSkinHintWindow>(*this);
  const TSize size = FWindow->Measure();
  // Below and right of the pointer; inside the work area of its monitor,
  // flipped above the pointer when there is no room below.
  const TRect work = GetWorkAreaAt(screenPoint);
  int x = screenPoint.X;
  int y = screenPoint.Y + PointerDistance;
  // For example, with the pointer at y 1060, a window 24 high and a work-area bottom of 1080, y
  // becomes 1036, just above the pointer.
  if (y + size.cy > work.Bottom)
    y = screenPoint.Y - size.cy;
  // The window is clamped inside the work area horizontally. When it is wider than the area, the
  // left edge wins. Vertically, only the top is clamped.
  x = std::max(work.Left, std::min(x, work.Right - size.cx));
  y = std::max(work.Top, y);
  FWindow->HandleNeeded();
  FWindow->SetBounds(x, y, size.cx, size.cy);
  FWindow->Invalidate();
  FWindow->SetVisible(true);
}

void TbsSkinHint::HideHint()
{
  if (FWindow)
    FWindow->SetVisible(false);
}

bool TbsSkinHint::Showing() const { return FWindow && FWindow->Visible(); }

// Before the first hint the bounds are an empty rectangle.
TRect TbsSkinHint::WindowBounds() const { return FWindow ? FWindow->BoundsRect() : TRect{}; }
