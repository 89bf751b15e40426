/*
 * Turns a 24-bit picture into a GIF colour table plus one index per pixel. ReduceColors picks a
 * method, and each method builds its table and a rule that gives a pixel's index. MapPixels
 * applies that rule to every pixel in row order, gives the kept colour a last entry of its own and
 * pads the table to 2, 16 or 256 entries. The popular and median-cut methods first count the
 * picture's distinct colours with Histogram. The grey, fixed-level and pure-RGB methods use tables
 * built in advance and compute each index arithmetically.
 */
#include "gif/GifColorReduction.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <limits>
#include <unordered_map>

namespace {

// The table size limit of a GIF frame; each method asks for one entry fewer when a kept colour
// needs its own.
constexpr int kMaxEntries = 256;

TColor PixelColor(const uint8_t* bgr) { return RGB(bgr[2], bgr[1], bgr[0]); }

// Only 1, 4 and 8 bits are produced: 3 colours give 4 bits, so a 16-entry table, and 17 colours
// give 8 bits.
int BitsFor(size_t count)
{
  if (count <= 2)
    return 1;
  if (count <= 16)
    return 4;
  return 8;
}

// Squared distance in RGB; the largest value, 3 x 255^2 = 195075, fits easily in an int.
int ColorDistance(TColor a, TColor b)
{
  const int dr = GetRValue(a) - GetRValue(b);
  const int dg = GetGValue(a) - GetGValue(b);
  const int db = GetBValue(a) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}

// Finds the nearest of a fixed set of colours, remembering every answer.
// The entry `excluded` (the kept colour) is never chosen.
class TNearestColor {
public:
  // FColors is held by reference, so the vector passed in must outlive this object and must not
  // change while it is used, or the cached answers go stale.
  TNearestColor(const std::vector<TColor>& colors, int excluded) : FColors(colors), FExcluded(excluded) {}

  uint8_t operator()(TColor color)
  {
    const auto found = FCache.find(color);
    if (found != FCache.end())
      return found->second;
    // The strict < keeps the lowest index on a tie; with an empty table the answer is 0.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < static_cast<int>(FColors.size()); ++i) {
      if (i == FExcluded)
        continue;
      const int distance = ColorDistance(color, FColors[static_cast<size_t>(i)]);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    FCache.emplace(color, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  }

private:
  const std::vector<TColor>& FColors;
  int FExcluded;
  std::unordered_map<TColor, uint8_t> FCache;
};

// Runs indexOf(color, x, y) over every pixel, sending pixels of keepColor to
// an extra entry holding that colour.
TReducedPicture MapPixels(const TBitmap& picture, std::vector<TColor> colors, TColor keepColor,
                          const std::function<uint8_t(TColor, int, int)>& indexOf)
{
  TReducedPicture result;
  int keepIndex = -1;
  if (keepColor != clNone) {
    // The kept colour must have one entry only: a reader takes every pixel
    // of that colour as transparent, and the writer marks the first entry
    // of it. An entry of the reduced table that equals it (black in a fixed
    // palette, say) moves by one step per channel, so the pixels mapped to
    // it look the same and stay opaque.
    for (TColor& color : colors)
      if (color == keepColor) {
        // For example, black 0,0,0 becomes 1,1,1 and white 255,255,255 becomes 254,254,254.
        auto step = [](uint8_t value) { return static_cast<uint8_t>(value < 255 ? value + 1 : value - 1); };
        color = RGB(step(GetRValue(color)), step(GetGValue(color)), step(GetBValue(color)));
      }
    // The kept colour is appended after the reduced entries, so its index is the table size before
    // the push. Each method asks for at most 255 entries when a colour is kept, so the index fits
    // a byte.
    keepIndex = static_cast<int>(colors.size());
    colors.push_back(keepColor);
  }
  const int width = picture.Width();
  result.Indexes.resize(static_cast<size_t>(width) * static_cast<size_t>(picture.Height()));
  uint8_t* out = result.Indexes.data();
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const TColor color = PixelColor(row + 3 * x);
      *out++ = color == keepColor ? static_cast<uint8_t>(keepIndex) : indexOf(color, x, y);
    }
  }
  // Bits counts the kept entry too, so 255 grey levels plus the kept colour fill exactly 256
  // entries. The rest of a table is padded with black, and an empty table becomes two black
  // entries.
  result.Bits = BitsFor(colors.size());
  colors.resize(size_t{1} << result.Bits, clBlack);
  result.Colors = std::move(colors);
  return result;
}

struct THistogramEntry {
  TColor Color;
  uint32_t Count;
};

// The distinct colours of the picture (without keepColor) in the order they
// first appear, with their pixel counts.
std::vector<THistogramEntry> Histogram(const TBitmap& picture, TColor keepColor)
{
  // positions maps a colour to its slot in entries, so the list keeps first-appearance order. The
  // stable sort in ReducePopular relies on that order to break ties in counts.
  std::unordered_map<TColor, uint32_t> positions;
  std::vector<THistogramEntry> entries;
  for (int y = 0; y < picture.Height(); ++y) {
    const uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x) {
      const TColor color = PixelColor(row + 3 * x);
      if (color == keepColor)
        continue;
      const auto [it, inserted] = positions.try_emplace(color, static_cast<uint32_t>(entries.size()));
      if (inserted)
        entries.push_back({color, 0});
      ++entries[it->second].Count;
    }
  }
  return entries;
}

TReducedPicture ReducePopular(const TBitmap& picture, TColor keepColor)
{
  std::vector<THistogramEntry> entries = Histogram(picture, keepColor);
  // Room is 256, or 255 when the kept colour needs its own entry.
  const size_t room = keepColor == clNone ? kMaxEntries : kMaxEntries - 1;
  // The colours are ranked only when there are too many. The most frequent stay, with equal counts
  // kept in first-appearance order, and the dropped colours later map to the nearest colour that
  // stayed.
  if (entries.size() > room) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const THistogramEntry& a, const THistogramEntry& b) { return a.Count > b.Count; });
    entries.resize(room);
  }
  std::vector<TColor> colors;
  std::unordered_map<TColor, uint8_t> exact;
  for (const THistogramEntry& entry : entries) {
    exact.emplace(entry.Color, static_cast<uint8_t>(colors.size()));
    colors.push_back(entry.Color);
  }
  // nearest only runs for dropped colours, since every kept entry is found in exact first. It
  // refers to this colors vector, not to MapPixels' copy with the appended entry, so it never
  // returns the kept colour's index.
  TNearestColor nearest(colors, -1);
  return MapPixels(picture, colors, keepColor, [&](TColor color, int, int) {
    const auto found = exact.find(color);
    return found != exact.end() ? found->second : nearest(color);
  });
}

TReducedPicture ReduceGrayscale(const TBitmap& picture, TColor keepColor)
{
  // With no kept colour there are 256 levels and a pixel's index equals its luminance; with 255
  // levels, grey i is i * 255 / 254.
  const int levels = keepColor == clNone ? kMaxEntries : kMaxEntries - 1;
  std::vector<TColor> colors;
  for (int i = 0; i < levels; ++i) {
    const auto grey = static_cast<uint8_t>(i * 255 / (levels - 1));
    colors.push_back(RGB(grey, grey, grey));
  }
  return MapPixels(picture, colors, keepColor, [&](TColor color, int, int) {
    // The weights 77, 150 and 29 sum to 256, so the shift keeps the luminance in 0 to 255.
    const int luminance = (GetRValue(color) * 77 + GetGValue(color) * 150 + GetBValue(color) * 29) >> 8;
    // Rounds to the nearest level: luminance 128 with 255 levels gives (128 * 254 + 127) / 255 =
    // 127.
    return static_cast<uint8_t>((luminance * (levels - 1) + 127) / 255);
  });
}

// Median cut: the box of colours with the widest channel is split at its
// weighted median until there are enough boxes; each box becomes the
// weighted mean of its colours.
TReducedPicture ReduceQuantize(const TBitmap& picture, TColor keepColor)
{
  std::vector<THistogramEntry> entries = Histogram(picture, keepColor);
  const size_t wanted = keepColor == clNone ? kMaxEntries : kMaxEntries - 1;
  struct TBox {
    size_t Begin, End;
  };
  std::vector<TBox> boxes;
  if (!entries.empty())
    boxes.push_back({0, entries.size()});
  // Channel c is byte c of the colour value, lowest byte first.
  auto channel = [](TColor color, int c) { return static_cast<int>((color >> (8 * c)) & 0xFF); };
  auto widest = [&](const TBox& box, int& range) {
    int best = 0;
    // Starting at -1 makes a box whose channels all have range 0 still return channel 0.
    range = -1;
    for (int c = 0; c < 3; ++c) {
      int low = 255, high = 0;
      for (size_t i = box.Begin; i < box.End; ++i) {
        low = std::min(low, channel(entries[i].Color, c));
        high = std::max(high, channel(entries[i].Color, c));
      }
      if (high - low > range) {
        range = high - low;
        best = c;
      }
    }
    return best;
  };
  while (boxes.size() < wanted) {
    // A box is split only if it holds two or more colours and has a range above 0. Distinct
    // colours always differ in some channel, so the loop stops only at the wanted count or when
    // every box holds one colour.
    int chosen = -1, chosenRange = 0, chosenChannel = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
      if (boxes[b].End - boxes[b].Begin < 2)
        continue;
      int range;
      const int c = widest(boxes[b], range);
      if (range > chosenRange) {
        chosenRange = range;
        chosen = static_cast<int>(b);
        chosenChannel = c;
      }
    }
    if (chosen < 0)
      break;
    TBox& box = boxes[static_cast<size_t>(chosen)];
    std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.Begin),
              entries.begin() + static_cast<std::ptrdiff_t>(box.End),
              [&](const THistogramEntry& a, const THistogramEntry& b) {
                return channel(a.Color, chosenChannel) < channel(b.Color, chosenChannel);
              });
    uint64_t total = 0;
    for (size_t i = box.Begin; i < box.End; ++i)
      total += entries[i].Count;
    uint64_t running = 0;
    size_t split = box.Begin + 1;
    // The split falls after the first colour at which the running count reaches half the total,
    // and stays between Begin + 1 and End - 1, so both halves are non-empty. Counts 1, 1, 6 give a
    // total of 8 and split before the third entry, leaving the heavy colour alone.
    for (size_t i = box.Begin; i < box.End - 1; ++i) {
      running += entries[i].Count;
      split = i + 1;
      if (running * 2 >= total)
        break;
    }
    const TBox upper{split, box.End};
    // End is set before push_back, because push_back can reallocate boxes and leave the reference
    // box dangling.
    box.End = split;
    boxes.push_back(upper);
  }
  std::vector<TColor> colors;
  std::unordered_map<TColor, uint8_t> boxOf;
  for (const TBox& box : boxes) {
    uint64_t sum[3] = {0, 0, 0};
    uint64_t total = 0;
    for (size_t i = box.Begin; i < box.End; ++i) {
      for (int c = 0; c < 3; ++c)
        sum[c] += static_cast<uint64_t>(channel(entries[i].Color, c)) * entries[i].Count;
      total += entries[i].Count;
      // Every histogram colour lands in exactly one box, so boxOf.at below finds each pixel that
      // is not the kept colour.
      boxOf.emplace(entries[i].Color, static_cast<uint8_t>(colors.size()));
    }
    // A rounded weighted mean: red 10 counted 3 times and red 20 counted once give (50 + 2) / 4 =
    // 13. total is never 0, because each box holds at least one colour with a count of at least 1.
    colors.push_back(RGB(static_cast<uint8_t>((sum[0] + total / 2) / total),
                         static_cast<uint8_t>((sum[1] + total / 2) / total),
                         static_cast<uint8_t>((sum[2] + total / 2) / total)));
  }
  return MapPixels(picture, colors, keepColor, [&](TColor color, int, int) { return boxOf.at(color); });
}

// Fixed levels per channel: redLevels x greenLevels x blueLevels colours,
// red varying slowest.
TReducedPicture ReduceFixedLevels(const TBitmap& picture, TColor keepColor, int redLevels, int greenLevels,
                                  int blueLevels)
{
  // level rounds a byte to the nearest of levels steps, and value maps a step back: with 6 levels,
  // 128 gives (640 + 127) / 255 = 3, and then 3 * 255 / 5 = 153.
  auto level = [](int value, int levels) { return (value * (levels - 1) + 127) / 255; };
  auto value = [](int level, int levels) { return static_cast<uint8_t>(level * 255 / (levels - 1)); };
  std::vector<TColor> colors;
  for (int r = 0; r < redLevels; ++r)
    for (int g = 0; g < greenLevels; ++g)
      for (int b = 0; b < blueLevels; ++b)
        colors.push_back(RGB(value(r, redLevels), value(g, greenLevels), value(b, blueLevels)));
  return MapPixels(picture, colors, keepColor, [&](TColor color, int, int) {
    const int r = level(GetRValue(color), redLevels);
    const int g = level(GetGValue(color), greenLevels);
    const int b = level(GetBValue(color), blueLevels);
    // The index matches the loop order above, with red slowest and blue fastest: web palette
    // levels 3, 0, 5 give (3 * 6 + 0) * 6 + 5 = 113.
    return static_cast<uint8_t>((r * greenLevels + g) * blueLevels + b);
  });
}

// 64 shades each of pure red, green and blue; each pixel keeps one of its
// channels, chosen in turn by (column + row) modulo 3.
TReducedPicture ReducePureRGB(const TBitmap& picture, TColor keepColor)
{
  constexpr int kShades = 64;
  std::vector<TColor> colors;
  for (int channel = 0; channel < 3; ++channel)
    for (int i = 0; i < kShades; ++i) {
      const auto shade = static_cast<uint8_t>(i * 255 / (kShades - 1));
      // Entries 0 to 63 set only channel 0's byte, entries 64 to 127 channel 1's and entries 128
      // to 191 channel 2's; the other bytes are 0.
      colors.push_back(static_cast<TColor>(shade) << (8 * channel));
    }
  return MapPixels(picture, colors, keepColor, [&](TColor color, int x, int y) {
    const int channel = (x + y) % 3;
    // The top six bits pick the shade. At x 1, y 0 channel 1 is kept, and a byte of 200 gives
    // shade 50, which is entry 114 holding 50 * 255 / 63 = 202.
    const int shade = static_cast<int>((color >> (8 * channel)) & 0xFF) >> 2;
    return static_cast<uint8_t>(channel * kShades + shade);
  });
}

}  // namespace

TReducedPicture ReduceColors(const TBitmap& picture, TColorReduction reduction, TColor keepColor)
{
  switch (reduction) {
  case TColorReduction::rmGrayscale:
    return ReduceGrayscale(picture, keepColor);
  case TColorReduction::rmQuantize:
    return ReduceQuantize(picture, keepColor);
  case TColorReduction::rmWebPalette:
    return ReduceFixedLevels(picture, keepColor, 6, 6, 6);
  case TColorReduction::rmRGB784:
    return ReduceFixedLevels(picture, keepColor, 7, 8, 4);
  case TColorReduction::rmPureRGB:
    return ReducePureRGB(picture, keepColor);
  // rmPopular, and any value outside the listed cases, leaves the switch and uses the popular
  // method.
  case TColorReduction::rmPopular:
    break;
  }
  return ReducePopular(picture, keepColor);
}
