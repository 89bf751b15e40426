// The skinned colour box's own choices: which colours it offers, how it
// names them, the custom entry and the swatch-only look.

#include <cctype>
#include <utility>

#include "skinctrls/bsSkinComboBox.h"
#include "wm/Messages.h"

namespace {

// The colour travels as the item's object pointer value.
void* ColorData(TColor color) { return reinterpret_cast<void*>(static_cast<uintptr_t>(color)); }

// A function-local static: a single chooser shared by every colour box, created on first use.
TbsColorChooser& DefaultChooser()
{
  static TbsColorChooser chooser;
  return chooser;
}

}  // namespace

TbsSkinColorComboBox::TbsSkinColorComboBox(TComponent* owner) : TbsSkinComboLook<TColorBox>(owner)
{
  // The initial selection is taken before the first fill, so FillEntries can reselect it.
  FSelectedColor = Selected();
  FillEntries();
}

std::string TbsSkinColorComboBox::EntryName(const std::string& ident, bool pretty)
{
  if (!pretty)
    return ident;
  // Strips a leading "cl" and puts a space before each later capital: "clMoneyGreen" becomes
  // "Money Green".
  std::string name = ident.rfind("cl", 0) == 0 ? ident.substr(2) : ident;
  std::string spaced;
  for (size_t i = 0; i < name.size(); ++i) {
    if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])))
      spaced += ' ';
    spaced += name[i];
  }
  return spaced;
}

bool TbsSkinColorComboBox::HasCustomEntry() const
{
  // The custom entry is recognised by the style flag plus its text in the first item.
  return (FExStyle & bscbCustomColor) != 0 && Items().Count() > 0 && Items()[0] == CustomEntryText;
}

void TbsSkinColorComboBox::FillEntries()
{
  // The custom entry's colour survives the refill.
  const TColor custom = HasCustomEntry() ? Colors(0) : clBlack;
  // The custom colour was read above, before Clear drops it.
  Items().Clear();
  const TColorName* names = ColorNames();
  const bool pretty = (FExStyle & bscbPrettyNames) != 0;
  for (int i = 0; i < ColorNameCount(); ++i) {
    const TColorName& entry = names[i];
    bool wanted;
    // None and Default are offered only with the system colours. The other entries are told apart
    // by their position in the name table: standard, then extended, then system.
    if (entry.Color == clNone)
      wanted = (FExStyle & bscbIncludeNone) != 0 && (FExStyle & bscbSystemColors) != 0;
    else if (entry.Color == clDefault)
      wanted = (FExStyle & bscbIncludeDefault) != 0 && (FExStyle & bscbSystemColors) != 0;
    else if (i < StandardColorCount)
      wanted = (FExStyle & bscbStandardColors) != 0;
    else if (i < StandardColorCount + ExtendedColorCount)
      wanted = (FExStyle & bscbExtendedColors) != 0;
    else
      wanted = (FExStyle & bscbSystemColors) != 0;
    if (wanted)
      Items().AddObject(EntryName(entry.Ident, pretty), ColorData(entry.Color));
  }
  if ((FExStyle & bscbCustomColor) != 0) {
    // The custom entry goes to the front after the list is built and keeps the saved colour, which
    // is black on the first fill.
    Items().Insert(0, CustomEntryText);
    Items().SetObjects(0, ColorData(custom));
  }
  // FSelectedColor is reselected, or put into the custom entry if the new list lacks it.
  SetSelected(FSelectedColor);
}

void TbsSkinColorComboBox::SetExStyle(TbsColorBoxStyle style)
{
  // The old colour is kept only if something was selected.
  if (ItemIndex() >= 0)
    FSelectedColor = Selected();
  FExStyle = style;
  // A box with no colour group and no custom entry has nothing to offer and is disabled.
  SetEnabled((style & (bscbStandardColors | bscbExtendedColors | bscbSystemColors | bscbCustomColor)) != 0);
  FillEntries();
  // If the old colour could not be reselected, the first entry is chosen.
  if (Items().Count() > 0 && ItemIndex() < 0)
    SetItemIndex(0);
  Invalidate();
}

void TbsSkinColorComboBox::SetSelected(TColor color)
{
  FSelectedColor = color;
  // The custom entry is skipped in the search, and the first matching entry wins.
  for (int i = HasCustomEntry() ? 1 : 0; i < Items().Count(); ++i)
    if (Colors(i) == color) {
      SetItemIndex(i);
      return;
    }
  // A colour not in the list goes into the custom entry when there is one. NoColorSelected or a
  // missing custom entry leaves nothing selected.
  if (HasCustomEntry() && color != NoColorSelected) {
    Items().SetObjects(0, ColorData(color));
    SetItemIndex(0);
    Invalidate();
    return;
  }
  SetItemIndex(-1);
}

void TbsSkinColorComboBox::SetShowNames(bool value)
{
  FShowNames = value;
  Invalidate();
  ListBox().Invalidate();
}

void TbsSkinColorComboBox::SetDefaultColorColor(TColor value)
{
  FDefaultColorColor = value;
  Invalidate();
}

void TbsSkinColorComboBox::SetNoneColorColor(TColor value)
{
  FNoneColorColor = value;
  Invalidate();
}

void TbsSkinColorComboBox::SetDefaultColorChooser(TbsColorChooser chooser)
{
  DefaultChooser() = std::move(chooser);
}

const TbsColorChooser& TbsSkinColorComboBox::DefaultColorChooser()
{
  return DefaultChooser();
}

void TbsSkinColorComboBox::ChooseCustomColor()
{
  // A copy: the chooser runs a modal loop, in which the default may change.
  const TbsColorChooser chooser = ColorChooser ? ColorChooser : DefaultChooser();
  // Only with the custom entry selected and a chooser set. The chooser edits color in place and
  // returns true to accept.
  if (!HasCustomEntry() || ItemIndex() != 0 || !chooser)
    return;
  TColor color = ColorToRGB(Colors(0));  // system colours as the RGB they stand for
  if (!chooser(color))
    return;
  Items().SetObjects(0, ColorData(color));
  FSelectedColor = color;
  Invalidate();
  // Click, then OnChange, both after the new colour is stored.
  Click();
  if (OnChange)
    OnChange(this);
}

void TbsSkinColorComboBox::CloseUp(bool accept)
{
  // Read before the base closes the list, since afterwards it is always false.
  const bool wasOpen = DroppedDown();
  TbsSkinComboLook<TColorBox>::CloseUp(accept);
  if (wasOpen && accept)
    ChooseCustomColor();
}

void TbsSkinColorComboBox::WndProc(TMessage& message)
{
  // Enter on the custom entry with the list closed asks for its colour; with
  // the list open Enter closes it accepting, which asks the same.
  const bool enterClosed = message.Msg == WM_KEYDOWN && message.WParam == VK_RETURN && !DroppedDown();
  // The key is tested before the base handles it, because the base may change DroppedDown.
  TbsSkinComboLook<TColorBox>::WndProc(message);
  if (enterClosed)
    ChooseCustomColor();
}
