/*
 * Tests of the skinned message box. A TbsSkinMessage on the fixture's form takes the test skin for
 * both its frame and its controls. CreateMessageForm builds an unshown form whose icon, label,
 * buttons and captions the tests measure and read. ShowMessageBox and MessageDlg run a modal loop,
 * which a helper thread ends by pressing a key once the box's window is active.
 */
#include "SkinCtrlsTest.h"

#include <chrono>
#include <thread>

#include "base/StringList.h"
#include "skin/bsResourceStrings.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinLabels.h"
#include "skinctrls/bsSkinMessage.h"

namespace {

class SkinMessage : public SkinCtrlsTest {
protected:
  void SetUp() override
  {
    SkinCtrlsTest::SetUp();
    Box = new TbsSkinMessage(Form);
    Box->SetSkinData(Skin);
    Box->SetCtrlSkinData(Skin);
  }
  // The caller owns the returned form, and it is not shown, so layout can be checked without a
  // modal loop.
  std::unique_ptr<TbsMessageForm> Make(const std::string& text, int kind, TbsMessageButtons buttons)
  {
    return Box->CreateMessageForm(text, kind, buttons, 0);
  }
  static TbsSkinButton* ButtonOf(TForm& form, const std::string& name)
  {
    return dynamic_cast<TbsSkinButton*>(form.FindComponent(name));
  }
  // Presses a key once a window with that caption is active, from another
  // thread, as a user would while the box's modal loop runs.
  std::thread PressWhenShown(const std::string& caption, int key)
  {
    // Polls up to 5000 times, 1 ms apart. On timeout it returns without pressing, so join never
    // hangs; the modal call would then stay open.
    return std::thread([this, caption, key] {
      for (int i = 0; i < 5000; ++i) {
        HWND active = GetActiveWindow();
        if (active != nullptr && GetWindowText(active) == caption) {
          Display.KeyPress(key);
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  TbsSkinMessage* Box = nullptr;
};

TEST_F(SkinMessage, AShortTextWithOneButtonSizesTheBoxToTheText)
{
  auto form = Make("Configuration saved successfully!", kindInformation, buttonOK);
  TbsSkinStdLabel& label = *form->Message;
  EXPECT_EQ(label.Left(), 50);
  EXPECT_EQ(label.Top(), 15);
  EXPECT_GT(label.Width(), 100);
  // Client width is the label's left of 50, plus the label, plus 40; e.g. a 200-pixel label gives
  // 290.
  EXPECT_EQ(form->ClientWidth(), 50 + label.Width() + 40);
  EXPECT_EQ(form->ClientHeight(), 25 + label.Height() + 50);
  TbsSkinButton* ok = ButtonOf(*form, "OK");
  ASSERT_NE(ok, nullptr);
  // The button is 70 wide, 25 high and sits 10 above the bottom, centred; a client width of 290
  // puts its left at 110.
  EXPECT_EQ(ok->BoundsRect(), (TRect{(form->ClientWidth() - 70) / 2, form->ClientHeight() - 35,
                                     (form->ClientWidth() - 70) / 2 + 70, form->ClientHeight() - 10}));
  EXPECT_EQ(ok->Caption(), "OK");
  EXPECT_EQ(form->Caption(), "Information");
  EXPECT_EQ(form->Image->Kind(), kindInformation);
  EXPECT_EQ(form->Image->BoundsRect(), (TRect{5, 10, 37, 42}));  // never above 10
}

TEST_F(SkinMessage, ARowWiderThanTheTextSetsTheWidth)
{
  auto form = Make("Sure?", kindConfirmation, buttonYes | buttonNo | buttonCancel | buttonHelp);
  // Four 70-pixel buttons and three 10-pixel gaps make 310, so the client is 350 wide.
  const int row = 4 * 70 + 3 * 10;
  EXPECT_EQ(form->ClientWidth(), row + 40);
  // Left to right in bit order, 80 pixels apart, from 20.
  int left = 20;
  for (const char* name : {"Yes", "No", "Cancel", "Help"}) {
    ASSERT_NE(ButtonOf(*form, name), nullptr) << name;
    EXPECT_EQ(ButtonOf(*form, name)->Left(), left) << name;
    left += 80;
  }
  EXPECT_EQ(ButtonOf(*form, "Yes")->Caption(), "&Yes");
  EXPECT_EQ(ButtonOf(*form, "Help")->ModalResult(), 0);
  EXPECT_EQ(form->Caption(), "Confirm");
}

TEST_F(SkinMessage, ATwoLineTextKeepsTheIconCentredOnIt)
{
  auto one = Make("one line", kindWarning, buttonOK);
  auto two = Make("first line\nsecond line", kindWarning, buttonOK);
  // The second line adds one cell; the room above the first line for tall
  // accents is there once.
  const int lineHeight = two->Message->Height() - one->Message->Height();
  EXPECT_EQ(lineHeight, two->Message->Font().Metrics().Height);
  EXPECT_EQ(two->ClientHeight(), one->ClientHeight() + lineHeight);
  // The 32-pixel icon is centred on the label, starting from the label's top of 15, but clamped at
  // 10. For example, a 30-pixel label gives max(10, 14) = 14.
  EXPECT_EQ(two->Image->Top(), std::max(10, 15 + two->Message->Height() / 2 - 16));
}

TEST_F(SkinMessage, AVeryLongTextIsClippedToTheWorkArea)
{
  // One 320x240 monitor whose work area is 210 high; the long text's box is clipped to the
  // 320-pixel width.
  Display.SetMonitors({TMonitor{{0, 0, 320, 240}, {0, 0, 320, 210}}});
  auto form = Make(std::string(200, 'W'), kindError, buttonOK | buttonCancel);
  EXPECT_EQ(form->Width(), 320);
  const int row = 2 * 70 + 10;
  EXPECT_EQ(ButtonOf(*form, "OK")->Left(), (form->ClientWidth() - row) / 2);
  // A tiny box gets the frame's smallest width.
  auto tiny = Make("", kindCustom, 0);
  EXPECT_EQ(tiny->Width(), 120);
}

TEST_F(SkinMessage, DefaultAndCancelButtonsFollowTheRequestedSet)
{
  struct Case {
    TbsMessageButtons Buttons;
    const char* Default;
    const char* Cancel;
  };
  for (const Case& c : {Case{buttonOK | buttonCancel, "OK", "Cancel"}, Case{buttonYes | buttonNo, "Yes", "No"},
                        Case{buttonAbort | buttonIgnore, "", ""}, Case{buttonRetry | buttonIgnore, "Retry", ""}}) {
    auto form = Make("?", kindConfirmation, c.Buttons);
    std::string defaults, cancels;
    for (int i = 0; i < form->ComponentCount(); ++i)
      if (auto* button = dynamic_cast<TbsSkinButton*>(form->Components(i))) {
        if (button->Default())
          defaults += button->Name();
        if (button->Cancel())
          cancels += button->Name();
      }
    EXPECT_EQ(defaults, c.Default) << c.Buttons;
    EXPECT_EQ(cancels, c.Cancel) << c.Buttons;
  }
}

TEST_F(SkinMessage, TheSkinGivesTheButtonHeightAndReplacedCaptions)
{
  EXPECT_EQ(Box->ButtonHeight(), 25);  // no skin loaded
  LoadSkin();
  EXPECT_EQ(Box->ButtonHeight(), 20);
  auto form = Make("Skinned", kindError, buttonOK);
  EXPECT_EQ(ButtonOf(*form, "OK")->Height(), 20);
  // Client height is the button height plus the label plus 50, so the skin's 20-pixel button gives
  // a box 5 pixels shorter than with 25.
  EXPECT_EQ(form->ClientHeight(), 20 + form->Message->Height() + 50);
  Box->SetButtonSkinDataName("panel");  // not a button record
  EXPECT_EQ(Box->ButtonHeight(), 25);
  Box->SetButtonSkinDataName("button");

  auto* strings = new TbsResourceStrData(Form);
  TStringList lines;
  lines.Add("MSG_BTN_OK=Fine");
  lines.Add("MSG_CAP_ERROR=Oops");
  strings->SetResStrings(lines);
  Skin->SetResourceStrData(strings);
  form = Make("Skinned", kindError, buttonOK | buttonCancel);
  EXPECT_EQ(form->Caption(), "Oops");
  EXPECT_EQ(ButtonOf(*form, "OK")->Caption(), "Fine");
  EXPECT_EQ(ButtonOf(*form, "Cancel")->Caption(), "");  // a key the strings lack

  // The custom kind always shows the application's title, and no icon.
  App->SetTitle("");
  form = Make("Plain", kindCustom, buttonOK);
  EXPECT_EQ(form->Caption(), "");
  EXPECT_EQ(form->Image->Kind(), kindCustom);

  // Freed skin data is forgotten.
  delete Skin;
  Skin = nullptr;
  EXPECT_EQ(Box->CtrlSkinData(), nullptr);
  EXPECT_EQ(Box->SkinData(), nullptr);
}

TEST_F(SkinMessage, ReturnAndEscapeCloseTheBoxWithTheirButtonsResult)
{
  ShowForm();
  // The thread starts before the modal call blocks and waits until the box's caption is active.
  std::thread enter = PressWhenShown("Information", VK_RETURN);
  EXPECT_EQ(Box->ShowMessageBox("Saved", kindInformation, buttonOK, 0), mrOk);
  enter.join();
  std::thread escape = PressWhenShown("Confirm", VK_ESCAPE);
  EXPECT_EQ(Box->ShowMessageBox("Sure?", kindConfirmation, buttonYes | buttonNo, 0), mrNo);
  escape.join();
  // The framework's calls land in the skinned box.
  std::thread enterError = PressWhenShown("Error", VK_RETURN);
  // mtError gives the caption "Error", and Return picks Yes, the default of the Yes/No set.
  EXPECT_EQ(Box->MessageDlg("Failed", TMsgDlgType::mtError, mbYes | mbNo), mrYes);
  enterError.join();
  // The window behind is active again.
  Pump();
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
}

TEST_F(SkinMessage, TheHelpButtonLeavesTheBoxOpen)
{
  auto form = Make("Help?", kindInformation, buttonOK | buttonHelp);
  form->Show();
  Pump();
  // Help has no modal result, so clicking it leaves mrNone; OK then closes with mrOk.
  ClickOn(*ButtonOf(*form, "Help"), {10, 10});
  EXPECT_EQ(form->ModalResult(), mrNone);
  ClickOn(*ButtonOf(*form, "OK"), {10, 10});
  EXPECT_EQ(form->ModalResult(), mrOk);
}

}  // namespace
