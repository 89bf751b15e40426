// Capitals with accents ("Über Ärger ÉCOLE Ñ Å") rise above the font's cell
// once hinted. Every skinned control that draws text shows their accents
// whole, on its first line too, in the house skin the program ships.
#include "SkinCtrlsTest.h"

#include <functional>
#include <string>

#include "gfx/Canvas.h"
#include "skinctrls/bsSkinButton.h"
#include "skinctrls/bsSkinComboBox.h"
#include "skinctrls/bsSkinEdit.h"
#include "skinctrls/bsSkinLabels.h"

namespace {

// Windows-1252, as the program holds its text, and the same letters bare.
const std::string Accented = "\xDC" "ber \xC4rger \xC9" "COLE \xD1 \xC5";
const std::string Bare = "Uber Arger ECOLE N A";

// The rows in which two pictures of one size differ: where the accents are.
struct TRows {
  int Top = -1;
  int Bottom = -1;
  int Height() const { return Top < 0 ? 0 : Bottom - Top; }
};

TRows DifferingRows(const TBitmap& a, const TBitmap& b)
{
  TRows rows;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        if (rows.Top < 0)
          rows.Top = y;
        rows.Bottom = y + 1;
        break;
      }
  return rows;
}

// The accents' rows as the font draws them with nothing in their way.
TRows UnclippedAccentRows(int fontHeight)
{
  TFont font;
  font.SetName("Arial");
  font.SetHeight(fontHeight);
  font.SetColor(clBlack);
  const auto draw = [&font, fontHeight](const std::string& text) {
    TBitmap bitmap(400, 3 * fontHeight);
    TCanvas canvas(bitmap);
    canvas.Brush().Color = clWhite;
    canvas.FillRect({0, 0, 400, 3 * fontHeight});
    canvas.Font().Assign(font);
    canvas.SetTransparentText(true);
    canvas.TextOut(4, fontHeight, text);
    return bitmap;
  };
  return DifferingRows(draw(Bare), draw(Accented));
}

class TallAccents : public SkinCtrlsTest {
protected:
  void SetUp() override
  {
    SkinCtrlsTest::SetUp();
    NotifySkinControls(*Form, SKINMSG_BEFORECHANGE, Skin);
    Skin->LoadFromCompressedFile(std::string(CORVELLA_HOUSE_SKINS) + "/Corvella.skn");
  }
  // What the screen shows of a control.
  TBitmap Shot(TControl& control)
  {
    Pump();
    const TBitmap screen = Display.Screenshot();
    const TPoint origin = control.ClientToScreen({0, 0});
    TBitmap shot(control.Width(), control.Height());
    TCanvas(shot).CopyRect({0, 0, control.Width(), control.Height()}, screen,
                           {origin.X, origin.Y, origin.X + control.Width(), origin.Y + control.Height()});
    return shot;
  }
  // Shows the bare and the accented text in control (setText puts a text
  // into it) and expects the accents as tall as the font draws them.
  void ExpectWholeAccents(TControl& control, int fontHeight, const std::function<void(const std::string&)>& setText,
                          const std::function<TControl&()>& shown = nullptr)
  {
    setText(Bare);
    const TBitmap bare = Shot(shown ? shown() : control);
    setText(Accented);
    const TBitmap accented = Shot(shown ? shown() : control);
    const TRows rows = DifferingRows(bare, accented);
    EXPECT_GT(rows.Height(), 0) << "no accents drawn";
    EXPECT_EQ(rows.Height(), UnclippedAccentRows(fontHeight).Height()) << "accents cut off";
  }
  template <class T>
  T* Place(int left, int top, int width, int height)
  {
    auto* control = new T(Form);
    control->SetParent(Form);
    control->SetBounds(left, top, width, height);
    control->SetSkinData(Skin);
    return control;
  }
};

// The house skin's fonts: labels 13 pixels high, the rest 14.
TEST_F(TallAccents, LabelsAndButtonsShowThemWhole)
{
  auto* label = Place<TbsSkinStdLabel>(10, 10, 200, 20);
  auto* button = Place<TbsSkinButton>(10, 40, 200, 22);
  NotifySkinControls(*Form, SKINMSG_CHANGE, Skin);
  ShowForm();
  ExpectWholeAccents(*label, 13, [label](const std::string& text) { label->SetCaption(text); });
  ExpectWholeAccents(*button, 14, [button](const std::string& text) { button->SetCaption(text); });
}

TEST_F(TallAccents, EditsAndMemosShowThemOnTheirFirstLine)
{
  auto* edit = Place<TbsSkinEdit>(10, 10, 220, 22);
  auto* memo = Place<TbsSkinMemo>(10, 50, 220, 60);
  NotifySkinControls(*Form, SKINMSG_CHANGE, Skin);
  ShowForm();
  ExpectWholeAccents(*edit, 14, [edit](const std::string& text) { edit->SetText(text); });
  ExpectWholeAccents(*memo, 14, [memo](const std::string& text) { memo->SetText(text + "\r\nsecond line"); });
}

TEST_F(TallAccents, ComboBoxFieldsAndListRowsShowThemWhole)
{
  auto* combo = Place<TbsSkinComboBox>(10, 10, 220, 22);
  NotifySkinControls(*Form, SKINMSG_CHANGE, Skin);
  ShowForm();
  const auto fill = [combo](const std::string& text) {
    combo->SetDroppedDown(false);
    combo->Items().Clear();
    combo->Items().Add(text);
    combo->Items().Add("x");
    combo->SetItemIndex(0);
  };
  ExpectWholeAccents(*combo, 14, fill);
  // The open list's first row.
  ExpectWholeAccents(
      *combo, 14,
      [&](const std::string& text) {
        fill(text);
        combo->SetDroppedDown(true);
        Pump();
      },
      [combo]() -> TControl& { return combo->ListBox(); });
}

}  // namespace
