#include "skin/bsEffects.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kPixelBytes = 3;

// Exact rounding. A formula such as (1 - k) a + k b is evaluated exactly on
// the double values of its constants (k, 0.3, ...), as a + k (b - a), and
// rounded to the nearest integer with ties to even. Plain double arithmetic
// would round 1 - k first and land on the wrong side of a tie: Darkness(0.3)
// of 255 is 255 - 0.29999999999999998889... * 255 = 178.5000000000000028,
// which must give 179.

// A factor f held as M / 2^Shift with M an integer (|M| < 2^53) and
// 0 <= Shift <= 62, so that M * d fits 64 bits for |d| <= 255. Factors with
// |f| < 2^-10 move no channel by half a step and are held as 0.
struct TExactFactor {
  int64_t M = 0;
  int Shift = 0;
};

TExactFactor ExactFactor(double f)
{
  if (!(std::fabs(f) >= 0x1p-10) || !std::isfinite(f))
    return {};
  int exponent = 0;
  const double mantissa = std::frexp(f, &exponent);  // f = mantissa * 2^exponent, 0.5 <= |mantissa| < 1
  int64_t m = static_cast<int64_t>(std::ldexp(mantissa, 53));
  int shift = 53 - exponent;
  while (shift > 0 && (m & 1) == 0) {
    m >>= 1;
    --shift;
  }
  if (shift < 0)  // |f| >= 2^53 never occurs for the factors used here
    return {};
  return {m, shift};
}

// round(a + f d), ties to even, exactly; |d| <= 255.
inline int RoundLerp(int a, int d, const TExactFactor& f)
{
  const int64_t p = f.M * d;
  if (f.Shift == 0)
    return a + static_cast<int>(p);
  const int64_t q = p >> f.Shift;  // floor
  const int64_t r = p - (q << f.Shift);
  const int64_t half = int64_t{1} << (f.Shift - 1);
  const int n = a + static_cast<int>(q);
  if (r > half)
    return n + 1;
  if (r == half)
    return n + (n & 1);
  return n;
}

inline uint8_t ClampChannel(int value)
{
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

// round(n k), ties to even, exactly, as an int kept far from overflow.
int RoundTimes(int n, double k)
{
  if (!std::isfinite(k) || std::fabs(k) >= 0x1p20)
    return k > 0 ? 1000000000 : (k < 0 ? -1000000000 : 0);
  if (k == 0.0 || n == 0)
    return 0;
  int exponent = 0;
  const double mantissa = std::frexp(k, &exponent);
  const __int128 p = static_cast<__int128>(static_cast<int64_t>(std::ldexp(mantissa, 53))) * n;
  const int shift = 53 - exponent;  // > 0 because |k| < 2^20
  const __int128 q = p >> shift;
  const __int128 r = p - (q << shift);
  const __int128 half = static_cast<__int128>(1) << (shift - 1);
  __int128 result = q;
  if (r > half || (r == half && (q & 1) != 0))
    result += 1;
  return static_cast<int>(std::clamp<__int128>(result, -1000000000, 1000000000));
}

inline double ClampFactor(double k)
{
  if (!(k == k))
    return 0.0;
  return std::clamp(k, 0.0, 1.0);
}

// The weighted pixel round(t a + (1 - t) b) = round(b + t (a - b)) of the
// gradients, for a weight t held exactly.
inline void MixPixel(uint8_t* a, const uint8_t* b, const TExactFactor& t)
{
  for (int c = 0; c < kPixelBytes; ++c)
    a[c] = ClampChannel(RoundLerp(b[c], a[c] - b[c], t));
}

bool SameSize(const TBitmap& a, const TBitmap& b)
{
  return a.Width() == b.Width() && a.Height() == b.Height() && !a.Empty();
}

// Applies a byte-to-byte table to every channel.
void ApplyTable(TBitmap& bitmap, const uint8_t (&table)[256])
{
  const int rowBytes = bitmap.Width() * kPixelBytes;
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    for (int i = 0; i < rowBytes; ++i)
      row[i] = table[row[i]];
  }
}

}  // namespace

TbsEffectBmp::TbsEffectBmp(int width, int height) : FBitmap(width, height) {}

TbsEffectBmp::TbsEffectBmp(const TBitmap& source) : FBitmap(source) {}

void TbsEffectBmp::CopyRowOut(int y, uint8_t* buffer) const
{
  if (y >= 0 && y < EffectHeight())
    std::memcpy(buffer, FBitmap.ScanLine(y), static_cast<size_t>(EffectWidth()) * kPixelBytes);
}

void TbsEffectBmp::CopyRowIn(int y, const uint8_t* buffer)
{
  if (y >= 0 && y < EffectHeight())
    std::memcpy(FBitmap.ScanLine(y), buffer, static_cast<size_t>(EffectWidth()) * kPixelBytes);
}

void TbsEffectBmp::FlipInto(TbsEffectBmp& target) const
{
  if (&target == this) {
    TbsEffectBmp copy(FBitmap);
    copy.FlipInto(target);
    return;
  }
  target.FBitmap.SetSize(EffectWidth(), EffectHeight());
  const size_t rowBytes = static_cast<size_t>(EffectWidth()) * kPixelBytes;
  for (int y = 0; y < EffectHeight(); ++y)
    std::memcpy(target.FBitmap.ScanLine(EffectHeight() - 1 - y), FBitmap.ScanLine(y), rowBytes);
}

// ---------------------------------------------------------------------------
// Effects on one image

void TbsEffectBmp::Brightness(double k)
{
  // c + k (255 - c): a channel maps through a table.
  const TExactFactor f = ExactFactor(ClampFactor(k));
  uint8_t table[256];
  for (int c = 0; c < 256; ++c)
    table[c] = ClampChannel(RoundLerp(c, 255 - c, f));
  ApplyTable(FBitmap, table);
}

void TbsEffectBmp::Darkness(double k)
{
  const TExactFactor f = ExactFactor(ClampFactor(k));
  uint8_t table[256];
  for (int c = 0; c < 256; ++c)
    table[c] = ClampChannel(RoundLerp(c, -c, f));
  ApplyTable(FBitmap, table);
}

void TbsEffectBmp::Grayscale()
{
  // 0.3 R + 0.59 G + 0.11 B exactly, in fixed point with 56 fraction bits:
  // each weight's double value is a whole multiple of 2^-56 and the sum of
  // 255 times all three stays below 2^64.
  static const uint64_t red = static_cast<uint64_t>(std::ldexp(0.3, 56));
  static const uint64_t green = static_cast<uint64_t>(std::ldexp(0.59, 56));
  static const uint64_t blue = static_cast<uint64_t>(std::ldexp(0.11, 56));
  constexpr uint64_t fraction = (uint64_t{1} << 56) - 1, half = uint64_t{1} << 55;
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* p = FBitmap.ScanLine(y);
    for (int x = 0; x < EffectWidth(); ++x, p += kPixelBytes) {
      const uint64_t sum = red * p[2] + green * p[1] + blue * p[0];
      uint64_t g = sum >> 56;
      const uint64_t r = sum & fraction;
      if (r > half || (r == half && (g & 1) != 0))
        ++g;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min<uint64_t>(g, 255));
    }
  }
}

void TbsEffectBmp::Invert()
{
  uint8_t table[256];
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<uint8_t>(c ^ 255);
  ApplyTable(FBitmap, table);
}

void TbsEffectBmp::Noise(int n)
{
  thread_local std::mt19937 random{std::random_device{}()};
  Noise(n, random);
}

void TbsEffectBmp::Noise(int n, std::mt19937& random)
{
  if (n < 1)
    return;
  std::uniform_int_distribution<int> draw(0, n - 1);
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* p = FBitmap.ScanLine(y);
    for (int x = 0; x < EffectWidth(); ++x, p += kPixelBytes) {
      const int d = draw(random) - n / 2;
      for (int c = 0; c < kPixelBytes; ++c)
        p[c] = ClampChannel(p[c] + d);
    }
  }
}

void TbsEffectBmp::SplitBlur(int n)
{
  const int width = EffectWidth(), height = EffectHeight();
  if (n < 1 || width < 1 || height < 1)
    return;
  // The far neighbour is mirrored as size - position once it would leave
  // the image; that index equals the size at position 0, so it is kept on
  // the last row or column.
  auto nearIndex = [n](int i) { return i - n < 0 ? i : i - n; };
  auto farIndex = [n](int i, int size) { return i + n >= size ? std::min(size - i, size - 1) : i + n; };
  std::vector<uint8_t> scratch(static_cast<size_t>(width) * kPixelBytes);
  for (int y = 0; y < height; ++y) {
    // The row is changed in a scratch copy; the four pixels come from the
    // buffer, where rows above are already blurred and this row is not yet.
    const uint8_t* row1 = FBitmap.ScanLine(nearIndex(y));
    const uint8_t* row2 = FBitmap.ScanLine(farIndex(y, height));
    for (int x = 0; x < width; ++x) {
      const int x1 = nearIndex(x) * kPixelBytes, x2 = farIndex(x, width) * kPixelBytes;
      for (int c = 0; c < kPixelBytes; ++c)
        scratch[x * kPixelBytes + c] =
            static_cast<uint8_t>((row1[x1 + c] + row1[x2 + c] + row2[x1 + c] + row2[x2 + c]) >> 2);
    }
    CopyRowIn(y, scratch.data());
  }
}

// ---------------------------------------------------------------------------
// Blends toward b

void TbsEffectBmp::MorphBlend(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  // round(a + k (b - a)) depends on a only through its parity at a tie, so
  // one table over d = b - a holds the rounded step (times two) plus a tie
  // bit: result = a + step, made even on a tie.
  const TExactFactor f = ExactFactor(ClampFactor(k));
  int16_t steps[511];
  for (int d = -255; d <= 255; ++d) {
    const int down = RoundLerp(0, d, f), tieCheck = RoundLerp(1, d, f) - 1;
    // down and tieCheck differ only when a + k d sits exactly on a half.
    steps[d + 255] = static_cast<int16_t>(down != tieCheck ? (std::min(down, tieCheck) * 2 + 1) : down * 2);
  }
  const int rowBytes = EffectWidth() * kPixelBytes;
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    for (int i = 0; i < rowBytes; ++i) {
      const int a = pa[i];
      const int entry = steps[pb[i] - a + 255];
      int result = a + (entry >> 1);
      result += result & entry & 1;
      pa[i] = ClampChannel(result);
    }
  }
}

void TbsEffectBmp::MorphLeftGradient(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int w = std::max(1, std::min(RoundTimes(width, k), width - 1));
  const double step = 1.0 / w;
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    double t = 0.0;
    for (int x = 0; x <= std::min(w, width - 1); ++x) {
      MixPixel(pa + x * kPixelBytes, pb + x * kPixelBytes, ExactFactor(t));
      t = std::min(t + step, 1.0);
    }
  }
}

void TbsEffectBmp::MorphRightGradient(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int s = std::clamp(width - RoundTimes(width, k), 0, width - 1);
  const double step = 1.0 / (width - s);
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    double t = 0.0;
    for (int x = width - 1; x >= s; --x) {
      MixPixel(pa + x * kPixelBytes, pb + x * kPixelBytes, ExactFactor(t));
      t = std::min(t + step, 1.0);
    }
  }
}

void TbsEffectBmp::MorphGradient(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth(), height = EffectHeight();
  if (height > width) {
    // Along rows: a band of B rows in the middle, fading into A above and
    // below it.
    const int a = RoundTimes(height, k);
    const int h = height / 2;
    const int bandTop = std::max(0, h - a / 2), bandBottom = std::min(height - 1, h + a / 2);
    int d = (height - 1 - a) / 2;
    if (a >= height && (a - height) % 2 == 0)
      d += 1;
    const double step = d == 0 ? 0.0 : 1.0 / d;
    const size_t rowBytes = static_cast<size_t>(width) * kPixelBytes;
    for (int y = bandTop; y <= bandBottom; ++y)
      std::memcpy(FBitmap.ScanLine(y), b.FBitmap.ScanLine(y), rowBytes);
    auto mixRow = [&](int y, double t) {
      if (y < 0 || y >= height)
        return;
      uint8_t* pa = FBitmap.ScanLine(y);
      const uint8_t* pb = b.FBitmap.ScanLine(y);
      for (int x = 0; x < width; ++x)
        MixPixel(pa + x * kPixelBytes, pb + x * kPixelBytes, ExactFactor(t));
    };
    double t = 0.0;
    // Once t is 1 the remaining rows keep A.
    for (int y = bandTop; y >= 0 && t < 1.0; --y) {
      mixRow(y, t);
      t = std::min(t + step, 1.0);
    }
    t = 0.0;
    for (int y = bandBottom; y <= height - 1 && t < 1.0; ++y) {
      mixRow(y, t);
      t = std::min(t + step, 1.0);
    }
    return;
  }
  // Along columns.
  const int a = RoundTimes(width, k);
  const int h = width / 2;
  const int bandLeft = std::max(0, h - a / 2), bandRight = std::min(width - 1, h + a / 2);
  const int half = (width - a) / 2;
  const double step = half == 0 ? 1.0 : 1.0 / half;
  for (int y = 0; y < height; ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    if (bandRight >= bandLeft)
      std::memcpy(pa + bandLeft * kPixelBytes, pb + bandLeft * kPixelBytes,
                  static_cast<size_t>(bandRight - bandLeft + 1) * kPixelBytes);
    double t = 0.0;
    for (int x = bandLeft; x >= 0 && t < 1.0; --x) {
      if (x < width)
        MixPixel(pa + x * kPixelBytes, pb + x * kPixelBytes, ExactFactor(t));
      t = std::min(t + step, 1.0);
    }
    t = 0.0;
    for (int x = bandRight; x <= width - 1 && t < 1.0; ++x) {
      if (x >= 0)
        MixPixel(pa + x * kPixelBytes, pb + x * kPixelBytes, ExactFactor(t));
      t = std::min(t + step, 1.0);
    }
  }
}

void TbsEffectBmp::MorphLeftSlide(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int s = std::max(1, std::min(RoundTimes(width, k), width - 1));
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    for (int x = 0; x < s && x < width; ++x)
      std::memcpy(pa + x * kPixelBytes, pb + std::min(width - s + x, width - 1) * kPixelBytes, kPixelBytes);
  }
}

void TbsEffectBmp::MorphRightSlide(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int s = std::max(1, std::min(RoundTimes(width, k), width - 1));
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    for (int x = std::max(0, width - s); x < width; ++x)
      std::memcpy(pa + x * kPixelBytes, pb + (x - (width - s)) * kPixelBytes, kPixelBytes);
  }
}

void TbsEffectBmp::MorphPush(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int s = std::clamp(RoundTimes(width, k), 0, width - 1);
  std::vector<uint8_t> original(static_cast<size_t>(width) * kPixelBytes);
  for (int y = 0; y < EffectHeight(); ++y) {
    uint8_t* pa = FBitmap.ScanLine(y);
    const uint8_t* pb = b.FBitmap.ScanLine(y);
    std::memcpy(original.data(), pa, original.size());
    for (int x = width - 1; x >= s; --x)
      std::memcpy(pa + x * kPixelBytes, original.data() + (x == s ? 0 : x - s - 1) * kPixelBytes, kPixelBytes);
    for (int x = 0; x <= s; ++x)
      std::memcpy(pa + x * kPixelBytes, pb + std::min(width - s - 1 + x, width - 1) * kPixelBytes, kPixelBytes);
  }
}

// ---------------------------------------------------------------------------

void ApplyMorph(TbsEffectBmp& a, const TbsEffectBmp& b, int morphKind, double k)
{
  switch (morphKind) {
    case 0: a.MorphBlend(b, k); break;
    case 1: a.MorphGradient(b, k); break;
    case 2: a.MorphLeftGradient(b, k); break;
    case 3: a.MorphRightGradient(b, k); break;
    case 4: a.MorphLeftSlide(b, k); break;
    case 5: a.MorphRightSlide(b, k); break;
    case 6: a.MorphPush(b, k); break;
    default: break;
  }
}

void ApplyInactiveEffect(TbsEffectBmp& image, int inactiveEffect)
{
  switch (inactiveEffect) {
    case 0: image.Brightness(0.5); break;
    case 1: image.Darkness(0.3); break;
    case 2: image.Grayscale(); break;
    case 3: image.Noise(50); break;
    case 4: image.SplitBlur(1); break;
    case 5: image.Invert(); break;
    default: break;
  }
}

double MorphStep(double k, bool hot)
{
  return ClampFactor(hot ? k + 0.2 : k - 0.2);
}

bool MorphIsBlending(double k, bool hot)
{
  return hot ? k < 1.0 : k > 0.0;
}
