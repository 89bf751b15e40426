/*
 * Tests for forms and the application object. They cover the order of creation and showing, how
 * exceptions from OnCreate and event handlers reach Application->OnException, and closing the main
 * form to end the application. They also cover modal message dialogs, how focus comes back after
 * an error box or after minimising, timers, Tab order, Synchronize from a worker thread, the
 * default window frame, and swapping the error box. Dialogs run a modal loop on the test thread,
 * so a helper thread watches for the dialog by caption and presses the key a user would.
 */
#include "VclTest.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/Exception.h"
#include "gfx/Canvas.h"
#include "vcl/EditCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/Threads.h"

namespace {

class TLoggingForm : public TForm {
public:
  // The handlers capture log by reference, so the caller's vector must outlive the form. With
  // failInCreate, OnCreate throws after its first entry.
  TLoggingForm(TComponent* owner, std::vector<std::string>& log, bool failInCreate = false) : TForm(owner)
  {
    SetBorderStyle(TFormBorderStyle::bsNone);
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(200, 100);
    Box = new TBox(this, this);
    Box->SetBounds(10, 10, 20, 20);
    // Box is created before FinishCreate, so it exists even when this handler throws.
    OnCreate = [&log, failInCreate](TComponent*) {
      log.push_back("create");
      if (failInCreate)
        throw EConvertError("bad");
      log.push_back("create done");
    };
    OnShow = [&log](TComponent*) { log.push_back("show"); };
    OnResize = [&log](TComponent*) { log.push_back("resize"); };
    FinishCreate();
  }
  TBox* Box;
};

using Forms = VclTest;

TEST_F(Forms, CreateRunsOnCreateThenTheFirstShowCentresAndShows)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  EXPECT_EQ(App->MainForm(), form);
  EXPECT_EQ(log, (std::vector<std::string>{"create", "create done"}));
  form->Show();
  Pump();
  EXPECT_NE(std::find(log.begin() + 2, log.end(), "show"), log.end());
  // The display is 1024 x 768, and the borderless form's size equals its 200 x 100 client: it
  // lands at (412, 334).
  EXPECT_EQ(form->Left(), (1024 - 200) / 2);
  EXPECT_EQ(form->Top(), (768 - 100) / 2);
  EXPECT_TRUE(Display.IsShown(form->Handle()));
  EXPECT_EQ(Screen->FormCount(), 1);
}

TEST_F(Forms, AnErrorInOnCreateGoesToTheApplicationAndTheFormIsStillMade)
{
  std::vector<std::string> log;
  std::string handled;
  App->OnException = [&handled](TComponent*, const Exception& e) { handled = e.ClassName() + ": " + e.Message(); };
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log), true);
  // The throw cut OnCreate short after "create". CreateForm still returned a form, and the error
  // went to OnException.
  EXPECT_EQ(log, std::vector<std::string>{"create"});
  EXPECT_EQ(handled, "EConvertError: bad");
  ASSERT_NE(form->Box, nullptr);
}

TEST_F(Forms, OnResizeFollowsEverySizeChangeOfTheWindow)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  form->Show();
  Pump();
  // Clears the entries made while showing, so only the one explicit size change is counted.
  log.clear();
  form->SetBounds(form->Left(), form->Top(), 300, 150);
  Pump();
  EXPECT_EQ(std::count(log.begin(), log.end(), "resize"), 1);
  EXPECT_EQ(form->ClientWidth(), 300);
}

TEST_F(Forms, AnErrorInAnEventHandlerIsCaughtAtTheDispatchBoundary)
{
  std::vector<std::string> log;
  std::vector<std::string> errors;
  App->OnException = [&errors](TComponent* sender, const Exception& e) {
    // The sender is the control whose handler threw, so its name leads the entry.
    errors.push_back(sender ? sender->Name() + ":" + e.Message() : e.Message());
  };
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  form->Box->SetName("box");
  form->Box->OnClick = [](TComponent*) { throw EReadError("Stream read error"); };
  form->Show();
  Pump();
  ClickOn(*form->Box);
  EXPECT_EQ(errors, std::vector<std::string>{"box:Stream read error"});
  // EAbort is silent.
  form->Box->OnClick = [](TComponent*) { throw EAbort("quiet"); };
  ClickOn(*form->Box);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Forms, ClosingTheMainFormEndsTheApplication)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  form->Show();
  // The close is posted before Run, so Run handles it, ends the application and returns.
  PostMessage(form->Handle(), WM_CLOSE);
  App->Run();
  EXPECT_TRUE(App->Terminated());
}

// Presses a key once a window with that caption is active, from another
// thread, as a user would while the dialog's modal loop runs.
std::thread PressWhenShown(THeadlessDisplay& display, const std::string& caption, int key)
{
  // Polls about every millisecond for up to 5000 tries and gives up without pressing if no such
  // window becomes active. The display is captured by reference, so the caller must join before it
  // goes away.
  return std::thread([&display, caption, key] {
    for (int i = 0; i < 5000; ++i) {
      HWND active = GetActiveWindow();
      if (active != nullptr && GetWindowText(active) == caption) {
        display.KeyPress(key);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
}

TEST_F(Forms, MessageDlgRunsModallyAndEnterPressesTheDefaultButton)
{
  std::thread enter = PressWhenShown(Display, "Information", VK_RETURN);
  // MessageDlg blocks in its modal loop until the helper presses Return, which picks the default
  // OK. Escape in the next dialog gives mrCancel.
  EXPECT_EQ(MessageDlg("Configuration saved successfully!", TMsgDlgType::mtInformation, mbOK), mrOk);
  enter.join();
  std::thread escape = PressWhenShown(Display, "Confirm", VK_ESCAPE);
  EXPECT_EQ(MessageDlg("Sure?", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel), mrCancel);
  escape.join();
  EXPECT_EQ(MessageDlgCaption(TMsgDlgType::mtError), "Error");
}

TEST_F(Forms, AMessageBoxOwnsTheInputAndGivesItBackWhenItCloses)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  auto makeButton = [form](int top, std::function<void()> action) {
    auto* button = new TButton(form);
    button->SetParent(form);
    button->SetTop(top);
    button->OnClick = [action](TComponent*) { action(); };
    return button;
  };
  int starts = 0;
  int finishes = 0;
  HWND focusWhileShown = nullptr;
  // The error of a handler reaches the application's error box while the
  // button that raised it still holds the mouse.
  std::thread enter;
  // The handler starts the helper before throwing, so the application's "Error" box will find
  // someone to dismiss it. enter is reassigned each round, after the previous thread was joined.
  TButton* load = makeButton(0, [&] {
    enter = PressWhenShown(Display, "Error", VK_RETURN);
    throw EConvertError("'big' is not a valid integer value");
  });
  TButton* start = makeButton(40, [&] { ++starts; });
  TButton* finish = makeButton(80, [&] { ++finishes; });
  form->Show();
  Pump();
  finish->SetFocus();
  Pump();
  for (int round = 0; round < 3; ++round) {
    // Records the native focus once the "Error" box is active, to show the box held the keyboard.
    std::thread watch([&] {
      for (int i = 0; i < 5000 && focusWhileShown == nullptr; ++i) {
        HWND active = GetActiveWindow();
        if (active != nullptr && GetWindowText(active) == "Error")
          focusWhileShown = Display.NativeFocus();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ClickOn(*load);
    watch.join();
    enter.join();
    // While the box was up it had the desktop's keyboard; afterwards the
    // window behind it has it again, and Return reached only the box.
    EXPECT_NE(focusWhileShown, form->Handle());
    EXPECT_EQ(GetActiveWindow(), form->Handle());
    EXPECT_EQ(Display.NativeFocus(), form->Handle());
    // finish held the focus before each click, so 0 shows that the Return reached only the error
    // box.
    EXPECT_EQ(finishes, 0);
    ClickOn(*start);
    EXPECT_EQ(starts, round + 1);
    focusWhileShown = nullptr;
    finish->SetFocus();
    Pump();
  }
}

TEST_F(Forms, MinimizedAndRestoredFromTheDesktopTheFormIsActiveWithTheFocusWhereItWas)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  auto* first = new TButton(form);
  first->SetParent(form);
  auto* second = new TEdit(form);
  second->SetParent(form);
  second->SetTop(40);
  form->Show();
  Pump();
  second->SetFocus();
  Pump();
  Display.Type("\xDC" "ber");  // Ü
  Pump();
  // Minimising and taking focus from the application must deactivate the form.
  App->Minimize();
  Display.SetApplicationFocus(false);
  Pump();
  EXPECT_FALSE(form->Active());
  // The user brings it back from the desktop's icon: the keyboard comes
  // with it.
  WmInput::NativeRestored(form->Handle());
  Display.SetApplicationFocus(true);
  Pump();
  EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
  EXPECT_TRUE(form->Active());
  EXPECT_TRUE(second->Focused());
  // Typing goes on after what was typed before.
  Display.Type(" \xC4rger");  // Ärger
  Pump();
  // The second typing appends to the first, so the edit kept its text and its caret after
  // restoring.
  EXPECT_EQ(second->Text(), "\xDC" "ber \xC4rger");
}

TEST_F(Forms, TimerTicksFollowTheClock)
{
  TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(100);
  timer.SetOnTimer([&ticks](TComponent*) { ++ticks; });
  Pump();
  // The first tick comes at exactly 100 ms and not at 99. Once the timer is disabled, 500 more ms
  // bring none.
  Display.Advance(99);
  Pump();
  EXPECT_EQ(ticks, 0);
  Display.Advance(1);
  Pump();
  EXPECT_EQ(ticks, 1);
  timer.SetEnabled(false);
  Display.Advance(500);
  Pump();
  EXPECT_EQ(ticks, 1);
}

TEST_F(Forms, TabMovesTheFocusInTabOrder)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  auto* first = new TButton(form);
  first->SetParent(form);
  auto* second = new TButton(form);
  second->SetParent(form);
  second->SetTop(40);
  form->Show();
  Pump();
  first->SetFocus();
  Pump();
  // Tab moves from first to second, and from the last control back to the first.
  Display.KeyPress(VK_TAB);
  Pump();
  EXPECT_TRUE(second->Focused());
  EXPECT_EQ(form->ActiveControl(), second);
  Display.KeyPress(VK_TAB);
  Pump();
  EXPECT_TRUE(first->Focused());
}

TEST_F(Forms, SynchronizeFromAThreadRunsInTheMessageLoop)
{
  std::vector<std::string> log;
  auto* form = App->CreateForm<TLoggingForm>(std::ref(log));
  form->Show();
  std::thread::id ranOn;
  std::thread worker([&] {
    TThread::Synchronize(nullptr, [&] { ranOn = std::this_thread::get_id(); });
    PostMessage(form->Handle(), WM_CLOSE);
  });
  App->Run();
  worker.join();
  // The worker posts the close only after Synchronize returns. Run therefore handles the
  // synchronized call on the test thread before it ends.
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

}  // namespace

namespace {

class TFramedForm : public TForm {
public:
  explicit TFramedForm(TComponent* owner) : TForm(owner)
  {
    SetPosition(TPosition::poScreenCenter);
    SetClientSize(300, 200);
    FinishCreate();
  }
};

}  // namespace

TEST_F(Forms, ThePlainFrameKeepsTheClientSizeAndItsCaptionButtonsWork)
{
  auto* form = App->CreateForm<TFramedForm>();
  form->Show();
  Pump();
  // Sizeable borders of 4 pixels and a caption of 18 + 1 around the client.
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 200);
  // 300 + 4 + 4 = 308 wide and 200 + 4 + 4 + 18 + 1 = 227 high.
  EXPECT_EQ(form->Width(), 308);
  EXPECT_EQ(form->Height(), 227);

  // Dragging the caption moves the window.
  const TPoint caption{form->Left() + 40, form->Top() + 10};
  Display.MoveMouse(caption);
  Display.Press(caption);
  Display.MoveMouse({caption.X + 30, caption.Y + 20});
  Display.Release({caption.X + 30, caption.Y + 20});
  Pump();
  const TPoint moved{form->Left(), form->Top()};
  // Centring gives (358, 270), and the drag adds (30, 20).
  EXPECT_EQ(moved.X, (1024 - 308) / 2 + 30);
  EXPECT_EQ(moved.Y, (768 - 227) / 2 + 20);

  // Pressing close and releasing elsewhere does nothing; a full click closes
  // the main form, which ends the application.
  const TPoint close{form->Left() + 308 - 4 - 2 - 8, form->Top() + 4 + 9};
  Display.MoveMouse(close);
  Display.Press(close);
  Display.MoveMouse({close.X - 100, close.Y + 50});
  Display.Release({close.X - 100, close.Y + 50});
  Pump();
  // The release away from the button cancels the press; only the full click closes the main form.
  EXPECT_FALSE(App->Terminated());
  Display.Click(close);
  Pump();
  EXPECT_TRUE(App->Terminated());
}

TEST(FormsErrorBox, ShowExceptionUsesTheSetBoxUntilItIsFreed)
{
  // Records each message instead of showing a dialog, and checks that errors use the error type
  // with only OK.
  class TRecordingBox : public TMessageBox {
  public:
    using TMessageBox::TMessageBox;
    TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons) override
    {
      Shown.push_back(message);
      EXPECT_EQ(type, TMsgDlgType::mtError);
      EXPECT_EQ(buttons, static_cast<TMsgDlgButtons>(mbOK));
      return mrOk;
    }
    std::vector<std::string> Shown;
  };
  TApplication application(nullptr);
  auto* box = new TRecordingBox(nullptr);
  application.SetErrorBox(box);
  application.ShowException(Exception("'big' is not a valid integer value"));
  // ShowException adds a final period to a message that has none.
  EXPECT_EQ(box->Shown, std::vector<std::string>{"'big' is not a valid integer value."});
  delete box;
  // Freeing the box clears the application's reference to it, so no freed box is used afterwards.
  EXPECT_EQ(application.ErrorBox(), nullptr);
}
