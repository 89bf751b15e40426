#pragma once
// The native text fields: TCustomEdit, one text engine for the single-line
// edit and the multi-line memo; the two controls built on it, TEdit and
// TMemo; and TSpinEdit, a number field with step buttons around an inner
// edit.
//
// The engine answers the classic edit messages (EM_*, WM_SETTEXT,
// WM_GETTEXT, WM_CUT ...) in DefaultHandler, and its caret, mouse and
// keyboard behaviour sits behind WndProc, so a control that puts itself in
// front (overriding WndProc or DefaultHandler) and calls on keeps the native
// behaviour. The public methods go through the same messages (Perform), so
// such a control also sees what the program asks of the field.
//
// Text is Windows-1252 bytes. A memo keeps its line breaks as CR LF: text
// that comes in by WM_SETTEXT, EM_REPLACESEL, typing or pasting has every
// lone CR or LF turned into CR LF, and a NUL byte ends it. A single-line
// field takes pasted text and EM_REPLACESEL's up to the first line break;
// WM_SETTEXT keeps the program's text as it is.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vcl/Controls.h"

class TMenuPresenter;

class TFontFace;

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomEdit : public TWinControl {
public:
  explicit TCustomEdit(TComponent* owner);
  ~TCustomEdit() override;

  // --- Style ---
  // Single-line or multi-line; switching re-lays out the text (a memo's line
  // breaks become CR LF).
  bool MultiLine() const { return FMultiLine; }
  void SetMultiLine(bool value);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  // Text drawn without background, so that whatever the erase step painted
  // shows through. Every change of text, caret, selection or scroll position
  // then invalidates the field with erasing.
  bool TransparentText() const { return FTransparentText; }
  void SetTransparentText(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // Multi-line only: wrap at the width of the text rectangle (no horizontal
  // scrolling then), take Enter as a line break, take Tab as a character.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  // Plain scroll bars in the non-client area (multi-line only).
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);

  // --- Behaviour ---
  // Read-only: typing, Delete, cut, paste, clear and undo are ignored; copy
  // and the program's own EM_REPLACESEL still work.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // The most characters the user may enter (0: no limit). Text set by the
  // program is not cut, except at MaxTextLength.
  int MaxLength() const { return FMaxLength; }
  // The most characters any edit holds, typed, pasted or set: positions,
  // line starts and pixel widths are ints, and this keeps them far from
  // overflowing. Longer text is cut there.
  static constexpr int MaxTextLength = 1 << 24;
  void SetMaxLength(int value);
  // Hide the selection while the field does not have the focus.
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  // Select all text when the field gets the focus from the keyboard
  // (single-line fields only).
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  // Set by every change the user makes; cleared by setting the text.
  bool Modified() const;
  void SetModified(bool value);

  // --- Selection and clipboard ---
  int SelStart();
  void SetSelStart(int value);
  int SelLength();
  void SetSelLength(int value);
  std::string SelText();
  // Replaces the selection (undoable, marks the field modified).
  void SetSelText(const std::string& text);
  void SelectAll();
  void ClearSelection();
  void CutToClipboard();
  void CopyToClipboard();
  void PasteFromClipboard();
  void Undo();
  bool CanUndo();
  void ClearUndo();

  // After every change of the text, by the user or the program.
  TNotifyEvent OnChange;

  bool WantsKey(uint16_t key) const override;

protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void DefaultHandler(TMessage& message) override;
  void PaintWindow(TCanvas& canvas) override;
  std::string GetText() const override { return FEditText; }
  void TextChanged() override;
  void DoFontChanged() override;
  void Resize() override;
  // Fires OnChange.
  virtual void Change();
  // After the first visible line or the horizontal offset changed.
  virtual void ScrollChanged() {}
  // The context menu was asked for at a screen point (the pointer, or the
  // field's centre when asked from the keyboard). The default shows the
  // control's PopupMenu, or else the standard editing commands (Undo, Cut,
  // Copy, Paste, Delete, Select All) enabled as they apply now.
  virtual void DoContextPopup(TPoint screenPos);
  // The caption shown for a standard editing command ("Undo", "Cut",
  // "Copy", "Paste", "Delete", "Select All"); a skinned field may replace it.
  virtual std::string MenuCaption(const std::string& text) const { return text; }
  // The presenter that shows the standard editing commands; null: the
  // default one.
  virtual TMenuPresenter* MenuPresenter() { return nullptr; }

private:
  struct TLine {
    int Start = 0;
    int Length = 0;       // characters shown, the line break left out
    int BreakLength = 0;  // 2 after a CR LF, 0 at a wrap or at the end
    int Width = 0;        // pixels
  };
  struct TUndo {
    enum TKind { ukNone, ukTyping, ukBackspace, ukDelete, ukOther };
    TKind Kind = ukNone;
    int Start = 0;
    std::string Removed;
    std::string Inserted;
    bool Open = false;  // further edits of the same kind may join it
  };
  enum class TBarPart { bpNone, bpLineBack, bpPageBack, bpThumb, bpPageForward, bpLineForward };

  // Messages.
  bool HandleEditMessage(TMessage& message);
  void HandleMouse(TMessage& message);
  void HandleKeyDown(uint16_t key);
  void HandleChar(char character);
  void HandleVScroll(int request, int position);
  void HandleHScroll(int request, int position);
  void HandleWheel(int delta);

  // Text and layout. Lines are display lines: a memo's paragraphs cut by
  // word wrap. Positions are byte offsets into the text.
  std::string NormalizeIncoming(const std::string& text) const;
  void SetEditText(const std::string& text);
  void TextLayoutChanged();
  void EnsureMetrics();
  void EnsureLayout();
  void WrapParagraph(int start, int end, int width);
  int CharWidth(unsigned char c, int x);
  // Width of the text from a line start up to end.
  int RunWidth(int lineStart, int end);
  int LineHeight();
  int LineCount();
  int LineFromChar(int index);
  int CaretLine();
  int LineOffset(const TLine& line);
  int MaxLineWidth();
  int VisibleLines();
  int MaxTopLine();
  int MaxScrollX();
  int Snap(int position) const;
  int PrevPosition(int position) const;
  int NextPosition(int position) const;
  int PrevWordStart(int position) const;
  int NextWordStart(int position) const;
  // The character nearest x (relative to the line's first character), and
  // whether it lies past the end of a wrapped line.
  int CharAtX(int lineIndex, int x, bool* atLineEnd);
  int CharFromPoint(TPoint clientPoint, bool* atLineEnd);
  TPoint PosFromChar(int index, bool atLineEnd);

  // Geometry.
  TRect FormatRect();
  int BorderWidth() const { return FBorderStyle == TBorderStyle::bsSingle ? 2 : 0; }
  bool HasVBar() const;
  bool HasHBar() const;
  void FrameChanged();

  // Editing.
  void SetSelection(int anchor, int caret, bool scroll = true, bool atLineEnd = false);
  void ReplaceRange(int start, int end, const std::string& text, TUndo::TKind kind, bool canUndo);
  void ReplaceSelection(const std::string& text, TUndo::TKind kind, bool canUndo = true);
  bool DoUndo();
  void DoCopy();
  void MoveCaret(int position, bool extend, bool atLineEnd = false);
  void MoveVertically(int lines, bool extend);

  // View.
  void ScrollCaret();
  bool SetScroll(int topLine, int scrollX);
  void ChangedView();
  void CreateFocusCaret();
  void UpdateCaret();
  void DragTo(TPoint clientPoint);
  void PaintLine(TCanvas& canvas, int lineIndex, const TRect& rect, int y);
  void DrawRun(TCanvas& canvas, int lineX, int y, const TLine& line, int from, int to);

  // Scroll bars (window coordinates).
  TRect WindowLocalRect();
  TRect VBarRect();
  TRect HBarRect();
  void PaintBorderAndBars();
  void PaintBar(TCanvas& canvas, bool vertical);
  // False when the bar has nothing to scroll.
  bool BarInfo(bool vertical, int& maximum, int& page, int& position);
  void BarLayout(bool vertical, TRect& back, TRect& track, TRect& forward);
  TRect BarThumbRect(bool vertical);
  TBarPart BarPartAt(bool vertical, TPoint windowPoint);
  void BarStep(bool vertical, TBarPart part);
  TPoint PointerInWindow();
  void StartBarTracking(bool vertical, TPoint windowPoint);
  void StopBarTracking(bool releaseCapture);
  void BarMouse(TMessage& message);

  std::string FEditText;
  bool FMultiLine = false;
  // The focus went to another window or away from the program: when it comes
  // back (the window activated again) the text is not selected, so typing
  // goes on where it was instead of replacing what was typed.
  bool FFocusLeftWindow = false;
  TAlignment FAlignment = TAlignment::taLeftJustify;
  bool FTransparentText = false;
  TBorderStyle FBorderStyle = TBorderStyle::bsSingle;
  bool FWordWrap = true;
  bool FWantReturns = true;
  bool FWantTabs = false;
  TScrollStyle FScrollBars = TScrollStyle::ssNone;
  bool FReadOnly = false;
  int FMaxLength = 0;
  bool FHideSelection = true;
  bool FAutoSelect = true;
  bool FModified = false;

  int FAnchor = 0;
  int FCaret = 0;
  bool FCaretAtLineEnd = false;
  int FGoalX = -1;
  TUndo FUndo;

  int FLeftMargin = 0;
  int FRightMargin = 0;
  bool FHasCustomRect = false;
  TRect FCustomRect;
  int FTopLine = 0;
  int FScrollX = 0;
  int FWheelRest = 0;

  std::vector<TLine> FLines;
  bool FLayoutValid = false;
  int FLayoutWidth = -1;
  TFont FMetricsFont;  // the font the metrics below were taken from
  std::shared_ptr<TFontFace> FFace;
  std::array<int, 256> FAdvance{};
  int FLineHeight = 1;
  int FAverageCharWidth = 1;
  int FTabWidth = 8;
  int FLastClientWidth = -1;
  int FLastClientHeight = -1;

  bool FCaretCreated = false;
  bool FCaretShown = false;
  bool FDragging = false;
  TPoint FDragPoint;

  bool FBarTracking = false;
  bool FBarVertical = true;
  TBarPart FBarPart = TBarPart::bpNone;
  int FBarGrabOffset = 0;
  bool FBarFirstTick = false;
};

// A single-line field: 121 x 21, a tab stop.
class TEdit : public TCustomEdit {
public:
  explicit TEdit(TComponent* owner);
};

class TMemo;

// The lines of a memo, read from and written to its text: a line is what
// lies between two CR LF; a text that ends with CR LF has no empty line
// after it. Writing keeps a final CR LF when the text had one.
class TMemoLines {
public:
  explicit TMemoLines(TMemo& memo) : FMemo(memo) {}
  int Count() const;
  // Raises EListError "List index out of bounds (%d)" for a bad index.
  std::string operator[](int index) const;
  std::string Strings(int index) const { return (*this)[index]; }
  int Add(const std::string& line);
  void Insert(int index, const std::string& line);
  void Delete(int index);
  void Clear();
  // The memo's text.
  std::string Text() const;
  void SetText(const std::string& text);

private:
  std::vector<std::string> Split(bool& endsWithBreak) const;
  void Join(const std::vector<std::string>& lines, bool endsWithBreak);

  TMemo& FMemo;
};

// A multi-line field: 185 x 89, a tab stop, word wrap on, Enter inserts a
// line break, no scroll bars.
class TMemo : public TCustomEdit {
public:
  explicit TMemo(TComponent* owner);
  TMemoLines& Lines() { return FLines; }

private:
  TMemoLines FLines;
};

class TSpinEdit;
class TTimer;

// The field inside a spin edit: it takes only characters that can form a
// whole number (digits, one leading "-"), refusing others with a beep, and
// hands the Up and Down keys and the wheel to its spin edit.
class TSpinInnerEdit : public TCustomEdit {
public:
  TSpinInnerEdit(TComponent* owner, TSpinEdit& spin);

protected:
  void WndProc(TMessage& message) override;
  bool DoKeyDown(uint16_t& key, TShiftState shift) override;
  bool DoKeyPress(char& key) override;
  void Change() override;

private:
  // Whether text may replace the selection and leave a number in the making.
  bool AcceptsText(const std::string& text);

  TSpinEdit& FSpin;
};

// A whole-number field with an up and a down button at its right: 120 x 20.
// The buttons step once when released over them; held, they repeat after
// 500 ms every 100 ms. Up and Down keys and the wheel step too. Typed text is
// read back into Value as soon as it is a number.
class TSpinEdit : public TWinControl {
public:
  explicit TSpinEdit(TComponent* owner);
  ~TSpinEdit() override;

  int Value() const { return FValue; }
  // Stores the value limited to the bounds, writes it as text and fires
  // OnChange, also when the value stays the same.
  void SetValue(int value);
  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  // Bounds; both 0 means none. A new bound moves a value outside it.
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  // Whether typing in the field is allowed.
  bool EditorEnabled() const { return FEditorEnabled; }
  void SetEditorEnabled(bool value);
  TCustomEdit& Editor() { return *FEditor; }

  // Value plus or minus Increment, through SetValue; a step beyond the
  // range of int stops at its end.
  void StepUp();
  void StepDown();

  // The value was set or read back from typed text.
  TNotifyEvent OnChange;

protected:
  void WndProc(TMessage& message) override;
  void PaintWindow(TCanvas& canvas) override;
  void Resize() override;
  void DoFontChanged() override;
  void EnabledChanged() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseLeave() override;

private:
  friend class TSpinInnerEdit;
  enum { NoButton = -1, UpButton = 0, DownButton = 1 };

  int Limit(int value) const;
  void EditorTextChanged();
  void LayoutEditor();
  TRect ButtonRect(int button) const;
  int ButtonAt(int x, int y) const;
  void SetHot(int button);
  void Step(int button);
  void StartRepeat(unsigned interval);
  void RepeatTick();

  TSpinInnerEdit* FEditor = nullptr;
  TTimer* FTimer = nullptr;
  int FValue = 0;
  int FIncrement = 1;
  int FMinValue = 0;
  int FMaxValue = 0;
  bool FEditorEnabled = true;
  bool FWritingText = false;  // the text being written is the value's own
  int FPressed = NoButton;
  int FHot = NoButton;
  bool FFirstTick = false;
};
