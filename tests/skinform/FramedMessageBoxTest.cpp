#include "skinform/FrameTest.h"

#include "skinform/bsFramedMessageBox.h"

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

}  // namespace
