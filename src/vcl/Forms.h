#pragma once
// Forms, the application object and the screen.
//
// A form is a top-level window. The application keeps the forms in creation
// order, runs the message loop with its hand-overs from other threads, and
// is the one place errors of event handlers end up (HandleException), which
// the crash reporter can take over through OnException.

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"
#include "vcl/Graphics.h"

class Exception;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4, biHelp = 8 };
using TBorderIcons = unsigned;
enum class TPosition { poDesigned, poDefault, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
enum class TFormStyle { fsNormal, fsStayOnTop };

using TModalResult = int;
enum : TModalResult {
  mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7,
  mrAll = 8, mrNoToAll = 9, mrYesToAll = 10,
};

using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TForm : public TWinControl {
public:
  // Builds the form's components in a loading state; derived forms set their
  // design-time values in their constructor and call FinishCreate at its end
  // (Loaded, then OnCreate).
  explicit TForm(TComponent* owner);
  ~TForm() override;

  TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle style);
  TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons icons);
  TPosition Position() const { return FPosition; }
  void SetPosition(TPosition position) { FPosition = position; }
  TFormStyle FormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle style) { FFormStyle = style; }
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool value) { FKeyPreview = value; }
  bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool value) { FAutoScroll = value; }
  TIcon* Icon() { return &FIcon; }
  // Hands the form's icon, or the application's when the form has none, to
  // its window (the task bar shows it). Call after changing either icon.
  void SetWindowIcon();
  bool Active() const { return FActive; }

  TWinControl* ActiveControl() const { return FActiveControl; }
  void SetActiveControl(TWinControl* control);
  // The button pressed by Enter and by Esc.
  void SetDefaultControl(TControl* control) { FDefaultControl = control; }
  void SetCancelControl(TControl* control) { FCancelControl = control; }
  TControl* DefaultControl() const { return FDefaultControl; }
  TControl* CancelControl() const { return FCancelControl; }

  bool Showing() const override;
  void SetVisible(bool visible) override;
  // Before the window exists, the client area is the bounds less the frame
  // of the border style.
  TRect ClientRect() const override;
  void Close();
  void Release();  // frees the form once the current message is handled
  TModalResult ShowModal();
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult result) { FModalResult = result; }
  bool InModalLoop() const { return FInModal; }
  void BringFormToFront();

  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

protected:
  // Runs Loaded on every component and then OnCreate; an exception in
  // OnCreate goes to the application and construction goes on.
  void FinishCreate();
  void CreateParams(TCreateParams& params) override;
  void CreateWnd() override;
  void WndProc(TMessage& message) override;
  void PaintWindow(TCanvas& canvas) override;
  virtual bool CloseQuery();
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
  virtual void Deactivate();
  virtual bool DialogKey(uint16_t key, TShiftState shift);
  virtual bool DialogChar(char key);

private:
  void PlaceOnFirstShow();
  // The plain frame: caption bar with the border icons, and the borders.
  // A frame of another look takes these messages before the form does.
  bool HandleFrameMessage(TMessage& message);
  void PaintFrame();
  int FrameHitTest(TPoint screen) const;
  void RedrawFrame();

  TFormBorderStyle FBorderStyle = TFormBorderStyle::bsSizeable;
  TBorderIcons FBorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition FPosition = TPosition::poDesigned;
  TFormStyle FFormStyle = TFormStyle::fsNormal;
  bool FKeyPreview = false;
  bool FAutoScroll = true;
  TIcon FIcon;
  bool FActive = false;
  bool FShownOnce = false;
  bool FInModal = false;
  TModalResult FModalResult = mrNone;
  TWinControl* FActiveControl = nullptr;
  TControl* FDefaultControl = nullptr;
  TControl* FCancelControl = nullptr;
  int FFrameButton = 0;  // the caption button being pressed (HTCLOSE ...), or 0
  bool FFramePressed = false;
  bool FFrameActive = false;
};

// Kinds of the plain message box.
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgButton : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64 };
using TMsgDlgButtons = unsigned;
// A plain modal message box with the kind's caption ("Warning", "Error",
// "Information", "Confirm", or the application's title for mtCustom).
TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);
// The caption a message box of that kind carries.
std::string MessageDlgCaption(TMsgDlgType type);
// The plain message box's window, built and not shown, for a caller that
// gives it another look before ShowModal (mrNone there means mrCancel).
std::unique_ptr<TForm> CreateMessageDlgForm(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons);

// A message box as a component of a form: one place through which a window
// shows its messages, so that a different look can take its place.
class TMessageBox : public TComponent {
public:
  explicit TMessageBox(TComponent* owner) : TComponent(owner) {}
  virtual TModalResult MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons)
  {
    return ::MessageDlg(message, type, buttons);
  }
};

class TApplication : public TComponent {
public:
  explicit TApplication(TComponent* owner);
  ~TApplication() override;

  void Initialize();
  // Creates a form of class T owned by the application; the first one becomes
  // the main form. Returns it.
  template <class T, class... Args>
  T* CreateForm(Args&&... args)
  {
    auto* form = new T(this, std::forward<Args>(args)...);
    AddForm(form);
    return form;
  }
  void AddForm(TForm* form);
  // Shows the main form and handles messages until the main form closes or
  // Terminate is called.
  void Run();
  // What the application does with a message before it is dispatched (the
  // OnMessage hook, dialog keys and accelerators); true when it was used.
  bool PreTranslateMessage(TMsg& message);
  // Handles everything waiting, without blocking.
  void ProcessMessages();
  // Handles one message, or waits for one when none is waiting.
  void HandleMessage();
  void Terminate();
  bool Terminated() const { return FTerminated; }

  TForm* MainForm() const { return FMainForm; }
  const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& title) { FTitle = title; }
  TIcon* Icon() { return &FIcon; }
  // Loads the application's icon from a file; it becomes every form's icon.
  void LoadIcon(const std::string& fileName);
  const std::string& ExeName() const { return FExeName; }
  void Minimize();
  void Restore();
  bool Active() const;

  // Called inside a catch block: EAbort is silent; otherwise OnException
  // gets the error when set, or ShowException shows it.
  void HandleException(TComponent* sender);
  void ShowException(const Exception& error);
  // The crash reporter's entry: called inside the catch block before any
  // handling of the application's own; returning false means the error was
  // taken care of and nothing else happens.
  using TExceptionManager = bool (*)();
  static void SetExceptionManager(TExceptionManager manager);
  // The box ShowException shows errors in; null: the plain message box.
  // The application forgets the box when it is freed.
  TMessageBox* ErrorBox() const { return FErrorBox; }
  void SetErrorBox(TMessageBox* box);

  // Sees every message before it is dispatched; setting handled stops it.
  std::function<void(TMsg& message, bool& handled)> OnMessage;
  std::function<void(TComponent* sender, const Exception& error)> OnException;
  TNotifyEvent OnIdle;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TForm;
  bool ProcessMessage(TMsg& message);
  bool IsKeyMessage(TMsg& message);
  void Idle();

  bool FTerminated = false;
  bool FRunning = false;
  TForm* FMainForm = nullptr;
  std::string FTitle;
  std::string FExeName;
  TIcon FIcon;
  DWORD FThreadId = 0;
  TMessageBox* FErrorBox = nullptr;
};

// The global application object (created by the program's start-up).
extern TApplication* Application;

class TScreen : public TComponent {
public:
  explicit TScreen(TComponent* owner) : TComponent(owner) {}
  int Width() const;
  int Height() const;
  TRect WorkAreaRect() const;
  int FormCount() const { return static_cast<int>(FForms.size()); }
  TForm* Forms(int index) const { return FForms[static_cast<size_t>(index)]; }
  TForm* ActiveForm() const;
  // The installed font families (for the font combo boxes).
  const std::vector<std::string>& Fonts();
  // A cursor shown over every window while set (crDefault = none).
  int Cursor() const { return FCursor; }
  void SetCursor(int cursor);

private:
  friend class TForm;
  std::vector<TForm*> FForms;
  std::vector<std::string> FFonts;
  bool FFontsRead = false;
  int FCursor = 0;
};

extern TScreen* Screen;

// A component that calls OnTimer every Interval milliseconds on the thread
// that made it, through a hidden window.
class TTimer : public TComponent {
public:
  explicit TTimer(TComponent* owner);
  ~TTimer() override;
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);
  unsigned Interval() const { return FInterval; }
  void SetInterval(unsigned interval);
  // Set the handler through SetOnTimer, which starts the ticks.
  TNotifyEvent OnTimer;
  void SetOnTimer(TNotifyEvent handler);

private:
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  HWND FWindow = nullptr;
};
