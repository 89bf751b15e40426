#include "skinform/FrameTest.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "skin/bsResourceStrings.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinColorGrid.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinSpinEdit.h"
#include "skinform/bsSkinColorDialog.h"

namespace {

class ColorDialogTest : public FrameTest {
protected:
  void SetUp() override
  {
    FrameTest::SetUp();
    Dialog = new TbsSkinColorDialog(App.get());
  }

  // The dialog's window, shown without a modal loop so the test drives it.
  std::unique_ptr<TbsColorDialogForm> ShowDialog(TColor start)
  {
    Dialog->SetColor(start);
    std::unique_ptr<TbsColorDialogForm> form = Dialog->CreateDialogForm(nullptr);
    form->Show();
    Pump();
    SetActiveWindow(form->Handle());
    Pump();
    return form;
  }

  // Replaces a field's text by typing, as the user does.
  void TypeInto(TWinControl& field, const std::string& text)
  {
    field.SetFocus();
    Pump();
    if (auto* edit = dynamic_cast<TCustomEdit*>(&field))
      edit->SelectAll();
    Display.KeyPress(VK_DELETE);
    Display.Type(text);
    Pump();
  }

  // The colour the fields, the hex text and the preview show.
  static void ExpectShows(TbsColorDialogForm& form, TColor color)
  {
    EXPECT_EQ(form.Color(), color);
    EXPECT_EQ(form.RedEdit->Value(), GetRValue(color));
    EXPECT_EQ(form.GreenEdit->Value(), GetGValue(color));
    EXPECT_EQ(form.BlueEdit->Value(), GetBValue(color));
    EXPECT_EQ(form.HexEdit->Text(), ColorToHexText(color));
    EXPECT_EQ(form.Preview->PreviewColor(), color);
  }

  // Runs modal, which blocks, while another thread waits for the dialog to
  // be the active window and then works it with keys.
  void WhenDialogActive(const std::function<void()>& keys, const std::function<void()>& modal)
  {
    std::atomic<bool> seen{false};
    std::thread driver([&] {
      for (int i = 0; i < 5000; ++i) {
        HWND active = GetActiveWindow();
        if (active != nullptr && GetWindowText(active) == "Color") {
          DialogRect = GetWindowRect(active);
          seen = true;
          keys();
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    modal();
    driver.join();
    EXPECT_TRUE(seen);
  }

  TbsSkinColorDialog* Dialog = nullptr;
  TRect DialogRect;
};

TEST(ColorDialogHexText, ParsesSixHexDigitsAndNothingElse)
{
  struct Case {
    const char* text;
    bool parses;
    TColor color;
  };
  const Case cases[] = {
      {"#563412", true, RGB(0x56, 0x34, 0x12)},
      {"563412", true, RGB(0x56, 0x34, 0x12)},
      {" #a0B0c0 ", true, RGB(0xA0, 0xB0, 0xC0)},
      {"", false, 0},
      {"#", false, 0},
      {"#12345", false, 0},
      {"#1234567", false, 0},
      {"#12345g", false, 0},
      {"##123456", false, 0},
      {"12 345", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TColor color = clFuchsia;
    EXPECT_EQ(HexTextToColor(c.text, color), c.parses);
    EXPECT_EQ(color, c.parses ? c.color : clFuchsia);
  }
  EXPECT_EQ(ColorToHexText(RGB(1, 0xAB, 255)), "#01ABFF");
  EXPECT_EQ(ColorToHexText(clWindow), ColorToHexText(ColorToRGB(clWindow)));
}

TEST_F(ColorDialogTest, TheStartColourShowsInTheFieldsThePreviewAndTheGrid)
{
  auto form = ShowDialog(RGB(86, 52, 18));
  ExpectShows(*form, RGB(86, 52, 18));
  EXPECT_EQ(form->BasicGrid->ItemIndex(), -1);  // not a basic colour
  EXPECT_EQ(form->BasicGrid->CellCount(), 48);
  EXPECT_EQ(form->CustomGrid->CellCount(), 16);

  // A basic colour is selected in the grid; a system colour starts as the
  // RGB it stands for.
  form = ShowDialog(RGB(0xFF, 0x80, 0x40));
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 17);
  form = ShowDialog(clBtnFace);
  ExpectShows(*form, ColorToRGB(clBtnFace));
}

TEST_F(ColorDialogTest, AGridClickAndTypedValuesChangeTheColour)
{
  auto form = ShowDialog(clBlack);
  // Row 1, column 0 of the basic colours is pure red.
  const TRect cell = form->BasicGrid->CellRect(8);
  ClickOn(*form->BasicGrid, {cell.Left + 5, cell.Top + 5});
  ExpectShows(*form, RGB(255, 0, 0));
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 8);
  EXPECT_TRUE(form->BasicGrid->Focused());

  TypeInto(form->GreenEdit->Editor(), "128");
  ExpectShows(*form, RGB(255, 128, 0));
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 25);  // 0xFF8000 is basic too

  // The field being typed in keeps its text as typed.
  TypeInto(*form->HexEdit, "#0080c0");
  EXPECT_EQ(form->Color(), RGB(0, 0x80, 0xC0));
  EXPECT_EQ(form->HexEdit->Text(), "#0080c0");
  EXPECT_EQ(form->RedEdit->Value(), 0);
  EXPECT_EQ(form->GreenEdit->Value(), 0x80);
  EXPECT_EQ(form->BlueEdit->Value(), 0xC0);
  EXPECT_EQ(form->Preview->PreviewColor(), RGB(0, 0x80, 0xC0));
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 13);
}

TEST_F(ColorDialogTest, BadInputNeverLosesTheLastGoodColour)
{
  auto form = ShowDialog(RGB(10, 20, 30));
  // An empty number keeps the colour, and the field shows the value again
  // when it is left.
  TypeInto(form->RedEdit->Editor(), "");
  EXPECT_EQ(form->Color(), RGB(10, 20, 30));
  form->HexEdit->SetFocus();
  Pump();
  EXPECT_EQ(form->RedEdit->Editor().Text(), "10");

  // Above 255 becomes 255.
  TypeInto(form->BlueEdit->Editor(), "999");
  ExpectShows(*form, RGB(10, 20, 255));

  // A hex text that does not parse is ignored until it does; left
  // unfinished, the field shows the colour again.
  for (const char* text : {"", "#12", "#zzzzzz", "#12345x"}) {
    SCOPED_TRACE(text);
    TypeInto(*form->HexEdit, text);
    EXPECT_EQ(form->Color(), RGB(10, 20, 255));
    EXPECT_EQ(form->RedEdit->Value(), 10);
  }
  form->GreenEdit->Editor().SetFocus();
  Pump();
  EXPECT_EQ(form->HexEdit->Text(), "#0A14FF");
}

TEST_F(ColorDialogTest, KeyboardAloneChoosesAColourAndConfirms)
{
  auto form = ShowDialog(RGB(255, 0, 0));  // basic cell 8
  ASSERT_TRUE(form->BasicGrid->Focused());
  // Arrows move over the grid and stop at its edges.
  Display.KeyPress(VK_RIGHT);
  Display.KeyPress(VK_DOWN);
  Pump();
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 17);
  ExpectShows(*form, RGB(0xFF, 0x80, 0x40));
  Display.KeyPress(VK_UP);
  Display.KeyPress(VK_UP);
  Display.KeyPress(VK_UP);
  Display.KeyPress(VK_LEFT);
  Display.KeyPress(VK_LEFT);
  Pump();
  EXPECT_EQ(form->BasicGrid->ItemIndex(), 0);

  // Tab walks the custom colours, the Add button, the three numbers and the
  // hex field.
  const std::vector<TWinControl*> order = {form->CustomGrid,          form->AddCustomButton,
                                           &form->RedEdit->Editor(),  &form->GreenEdit->Editor(),
                                           &form->BlueEdit->Editor(), form->HexEdit};
  for (TWinControl* next : order) {
    Display.KeyPress(VK_TAB);
    Pump();
    EXPECT_TRUE(next->Focused()) << next->Name();
  }
  // Typing in the hex field and Enter there confirm the typed colour.
  form->HexEdit->SelectAll();
  Display.Type("123456");
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(form->ModalResult(), mrOk);
  EXPECT_EQ(form->Color(), RGB(0x12, 0x34, 0x56));
}

TEST_F(ColorDialogTest, ExecuteAnswersTheChosenColourOrNothingOnCancel)
{
  ShowActive();
  // Escape: nothing chosen, the dialog's colour stays.
  Dialog->SetColor(RGB(1, 2, 3));
  bool confirmed = true;
  WhenDialogActive([this] { Display.KeyPress(VK_ESCAPE); }, [&] { confirmed = Dialog->Execute(); });
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(Dialog->Color(), RGB(1, 2, 3));
  // Centred over the active form.
  EXPECT_NEAR(DialogRect.Left + DialogRect.Width() / 2, Form->Left() + Form->Width() / 2, 1);
  EXPECT_NEAR(DialogRect.Top + DialogRect.Height() / 2, Form->Top() + Form->Height() / 2, 1);

  // A grid move, a custom colour added with Space on the Add button, then
  // Enter in the red field: the moved-to colour; the custom colour is there
  // next time.
  WhenDialogActive(
      [this] {
        Display.KeyPress(VK_DOWN);  // from no selection to the first cell
        Display.KeyPress(VK_RIGHT);
        Display.KeyPress(VK_TAB);
        Display.KeyPress(VK_TAB);
        Display.KeyPress(VK_SPACE);
        Display.KeyPress(VK_TAB);  // Enter on the Add button would press it
        Display.KeyPress(VK_RETURN);
      },
      [&] { confirmed = Dialog->Execute(); });
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(Dialog->Color(), RGB(0xFF, 0xFF, 0x80));
  EXPECT_EQ(Dialog->CustomColors()[0], RGB(0xFF, 0xFF, 0x80));
  EXPECT_EQ(Dialog->CustomColors()[1], clWhite);
  auto form = Dialog->CreateDialogForm(nullptr);
  EXPECT_EQ(form->CustomGrid->CellColor(0), RGB(0xFF, 0xFF, 0x80));
  // The next colour added without a selected slot goes to the next slot.
  form->CustomGrid->SetItemIndex(-1);
  form->SetColor(clBlue);
  form->AddCustomColor();
  EXPECT_EQ(form->CustomGrid->CellColor(1), RGB(0, 0, 255));
  EXPECT_EQ(form->CustomGrid->ItemIndex(), 1);
}

TEST_F(ColorDialogTest, TheWindowIsFramedWithTheSkinAndItsCaptions)
{
  auto form = Dialog->CreateDialogForm(nullptr);
  ASSERT_NE(form->Frame, nullptr);
  EXPECT_FALSE(form->Frame->SkinSupport);
  EXPECT_EQ(form->Frame->BorderIcons(), biSystemMenu);
  EXPECT_EQ(form->OKButton->Caption(), "OK");
  EXPECT_EQ(form->CancelButton->Caption(), "Cancel");
  const TRect plainClient = form->ClientRect();

  ApplyFrameSkin();
  auto* strings = new TbsResourceStrData(App.get());
  TStringList lines;
  lines.Add("MSG_BTN_OK=Fine");
  lines.Add("MSG_BTN_CANCEL=Leave");
  strings->SetResStrings(lines);
  Skin->SetResourceStrData(strings);
  Dialog->SetSkinData(Skin);
  Dialog->SetCtrlSkinData(Skin);
  form = Dialog->CreateDialogForm(nullptr);
  EXPECT_TRUE(form->Frame->SkinSupport);
  // The client keeps its layout; the window grows by the skin's frame (5
  // at the sides, 30 above, 5 below), at least the picture's width.
  EXPECT_EQ(form->ClientRect().Height(), plainClient.Height());
  EXPECT_EQ(form->Height(), plainClient.Height() + 35);
  EXPECT_EQ(form->Width(), std::max(300, plainClient.Width() + 10));
  EXPECT_EQ(form->OKButton->Caption(), "Fine");
  EXPECT_EQ(form->CancelButton->Caption(), "Leave");
  // Keys the strings lack keep the built-in captions.
  EXPECT_EQ(form->AddCustomButton->Caption(), "Add to Custom Colors");
}

// The colour box of a real program: no chooser of its own, the installed
// dialog opens for its custom entry.
TEST_F(ColorDialogTest, TheColourBoxCustomEntryTakesTheChosenColourThroughTheInstalledDialog)
{
  auto* box = new TbsSkinColorComboBox(Form);
  box->SetParent(Form);
  box->SetBounds(10, 10, 150, 20);
  box->SetExStyle(TbsSkinColorComboBox::DefaultExStyle | bscbCustomColor);
  ShowActive();
  box->SetSelected(RGB(86, 52, 18));
  ASSERT_EQ(box->ItemIndex(), 0);
  int changes = 0;
  box->OnChange = [&](TComponent*) { ++changes; };
  box->SetFocus();
  Pump();

  // Without an installed dialog nothing opens.
  Display.KeyPress(VK_RETURN);
  Pump();
  EXPECT_EQ(changes, 0);

  TbsSkinColorDialog::InstallAsDefaultChooser(Dialog);
  WhenDialogActive(
      [&] {
        // The dialog starts from the entry's colour: one step up in the red
        // field gives red 87.
        for (int i = 0; i < 3; ++i)
          Display.KeyPress(VK_TAB);
        Display.KeyPress(VK_UP);
        Display.KeyPress(VK_RETURN);
      },
      [&] {
        Display.KeyPress(VK_RETURN);
        Pump();
      });
  EXPECT_EQ(box->Selected(), RGB(87, 52, 18));
  EXPECT_EQ(box->ItemIndex(), 0);
  EXPECT_EQ(changes, 1);

  // Cancelled: the entry keeps its colour and nothing fires.
  WhenDialogActive([this] { Display.KeyPress(VK_ESCAPE); },
                   [&] {
                     Display.KeyPress(VK_RETURN);
                     Pump();
                   });
  EXPECT_EQ(box->Selected(), RGB(87, 52, 18));
  EXPECT_EQ(changes, 1);

  // A freed dialog no longer answers.
  delete Dialog;
  Dialog = nullptr;
  EXPECT_FALSE(TbsSkinColorComboBox::DefaultColorChooser());
}

}  // namespace
