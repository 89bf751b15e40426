#include "skinctrls/SkinCtrlsTest.h"

#include "skinctrls/bsSkinColorGrid.h"

namespace {

class SkinColorGridTest : public SkinCtrlsTest {
protected:
  void SetUp() override
  {
    SkinCtrlsTest::SetUp();
    Grid = new TbsSkinColorGrid(Form);
    Grid->SetParent(Form);
    Grid->SetBounds(10, 10, 0, 0);
    // Four columns, ten cells: the last row holds two.
    std::vector<TColor> colors;
    for (int i = 0; i < 10; ++i)
      colors.push_back(RGB(static_cast<uint8_t>(20 * i), 100, 150));
    Grid->SetCells(colors, 4, 24, 20);
  }

  TPoint Centre(int index) const
  {
    const TRect cell = Grid->CellRect(index);
    return {cell.Left + cell.Width() / 2, cell.Top + cell.Height() / 2};
  }

  TbsSkinColorGrid* Grid = nullptr;
};

TEST_F(SkinColorGridTest, CellsShowTheirColoursInButtonsThePressedOneSelected)
{
  EXPECT_EQ(Grid->Width(), 4 * 24);
  EXPECT_EQ(Grid->Height(), 3 * 20);
  Grid->SetItemIndex(5);
  ShowForm();
  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skin" : "default look");
    if (skinned) {
      Grid->SetSkinData(Skin);
      LoadSkin();
    }
    for (int i = 0; i < Grid->CellCount(); ++i)
      EXPECT_EQ(ScreenAt(*Grid, Centre(i)), Grid->CellColor(i)) << i;
    // The button's face shows between the cell's edge and its colour:
    // the skin's normal and pressed fill, or the default look's face and
    // its sunken shadow.
    const TPoint edge5 = {Grid->CellRect(5).Left + 2, Centre(5).Y};
    const TPoint edge4 = {Grid->CellRect(4).Left + 2, Centre(4).Y};
    if (skinned) {
      EXPECT_EQ(ScreenAt(*Grid, edge4), RGB(200, 60, 60));
      EXPECT_EQ(ScreenAt(*Grid, edge5), RGB(60, 60, 200));
    } else {
      EXPECT_EQ(ScreenAt(*Grid, edge4), ColorToRGB(clBtnFace));
      EXPECT_EQ(ScreenAt(*Grid, {Grid->CellRect(5).Left, Centre(5).Y}), ColorToRGB(cl3DDkShadow));
      EXPECT_EQ(ScreenAt(*Grid, {Grid->CellRect(4).Left, Centre(4).Y}), ColorToRGB(clBtnHighlight));
    }
  }
}

TEST_F(SkinColorGridTest, ClicksAndKeysChooseCellsWithinTheGrid)
{
  int selects = 0;
  Grid->OnSelect = [&](TComponent*) { ++selects; };
  ShowForm();
  // A click on the empty end of the last row chooses nothing.
  ClickOn(*Grid, Centre(11));
  EXPECT_EQ(Grid->ItemIndex(), -1);
  EXPECT_EQ(selects, 0);
  ClickOn(*Grid, Centre(9));
  EXPECT_EQ(Grid->ItemIndex(), 9);
  EXPECT_TRUE(Grid->Focused());
  EXPECT_EQ(selects, 1);

  struct Step {
    int key;
    int expected;
  };
  const Step steps[] = {
      {VK_RIGHT, 9},  // the last cell: no further
      {VK_DOWN, 9},   // the bottom row
      {VK_UP, 5},     {VK_RIGHT, 6}, {VK_RIGHT, 7}, {VK_RIGHT, 7},  // the row's end, no wrap
      {VK_DOWN, 7},   // nothing below 7 in the short last row
      {VK_UP, 3},     {VK_UP, 3},    {VK_LEFT, 2},
  };
  for (const Step& step : steps) {
    Display.KeyPress(step.key);
    Pump();
    EXPECT_EQ(Grid->ItemIndex(), step.expected) << "key " << step.key;
  }
  // Setting the selection from code fires nothing; a colour not in the
  // grid has no cell.
  const int before = selects;
  Grid->SetItemIndex(Grid->IndexOfColor(RGB(40, 100, 150)));
  EXPECT_EQ(Grid->ItemIndex(), 2);
  EXPECT_EQ(Grid->IndexOfColor(RGB(1, 2, 3)), -1);
  EXPECT_EQ(selects, before);
}

}  // namespace
