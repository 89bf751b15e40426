#pragma once
// The fixture of the framework tests: a headless screen with a virtual clock
// and an application object, torn down after every test.

#include <gtest/gtest.h>

#include <memory>

#include "gfx/Canvas.h"
#include "vcl/Forms.h"
#include "wm/Window.h"
#include "wm/headless/HeadlessDisplay.h"

class VclTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    SetDisplay(&Display);
    App = std::make_unique<TApplication>(nullptr);
  }

  void TearDown() override
  {
    App.reset();
    ReleaseCapture();
    TMsg msg;
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    for (HWND hwnd : EnumTopLevelWindows())
      if (GetWindowThreadId(hwnd) == GetCurrentThreadId())
        DestroyWindow(hwnd);
    for (auto button : {TMouseButton::Left, TMouseButton::Right, TMouseButton::Middle})
      WmInput::MouseButton(button, false, {-1000, -1000});
    while (PeekMessage(msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    SetDisplay(nullptr);
  }

  void Pump() { App->ProcessMessages(); }

  // Clicks at a point of a control's client area.
  void ClickOn(TControl& control, TPoint point = {2, 2})
  {
    Display.Click(control.ClientToScreen(point));
    Pump();
  }

  THeadlessDisplay Display;
  std::unique_ptr<TApplication> App;
};

// A plain windowed control that only paints its colour.
class TBox : public TCustomControl {
public:
  explicit TBox(TComponent* owner, TWinControl* parent = nullptr) : TCustomControl(owner)
  {
    if (parent != nullptr)
      SetParent(parent);
  }

protected:
  void Paint() override
  {
    Canvas().Brush().Color = Color();
    Canvas().FillRect(ClientRect());
  }
};

// A windowless control that paints its colour.
class TSpot : public TGraphicControl {
public:
  explicit TSpot(TComponent* owner, TWinControl* parent = nullptr) : TGraphicControl(owner)
  {
    if (parent != nullptr)
      SetParent(parent);
  }

protected:
  void Paint() override
  {
    Canvas().Brush().Color = Color();
    Canvas().FillRect(ClientRect());
  }
};
