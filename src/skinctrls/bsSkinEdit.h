#pragma once
// Skinned text fields. The framework's text engine (TCustomEdit) keeps the
// caret, selection, clipboard and undo; the skinned classes only paint what
// surrounds the text: the border in the non-client area from the skin, the
// text area inset to the skin's client rectangle, and the colours of the
// normal and the active (hovered or focused) state.
//
// TbsCustomEdit      single-line engine field, text drawn without
//                    background, context menu captions from the skin
// TbsSkinCustomEdit  skin binding, border and height rules
// TbsSkinEdit        the published field
// TbsSkinMemo        multi-line field that drives a TbsSkinScrollBar instead
//                    of scroll bars of its own

#include <string>

#include "skin/bsSkinSections.h"
#include "skinctrls/bsSkinControl.h"
#include "skinctrls/bsSkinMenuPresenter.h"
#include "vcl/EditCtrls.h"

class TbsSkinScrollBar;
class TbsDataSkinEditControl;
class TbsDataSkinMemoControl;

// The caption of the standard editing command builtin ("Undo", "Cut",
// "Copy", "Paste", "Delete", "Select All"): the skin's replaceable text
// (EDIT_UNDO ... EDIT_SELECTALL) when data has one, otherwise builtin.
std::string SkinEditMenuCaption(const TbsSkinData* data, const std::string& builtin);

class TbsCustomEdit : public TCustomEdit {
public:
  explicit TbsCustomEdit(TComponent* owner);

protected:
  std::string MenuCaption(const std::string& text) const override;
  // The context menu in the skin's menu look (CaptionSkinData's), when
  // that skin has one; otherwise the default presenter.
  TMenuPresenter* MenuPresenter() override;
  // The skin data whose replaceable texts name the context menu's items.
  virtual const TbsSkinData* CaptionSkinData() const { return nullptr; }

private:
  TbsSkinMenuPresenter FMenuPresenter;
};

class TbsSkinCustomEdit : public TbsCustomEdit, public TbsSkinnable {
public:
  explicit TbsSkinCustomEdit(TComponent* owner);
  ~TbsSkinCustomEdit() override;

  TbsSkinData* SkinData() const override { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value);
  int DefaultWidth() const { return FDefaultWidth; }
  void SetDefaultWidth(int value);
  int DefaultHeight() const { return FDefaultHeight; }
  void SetDefaultHeight(int value);

  void ApplySkin() override;
  void ForgetSkin() override { FRecordIndex = -1; }
  int RecordIndex() const { return FRecordIndex; }
  // The bound record, or null for the default look.
  const TbsDataSkinEditControl* EditRecord() const;
  // Pointer over the field or the field focused.
  bool Active() const { return FActive; }
  // The text rectangle in window coordinates for the current size.
  TRect TextRect() const;
  // A button at the right end of the field.
  bool ButtonMode() const { return FButtonMode; }
  void SetButtonMode(bool value);
  // The button in window coordinates.
  TRect ButtonRect() const;
  bool ButtonHot() const { return FButtonHot; }
  bool ButtonDown() const { return FButtonDown; }
  // The button was pressed and released over it.
  TNotifyEvent OnButtonClick;

  void SetBounds(int left, int top, int width, int height) override;

protected:
  void WndProc(TMessage& message) override;
  void EraseBackground(TCanvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;
  void EnabledChanged() override;
  void DoFontChanged() override;
  const TbsSkinData* CaptionSkinData() const override { return FSkinData; }

private:
  void ReadSkinRecord();
  void UpdateActive();
  void ApplyTextColor();
  // Height from the font with UseSkinFont false; returns the height to use.
  int FontBasedHeight();
  void RepaintBorder();
  void PaintBorder();
  // The field's border image of width x height.
  void BuildBorderImage(TBitmap& image);
  void DrawButton(TBitmap& image);
  // Handles the button's mouse messages; true when the message was its.
  bool ButtonMouse(TMessage& message);
  void SetButtonState(bool hot, bool down);

  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName = bsSection::Edit;
  int FRecordIndex = -1;
  TFont FDefaultFont;
  bool FUseSkinFont = true;
  int FDefaultWidth = 0;
  int FDefaultHeight = 0;
  bool FMouseIn = false;
  bool FActive = false;
  bool FSettingColor = false;
  bool FSizing = false;
  bool FButtonMode = false;
  bool FButtonHot = false;
  bool FButtonDown = false;
};

class TbsSkinEdit : public TbsSkinCustomEdit {
public:
  explicit TbsSkinEdit(TComponent* owner);
};

class TbsSkinMemo : public TMemo, public TbsSkinnable {
public:
  explicit TbsSkinMemo(TComponent* owner);
  ~TbsSkinMemo() override;

  TbsSkinData* SkinData() const override { return FSkinData; }
  void SetSkinData(TbsSkinData* value);
  const std::string& SkinDataName() const { return FSkinDataName; }
  void SetSkinDataName(const std::string& value) { FSkinDataName = value; }
  const TFont& DefaultFont() const { return FDefaultFont; }
  void SetDefaultFont(const TFont& font);
  bool UseSkinFont() const { return FUseSkinFont; }
  void SetUseSkinFont(bool value);
  bool BitMapBG() const { return FBitMapBG; }
  void SetBitMapBG(bool value);
  TbsSkinScrollBar* VScrollBar() const { return FVScrollBar; }
  // Takes over the bar: its range is reset and its OnChange scrolls the
  // memo.
  void SetVScrollBar(TbsSkinScrollBar* value);

  void ApplySkin() override;
  void ForgetSkin() override { FRecordIndex = -1; }
  int RecordIndex() const { return FRecordIndex; }
  const TbsDataSkinMemoControl* MemoRecord() const;
  bool Active() const { return FActive; }
  // Brings the linked bar's range, page and position in line with the text.
  void SyncScrollBar();

protected:
  void WndProc(TMessage& message) override;
  void EraseBackground(TCanvas& canvas) override;
  void Notification(TComponent* component, TOperation operation) override;
  void EnabledChanged() override;
  void Change() override;
  void ScrollChanged() override;
  void Resize() override;
  std::string MenuCaption(const std::string& text) const override;
  // The context menu in the skin's menu look, when the skin has one.
  TMenuPresenter* MenuPresenter() override;

private:
  void ReadSkinRecord();
  void UpdateActive();
  void ApplyColors();
  void RepaintBorder();
  void PaintBorder();
  TRect ClientInsets() const;

  TbsSkinData* FSkinData = nullptr;
  std::string FSkinDataName = bsSection::Memo;
  int FRecordIndex = -1;
  TbsSkinMenuPresenter FMenuPresenter;
  TFont FDefaultFont;
  bool FUseSkinFont = true;
  bool FBitMapBG = false;
  TbsSkinScrollBar* FVScrollBar = nullptr;
  bool FMouseIn = false;
  bool FActive = false;
  bool FSettingColor = false;
  bool FSyncing = false;
};
