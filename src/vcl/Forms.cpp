/*
 * Implements top-level forms, the application object with its message loop, the screen, and a
 * timer driven by a hidden window. TApplication's constructor sets the global Application and,
 * when none exists, creates Screen. Each TForm adds itself to Screen's list on construction,
 * removes itself on destruction, and clears the application's main form if it was that form.
 * Messages flow from Run through HandleMessage and ProcessMessage to PreTranslateMessage, where
 * OnMessage and IsKeyMessage may consume them as CM_DIALOGKEY or CM_DIALOGCHAR sent to the owning
 * form. Whatever is not consumed is dispatched to the form's WndProc. A derived form must call
 * FinishCreate at the end of its constructor to end the loading state that TForm's constructor
 * starts.
 */
#include "vcl/Forms.h"

#include <algorithm>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "gfx/Canvas.h"
#include "vcl/Threads.h"
#include "wm/Window.h"

// Set by TApplication's constructor and cleared by its destructor; the form code here checks it
// for null before each use.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// readlink does not null-terminate, so the string is built from the returned length; a failure or
// empty result falls back to the fixed name.
std::string ReadExecutableName()
{
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("corvella");
}

// Walks the Parent chain upward, so a control counts as its own descendant and a null control
// gives false.
bool IsDescendantOf(const TControl* control, const TControl* ancestor)
{
  for (const TControl* c = control; c != nullptr; c = c->Parent())
    if (c == ancestor)
      return true;
  return false;
}

// Asks every control on parent, depth first, until one takes the message.
bool BroadcastUntilHandled(TWinControl* parent, UINT msg, WPARAM wParam, LPARAM lParam)
{
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    // A hidden or disabled control is skipped together with its whole subtree.
    if (!control->Visible() || !control->Enabled())
      continue;
    // A control sees the message before its own children, and a nonzero result from any of them
    // stops the walk.
    if (control->Perform(msg, wParam, lParam) != 0)
      return true;
    if (auto* child = dynamic_cast<TWinControl*>(control); child && BroadcastUntilHandled(child, msg, wParam, lParam))
      return true;
  }
  return false;
}

// Tells every control on parent, depth first, that the form's focused
// control changed (lParam: the control), so that default buttons can follow.
void BroadcastFocusChanged(TWinControl* parent, LPARAM focused)
{
  // Unlike BroadcastUntilHandled, this reaches hidden and disabled controls too, and no result
  // stops it.
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    control->Perform(CM_FOCUSCHANGED, 0, focused);
    if (auto* child = dynamic_cast<TWinControl*>(control))
      BroadcastFocusChanged(child, focused);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TForm

TForm::TForm(TComponent* owner) : TWinControl(owner)
{
  // The form starts hidden; its window is made later, by SetVisible, ShowModal or SetWindowState.
  InitVisible(false);
  SetColor(clBtnFace);
  SetBounds(0, 0, 320, 240);
  // Matched by EndLoading in FinishCreate; a derived form that never calls FinishCreate stays in
  // the loading state.
  BeginLoading();
  // Appending here keeps Screen's list in creation order.
  if (Screen != nullptr)
    Screen->FForms.push_back(this);
}

TForm::~TForm()
{
  // OnDestroy runs while components and the window still exist. An exception from it goes to
  // HandleDispatchException so that it does not leave the destructor.
  if (OnDestroy) {
    try {
      OnDestroy(this);
    } catch (...) {
      HandleDispatchException(this);
    }
  }
  if (Screen != nullptr) {
    auto& forms = Screen->FForms;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  }
  // Clearing this keeps CreateParams, Close and Run from using a deleted main form.
  if (Application != nullptr && Application->FMainForm == this)
    Application->FMainForm = nullptr;
  // Components go first, while the form's window still exists for them.
  while (ComponentCount() > 0)
    delete Components(ComponentCount() - 1);
  DestroyHandle();
}

void TForm::FinishCreate()
{
  // Loading ends before Realign, so the layout uses the values the derived constructor set.
  EndLoading();
  Realign();
  if (!OnCreate)
    return;
  try {
    OnCreate(this);
  } catch (...) {
    // Application may not exist yet, for example for a form created before it; the exception then
    // goes to the dispatch handler.
    if (Application != nullptr)
      Application->HandleException(this);
    else
      HandleDispatchException(this);
  }
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
  if (style == FBorderStyle)
    return;
  FBorderStyle = style;
  if (HandleAllocated()) {
    TCreateParams params;
    CreateParams(params);
    // The live window's visible and disabled bits are kept, and every other style bit comes from
    // CreateParams, so a border change neither shows nor enables the window. SWP_FRAMECHANGED
    // makes the frame get recomputed.
    SetWindowStyle(Handle(), (GetWindowStyle(Handle()) & (WS_VISIBLE | WS_DISABLED)) | params.Style);
    SetWindowExStyle(Handle(), params.ExStyle);
    SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
  if (icons == FBorderIcons)
    return;
  FBorderIcons = icons;
  if (HandleAllocated()) {
    TCreateParams params;
    CreateParams(params);
    // Border icons only feed Style in CreateParams, so only the style is refreshed here.
    SetWindowStyle(Handle(), (GetWindowStyle(Handle()) & (WS_VISIBLE | WS_DISABLED)) | params.Style);
  }
}

void TForm::CreateParams(TCreateParams& params)
{
  TWinControl::CreateParams(params);
  params.WinClassName = "TForm";
  // The style is assigned rather than or-ed, which replaces what the base class set; ExStyle and
  // WndParent are likewise reset.
  params.Style = WS_CLIPCHILDREN;
  params.ExStyle = 0;
  params.WndParent = nullptr;
  if (!Enabled())
    params.Style |= WS_DISABLED;
  switch (FBorderStyle) {
  case TFormBorderStyle::bsNone:
    params.Style |= WS_POPUP;
    break;
  case TFormBorderStyle::bsSingle:
  case TFormBorderStyle::bsToolWindow:
    params.Style |= WS_CAPTION | WS_BORDER;
    break;
  case TFormBorderStyle::bsSizeable:
  case TFormBorderStyle::bsSizeToolWin:
    params.Style |= WS_CAPTION | WS_THICKFRAME;
    break;
  case TFormBorderStyle::bsDialog:
    params.Style |= WS_CAPTION | WS_DLGFRAME;
    params.ExStyle |= WS_EX_DLGMODALFRAME;
    break;
  }
  if (FBorderStyle == TFormBorderStyle::bsToolWindow || FBorderStyle == TFormBorderStyle::bsSizeToolWin)
    params.ExStyle |= WS_EX_TOOLWINDOW;
  // A bsNone form gets no border icons, and a dialog gets at most the system menu. Example:
  // bsDialog with all icons gives WS_CLIPCHILDREN|WS_CAPTION|WS_DLGFRAME|WS_SYSMENU and ExStyle
  // WS_EX_DLGMODALFRAME.
  if (FBorderStyle != TFormBorderStyle::bsNone) {
    if (FBorderIcons & biSystemMenu)
      params.Style |= WS_SYSMENU;
    if ((FBorderIcons & biMinimize) && FBorderStyle != TFormBorderStyle::bsDialog)
      params.Style |= WS_MINIMIZEBOX;
    if ((FBorderIcons & biMaximize) && FBorderStyle != TFormBorderStyle::bsDialog)
      params.Style |= WS_MAXIMIZEBOX;
  }
  if (FFormStyle == TFormStyle::fsStayOnTop)
    params.ExStyle |= WS_EX_TOPMOST;
  // Secondary forms are owned by the main form, so they stay above it.
  if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this &&
      Application->MainForm()->HandleAllocated())
    params.WndParent = Application->MainForm()->Handle();
}

TWindowState TForm::WindowState() const
{
  // Without a window there is no minimized or maximized state to read.
  if (!HandleAllocated())
    return TWindowState::wsNormal;
  HWND handle = const_cast<TForm*>(this)->Handle();
  if (IsIconic(handle))
    return TWindowState::wsMinimized;
  if (IsZoomed(handle))
    return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState state)
{
  // Making the window here lets a state set before the first show take effect.
  if (!HandleAllocated())
    HandleNeeded();
  switch (state) {
  case TWindowState::wsNormal: ShowWindow(Handle(), SW_RESTORE); break;
  case TWindowState::wsMinimized: ShowWindow(Handle(), SW_MINIMIZE); break;
  case TWindowState::wsMaximized: ShowWindow(Handle(), SW_MAXIMIZE); break;
  }
}

void TForm::SetActiveControl(TWinControl* control)
{
  // Null clears the active control; any control outside this form is refused.
  if (control != nullptr && !IsDescendantOf(control, this))
    throw EInvalidOperation("Cannot focus a control of another form");
  FActiveControl = control;
  // Focus moves only while the form is active; otherwise the control is just stored, and
  // WM_ACTIVATE focuses it later.
  if (control != nullptr && FActive && control->CanFocus())
    control->SetFocus();
}

bool TForm::Showing() const
{
  return Visible() && HandleAllocated() && IsWindowVisible(const_cast<TForm*>(this)->Handle());
}

void TForm::PlaceOnFirstShow()
{
  // Placement happens once per form, so a later show does not undo where the user moved it.
  if (FShownOnce)
    return;
  FShownOnce = true;
  TRect area;
  switch (FPosition) {
  case TPosition::poScreenCenter:
  case TPosition::poDesktopCenter:
    area = GetScreenRect();
    break;
  case TPosition::poMainFormCenter:
  case TPosition::poOwnerFormCenter:
    // Both modes center on the main form's window; they fall back to the screen when this form is
    // the main form or the main form has no window.
    if (Application != nullptr && Application->MainForm() != nullptr && Application->MainForm() != this &&
        Application->MainForm()->HandleAllocated()) {
      area = GetWindowRect(Application->MainForm()->Handle());
      break;
    }
    area = GetScreenRect();
    break;
  // poDesigned and poDefault keep the bounds as set.
  default:
    return;
  }
  // Only the position changes. Example: a 1920x1080 area at (0,0) and a 320x240 form give left 800
  // and top 420; a form larger than the area gets a negative offset.
  SetBounds(area.Left + (area.Width() - Width()) / 2, area.Top + (area.Height() - Height()) / 2, Width(),
            Height());
}

void TForm::SetVisible(bool visible)
{
  if (visible) {
    // The window exists before placement and before OnShow, so handlers can use it.
    HandleNeeded();
    PlaceOnFirstShow();
    // OnShow fires only on the hidden-to-visible change; showing a visible form again just
    // realigns and re-shows it.
    if (!Visible()) {
      InitVisible(true);
      DoShow();
    }
    Realign();
    ShowWindow(Handle(), SW_SHOW);
    // The topmost position is applied again on each show.
    if (FFormStyle == TFormStyle::fsStayOnTop)
      SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    return;
  }
  // OnHide fires once per hide; hiding a hidden form does nothing.
  if (!Visible())
    return;
  DoHide();
  InitVisible(false);
  if (HandleAllocated())
    ShowWindow(Handle(), SW_HIDE);
}

void TForm::DoShow()
{
  if (OnShow)
    OnShow(this);
}

void TForm::DoHide()
{
  if (OnHide)
    OnHide(this);
}

void TForm::BringFormToFront()
{
  if (!Visible())
    Show();
  // Raises the window to the top of the Z order and then activates it.
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetActiveWindow(Handle());
}

bool TForm::CloseQuery()
{
  // Closing is allowed by default; OnCloseQuery can veto it by setting false.
  bool canClose = true;
  if (OnCloseQuery)
    OnCloseQuery(this, canClose);
  return canClose;
}

void TForm::Close()
{
  // Inside ShowModal, Close only sets a result; the modal loop's test then asks CloseQuery.
  // OnClose is not called on this path.
  if (FInModal) {
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery())
    return;
  const bool isMain = Application != nullptr && Application->MainForm() == this;
  // The main form defaults to being freed, and any other form to being hidden.
  TCloseAction action = isMain ? TCloseAction::caFree : TCloseAction::caHide;
  if (OnClose)
    OnClose(this, action);
  if (action == TCloseAction::caNone)
    return;
  // On the main form, every action except caNone and caMinimize ends the application and leaves
  // the form alive. Example: OnClose setting caHide on the main form still calls Terminate.
  if (isMain && action != TCloseAction::caMinimize) {
    Application->Terminate();
    return;
  }
  switch (action) {
  case TCloseAction::caHide: Hide(); break;
  case TCloseAction::caMinimize: SetWindowState(TWindowState::wsMinimized); break;
  case TCloseAction::caFree: Release(); break;
  case TCloseAction::caNone: break;
  }
}

void TForm::Release()
{
  // With a window, deletion waits for the posted CM_RELEASE, so a handler of this form can return
  // first. Without a window the form is deleted at once, and the caller must not touch it
  // afterwards.
  if (HandleAllocated())
    PostMessage(Handle(), CM_RELEASE);
  else
    delete this;
}

TModalResult TForm::ShowModal()
{
  // Refuses a form that is already visible and any nested ShowModal on the same form.
  if (Visible() || FInModal)
    throw EInvalidOperation("Cannot make a visible window modal");
  // Resetting here keeps a result from an earlier run from ending the loop at once.
  FModalResult = mrNone;
  FInModal = true;
  HandleNeeded();
  PlaceOnFirstShow();
  InitVisible(true);
  try {
    DoShow();
    Realign();
    // The test runs queued Synchronize work and gives CloseQuery a veto by resetting the result.
    // It stops on a standing result or on termination. The second lambda routes messages through
    // the application, so dialog keys work in the modal form.
    RunModalLoop(Handle(), [this] {
      CheckSynchronize();
      if (FModalResult != mrNone && !CloseQuery())
        FModalResult = mrNone;
      return FModalResult != mrNone || (Application != nullptr && Application->Terminated());
    }, [](TMsg& message) { return Application != nullptr && Application->PreTranslateMessage(message); });
  } catch (...) {
    // Clearing the flag keeps a later ShowModal from being refused after an exception.
    FInModal = false;
    throw;
  }
  FInModal = false;
  DoHide();
  InitVisible(false);
  if (HandleAllocated())
    ShowWindow(Handle(), SW_HIDE);
  // The result is mrNone when the loop ended only because the application terminated.
  return FModalResult;
}

void TForm::Activate()
{
  FActive = true;
  if (OnActivate)
    OnActivate(this);
}

void TForm::Deactivate()
{
  FActive = false;
  if (OnDeactivate)
    OnDeactivate(this);
}

bool TForm::DialogKey(uint16_t key, TShiftState shift)
{
  switch (key) {
  case VK_TAB:
    // Ctrl+Tab and Alt+Tab are left to the controls and the system.
    if (shift & (ssCtrl | ssAlt))
      return false;
    // Tab is reported as handled whether or not another control was found.
    SelectNext(FActiveControl, (shift & ssShift) == 0, true);
    return true;
  case VK_RETURN:
    if (FDefaultControl != nullptr && FDefaultControl->Visible() && FDefaultControl->Enabled()) {
      FDefaultControl->Click();
      return true;
    }
    return false;
  case VK_ESCAPE:
    // Esc presses the cancel control first, then cancels a modal form, and is otherwise unhandled.
    if (FCancelControl != nullptr && FCancelControl->Visible() && FCancelControl->Enabled()) {
      FCancelControl->Click();
      return true;
    }
    if (FInModal) {
      FModalResult = mrCancel;
      return true;
    }
    return false;
  default:
    return false;
  }
}

bool TForm::DialogChar(char key)
{
  // Casting through unsigned char keeps characters above 127 from turning into negative WPARAM
  // values.
  return BroadcastUntilHandled(this, CM_DIALOGCHAR, static_cast<unsigned char>(key), 0);
}

void TForm::PaintWindow(TCanvas& canvas)
{
  // OnPaint runs before the controls paint, so the controls draw over it.
  if (OnPaint)
    OnPaint(this);
  PaintControls(canvas);
}

void TForm::CreateWnd()
{
  TWinControl::CreateWnd();
  SetWindowIcon();
}

void TForm::SetWindowIcon()
{
  if (!HandleAllocated())
    return;
  const TIcon* icon = &FIcon;
  // The form's own icon wins over the application's; with neither, the window's icon is left
  // unchanged.
  if (icon->Empty() && Application != nullptr)
    icon = Application->Icon();
  if (!icon->Empty())
    ::SetWindowIcon(Handle(), icon->Image(), icon->Mask());
}

void TForm::WndProc(TMessage& message)
{
  if (HandleFrameMessage(message))
    return;
  switch (message.Msg) {
  case WM_CLOSE:
    // WM_CLOSE goes through Close, so CloseQuery and OnClose decide what happens.
    Close();
    return;
  case WM_ACTIVATE:
    // Focus is restored to the stored active control if it can take focus, and otherwise to the
    // first focusable control.
    TWinControl::WndProc(message);
    if (LOWORD(message.WParam) != WA_INACTIVE) {
      Activate();
      if (FActiveControl != nullptr && FActiveControl->CanFocus())
        FActiveControl->SetFocus();
      else if (TWinControl* first = FindNextControl(nullptr, true, true))
        first->SetFocus();
    } else {
      Deactivate();
    }
    return;
  case CM_FOCUSCHANGED:
    // Tracking the active control here is what lets WM_ACTIVATE restore focus to it later.
    FActiveControl = reinterpret_cast<TWinControl*>(message.LParam);
    BroadcastFocusChanged(this, message.LParam);
    return;
  case CM_DIALOGKEY:
    // A result of 1 tells IsKeyMessage that the key was used, so the key is not dispatched.
    message.Result = DialogKey(static_cast<uint16_t>(message.WParam), static_cast<TShiftState>(message.LParam)) ? 1 : 0;
    return;
  case CM_DIALOGCHAR:
    message.Result = DialogChar(static_cast<char>(message.WParam)) ? 1 : 0;
    return;
  case CM_RELEASE:
    // Nothing may touch members after this delete, so the method returns at once.
    delete this;
    return;
  default:
    break;
  }
  TWinControl::WndProc(message);
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* owner) : TComponent(owner)
{
  Application = this;
  // The id lets other threads post WM_NULL to this thread's queue, which wakes the WaitMessage in
  // Idle.
  FThreadId = GetCurrentThreadId();
  SetMainThread();
  const DWORD threadId = FThreadId;
  SetWakeMainThread([threadId] { PostThreadMessage(threadId, WM_NULL, 0, 0); });
  // Synchronize work keeps running while a window is inside a size or move loop.
  SetSizeMoveLoopHook([] { CheckSynchronize(); });
  SetDispatchExceptionHandler([this](TComponent* sender) { HandleException(sender); });
  FExeName = ReadExecutableName();
  // The default title is the file name without its extension, e.g. "/usr/bin/editor" gives
  // "editor".
  FTitle = ChangeFileExt(ExtractFileName(FExeName), "");
  if (Screen == nullptr)
    Screen = new TScreen(this);
}

TApplication::~TApplication()
{
  // The hooks are removed first, so none of them calls into a half-destroyed application.
  SetDispatchExceptionHandler(nullptr);
  SetWakeMainThread(nullptr);
  SetSizeMoveLoopHook(nullptr);
  // Forms are owned components; they go with the application.
  while (ComponentCount() > 0)
    delete Components(ComponentCount() - 1);
  // The loop deletes from the last component backwards; each form removes itself from Screen while
  // Screen is still set. Screen is cleared here in every case.
  if (Application == this)
    Application = nullptr;
  Screen = nullptr;
}

void TApplication::Initialize() {}

void TApplication::AddForm(TForm* form)
{
  // The first form added becomes the main form; later forms never replace it.
  if (FMainForm == nullptr)
    FMainForm = form;
}

void TApplication::Run()
{
  FRunning = true;
  // With no main form, the loop runs until Terminate is called.
  if (FMainForm != nullptr)
    FMainForm->Show();
  while (!FTerminated)
    HandleMessage();
  FRunning = false;
}

void TApplication::Terminate()
{
  FTerminated = true;
  // The posted quit message also wakes a loop that is blocked waiting; ProcessMessage sets the
  // flag again when it reads that message.
  PostQuitMessage(0);
}

bool TApplication::IsKeyMessage(TMsg& message)
{
  // Only key-down and system-character messages are candidates; WM_CHAR is always dispatched.
  if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN && message.message != WM_SYSCHAR)
    return false;
  TWinControl* control = TWinControl::FindControl(message.hwnd);
  if (control == nullptr)
    return false;
  auto* form = dynamic_cast<TForm*>(control->ParentForm());
  if (form == nullptr)
    return false;
  // Alt+letter reaches the form's controls as CM_DIALOGCHAR, for accelerators.
  if (message.message == WM_SYSCHAR)
    return form->Perform(CM_DIALOGCHAR, message.wParam) != 0;
  const auto key = static_cast<uint16_t>(message.wParam);
  switch (key) {
  case VK_TAB:
  case VK_RETURN:
  case VK_ESCAPE:
  case VK_LEFT:
  case VK_RIGHT:
  case VK_UP:
  case VK_DOWN:
    // A control that wants the key, such as arrows in an edit, keeps it.
    if (control->WantsKey(key))
      return false;
    return form->Perform(CM_DIALOGKEY, key, static_cast<LPARAM>(KeyboardShiftState())) != 0;
  default:
    return false;
  }
}

bool TApplication::ProcessMessage(TMsg& message)
{
  if (!PeekMessage(message, nullptr, 0, 0, PM_REMOVE))
    return false;
  // WM_QUIT is never dispatched; it only ends the loop.
  if (message.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  if (!PreTranslateMessage(message)) {
    TranslateMessage(message);
    DispatchMessage(message);
  }
  return true;
}

bool TApplication::PreTranslateMessage(TMsg& message)
{
  // An exception from OnMessage or from key handling is reported, and the message counts as
  // handled, so it is dropped.
  bool handled = false;
  try {
    if (OnMessage)
      OnMessage(message, handled);
    if (!handled)
      handled = IsKeyMessage(message);
  } catch (...) {
    HandleException(this);
    handled = true;
  }
  return handled;
}

void TApplication::Idle()
{
  if (OnIdle) {
    try {
      OnIdle(this);
    } catch (...) {
      HandleException(this);
    }
  }
  // When Synchronize work was pending, Idle returns without blocking so the loop checks again;
  // only with nothing left does it wait for a message.
  if (CheckSynchronize())
    return;
  WaitMessage();
}

void TApplication::HandleMessage()
{
  TMsg message;
  if (!ProcessMessage(message))
    Idle();
}

void TApplication::ProcessMessages()
{
  TMsg message;
  // CheckSynchronize runs before each message and once more after the queue is empty.
  do {
    CheckSynchronize();
  } while (ProcessMessage(message));
}

void TApplication::LoadIcon(const std::string& fileName)
{
  FIcon.LoadFromFile(fileName);
  // Forms with their own icon keep it, because SetWindowIcon prefers the form's icon.
  if (Screen != nullptr)
    for (int i = 0; i < Screen->FormCount(); ++i)
      Screen->Forms(i)->SetWindowIcon();
}

void TApplication::Minimize()
{
  if (FMainForm != nullptr)
    FMainForm->SetWindowState(TWindowState::wsMinimized);
}

void TApplication::Restore()
{
  if (FMainForm != nullptr)
    FMainForm->SetWindowState(TWindowState::wsNormal);
}

bool TApplication::Active() const
{
  // True when the active window belongs to a control of this program.
  return TWinControl::FindControl(GetActiveWindow()) != nullptr;
}

namespace {
TApplication::TExceptionManager ApplicationExceptionManager = nullptr;
}

void TApplication::SetExceptionManager(TExceptionManager manager)
{
  ApplicationExceptionManager = manager;
}

void TApplication::HandleException(TComponent* sender)
{
  // Rethrowing requires a caller inside a catch block. EAbort is silent, and a manager that
  // returns false ends the handling.
  try {
    throw;
  } catch (const EAbort&) {
    return;
  } catch (...) {
    if (ApplicationExceptionManager != nullptr && !ApplicationExceptionManager())
      return;
  }
  try {
    // The second rethrow sorts the error for display: a std::exception is wrapped with its what(),
    // and anything else becomes "Unknown error".
    throw;
  } catch (const Exception& error) {
    if (OnException)
      OnException(sender, error);
    else
      ShowException(error);
  } catch (const std::exception& error) {
    const Exception wrapped(error.what());
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  } catch (...) {
    const Exception wrapped("Unknown error");
    if (OnException)
      OnException(sender, wrapped);
    else
      ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& error)
{
  std::string text = error.Message();
  // A period is added only when the last character sorts after '.'. Example: "Disk full" becomes
  // "Disk full.", while "Stop!" is unchanged.
  if (!text.empty() && text.back() > '.')
    text += '.';
  if (FErrorBox != nullptr)
    FErrorBox->MessageDlg(text, TMsgDlgType::mtError, mbOK);
  else
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
}

void TApplication::SetErrorBox(TMessageBox* box)
{
  // The free notification moves with the box, so Notification can clear the pointer when the box
  // is freed.
  if (FErrorBox != nullptr)
    FErrorBox->RemoveFreeNotification(this);
  FErrorBox = box;
  if (FErrorBox != nullptr)
    FErrorBox->FreeNotification(this);
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FErrorBox)
    FErrorBox = nullptr;
}

// ---------------------------------------------------------------------------
// TScreen

int TScreen::Width() const { return GetScreenRect().Width(); }
int TScreen::Height() const { return GetScreenRect().Height(); }
TRect TScreen::WorkAreaRect() const { return GetWorkArea(); }

TForm* TScreen::ActiveForm() const
{
  // Null when the active window is not one of this program's forms.
  return dynamic_cast<TForm*>(TWinControl::FindControl(GetActiveWindow()));
}

const std::vector<std::string>& TScreen::Fonts()
{
  // The families are read once and cached, so fonts installed later are not seen.
  if (!FFontsRead) {
    FFonts = ScreenFontFamilies();
    FFontsRead = true;
  }
  return FFonts;
}

void TScreen::SetCursor(int cursor)
{
  // crDefault is stored as set but shown as the arrow cursor.
  FCursor = cursor;
  ::SetCursor(CursorToSystem(cursor == crDefault ? crArrow : cursor));
}

// ---------------------------------------------------------------------------
// TTimer

namespace {

constexpr const char* TimerWindowClass = "TTimerWindow";

LRESULT TimerWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
  if (msg == WM_TIMER) {
    // The user data holds the TTimer; the destructor clears it, so a late WM_TIMER finds null.
    auto* timer = reinterpret_cast<TTimer*>(GetWindowUserData(hwnd));
    if (timer != nullptr && timer->OnTimer) {
      try {
        timer->OnTimer(timer);
      } catch (...) {
        HandleDispatchException(timer);
      }
    }
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer()
{
  if (FWindow != nullptr) {
    // Each TTimer has its own window, so timer id 1 is enough.
    KillTimer(FWindow, 1);
    SetWindowUserData(FWindow, 0);
    DestroyWindow(FWindow);
  }
}

void TTimer::SetEnabled(bool enabled)
{
  if (enabled == FEnabled)
    return;
  FEnabled = enabled;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned interval)
{
  if (interval == FInterval)
    return;
  FInterval = interval;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler)
{
  OnTimer = std::move(handler);
  // Setting a handler always restarts the interval count.
  UpdateTimer();
}

void TTimer::UpdateTimer()
{
  // Any change first kills the running timer, then re-arms it only when the timer is enabled, the
  // interval is nonzero and a handler is set. The window is kept for reuse, so an interval of 0
  // just stops the timer.
  if (FWindow != nullptr)
    KillTimer(FWindow, 1);
  if (!FEnabled || FInterval == 0 || !OnTimer)
    return;
  if (FWindow == nullptr) {
    // The class is registered once, by the first timer that needs a window.
    if (!IsClassRegistered(TimerWindowClass)) {
      TWndClass windowClass;
      windowClass.Name = TimerWindowClass;
      windowClass.WndProc = &TimerWindowProc;
      RegisterClass(windowClass);
    }
    FWindow = CreateWindowEx(WS_EX_TOOLWINDOW, TimerWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr);
    if (FWindow == nullptr)
      throw EOutOfMemory("Not enough timers available");
    SetWindowUserData(FWindow, reinterpret_cast<intptr_t>(this));
  }
  if (SetTimer(FWindow, 1, FInterval) == 0)
    throw EOutOfMemory("Not enough timers available");
}
