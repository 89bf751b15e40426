#pragma once
// The fixture of the skinned control tests: the framework's headless screen
// and virtual clock, a borderless form, and the test skin (two variants of
// the same geometry) loaded into skin data that the form owns.

#include <gtest/gtest.h>

#include <string>

#include "skin/bsSkinData.h"
#include "skin/bsSkinMessages.h"
#include "skinctrls/bsSkinControl.h"
#include "vcl/VclTest.h"

class TTestForm : public TForm {
public:
  explicit TTestForm(TComponent* owner) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetBounds(100, 100, 400, 300);
    FinishCreate();
  }
};

class SkinCtrlsTest : public VclTest {
protected:
  void SetUp() override
  {
    VclTest::SetUp();
    Form = App->CreateForm<TTestForm>();
    Skin = new TbsSkinData(Form);
  }

  static std::string SkinFile(int variant = 1)
  {
    return std::string(CORVELLA_CTRLS_SKIN) + (variant == 1 ? "/testskin.dat" : "/testskin2.dat");
  }
  // Loads a variant and tells the form's controls, as the window frame does.
  void LoadSkin(int variant = 1)
  {
    NotifySkinControls(*Form, SKINMSG_BEFORECHANGE, Skin);
    Skin->LoadFromCompressedFile(SkinFile(variant));
    NotifySkinControls(*Form, SKINMSG_CHANGE, Skin);
    Pump();
  }
  // The pixel (x, y) of the test skin's control picture.
  TColor SkinPixel(int x, int y) const { return Skin->ActivePictures.at(0)->Pixel(x, y); }
  // What the screen shows at a client point of control.
  TColor ScreenAt(TControl& control, TPoint point)
  {
    Pump();
    const TPoint screen = control.ClientToScreen(point);
    return Display.ScreenPixel(screen.X, screen.Y);
  }
  void ShowForm()
  {
    Form->Show();
    Pump();
  }
  void Wait(int milliseconds)
  {
    Display.Advance(milliseconds);
    Pump();
  }
  // Timer ticks coalesce, so time passes in 20 ms steps, one tick each.
  void Ticks(int count)
  {
    for (int i = 0; i < count; ++i)
      Wait(20);
  }
  void MoveTo(TControl& control, TPoint point)
  {
    Display.MoveMouse(control.ClientToScreen(point));
    Pump();
  }

  TTestForm* Form = nullptr;
  TbsSkinData* Skin = nullptr;
};
