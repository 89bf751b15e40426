/*
 * Maps SDL key codes to the classic virtual-key numbers the window system uses, by offset for the
 * three contiguous ranges and by a table for the rest.
 */
#include "wm/sdl/SdlKeys.h"

#include <SDL_keycode.h>

#include "wm/Messages.h"

int VirtualKeyFromSdl(int32_t keycode)
{
  // Letters come out upper case whatever the shift state: SDLK_c gives 'A' + 2, which is 'C'.
  if (keycode >= SDLK_a && keycode <= SDLK_z)
    return 'A' + (keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9)
    return '0' + (keycode - SDLK_0);
  // F1 to F12 map by offset, so SDLK_F5 gives VK_F1 + 4; F13 and up fall through to 0.
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
    return VK_F1 + (keycode - SDLK_F1);
  switch (keycode) {
  case SDLK_BACKSPACE: return VK_BACK;
  case SDLK_TAB: return VK_TAB;
  // The keypad's Enter and the main Enter give the same virtual key.
  case SDLK_RETURN:
  case SDLK_KP_ENTER: return VK_RETURN;
  case SDLK_LSHIFT:
  case SDLK_RSHIFT: return VK_SHIFT;
  case SDLK_LCTRL:
  case SDLK_RCTRL: return VK_CONTROL;
  case SDLK_LALT:
  case SDLK_RALT: return VK_MENU;
  case SDLK_PAUSE: return VK_PAUSE;
  case SDLK_CAPSLOCK: return VK_CAPITAL;
  case SDLK_ESCAPE: return VK_ESCAPE;
  case SDLK_SPACE: return VK_SPACE;
  case SDLK_PAGEUP: return VK_PRIOR;
  case SDLK_PAGEDOWN: return VK_NEXT;
  case SDLK_END: return VK_END;
  case SDLK_HOME: return VK_HOME;
  case SDLK_LEFT: return VK_LEFT;
  case SDLK_UP: return VK_UP;
  case SDLK_RIGHT: return VK_RIGHT;
  case SDLK_DOWN: return VK_DOWN;
  case SDLK_INSERT: return VK_INSERT;
  case SDLK_DELETE: return VK_DELETE;
  case SDLK_APPLICATION: return VK_APPS;
  // Every other key, keypad digits included, gives 0.
  default: return 0;
  }
}
