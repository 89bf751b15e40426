/*
 * Keeps one read-only table of named colours and answers lookups against it: by colour value
 * through a linear scan that takes the first equal entry, and by identifier through a
 * case-insensitive SameText scan. ColorToRGB turns a system colour into RGB through a fixed
 * per-index palette in GetSysColor. None of these functions changes shared state.
 */
#include "gfx/Color.h"

#include <iterator>

#include "base/StrUtils.h"

namespace {

// ColorNames hands out this array as it stands. The first 16 entries must stay the standard
// colours and the next 4 the extended ones, to match StandardColorCount and ExtendedColorCount in
// Color.h.
constexpr TColorName ColorNameTable[] = {
    {clBlack, "clBlack", "Black"},
    {clMaroon, "clMaroon", "Maroon"},
    {clGreen, "clGreen", "Green"},
    {clOlive, "clOlive", "Olive"},
    {clNavy, "clNavy", "Navy"},
    {clPurple, "clPurple", "Purple"},
    {clTeal, "clTeal", "Teal"},
    {clGray, "clGray", "Gray"},
    {clSilver, "clSilver", "Silver"},
    {clRed, "clRed", "Red"},
    {clLime, "clLime", "Lime"},
    {clYellow, "clYellow", "Yellow"},
    {clBlue, "clBlue", "Blue"},
    {clFuchsia, "clFuchsia", "Fuchsia"},
    {clAqua, "clAqua", "Aqua"},
    {clWhite, "clWhite", "White"},
    {clMoneyGreen, "clMoneyGreen", "Money Green"},
    {clSkyBlue, "clSkyBlue", "Sky Blue"},
    {clCream, "clCream", "Cream"},
    {clMedGray, "clMedGray", "Medium Gray"},
    {clActiveBorder, "clActiveBorder", "Active Border"},
    {clActiveCaption, "clActiveCaption", "Active Caption"},
    {clAppWorkSpace, "clAppWorkSpace", "Application Workspace"},
    {clBackground, "clBackground", "Background"},
    {clBtnFace, "clBtnFace", "Button Face"},
    {clBtnHighlight, "clBtnHighlight", "Button Highlight"},
    {clBtnShadow, "clBtnShadow", "Button Shadow"},
    {clBtnText, "clBtnText", "Button Text"},
    {clCaptionText, "clCaptionText", "Caption Text"},
    {clDefault, "clDefault", "Default"},
    {clGradientActiveCaption, "clGradientActiveCaption", "Gradient Active Caption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption", "Gradient Inactive Caption"},
    {clGrayText, "clGrayText", "Gray Text"},
    {clHighlight, "clHighlight", "Highlight"},
    {clHighlightText, "clHighlightText", "Highlight Text"},
    {clHotLight, "clHotLight", "Hot Light"},
    {clInactiveBorder, "clInactiveBorder", "Inactive Border"},
    {clInactiveCaption, "clInactiveCaption", "Inactive Caption"},
    {clInactiveCaptionText, "clInactiveCaptionText", "Inactive Caption Text"},
    {clInfoBk, "clInfoBk", "Info Background"},
    {clInfoText, "clInfoText", "Info Text"},
    {clMenu, "clMenu", "Menu"},
    {clMenuBar, "clMenuBar", "Menu Bar"},
    {clMenuHighlight, "clMenuHighlight", "Menu Highlight"},
    {clMenuText, "clMenuText", "Menu Text"},
    {clNone, "clNone", "None"},
    {clScrollBar, "clScrollBar", "Scroll Bar"},
    {cl3DDkShadow, "cl3DDkShadow", "3D Dark Shadow"},
    {cl3DLight, "cl3DLight", "3D Light"},
    {clWindow, "clWindow", "Window"},
    {clWindowFrame, "clWindowFrame", "Window Frame"},
    {clWindowText, "clWindowText", "Window Text"},
};

// The colour is compared exactly, with no masking. 0x000080 finds clMaroon, but 0x01000080 finds
// nothing and gives nullptr.
const TColorName* FindColorName(TColor color)
{
  for (const TColorName& entry : ColorNameTable)
    if (entry.Color == color)
      return &entry;
  return nullptr;
}

}  // namespace

// The array has static storage, so the pointer stays valid for the whole program. Read it with
// ColorNameCount entries.
const TColorName* ColorNames()
{
  return ColorNameTable;
}

int ColorNameCount()
{
  return static_cast<int>(std::size(ColorNameTable));
}

// When the colour is not in the table, ident keeps its previous value.
bool ColorToIdent(TColor color, std::string& ident)
{
  const TColorName* entry = FindColorName(color);
  if (entry == nullptr)
    return false;
  ident = entry->Ident;
  return true;
}

// Because SameText ignores case, "CLRED" yields clRed. When no entry matches, color keeps its
// previous value.
bool IdentToColor(const std::string& ident, TColor& color)
{
  for (const TColorName& entry : ColorNameTable)
    if (SameText(entry.Ident, ident)) {
      color = entry.Color;
      return true;
    }
  return false;
}

std::string ColorDisplayName(TColor color)
{
  const TColorName* entry = FindColorName(color);
  return entry != nullptr ? entry->DisplayName : "";
}

// The default branch returns black for any index without a case, including 25, which the enum
// skips. For example, COLOR_BTNFACE (15) gives RGB(212, 208, 200), which is 0x00C8D0D4.
TColor GetSysColor(int index)
{
  switch (index) {
  case COLOR_BTNFACE:
  case COLOR_MENU:
  case COLOR_SCROLLBAR:
  case COLOR_3DLIGHT:
  case COLOR_ACTIVEBORDER:
  case COLOR_INACTIVEBORDER:
  case COLOR_MENUBAR:
  case COLOR_INACTIVECAPTIONTEXT:
    return RGB(212, 208, 200);
  case COLOR_BTNSHADOW:
  case COLOR_GRAYTEXT:
  case COLOR_APPWORKSPACE:
  case COLOR_INACTIVECAPTION:
    return RGB(128, 128, 128);
  case COLOR_HIGHLIGHTTEXT:
  case COLOR_WINDOW:
  case COLOR_BTNHIGHLIGHT:
  case COLOR_CAPTIONTEXT:
    return RGB(255, 255, 255);
  case COLOR_3DDKSHADOW:
    return RGB(64, 64, 64);
  case COLOR_BTNTEXT:
  case COLOR_WINDOWTEXT:
  case COLOR_MENUTEXT:
  case COLOR_WINDOWFRAME:
  case COLOR_INFOTEXT:
    return RGB(0, 0, 0);
  case COLOR_HIGHLIGHT:
  case COLOR_ACTIVECAPTION:
  case COLOR_MENUHILIGHT:
    return RGB(10, 36, 106);
  case COLOR_INFOBK:
    return RGB(255, 255, 225);
  case COLOR_BACKGROUND:
    return RGB(58, 110, 165);
  case COLOR_HOTLIGHT:
    return RGB(0, 0, 128);
  case COLOR_GRADIENTACTIVECAPTION:
    return RGB(166, 202, 240);
  case COLOR_GRADIENTINACTIVECAPTION:
    return RGB(192, 192, 192);
  default:
    return RGB(0, 0, 0);
  }
}

// clNone (0x1FFFFFFF) and clDefault (0x20000000) must be tested first. Neither has 0xFF as its
// high byte, so without this test the final mask would turn them into 0xFFFFFF and 0x000000.
TColor ColorToRGB(TColor color)
{
  if (color == clNone || color == clDefault)
    return clBlack;
  // Only the low byte indexes the palette. clBtnFace (0xFF00000F) gives index 15, and 0xFF000019
  // gives index 25, which resolves to black.
  if ((color & 0xFF000000u) == 0xFF000000u)
    return GetSysColor(static_cast<int>(color & 0xFF));
  // A plain colour keeps its RGB bytes, so 0x12345678 becomes 0x345678.
  return color & 0x00FFFFFF;
}
