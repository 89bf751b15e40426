/*
 * Implements the notebook's page list, page switching and buttons mode. TbsPageAccess edits the
 * notebook's FPages vector directly as a friend. Pages and buttons are created owned and parented
 * by the notebook and freed with delete; Notification, on opRemove, then erases them from their
 * vectors and keeps FPageIndex pointing at the same page. SetPageIndex is the one path that
 * changes the visible page: it parks focus, shows the new page, hides the old one, redocks the
 * buttons and fires OnPageChanged. TbsSkinPage::SetVisible turns outside show requests into
 * SetPageIndex calls, and FSwitching lets ShowPage's own calls through to the panel.
 */
#include "skinctrls/bsSkinNotebook.h"

#include <algorithm>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "wm/Window.h"

namespace {

// Raised by Page and Insert, with the rejected index in the message.
[[noreturn]] void RaiseListIndex(int index)
{
  throw EListError(Format("List index out of bounds (%d)", index));
}

}  // namespace

// ---------------------------------------------------------------------------
// TbsSkinPage

TbsSkinPage::TbsSkinPage(TComponent* owner) : TbsSkinPanel(owner)
{
  // A page starts hidden; only ShowPage makes it visible.
  InitVisible(false);
  SetAlign(TAlign::alClient);
  SetBorderStyle(TbsSkinBorderStyle::bvNone);
}

void TbsSkinPage::SetVisible(bool visible)
{
  // An outside show request selects this page instead, so the old page is hidden and OnPageChanged
  // fires. Hiding, a page outside a notebook, or a call made during ShowPage goes straight to the
  // panel.
  if (visible && !FSwitching) {
    if (auto* notebook = dynamic_cast<TbsSkinNotebook*>(Parent())) {
      const auto& pages = notebook->FPages;
      const auto it = std::find(pages.begin(), pages.end(), this);
      if (it != pages.end()) {
        notebook->SetPageIndex(static_cast<int>(it - pages.begin()));
        return;
      }
    }
  }
  TbsSkinPanel::SetVisible(visible);
}

// ---------------------------------------------------------------------------
// TbsPageButton

TbsPageButton::TbsPageButton(TComponent* owner, int pageNumber) : TbsSkinSpeedButton(owner), FPageNumber(pageNumber)
{
}

void TbsPageButton::Click()
{
  // The page is selected before the base Click, so an OnClick handler already sees the new
  // PageIndex.
  if (auto* notebook = dynamic_cast<TbsSkinNotebook*>(Parent()))
    notebook->SetPageIndex(FPageNumber);
  TbsSkinSpeedButton::Click();
}

// ---------------------------------------------------------------------------
// TbsPageAccess

int TbsPageAccess::Count() const
{
  return FNotebook.PageCount();
}

std::string TbsPageAccess::Strings(int index) const
{
  return FNotebook.Page(index)->Caption();
}

void TbsPageAccess::SetStrings(int index, const std::string& caption)
{
  FNotebook.Page(index)->SetCaption(caption);
  // A button caption is updated only when that button exists, i.e. in buttons mode after a
  // rebuild.
  if (FNotebook.FButtonsMode && index < FNotebook.ButtonCount())
    FNotebook.Button(index)->SetCaption(caption);
}

TbsSkinPage* TbsPageAccess::Objects(int index) const
{
  return FNotebook.Page(index);
}

int TbsPageAccess::IndexOf(const std::string& caption) const
{
  // Matching is linear and case-insensitive, so with duplicate captions the lowest index wins.
  for (int i = 0; i < Count(); ++i)
    if (SameText(FNotebook.FPages[static_cast<size_t>(i)]->Caption(), caption))
      return i;
  return -1;
}

int TbsPageAccess::Add(const std::string& caption)
{
  FNotebook.FPages.push_back(FNotebook.NewPage(caption));
  const int index = Count() - 1;
  // From an empty list FPageIndex goes from -1 to 0, so the first page is shown.
  FNotebook.SetPageIndex(index);
  // Rebuilding after selecting lets each button's docking use the new index.
  if (FNotebook.FButtonsMode)
    FNotebook.RebuildButtons();
  return index;
}

void TbsPageAccess::Insert(int index, const std::string& caption)
{
  // Index == Count is allowed and appends.
  if (index < 0 || index > Count())
    RaiseListIndex(index);
  TbsSkinPage* page = FNotebook.NewPage(caption);
  FNotebook.FPages.insert(FNotebook.FPages.begin() + index, page);
  // Keeps FPageIndex on the page that is visible. For example, with page 2 visible, inserting at 1
  // moves it to 3, so SetPageIndex(1) hides the right page and does not return early as an
  // unchanged index.
  if (FNotebook.FPageIndex >= index)
    ++FNotebook.FPageIndex;
  FNotebook.SetPageIndex(index);
  if (FNotebook.FButtonsMode)
    FNotebook.RebuildButtons();
}

void TbsPageAccess::Delete(int index)
{
  TbsSkinPage* page = FNotebook.Page(index);
  // Focus leaves the page before its controls are destroyed.
  FNotebook.ParkFocus();
  // Freeing the page takes it out of the list (the notebook is told as its
  // owner) and forgets it as the current page when it was.
  delete page;
  // Page 0 is selected even when another page was visible. If the freed page was the visible one,
  // FPageIndex is -1, so page 0 gets shown.
  if (Count() > 0)
    FNotebook.SetPageIndex(0);
  if (FNotebook.FButtonsMode)
    FNotebook.RebuildButtons();
}

void TbsPageAccess::Clear()
{
  FNotebook.ParkFocus();
  // This loop ends only because Notification erases each deleted page from FPages.
  while (!FNotebook.FPages.empty())
    delete FNotebook.FPages.back();
  FNotebook.FPageIndex = -1;
  if (FNotebook.FButtonsMode)
    FNotebook.RebuildButtons();
}

void TbsPageAccess::Move(int i, int j)
{
  // Both indices are checked, raising EListError before anything is swapped.
  FNotebook.Page(i);
  FNotebook.Page(j);
  std::swap(FNotebook.FPages[static_cast<size_t>(i)], FNotebook.FPages[static_cast<size_t>(j)]);
  // Buttons keep the page number they were built with, so they must be rebuilt after a swap.
  if (FNotebook.FButtonsMode)
    FNotebook.RebuildButtons();
}

// ---------------------------------------------------------------------------
// TbsSkinNotebook

TbsSkinNotebook::TbsSkinNotebook(TComponent* owner) : TbsSkinPanel(owner)
{
  SetBounds(0, 0, 150, 150);
  SetBorderStyle(TbsSkinBorderStyle::bvFrame);
  // Every new notebook starts with one page captioned "Default", selected by Add.
  FPagesView.Add("Default");
}

TbsSkinNotebook::~TbsSkinNotebook()
{
  FreeButtons();
  // With FPageIndex at -1, Notification has no index to adjust while the pages are freed.
  FPageIndex = -1;
  while (!FPages.empty())
    delete FPages.back();
}

TbsSkinPage* TbsSkinNotebook::NewPage(const std::string& caption)
{
  // Owning the page makes its destruction reach this notebook's Notification.
  auto* page = new TbsSkinPage(this);
  page->SetCaption(caption);
  page->SetParent(this);
  return page;
}

TbsSkinPage* TbsSkinNotebook::Page(int index) const
{
  if (index < 0 || index >= PageCount())
    RaiseListIndex(index);
  return FPages[static_cast<size_t>(index)];
}

void TbsSkinNotebook::ShowPage(TbsSkinPage* page, bool show)
{
  // FSwitching makes TbsSkinPage::SetVisible pass the call to the panel instead of back to
  // SetPageIndex. The catch clears it again if showing throws.
  page->FSwitching = true;
  try {
    if (show) {
      page->BringToFront();
      // Only a page being shown gets the current skin data; hidden pages keep what they had.
      page->SetSkinData(SkinData());
    }
    page->SetVisible(show);
  } catch (...) {
    page->FSwitching = false;
    throw;
  }
  page->FSwitching = false;
}

bool TbsSkinNotebook::HoldsFocus() const
{
  // Walks up from the focused control's parent chain. If focus is in no known control, FindControl
  // gives null and the result is false.
  for (TControl* control = FindControl(GetFocus()); control != nullptr; control = control->Parent())
    if (control == this)
      return true;
  return false;
}

void TbsSkinNotebook::ParkFocus()
{
  // Focus moves to the notebook's own window only when it is inside the notebook and the window
  // exists.
  if (HoldsFocus() && HandleAllocated())
    ::SetFocus(Handle());
}

void TbsSkinNotebook::SetPageIndex(int value)
{
  // While loading, the index is only stored. Loaded checks its range and shows the page.
  if (IsLoading()) {
    FPageIndex = value;
    return;
  }
  // An unchanged or out-of-range index is ignored silently, with no OnPageChanged.
  if (value == FPageIndex || value < 0 || value >= PageCount())
    return;
  // The focus must not stay on a control of the page that goes away.
  const bool hadFocus = HoldsFocus();
  ParkFocus();
  TbsSkinPage* page = FPages[static_cast<size_t>(value)];
  ShowPage(page, true);
  if (FPageIndex >= 0 && FPageIndex < PageCount())
    ShowPage(FPages[static_cast<size_t>(FPageIndex)], false);
  FPageIndex = value;
  // Focus returns to the first control FindNextControl finds on the new page, but only when the
  // notebook held focus.
  if (hadFocus)
    if (TWinControl* first = page->FindNextControl(nullptr, true, true))
      first->SetFocus();
  if (FButtonsMode)
    ArrangeButtons();
  if (OnPageChanged)
    OnPageChanged(this);
}

std::string TbsSkinNotebook::ActivePage() const
{
  return Page(FPageIndex)->Caption();
}

void TbsSkinNotebook::SetActivePage(const std::string& caption)
{
  const int index = FPagesView.IndexOf(caption);
  if (index >= 0)
    SetPageIndex(index);
}

void TbsSkinNotebook::SetButtonsMode(bool value)
{
  FButtonsMode = value;
  if (value)
    RebuildButtons();
  else
    FreeButtons();
}

void TbsSkinNotebook::FreeButtons()
{
  // Popping before delete keeps Notification from finding the button and erasing it a second time.
  while (!FButtons.empty()) {
    TbsPageButton* button = FButtons.back();
    FButtons.pop_back();
    delete button;
  }
}

void TbsSkinNotebook::RebuildButtons()
{
  FreeButtons();
  if (FPages.empty())
    return;
  // Alignment is held off while the buttons are added and docked once by ArrangeButtons.
  DisableAlign();
  for (int i = 0; i < PageCount(); ++i) {
    auto* button = new TbsPageButton(this, i);
    button->SetSpacing(5);
    button->SetSkinDataName(FButtonSkinDataName);
    // Each button starts full-width at the bottom edge, 25 pixels high, before docking places it.
    button->SetBounds(0, Height(), Width(), 25);
    button->SetAlign(i > FPageIndex ? TAlign::alBottom : TAlign::alTop);
    button->SetParent(this);
    button->SetDefaultHeight(25);
    button->SetSkinData(SkinData());
    button->SetCaption(FPages[static_cast<size_t>(i)]->Caption());
    FButtons.push_back(button);
  }
  EnableAlign();
  ArrangeButtons();
}

void TbsSkinNotebook::ArrangeButtons()
{
  // Docking takes the controls in list order, the first nearest its edge:
  // the top group goes to the end of the list in page order, the bottom
  // group to its front with the last page first.
  for (TbsPageButton* button : FButtons) {
    // For example, with 4 pages and page 1 visible, pages 0 and 1 dock at the top and pages 2 and
    // 3 at the bottom. The second loop moves 2 and then 3 to the front, so 3 sits nearest the
    // bottom and 2 above it.
    const bool bottom = button->PageNumber() > FPageIndex;
    if (button->Align() != (bottom ? TAlign::alBottom : TAlign::alTop))
      button->SetAlign(bottom ? TAlign::alBottom : TAlign::alTop);
    if (!bottom)
      SetChildOrder(button, true);
  }
  for (TbsPageButton* button : FButtons)
    if (button->PageNumber() > FPageIndex)
      SetChildOrder(button, false);
  Realign();
}

void TbsSkinNotebook::SetSkinData(TbsSkinData* value)
{
  TbsSkinPanel::SetSkinData(value);
  // Only the visible page is reskinned now; the others get the skin when ShowPage shows them.
  if (FPageIndex >= 0 && FPageIndex < PageCount())
    FPages[static_cast<size_t>(FPageIndex)]->SetSkinData(value);
}

void TbsSkinNotebook::Loaded()
{
  TbsSkinPanel::Loaded();
  // A stored index outside the list leaves no page visible. A valid one is shown without firing
  // OnPageChanged.
  if (FPageIndex < 0 || FPageIndex >= PageCount()) {
    FPageIndex = -1;
    return;
  }
  ShowPage(FPages[static_cast<size_t>(FPageIndex)], true);
}

void TbsSkinNotebook::Notification(TComponent* component, TOperation operation)
{
  TbsSkinPanel::Notification(component, operation);
  if (operation != opRemove)
    return;
  // A freed button is only erased from the list; pages are checked only when it is not a button.
  const auto button = std::find(FButtons.begin(), FButtons.end(), component);
  if (button != FButtons.end()) {
    FButtons.erase(button);
    return;
  }
  for (size_t i = 0; i < FPages.size(); ++i) {
    if (static_cast<TComponent*>(FPages[i]) != component)
      continue;
    FPages.erase(FPages.begin() + static_cast<std::ptrdiff_t>(i));
    const int index = static_cast<int>(i);
    // For example, with page 3 visible, freeing page 1 makes the index 2. Freeing page 3 itself
    // makes it -1.
    if (index == FPageIndex)
      FPageIndex = -1;
    else if (index < FPageIndex)
      --FPageIndex;
    return;
  }
}
