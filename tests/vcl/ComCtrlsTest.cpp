/*
 * Tests the tab control, list view and progress bar on a shown 500 x 400 form through simulated
 * clicks, keys and drags. Each test pumps messages after input so that handlers have run before
 * the checks. Rows builds list rows whose texts are a name and the index.
 */
#include "vcl/ComCtrls.h"

#include "VclTest.h"
#include "vcl/ExtCtrls.h"

namespace {

std::vector<TListRow> Rows(int count)
{
  std::vector<TListRow> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back({{"row " + std::to_string(i), std::to_string(i)}, i % 2});
  return rows;
}

}  // namespace

class ComCtrls : public VclTest {
protected:
  void SetUp() override
  {
    VclTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 500, 400);
    Form->Show();
  }
  void TearDown() override
  {
    // The form and the controls it owns are freed before the base fixture's teardown runs.
    Form.reset();
    VclTest::TearDown();
  }
  std::unique_ptr<TForm> Form;
};

TEST_F(ComCtrls, TabControlSelectsByClickAndKeys)
{
  auto* tabs = new TTabControl(Form.get());
  tabs->SetParent(Form.get());
  tabs->SetBounds(10, 10, 400, 200);
  tabs->SetTabs({"General", "Call Stack", "Modules", "CPU"});
  tabs->SetTabIndex(0);
  int changes = 0;
  tabs->OnChange = [&](TComponent*) { ++changes; };
  Pump();
  const TRect second = tabs->TabRect(1);
  // Tabs lie left to right, and the second starts no earlier than the first one's right edge.
  EXPECT_GT(second.Left, tabs->TabRect(0).Right - 1);
  ClickOn(*tabs, {second.Left + 5, second.Top + 5});
  EXPECT_EQ(tabs->TabIndex(), 1);
  EXPECT_EQ(changes, 1);
  // A click on the tab that is already selected fires no OnChange.
  ClickOn(*tabs, {second.Left + 5, second.Top + 5});  // the selected tab again: no change
  EXPECT_EQ(changes, 1);
  Display.KeyPress(VK_RIGHT);
  Pump();
  EXPECT_EQ(tabs->TabIndex(), 2);
  // From index 2, three Left presses give 1, then 0, then wrap round to the last tab, 3.
  Display.KeyPress(VK_LEFT);
  Display.KeyPress(VK_LEFT);
  Display.KeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(tabs->TabIndex(), 3);  // wraps around
  // The display area is the 400 x 200 bounds inset by 2 pixels on each side, starting below the
  // tab row.
  EXPECT_EQ(tabs->DisplayRect(), Rect(2, TTabControl::TabHeight + 2, 398, 198));
  // Index 9 is out of range for four tabs, so the result is -1, no selection.
  tabs->SetTabIndex(9);
  EXPECT_EQ(tabs->TabIndex(), -1);
}

TEST_F(ComCtrls, ListViewScrollsSelectsAndResizesColumns)
{
  auto* list = new TListView(Form.get());
  list->SetParent(Form.get());
  list->SetBounds(10, 10, 300, 200);
  list->SetColumns({{"Name", 120}, {"Value", 60, taRightJustify}});
  list->SetRows(Rows(50));
  Pump();
  const int rowHeight = list->RowHeight();
  const int visible = list->VisibleRowCount();
  EXPECT_LT(visible, 50);
  // A point one pixel below the header hits row 0. A point inside the header hits no row.
  EXPECT_EQ(list->RowAtPos({5, list->HeaderHeight() + 1}), 0);
  EXPECT_EQ(list->RowAtPos({5, 2}), -1);  // the header

  // y = header + 2 row heights + 3 lies inside the third row, index 2.
  ClickOn(*list, {20, list->HeaderHeight() + rowHeight * 2 + 3});
  EXPECT_EQ(list->ItemIndex(), 2);
  Display.KeyPress(VK_END);
  Pump();
  EXPECT_EQ(list->ItemIndex(), 49);
  // End selects the last row and scrolls until it is the bottom visible row, so the top row is 50
  // - visible.
  EXPECT_EQ(list->TopIndex(), 50 - visible);  // the selection stays in view
  // SetTopIndex clamps to the range 0 .. 50 - visible, at both ends.
  list->SetTopIndex(1000);
  EXPECT_EQ(list->TopIndex(), 50 - visible);
  list->SetTopIndex(-3);
  EXPECT_EQ(list->TopIndex(), 0);

  int activated = -1;
  list->OnActivate = [&](TListView*, int row) { activated = row; };
  // Home selects row 0, and Return activates the selected row.
  Display.KeyPress(VK_HOME);
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(activated, 0);

  // Dragging the divider after the first column.
  int resized = 0;
  list->OnColumnResize = [&](TComponent*) { ++resized; };
  // The divider sits at client x 120, the first column's width. Dragging it 30 to the right makes
  // the width 150 and fires OnColumnResize once.
  const TPoint divider = list->ClientToScreen({120, 5});
  Display.MoveMouse(divider);
  Display.Press(divider);
  Pump();
  Display.MoveMouse({divider.X + 30, divider.Y});
  Pump();
  Display.Release({divider.X + 30, divider.Y});
  Pump();
  EXPECT_EQ(list->Columns()[0].Width, 150);
  EXPECT_EQ(resized, 1);
}

TEST_F(ComCtrls, ProgressBarClampsItsPosition)
{
  auto* bar = new TProgressBar(Form.get());
  bar->SetParent(Form.get());
  bar->SetBounds(10, 10, 102, 16);
  struct TCase {
    int Position, Shown, Filled;
  } cases[] = {{0, 0, 0}, {50, 50, 50}, {100, 100, 100}, {150, 100, 100}, {-5, 0, 0}};
  for (const TCase& c : cases) {
    bar->SetPosition(c.Position);
    EXPECT_EQ(bar->Position(), c.Shown) << c.Position;
    EXPECT_EQ(bar->FilledWidth(), c.Filled) << c.Position;
  }
  bar->SetPosition(40);
  Pump();
  // Filled blocks on the left, the face colour beyond the position.
  const TPoint inside = bar->ClientToScreen({5, 8});
  const TPoint beyond = bar->ClientToScreen({80, 8});
  // Screen points become window-relative by subtracting the form's Left and Top.
  EXPECT_NE(Display.WindowPixel(Form->Handle(), inside.X - Form->Left(), inside.Y - Form->Top()),
            Display.WindowPixel(Form->Handle(), beyond.X - Form->Left(), beyond.Y - Form->Top()));
}
