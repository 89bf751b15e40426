#pragma once
// TbsSkinNotebook: a skinned panel that holds pages (TbsSkinPage) and shows
// exactly one of them over its child area. The wizard keeps its steps as the
// pages of one notebook and follows OnPageChanged, which fires once for every
// real change of the visible page and never for an ignored value.

#include <string>
#include <vector>

#include "skinctrls/bsSkinPanel.h"
#include "skinctrls/bsSkinSpeedButton.h"

class TbsSkinNotebook;

// A page button of the notebook's buttons mode: a click selects its page,
// then fires the button's own OnClick.
class TbsPageButton : public TbsSkinSpeedButton {
public:
  TbsPageButton(TComponent* owner, int pageNumber);
  int PageNumber() const { return FPageNumber; }
  void Click() override;

private:
  int FPageNumber;
};

// One page: an invisible, borderless panel that fills the notebook. Showing
// a page from outside selects it in its notebook.
class TbsSkinPage : public TbsSkinPanel {
public:
  explicit TbsSkinPage(TComponent* owner);
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value) { FImageIndex = value; }
  void SetVisible(bool visible) override;

private:
  friend class TbsSkinNotebook;
  int FImageIndex = -1;
  bool FSwitching = false;  // set while the notebook shows or hides it
};

// The pages as a list of their captions. An index outside the list raises
// EListError "List index out of bounds (%d)".
class TbsPageAccess {
public:
  explicit TbsPageAccess(TbsSkinNotebook& notebook) : FNotebook(notebook) {}
  int Count() const;
  std::string Strings(int index) const;
  void SetStrings(int index, const std::string& caption);
  TbsSkinPage* Objects(int index) const;
  // Index of the first page whose caption matches without regard to case, or -1.
  int IndexOf(const std::string& caption) const;
  // Appends a page and selects it; returns its number.
  int Add(const std::string& caption);
  // Inserts a page at index (0..Count) and selects it.
  void Insert(int index, const std::string& caption);
  // Frees page index, then selects page 0.
  void Delete(int index);
  // Frees every page; PageIndex becomes -1.
  void Clear();
  // Exchanges pages i and j.
  void Move(int i, int j);
  void BeginUpdate() {}
  void EndUpdate() {}

private:
  TbsSkinNotebook& FNotebook;
};

class TbsSkinNotebook : public TbsSkinPanel {
public:
  explicit TbsSkinNotebook(TComponent* owner);
  ~TbsSkinNotebook() override;

  TbsPageAccess& Pages() { return FPagesView; }
  int PageCount() const { return static_cast<int>(FPages.size()); }
  // Raises EListError for an index outside the list.
  TbsSkinPage* Page(int index) const;
  int PageIndex() const { return FPageIndex; }
  void SetPageIndex(int value);
  // The visible page's caption; EListError when none is visible.
  std::string ActivePage() const;
  void SetActivePage(const std::string& caption);
  // One page button per page, those of the pages up to the visible one at
  // the top, the others at the bottom, the page between them.
  bool ButtonsMode() const { return FButtonsMode; }
  void SetButtonsMode(bool value);
  const std::string& ButtonSkinDataName() const { return FButtonSkinDataName; }
  void SetButtonSkinDataName(const std::string& value) { FButtonSkinDataName = value; }
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }
  TbsPageButton* Button(int index) const { return FButtons[static_cast<size_t>(index)]; }

  TNotifyEvent OnPageChanged;

  void SetSkinData(TbsSkinData* value) override;

protected:
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

private:
  friend class TbsPageAccess;
  friend class TbsSkinPage;
  TbsSkinPage* NewPage(const std::string& caption);
  void ShowPage(TbsSkinPage* page, bool show);
  bool HoldsFocus() const;
  void ParkFocus();
  void RebuildButtons();
  void FreeButtons();
  // Docks the buttons of pages after the visible one at the bottom, the
  // others at the top, each group in page order.
  void ArrangeButtons();

  std::vector<TbsSkinPage*> FPages;
  std::vector<TbsPageButton*> FButtons;  // owned as components of the notebook
  bool FButtonsMode = false;
  std::string FButtonSkinDataName = "toolbutton";  // owned as components of the notebook
  TbsPageAccess FPagesView{*this};
  int FPageIndex = -1;
};
