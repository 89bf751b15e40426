#pragma once
// TbsSkinForm: the skinned window frame of a form.
//
// The component puts its message handler in front of its form's window
// procedure and takes over the non-client area: it computes the frame's
// geometry for the window's size from the skin's [FORMINFO] (or uses a plain
// built-in look without a skin), lays out the frame objects (caption buttons,
// caption text, animations, user areas), paints the four border strips and
// the objects, erases the client background, gives the window the shape of
// the skin's mask, answers hit tests, routes the mouse to the objects and
// moves, sizes, maximizes, minimizes and rolls up the window itself.
//
// All coordinates are window coordinates (pixels from the window's top-left
// corner, frame included); rects are half-open.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Region.h"
#include "gfx/Types.h"
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Forms.h"
#include "skinform/bsSkinHint.h"
#include "skinform/bsTrayIcon.h"
#include "skinctrls/bsSkinMenuPresenter.h"
#include "vcl/Graphics.h"

class TbsSkinData;
class TCanvas;
class TTimer;
class TPopupMenu;
class TbsActiveSkinObject;

// The border icons of the frame: biSystemMenu, biMinimize and biMaximize of
// the framework (1, 2, 4), and these two.
using TbsBorderIcons = unsigned;
constexpr unsigned biRollUp = 8;
constexpr unsigned biMinimizeToTray = 16;

// Sent by the skinned menu presenter to the form when its menu closes.
constexpr unsigned FRAMEMSG_MENUCLOSED = 1228;

enum TbsFrameWindowState { fwsNormal = 0, fwsMinimized = 1, fwsMaximized = 2 };

// Window timer of the fade-in when the window shows.
constexpr uintptr_t FRAME_FADEIN_TIMER = 1;

using TbsPaintEvent = std::function<void(const std::string& idName, TCanvas& canvas, const TRect& objectRect)>;
using TbsMouseEnterEvent = std::function<void(const std::string& idName)>;
using TbsMouseLeaveEvent = std::function<void(const std::string& idName)>;
using TbsMouseDownEvent =
    std::function<void(const std::string& idName, int x, int y, const TRect& objectRect, TMouseButton button)>;
using TbsMouseUpEvent = TbsMouseDownEvent;
using TbsMouseMoveEvent = std::function<void(const std::string& idName, int x, int y, const TRect& objectRect)>;
using TbsActivateCustomObjectEvent = std::function<void(const std::string& idName, bool& objectVisible)>;

class TbsSkinForm : public TComponent {
public:
  // The owner must be a form (raises EInvalidOperation otherwise). The frame
  // switches off the form's own caption and border icons and installs its
  // handler in front of the form's window procedure.
  explicit TbsSkinForm(TComponent* owner);
  // Gives the form its window procedure back.
  ~TbsSkinForm() override;

  TForm* Form() const { return FForm; }

  // --- Properties ------------------------------------------------------------
  bool UseFormCursorInNCArea = false;
  int MaxMenuItemsInWindow = 0;
  int ClientWidth = 0;
  int ClientHeight = 0;
  bool HideCaptionButtons = false;
  bool AlwaysShowInTray = false;
  const TBitmap& LogoBitMap() const { return FLogoBitMap; }
  void SetLogoBitMap(const TBitmap& bitmap) { FLogoBitMap = bitmap; }
  bool LogoBitMapTransparent = false;
  bool AlwaysMinimizeToTray = false;
  bool ShowIcon() const { return FShowIcon; }
  void SetShowIcon(bool value);
  bool MaximizeOnFullScreen = false;
  bool AlphaBlend() const { return FAlphaBlend; }
  void SetAlphaBlend(bool value);
  bool AlphaBlendAnimation = false;
  uint8_t AlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(uint8_t value);
  bool ShowObjectHint = false;
  // The hint window the object hints show in (not owned; cleared when it
  // is destroyed). Used only with ShowObjectHint.
  TbsSkinHint* SkinHint() const { return FSkinHint; }
  void SetSkinHint(TbsSkinHint* hint);
  bool UseDefaultObjectHint = true;
  bool MenusAlphaBlend = false;
  bool MenusAlphaBlendAnimation = false;
  uint8_t MenusAlphaBlendValue = 200;
  TFont& DefCaptionFont() { return FDefCaptionFont; }
  void SetDefCaptionFont(const TFont& font) { FDefCaptionFont.Assign(font); }
  TFont& DefInActiveCaptionFont() { return FDefInActiveCaptionFont; }
  void SetDefInActiveCaptionFont(const TFont& font) { FDefInActiveCaptionFont.Assign(font); }
  bool UseDefaultSysMenu = true;
  TPopupMenu* SystemMenu() const { return FSystemMenu; }
  void SetSystemMenu(TPopupMenu* menu);
  TbsSkinData* SkinData() const { return FSkinData; }
  // Applies the skin at once (outside loading).
  void SetSkinData(TbsSkinData* skinData);
  TbsSkinData* MenusSkinData() const { return FMenusSkinData; }
  // Shows the frame's own system menu with MenusSkinData (or SkinData).
  TbsSkinMenuPresenter& MenuPresenter() { return FMenuPresenter; }
  void SetMenusSkinData(TbsSkinData* skinData);
  int MinHeight = 0;
  int MinWidth = 0;
  int MaxHeight = 0;
  int MaxWidth = 0;
  bool Magnetic = false;
  uint8_t MagneticSize = 5;
  // The tray icon the frame hides to (not owned; cleared when it is
  // destroyed). Setting it hides its icon unless AlwaysShowInTray, moves it
  // onto the frame's form, and gives it the tray menu and RestoreFromTray
  // as its double click when it has none of its own.
  TbsTrayIcon* TrayIcon() const { return FTrayIcon; }
  void SetTrayIcon(TbsTrayIcon* icon);
  // "&Restore", "-", "&Close": built with the frame, in the built-in texts.
  TPopupMenu* TrayMenu() const { return FTrayMenu; }
  TbsBorderIcons BorderIcons() const { return FBorderIcons; }
  // Stores the icons and replaces the objects with a new default button set.
  void SetBorderIcons(TbsBorderIcons icons);

  TNotifyEvent OnChangeSkinData;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeActivate;
  TNotifyEvent OnChangeRollUpState;
  TNotifyEvent OnSkinMenuOpen;
  TNotifyEvent OnSkinMenuClose;
  TNotifyEvent OnMinimizeToTray;
  TNotifyEvent OnRestoreFromTray;
  TbsMouseEnterEvent OnMouseEnterEvent;
  TbsMouseLeaveEvent OnMouseLeaveEvent;
  TbsMouseDownEvent OnMouseDownEvent;
  TbsMouseUpEvent OnMouseUpEvent;
  TbsMouseMoveEvent OnMouseMoveEvent;
  TbsPaintEvent OnPaintEvent;
  TbsActivateCustomObjectEvent OnActivateCustomObject;

  // --- State -------------------------------------------------------------------
  bool SkinSupport = false;
  int FormWidth = 0;
  int FormHeight = 0;
  TbsFrameWindowState WindowState = fwsNormal;
  bool RollUpState = false;
  bool RolledUpMaximized = false;
  int HeightBeforeRollUp = 0;
  TRect BoundsBeforeStateChange;
  TPoint SizedLeftTopPoint, SizedRightTopPoint, SizedLeftBottomPoint, SizedRightBottomPoint;
  TRect SizedClientRect, SizedCaptionRect, SizedButtonsRect, SizedMaskRectArea;
  int SizedButtonsOffset = 0;
  bool SizedButtonsInLeft = false;
  TPoint SizedHitTestLeftTopPoint, SizedHitTestRightTopPoint, SizedHitTestLeftBottomPoint,
      SizedHitTestRightBottomPoint;
  TRect DefaultCaptionRect;
  std::vector<std::unique_ptr<TbsActiveSkinObject>> ObjectList;
  int HotObjectIndex = -1;
  int PrevHotObjectIndex = -1;
  int CaptureObjectIndex = -1;
  std::optional<TRegion> Region;
  TBitmap MaskTopPiece, MaskBottomPiece, MaskLeftPiece, MaskRightPiece;
  bool FormActive = false;
  bool SizeMove = false;
  bool FullDrag = true;
  bool InMenu = false;

  // --- Constants by border style ------------------------------------------------
  int CaptionHeight() const;
  int DefaultButtonSize() const;
  bool IsSizeable() const;

  // --- Geometry and painting ------------------------------------------------------
  bool IsWindowActive() const;
  // Sizes of the skin's main picture (0 x 0 without a skin).
  int PictureWidth() const;
  int PictureHeight() const;
  void UpdateFrameGeometry();
  void LayoutObjects();
  // The built-in look's layout of the default buttons and caption text.
  void DefaultLayout();
  // Paints the frame onto canvas, which covers the whole window.
  void PaintFrameTo(TCanvas& canvas);
  void PaintFrame();
  // Draws one object straight onto the window, normal image included.
  void RedrawObject(TbsActiveSkinObject& object);
  // canvas: the client area, origin at the client's top-left.
  void PaintClientBackground(TCanvas& canvas, int clientWidth, int clientHeight);
  void UpdateRegion();
  // The shape UpdateRegion sets, built from the mask pieces; none without a mask.
  std::optional<TRegion> BuildRegion();
  void UpdateFrame();
  int GetMinWidth() const;
  int GetMinHeight() const;
  int GetMaxWidth() const;
  int GetMaxHeight() const;
  TRect AdjustClientArea(const TRect& windowRect);
  // The small icon shown on the system menu button with ShowIcon.
  const TBitmap& SmallIcon();

  // --- Objects ----------------------------------------------------------------------
  void RebuildObjects();
  void CreateDefaultButtons();
  void ApplyBorderIcons();
  void LoadObjectHints();
  void ResetObjects();
  void UpdateCaptionActiveState(bool repaint);
  void StartBlendTimer();
  void StartAnimationTimer();
  void BlendTimerTick();
  void AnimationTimerTick();
  // The object index whose ObjectRect contains the point, first in list order
  // among enabled, visible objects; -1 for none.
  int ObjectAt(TPoint point) const;
  bool InCaptionObject(TPoint point) const;

  // --- Behaviour ----------------------------------------------------------------------
  void HandleMessage(TMessage& message);
  void ApplySkinToFrame();
  int HitTest(TPoint point);
  void UpdateHover(std::optional<TPoint> point);
  void HoverTimerTick();
  void ObjectMouseDown(TMouseButton button, TPoint point);
  void ObjectMouseUp(TMouseButton button, TPoint point);
  void ObjectMouseMove(TPoint point);
  void ObjectDblClick();
  void CaptionDblClick();
  TPoint ScreenToFrame(TPoint screen);
  void ForceRelayout();
  void MenuClosed();

  // --- Window states ----------------------------------------------------------------
  void SetWindowState(TbsFrameWindowState state);
  // Where the window goes when minimized (a form other than the main one):
  // the first free place of a bar of the frame's minimum size along the
  // bottom of the work area, left to right, rows stacking upwards.
  TPoint PlaceMinimized() const;
  void SetRollUp(bool value);
  void RestoreAction();
  // Hides the application to the tray icon. Without a tray icon component,
  // or when the desktop has no tray, the window is minimized instead.
  void HideToTray();
  // Shows the application again from the tray; nothing without TrayIcon.
  void RestoreFromTray();
  // The magnetic rule: snaps the proposed rect's edges to the work area.
  TRect SnapToWorkArea(int left, int top, int width, int height);
  void ShowSystemMenuAt(TPoint screen);
  // Shows menu below the object's rect on screen; nothing for an empty menu.
  // True when the press that closed the menu fell on the object within the
  // double-click time of the opening: the second half of a double click on
  // the object, which the menu took.
  bool OpenObjectMenu(TbsActiveSkinObject& object, TPopupMenu* menu);
  // Rebuilds the frame's own system menu (or edits SystemMenu).
  TPopupMenu* GetSystemMenu();
  // The fade-in when the window shows; each alpha set is recorded for tests.
  void FadeInStep();
  std::vector<int> AlphaSteps;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  void InstallHandler();
  void BuildTrayMenu();
  void DefaultHandler(TMessage& message);
  void SizeUpdate();
  void ApplyWindowAlpha(int alpha, bool layered);
  void RelaySkinMessage(unsigned message, WPARAM wParam);
  void RepaintNonClient();
  void DrawDefaultFrame(TCanvas& canvas);
  void DrawSkinFrame(TCanvas& canvas);
  void SetBoundsKeepingState(const TRect& bounds);
  TRect WindowBounds();

  TForm* FForm = nullptr;
  std::function<void(TMessage&)> FPreviousWindowProc;
  TBitmap FLogoBitMap;
  bool FShowIcon = false;
  bool FAlphaBlend = false;
  uint8_t FAlphaBlendValue = 200;
  TFont FDefCaptionFont;
  TFont FDefInActiveCaptionFont;
  TPopupMenu* FSystemMenu = nullptr;
  TPopupMenu* FDefaultSystemMenu = nullptr;  // owned as a component
  TbsSkinData* FSkinData = nullptr;
  TbsSkinData* FMenusSkinData = nullptr;
  TbsSkinMenuPresenter FMenuPresenter;
  TbsSkinHint* FSkinHint = nullptr;
  TbsBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize | biRollUp;
  TbsTrayIcon* FTrayIcon = nullptr;
  TPopupMenu* FTrayMenu = nullptr;  // owned as a component
  bool FTrayDblClickIsOurs = false;  // the icon's OnDblClick calls this frame
  TTimer* FHoverTimer = nullptr;
  TTimer* FBlendTimer = nullptr;
  TTimer* FAnimationTimer = nullptr;
  std::optional<TBitmap> FSmallIcon;
};
