// The skinned font box's choice of families: the screen's (and a
// printer's) families filtered by the options.

#include <cstdint>

#include "base/StrUtils.h"
#include "skinctrls/bsSkinComboBox.h"

// The constructor fills the list at once, from the device and options the fields start with.
TbsSkinFontComboBox::TbsSkinFontComboBox(TComponent* owner) : TbsSkinComboLook<TFontComboBox>(owner)
{
  Refill();
}

// Each option that is set is a requirement, and a family passes only when it meets all of them.
// With no option set, every family passes. For example, foTrueTypeOnly | foNoSymbolFonts rejects a
// TrueType family that has ffSymbol, and also any family without ffTrueType.
bool TbsSkinFontComboBox::Accepts(unsigned flags, TbsFontOptions options)
{
  if ((options & foAnsiOnly) && !(flags & ffAnsi))
    return false;
  if ((options & foTrueTypeOnly) && !(flags & ffTrueType))
    return false;
  if ((options & foFixedPitchOnly) && !(flags & ffFixedPitch))
    return false;
  if ((options & foOEMFontsOnly) && !(flags & ffOem))
    return false;
  if ((options & foNoOEMFonts) && (flags & ffOem))
    return false;
  if ((options & foNoSymbolFonts) && (flags & ffSymbol))
    return false;
  if ((options & foScalableOnly) && !(flags & ffScalable))
    return false;
  return true;
}

void TbsSkinFontComboBox::FillFrom(const std::vector<TFontFamilyInfo>& families)
{
  std::vector<std::string> names;
  std::vector<unsigned> flags;
  for (const TFontFamilyInfo& family : families) {
    if (!Accepts(family.Flags, FOptions))
      continue;
    // Duplicates are found by case-insensitive name: the first family with a name wins, and its
    // flags are the ones kept.
    bool listed = false;
    for (const std::string& name : names)
      listed = listed || SameText(name, family.Name);
    if (listed)
      continue;
    names.push_back(family.Name);
    flags.push_back(family.Flags);
  }
  SetFamilies(names);
  // Items are matched back to the kept names by exact text rather than by position, so each item
  // gets its own family's flags wherever it lands in the list.
  for (int i = 0; i < Items().Count(); ++i)
    for (size_t n = 0; n < names.size(); ++n)
      if (names[n] == Items()[i]) {
        // The flags ride in the item's object pointer, and FamilyFlags unpacks them from there.
        Items().SetObjects(i, reinterpret_cast<void*>(static_cast<uintptr_t>(flags[n])));
        break;
      }
  Invalidate();
}

unsigned TbsSkinFontComboBox::FamilyFlags(int index) const
{
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(Items().Objects(index)));
}

void TbsSkinFontComboBox::Refill()
{
  // No printer font list exists here: a printer contributes nothing.
  std::vector<TFontFamilyInfo> families;
  // With fdPrinter, FillFrom gets an empty list and the box is left with no families.
  if (FDevice != TbsFontDevice::fdPrinter)
    families = InstalledFontFamilies();
  FillFrom(families);
}

void TbsSkinFontComboBox::SetOptions(TbsFontOptions options)
{
  // Setting the same options again skips the refill, which would rebuild the whole list.
  if (options == FOptions)
    return;
  FOptions = options;
  Refill();
}

void TbsSkinFontComboBox::SetTrueTypeOnly(bool value)
{
  // Only the TrueType bit changes and the other options are kept; SetOptions refills only when the
  // bit actually flips.
  SetOptions(value ? FOptions | foTrueTypeOnly : FOptions & ~static_cast<unsigned>(foTrueTypeOnly));
}

void TbsSkinFontComboBox::SetDevice(TbsFontDevice device)
{
  if (device == FDevice)
    return;
  FDevice = device;
  Refill();
}

void TbsSkinFontComboBox::SetUseFonts(bool value)
{
  // No item changes here, so the list is repainted rather than refilled.
  FUseFonts = value;
  Invalidate();
}
