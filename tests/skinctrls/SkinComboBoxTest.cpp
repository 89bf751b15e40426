#include "SkinCtrlsTest.h"

#include <cstdlib>

#include "skinctrls/bsSkinComboBox.h"
#include "vcl/EditCtrls.h"

class SkinComboBoxTest : public SkinCtrlsTest {
protected:
  template <class T>
  T* Make(bool skinned, int left = 10, int top = 10)
  {
    auto* box = new T(Form);
    box->SetParent(Form);
    if (skinned) {
      LoadSkin();
      box->SetSkinData(Skin);
    }
    box->SetBounds(left, top, 150, 30);
    return box;
  }
  // Takes the focus away from the combo boxes, which draw their focused
  // field in other colours.
  void FocusElsewhere()
  {
    auto* sink = new TEdit(Form);
    sink->SetParent(Form);
    sink->SetBounds(300, 250, 50, 20);
    sink->SetFocus();
    Pump();
  }
  // A shown combo box of the section with count entries and index selected.
  TbsSkinComboBox* MakeFilled(bool skinned, const char* section, int count, int index)
  {
    auto* box = Make<TbsSkinComboBox>(skinned);
    box->SetSkinDataName(section);
    box->ApplySkin();
    for (int i = 0; i < count; ++i)
      box->Items().Add("Entry " + std::to_string(i));
    box->SetItemIndex(index);
    ShowForm();
    return box;
  }
  // Whether the field shows text in about the colour ink (the glyphs' edges
  // are smoothed) between x0 and x1.
  bool FieldHasInk(TControl& control, int x0, int x1, TColor ink)
  {
    Pump();
    const auto near = [ink](TColor c) {
      int distance = 0;
      for (int shift : {0, 8, 16})
        distance += std::abs(static_cast<int>((c >> shift) & 0xFF) - static_cast<int>((ink >> shift) & 0xFF));
      return distance < 40;
    };
    for (int x = x0; x < x1; ++x)
      for (int y = 3; y < control.Height() - 3; ++y)
        if (near(ScreenAt(control, {x, y})))
          return true;
    return false;
  }
};

TEST_F(SkinComboBoxTest, SkinLookByState)
{
  auto* box = Make<TbsSkinComboBox>(true);
  box->Items().Add("Template 1");
  box->SetItemIndex(0);
  ShowForm();
  FocusElsewhere();
  EXPECT_EQ(box->Height(), 20);  // the skin's height, not the 30 asked for
  // The button keeps its place at the right end of the widened body.
  EXPECT_EQ(box->ButtonRect(), TRect(132, 2, 148, 18));
  EXPECT_EQ(box->FieldRect(), TRect(3, 3, 130, 17));
  EXPECT_EQ(ScreenAt(*box, {0, 0}), SkinPixel(160, 100));
  EXPECT_EQ(ScreenAt(*box, {140, 10}), SkinPixel(210, 110));
  // The text in the skin's colour.
  EXPECT_TRUE(FieldHasInk(*box, 3, 80, 0x000080));
  MoveTo(*box, {140, 10});
  EXPECT_TRUE(box->ButtonHot());
  EXPECT_EQ(ScreenAt(*box, {140, 10}), SkinPixel(228, 110));
  MoveTo(*box, {20, 10});
  EXPECT_FALSE(box->ButtonHot());
  EXPECT_EQ(ScreenAt(*box, {140, 10}), SkinPixel(210, 110));
}

TEST_F(SkinComboBoxTest, FieldShowsKeptTextWithoutSelection)
{
  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skin" : "default look");
    auto* box = Make<TbsSkinComboBox>(skinned);
    box->SetText("Template 1");  // no templates: nothing to select
    ShowForm();
    FocusElsewhere();
    ASSERT_EQ(box->ItemIndex(), -1);
    const TColor ink = skinned ? static_cast<TColor>(0x000080) : ColorToRGB(clWindowText);
    EXPECT_TRUE(FieldHasInk(*box, 3, 100, ink));
    delete box;
  }
  // A font the list lacks leaves the shown name as it was.
  auto* fonts = Make<TbsSkinFontComboBox>(true);
  fonts->SetFontName("Arial");
  fonts->SetFontName("No Such Family 42");
  EXPECT_EQ(fonts->ItemIndex(), -1);
  EXPECT_EQ(fonts->FontName(), "Arial");
}

TEST_F(SkinComboBoxTest, ListOpensWhereTheWorkAreaLeavesRoom)
{
  // Two monitors side by side; the second is shorter.
  Display.SetMonitors({{{0, 0, 1024, 768}, {0, 0, 1024, 738}}, {{1024, 0, 1824, 600}, {1024, 0, 1824, 570}}});
  struct Case {
    TPoint form;     // screen position of the form
    bool above;      // the list opens above the box
    int rightLimit;  // the list ends at or before this x
  };
  const Case cases[] = {
      {{100, 100}, false, 1024},
      {{100, 738 - 60}, true, 1024},    // bottom of the first monitor
      {{1100, 570 - 60}, true, 1824},   // bottom of the second, shorter one
      {{1824 - 100, 100}, false, 1824}, // right edge: moved left onto the monitor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form at " << c.form.X << "," << c.form.Y);
    Form->SetBounds(c.form.X, c.form.Y, 400, 300);
    auto* box = Make<TbsSkinComboBox>(false);
    for (int i = 0; i < 12; ++i)
      box->Items().Add("Entry " + std::to_string(i));
    box->SetItemIndex(0);
    ShowForm();
    box->SetDroppedDown(true);
    Pump();
    ASSERT_TRUE(box->DroppedDown());
    const TRect list = GetWindowRect(box->ListBox().Handle());
    const TRect field = GetWindowRect(box->Handle());
    if (c.above)
      EXPECT_EQ(list.Bottom, field.Top);
    else
      EXPECT_EQ(list.Top, field.Bottom);
    EXPECT_LE(list.Right, c.rightLimit);
    box->SetDroppedDown(false);
    delete box;
  }
}

TEST_F(SkinComboBoxTest, ColorBoxSelectionRules)
{
  auto* box = Make<TbsSkinColorComboBox>(true);
  ShowForm();
  FocusElsewhere();
  ASSERT_EQ(box->Items().Count(), 50);
  EXPECT_EQ(box->Colors(0), clBlack);
  EXPECT_EQ(box->Colors(49), clWindowText);
  for (int i = 0; i < 50; ++i)
    EXPECT_TRUE(box->Colors(i) != clNone && box->Colors(i) != clDefault) << i;
  EXPECT_EQ(box->ItemIndex(), 0);

  // A colour the list lacks: nothing selected, an empty field.
  box->SetSelected(RGB(86, 52, 18));
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Selected(), TColorBox::NoColorSelected);
  EXPECT_FALSE(FieldHasInk(*box, 3, 120, 0x000080));
  // Pure blue is the standard blue entry.
  box->SetSelected(0x00FF0000);
  ASSERT_GE(box->ItemIndex(), 0);
  EXPECT_EQ(box->Colors(box->ItemIndex()), clBlue);
  EXPECT_EQ(box->Selected(), clBlue);
  EXPECT_TRUE(FieldHasInk(*box, 3, 120, 0x000080));
}

TEST_F(SkinComboBoxTest, OpenListDrawsRowsFromTheListSection)
{
  auto* box = Make<TbsSkinComboBox>(true);
  for (int i = 0; i < 5; ++i)
    box->Items().Add("Entry " + std::to_string(i));
  box->SetItemIndex(2);
  ShowForm();
  // Rows as high as the skin's row image; 5 entries: 5 rows, all shown.
  EXPECT_EQ(box->ItemHeight(), 16);
  box->SetDroppedDown(true);
  Pump();
  TCustomListBox& list = box->ListBox();
  EXPECT_EQ(list.VisibleRows(), 5);
  EXPECT_FALSE(list.ScrollBarShown());
  const TRect normal = list.ItemRect(0);
  const TRect selected = list.ItemRect(2);
  // The row images' frames and fills, away from the text.
  EXPECT_EQ(ScreenAt(list, {normal.Left, normal.Top}), SkinPixel(120, 20));
  EXPECT_EQ(ScreenAt(list, {normal.Right - 3, normal.Top + 8}), SkinPixel(150, 28));
  EXPECT_EQ(ScreenAt(list, {selected.Right - 3, selected.Top + 8}), SkinPixel(150, 48));
  box->SetDroppedDown(false);
}

// Rows of the font list carry the TrueType mark left of the name, in the
// default look and in the skin's rows; the field shows the name alone.
TEST_F(SkinComboBoxTest, FontRowsCarryTheTrueTypeMark)
{
  for (const bool skinned : {false, true}) {
    SCOPED_TRACE(skinned ? "skin" : "default look");
    auto* fonts = Make<TbsSkinFontComboBox>(skinned);
    fonts->SetFamilies({"Arial"});
    TBitmap bitmap(150, 20);
    TCanvas canvas(bitmap);
    const TRect row{0, 0, 150, 20};
    // Left of the name, where only the mark is drawn.
    const int left = skinned ? 3 : 0;  // the skin's row text starts 3 in
    fonts->DrawItem(canvas, 0, row, 0);
    EXPECT_EQ(bitmap.Pixel(left + 1, 10 - 7), static_cast<TColor>(0x808080));  // grey bar
    EXPECT_EQ(bitmap.Pixel(left + 4 + 1, 10 - 3), clBlack);                    // black bar
    EXPECT_EQ(bitmap.Pixel(left + 4 + 3, 10 + 4), clBlack);                    // black stem
    TBitmap field(150, 20);
    TCanvas fieldCanvas(field);
    fonts->DrawItem(fieldCanvas, 0, row, odComboBoxEdit);
    EXPECT_NE(field.Pixel(left + 1, 10 - 7), static_cast<TColor>(0x808080));
    // A family that is no TrueType one has no mark.
    fonts->FillFrom({{"Fixed", ffAnsi | ffFixedPitch}});
    TBitmap plain(150, 20);
    TCanvas plainCanvas(plain);
    fonts->DrawItem(plainCanvas, 0, row, 0);
    EXPECT_NE(plain.Pixel(left + 1, 10 - 7), static_cast<TColor>(0x808080));
    EXPECT_NE(plain.Pixel(left + 4 + 1, 10 - 3), clBlack);
    delete fonts;
  }
}

// Without UseSkinSize the box keeps the height it is given: the field and
// the button grow downwards, and the button is the skin's resize button.
TEST_F(SkinComboBoxTest, WithoutTheSkinSizeTheBoxFollowsItsHeight)
{
  auto* box = Make<TbsSkinComboBox>(true);
  box->Items().Add("Template 1");
  box->SetItemIndex(0);
  const TRect skinButton = box->ButtonRect();
  box->SetUseSkinSize(false);
  box->SetBounds(10, 10, 150, 30);
  ShowForm();
  FocusElsewhere();
  EXPECT_EQ(box->Height(), 30);
  const TRect button = box->ButtonRect();
  EXPECT_EQ(button, (TRect{skinButton.Left, skinButton.Top, skinButton.Right, skinButton.Bottom + 10}));
  EXPECT_EQ(box->FieldRect().Bottom - box->FieldRect().Top, 30 - 20 + 14);
  // The resize button's border and fill, sized to the button.
  EXPECT_EQ(ScreenAt(*box, {button.Left, button.Top}), SkinPixel(160, 125));
  EXPECT_EQ(ScreenAt(*box, {button.Left + 3, button.Bottom - 4}), SkinPixel(163, 141));
  MoveTo(*box, {button.Left + 3, button.Top + 3});
  EXPECT_EQ(ScreenAt(*box, {button.Left + 3, button.Top + 3}), SkinPixel(183, 128));
  // Back to the skin's size.
  box->SetUseSkinSize(true);
  EXPECT_EQ(box->Height(), 20);
  EXPECT_EQ(box->ButtonRect(), skinButton);
}

// The open list's border comes from the list section's image around its
// client rectangle, and its scroll bar from the scroll bar section; a press
// on the bar scrolls by the skinned parts.
TEST_F(SkinComboBoxTest, OpenListTakesItsFrameAndScrollBarFromTheSkin)
{
  auto* box = Make<TbsSkinComboBox>(true);
  box->SetSkinDataName("framedcombo");
  box->ApplySkin();
  for (int i = 0; i < 12; ++i)
    box->Items().Add("Entry " + std::to_string(i));
  box->SetItemIndex(0);
  ShowForm();
  box->SetDroppedDown(true);
  Pump();
  TCustomListBox& list = box->ListBox();
  ASSERT_TRUE(box->DroppedDown());
  EXPECT_EQ(list.BorderInsets(), TRect(3, 3, 3, 3));
  EXPECT_EQ(list.Height(), 8 * 16 + 6);  // skin height + rows - client height
  EXPECT_EQ(list.VisibleRows(), 8);
  ASSERT_TRUE(list.ScrollBarShown());
  EXPECT_EQ(list.VScrollBarWidth(), 19);
  const int w = list.Width(), h = list.Height();
  const TRect bar = list.ScrollBarRect();
  EXPECT_EQ(bar, TRect(w - 3 - 19, 3, w - 3, h - 3));
  const TRect window = GetWindowRect(list.Handle());
  const auto at = [&](int x, int y) {
    Pump();
    return Display.ScreenPixel(window.Left + x, window.Top + y);
  };
  EXPECT_EQ(at(0, 0), SkinPixel(220, 0));
  EXPECT_EQ(at(w - 1, h - 1), SkinPixel(239, 19));
  EXPECT_EQ(at(w / 2, 1), SkinPixel(230, 1));
  EXPECT_EQ(ScreenAt(list, {0, 0}), SkinPixel(120, 20));  // first row inside the border
  // Arrows at both ends (the lower one moved with the height), the thumb at
  // the track's start.
  EXPECT_EQ(at(bar.Left + 5, bar.Top + 5), SkinPixel(165, 5));
  EXPECT_EQ(at(bar.Left + 5, bar.Bottom - 5), SkinPixel(165, 95));
  EXPECT_EQ(at(bar.Left + 5, bar.Top + 17 + 3), SkinPixel(205, 3));

  // A press on the lower arrow scrolls one row.
  const TPoint lower{window.Left + bar.Left + 5, window.Top + bar.Bottom - 5};
  Display.Press(lower);
  Pump();
  EXPECT_EQ(list.TopIndex(), 1);
  Display.Release(lower);
  Pump();
  if (!box->DroppedDown()) {
    box->SetDroppedDown(true);
    Pump();
  }
  list.SetTopIndex(list.MaxTopIndex());
  EXPECT_EQ(at(bar.Left + 5, bar.Bottom - 17 - 3), SkinPixel(205, 3));  // the thumb at the end
  EXPECT_EQ(at(bar.Left + 5, bar.Top + 17 + 3), SkinPixel(165, 30));   // bare track
  box->SetDroppedDown(false);
}

// A list section without an image keeps the classic one-pixel border but
// still takes the skin's scroll bar; without a skin both are classic.
TEST_F(SkinComboBoxTest, OpenListFallsBackPartByPart)
{
  struct Case {
    bool skinned;
    int barWidth;
  };
  for (const Case c : {Case{true, 19}, Case{false, 16}}) {
    SCOPED_TRACE(c.skinned ? "skin" : "default look");
    auto* box = Make<TbsSkinComboBox>(c.skinned);
    for (int i = 0; i < 12; ++i)
      box->Items().Add("Entry " + std::to_string(i));
    box->SetItemIndex(0);
    ShowForm();
    box->SetDroppedDown(true);
    Pump();
    TCustomListBox& list = box->ListBox();
    EXPECT_EQ(list.BorderInsets(), TRect(1, 1, 1, 1));
    ASSERT_TRUE(list.ScrollBarShown());
    EXPECT_EQ(list.VScrollBarWidth(), c.barWidth);
    EXPECT_EQ(list.Height(), 8 * list.ItemHeight() + 2);
    const TRect window = GetWindowRect(list.Handle());
    const TRect bar = list.ScrollBarRect();
    if (c.skinned) {
      EXPECT_EQ(Display.ScreenPixel(window.Left + bar.Left + 5, window.Top + bar.Top + 5), SkinPixel(165, 5));
    }
    box->SetDroppedDown(false);
    // Losing the skin gives the classic look back.
    if (c.skinned) {
      box->SetSkinData(nullptr);
      EXPECT_EQ(list.VScrollBarWidth(), 16);
    }
    delete box;
  }
}

TEST_F(SkinComboBoxTest, ColorBoxExStyleChoosesEntriesAndNames)
{
  struct Case {
    TbsColorBoxStyle style;
    int count;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {TbsSkinColorComboBox::DefaultExStyle, 50, "clBlack", "clWindowText"},
      {bscbStandardColors | bscbPrettyNames, 16, "Black", "White"},
      {bscbExtendedColors | bscbPrettyNames, 4, "Money Green", "Med Gray"},
      {bscbSystemColors | bscbIncludeNone | bscbIncludeDefault | bscbPrettyNames, 32, "Active Border", "Window Text"},
      {bscbSystemColors | bscbIncludeNone, 31, "clActiveBorder", "clWindowText"},
      {bscbStandardColors | bscbCustomColor, 17, "Custom...", "clWhite"},
      {bscbIncludeNone, 0, "", ""},  // no colours offered
  };
  auto* box = Make<TbsSkinColorComboBox>(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    box->SetExStyle(c.style);
    ASSERT_EQ(box->Items().Count(), c.count);
    EXPECT_EQ(box->Enabled(), c.count > 0);
    if (c.count == 0)
      continue;
    EXPECT_EQ(box->Items()[0], c.first);
    EXPECT_EQ(box->Items()[c.count - 1], c.last);
    EXPECT_EQ(box->ItemIndex(), 0);  // none was selected: the first entry
  }
  EXPECT_EQ(TbsSkinColorComboBox::EntryName("cl3DDkShadow", true), "3 D Dk Shadow");
  EXPECT_EQ(TbsSkinColorComboBox::EntryName("clMoneyGreen", false), "clMoneyGreen");
}

TEST_F(SkinComboBoxTest, ColorBoxCustomEntry)
{
  auto* box = Make<TbsSkinColorComboBox>(true);
  box->SetExStyle(TbsSkinColorComboBox::DefaultExStyle | bscbCustomColor);
  ShowForm();
  ASSERT_EQ(box->Items()[0], "Custom...");
  // A colour the list lacks goes to the custom entry; a listed one does not.
  box->SetSelected(RGB(86, 52, 18));
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(box->Selected(), RGB(86, 52, 18));
  box->SetSelected(clBlue);
  EXPECT_EQ(box->Colors(box->ItemIndex()), clBlue);
  // The custom colour and the selection survive a refill.
  box->SetExStyle(box->ExStyle() | bscbPrettyNames);
  EXPECT_EQ(box->Colors(0), RGB(86, 52, 18));
  EXPECT_EQ(box->Selected(), clBlue);
  // The no-colour value is no custom colour (without system colours, where
  // it is the scroll bar colour's value, nothing is selected).
  box->SetExStyle(bscbStandardColors | bscbCustomColor);
  box->SetSelected(TColorBox::NoColorSelected);
  EXPECT_EQ(box->ItemIndex(), -1);
  EXPECT_EQ(box->Colors(0), RGB(86, 52, 18));

  // Choosing the entry asks for a colour starting from its own (as RGB).
  int clicks = 0, changes = 0;
  TColor offered = clNone;
  bool confirm = true;
  box->OnClick = [&](TComponent*) { ++clicks; };
  box->OnChange = [&](TComponent*) { ++changes; };
  box->ColorChooser = [&](TColor& color) {
    offered = color;
    color = RGB(1, 2, 3);
    return confirm;
  };
  box->SetItemIndex(0);
  clicks = changes = 0;
  box->SetFocus();
  Pump();
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(offered, RGB(86, 52, 18));
  EXPECT_EQ(box->Selected(), RGB(1, 2, 3));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 1);
  // Cancelled: the entry keeps its colour, no events.
  confirm = false;
  box->SetDroppedDown(true);
  Pump();
  Display.KeyPress(VK_RETURN);  // closes the list accepting entry 0
  Pump();
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_EQ(box->Selected(), RGB(1, 2, 3));
  EXPECT_EQ(clicks, 2);  // the accepted selection's own click
  EXPECT_EQ(changes, 1);
}

TEST_F(SkinComboBoxTest, FontBoxOptionsFilterTheFamilies)
{
  const std::vector<TFontFamilyInfo> families = {
      {"Arial", ffTrueType | ffScalable | ffAnsi},
      {"Courier New", ffTrueType | ffScalable | ffAnsi | ffFixedPitch},
      {"Fixed", ffAnsi | ffFixedPitch},  // a bitmap font
      {"Terminal", ffOem | ffFixedPitch},
      {"Symbols", ffTrueType | ffScalable | ffSymbol},
      {"Utopia", ffScalable | ffAnsi},  // scalable, not TrueType
      {"arial", ffTrueType | ffScalable | ffAnsi},  // listed once
  };
  struct Case {
    TbsFontOptions options;
    std::vector<std::string> listed;
  };
  const Case cases[] = {
      {0, {"Arial", "Courier New", "Fixed", "Symbols", "Terminal", "Utopia"}},
      {foTrueTypeOnly, {"Arial", "Courier New", "Symbols"}},
      {foAnsiOnly, {"Arial", "Courier New", "Fixed", "Utopia"}},
      {foFixedPitchOnly, {"Courier New", "Fixed", "Terminal"}},
      {foOEMFontsOnly, {"Terminal"}},
      {foNoOEMFonts, {"Arial", "Courier New", "Fixed", "Symbols", "Utopia"}},
      {foNoSymbolFonts, {"Arial", "Courier New", "Fixed", "Terminal", "Utopia"}},
      {foScalableOnly, {"Arial", "Courier New", "Symbols", "Utopia"}},
      {foTrueTypeOnly | foFixedPitchOnly, {"Courier New"}},
  };
  auto* box = Make<TbsSkinFontComboBox>(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    box->SetOptions(c.options);
    box->FillFrom(families);
    std::vector<std::string> listed;
    for (int i = 0; i < box->Items().Count(); ++i)
      listed.push_back(box->Items()[i]);
    EXPECT_EQ(listed, c.listed);
    const int fixed = box->Items().IndexOf("Courier New");
    if (fixed >= 0) {
      EXPECT_EQ(box->FamilyFlags(fixed), unsigned{ffTrueType | ffScalable | ffAnsi | ffFixedPitch});
    }
  }
  // The shown family stays selected while it is listed.
  box->SetOptions(0);
  box->FillFrom(families);
  box->SetFontName("Courier New");
  box->SetOptions(foFixedPitchOnly);
  box->FillFrom(families);
  EXPECT_EQ(box->FontName(), "Courier New");
  EXPECT_TRUE(box->TrueTypeOnly() == false);
  box->SetTrueTypeOnly(true);
  EXPECT_EQ(box->Options(), unsigned{foFixedPitchOnly | foTrueTypeOnly});
}

// The installed families: the wizard's TrueType-only list is the list the
// font boxes always offered, and a printer adds no family.
TEST_F(SkinComboBoxTest, FontBoxListsTheInstalledFamilies)
{
  auto* box = Make<TbsSkinFontComboBox>(true);
  box->SetOptions(foTrueTypeOnly);
  std::vector<std::string> listed;
  for (int i = 0; i < box->Items().Count(); ++i)
    listed.push_back(box->Items()[i]);
  EXPECT_EQ(listed, ScreenFontFamilies());
  EXPECT_GE(box->Items().IndexOf("Arial"), 0);
  box->SetDevice(TbsFontDevice::fdPrinter);
  EXPECT_EQ(box->Items().Count(), 0);
  box->SetDevice(TbsFontDevice::fdBoth);
  EXPECT_EQ(box->Items().Count(), static_cast<int>(listed.size()));
}

// The open list's alpha: set before it shows, raised by 2 per fade tick up
// to AlphaBlendValue, started afresh on every opening; a list closed
// mid-fade leaves no timer on the combo box.
TEST_F(SkinComboBoxTest, TranslucentListFadesIn)
{
  Display.SetSystemVersion(5, 1);
  auto* box = MakeFilled(true, "combobox", 3, 0);
  box->SetAlphaBlendValue(7);
  box->SetAlphaBlend(true);
  const auto alpha = [&] { return Display.NativeAlpha(box->ListBox().Handle()); };
  const auto tick = [&] {
    Display.Advance(ComboListFadeMs);
    Pump();
  };

  // Without the animation the list opens at the value at once.
  box->SetDroppedDown(true);
  Pump();
  EXPECT_EQ(alpha(), 7);
  EXPECT_TRUE(GetWindowExStyle(box->ListBox().Handle()) & WS_EX_LAYERED);
  box->SetDroppedDown(false);

  box->SetAlphaBlendAnimation(true);
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening == 0 ? "first opening" : "opened again");
    box->SetDroppedDown(true);
    EXPECT_EQ(alpha(), 0);
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i) {
      tick();
      steps.push_back(alpha());
    }
    EXPECT_EQ(steps, (std::vector<int>{2, 4, 6, 7, 7, 7}));  // the odd value ends the fade
    EXPECT_FALSE(KillTimer(box->Handle(), COMBO_LIST_FADE_TIMER));
    box->SetDroppedDown(false);
  }

  // Closed mid-fade: the timer goes with the list.
  box->SetAlphaBlendValue(200);
  box->SetDroppedDown(true);
  tick();
  tick();
  EXPECT_EQ(alpha(), 4);
  box->SetDroppedDown(false);
  EXPECT_FALSE(KillTimer(box->Handle(), COMBO_LIST_FADE_TIMER));

  // Switched off, the list opens opaque again.
  box->SetAlphaBlend(false);
  box->SetAlphaBlendAnimation(false);
  box->SetDroppedDown(true);
  Pump();
  EXPECT_EQ(alpha(), 255);
  EXPECT_FALSE(GetWindowExStyle(box->ListBox().Handle()) & WS_EX_LAYERED);
  box->SetDroppedDown(false);
}

// Without window transparency the list stays opaque whatever is asked.
TEST_F(SkinComboBoxTest, NoTranslucencyWithoutLayeredWindows)
{
  auto* box = MakeFilled(false, "combobox", 1, 0);
  box->SetAlphaBlendValue(100);
  box->SetAlphaBlend(true);
  box->SetAlphaBlendAnimation(true);
  box->SetDroppedDown(true);
  Pump();
  EXPECT_EQ(Display.NativeAlpha(box->ListBox().Handle()), 255);
  EXPECT_FALSE(KillTimer(box->Handle(), COMBO_LIST_FADE_TIMER));
  box->SetDroppedDown(false);
}

// The caption bar sits over the rows, inside the border, and the list grows
// by its height: the list record's caption image, or a small window caption
// in the default caption font (cell height 14 + 4) without one.
TEST_F(SkinComboBoxTest, CaptionBarOverTheOpenList)
{
  struct Case {
    const char* name;
    bool skinned;
    const char* section;
    int border;     // the frame's width on every side
    int caption;    // the bar's height
    bool skinBar;   // drawn from the caption image
  };
  const Case cases[] = {
      {"no skin", false, "combobox", 1, 18, false},
      {"list record with a caption image", true, "combobox", 1, 20, true},
      {"framed list without a caption image", true, "framedcombo", 3, 18, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* box = MakeFilled(c.skinned, c.section, 12, 3);
    box->SetListBoxCaptionMode(true);
    box->SetListBoxCaption("Pick");
    box->SetDroppedDown(true);
    Pump();
    TCustomListBox& list = box->ListBox();
    ASSERT_TRUE(box->DroppedDown());
    const int rowHeight = list.ItemHeight();
    EXPECT_EQ(list.Height(), 8 * rowHeight + 2 * c.border + c.caption);
    EXPECT_EQ(list.BorderInsets(), TRect(c.border, c.border + c.caption, c.border, c.border));
    EXPECT_EQ(list.VisibleRows(), 8);
    const TRect header = list.HeaderRect();
    EXPECT_EQ(header, TRect(c.border, c.border, list.Width() - c.border, c.border + c.caption));
    // The scroll bar starts below the bar.
    EXPECT_EQ(list.ScrollBarRect().Top, c.border + c.caption);

    const TRect window = GetWindowRect(list.Handle());
    const TPoint onBar{window.Left + header.Right - 6, window.Top + header.Top + 4};
    const TColor barPixel = Display.ScreenPixel(onBar.X, onBar.Y);
    if (c.skinBar) {
      EXPECT_EQ(barPixel, SkinPixel(20, 64));
    } else {
      EXPECT_EQ(barPixel, ColorToRGB(clActiveCaption));
    }

    // A click on the bar chooses nothing and leaves the list open.
    list.SetItemIndex(3);
    Display.Press(onBar);
    Pump();
    Display.Release(onBar);
    Pump();
    EXPECT_TRUE(box->DroppedDown());
    EXPECT_EQ(list.ItemIndex(), 3);
    EXPECT_EQ(box->ItemIndex(), 3);
    // The rows start right under the bar: a click on the second one chooses it.
    const int second = list.TopIndex() + 1;
    const TPoint secondRow{window.Left + header.Left + 10, window.Top + header.Bottom + rowHeight + 2};
    Display.Press(secondRow);
    Pump();
    Display.Release(secondRow);
    Pump();
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), second);
    delete box;
  }
}

// The open list's skinned scroll bar shows its arrows and thumb hot under
// the pointer and pressed while held, from the scroll bar section's images.
TEST_F(SkinComboBoxTest, OpenListScrollBarShowsHotAndPressedParts)
{
  auto* box = MakeFilled(true, "framedcombo", 12, 0);
  box->SetDroppedDown(true);
  Pump();
  TCustomListBox& list = box->ListBox();
  ASSERT_TRUE(list.ScrollBarShown());
  const TRect window = GetWindowRect(list.Handle());
  const TRect bar = list.ScrollBarRect();
  const auto screen = [&](int x, int y) { return TPoint{window.Left + x, window.Top + y}; };
  const TPoint top = screen(bar.Left + 5, bar.Top + 5);
  const TPoint bottom = screen(bar.Left + 5, bar.Bottom - 5);
  const auto thumbAt = [&] {
    TRect track, thumb;
    EXPECT_TRUE(box->ListLook().ScrollBarGeometry(list, bar, track, thumb));
    return screen(bar.Left + 5, thumb.Top + 3);
  };

  struct Case {
    const char* name;
    bool onThumb;
    TPoint point;
    bool held;
    TPoint source;  // the skin pixel shown at the point
  };
  const Case cases[] = {
      {"top arrow hot", false, top, false, {185, 25}},
      {"bottom arrow hot", false, bottom, false, {185, 45}},
      {"bottom arrow pressed", false, bottom, true, {185, 85}},
      {"top arrow pressed", false, top, true, {185, 65}},
      {"thumb hot", true, {}, false, {205, 23}},
      {"thumb pressed", true, {}, true, {205, 43}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.SetTopIndex(2);
    Pump();
    const TPoint p = c.onThumb ? thumbAt() : c.point;
    Display.MoveMouse(p);
    Pump();
    if (c.held) {
      Display.Press(p);
      Pump();
    }
    EXPECT_EQ(Display.ScreenPixel(p.X, p.Y), SkinPixel(c.source.X, c.source.Y));
    if (c.held) {
      Display.Release(p);
      Pump();
    }
    ASSERT_TRUE(box->DroppedDown());
  }
  // Away from the bar every part shows its normal look again; an arrow held
  // down looks pressed only while the pointer is on it.
  const TPoint away = screen(bar.Left - 20, bar.Top + 5);
  Display.MoveMouse(away);
  Pump();
  EXPECT_EQ(Display.ScreenPixel(top.X, top.Y), SkinPixel(165, 5));
  EXPECT_EQ(Display.ScreenPixel(bottom.X, bottom.Y), SkinPixel(165, 95));
  Display.MoveMouse(bottom);
  Display.Press(bottom);
  Display.MoveMouse(away);
  Pump();
  EXPECT_EQ(Display.ScreenPixel(bottom.X, bottom.Y), SkinPixel(165, 95));
  Display.MoveMouse(bottom);
  Pump();
  EXPECT_EQ(Display.ScreenPixel(bottom.X, bottom.Y), SkinPixel(185, 85));
  Display.Release(bottom);
  Pump();
  EXPECT_EQ(Display.ScreenPixel(bottom.X, bottom.Y), SkinPixel(185, 45));
  box->SetDroppedDown(false);
}

// The skinned box's keys: Alt+Up and Alt+Left close the open list keeping
// the entry chosen before it opened, Alt+Down and Alt+Right only open a
// closed list, and the page keys step DropDownCount + 1 back and
// DropDownCount - 1 forward.
TEST_F(SkinComboBoxTest, AltArrowsOpenAndCancelThePageKeysStepByTheDropDownCount)
{
  TbsSkinComboBox* box = MakeFilled(true, "combobox", 30, 10);
  int changes = 0;
  box->OnChange = [&changes](TComponent*) { ++changes; };
  box->SetFocus();
  Pump();
  const auto withAlt = [this](uint16_t key) {
    Display.KeyDown(VK_MENU);
    Display.KeyPress(key);
    Display.KeyUp(VK_MENU);
    Pump();
  };
  for (const uint16_t close : {VK_UP, VK_LEFT}) {
    SCOPED_TRACE(close);
    withAlt(VK_DOWN);
    ASSERT_TRUE(box->DroppedDown());
    withAlt(VK_RIGHT);  // open already: stays open, nothing taken
    EXPECT_TRUE(box->DroppedDown());
    Display.KeyPress(VK_DOWN);
    Display.KeyPress(VK_DOWN);
    Pump();
    EXPECT_EQ(box->ListBox().ItemIndex(), 12);
    withAlt(close);
    EXPECT_FALSE(box->DroppedDown());
    EXPECT_EQ(box->ItemIndex(), 10);
    EXPECT_EQ(box->Text(), "Entry 10");
    EXPECT_EQ(changes, 0);
  }
  withAlt(VK_RIGHT);
  EXPECT_TRUE(box->DroppedDown());
  Display.KeyPress(VK_ESCAPE);
  Pump();
  withAlt(VK_UP);  // closed: nothing happens
  EXPECT_FALSE(box->DroppedDown());
  EXPECT_EQ(box->ItemIndex(), 10);

  struct {
    uint16_t Key;
    int Expected;
  } steps[] = {{VK_NEXT, 17}, {VK_NEXT, 24}, {VK_NEXT, 29}, {VK_PRIOR, 20}, {VK_PRIOR, 11}, {VK_PRIOR, 2}, {VK_PRIOR, 0}};
  for (const auto& step : steps) {
    Display.KeyPress(step.Key);
    Pump();
    EXPECT_EQ(box->ItemIndex(), step.Expected) << step.Key;
  }
  // In the open list the page keys move the highlight by the same steps.
  withAlt(VK_DOWN);
  Display.KeyPress(VK_NEXT);
  Pump();
  EXPECT_EQ(box->ListBox().ItemIndex(), 7);
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(box->ItemIndex(), 7);
}
