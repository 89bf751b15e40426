/*
 * Draws and manages a custom window frame for a form. It replaces the form's window procedure with
 * its own handler and builds caption objects (buttons, caption, animations), either from skin data
 * records or as a default button set. It sizes the skin geometry to the current form size, lays
 * the objects out, and paints the frame from the skin picture or as a plain bevelled frame. It
 * also shapes the window with a region cut from the skin mask. UpdateFrameGeometry fills the
 * shared FormWidth/FormHeight and Sized* members that LayoutObjects, DrawSkinFrame and BuildRegion
 * read, so it must run before them. Three timers start disabled, and the blend and animation
 * timers switch themselves off once a tick finds nothing to step.
 */
#include "skinform/bsSkinForm.h"

#include <algorithm>

#include "base/Exception.h"
#include "gfx/Canvas.h"
#include "skin/bsEffects.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsUtils.h"
#include "skinform/bsSkinFormList.h"
#include "skinform/bsSkinObjects.h"
#include "vcl/Menus.h"
#include "wm/Window.h"

namespace {

// Tick intervals for the hover and animation timers. The blend timer uses MorphTickInterval
// instead.
constexpr unsigned HoverInterval = 50;
constexpr unsigned AnimationInterval = 25;

// The default size of a small icon when the system gives none.
constexpr int DefaultSmallIconSize = 16;

// Packs the unstretched corner points and client rect of the skin picture into one slice geometry.
// It is the counterpart of the Sized* values when stretching strips and mask pieces.
TbsSliceGeometry SourceGeometry(const TbsSkinData& skin)
{
  return {skin.LeftTopPoint, skin.RightTopPoint, skin.LeftBottomPoint, skin.RightBottomPoint, skin.ClientRect};
}

// Shifts a rect without changing its size, e.g. {10,2,20,12} moved by (5,0) gives {15,2,25,12}.
TRect Moved(TRect r, int dx, int dy) { return {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy}; }

}  // namespace

// The owner must be a form. Every other method dereferences FForm without a check, so a non-form
// owner makes the constructor throw before anything else is set up. The form's own border icons
// are cleared; which caption buttons appear is decided by FBorderIcons through ApplyBorderIcons.
TbsSkinForm::TbsSkinForm(TComponent* owner) : TComponent(owner), FForm(dynamic_cast<TForm*>(owner))
{
  if (FForm == nullptr)
    throw EInvalidOperation("A skinned frame needs a form as its owner");
  FDefCaptionFont.SetName("Arial");
  FDefCaptionFont.SetStyle(fsBold);
  FDefCaptionFont.SetHeight(14);
  FDefCaptionFont.SetColor(clBtnText);
  // The inactive caption font copies every setting of the active one and differs only in colour.
  FDefInActiveCaptionFont.Assign(FDefCaptionFont);
  FDefInActiveCaptionFont.SetColor(clBtnShadow);
  FForm->SetBorderIcons(0);
  FForm->SetAutoScroll(false);
  FDefaultSystemMenu = new TPopupMenu(this);
  FDefaultSystemMenu->SetPresenter(&FMenuPresenter);
  BuildTrayMenu();
  // Every timer is created disabled with its interval already set, so nothing ticks until a Start
  // call enables it. Each tick lambda captures this.
  const auto makeTimer = [this](unsigned interval, std::function<void()> tick) {
    auto* timer = new TTimer(this);
    timer->SetEnabled(false);
    timer->SetInterval(interval);
    timer->SetOnTimer([tick](TComponent*) { tick(); });
    return timer;
  };
  FHoverTimer = makeTimer(HoverInterval, [this] { HoverTimerTick(); });
  FBlendTimer = makeTimer(MorphTickInterval, [this] { BlendTimerTick(); });
  FAnimationTimer = makeTimer(AnimationInterval, [this] { AnimationTimerTick(); });
  InstallHandler();
  InstallSkinFormList();
}

// The tray icon is released before the window procedure is handed back.
TbsSkinForm::~TbsSkinForm()
{
  SetTrayIcon(nullptr);
  // The form may be half destroyed here (its components go before its
  // window), so the window gets no message: only the handler and the shape
  // are taken back. The platform's frame returns with the next size change.
  if (FForm != nullptr && FPreviousWindowProc) {
    FForm->WindowProc = FPreviousWindowProc;
    if (FForm->HandleAllocated() && Region)
      SetWindowRgn(FForm->Handle(), std::nullopt, false);
  }
}

void TbsSkinForm::InstallHandler()
{
  // The saved procedure is where DefaultHandler forwards unhandled messages, and the destructor
  // puts it back.
  FPreviousWindowProc = FForm->WindowProc;
  FForm->WindowProc = [this](TMessage& message) { HandleMessage(message); };
  // The form's window recomputes its client area through the frame.
  if (FForm->HandleAllocated())
    SetWindowPos(FForm->Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// With no saved procedure, the message is dropped.
void TbsSkinForm::DefaultHandler(TMessage& message)
{
  if (FPreviousWindowProc)
    FPreviousWindowProc(message);
}

// Only removals matter here. Losing the skin data also turns SkinSupport off and empties
// ObjectList, because the objects hold raw pointers to its records. The hot/capture indexes are
// reset since they index that list.
void TbsSkinForm::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation != TOperation::opRemove)
    return;
  if (component == FSkinData) {
    FSkinData = nullptr;
    SkinSupport = false;
    ObjectList.clear();
    HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
  }
  if (component == FMenusSkinData)
    FMenusSkinData = nullptr;
  if (component == FSystemMenu)
    FSystemMenu = nullptr;
  if (component == FSkinHint)
    FSkinHint = nullptr;
  if (component == FTrayIcon)
    FTrayIcon = nullptr;
}

// Unregisters the old hint and registers the new one, so Notification can null the pointer if the
// hint is freed. SetSystemMenu, SetSkinData and SetMenusSkinData follow the same pattern.
void TbsSkinForm::SetSkinHint(TbsSkinHint* hint)
{
  if (FSkinHint != nullptr)
    RemoveFreeNotification(FSkinHint);
  FSkinHint = hint;
  if (hint != nullptr)
    FreeNotification(hint);
}

// ---------------------------------------------------------------------------
// Properties

void TbsSkinForm::SetShowIcon(bool value)
{
  FShowIcon = value;
  // The frame is only invalidated here; the icon change shows on the next frame paint.
  RepaintNonClient();
}

void TbsSkinForm::SetSystemMenu(TPopupMenu* menu)
{
  if (FSystemMenu != nullptr)
    RemoveFreeNotification(FSystemMenu);
  FSystemMenu = menu;
  if (menu != nullptr)
    FreeNotification(menu);
}

void TbsSkinForm::SetSkinData(TbsSkinData* skinData)
{
  if (FSkinData != nullptr)
    RemoveFreeNotification(FSkinData);
  FSkinData = skinData;
  if (skinData != nullptr)
    FreeNotification(skinData);
  // The frame is re-applied on every call, including when the new skin is null or the same
  // pointer.
  ApplySkinToFrame();
}

void TbsSkinForm::SetMenusSkinData(TbsSkinData* skinData)
{
  if (FMenusSkinData != nullptr)
    RemoveFreeNotification(FMenusSkinData);
  FMenusSkinData = skinData;
  if (skinData != nullptr)
    FreeNotification(skinData);
}

// Drops every object, including skin-built ones, and replaces them with the six default standard
// buttons filtered by the new icons. The indexes are reset because they point into the list being
// cleared.
void TbsSkinForm::SetBorderIcons(TbsBorderIcons icons)
{
  FBorderIcons = icons;
  HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
  ObjectList.clear();
  CreateDefaultButtons();
}

// ---------------------------------------------------------------------------
// Constants and geometry

int TbsSkinForm::CaptionHeight() const
{
  // 15 for the two tool-window styles, 19 for all others. DefaultButtonSize follows the same split
  // with 13 and 17.
  const auto style = FForm->BorderStyle();
  return style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin ? 15 : 19;
}

int TbsSkinForm::DefaultButtonSize() const
{
  const auto style = FForm->BorderStyle();
  return style == TFormBorderStyle::bsToolWindow || style == TFormBorderStyle::bsSizeToolWin ? 13 : 17;
}

bool TbsSkinForm::IsSizeable() const
{
  const auto style = FForm->BorderStyle();
  return style == TFormBorderStyle::bsSizeable || style == TFormBorderStyle::bsSizeToolWin;
}

bool TbsSkinForm::IsWindowActive() const { return FForm->Active(); }

int TbsSkinForm::PictureWidth() const { return FSkinData != nullptr ? FSkinData->Picture.Width() : 0; }
int TbsSkinForm::PictureHeight() const { return FSkinData != nullptr ? FSkinData->Picture.Height() : 0; }

// Uses the live window rect once a handle exists, otherwise the form's bounds.
TRect TbsSkinForm::WindowBounds()
{
  return FForm->HandleAllocated() ? GetWindowRect(FForm->Handle()) : FForm->BoundsRect();
}

// Stretches the skin picture geometry to the form size. Points and rects anchored at the right
// move by dW, those at the bottom by dH, and the left/top ones keep their place. Example: picture
// 200x150, form 500x300 gives dW=300, dH=150, so RightTopPoint (180,30) becomes (480,30).
void TbsSkinForm::UpdateFrameGeometry()
{
  if (!SkinSupport || FSkinData == nullptr)
    return;
  // A size of 0 means not yet known; it is read from the window bounds and then kept in the
  // members.
  if (FormWidth == 0 || FormHeight == 0) {
    const TRect bounds = WindowBounds();
    if (FormWidth == 0)
      FormWidth = bounds.Width();
    if (FormHeight == 0)
      FormHeight = bounds.Height();
  }
  const TbsSkinData& s = *FSkinData;
  const int pw = PictureWidth();
  const int dW = FormWidth - pw;
  const int dH = FormHeight - PictureHeight();
  SizedLeftTopPoint = s.LeftTopPoint;
  SizedRightTopPoint = {s.RightTopPoint.X + dW, s.RightTopPoint.Y};
  SizedLeftBottomPoint = {s.LeftBottomPoint.X, s.LeftBottomPoint.Y + dH};
  SizedRightBottomPoint = {s.RightBottomPoint.X + dW, s.RightBottomPoint.Y + dH};
  SizedClientRect = {s.ClientRect.Left, s.ClientRect.Top, s.ClientRect.Right + dW, s.ClientRect.Bottom + dH};
  SizedCaptionRect = s.CaptionRect;
  // An empty caption rect stays empty instead of gaining a width.
  if (!IsNullRect(s.CaptionRect))
    SizedCaptionRect.Right += dW;
  SizedButtonsRect = s.ButtonsRect;
  // The buttons rect follows the right edge only when it starts past the middle of the picture.
  // With pw=200, Left=150 moves by dW, while Left=40 stays put.
  if (!IsNullRect(s.ButtonsRect) && s.ButtonsRect.Left > pw / 2)
    SizedButtonsRect = Moved(s.ButtonsRect, dW, 0);
  SizedButtonsOffset = s.ButtonsOffset;
  SizedButtonsInLeft = s.ButtonsInLeft;
  SizedHitTestLeftTopPoint = s.HitTestLeftTopPoint;
  SizedHitTestRightTopPoint = {s.HitTestRightTopPoint.X + dW, s.HitTestRightTopPoint.Y};
  SizedHitTestLeftBottomPoint = {s.HitTestLeftBottomPoint.X, s.HitTestLeftBottomPoint.Y + dH};
  SizedHitTestRightBottomPoint = {s.HitTestRightBottomPoint.X + dW, s.HitTestRightBottomPoint.Y + dH};
  SizedMaskRectArea = {s.MaskRectArea.Left, s.MaskRectArea.Top, s.MaskRectArea.Right + dW,
                       s.MaskRectArea.Bottom + dH};
}

// Turns the window rect w into the client rect. Skinned frames inset left/top by the skin
// ClientRect's Left/Top and right/bottom by the picture margins beyond it; e.g. pw=200 and
// ClientRect.Right=190 pull the right edge in by 10. The default frame uses 3 pixels per side plus
// the caption at the top.
TRect TbsSkinForm::AdjustClientArea(const TRect& w)
{
  // A borderless form has no frame, so the whole window is client.
  if (FForm->BorderStyle() == TFormBorderStyle::bsNone)
    return w;
  TRect c;
  if (SkinSupport) {
    UpdateFrameGeometry();
    const TRect& cr = FSkinData->ClientRect;
    c = {w.Left + cr.Left, w.Top + cr.Top, w.Right + cr.Right - PictureWidth(), w.Bottom + cr.Bottom - PictureHeight()};
  } else {
    c = {w.Left + 3, w.Top + CaptionHeight() + 3, w.Right - 3, w.Bottom - 3};
  }
  // Clamps the result so a window smaller than its frame yields an empty client rect, not an
  // inverted one.
  c.Right = std::max(c.Right, c.Left);
  c.Bottom = std::max(c.Bottom, c.Top);
  return c;
}

// ---------------------------------------------------------------------------
// Layout

void TbsSkinForm::LayoutObjects()
{
  if (!SkinSupport || FSkinData == nullptr)
    return;
  const TbsSkinData& s = *FSkinData;
  const int pw = PictureWidth();
  const int ph = PictureHeight();
  // The four corner areas of the unstretched picture, bounded by its corner points.
  const TRect lt{0, 0, s.LeftTopPoint.X, s.LeftTopPoint.Y};
  const TRect rt{s.RightTopPoint.X, 0, pw, s.RightTopPoint.Y};
  const TRect lb{0, s.LeftBottomPoint.Y, s.LeftBottomPoint.X, ph};
  const TRect rb{s.RightBottomPoint.X, s.RightBottomPoint.Y, pw, ph};
  const int dX = SizedRightBottomPoint.X - s.RightBottomPoint.X;
  const int dY = SizedRightBottomPoint.Y - s.RightBottomPoint.Y;

  // Anchored objects follow the corner areas they lie in.
  for (auto& object : ObjectList) {
    // Objects flagged SkinRectInAPicture are the floating buttons handled by the second pass.
    if (object->SkinRectInAPicture)
      continue;
    TRect r = object->SkinRect;
    const TPoint tl = r.TopLeft();
    const TPoint br = r.BottomRight();
    // A rect inside one corner moves with it; e.g. inside rt it shifts right by dX. A rect
    // spanning two corners stretches between them. Whole-corner tests come first, so they win over
    // the spanning cases. A rect matching no case keeps its skin rect.
    if (RectInRect(r, lt)) {
    } else if (RectInRect(r, rt)) {
      r = Moved(r, dX, 0);
    } else if (RectInRect(r, lb)) {
      r = Moved(r, 0, dY);
    } else if (RectInRect(r, rb)) {
      r = Moved(r, dX, dY);
    } else if (lt.Contains(tl) && rb.Contains(br)) {
      r.Right += dX;
      r.Bottom += dY;
    } else if (lt.Contains(tl) && rt.Contains(br)) {
      r.Right += dX;
    } else if (lb.Contains(tl) && rb.Contains(br)) {
      r.Right += dX;
      r = Moved(r, 0, dY);
    } else if (lt.Contains(tl) && lb.Contains(br)) {
      r.Bottom += dY;
    } else if (rt.Contains(tl) && rb.Contains(br)) {
      r = Moved(r, dX, 0);
      r.Bottom += dY;
    }
    object->ObjectRect = r;
  }

  // Floating caption buttons run along the buttons rect (or the caption rect).
  TRect run;
  // With neither a buttons nor a caption rect, floating buttons keep whatever ObjectRect they
  // already had.
  if (!IsNullRect(SizedButtonsRect))
    run = SizedButtonsRect;
  else if (!IsNullRect(SizedCaptionRect))
    run = SizedCaptionRect;
  else
    return;
  // The system menu button takes the small icon's size when the icon is shown; every other button
  // takes its skin rect size.
  const auto buttonSize = [this](const TbsActiveSkinObject& object) {
    if (object.ObjectCommand() == cmSysMenu && FShowIcon) {
      const TBitmap& icon = SmallIcon();
      return TSize{icon.Width(), icon.Height()};
    }
    return TSize{RectWidth(object.SkinRect), RectHeight(object.SkinRect)};
  };
  const auto floatingButton = [](const TbsActiveSkinObject& object) {
    return (dynamic_cast<const TbsSkinStdButtonObject*>(&object) != nullptr ||
            dynamic_cast<const TbsSkinAnimateObject*>(&object) != nullptr) &&
           object.Visible && object.SkinRectInAPicture;
  };
  // Returns the first floating button with that command, so duplicates after it are not placed in
  // the run.
  const auto buttonFor = [&](int command) -> TbsActiveSkinObject* {
    for (auto& object : ObjectList)
      if (floatingButton(*object) && object->ObjectCommand() == command)
        return object.get();
    return nullptr;
  };
  TbsSkinCaptionObject* caption = nullptr;
  for (auto& object : ObjectList)
    if ((caption = dynamic_cast<TbsSkinCaptionObject*>(object.get())) != nullptr)
      break;
  std::vector<TbsActiveSkinObject*> runButtons;
  // The run order is close, maximize, minimize, roll-up, tray. Custom cmDefault buttons follow in
  // list order.
  for (int command : {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray})
    if (auto* button = buttonFor(command))
      runButtons.push_back(button);
  for (auto& object : ObjectList)
    if (floatingButton(*object) && object->ObjectCommand() == cmDefault)
      runButtons.push_back(object.get());
  const int off = SizedButtonsOffset;
  TbsActiveSkinObject* sysMenu = buttonFor(cmSysMenu);

  // Packs the buttons right to left from run.Right, leaving a gap of off after each. Example:
  // run.Right=480, a 20-wide close button and off=2 give close {460..480}, and the next button
  // ends at 458.
  if (!SizedButtonsInLeft) {
    int x = run.Right;
    const int y = run.Top;
    for (auto* button : runButtons) {
      const TSize size = buttonSize(*button);
      button->ObjectRect = {x - size.cx, y, x, y + size.cy};
      x = x - size.cx - off;
    }
    // The caption is shortened only when the buttons share the caption rect. x + off is the left
    // edge of the last placed button.
    if (IsNullRect(SizedButtonsRect) && caption != nullptr)
      caption->ObjectRect.Right = x + off;
    if (sysMenu != nullptr) {
      const TSize size = buttonSize(*sysMenu);
      int sx = SizedCaptionRect.Left;
      // Centres the system menu button vertically in the caption rect at its left end. The caption
      // then starts right after it (sx - off equals Left + size.cx).
      const int t = SizedCaptionRect.Top + RectHeight(SizedCaptionRect) / 2 - size.cy / 2;
      sysMenu->ObjectRect = {sx, t, sx + size.cx, t + size.cy};
      sx = sx + size.cx + off;
      if (caption != nullptr)
        caption->ObjectRect.Left = sx - off;
    }
  } else {
    // Packs left to right from run.Left. When there is no buttons rect, the system menu button
    // joins the end of the run.
    int x = run.Left;
    const int y = run.Top;
    if (IsNullRect(SizedButtonsRect) && sysMenu != nullptr)
      runButtons.push_back(sysMenu);
    for (auto* button : runButtons) {
      const TSize size = buttonSize(*button);
      button->ObjectRect = {x, y, x + size.cx, y + size.cy};
      x = x + size.cx + off;
    }
    // x - off is the right edge of the last placed button, where the caption now starts.
    if (IsNullRect(SizedButtonsRect) && caption != nullptr)
      caption->ObjectRect.Left = x - off;
    if (!IsNullRect(SizedButtonsRect) && sysMenu != nullptr) {
      // Not settled by the left-to-right run: placed as in the other
      // direction, at the left of the caption rect, centred vertically.
      const TSize size = buttonSize(*sysMenu);
      const int t = SizedCaptionRect.Top + RectHeight(SizedCaptionRect) / 2 - size.cy / 2;
      sysMenu->ObjectRect = {SizedCaptionRect.Left, t, SizedCaptionRect.Left + size.cx, t + size.cy};
      if (caption != nullptr)
        caption->ObjectRect.Left = SizedCaptionRect.Left + size.cx;
    }
  }
}

// Lays out the plain frame. Buttons of DefaultButtonSize are placed right to left from FormWidth-3
// at top 4, with no gaps, and the caption rect spans from the system menu button to the leftmost
// button. Example: FormWidth 300 with size 17 puts close at {280,4,297,21} and maximize at
// {263,4,280,21}.
void TbsSkinForm::DefaultLayout()
{
  // An empty list leaves DefaultCaptionRect as it was.
  if (ObjectList.empty())
    return;
  if (FormWidth == 0 || FormHeight == 0) {
    const TRect bounds = WindowBounds();
    FormWidth = FormWidth == 0 ? bounds.Width() : FormWidth;
    FormHeight = FormHeight == 0 ? bounds.Height() : FormHeight;
  }
  int x = FormWidth - 3;
  const int s = DefaultButtonSize();
  DefaultCaptionRect = {3, 3, x, CaptionHeight()};
  const auto buttonFor = [this](int command) -> TbsSkinStdButtonObject* {
    for (auto& object : ObjectList)
      if (auto* button = dynamic_cast<TbsSkinStdButtonObject*>(object.get()))
        if (button->Visible && button->SkinRectInAPicture && button->Command == command)
          return button;
    return nullptr;
  };
  for (int command : {cmClose, cmMaximize, cmMinimize, cmRollUp, cmMinimizeToTray})
    if (auto* button = buttonFor(command)) {
      button->ObjectRect = {x - s, 4, x, 4 + s};
      x -= s;
    }
  DefaultCaptionRect.Right = x;
  if (auto* button = buttonFor(cmSysMenu)) {
    int w = s, h = s;
    if (FShowIcon) {
      w = SmallIcon().Width();
      h = SmallIcon().Height();
    }
    button->ObjectRect = {3, 4, 3 + w, 4 + h};
    DefaultCaptionRect.Left = 3 + w;
  }
}

// ---------------------------------------------------------------------------
// Objects

void TbsSkinForm::RebuildObjects()
{
  ObjectList.clear();
  HotObjectIndex = PrevHotObjectIndex = CaptureObjectIndex = -1;
  if (FSkinData == nullptr)
    return;
  for (const auto& record : FSkinData->SkinObjects) {
    const std::string kind = record->ClassName();
    std::unique_ptr<TbsActiveSkinObject> object;
    if (kind == "TbsDataSkinMenuItem" || kind == "TbsDataSkinMainMenuItem" || kind == "TbsDataSkinMainMenuBarItem" ||
        kind == "TbsDataSkinMainMenuBarButton")
      continue;
    if (kind == "TbsDataSkinStdButton")
      object = std::make_unique<TbsSkinStdButtonObject>(this, record.get());
    else if (kind == "TbsDataSkinButton")
      object = std::make_unique<TbsSkinButtonObject>(this, record.get());
    else if (kind == "TbsDataSkinCaption")
      object = std::make_unique<TbsSkinCaptionObject>(this, record.get());
    else if (kind == "TbsDataSkinAnimate")
      object = std::make_unique<TbsSkinAnimateObject>(this, record.get());
    else if (kind == "TbsDataUserObject")
      object = std::make_unique<TbsUserObject>(this, record.get());
    if (object)
      ObjectList.push_back(std::move(object));
  }
}

// Appends six standard buttons without clearing. SetBorderIcons clears the list first, and
// DrawDefaultFrame only calls this when the list is empty.
void TbsSkinForm::CreateDefaultButtons()
{
  const std::pair<const char*, TbsButtonCommand> buttons[] = {
      {"closebutton", cmClose},         {"maxbutton", cmMaximize},       {"minbutton", cmMinimize},
      {"rollupbutton", cmRollUp},       {"sysmenubutton", cmSysMenu},    {"traybutton", cmMinimizeToTray}};
  for (const auto& [name, command] : buttons)
    ObjectList.push_back(std::make_unique<TbsSkinStdButtonObject>(this, name, command));
  ApplyBorderIcons();
}

// Only standard buttons and animations are touched. With HideCaptionButtons, all of them are
// disabled; those placed in the picture are also hidden, while anchored ones stay visible.
void TbsSkinForm::ApplyBorderIcons()
{
  for (auto& object : ObjectList) {
    const bool isStd = dynamic_cast<TbsSkinStdButtonObject*>(object.get()) != nullptr;
    auto* animation = dynamic_cast<TbsSkinAnimateObject*>(object.get());
    if (!isStd && animation == nullptr)
      continue;
    if (HideCaptionButtons) {
      object->Enabled = false;
      object->Visible = !object->SkinRectInAPicture;
      continue;
    }
    // Animations that are not button-styled keep their state.
    if (animation != nullptr && !animation->ButtonStyle)
      continue;
    unsigned icon = 0;
    switch (object->ObjectCommand()) {
    // Custom buttons are shown only if OnActivateCustomObject sets the flag. Without a handler
    // they stay hidden.
    case cmDefault: {
      bool visible = false;
      if (OnActivateCustomObject)
        OnActivateCustomObject(object->IDName, visible);
      object->Visible = visible;
      continue;
    }
    // Close is never filtered by FBorderIcons.
    case cmClose: continue;
    case cmMaximize: icon = biMaximize; break;
    case cmMinimize: icon = biMinimize; break;
    case cmSysMenu: icon = biSystemMenu; break;
    case cmRollUp: icon = biRollUp; break;
    case cmMinimizeToTray: icon = biMinimizeToTray; break;
    default: continue;
    }
    // A command whose bit is missing is disabled; e.g. clearing biMaximize disables the maximize
    // button, which is also hidden if it is placed in the picture.
    if ((FBorderIcons & icon) == 0) {
      object->Enabled = false;
      object->Visible = !object->SkinRectInAPicture;
    }
  }
  LoadObjectHints();
}

// Runs only with UseDefaultObjectHint and skin data present. Texts come from the skin's resource
// strings when it has them, otherwise from the built-in English words.
void TbsSkinForm::LoadObjectHints()
{
  if (!UseDefaultObjectHint || FSkinData == nullptr)
    return;
  const TbsResourceStrData* strings = FSkinData->ResourceStrData();
  const auto text = [strings](const char* key, const char* builtIn) {
    return strings != nullptr ? strings->GetResStr(key) : std::string(builtIn);
  };
  for (auto& object : ObjectList) {
    if (dynamic_cast<TbsSkinStdButtonObject*>(object.get()) == nullptr &&
        dynamic_cast<TbsSkinAnimateObject*>(object.get()) == nullptr)
      continue;
    switch (object->ObjectCommand()) {
    case cmClose: object->Hint = text("CLOSEBUTTON_HINT", "Close"); break;
    case cmMaximize: object->Hint = text("MAXBUTTON_HINT", "Maximize"); break;
    case cmMinimize: object->Hint = text("MINBUTTON_HINT", "Minimize"); break;
    case cmSysMenu: object->Hint = text("MENUBUTTON_HINT", "System menu"); break;
    case cmRollUp: object->Hint = text("ROLLUPBUTTON_HINT", "Roll Up"); break;
    case cmMinimizeToTray: object->Hint = text("TRAYBUTTON_HINT", "Minimize to Tray"); break;
    default: break;
    }
  }
}

// Clears hover, press and morph state. Animations return to frame 1, and captions are skipped so
// their active state survives.
void TbsSkinForm::ResetObjects()
{
  for (auto& object : ObjectList) {
    if (auto* animation = dynamic_cast<TbsSkinAnimateObject*>(object.get())) {
      animation->MouseIn = false;
      animation->Active = false;
      animation->CurrentFrame = 1;
    } else if (dynamic_cast<TbsSkinCaptionObject*>(object.get()) == nullptr) {
      object->Active = false;
      object->MouseIn = false;
      object->MorphFactor = 0;
    }
  }
}

// Updates the first caption whose Active differs from the window's state. With repaint, the frame
// is invalidated and a morphing caption fades through the blend timer. Without it, the morph
// factor jumps straight to its end value. OnActivate or OnDeActivate fires on every call, even
// when nothing changed.
void TbsSkinForm::UpdateCaptionActiveState(bool repaint)
{
  const bool active = IsWindowActive();
  for (auto& object : ObjectList) {
    auto* caption = dynamic_cast<TbsSkinCaptionObject*>(object.get());
    if (caption == nullptr || caption->Active == active)
      continue;
    caption->Active = active;
    if (repaint) {
      RepaintNonClient();
      if (caption->Morphing)
        StartBlendTimer();
    } else if (caption->Morphing) {
      caption->MorphFactor = active ? 1 : 0;
    }
    break;
  }
  if (active) {
    if (OnActivate)
      OnActivate(this);
  } else if (OnDeActivate) {
    OnDeActivate(this);
  }
}

void TbsSkinForm::StartBlendTimer() { FBlendTimer->SetEnabled(true); }
void TbsSkinForm::StartAnimationTimer() { FAnimationTimer->SetEnabled(true); }

// Steps every morphing object that still needs it. The first tick where none stepped turns the
// timer off, so StartBlendTimer must be called again for later fades.
void TbsSkinForm::BlendTimerTick()
{
  bool stepped = false;
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    TbsActiveSkinObject& object = *ObjectList[i];
    if (object.Morphing && object.NeedsMorphStep()) {
      object.MorphStep();
      stepped = true;
    }
  }
  if (!stepped)
    FBlendTimer->SetEnabled(false);
}

// Advances each active animation one step and stops the timer once no animation is active.
void TbsSkinForm::AnimationTimerTick()
{
  bool any = false;
  for (size_t i = 0; i < ObjectList.size(); ++i)
    if (auto* animation = dynamic_cast<TbsSkinAnimateObject*>(ObjectList[i].get()))
      if (animation->Active) {
        animation->AnimationStep();
        any = true;
      }
  if (!any)
    FAnimationTimer->SetEnabled(false);
}

// Returns the list index of the first enabled, visible object containing the point, or -1. Earlier
// list entries win where rects overlap.
int TbsSkinForm::ObjectAt(TPoint point) const
{
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    const auto& object = *ObjectList[i];
    if (object.Enabled && object.Visible && object.ObjectRect.Contains(point))
      return static_cast<int>(i);
  }
  return -1;
}

// Unlike ObjectAt, this ignores Enabled and Visible.
bool TbsSkinForm::InCaptionObject(TPoint point) const
{
  for (const auto& object : ObjectList)
    if (dynamic_cast<const TbsSkinCaptionObject*>(object.get()) != nullptr && object->ObjectRect.Contains(point))
      return true;
  return false;
}

// Built once and cached. The size falls back from SM_CXSMICON to SM_CXSIZE to 16. The form's icon,
// or the application's when the form has none, is drawn scaled onto a button-face background.
const TBitmap& TbsSkinForm::SmallIcon()
{
  if (FSmallIcon)
    return *FSmallIcon;
  int size = GetSystemMetrics(SM_CXSMICON);
  if (size <= 0)
    size = GetSystemMetrics(SM_CXSIZE);
  if (size <= 0)
    size = DefaultSmallIconSize;
  TBitmap icon(size, size);
  icon.Fill(ColorToRGB(clBtnFace));
  const TIcon* source = FForm->Icon();
  if (source->Empty() && Application != nullptr)
    source = Application->Icon();
  if (!source->Empty()) {
    TCanvas canvas(icon);
    source->Draw(canvas, icon.BoundsRect());
  }
  FSmallIcon = std::move(icon);
  return *FSmallIcon;
}

// ---------------------------------------------------------------------------
// Painting

void TbsSkinForm::RepaintNonClient()
{
  // Only invalidates the frame; painting happens later. It is a no-op before the window exists.
  if (FForm->HandleAllocated())
    RedrawWindow(FForm->Handle(), std::nullopt, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TbsSkinForm::PaintFrame()
{
  if (!FForm->HandleAllocated() || FForm->BorderStyle() == TFormBorderStyle::bsNone)
    return;
  // A window DC covers the frame as well as the client area.
  TWindowDC dc(FForm->Handle(), TWindowDC::Window);
  if (dc.IsValid())
    PaintFrameTo(dc.Canvas());
}

void TbsSkinForm::PaintFrameTo(TCanvas& canvas)
{
  if (FForm->BorderStyle() == TFormBorderStyle::bsNone)
    return;
  if (SkinSupport)
    DrawSkinFrame(canvas);
  else
    DrawDefaultFrame(canvas);
}

// Builds four border strips from the (possibly inactive) skin picture stretched to the form size.
// It draws the objects into the top or bottom strip, then blits the strips around the client area.
// A form smaller than its minimum size paints nothing.
void TbsSkinForm::DrawSkinFrame(TCanvas& canvas)
{
  if (FormWidth == 0 || FormHeight == 0)
    UpdateFrameGeometry();
  if (FormWidth < GetMinWidth() || FormHeight < GetMinHeight())
    return;
  UpdateFrameGeometry();
  LayoutObjects();
  const TbsSkinData& s = *FSkinData;
  const bool active = IsWindowActive();
  const TBitmap& picture = active || s.InactivePicture.Empty() ? s.Picture : s.InactivePicture;
  const TbsSliceGeometry source = SourceGeometry(s);
  const TbsSliceGeometry resized{SizedLeftTopPoint, SizedRightTopPoint, SizedLeftBottomPoint, SizedRightBottomPoint,
                                 SizedClientRect};
  const TbsStretchFlags stretch{s.TopStretch, s.BottomStretch, s.LeftStretch, s.RightStretch};
  TbsFrameBorderImages strips =
      BuildFrameBorderImages(picture, picture.BoundsRect(), source, resized, stretch, FormWidth, FormHeight);

  {
    TCanvas top(strips.Top);
    TCanvas bottom(strips.Bottom);
    for (auto& object : ObjectList) {
      if (!object->Visible)
        continue;
      // Objects below the client top belong to the bottom strip. They are shifted up by
      // SizedClientRect.Bottom to strip coordinates (y 280 with a client bottom of 270 draws at
      // 10). ObjectRect is restored because hit testing reads it.
      if (object->ObjectRect.Bottom > SizedClientRect.Top) {
        const TRect saved = object->ObjectRect;
        object->ObjectRect = Moved(saved, 0, -SizedClientRect.Bottom);
        if (!strips.Bottom.Empty())
          object->Draw(bottom, false);
        object->ObjectRect = saved;
      } else if (!strips.Top.Empty()) {
        object->Draw(top, false);
      }
    }
  }

  // Excluding the client area keeps the frame paint from covering the form's contents.
  if (RectHeight(SizedClientRect) > 0)
    canvas.ExcludeClipRect(SizedClientRect);
  const int topHeight = strips.Top.Height();
  const auto place = [&](TBitmap& strip, int x, int y) {
    if (strip.Empty())
      return;
    // Inactive strips get the skin's inactive effect only when the skin asks for automatic
    // rendering. Otherwise they are drawn as they are.
    if (active || !s.AutoRenderingInactiveImage) {
      canvas.Draw(x, y, strip);
      return;
    }
    TbsEffectBmp effect(strip);
    ApplyInactiveEffect(effect, s.InactiveEffect);
    effect.DrawTo(canvas, x, y);
  };
  place(strips.Top, 0, 0);
  place(strips.Left, 0, topHeight);
  // Side strips start below the top strip; the right one is aligned to the form's right edge.
  place(strips.Right, FormWidth - strips.Right.Width(), topHeight);
  place(strips.Bottom, 0, FormHeight - strips.Bottom.Height());
}

// Draws the plain frame: a caption bitmap inset 3 pixels per side, then three 1-pixel bevel rings
// from the outside in. Default buttons are created on first use. For FormWidth 300 the caption
// bitmap is 294 wide.
void TbsSkinForm::DrawDefaultFrame(TCanvas& canvas)
{
  const TRect bounds = WindowBounds();
  FormWidth = FormWidth == 0 ? bounds.Width() : FormWidth;
  FormHeight = FormHeight == 0 ? bounds.Height() : FormHeight;
  if (ObjectList.empty())
    CreateDefaultButtons();
  DefaultLayout();
  const int captionHeight = CaptionHeight();
  const int width = FormWidth - 6;
  if (width > 0) {
    TBitmap caption(width, captionHeight);
    caption.Fill(ColorToRGB(clBtnFace));
    TCanvas c(caption);
    // DefaultCaptionRect is in window coordinates. L converts its left edge to bitmap coordinates,
    // and M is the margin to the right of the caption span.
    const int L = DefaultCaptionRect.Left - 3;
    const int M = width - DefaultCaptionRect.Right;
    // Alternates highlight and shadow rows between the system menu button and the buttons.
    // Captions of 5 pixels or less get no stripes.
    if (captionHeight > 5)
      for (int y = 2; y <= captionHeight - 4; ++y)
        caption.FillRect({L + 2, y, width - M - 6, y + 1},
                         ColorToRGB((y - 2) % 2 == 0 ? clBtnHighlight : clBtnShadow));
    c.Font().Assign(IsWindowActive() ? FDefCaptionFont : FDefInActiveCaptionFont);
    if (FSkinData != nullptr && FSkinData->ResourceStrData() != nullptr)
      c.Font().SetCharSet(FSkinData->ResourceStrData()->CharSet());
    const std::string caption_text = FForm->Caption();
    if (!caption_text.empty()) {
      const int a = width - L - M;
      const std::string text = FitTextWithEllipsis(c, caption_text, a);
      const int textWidth = c.TextWidth(text);
      const int textHeight = c.TextHeight(text);
      // Centres a box 5 pixels wider than the text in the caption span and fills it with button
      // face to cut the stripes. The text sits 3 pixels inside the box.
      const int x0 = a / 2 + L - (textWidth + 5) / 2;
      const TRect box{x0, 0, x0 + textWidth + 5, captionHeight};
      caption.FillRect(box, ColorToRGB(clBtnFace));
      c.SetTransparentText(true);
      c.IntersectClipRect(box);
      c.TextOut(x0 + 3, captionHeight / 2 - textHeight / 2, text);
      // The clip is cleared so the objects drawn next are not confined to the text box.
      c.SetClipRegion(std::nullopt);
    }
    for (auto& object : ObjectList) {
      if (!object->Visible)
        continue;
      const TRect saved = object->ObjectRect;
      // The caption bitmap's origin is window point (3,3), so objects are shifted by -3 and
      // restored afterwards.
      object->ObjectRect = Moved(saved, -3, -3);
      object->Draw(c, true);
      object->ObjectRect = saved;
    }
    canvas.ExcludeClipRect({3, captionHeight + 3, FormWidth - 3, FormHeight - 3});
    canvas.Draw(3, 3, caption);
  } else {
    canvas.ExcludeClipRect({3, captionHeight + 3, FormWidth - 3, FormHeight - 3});
  }
  TRect r{0, 0, FormWidth, FormHeight};
  const TColor bevels[3][2] = {{cl3DLight, cl3DDkShadow}, {clBtnHighlight, clBtnShadow}, {clBtnFace, clBtnFace}};
  for (const auto& bevel : bevels) {
    canvas.Frame3D(r, bevel[0], bevel[1], 1);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
}

// Draws one object straight to the window, e.g. after its hover state changed, without repainting
// the rest of the frame.
void TbsSkinForm::RedrawObject(TbsActiveSkinObject& object)
{
  if (!FForm->HandleAllocated() || FForm->BorderStyle() == TFormBorderStyle::bsNone || !object.Visible)
    return;
  TWindowDC dc(FForm->Handle(), TWindowDC::Window);
  if (!dc.IsValid())
    return;
  object.Draw(dc.Canvas(), true);
}

// Fills the client area with button face, or tiles it with the skin's client part of the picture,
// or with the whole background picture when BgPictureIndex is in range. An index past the list
// falls back to face. The logo is centred on top.
void TbsSkinForm::PaintClientBackground(TCanvas& canvas, int clientWidth, int clientHeight)
{
  const auto fillFace = [&] {
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect({0, 0, clientWidth, clientHeight});
  };
  const auto tile = [&](const TBitmap& picture, const TRect& source) {
    const int w = RectWidth(source);
    const int h = RectHeight(source);
    // A picture or rect of no size would tile forever: plain face instead.
    if (w <= 0 || h <= 0 || picture.Empty()) {
      fillFace();
      return;
    }
    if (clientWidth <= 0 || clientHeight <= 0)
      return;
    TBitmap piece(w, h);
    piece.CopyRect(0, 0, picture, source);
    // One extra column and row cover the remainder, e.g. width 250 with a 100-wide piece draws
    // columns 0, 1 and 2.
    for (int i = 0; i <= clientWidth / w; ++i)
      for (int j = 0; j <= clientHeight / h; ++j)
        canvas.Draw(i * w, j * h, piece);
  };
  if (!SkinSupport || FSkinData == nullptr) {
    fillFace();
  } else if (FSkinData->BgPictureIndex < 0) {
    if (IsNullRect(FSkinData->ClientRect))
      fillFace();
    else
      tile(FSkinData->Picture, FSkinData->ClientRect);
  } else if (FSkinData->BgPictureIndex < static_cast<int>(FSkinData->ActivePictures.size())) {
    const TBitmap& picture = *FSkinData->ActivePictures[static_cast<size_t>(FSkinData->BgPictureIndex)];
    tile(picture, picture.BoundsRect());
  } else {
    fillFace();
  }
  if (!FLogoBitMap.Empty()) {
    // A logo larger than the client area is pinned to 0 instead of a negative offset.
    const int x = std::max(0, clientWidth / 2 - FLogoBitMap.Width() / 2);
    const int y = std::max(0, clientHeight / 2 - FLogoBitMap.Height() / 2);
    // The transparent colour is taken from the logo's bottom-left pixel.
    if (LogoBitMapTransparent)
      canvas.DrawTransparent(x, y, FLogoBitMap, FLogoBitMap.BoundsRect(),
                             FLogoBitMap.Pixel(0, FLogoBitMap.Height() - 1));
    else
      canvas.Draw(x, y, FLogoBitMap);
  }
}

// ---------------------------------------------------------------------------
// Shape

std::optional<TRegion> TbsSkinForm::BuildRegion()
{
  if (FForm->BorderStyle() == TFormBorderStyle::bsNone || !SkinSupport || FSkinData == nullptr ||
      FSkinData->Mask.Empty()) {
    MaskTopPiece = MaskBottomPiece = MaskLeftPiece = MaskRightPiece = TBitmap();
    return std::nullopt;
  }
  const TbsSkinData& s = *FSkinData;
  const TbsSliceGeometry resized{SizedLeftTopPoint, SizedRightTopPoint, SizedLeftBottomPoint, SizedRightBottomPoint,
                                 SizedClientRect};
  TbsMaskPieces pieces =
      BuildMaskBorderPieces(s.Mask, s.MaskRectArea, SourceGeometry(s), resized, SizedMaskRectArea, FormWidth);
  MaskTopPiece = std::move(pieces.Top);
  MaskBottomPiece = std::move(pieces.Bottom);
  MaskLeftPiece = std::move(pieces.Left);
  MaskRightPiece = std::move(pieces.Right);
  std::vector<TRect> rects;
  if (!IsNullRect(SizedMaskRectArea))
    rects.push_back(SizedMaskRectArea);
  const auto add = [&rects](const TBitmap& piece, int dx, int dy) {
    if (piece.Empty())
      return;
    const TbsRegionData data = MaskToRegionData(piece, dx, dy);
    rects.insert(rects.end(), data.Rects.begin(), data.Rects.end());
  };
  add(MaskTopPiece, 0, 0);
  // The pieces are placed around the mask area: top at the origin, bottom below the area, sides
  // from its top, with the right one at its right edge.
  add(MaskBottomPiece, 0, SizedMaskRectArea.Bottom);
  add(MaskLeftPiece, 0, SizedMaskRectArea.Top);
  add(MaskRightPiece, SizedMaskRectArea.Right, SizedMaskRectArea.Top);
  return TRegion::FromRects(rects);
}

void TbsSkinForm::UpdateRegion()
{
  // Region is kept so the destructor knows whether a shape was applied.
  Region = BuildRegion();
  if (FForm->HandleAllocated())
    SetWindowRgn(FForm->Handle(), Region, true);
}

// The order is geometry, then layout, then region. When there is no region, the frame is
// invalidated directly.
void TbsSkinForm::UpdateFrame()
{
  if (!SkinSupport)
    return;
  UpdateFrameGeometry();
  LayoutObjects();
  UpdateRegion();
  if (!Region)
    RepaintNonClient();
}

// ---------------------------------------------------------------------------
// Size limits

int TbsSkinForm::GetMinWidth() const
{
  if (SkinSupport) {
    const int pw = PictureWidth();
    // A skinned frame is never narrower than its picture. MinWidth counts only when larger and the
    // window is not minimized. The plain frame uses MinWidth, or 120 when it is unset.
    return MinWidth > pw && WindowState != fwsMinimized ? MinWidth : pw;
  }
  return MinWidth > 0 ? MinWidth : 120;
}

int TbsSkinForm::GetMinHeight() const
{
  // When skinned, this is the frame-only height; e.g. picture 150 with a client rect 100 high
  // gives 50. SkinSupport is cleared together with FSkinData in Notification, which this
  // dereference relies on.
  const int h = SkinSupport ? PictureHeight() - RectHeight(FSkinData->ClientRect) : CaptionHeight() + 6;
  // MinHeight is ignored while rolled up or minimized, so the frame can shrink to its bare height.
  if (h >= MinHeight || RollUpState || WindowState == fwsMinimized)
    return h;
  return MinHeight;
}

int TbsSkinForm::GetMaxWidth() const
{
  // Measures the monitor of the form's window, or passes a null window before a handle exists. A
  // MaxWidth of 0 or larger than that area leaves the area as the limit. GetMaxHeight works the
  // same way.
  const TSkinWindow window = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
  const int value = RectWidth(GetMonitorWorkArea(window, !MaximizeOnFullScreen));
  return MaxWidth != 0 && MaxWidth < value ? MaxWidth : value;
}

int TbsSkinForm::GetMaxHeight() const
{
  const TSkinWindow window = FForm->HandleAllocated() ? FForm->Handle() : nullptr;
  const int value = RectHeight(GetMonitorWorkArea(window, !MaximizeOnFullScreen));
  return MaxHeight != 0 && MaxHeight < value ? MaxHeight : value;
}
