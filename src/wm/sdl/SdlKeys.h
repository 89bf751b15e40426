#pragma once
// SDL key codes to the classic virtual keys.

#include <cstdint>

// 0 for keys the program has no virtual key for.
int VirtualKeyFromSdl(int32_t keycode);
