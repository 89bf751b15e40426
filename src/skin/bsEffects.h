#pragma once
// Image effects of the skin engine: the inactive-window effects and the
// blends between the normal and the hot image of a morphing button or
// caption.
//
// All of it is pixel arithmetic on TbsEffectBmp, a 24-bit top-down buffer
// (blue, green, red; rows padded to 4 bytes). Where a formula is rounded it
// is evaluated exactly on the double values of its constants and rounded to
// the nearest integer, ties to even; every computed channel is clamped to
// 0..255. The results are pixel-exact whatever path computes them.

#include <cstdint>
#include <random>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"

class TCanvas;

class TbsEffectBmp {
public:
  // A width x height buffer (black).
  TbsEffectBmp(int width, int height);
  // A copy of source's pixels.
  explicit TbsEffectBmp(const TBitmap& source);

  int EffectWidth() const { return FBitmap.Width(); }
  int EffectHeight() const { return FBitmap.Height(); }
  // Row stride times height.
  int ByteSize() const { return static_cast<int>(FBitmap.ByteSize()); }
  uint8_t* PixelData() { return FBitmap.Bits(); }
  const uint8_t* PixelData() const { return FBitmap.Bits(); }
  // The pixels as a drawable bitmap.
  TBitmap& Handle() { return FBitmap; }
  const TBitmap& Handle() const { return FBitmap; }

  // Copies the whole buffer to the canvas at (x, y).
  void DrawTo(TCanvas& canvas, int x, int y) const;

  // Out-of-range reads give black, writes do nothing.
  TColor GetPixel(int x, int y) const { return FBitmap.Pixel(x, y); }
  void SetPixel(int x, int y, TColor color) { FBitmap.SetPixel(x, y, color); }
  // Row y as width * 3 bytes, blue, green, red per pixel.
  void CopyRowOut(int y, uint8_t* buffer) const;
  void CopyRowIn(int y, const uint8_t* buffer);
  // Writes the image upside down into target, which takes this size.
  void FlipInto(TbsEffectBmp& target) const;

  // c' = round((1 - k) c + 255 k), k clamped to [0, 1].
  void Brightness(double k);
  // c' = round((1 - k) c), k clamped to [0, 1].
  void Darkness(double k);
  // All three channels become round(0.3 R + 0.59 G + 0.11 B).
  void Grayscale();
  // c' = c xor 255.
  void Invert();
  // Adds one random offset in -(n div 2) .. n - 1 - n div 2 to the three
  // channels of each pixel. n < 1 does nothing.
  void Noise(int n);
  void Noise(int n, std::mt19937& random);
  // Each pixel becomes the per-channel average (sum >> 2) of the pixels
  // (x1, y1), (x2, y1), (x1, y2), (x2, y2): x1 = x - n, or x when that is
  // negative; x2 = x + n, or width - x when x + n >= width (kept on the last
  // column); rows alike. Rows are done from the top, each in a scratch row,
  // reading the buffer as it stands: rows above are already blurred, the
  // current one is not. n < 1 does nothing.
  void SplitBlur(int n);

  // Blends of this image (A) toward b at progress k; the result replaces A.
  // A blend between images of different sizes does nothing.
  // round((1 - k) a + k b) per channel, k clamped to [0, 1].
  void MorphBlend(const TbsEffectBmp& b, double k);
  // B grows from the middle band outward (along rows when the image is
  // taller than wide), fading into A.
  void MorphGradient(const TbsEffectBmp& b, double k);
  // B shows at the left edge and fades into A toward column round(width k).
  void MorphLeftGradient(const TbsEffectBmp& b, double k);
  // B shows at the right edge and fades into A.
  void MorphRightGradient(const TbsEffectBmp& b, double k);
  // B slides in from the left (at least one column).
  void MorphLeftSlide(const TbsEffectBmp& b, double k);
  // B slides in from the right (at least one column).
  void MorphRightSlide(const TbsEffectBmp& b, double k);
  // B pushes A out to the right.
  void MorphPush(const TbsEffectBmp& b, double k);

private:
  TBitmap FBitmap;
};

// The blend a record's MorphKind selects: 0 MorphBlend, 1 MorphGradient,
// 2 MorphLeftGradient, 3 MorphRightGradient, 4 MorphLeftSlide,
// 5 MorphRightSlide, 6 MorphPush. Other values do nothing.
void ApplyMorph(TbsEffectBmp& a, const TbsEffectBmp& b, int morphKind, double k);

// The effect a skin's InactiveEffect selects for an inactive frame:
// 0 Brightness(0.5), 1 Darkness(0.3), 2 Grayscale, 3 Noise(50),
// 4 SplitBlur(1), 5 Invert. Other values do nothing.
void ApplyInactiveEffect(TbsEffectBmp& image, int inactiveEffect);

// Morph timing: every 20 ms tick moves the progress one fifth toward 1 while
// the object is hot and toward 0 when it is not. The progress is kept as a
// count of ticks, so a full fade is exactly five ticks either way; adding and
// subtracting 0.2 as a real number would leave 5.6e-17 after five releases.
constexpr int MorphTickInterval = 20;
constexpr int MorphTicksPerFade = 5;

class TbsMorphProgress {
public:
  // The blend factor 0, 0.2, ... 1 (ticks / 5, the nearest doubles).
  double Factor() const { return static_cast<double>(FTicks) / MorphTicksPerFade; }
  int Ticks() const { return FTicks; }
  // Jumps to the end of a fade: 1 (hot) or 0.
  void SetFull(bool hot) { FTicks = hot ? MorphTicksPerFade : 0; }
  // One tick toward the goal; false (and no change) when already there.
  bool Step(bool hot);
  // True while the goal is not reached.
  bool IsBlending(bool hot) const { return hot ? FTicks < MorphTicksPerFade : FTicks > 0; }

private:
  int FTicks = 0;
};

// The same on a stored factor: k is read as the nearest whole number of
// ticks, moved one tick toward the goal, clamped to [0, 1].
double MorphStep(double k, bool hot);
// True while k has not reached its goal (1 when hot, 0 otherwise): the
// object is then drawn blended, otherwise as its plain image.
bool MorphIsBlending(double k, bool hot);
