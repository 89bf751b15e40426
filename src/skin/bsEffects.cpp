#include "skin/bsEffects.h"

#include "gfx/Canvas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__)
#include <tmmintrin.h>
#define CORVELLA_HAVE_SSSE3_PATH 1
#endif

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
  // f is normal here: f = (2^52 + fraction) * 2^(exponent - 1075), and the
  // exponent bound above keeps the shift at or below 62.
  const uint64_t bits = std::bit_cast<uint64_t>(f);
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF);
  const int64_t m = static_cast<int64_t>((bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52));
  const int shift = 1075 - exponent;
  if (shift < 0)  // |f| >= 2^53 never occurs for the factors used here
    return {};
  return {(bits >> 63) != 0 ? -m : m, shift};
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

// The blend kernel: out[i] = base[i] + round(w (other[i] - base[i])) for
// weights 0 <= w < 1, exactly as RoundLerp computes it.
//
// The vector path works in fixed point: M = w 2^30 to within 1, split into
// high and low 15-bit halves, gives v = d Mhi + 2^14 + floor(d Mlo / 2^15),
// which is (w d + 1/2) 2^15 to within 0.008 for |d| <= 255. Its floor over
// 2^15 is the rounded result unless the exact value lies within that
// distance of a rounding boundary, which shows as v mod 2^15 being 0 or
// 2^15 - 1; such channels (every exact tie among them) are redone by the
// exact scalar rule, so the output never differs from it.
struct TBlendWeight {
  TExactFactor Exact;
  int32_t HighPair = 0;  // int16 pair (Mhi, 2^14), as multiplied with (d, 1)
  int32_t LowPair = 0;   // int16 pair (Mlo, 0)
  bool Vector = false;   // the fixed-point form applies
};

TBlendWeight MakeBlendWeight(double w)
{
  TBlendWeight weight;
  weight.Exact = ExactFactor(w);
  if (w >= 0.0 && w < 1.0) {
    // Just below 1, m may round up to 2^30; 2^30 - 1 is still well within
    // the error the boundary check allows for.
    const int64_t m = std::min<int64_t>(static_cast<int64_t>(w * 0x1p30 + 0.5), (int64_t{1} << 30) - 1);
    weight.HighPair = static_cast<int32_t>((m >> 15) | (int64_t{1} << 30));
    weight.LowPair = static_cast<int32_t>(m & 0x7FFF);
    weight.Vector = true;
  }
  return weight;
}

inline uint8_t BlendChannel(int base, int other, const TExactFactor& w)
{
  return ClampChannel(RoundLerp(base, other - base, w));
}

constexpr int kBlock = 16;

// The weights of a run of channels, one lane per channel, or one lane for
// all when Constant (then the arrays hold that weight kBlock times).
struct TBlendLanes {
  const int32_t* High;
  const int32_t* Low;
  const TExactFactor* Exact;  // one per LanesPerExact lanes
  int LanesPerExact;
  bool Constant;

  const TExactFactor& ExactOf(int lane) const { return Exact[Constant ? 0 : lane / LanesPerExact]; }
};

// Every lane of a run of channels as weights for BlendChannels.
struct TBlendLaneTable {
  std::vector<int32_t> High, Low;
  std::vector<TExactFactor> Exact;
  bool Vector = true;

  explicit TBlendLaneTable(size_t lanes)
  {
    High.reserve(lanes);
    Low.reserve(lanes);
    Exact.reserve(lanes);
  }
  // One weight for the next `times` lanes; every Add must use the same times.
  void Add(const TBlendWeight& w, int times)
  {
    High.insert(High.end(), static_cast<size_t>(times), w.HighPair);
    Low.insert(Low.end(), static_cast<size_t>(times), w.LowPair);
    Exact.push_back(w.Exact);
    LanesPerExact = times;
    Vector = Vector && w.Vector;
  }
  TBlendLanes Lanes(bool constant) const
  {
    return {High.data(), Low.data(), Exact.data(), LanesPerExact, constant};
  }

  int LanesPerExact = 1;
};

void BlendScalar(uint8_t* out, const uint8_t* base, const uint8_t* other, int n, const TBlendLanes& lanes, int lane)
{
  for (int i = 0; i < n; ++i)
    out[i] = BlendChannel(base[i], other[i], lanes.ExactOf(lane + i));
}

#if defined(__SSE2__)
// (w d + 1/2) 2^15 of four lanes, given as (d, 1) int16 pairs; lanes near
// a rounding boundary are set in danger.
inline __m128i FixedStep(__m128i pairs, const int32_t* high, const int32_t* low, __m128i& danger)
{
  const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(high));
  const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(low));
  const __m128i v = _mm_add_epi32(_mm_madd_epi16(pairs, h), _mm_srai_epi32(_mm_madd_epi16(pairs, l), 15));
  const __m128i remainder = _mm_and_si128(_mm_add_epi32(v, _mm_set1_epi32(1)), _mm_set1_epi32(0x7FFF));
  danger = _mm_cmplt_epi32(remainder, _mm_set1_epi32(2));
  return _mm_srai_epi32(v, 15);
}

// Sixteen channels into out (which may be base or other). Returns a mask
// of the channels that lie near a rounding boundary: their output is not
// final, and their inputs are left in baseCopy and otherCopy.
inline unsigned BlendBlock(uint8_t* out, const uint8_t* base, const uint8_t* other, const int32_t* high,
                           const int32_t* low, uint8_t* baseCopy, uint8_t* otherCopy)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other));
  const __m128i baseLow = _mm_unpacklo_epi8(va, zero), baseHigh = _mm_unpackhi_epi8(va, zero);
  const __m128i dLow = _mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), baseLow);
  const __m128i dHigh = _mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), baseHigh);
  __m128i d0, d1, d2, d3;
  const __m128i s0 = FixedStep(_mm_unpacklo_epi16(dLow, ones), high, low, d0);
  const __m128i s1 = FixedStep(_mm_unpackhi_epi16(dLow, ones), high + 4, low + 4, d1);
  const __m128i s2 = FixedStep(_mm_unpacklo_epi16(dHigh, ones), high + 8, low + 8, d2);
  const __m128i s3 = FixedStep(_mm_unpackhi_epi16(dHigh, ones), high + 12, low + 12, d3);
  const __m128i result = _mm_packus_epi16(_mm_add_epi16(baseLow, _mm_packs_epi32(s0, s1)),
                                          _mm_add_epi16(baseHigh, _mm_packs_epi32(s2, s3)));
  const unsigned danger = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_packs_epi16(_mm_packs_epi32(d0, d1), _mm_packs_epi32(d2, d3))));
  if (danger != 0) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(baseCopy), va);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(otherCopy), vb);
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), result);
  return danger;
}

// One block with its boundary channels redone by the exact rule.
inline void BlendBlockExact(uint8_t* out, const uint8_t* base, const uint8_t* other, const TBlendLanes& lanes,
                            int lane)
{
  const int first = lanes.Constant ? 0 : lane;
  uint8_t baseCopy[kBlock], otherCopy[kBlock];
  unsigned danger = BlendBlock(out, base, other, lanes.High + first, lanes.Low + first, baseCopy, otherCopy);
  while (danger != 0) {
    const int j = __builtin_ctz(danger);
    danger &= danger - 1;
    out[j] = BlendChannel(baseCopy[j], otherCopy[j], lanes.ExactOf(lane + j));
  }
}
#endif

// Runs block(out, base, other, lane) over n channels in blocks of 16 and
// scalar(out, base, other, count, lane) over what is left. With n > 16 a
// ragged end is done as the last 16 channels instead, computed before
// anything is written (out may be an input) and stored last.
template <typename Block, typename Scalar>
void ForEachBlock(uint8_t* out, const uint8_t* base, const uint8_t* other, int n, Block block, Scalar scalar)
{
  const int whole = n - n % kBlock;
  const int tailStart = n - kBlock;
  const bool raggedEnd = n > kBlock && whole != n;
  uint8_t tail[kBlock];
  if (raggedEnd)
    block(tail, base + tailStart, other + tailStart, tailStart);
  for (int i = 0; i < whole; i += kBlock)
    block(out + i, base + i, other + i, i);
  if (raggedEnd)
    std::memcpy(out + whole, tail + (whole - tailStart), static_cast<size_t>(n - whole));
  else
    scalar(out + whole, base + whole, other + whole, n - whole, whole);
}

// n channels, in place into out (which is base or other); lanes as above,
// all of them Vector when the vector path is compiled in.
void BlendChannels(uint8_t* out, const uint8_t* base, const uint8_t* other, int n, const TBlendLanes& lanes)
{
  auto scalar = [&lanes](uint8_t* o, const uint8_t* b, const uint8_t* x, int count, int lane) {
    BlendScalar(o, b, x, count, lanes, lane);
  };
#if defined(__SSE2__)
  ForEachBlock(out, base, other, n,
               [&lanes](uint8_t* o, const uint8_t* b, const uint8_t* x, int lane) { BlendBlockExact(o, b, x, lanes, lane); },
               scalar);
#else
  scalar(out, base, other, n, 0);
#endif
}

// For one weight w: the int16 pair (M, 2^14) with M = round(w 2^15) when
// (d M + 2^14) >> 15 is the exact rounded step w d for every d in
// -255..255 with no tie among them, else 0. Checking all 511 steps once
// lets a whole image be blended with one product per channel and no
// boundary checks; the morph steps 0.2, 0.4, 0.6 and 0.8 all pass.
int32_t CheckedSinglePair(double w, const TExactFactor& exact)
{
  if (!(w >= 0.0 && w < 1.0))
    return 0;
  const int64_t m = std::llround(std::ldexp(w, 15));
  if (m > 32767)
    return 0;
  for (int d = -255; d <= 255; ++d) {
    const int step = RoundLerp(0, d, exact);
    if (RoundLerp(1, d, exact) - 1 != step)  // a tie: the parity of the base decides
      return 0;
    if (((d * m + 16384) >> 15) != step)
      return 0;
  }
  return static_cast<int32_t>(m | (int64_t{1} << 30));
}

// CheckedSinglePair for the last few weights: a morphing control steps
// through the same handful of weights again and again.
int32_t CachedCheckedSinglePair(double w, const TExactFactor& exact)
{
  struct TEntry {
    double Weight = -1.0;
    int32_t Pair = 0;
  };
  thread_local TEntry cache[8];
  thread_local unsigned next = 0;
  for (const TEntry& entry : cache)
    if (entry.Weight == w)
      return entry.Pair;
  const int32_t pair = CheckedSinglePair(w, exact);
  cache[next++ % 8] = {w, pair};
  return pair;
}

#if defined(__SSE2__)
// Sixteen channels with a checked single pair: base + ((d M + 2^14) >> 15).
inline void BlendBlockChecked(uint8_t* out, const uint8_t* base, const uint8_t* other, __m128i pair)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other));
  const __m128i baseLow = _mm_unpacklo_epi8(va, zero), baseHigh = _mm_unpackhi_epi8(va, zero);
  const __m128i dLow = _mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), baseLow);
  const __m128i dHigh = _mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), baseHigh);
  auto step = [&](__m128i pairs) { return _mm_srai_epi32(_mm_madd_epi16(pairs, pair), 15); };
  const __m128i stepsLow = _mm_packs_epi32(step(_mm_unpacklo_epi16(dLow, ones)), step(_mm_unpackhi_epi16(dLow, ones)));
  const __m128i stepsHigh =
      _mm_packs_epi32(step(_mm_unpacklo_epi16(dHigh, ones)), step(_mm_unpackhi_epi16(dHigh, ones)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_add_epi16(baseLow, stepsLow), _mm_add_epi16(baseHigh, stepsHigh)));
}

#if defined(CORVELLA_HAVE_SSSE3_PATH)
// The same sixteen channels with SSSE3's rounding multiply, which is
// (d M + 2^14) >> 15 for eight channels at once.
__attribute__((target("ssse3"), always_inline)) inline void BlendBlockRounded(uint8_t* out, const uint8_t* base,
                                                                              const uint8_t* other, __m128i factor)
{
  const __m128i zero = _mm_setzero_si128();
  const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
  const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(other));
  const __m128i baseLow = _mm_unpacklo_epi8(va, zero), baseHigh = _mm_unpackhi_epi8(va, zero);
  const __m128i dLow = _mm_sub_epi16(_mm_unpacklo_epi8(vb, zero), baseLow);
  const __m128i dHigh = _mm_sub_epi16(_mm_unpackhi_epi8(vb, zero), baseHigh);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_add_epi16(baseLow, _mm_mulhrs_epi16(dLow, factor)),
                                    _mm_add_epi16(baseHigh, _mm_mulhrs_epi16(dHigh, factor))));
}

// n channels with a checked single pair (see ForEachBlock for the ragged end,
// which is read before the blocks overwrite it).
__attribute__((target("ssse3"))) void BlendCheckedSsse3(uint8_t* out, const uint8_t* base, const uint8_t* other, int n,
                                                        int32_t single, const TExactFactor& exact)
{
  const __m128i factor = _mm_set1_epi16(static_cast<int16_t>(single & 0xFFFF));
  const int whole = n - n % kBlock;
  const int tailStart = n - kBlock;
  const bool raggedEnd = n > kBlock && whole != n;
  uint8_t tail[kBlock];
  if (raggedEnd)
    BlendBlockRounded(tail, base + tailStart, other + tailStart, factor);
  for (int i = 0; i < whole; i += kBlock)
    BlendBlockRounded(out + i, base + i, other + i, factor);
  if (raggedEnd) {
    std::memcpy(out + whole, tail + (whole - tailStart), static_cast<size_t>(n - whole));
  } else {
    for (int i = whole; i < n; ++i)
      out[i] = BlendChannel(base[i], other[i], exact);
  }
}

bool HasSsse3()
{
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}
#endif
#endif

// n channels blended with one weight: out = base + round(w (other - base)).
void BlendChannelsConstant(uint8_t* out, const uint8_t* base, const uint8_t* other, int n, double w)
{
  TBlendLaneTable table(kBlock);
  const TBlendWeight weight = MakeBlendWeight(w);
  table.Add(weight, kBlock);
  if (!table.Vector) {
    BlendScalar(out, base, other, n, table.Lanes(true), 0);
    return;
  }
#if defined(__SSE2__)
  if (const int32_t single = CachedCheckedSinglePair(w, weight.Exact)) {
#if defined(CORVELLA_HAVE_SSSE3_PATH)
    if (HasSsse3()) {
      BlendCheckedSsse3(out, base, other, n, single, weight.Exact);
      return;
    }
#endif
    const __m128i pair = _mm_set1_epi32(single);
    const TExactFactor exact = weight.Exact;
    ForEachBlock(
        out, base, other, n,
        [pair](uint8_t* o, const uint8_t* b, const uint8_t* x, int) { BlendBlockChecked(o, b, x, pair); },
        [exact](uint8_t* o, const uint8_t* b, const uint8_t* x, int count, int) {
          for (int i = 0; i < count; ++i)
            o[i] = BlendChannel(b[i], x[i], exact);
        });
    return;
  }
#endif
  BlendChannels(out, base, other, n, table.Lanes(true));
}

// Blends columns [first, first + weights.size()) of every row of a toward
// b: pixel = round(b + t (a - b)) with t the column's weight.
void MixColumns(TBitmap& a, const TBitmap& b, int first, const std::vector<double>& columnWeights)
{
  const int count = static_cast<int>(columnWeights.size());
  if (count <= 0)
    return;
  TBlendLaneTable table(static_cast<size_t>(count) * kPixelBytes);
  for (double t : columnWeights)
    table.Add(MakeBlendWeight(t), kPixelBytes);
  const TBlendLanes lanes = table.Lanes(false);
  for (int y = 0; y < a.Height(); ++y) {
    uint8_t* pa = a.ScanLine(y) + first * kPixelBytes;
    const uint8_t* pb = b.ScanLine(y) + first * kPixelBytes;
    if (table.Vector)
      BlendChannels(pa, pb, pa, count * kPixelBytes, lanes);
    else
      BlendScalar(pa, pb, pa, count * kPixelBytes, lanes, 0);
  }
}

// Blends row y of a toward b with weight t: pixel = round(b + t (a - b)).
void MixRow(TBitmap& a, const TBitmap& b, int y, double t)
{
  uint8_t* pa = a.ScanLine(y);
  BlendChannelsConstant(pa, b.ScanLine(y), pa, a.Width() * kPixelBytes, t);
}

// One fade of the gradients: from column (or row) `start`, over `count`
// positions in `direction`, t starts at 0 and grows by step per position,
// capped at 1. Positions outside [0, size) are passed over; from t = 1 on
// nothing changes. Returns the first position and the weights of the run
// that changes, in increasing position order.
std::pair<int, std::vector<double>> FadeWeights(int start, int direction, double step, int64_t count, int size)
{
  std::vector<double> run;
  int first = start;
  double t = 0.0;
  for (int64_t j = 0; j < count && t < 1.0; ++j) {
    const int64_t x = start + j * direction;
    if (direction > 0 ? x >= size : x < 0)
      break;
    if (x >= 0 && x < size) {
      if (run.empty())
        first = static_cast<int>(x);
      run.push_back(t);
    }
    t = std::min(t + step, 1.0);
  }
  if (direction < 0) {
    std::reverse(run.begin(), run.end());
    first = first - static_cast<int>(run.size()) + 1;
  }
  return {first, std::move(run)};
}

void MixFade(TBitmap& a, const TBitmap& b, int start, int direction, double step, int64_t count)
{
  const auto [first, weights] = FadeWeights(start, direction, step, count, a.Width());
  MixColumns(a, b, first, weights);
}

void MixRowFade(TBitmap& a, const TBitmap& b, int start, int direction, double step, int64_t count)
{
  const auto [first, weights] = FadeWeights(start, direction, step, count, a.Height());
  for (size_t i = 0; i < weights.size(); ++i)
    MixRow(a, b, first + static_cast<int>(i), weights[i]);
}

}  // namespace

TbsEffectBmp::TbsEffectBmp(int width, int height) : FBitmap(width, height) {}

TbsEffectBmp::TbsEffectBmp(const TBitmap& source) : FBitmap(source) {}

void TbsEffectBmp::DrawTo(TCanvas& canvas, int x, int y) const
{
  canvas.Draw(x, y, FBitmap);
}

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
  k = ClampFactor(k);
  if (k == 1.0) {
    std::memcpy(FBitmap.Bits(), b.FBitmap.Bits(), FBitmap.ByteSize());
    return;
  }
  // Both buffers share one layout, so they are blended as one run of bytes;
  // the row padding takes part harmlessly.
  uint8_t* pa = FBitmap.Bits();
  BlendChannelsConstant(pa, pa, b.FBitmap.Bits(), ByteSize(), k);
}

void TbsEffectBmp::MorphLeftGradient(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int w = std::max(1, std::min(RoundTimes(width, k), width - 1));
  // Columns 0 .. w; the rest keep A.
  MixFade(FBitmap, b.FBitmap, 0, +1, 1.0 / w, int64_t{w} + 1);
}

void TbsEffectBmp::MorphRightGradient(const TbsEffectBmp& b, double k)
{
  if (!SameSize(FBitmap, b.FBitmap))
    return;
  const int width = EffectWidth();
  const int s = std::clamp(width - RoundTimes(width, k), 0, width - 1);
  // Columns width - 1 down to s.
  MixFade(FBitmap, b.FBitmap, width - 1, -1, 1.0 / (width - s), width - s);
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
    MixRowFade(FBitmap, b.FBitmap, bandTop, -1, step, int64_t{bandTop} + 1);
    MixRowFade(FBitmap, b.FBitmap, bandBottom, +1, step, int64_t{height} - bandBottom);
    return;
  }
  // Along columns.
  const int a = RoundTimes(width, k);
  const int h = width / 2;
  const int bandLeft = std::max(0, h - a / 2), bandRight = std::min(width - 1, h + a / 2);
  const int half = (width - a) / 2;
  const double step = half == 0 ? 1.0 : 1.0 / half;
  if (bandRight >= bandLeft)
    for (int y = 0; y < height; ++y)
      std::memcpy(FBitmap.ScanLine(y) + bandLeft * kPixelBytes, b.FBitmap.ScanLine(y) + bandLeft * kPixelBytes,
                  static_cast<size_t>(bandRight - bandLeft + 1) * kPixelBytes);
  MixFade(FBitmap, b.FBitmap, bandLeft, -1, step, int64_t{bandLeft} + 1);
  MixFade(FBitmap, b.FBitmap, bandRight, +1, step, int64_t{width} - bandRight);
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

bool TbsMorphProgress::Step(bool hot)
{
  if (!IsBlending(hot))
    return false;
  FTicks += hot ? 1 : -1;
  return true;
}

double MorphStep(double k, bool hot)
{
  const long ticks = std::lround(ClampFactor(k) * MorphTicksPerFade) + (hot ? 1 : -1);
  return static_cast<double>(std::clamp<long>(ticks, 0, MorphTicksPerFade)) / MorphTicksPerFade;
}

bool MorphIsBlending(double k, bool hot)
{
  return hot ? k < 1.0 : k > 0.0;
}
