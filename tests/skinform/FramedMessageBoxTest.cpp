#include "skinform/FrameTest.h"

#include "skinform/bsFramedMessageBox.h"
#include "skinform/bsFramedSkinMessage.h"
#include "skinctrls/bsSkinButton.h"

#include <chrono>
#include <thread>

namespace {

using FramedMessageBox = FrameTest;

TbsSkinForm* FrameOf(TForm& form)
{
  for (int i = 0; i < form.ComponentCount(); ++i)
    if (auto* frame = dynamic_cast<TbsSkinForm*>(form.Components(i)))
      return frame;
  return nullptr;
}

TEST_F(FramedMessageBox, TheMessageWindowGetsTheFrameAndKeepsItsClientSize)
{
  const TRect plainClient = CreateMessageDlgForm("Saved.", TMsgDlgType::mtInformation, mbOK)->ClientRect();
  auto* box = new TbsFramedMessageBox(App.get());
  {
    std::unique_ptr<TForm> form = box->CreateForm("Saved.", TMsgDlgType::mtInformation, mbOK);
    TbsSkinForm* frame = FrameOf(*form);
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->SkinSupport);
    // The built-in look's borders are those of the plain dialog frame; the
    // window is at least 120 wide.
    EXPECT_EQ(form->ClientRect().Height(), plainClient.Height());
    EXPECT_EQ(form->Width(), std::max(120, plainClient.Width() + 6));
  }
  // With the skin: 5-pixel sides, 30 above and 5 below, never below the
  // skin picture's width.
  ApplyFrameSkin();
  box->SetSkinData(Skin);
  std::unique_ptr<TForm> form = box->CreateForm("Saved.", TMsgDlgType::mtInformation, mbOK);
  TbsSkinForm* frame = FrameOf(*form);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->SkinSupport);
  EXPECT_EQ(form->Height(), plainClient.Height() + 35);
  EXPECT_EQ(form->Width(), std::max(300, plainClient.Width() + 10));
  EXPECT_EQ(form->ClientRect().Height(), plainClient.Height());
}

TEST_F(FramedMessageBox, ShowsModallyAndAnswersWithTheButton)
{
  auto* box = new TbsFramedMessageBox(App.get());
  // Enter once the box is the active window.
  std::thread enter([this] {
    for (int i = 0; i < 5000; ++i) {
      HWND active = GetActiveWindow();
      if (active != nullptr && GetWindowText(active) == "Information") {
        Display.KeyPress(VK_RETURN);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(box->MessageDlg("Saved.", TMsgDlgType::mtInformation, mbOK), mrOk);
  enter.join();
}

// The skinned box: its own layout (icon, text, centred skinned buttons) in
// the client area, the frame around it.
TEST_F(FramedMessageBox, TheSkinnedBoxGetsTheFrameAroundItsOwnLayout)
{
  auto* plain = new TbsSkinMessage(App.get());
  auto* framed = new TbsFramedSkinMessage(App.get());
  const TbsMessageButtons buttons = buttonYes | buttonNo | buttonCancel;
  std::unique_ptr<TbsMessageForm> bare = plain->CreateMessageForm("Save the page?", kindConfirmation, buttons, 0);
  const TRect plainClient = bare->ClientRect();
  auto* plainYesButton = dynamic_cast<TControl*>(bare->FindComponent("Yes"));
  ASSERT_NE(plainYesButton, nullptr);
  const TRect plainYes = plainYesButton->BoundsRect();
  EXPECT_EQ(FrameOf(*bare), nullptr);

  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skin" : "built-in look");
    if (skinned) {
      ApplyFrameSkin();
      framed->SetSkinData(Skin);
    }
    std::unique_ptr<TbsMessageForm> form = framed->CreateMessageForm("Save the page?", kindConfirmation, buttons, 0);
    TbsSkinForm* frame = FrameOf(*form);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->SkinSupport, skinned);
    EXPECT_EQ(frame->BorderIcons(), biSystemMenu);
    // Built-in look: 3-pixel borders and the caption; the skin: 5-pixel
    // sides, 30 above and 5 below, at least the picture's 300 wide.
    const int sides = skinned ? 10 : 6;
    const int minWidth = skinned ? 300 : 120;
    EXPECT_EQ(form->ClientRect().Height(), plainClient.Height());
    EXPECT_EQ(form->Width(), std::max(minWidth, plainClient.Width() + sides));
    if (skinned) {
      EXPECT_EQ(form->Height(), plainClient.Height() + 35);
    }
    auto* yes = dynamic_cast<TbsSkinButton*>(form->FindComponent("Yes"));
    ASSERT_NE(yes, nullptr);
    EXPECT_EQ(yes->Top(), plainYes.Top);
    EXPECT_EQ(yes->Width(), plainYes.Width());
  }
}

// The box is closed by its own buttons: its caption shows none of the
// frame's buttons, in the built-in look and with a skin whose caption
// buttons float.
TEST_F(FramedMessageBox, TheSkinnedBoxShowsNoCaptionButtons)
{
  auto* framed = new TbsFramedSkinMessage(App.get());
  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skin" : "built-in look");
    if (skinned) {
      ApplyFrameSkin({}, {"close:stdbutton", "sysmenu:stdbutton"},
                     {"[close]", "command=cmclose", "skinrectinapicture=1", "skinrect=0,0,14,14", "[sysmenu]",
                      "command=cmsysmenu", "skinrectinapicture=1", "skinrect=0,0,14,14"});
      framed->SetSkinData(Skin);
    }
    std::unique_ptr<TbsMessageForm> form = framed->CreateMessageForm("Saved.", kindInformation, buttonOK, 0);
    TbsSkinForm* frame = FrameOf(*form);
    ASSERT_NE(frame, nullptr);
    form->Show();  // the built-in look makes its buttons when it first paints
    Pump();
    int buttons = 0;
    for (const auto& object : frame->ObjectList) {
      if (dynamic_cast<TbsSkinStdButtonObject*>(object.get()) == nullptr)
        continue;
      ++buttons;
      EXPECT_FALSE(object->Visible) << object->IDName;
      EXPECT_FALSE(object->Enabled) << object->IDName;
    }
    EXPECT_GE(buttons, 2);
  }
}

TEST_F(FramedMessageBox, TheSkinnedBoxShowsModallyInTheFrame)
{
  auto* box = new TbsFramedSkinMessage(App.get());
  std::thread escape([this] {
    for (int i = 0; i < 5000; ++i) {
      HWND active = GetActiveWindow();
      if (active != nullptr && GetWindowText(active) == "Warning") {
        Display.KeyPress(VK_ESCAPE);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(box->MessageDlg("The file is missing.", TMsgDlgType::mtWarning, mbOK | mbCancel), mrCancel);
  escape.join();
}

}  // namespace
