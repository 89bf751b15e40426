#include "gfx/Color.h"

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

TColor ColorToRGB(TColor color)
{
  if (color == clNone || color == clDefault)
    return clBlack;
  if ((color & 0xFF000000u) == 0xFF000000u)
    return GetSysColor(static_cast<int>(color & 0xFF));
  return color & 0x00FFFFFF;
}
