/*
 * CaptureScreen takes the picture once: it composes the top-level windows' back-buffers on black,
 * draws the arrow at the pointer, and keeps the result in Capture until ReleaseScreenCapture.
 * WriteScreenshotPng turns the kept picture into an 8-bit bottom-up DIB through the fixed palette,
 * then reorders the rows top-down and writes them as indexed PNG. The palette is built once on
 * first use and shared by the quantizer and the PNG writer, so an index means the same colour in
 * both.
 */
#include "crash/Screenshot.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "wm/Window.h"

namespace {

// Guards Capture. The four capture functions take it, so a write never sees a picture that is
// being replaced or released.
std::mutex CaptureLock;
// Null while no capture is held.
std::unique_ptr<TBitmap> Capture;

// The arrow: '#' outline, '.' fill, row by row from the tip.
constexpr const char* ArrowShape[] = {
    "#",           "##",          "#.#",         "#..#",        "#...#",       "#....#",      "#.....#",
    "#......#",    "#.......#",   "#........#",  "#.....#####", "#..#..#",     "#.# #..#",    "##  #..#",
    "#    #..#",   "     #..#",   "      #..#",  "      ##",
};

std::vector<TColor> MakePalette()
{
  static constexpr TColor standard[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                          0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                          0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // Indexes 0..15 are the standard colours, 16..231 the cube at 16 + r*36 + g*6 + b, and 232..255
  // the greys: 256 entries, so every index fits a uint8_t.
  std::vector<TColor> palette(standard, standard + 16);
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b)
        palette.push_back(RGB(static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                              static_cast<uint8_t>(b * 51)));
  // Greys between the cube's steps.
  for (int i = 1; i <= 24; ++i) {
    // i = 1 gives 10 and i = 24 gives 244, so the greys never repeat the cube's black or white.
    const auto level = static_cast<uint8_t>(i * 255 / 25);
    palette.push_back(RGB(level, level, level));
  }
  return palette;
}

int Distance(TColor a, TColor b)
{
  const int dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b), db = GetBValue(a) - GetBValue(b);
  // Squared distance is enough for comparing, so no square root is taken.
  return dr * dr + dg * dg + db * db;
}

}  // namespace

const std::vector<TColor>& FixedPalette()
{
  static const std::vector<TColor> palette = MakePalette();
  return palette;
}

uint8_t NearestPaletteIndex(TColor color)
{
  const std::vector<TColor>& palette = FixedPalette();
  // The nearest cube colour, then the nearest grey; the standard colours
  // only count when they are hit exactly (they repeat cube corners anyway).
  auto step = [](int value) { return (value + 25) / 51; };
  // step rounds a channel to the nearest of the six levels 0, 51, ..., 255. For (200, 10, 60) the
  // steps are 4, 0 and 1, giving index 16 + 144 + 0 + 1 = 161.
  const int cube = 16 + step(GetRValue(color)) * 36 + step(GetGValue(color)) * 6 + step(GetBValue(color));
  int best = cube;
  int bestDistance = Distance(color, palette[static_cast<size_t>(cube)]);
  const int grey = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
  // For an average of 128: (3200 + 127) / 255 = 13, which is level 132 at index 244. The clamp
  // keeps the result within the 24 greys.
  const int greyIndex = std::clamp((grey * 25 + 127) / 255, 1, 24);
  const int greyDistance = Distance(color, palette[static_cast<size_t>(231 + greyIndex)]);
  // Strictly less, so a tie keeps the cube colour. The result is always 16..255.
  if (greyDistance < bestDistance)
    best = 231 + greyIndex;
  return static_cast<uint8_t>(best);
}

TBitmap ComposeScreen(const TRect& screen)
{
  // The max(1, ...) gives an empty or inverted screen rectangle a 1 x 1 picture instead of none.
  TBitmap picture(std::max(1, screen.Width()), std::max(1, screen.Height()));
  picture.Fill(clBlack);
  std::vector<HWND> windows = EnumTopLevelWindows();  // topmost first
  // Walking from the bottom of the z-order up lets each higher window paint over the ones beneath
  // it.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    ReadBackBuffer(*it, [&](const TBitmap& buffer, const TRect& rect, const TRegion* shape) {
      // Makes the screen rectangle's top-left corner the picture's origin.
      const int x = rect.Left - screen.Left, y = rect.Top - screen.Top;
      if (shape == nullptr) {
        picture.CopyRect(x, y, buffer, buffer.BoundsRect());
        return;
      }
      // A shaped window (a skinned frame's rounded corners) shows only
      // inside its region.
      for (const TRect& part : shape->Rects())
        picture.CopyRect(x + part.Left, y + part.Top, buffer, part);
    });
  return picture;
}

void DrawCursorArrow(TBitmap& picture, int x, int y)
{
  // Spaces and row ends draw nothing, so the screen shows through around the arrow.
  for (int row = 0; row < static_cast<int>(std::size(ArrowShape)); ++row)
    for (int col = 0; ArrowShape[row][col] != '\0'; ++col) {
      const char c = ArrowShape[row][col];
      if (c == '#')
        picture.SetPixel(x + col, y + row, clBlack);
      else if (c == '.')
        picture.SetPixel(x + col, y + row, clWhite);
    }
}

TDib8 ToDib8(const TBitmap& picture)
{
  TDib8 dib;
  dib.Width = picture.Width();
  dib.Height = picture.Height();
  // Rounds each row up to a multiple of 4 bytes: a width of 10 gives a stride of 12. The padding
  // bytes stay 0.
  dib.Stride = (dib.Width + 3) & ~3;
  dib.Bits.assign(static_cast<size_t>(dib.Stride) * static_cast<size_t>(dib.Height), 0);
  for (int y = 0; y < dib.Height; ++y) {
    // Picture row y goes to DIB row Height-1-y, because the DIB stores its rows bottom to top.
    uint8_t* row = dib.Bits.data() + static_cast<size_t>(dib.Height - 1 - y) * static_cast<size_t>(dib.Stride);
    for (int x = 0; x < dib.Width; ++x)
      row[x] = NearestPaletteIndex(picture.Pixel(x, y));
  }
  return dib;
}

void WriteDibPng(TStream& stream, const TDib8& dib)
{
  // Unpadded and top-down: Width * Height indexes.
  std::vector<uint8_t> indexes(static_cast<size_t>(dib.Width) * static_cast<size_t>(dib.Height));
  for (int y = 0; y < dib.Height; ++y) {
    const uint8_t* row =
        dib.Bits.data() + static_cast<size_t>(dib.Height - 1 - y) * static_cast<size_t>(dib.Stride);
    std::copy(row, row + dib.Width, indexes.begin() + static_cast<ptrdiff_t>(y) * dib.Width);
  }
  // The same palette the indexes were chosen from.
  WritePngIndexed(stream, dib.Width, dib.Height, indexes, FixedPalette());
}

void CaptureScreen()
{
  const TRect screen = GetScreenRect();
  // Composed and drawn before the lock is taken, so the lock is held only for the swap.
  auto picture = std::make_unique<TBitmap>(ComposeScreen(screen));
  const TPoint cursor = GetCursorPos();
  DrawCursorArrow(*picture, cursor.X - screen.Left, cursor.Y - screen.Top);
  std::lock_guard<std::mutex> lock(CaptureLock);
  // Replaces any earlier capture.
  Capture = std::move(picture);
}

bool HasScreenCapture()
{
  std::lock_guard<std::mutex> lock(CaptureLock);
  return Capture != nullptr;
}

bool WriteScreenshotPng(const std::string& fileName)
{
  std::lock_guard<std::mutex> lock(CaptureLock);
  // Returns before the stream is opened, so no file is created.
  if (!Capture)
    return false;
  // A failure while opening, quantizing or writing becomes false rather than an exception.
  try {
    TFileStream file(fileName, fmCreate);
    // The lock stays held while encoding, so a concurrent release waits until the file is written.
    WriteDibPng(file, ToDib8(*Capture));
    return true;
  } catch (...) {
    return false;
  }
}

void ReleaseScreenCapture()
{
  std::lock_guard<std::mutex> lock(CaptureLock);
  Capture.reset();
}
