#pragma once
// TbsSkinNotebook: a skinned panel that holds pages (TbsSkinPage) and shows
// exactly one of them over its child area. The wizard keeps its steps as the
// pages of one notebook and follows OnPageChanged, which fires once for every
// real change of the visible page and never for an ignored value.

#include <string>
#include <vector>

#include "skinctrls/bsSkinPanel.h"

class TbsSkinNotebook;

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

  std::vector<TbsSkinPage*> FPages;  // owned as components of the notebook
  TbsPageAccess FPagesView{*this};
  int FPageIndex = -1;
};
