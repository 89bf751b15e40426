#include "SkinCtrlsTest.h"

#include "gfx/FontFace.h"
#include "skin/bsResourceStrings.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinScrollBar.h"
#include "vcl/Menus.h"

namespace {

int CellHeight(const TFont& font) { return font.Face()->Metrics().Height; }

}  // namespace

// Takes the focus away from the control under test, which the form gives
// its first field when shown.
class FocusSinkTest : public SkinCtrlsTest {
protected:
  void FocusElsewhere()
  {
    if (Sink == nullptr) {
      Sink = new TbsSkinEdit(Form);
      Sink->SetParent(Form);
      Sink->SetBounds(300, 250, 50, 20);
    }
    Sink->SetFocus();
    Pump();
  }
  TbsSkinEdit* Sink = nullptr;
};

class SkinEditTest : public FocusSinkTest {
protected:
  TbsSkinEdit* MakeEdit(bool skinned)
  {
    auto* edit = new TbsSkinEdit(Form);
    edit->SetParent(Form);
    edit->SetBounds(10, 10, 120, 30);
    if (skinned) {
      LoadSkin();
      edit->SetSkinData(Skin);
    }
    ShowForm();
    FocusElsewhere();
    return edit;
  }
  // The screen pixel at a point of the control's window (border included).
  TColor WindowAt(TWinControl& control, TPoint point)
  {
    Pump();
    const TRect window = GetWindowRect(control.Handle());
    return Display.ScreenPixel(window.Left + point.X, window.Top + point.Y);
  }
};

TEST_F(SkinEditTest, HeightFollowsSkinOrFont)
{
  struct Case {
    bool skinned;
    bool useSkinFont;
    int extra;  // expected height minus the font's cell height; -1: skin height 18; -2: as asked
  };
  for (const Case c : {Case{true, true, -1}, Case{false, false, 4}, Case{true, false, 6}, Case{false, true, -2}}) {
    SCOPED_TRACE(testing::Message() << "skinned " << c.skinned << " useSkinFont " << c.useSkinFont);
    TbsSkinEdit* edit = MakeEdit(c.skinned);
    edit->SetUseSkinFont(c.useSkinFont);
    edit->SetBounds(10, 10, 120, 41);
    const int expected = c.extra == -1 ? 18 : c.extra == -2 ? 41 : CellHeight(edit->Font()) + c.extra;
    EXPECT_EQ(edit->Height(), expected);
    delete edit;
  }
}

TEST_F(SkinEditTest, FontHeightSetsFieldHeightWithoutSkinFont)
{
  TbsSkinEdit* edit = MakeEdit(false);
  edit->SetUseSkinFont(false);
  TFont big;
  big.SetName("Arial");
  big.SetHeight(30);
  edit->SetDefaultFont(big);
  EXPECT_EQ(edit->Height(), CellHeight(big) + 4);
  EXPECT_GT(edit->Height(), 30);
}

TEST_F(SkinEditTest, SkinLookByState)
{
  TbsSkinEdit* edit = MakeEdit(true);
  const TRect text = edit->TextRect();
  EXPECT_EQ(text, TRect(3, 3, 117, 15));
  EXPECT_EQ(edit->ClientWidth(), 114);
  // Normal: the border and the text area come from the normal image.
  EXPECT_EQ(WindowAt(*edit, {1, 1}), SkinPixel(1, 101));
  EXPECT_EQ(WindowAt(*edit, {100, 12}), SkinPixel(30, 110));
  EXPECT_EQ(edit->Font().Color(), 0x000080);
  // Hovered: the active image and the active text colour.
  MoveTo(*edit, {20, 5});
  EXPECT_TRUE(edit->Active());
  EXPECT_EQ(WindowAt(*edit, {1, 1}), SkinPixel(61, 101));
  EXPECT_EQ(WindowAt(*edit, {100, 12}), SkinPixel(90, 110));
  EXPECT_EQ(edit->Font().Color(), 255);
  // Pointer gone but focused: still active.
  edit->SetFocus();
  MoveTo(*Form, {390, 290});
  EXPECT_TRUE(edit->Active());
  EXPECT_EQ(WindowAt(*edit, {1, 1}), SkinPixel(61, 101));
  // Disabled: the disabled text colour.
  edit->SetEnabled(false);
  EXPECT_EQ(edit->Font().Color(), 8421504);
}

TEST_F(SkinEditTest, DefaultLookWithoutSkin)
{
  TbsSkinEdit* edit = MakeEdit(false);
  EXPECT_EQ(edit->TextRect(), TRect(2, 2, 118, 28));
  EXPECT_EQ(WindowAt(*edit, {0, 0}), ColorToRGB(clBtnShadow));
  EXPECT_EQ(WindowAt(*edit, {1, 1}), ColorToRGB(clBtnFace));
  EXPECT_EQ(WindowAt(*edit, {60, 20}), ColorToRGB(clWindow));
  edit->SetEnabled(false);
  EXPECT_EQ(edit->Font().Color(), clGrayText);
}

TEST_F(SkinEditTest, EnterAndEscapeOnlyReachKeyPress)
{
  TbsSkinEdit* edit = MakeEdit(true);
  edit->SetText("abc");
  std::string pressed;
  edit->OnKeyPress = [&pressed](TComponent*, char& key) { pressed += key; };
  edit->SetFocus();
  Pump();
  Display.KeyPress(VK_END);
  Display.KeyPress(VK_RETURN);
  Display.KeyPress(VK_ESCAPE);
  Pump();
  EXPECT_EQ(edit->Text(), "abc");
  EXPECT_EQ(pressed, std::string("\r\x1b"));
}

namespace {

// Records the items a context menu offers and chooses one by caption.
class TChoosingPresenter : public TMenuPresenter {
public:
  TMenuItem* Track(TMenuItem& menu, const TRect&) override
  {
    Offered.clear();
    TMenuItem* chosen = nullptr;
    for (int i = 0; i < menu.Count(); ++i) {
      TMenuItem* item = menu.Items(i);
      Offered.push_back(item->Caption() + (item->Enabled() ? "" : " (off)"));
      if (item->Caption() == Choose && item->Enabled())
        chosen = item;
    }
    return chosen;
  }
  bool IsTracking() const override { return false; }
  void Cancel() override {}
  std::string Choose;
  std::vector<std::string> Offered;
};

}  // namespace

TEST_F(SkinEditTest, ContextMenuCaptionsComeFromTheSkinsTexts)
{
  TChoosingPresenter presenter;
  SetDefaultMenuPresenter(&presenter);
  TbsSkinEdit* edit = MakeEdit(true);
  auto* strings = new TbsResourceStrData(Form);
  TStringList lines;
  lines.Add("EDIT_COPY=Kopieren");
  lines.Add("EDIT_PASTE=Einfuegen");
  strings->SetResStrings(lines);
  Skin->SetResourceStrData(strings);
  edit->SetText("hello");
  edit->SetFocus();
  Pump();
  edit->SetSelStart(0);
  edit->SetSelLength(3);
  SetClipboardText("");
  presenter.Choose = "Kopieren";
  Display.Click(edit->ClientToScreen({10, 5}), TMouseButton::Right);
  Pump();
  // Keys the texts lack keep the built-in captions; Paste is off with an
  // empty clipboard.
  EXPECT_EQ(presenter.Offered, (std::vector<std::string>{"Undo (off)", "-", "Cut", "Kopieren", "Einfuegen (off)",
                                                         "Delete", "-", "Select All"}));
  EXPECT_EQ(GetClipboardText(), "hel");
  SetDefaultMenuPresenter(nullptr);
  EXPECT_EQ(SkinEditMenuCaption(nullptr, "Paste"), "Paste");
}

TEST_F(SkinEditTest, ButtonModeClicksOnlyWhenReleasedOverTheButton)
{
  TbsSkinEdit* edit = MakeEdit(false);
  edit->SetButtonMode(true);
  Pump();
  EXPECT_EQ(edit->ButtonRect(), TRect(90, 0, 120, 30));
  EXPECT_EQ(edit->TextRect(), TRect(2, 2, 88, 28));
  int clicks = 0;
  edit->OnButtonClick = [&clicks](TComponent*) { ++clicks; };
  const TRect window = GetWindowRect(edit->Handle());
  const TPoint button{window.Left + 105, window.Top + 15};
  Display.MoveMouse(button);
  Pump();
  EXPECT_TRUE(edit->ButtonHot());
  EXPECT_EQ(WindowAt(*edit, {105, 15}), ColorToRGB(0x00D2BDB6));
  Display.Press(button);
  Pump();
  EXPECT_TRUE(edit->ButtonDown());
  EXPECT_EQ(WindowAt(*edit, {105, 15}), ColorToRGB(0x00B59385));
  Display.Release(button);
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(edit->Focused());
  // Pressed on the button but released over the text: no click.
  Display.Press(button);
  Pump();
  Display.MoveMouse({window.Left + 40, window.Top + 15});
  Pump();
  EXPECT_FALSE(edit->ButtonHot());
  Display.Release({window.Left + 40, window.Top + 15});
  Pump();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(edit->ButtonDown());
}

class SkinMemoTest : public FocusSinkTest {
protected:
  // A memo with its bar docked at the right edge of a holder, as on the
  // wizard.
  void MakeMemo(bool skinned, int height = 80)
  {
    if (skinned)
      LoadSkin();
    auto* holder = new TBox(Form, Form);
    holder->SetBounds(10, 10, 220, height);
    Bar = new TbsSkinScrollBar(Form);
    Bar->SetParent(holder);
    Bar->SetKind(TScrollBarKind::sbVertical);
    Bar->SetSkinDataName("vscrollbar");
    Bar->SetWidth(19);
    Bar->SetAlign(TAlign::alRight);
    Bar->SetSkinData(Skin);
    Memo = new TbsSkinMemo(Form);
    Memo->SetParent(holder);
    Memo->SetAlign(TAlign::alClient);
    Memo->SetSkinData(Skin);
    Memo->SetVScrollBar(Bar);
    ShowForm();
    FocusElsewhere();
  }
  int Visible() { return Memo->ClientHeight() / Memo->Font().Face()->Metrics().Height; }
  int FirstLine() { return static_cast<int>(Memo->Perform(EM_GETFIRSTVISIBLELINE)); }

  TbsSkinMemo* Memo = nullptr;
  TbsSkinScrollBar* Bar = nullptr;
};

TEST_F(SkinMemoTest, BarEnablesWhenTextNoLongerFits)
{
  MakeMemo(true);
  const int visible = Visible();
  ASSERT_GE(visible, 2);
  std::string text = "1";
  for (int i = 2; i <= visible; ++i)
    text += "\r\n" + std::to_string(i);
  Memo->SetText(text);
  Pump();
  EXPECT_FALSE(Bar->Enabled());
  EXPECT_EQ(Bar->Max(), 0);
  // Typing the line that no longer fits.
  Memo->SetFocus();
  Memo->SetSelStart(static_cast<int>(text.size()));
  Display.KeyPress(VK_RETURN);
  Display.Type("x");
  Pump();
  EXPECT_TRUE(Bar->Enabled());
  EXPECT_EQ(Bar->Min(), 0);
  EXPECT_EQ(Bar->Max(), visible + 1);
  EXPECT_EQ(Bar->PageSize(), visible + 1);
  EXPECT_EQ(Bar->Position(), FirstLine());
  EXPECT_EQ(FirstLine(), 1);
  // Deleting the line again disables the bar.
  Display.KeyPress(VK_BACK);
  Display.KeyPress(VK_BACK);
  Pump();
  EXPECT_FALSE(Bar->Enabled());
}

TEST_F(SkinMemoTest, BarAndMemoScrollTogether)
{
  MakeMemo(false);
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "line " + std::to_string(i) + "\r\n";
  Memo->SetText(text);
  Pump();
  ASSERT_TRUE(Bar->Enabled());
  // The bar moves the memo line by line.
  Bar->SetPosition(7);
  Pump();
  EXPECT_EQ(FirstLine(), 7);
  Bar->SetPosition(8);
  EXPECT_EQ(FirstLine(), 8);
  // The keyboard moves the memo and the bar follows.
  Memo->SetFocus();
  Display.KeyDown(VK_CONTROL);
  Display.KeyPress(VK_END);
  Display.KeyUp(VK_CONTROL);
  Pump();
  EXPECT_GT(FirstLine(), 8);
  EXPECT_EQ(Bar->Position(), FirstLine());
  // The wheel scrolls one line per notch.
  const int before = FirstLine();
  Display.Wheel(120, Memo->ClientToScreen({10, 10}));
  Pump();
  EXPECT_EQ(FirstLine(), before - 1);
  EXPECT_EQ(Bar->Position(), before - 1);
}

// A memo whose client holds a whole number of lines keeps room above the
// first for tall accents, so it shows one line less; the bar counts the
// lines shown, and scrolled to its end it shows the last line.
TEST_F(SkinMemoTest, TheBarScrolledToItsEndShowsTheLastLine)
{
  MakeMemo(true);
  const int cell = Memo->Font().Face()->Metrics().Height;
  auto* holder = Memo->Parent();
  holder->SetHeight(holder->Height() - Memo->ClientHeight() % cell);
  Pump();
  ASSERT_EQ(Memo->ClientHeight() % cell, 0);
  std::string text = "line 0";
  for (int i = 1; i < 20; ++i)
    text += "\r\nline " + std::to_string(i);
  Memo->SetText(text);
  Pump();
  ASSERT_TRUE(Bar->Enabled());
  Bar->SetPosition(Bar->Max() - Bar->PageSize() + 1);
  Pump();
  TRect textRect;
  Memo->Perform(EM_GETRECT, 0, reinterpret_cast<LPARAM>(&textRect));
  const LRESULT last = Memo->Perform(EM_POSFROMCHAR, static_cast<WPARAM>(text.size() - 1));
  EXPECT_LE(GET_Y_LPARAM(last) + cell, textRect.Bottom);
  EXPECT_EQ(Bar->Position(), FirstLine());
}

TEST_F(SkinMemoTest, DisabledMemoDisablesBarAndGreysText)
{
  MakeMemo(true);
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "x\r\n";
  Memo->SetText(text);
  Pump();
  ASSERT_TRUE(Bar->Enabled());
  Memo->SetEnabled(false);
  EXPECT_FALSE(Bar->Enabled());
  EXPECT_EQ(Memo->Font().Color(), clGrayText);
  Memo->SetEnabled(true);
  EXPECT_TRUE(Bar->Enabled());
  EXPECT_EQ(Memo->Font().Color(), 0x000080);
}

TEST_F(SkinMemoTest, SkinBorderBackgroundAndActiveColours)
{
  MakeMemo(true);
  const TRect window = GetWindowRect(Memo->Handle());
  const auto windowPixel = [&](int x, int y) {
    Pump();
    return Display.ScreenPixel(window.Left + x, window.Top + y);
  };
  EXPECT_EQ(Memo->ClientWidth(), Memo->Width() - 8);
  EXPECT_EQ(windowPixel(1, 1), SkinPixel(121, 61));
  EXPECT_EQ(Memo->Color(), 0xE0FFFF);
  EXPECT_EQ(windowPixel(Memo->Width() / 2, Memo->Height() - 10), ColorToRGB(0xE0FFFF));
  Memo->SetFocus();
  Pump();
  EXPECT_TRUE(Memo->Active());
  EXPECT_EQ(windowPixel(1, 1), SkinPixel(121, 91));
  EXPECT_EQ(Memo->Color(), 0xFFFFE0);
  EXPECT_EQ(Memo->Font().Color(), 255);

  // With BitMapBG the text area shows the skin picture's client part
  // instead of the plain colour, also after scrolling.
  Memo->SetBitMapBG(true);
  EXPECT_EQ(windowPixel(Memo->Width() / 2, Memo->Height() - 10), SkinPixel(130, 100));
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "x\r\n";
  Memo->SetText(text);
  Bar->SetPosition(5);
  EXPECT_EQ(windowPixel(Memo->Width() - 10, Memo->Height() - 10), SkinPixel(130, 100));
}

TEST_F(SkinMemoTest, DestroyedBarIsForgotten)
{
  MakeMemo(false, 40);
  delete Bar;
  Bar = nullptr;
  EXPECT_EQ(Memo->VScrollBar(), nullptr);
  Memo->SetFocus();
  Display.Type("more text");
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(Memo->Text(), "more text\r\n");
}
