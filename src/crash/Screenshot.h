#pragma once
// The screenshot that may go with a mailed report: the program's own
// top-level windows composed at their screen positions on black, the arrow
// at the pointer, reduced to a fixed 256-colour palette and written as PNG.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"

class TStream;

// Takes the capture (at the start of a report). Reads every window's
// back-buffer under the window system's lock; never waits for a window's
// thread.
void CaptureScreen();
bool HasScreenCapture();
// Writes the capture as PNG; false (and nothing written) without a capture
// or when the file cannot be written.
bool WriteScreenshotPng(const std::string& fileName);
void ReleaseScreenCapture();

// The parts, for the tests.
// The program's windows on a black picture of the screen's size.
TBitmap ComposeScreen(const TRect& screen);
// The arrow pointer with its tip at (x, y).
void DrawCursorArrow(TBitmap& picture, int x, int y);
// 16 standard colours, a 6 x 6 x 6 colour cube and 24 greys.
const std::vector<TColor>& FixedPalette();
uint8_t NearestPaletteIndex(TColor color);
// The picture as an 8-bit device-independent bitmap: rows bottom to top,
// each padded to a multiple of 4 bytes.
struct TDib8 {
  int Width = 0, Height = 0, Stride = 0;
  std::vector<uint8_t> Bits;
};
TDib8 ToDib8(const TBitmap& picture);
// The PNG of such a bitmap: rows from the top, each the first Width bytes of
// its padded row.
void WriteDibPng(TStream& stream, const TDib8& dib);
