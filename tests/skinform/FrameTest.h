#pragma once
// The fixture of the frame tests: the framework's headless screen, a sizeable
// form with a frame, and skins built in memory from pictures and description
// lines.

#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "skin/bsSkinData.h"
#include "skinform/bsSkinForm.h"
#include "skinform/bsSkinObjects.h"
#include "vcl/VclTest.h"

// Colours of the test skin's picture.
constexpr TColor FrameColor = 0x00C80000;   // the frame (blue)
constexpr TColor ClientColor = 0x0000C8C8;  // the client part of the picture
constexpr TColor MarkColor = 0x000000FF;    // one pixel in the top-left corner
constexpr TColor RightMark = 0x0000FF00;    // one pixel in the right border

struct TSkinPictures {
  TBitmap Picture;
  TBitmap Inactive;
  TBitmap Mask;
  std::vector<TBitmap> Active;
};

// A 300 x 200 picture: FrameColor with the client part (5, 30, 295, 195) in
// ClientColor, MarkColor at (2, 2) and RightMark at (297, 100).
TBitmap FramePicture();
// The description of the 300 x 200 skin with the given extra [FORMINFO]
// lines and object sections ("name:kind" entries and their sections).
std::string FrameDescription(const std::vector<std::string>& formInfo,
                             const std::vector<std::string>& objects = {},
                             const std::vector<std::string>& sections = {});
// Loads pictures and description into data (sends the skin messages).
void LoadSkin(TbsSkinData& data, const TSkinPictures& pictures, const std::string& description);

class TFrameForm : public TForm {
public:
  explicit TFrameForm(TComponent* owner, TFormBorderStyle style = TFormBorderStyle::bsSizeable);
  TbsSkinForm* Frame;
};

class FrameTest : public VclTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the skin into Skin and binds the frame to it.
  void ApplySkin(const TSkinPictures& pictures, const std::string& description);
  // The standard 300 x 200 skin with the given extra lines.
  void ApplyFrameSkin(const std::vector<std::string>& formInfo = {}, const std::vector<std::string>& objects = {},
                      const std::vector<std::string>& sections = {}, std::vector<TBitmap> active = {});
  TbsActiveSkinObject& Object(const std::string& name);
  // Paints the frame at the form's size onto a bitmap first filled with fill.
  TBitmap PaintFrame(TColor fill = 0x00FF00FF);
  // Shows the form and makes it the active window.
  void ShowActive();

  TFrameForm* Form = nullptr;
  TbsSkinForm* Frame = nullptr;
  TbsSkinData* Skin = nullptr;
};
