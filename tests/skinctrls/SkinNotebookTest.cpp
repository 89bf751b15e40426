/*
 * Tests for the skinned notebook, built on the shared SkinCtrlsTest fixture with its Form, Skin
 * and display helpers. MakeNotebook places a 300 by 200 notebook on the form, fills it with pages
 * named "Page 0", "Page 1" and so on, and selects page 0 before it attaches the counting
 * OnPageChanged handler. The tests check when OnPageChanged fires, how a page index stored while
 * loading is applied, where focus goes, how the skin reaches the pages, and the button layout in
 * buttons mode.
 */
#include "SkinCtrlsTest.h"

#include "base/Exception.h"
#include "skinctrls/bsSkinNotebook.h"

namespace {

class SkinNotebook : public SkinCtrlsTest {
protected:
  TbsSkinNotebook* MakeNotebook(int pages)
  {
    auto* notebook = new TbsSkinNotebook(Form);
    notebook->SetParent(Form);
    notebook->SetBounds(0, 0, 300, 200);
    notebook->Pages().Clear();
    for (int i = 0; i < pages; ++i)
      notebook->Pages().Add("Page " + std::to_string(i));
    // Page 0 is selected before the handler is set, so the setup itself leaves Changes at 0.
    notebook->SetPageIndex(0);
    notebook->OnPageChanged = [this](TComponent*) { ++Changes; };
    return notebook;
  }
  int Changes = 0;
};

TEST_F(SkinNotebook, OnlyARealChangeOfThePageFiresTheEvent)
{
  TbsSkinNotebook* notebook = MakeNotebook(6);
  // Page 0 is already selected, and -1 and 6 lie outside 0..5 for six pages, so none of these
  // three calls counts as a change.
  for (int ignored : {0, -1, 6})
    notebook->SetPageIndex(ignored);
  EXPECT_EQ(Changes, 0);
  notebook->SetPageIndex(1);
  EXPECT_EQ(Changes, 1);
  EXPECT_TRUE(notebook->Page(1)->Visible());
  EXPECT_FALSE(notebook->Page(0)->Visible());
  notebook->Page(3)->Show();  // showing a page selects it
  EXPECT_EQ(notebook->PageIndex(), 3);
  // The name is given in upper case, yet page 2 is expected, so the lookup must match "Page 2"
  // regardless of case.
  notebook->SetActivePage("PAGE 2");
  EXPECT_EQ(notebook->PageIndex(), 2);
  notebook->SetActivePage("no such page");
  // Three changes so far: to 1, to 3 and to 2. The unknown name adds none.
  EXPECT_EQ(Changes, 3);

  // Page 2 was selected. Deleting page 4 still moves the selection to 0, and that move counts as
  // the fourth change.
  notebook->Pages().Delete(4);  // page 0 is selected afterwards
  EXPECT_EQ(notebook->PageIndex(), 0);
  EXPECT_EQ(Changes, 4);
  // Six pages minus two deletions leaves four, so index 4 no longer exists and Strings(4) below
  // throws.
  notebook->Pages().Delete(4);
  EXPECT_EQ(Changes, 4);  // page 0 was already selected
  EXPECT_THROW(notebook->Pages().Strings(4), EListError);
  notebook->Pages().Clear();
  EXPECT_THROW(notebook->ActivePage(), EListError);
}

TEST_F(SkinNotebook, AStoredPageIndexIsShownAfterLoadingWithoutTheEvent)
{
  auto* notebook = new TbsSkinNotebook(Form);
  notebook->SetParent(Form);
  notebook->OnPageChanged = [this](TComponent*) { ++Changes; };
  // Between BeginLoading and EndLoading, SetPageIndex(1) only stores the index. EndLoading shows
  // that page without firing the event.
  notebook->BeginLoading();
  notebook->Pages().Clear();
  notebook->Pages().Add("a");
  notebook->Pages().Add("b");
  notebook->SetPageIndex(1);
  notebook->EndLoading();
  EXPECT_EQ(notebook->PageIndex(), 1);
  EXPECT_TRUE(notebook->Page(1)->Visible());
  EXPECT_EQ(Changes, 0);
  notebook->SetPageIndex(0);
  EXPECT_EQ(Changes, 1);
}

TEST_F(SkinNotebook, TheFocusFollowsToTheFirstFieldOfTheNewPage)
{
  TbsSkinNotebook* notebook = MakeNotebook(2);
  auto* first = new TBox(Form, notebook->Page(0));
  first->SetTabStop(true);
  auto* second = new TBox(Form, notebook->Page(1));
  second->SetBounds(10, 10, 20, 20);
  second->SetTabStop(true);
  ShowForm();
  first->SetFocus();
  Pump();
  notebook->SetPageIndex(1);
  Pump();
  EXPECT_TRUE(second->Focused());
}

TEST_F(SkinNotebook, TheVisiblePageTakesTheNotebooksSkin)
{
  TbsSkinNotebook* notebook = MakeNotebook(2);
  notebook->SetSkinData(Skin);
  ShowForm();
  LoadSkin();
  // A page is a borderless panel: the panel's client texture only.
  EXPECT_EQ(notebook->Page(0)->SkinData(), Skin);
  // The page paints the skin's client texture, tiled in 56 by 36 cells from skin point (2, 22),
  // counted from 2 pixels into the notebook. For example, (150, 100) maps to (2 + 148 % 56, 22 +
  // 98 % 36) = (38, 48).
  EXPECT_EQ(ScreenAt(*notebook, {150, 100}), SkinPixel(2 + (150 - 2) % 56, 22 + (100 - 2) % 36));
  notebook->SetPageIndex(1);
  EXPECT_EQ(notebook->Page(1)->SkinData(), Skin);
}

TEST_F(SkinNotebook, InButtonsModeThePageButtonsStackAroundTheVisiblePage)
{
  TbsSkinNotebook* notebook = MakeNotebook(4);
  notebook->SetButtonsMode(true);
  notebook->SetPageIndex(1);
  ASSERT_EQ(notebook->ButtonCount(), 4);
  const int h = notebook->Height();
  // The notebook's frame takes a pixel on every side.
  EXPECT_EQ(notebook->Button(0)->BoundsRect(), (TRect{1, 1, 299, 26}));
  EXPECT_EQ(notebook->Button(1)->BoundsRect(), (TRect{1, 26, 299, 51}));
  EXPECT_EQ(notebook->Button(2)->BoundsRect(), (TRect{1, h - 51, 299, h - 26}));
  EXPECT_EQ(notebook->Button(3)->BoundsRect(), (TRect{1, h - 26, 299, h - 1}));
  EXPECT_EQ(notebook->Page(1)->BoundsRect(), (TRect{1, 51, 299, h - 51}));
  EXPECT_EQ(notebook->Button(2)->Caption(), "Page 2");

  // A page button selects its page; the buttons follow.
  ShowForm();
  ClickOn(*notebook->Button(3), {10, 10});
  EXPECT_EQ(notebook->PageIndex(), 3);
  // With page 3 selected, all four buttons stack at the top, so button 3 starts at 1 + 3 * 25 =
  // 76.
  EXPECT_EQ(notebook->Button(3)->BoundsRect(), (TRect{1, 76, 299, 101}));
  notebook->SetButtonsMode(false);
  EXPECT_EQ(notebook->ButtonCount(), 0);
}

}  // namespace
