/*
 * Loads, decodes and writes GIF images with any number of frames. TGIFReader walks the bytes in
 * memory through TByteReader. It gathers graphic control and comment extensions until an image
 * descriptor arrives, then attaches them to the TGIFFrame it builds; truncated data keeps the
 * frames read so far and marks the image damaged. Each frame keeps its compressed data in a shared
 * TGIFItem and turns it into a bitmap only when DecodedBitmap is first called, counted against
 * process-wide pixel limits. TGIFWriter encodes frames that only hold a bitmap, chooses 87a or
 * 89a, and buffers the whole file before writing it to the stream in one call.
 */
#include "gif/GIFImage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/Exception.h"
#include "base/Stream.h"
#include "gif/GifColorReduction.h"
#include "gif/GifDraw.h"
#include "gif/GifFormat.h"
#include "gif/GifLzw.h"

using namespace gif;

// Message texts for the exceptions raised below; SGIFUnknownExtension is a printf format that
// ErrorWithLabel fills with the unknown label byte in hex.
const char* const SGIFImageVersion = "Неизвестная версия изображения GIF";
const char* const SGIFEncodeError = "Ошибка кодировки данных в формат GIF";
const char* const SGIFBadData = "Неверные данные в формате GIF";
const char* const SGIFCodeSize = "Размер кода GIF не принадлежит диапазону от 2 до 9";
const char* const SGIFColorCount = "Неверное число цветов; должно быть степенью числа 2";
const char* const SGIFUnknownExtension = "Неопределенное расширение GIF: %.2x";
const char* const SGIFNoData = "Нет данных для записи в формате GIF";
const char* const SGIFResize = "Невозможно изменить размер изображения GIF";

namespace {

const char* const SStreamReadError = "Stream read error";

// Defaults are 2^26 = 67,108,864 pixels for one frame and 2^28 = 268,435,456 for all decoded
// frames of one image. They are atomics with relaxed ordering, so any thread may change them, and
// a change only affects decodes that check the limits afterwards.
constexpr uint64_t kDefaultMaxFramePixels = uint64_t{1} << 26;
std::atomic<uint64_t> gMaxFramePixels{kDefaultMaxFramePixels};
constexpr uint64_t kDefaultMaxImagePixels = uint64_t{1} << 28;
std::atomic<uint64_t> gMaxImagePixels{kDefaultMaxImagePixels};

// Index buffers up to this size stay allocated between decodes.
constexpr size_t kScratchKeptBytes = size_t{16} << 20;

// Colour given to palette entries beyond a frame's table.
constexpr TColor kMissingEntryColor = RGB(128, 128, 128);

// Marked noreturn so the readers below can call it on a failed bounds check without a return path
// after it.
[[noreturn]] void RaiseReadError() { throw EReadError(SStreamReadError); }

// A cursor over the bytes of a GIF held in memory; every read checks the
// length first and raises "Stream read error" when the bytes are not there.
class TByteReader {
public:
  // Holds a pointer only; the bytes must stay alive and unchanged for as long as the reader is
  // used.
  TByteReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}

  bool AtEnd() const { return FPosition >= FSize; }
  size_t Remaining() const { return FSize - FPosition; }

  uint8_t Byte()
  {
    if (AtEnd())
      RaiseReadError();
    return FData[FPosition++];
  }

  uint16_t Word()
  {
    const uint8_t* bytes = Take(2);
    // Little-endian, as in the GIF format: bytes 0x34 0x12 give 0x1234.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
  }

  // Returns a pointer into the caller's buffer rather than a copy, so nothing is allocated per
  // block.
  const uint8_t* Take(size_t count)
  {
    if (Remaining() < count)
      RaiseReadError();
    const uint8_t* start = FData + FPosition;
    FPosition += count;
    return start;
  }

  // The length of a complete chain of data sub-blocks that starts `skip`
  // bytes ahead, those bytes and the terminator included; 0 when the data
  // ends before the terminator.
  size_t SubBlockExtent(size_t skip) const
  {
    // Example with skip 1 over [code size][3][a][b][c][0]: position starts at the 3 and jumps to
    // the 0, so the result is 1 + 1 + 3 + 1 = 6 bytes. Only the size bytes are read, so the data
    // bytes are not copied while checking.
    size_t position = FPosition + skip;
    while (position < FSize) {
      const size_t size = FData[position];
      if (size == 0)
        return position + 1 - FPosition;
      position += 1 + size;
    }
    return 0;
  }

  // Takes at most count bytes; returns how many were there.
  size_t TakeUpTo(size_t count, const uint8_t*& start)
  {
    // Unlike Take this never raises; when fewer bytes remain, it moves the cursor to the end and
    // reports the shorter count.
    const size_t available = std::min(count, Remaining());
    start = FData + FPosition;
    FPosition += available;
    return available;
  }

private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPosition = 0;
};

// Take raises the read error when the table is cut short, so a truncated colour table aborts the
// whole load instead of leaving a partial palette.
std::vector<TColor> ReadColorTable(TByteReader& reader, int count)
{
  const uint8_t* bytes = reader.Take(static_cast<size_t>(count) * 3);
  std::vector<TColor> colors(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i, bytes += 3)
    colors[static_cast<size_t>(i)] = RGB(bytes[0], bytes[1], bytes[2]);
  return colors;
}

// Bits per pixel that fit a table of count entries: 1 for 2 up to 8 for 256;
// 0 for an empty table.
int BitsForCount(size_t count)
{
  // Examples: 2 entries give 1 bit, 3 give 2 (4 ≥ 3), 256 give 8, and 300 also give 8 because of
  // the cap.
  if (count == 0)
    return 0;
  int bits = 1;
  while ((size_t{1} << bits) < count && bits < 8)
    ++bits;
  return bits;
}

bool EqualsIgnoringCase(const uint8_t* bytes, const char* text, size_t count)
{
  for (size_t i = 0; i < count; ++i) {
    // Casting to unsigned char before tolower keeps bytes above 127 within the range std::tolower
    // accepts.
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(text[i]);
    if (std::tolower(a) != std::tolower(b))
      return false;
  }
  return true;
}

std::string ErrorWithLabel(uint8_t label)
{
  char text[128];
  // snprintf truncates within the buffer, and the formatted message is far shorter than 128 bytes
  // anyway.
  std::snprintf(text, sizeof text, SGIFUnknownExtension, static_cast<unsigned>(label));
  return text;
}

// Splits a comment's text into lines at CR LF, lone CR or lone LF.
void AppendLines(const std::string& text, std::vector<std::string>& lines)
{
  // A final line break adds no empty line, while a blank line in the middle is kept: "a\n\nb\r\n"
  // gives "a", "", "b".
  std::string line;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else {
      line.push_back(c);
    }
  }
  if (!line.empty())
    lines.push_back(line);
}

// The graphic control fields of an extension's fixed part (size byte, packed
// byte, delay, transparent index); missing bytes read as 0.
struct TGraphicControl {
  uint8_t Packed = 0;
  uint16_t Delay = 0;
  uint8_t TransparentIndex = 0;
};

// FixedPart starts with the block size byte that ReadExtension keeps, so the packed byte is at
// index 1, the delay at 2–3 and the index at 4.
TGraphicControl ParseGraphicControl(const TExtension& extension)
{
  TGraphicControl control;
  const std::string& fixed = extension.FixedPart;
  auto byteAt = [&](size_t i) { return i < fixed.size() ? static_cast<uint8_t>(fixed[i]) : uint8_t{0}; };
  control.Packed = byteAt(1);
  // The delay is little-endian, in hundredths of a second as stored in the file; ReadFrame
  // converts it to milliseconds.
  control.Delay = static_cast<uint16_t>(byteAt(2) | (byteAt(3) << 8));
  control.TransparentIndex = byteAt(4);
  return control;
}

}  // namespace

uint64_t GifMaxFramePixels() { return gMaxFramePixels.load(std::memory_order_relaxed); }

void SetGifMaxFramePixels(uint64_t pixels) { gMaxFramePixels.store(pixels, std::memory_order_relaxed); }

uint64_t GifMaxImagePixels() { return gMaxImagePixels.load(std::memory_order_relaxed); }

void SetGifMaxImagePixels(uint64_t pixels) { gMaxImagePixels.store(pixels, std::memory_order_relaxed); }

// ---------------------------------------------------------------------------
// TExtension

uint8_t TExtension::Label() const
{
  // The comment case leaves the switch so the function also returns kLabelComment for any value
  // outside the four enumerators.
  switch (Kind) {
  case TExtensionKind::ekGraphicControl:
    return kLabelGraphicControl;
  case TExtensionKind::ekPlainText:
    return kLabelPlainText;
  case TExtensionKind::ekApplication:
    return kLabelApplication;
  case TExtensionKind::ekComment:
    break;
  }
  return kLabelComment;
}

// Concatenates the payloads without their length bytes, giving the extension's text or data as one
// string.
std::string TExtension::Data() const
{
  std::string data;
  for (const std::string& block : SubBlocks)
    data += block;
  return data;
}

// ---------------------------------------------------------------------------
// TGIFFrame

TGIFFrame::TGIFFrame(TGIFImage* parentImage)
    : FParentImage(parentImage), FFrameData(std::make_shared<TGIFItem>())
{
}

// FFrameData and FDecodedBitmap are shared pointers, so the two frames share the compressed data
// and the decoded picture. FParentImage is not copied, so the frame stays tied to the image that
// created it.
void TGIFFrame::Assign(const TGIFFrame& source)
{
  if (&source == this)
    return;
  FDecodedBitmap = source.FDecodedBitmap;
  FFrameData = source.FFrameData;
  FBlockList = source.FBlockList;
  FOrigin = source.FOrigin;
  FInterlacedRows = source.FInterlacedRows;
  FDamaged = source.FDamaged;
  FGrayReduced = source.FGrayReduced;
  FKeyColor = source.FKeyColor;
  FDisplayTime = source.FDisplayTime;
  FDisposal = source.FDisposal;
  FHasLocalTable = source.FHasLocalTable;
  FReduction = source.FReduction;
}

// Colour count and bit count are checked separately. The count must be a power of two from 2 up to
// kMaxColors, and bits must be 1 to 8. The depth is rounded up to 1, 4 or 8: 8 colours with 3 bits
// give 4, and 32 colours with 5 bits give 8.
int TGIFFrame::BitmapDepth() const
{
  const size_t count = FFrameData->FrameColors.size();
  const int bits = FFrameData->FrameBits;
  if (count < 2 || count > static_cast<size_t>(kMaxColors) || (count & (count - 1)) != 0 || bits < 1 ||
      bits > 8)
    throw EInvalidGraphicOperation(SGIFColorCount);
  if (bits == 1)
    return 1;
  return bits <= 4 ? 4 : 8;
}

// A bad colour count yields an empty palette instead of an exception; Decode relies on that empty
// result to raise the error itself.
std::vector<TColor> TGIFFrame::Palette() const
{
  int depth;
  try {
    depth = BitmapDepth();
  } catch (const EInvalidGraphicOperation&) {
    return {};
  }
  // Padded to 2^depth entries: a 3-bit table of 8 colours at depth 4 gives 16 entries, the last 8
  // set to kMissingEntryColor.
  std::vector<TColor> palette(size_t{1} << depth, kMissingEntryColor);
  const std::vector<TColor>& colors = FFrameData->FrameColors;
  std::copy_n(colors.begin(), std::min(colors.size(), palette.size()), palette.begin());
  return palette;
}

// Decoding is lazy; the first caller pays for it, and later calls return the cached bitmap.
const TBitmap& TGIFFrame::DecodedBitmap() const
{
  if (!FDecodedBitmap)
    Decode();
  return *FDecodedBitmap;
}

void TGIFFrame::Decode() const
{
  const std::vector<TColor> palette = Palette();
  // Calling BitmapDepth again raises the same error that Palette swallowed, so the caller sees the
  // colour count error.
  if (palette.empty())
    BitmapDepth();  // raises the colour count error
  const int width = Width();
  const int height = Height();
  const uint64_t pixelCount = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Checked before any allocation. An 8192 × 8192 frame is exactly 67,108,864 pixels and is
  // allowed under the default limit; one more row raises.
  if (pixelCount > GifMaxFramePixels())
    throw EOutOfMemory("Out of memory");
  // FDecodedPixels grows only after a successful decode, so a frame that fails here or later uses
  // none of the image's budget.
  if (FParentImage && FParentImage->FDecodedPixels + pixelCount > GifMaxImagePixels())
    throw EOutOfMemory("Out of memory");
  if (pixelCount == 0) {
    // Nothing to decode; the data is not even looked at.
    FDecodedBitmap = std::make_shared<TBitmap>(width, height);
    return;
  }

  // The decoder and the index buffer are kept per thread and reused, so
  // decoding a sequence of frames touches no fresh memory but the bitmaps.
  thread_local TGifLzwDecoder decoder;
  thread_local std::vector<uint8_t> scratch;
  // The buffer only grows here; it is shrunk at the end when it exceeds kScratchKeptBytes.
  if (scratch.size() < pixelCount)
    scratch.resize(static_cast<size_t>(pixelCount));
  uint8_t* const indexes = scratch.data();
  const std::string& code = FFrameData->CodeData;
  // The decoder may write fewer pixels than asked when the data ends early or is damaged;
  // PixelsWritten says how many.
  const TLzwDecodeResult result = decoder.Decode(reinterpret_cast<const uint8_t*>(code.data()), code.size(),
                                                 indexes, static_cast<size_t>(pixelCount));
  // Pixels the data did not reach show colour index 0.
  std::memset(indexes + result.PixelsWritten, 0, static_cast<size_t>(pixelCount) - result.PixelsWritten);
  if (result.Damaged) {
    FDamaged = true;
    if (FParentImage)
      FParentImage->FDamaged = true;
  }

  // Indexes beyond the palette wrap as they would in a packed bitmap of the
  // palette's depth.
  uint8_t lookup[256][3];
  // The palette size is a power of two, so the mask acts as modulo: with 16 entries, index 21 maps
  // to 21 & 15 = 5. Entries are stored in B, G, R order, the byte order written into each scan
  // line below.
  const size_t mask = palette.size() - 1;
  for (size_t i = 0; i < 256; ++i) {
    const TColor color = palette[i & mask];
    lookup[i][0] = GetBValue(color);
    lookup[i][1] = GetGValue(color);
    lookup[i][2] = GetRValue(color);
  }

  auto bitmap = std::make_shared<TBitmap>(width, height);
  // Interlaced frames store every 8th row from row 0, then every 8th from
  // row 4, every 4th from row 2 and every 2nd from row 1.
  static constexpr int kPassStart[4] = {0, 4, 2, 1};
  static constexpr int kPassStep[4] = {8, 8, 4, 2};
  int pass = 0;
  // Trace for height 10: rows arrive for y = 0, 8, then pass 1 gives 4, pass 2 gives 2 and 6, and
  // pass 3 gives 1, 3, 5, 7, 9. The while loop skips passes that start past the bottom, so for
  // height 3 the order is 0, 2, 1.
  int y = FInterlacedRows ? kPassStart[0] : 0;
  const uint8_t* source = indexes;
  for (int row = 0; row < height; ++row, source += width) {
    if (FInterlacedRows) {
      while (y >= height) {
        ++pass;
        y = kPassStart[pass];
      }
    }
    // Each source row is width bytes of indexes, and each target pixel is 3 bytes.
    uint8_t* target = bitmap->ScanLine(y);
    for (int x = 0; x < width; ++x, target += 3) {
      const uint8_t* bgr = lookup[source[x]];
      target[0] = bgr[0];
      target[1] = bgr[1];
      target[2] = bgr[2];
    }
    y += FInterlacedRows ? kPassStep[pass] : 1;
  }
  // The bitmap is published only after every row is filled, so an exception above leaves
  // FDecodedBitmap empty and a later call tries again.
  FDecodedBitmap = std::move(bitmap);
  if (FParentImage)
    FParentImage->FDecodedPixels += pixelCount;
  // A buffer left over from a very large frame is not worth keeping.
  if (scratch.size() > kScratchKeptBytes) {
    scratch.clear();
    scratch.shrink_to_fit();
  }
}

void TGIFFrame::Draw(TBitmap& target, const TRect& rect, bool transparent) const
{
  // clNone as the key colour draws the frame opaque when transparency is off.
  StretchDrawKeyed(target, rect, DecodedBitmap(), transparent ? FKeyColor : clNone);
}

// ---------------------------------------------------------------------------
// Reading

class TGIFReader {
public:
  TGIFReader(TGIFImage& image, const uint8_t* data, size_t size) : FImage(image), FReader(data, size) {}

  void Read();

private:
  void ReadHeader();
  bool ReadExtension(std::vector<TExtension>& collected);
  void ReadSubBlocks(std::vector<std::string>& blocks);
  void ReadFrame(std::vector<TExtension>& collected);

  TGIFImage& FImage;
  TByteReader FReader;
};

// Extensions are gathered into collected until an image separator arrives, and ReadFrame then
// takes them over. A terminator or trailer ends the loop.
void TGIFReader::Read()
{
  ReadHeader();
  std::vector<TExtension> collected;
  // A file that ends right after the header yields an image with no frames and no error.
  if (FReader.AtEnd())
    return;
  uint8_t next = FReader.Byte();
  while (next != kBlockTerminator && next != kTrailer) {
    while (next == kExtensionIntroducer) {
      if (!ReadExtension(collected)) {
        // Cut off inside the extension's fixed part: like any other
        // truncation, the frames read so far stay and the image is marked.
        FImage.FDamaged = true;
        return;
      }
      // Running out of data after an extension is treated as reaching the trailer.
      next = FReader.AtEnd() ? kTrailer : FReader.Byte();
    }
    if (next == kImageSeparator) {
      ReadFrame(collected);
      collected.clear();
      if (FReader.AtEnd())
        break;
      next = FReader.Byte();
      // Stray terminator bytes between blocks are skipped.
      while (next == kBlockTerminator && !FReader.AtEnd())
        next = FReader.Byte();
      if (next != kExtensionIntroducer && next != kImageSeparator && next != kTrailer)
        break;  // trailing bytes that are no block: keep the frames read so far
      continue;
    }
    // Extensions that no frame follows: their comments become the image's
    // comment when it has none yet.
    std::vector<std::string>& comment = FImage.MutableGlobalData().CommentLines;
    // This runs in the same pass that reached the trailer or the end of data, so comments just
    // before the trailer are kept. A later pass with nothing collected falls to the error branch
    // unless the byte is a terminator or trailer.
    if (comment.empty() && !collected.empty()) {
      for (const TExtension& extension : collected) {
        if (extension.Kind != TExtensionKind::ekComment)
          continue;
        if (!comment.empty())
          comment.emplace_back();
        AppendLines(extension.Data(), comment);
      }
      collected.clear();
    } else if (next != kBlockTerminator && next != kTrailer) {
      RaiseReadError();
    }
  }
}

void TGIFReader::ReadHeader()
{
  // Take raises the read error when the data is shorter than the signature and version. Both are
  // compared without regard to case.
  const uint8_t* signature = FReader.Take(kSignatureSize + kVersionSize);
  if (!EqualsIgnoringCase(signature, kSignature, kSignatureSize))
    throw EInvalidGraphicOperation(SGIFImageVersion);
  if (EqualsIgnoringCase(signature + kSignatureSize, kVersion87a, kVersionSize))
    FImage.FFormatVersion = gv87a;
  else if (EqualsIgnoringCase(signature + kSignatureSize, kVersion89a, kVersionSize))
    FImage.FFormatVersion = gv89a;
  else
    throw EInvalidGraphicOperation(SGIFImageVersion);

  const uint8_t* screen = FReader.Take(kScreenDescriptorSize);
  // Logical screen width and height are little-endian words.
  FImage.FLogicalWidth = screen[0] | (screen[1] << 8);
  FImage.FLogicalHeight = screen[2] | (screen[3] << 8);
  const uint8_t packed = screen[4];
  const uint8_t backgroundIndex = screen[5];
  TGIFData& data = FImage.MutableGlobalData();
  // The size field plus one gives the table bits; a field of 7 means 8 bits and a 1 << 8 =
  // 256-entry table.
  data.TableBits = (packed & kTableSizeMask) + 1;
  data.ColorResolution = ((packed & kScreenResolutionMask) >> kScreenResolutionShift) + 1;
  data.AspectByte = screen[6];
  if (packed & kScreenGlobalTableFlag) {
    data.GlobalColors = ReadColorTable(FReader, 1 << data.TableBits);
    // A background index beyond the table leaves FScreenBackground at clNone from Reset.
    if (backgroundIndex < data.GlobalColors.size())
      FImage.FScreenBackground = data.GlobalColors[backgroundIndex];
  }
}

// Stops at a zero-size terminator or at the end of the data, whichever comes first.
void TGIFReader::ReadSubBlocks(std::vector<std::string>& blocks)
{
  // A block cut short by the end of the data keeps what is there.
  while (!FReader.AtEnd()) {
    const size_t size = FReader.Byte();
    if (size == 0)
      return;
    const uint8_t* start;
    const size_t taken = FReader.TakeUpTo(size, start);
    blocks.emplace_back(reinterpret_cast<const char*>(start), taken);
  }
}

// Returns false only when the label or the fixed part is cut off by the end of the data; an
// unknown label raises instead.
bool TGIFReader::ReadExtension(std::vector<TExtension>& collected)
{
  if (FReader.AtEnd())
    return false;
  const uint8_t label = FReader.Byte();
  TExtension extension;
  switch (label) {
  case kLabelGraphicControl:
    extension.Kind = TExtensionKind::ekGraphicControl;
    break;
  case kLabelPlainText:
    extension.Kind = TExtensionKind::ekPlainText;
    break;
  case kLabelApplication:
    extension.Kind = TExtensionKind::ekApplication;
    break;
  case kLabelComment:
    extension.Kind = TExtensionKind::ekComment;
    break;
  default:
    throw EInvalidGraphicOperation(ErrorWithLabel(label));
  }
  // Comment extensions have no fixed part; their text starts directly with sub-blocks.
  if (extension.Kind != TExtensionKind::ekComment) {
    if (FReader.AtEnd())
      return false;
    const uint8_t size = FReader.Byte();
    // The length is checked before Take, so a truncated fixed part reports false rather than
    // raising the read error.
    if (FReader.Remaining() < size)
      return false;
    const uint8_t* fixed = FReader.Take(size);
    // The size byte is kept as the first byte of FixedPart; ParseGraphicControl and the
    // application check below index from 1 because of it.
    extension.FixedPart.push_back(static_cast<char>(size));
    extension.FixedPart.append(reinterpret_cast<const char*>(fixed), size);
  }
  ReadSubBlocks(extension.SubBlocks);

  switch (extension.Kind) {
  case TExtensionKind::ekPlainText:
    // Text drawn over the screen is not shown; nor is what was meant for it.
    collected.clear();
    return true;
  case TExtensionKind::ekApplication: {
    const std::string& fixed = extension.FixedPart;
    // The fixed part must hold the size byte and a full identifier. Either known identifier is
    // accepted. The loop count is read little-endian from bytes 1–2 of the first sub-block and
    // capped at kMaxLoopCount.
    const bool isLoopApplication =
        fixed.size() >= 1 + kApplicationIdentifierSize &&
        (fixed.compare(1, kApplicationIdentifierSize, kLoopApplicationNetscape) == 0 ||
         fixed.compare(1, kApplicationIdentifierSize, kLoopApplicationAnimexts) == 0);
    if (isLoopApplication && !extension.SubBlocks.empty()) {
      const std::string& block = extension.SubBlocks.front();
      if (block.size() >= kLoopSubBlockSize && static_cast<uint8_t>(block[0]) == kLoopSubBlockId) {
        const int count = static_cast<uint8_t>(block[1]) | (static_cast<uint8_t>(block[2]) << 8);
        FImage.FHasLoopBlock = true;
        FImage.FLoopCount = std::min(count, kMaxLoopCount);
      }
    }
    // Application extensions are not kept in collected; the writer rebuilds only the loop block
    // from FHasLoopBlock and FLoopCount.
    return true;
  }
  case TExtensionKind::ekGraphicControl:
  case TExtensionKind::ekComment:
    collected.push_back(std::move(extension));
    return true;
  }
  return true;
}

void TGIFReader::ReadFrame(std::vector<TExtension>& collected)
{
  // If Take raises below, the unique_ptr discards the unfinished frame, so it never reaches
  // FFrameList.
  auto frame = std::make_unique<TGIFFrame>(&FImage);
  TGIFItem& item = *frame->FFrameData;

  const uint8_t* descriptor = FReader.Take(kImageDescriptorSize);
  const int left = descriptor[0] | (descriptor[1] << 8);
  const int top = descriptor[2] | (descriptor[3] << 8);
  int width = descriptor[4] | (descriptor[5] << 8);
  int height = descriptor[6] | (descriptor[7] << 8);
  const uint8_t packed = descriptor[8];
  item.DescriptorFlags = packed;
  frame->FInterlacedRows = (packed & kImageInterlaceFlag) != 0;
  if (packed & kImageLocalTableFlag) {
    item.FrameBits = (packed & kTableSizeMask) + 1;
    item.FrameColors = ReadColorTable(FReader, 1 << item.FrameBits);
    frame->FHasLocalTable = true;
  } else {
    // Without a local table the frame copies the global colours. With no global table either, the
    // count is 0, so FrameBits is 0 and decoding later raises the colour count error.
    item.FrameColors = FImage.FGlobalData->GlobalColors;
    item.FrameBits = BitsForCount(item.FrameColors.size());
  }

  // The compressed data as it stands; a sub-block cut short by the end of the
  // file is shortened to what is there and closed, so the data stays well
  // formed for writing.
  std::string& code = item.CodeData;
  // Fast path: when the whole chain up to the terminator is present, it is copied at once,
  // including the minimum code size byte in front. Otherwise the code below rebuilds it block by
  // block.
  const size_t extent = FReader.SubBlockExtent(1);
  if (extent > 0) {
    const uint8_t* start = FReader.Take(extent);
    code.assign(reinterpret_cast<const char*>(start), extent);
  } else {
    // Byte raises the read error when the data ends right after the descriptor, before the code
    // size byte.
    code.push_back(static_cast<char>(FReader.Byte()));
  }
  while (extent == 0) {
    if (FReader.AtEnd()) {
      frame->FDamaged = true;
      code.push_back(static_cast<char>(kBlockTerminator));
      break;
    }
    const uint8_t size = FReader.Byte();
    if (size == 0) {
      code.push_back(static_cast<char>(kBlockTerminator));
      break;
    }
    const uint8_t* start;
    const size_t taken = FReader.TakeUpTo(size, start);
    // An empty block is not written, because a length byte of 0 would read as the terminator.
    if (taken > 0) {
      code.push_back(static_cast<char>(taken));
      code.append(reinterpret_cast<const char*>(start), taken);
    }
    if (taken < size) {
      frame->FDamaged = true;
      code.push_back(static_cast<char>(kBlockTerminator));
      break;
    }
  }

  frame->FOrigin = {left, top};
  // A zero width or height in the descriptor is replaced by the logical screen size.
  if (width == 0)
    width = FImage.FLogicalWidth;
  if (height == 0)
    height = FImage.FLogicalHeight;
  item.FrameSize = {width, height};

  // With several graphic controls, the display time keeps the largest value, while disposal and
  // key colour come from the last one. Delay 7000 gives 70,000 ms, capped to 65,535. A transparent
  // index beyond the table leaves FKeyColor as it was.
  for (const TExtension& extension : collected) {
    if (extension.Kind != TExtensionKind::ekGraphicControl)
      continue;
    const TGraphicControl control = ParseGraphicControl(extension);
    const int milliseconds = std::min(10 * static_cast<int>(control.Delay), 0xFFFF);
    frame->FDisplayTime = static_cast<uint16_t>(std::max<int>(frame->FDisplayTime, milliseconds));
    frame->FDisposal = (control.Packed & kControlDisposalMask) >> kControlDisposalShift;
    if (!(control.Packed & kControlTransparentFlag))
      frame->FKeyColor = clNone;
    else if (control.TransparentIndex < item.FrameColors.size())
      frame->FKeyColor = item.FrameColors[control.TransparentIndex];
  }
  // Graphic controls and comments both stay with the frame, so the writer can put them back in
  // their original order.
  frame->FBlockList = std::move(collected);
  collected.clear();
  if (frame->FDamaged)
    FImage.FDamaged = true;
  FImage.FFrameList.push_back(std::move(frame));
}

// ---------------------------------------------------------------------------
// Writing

class TGIFWriter {
public:
  TGIFWriter(const TGIFImage& image, TStream& stream) : FImage(image), FStream(stream) {}

  void Write();

private:
  // What one frame puts into the file.
  struct TFrameOutput {
    // Item is either the frame's own data or a freshly encoded copy from Prepare. HasLocalTable
    // tells the writer whether to emit Item's colours as a local table.
    const TGIFFrame* Frame;
    std::shared_ptr<const TGIFItem> Item;
    bool HasLocalTable;
  };

  TFrameOutput Prepare(const TGIFFrame& frame) const;
  void WriteTable(const std::vector<TColor>& colors, int bits);
  void WriteSubBlocks(const std::string& data);
  void WriteGraphicControl(const TGIFFrame& frame, const TGIFItem& item);
  static bool NeedsGraphicControl(const TGIFFrame& frame);

  // Every byte goes into FOutput first, and the stream is written once at the end, so an exception
  // while preparing or writing leaves the stream untouched.
  void Put(uint8_t value) { FOutput.push_back(static_cast<char>(value)); }
  void PutWord(int value)
  {
    // Out-of-range values are clamped instead of wrapping: 70,000 is written as 65,535 and -5 as
    // 0.
    const int clamped = std::clamp(value, 0, 0xFFFF);
    Put(static_cast<uint8_t>(clamped));
    Put(static_cast<uint8_t>(clamped >> 8));
  }

  const TGIFImage& FImage;
  TStream& FStream;
  std::string FOutput;
};

// Frames that still have code data are written unchanged. Only frames holding just a bitmap are
// reduced and encoded. The grayscale flag overrides the stored reduction, and the key colour is
// passed so the reduction can take it into account.
TGIFWriter::TFrameOutput TGIFWriter::Prepare(const TGIFFrame& frame) const
{
  const TGIFItem& item = *frame.FFrameData;
  if (!item.CodeData.empty())
    return {&frame, frame.FFrameData, frame.FHasLocalTable};
  if (!frame.FDecodedBitmap)
    throw EInvalidGraphicOperation(SGIFNoData);

  const TColorReduction reduction = frame.FGrayReduced ? TColorReduction::rmGrayscale : frame.FReduction;
  const TReducedPicture reduced = ReduceColors(*frame.FDecodedBitmap, reduction, frame.FKeyColor);
  if (reduced.Bits != 1 && reduced.Bits != 4 && reduced.Bits != 8)
    throw EInvalidGraphicOperation(SGIFEncodeError);
  auto encoded = std::make_shared<TGIFItem>();
  encoded->FrameColors = reduced.Colors;
  encoded->FrameBits = reduced.Bits;
  encoded->FrameSize = {frame.FDecodedBitmap->Width(), frame.FDecodedBitmap->Height()};
  // Encoded frames always carry a local table; the low bits hold the size field, bits - 1.
  encoded->DescriptorFlags = static_cast<uint8_t>(kImageLocalTableFlag | (reduced.Bits - 1));
  encoded->CodeData = LzwEncode(reduced.Indexes.data(), reduced.Indexes.size(), LzwMinCodeSizeFor(reduced.Bits));
  return {&frame, encoded, true};
}

void TGIFWriter::WriteTable(const std::vector<TColor>& colors, int bits)
{
  // The table is padded with black to 2^bits entries: 3 colours at 2 bits gets a black fourth
  // entry.
  const size_t count = size_t{1} << bits;
  for (size_t i = 0; i < count; ++i) {
    const TColor color = i < colors.size() ? colors[i] : clBlack;
    Put(GetRValue(color));
    Put(GetGValue(color));
    Put(GetBValue(color));
  }
}

void TGIFWriter::WriteSubBlocks(const std::string& data)
{
  // Splits the data into blocks of at most kMaxSubBlockSize bytes, each prefixed with its length.
  // Empty data produces only the terminator.
  for (size_t position = 0; position < data.size(); position += kMaxSubBlockSize) {
    const size_t size = std::min(kMaxSubBlockSize, data.size() - position);
    Put(static_cast<uint8_t>(size));
    FOutput.append(data, position, size);
  }
  Put(kBlockTerminator);
}

bool TGIFWriter::NeedsGraphicControl(const TGIFFrame& frame)
{
  // A control block is needed only when it would carry something other than the defaults of zero
  // delay, no transparency and disposal 0.
  return frame.FDisplayTime != 0 || frame.FKeyColor != clNone || frame.FDisposal != 0;
}

void TGIFWriter::WriteGraphicControl(const TGIFFrame& frame, const TGIFItem& item)
{
  // The transparent index is found by searching the table for the key colour. If the colour is not
  // in the table, the flag stays clear and the frame is written opaque.
  uint8_t packed = static_cast<uint8_t>((frame.FDisposal << kControlDisposalShift) & kControlDisposalMask);
  uint8_t transparentIndex = 0;
  if (frame.FKeyColor != clNone) {
    const auto found = std::find(item.FrameColors.begin(), item.FrameColors.end(), frame.FKeyColor);
    if (found != item.FrameColors.end()) {
      packed |= kControlTransparentFlag;
      transparentIndex = static_cast<uint8_t>(found - item.FrameColors.begin());
    }
  }
  Put(kExtensionIntroducer);
  Put(kLabelGraphicControl);
  Put(kGraphicControlBlockSize);
  Put(packed);
  // Milliseconds go back to hundredths by integer division: 1005 ms is written as 100.
  PutWord(frame.FDisplayTime / 10);
  Put(transparentIndex);
  Put(kBlockTerminator);
}

void TGIFWriter::Write()
{
  // Prepare runs for every frame before any output, so an encoding error stops the write before
  // anything is buffered.
  if (FImage.FFrameList.empty())
    throw EInvalidGraphicOperation(SGIFNoData);
  std::vector<TFrameOutput> frames;
  for (const auto& frame : FImage.FFrameList)
    frames.push_back(Prepare(*frame));

  const TGIFData& data = *FImage.FGlobalData;
  // The loop block counts as an extension only when there is more than one frame, which matches
  // the condition under which it is written.
  bool hasExtensions = !data.CommentLines.empty() || (FImage.FHasLoopBlock && frames.size() > 1);
  int screenWidth = 0;
  int screenHeight = 0;
  for (const TFrameOutput& output : frames) {
    hasExtensions = hasExtensions || !output.Frame->FBlockList.empty() || NeedsGraphicControl(*output.Frame);
    // The screen size comes from the frames' extents, not FLogicalWidth: a frame 100 wide at X =
    // 10 makes the screen at least 110 wide.
    screenWidth = std::max(screenWidth, output.Frame->FOrigin.X + output.Item->FrameSize.cx);
    screenHeight = std::max(screenHeight, output.Frame->FOrigin.Y + output.Item->FrameSize.cy);
  }
  // 89a is chosen whenever there are several frames or any extension; otherwise the file is
  // written as 87a.
  const bool is89a = frames.size() > 1 || hasExtensions;

  FOutput.append(kSignature, kSignatureSize);
  FOutput.append(is89a ? kVersion89a : kVersion87a, kVersionSize);

  const int globalBits = BitsForCount(data.GlobalColors.size());
  uint8_t packed = 0;
  if (globalBits > 0)
    packed |= static_cast<uint8_t>(kScreenGlobalTableFlag | (globalBits - 1));
  // Uses the stored colour resolution if there is one, or else the global table's bits, with 1 as
  // the minimum.
  const int resolution = data.ColorResolution > 0 ? data.ColorResolution : std::max(globalBits, 1);
  packed |= static_cast<uint8_t>(((resolution - 1) << kScreenResolutionShift) & kScreenResolutionMask);
  uint8_t backgroundIndex = 0;
  // The background index defaults to 0 when the colour is clNone or not found in the global table.
  if (FImage.FScreenBackground != clNone) {
    const auto found = std::find(data.GlobalColors.begin(), data.GlobalColors.end(), FImage.FScreenBackground);
    if (found != data.GlobalColors.end())
      backgroundIndex = static_cast<uint8_t>(found - data.GlobalColors.begin());
  }
  PutWord(screenWidth);
  PutWord(screenHeight);
  Put(packed);
  Put(backgroundIndex);
  Put(data.AspectByte);
  if (globalBits > 0)
    WriteTable(data.GlobalColors, globalBits);

  // The loop block is always written with the kLoopApplicationNetscape identifier, even when the
  // file was read with the other one.
  if (FImage.FHasLoopBlock && frames.size() > 1) {
    Put(kExtensionIntroducer);
    Put(kLabelApplication);
    Put(kApplicationBlockSize);
    FOutput.append(kLoopApplicationNetscape, kApplicationIdentifierSize);
    const int count = std::clamp(FImage.FLoopCount, 0, 0xFFFF);
    WriteSubBlocks(std::string{static_cast<char>(kLoopSubBlockId), static_cast<char>(count & 0xFF),
                               static_cast<char>(count >> 8)});
  }

  for (const TFrameOutput& output : frames) {
    const TGIFFrame& frame = *output.Frame;
    const TGIFItem& item = *output.Item;
    bool controlWritten = false;
    // In an 87a file no extensions are written at all; graphic controls and comments attached to
    // frames are left out.
    if (is89a) {
      // The first graphic control is rewritten from the frame's current
      // values; any further ones would only override it.
      if (NeedsGraphicControl(frame) && std::none_of(frame.FBlockList.begin(), frame.FBlockList.end(),
                                                     [](const TExtension& extension) {
                                                       return extension.Kind == TExtensionKind::ekGraphicControl;
                                                     })) {
        WriteGraphicControl(frame, item);
        controlWritten = true;
      }
      // Comments keep their original order relative to the single graphic control written at the
      // place of the first one.
      for (const TExtension& extension : frame.FBlockList) {
        if (extension.Kind == TExtensionKind::ekGraphicControl) {
          if (!controlWritten)
            WriteGraphicControl(frame, item);
          controlWritten = true;
        } else if (extension.Kind == TExtensionKind::ekComment) {
          Put(kExtensionIntroducer);
          Put(kLabelComment);
          WriteSubBlocks(extension.Data());
        }
      }
    }

    // Only the sort flag survives from the descriptor that was read. The interlace and local-table
    // bits are recomputed from the frame's current state.
    const int localBits = output.HasLocalTable ? BitsForCount(item.FrameColors.size()) : 0;
    uint8_t flags = item.DescriptorFlags & kImageSortFlag;
    if (frame.FInterlacedRows)
      flags |= kImageInterlaceFlag;
    if (localBits > 0)
      flags |= static_cast<uint8_t>(kImageLocalTableFlag | (localBits - 1));
    Put(kImageSeparator);
    PutWord(frame.FOrigin.X);
    PutWord(frame.FOrigin.Y);
    PutWord(item.FrameSize.cx);
    PutWord(item.FrameSize.cy);
    Put(flags);
    if (localBits > 0)
      WriteTable(item.FrameColors, localBits);
    // CodeData is written as stored, so it must already be the complete run after the descriptor:
    // code size byte, sub-blocks and terminator.
    FOutput += item.CodeData;
  }

  // The image comment goes after all frames, with lines joined by CR LF, which AppendLines splits
  // again when the file is read back.
  if (!data.CommentLines.empty()) {
    std::string text;
    for (size_t i = 0; i < data.CommentLines.size(); ++i) {
      if (i > 0)
        text += "\r\n";
      text += data.CommentLines[i];
    }
    Put(kExtensionIntroducer);
    Put(kLabelComment);
    WriteSubBlocks(text);
  }
  Put(kTrailer);
  FStream.WriteBuffer(FOutput.data(), static_cast<int64_t>(FOutput.size()));
}

// ---------------------------------------------------------------------------
// TGIFImage

TGIFImage::TGIFImage() : FGlobalData(std::make_shared<TGIFData>()) { TGraphic::SetTransparent(true); }

// Reset leaves listeners alone; Clear calls Changed after resetting.
TGIFImage::~TGIFImage() = default;

void TGIFImage::Reset()
{
  FGlobalData = std::make_shared<TGIFData>();
  FFrameList.clear();
  FActiveFrame = -1;
  FLogicalWidth = 0;
  FLogicalHeight = 0;
  FScreenBackground = clNone;
  FLoopCount = 1;
  FHasLoopBlock = false;
  FDamaged = false;
  FFormatVersion = gvNone;
  FDecodedPixels = 0;
}

void TGIFImage::Clear()
{
  Reset();
  Changed();
}

// Copy on write: Assign shares FGlobalData between images, so a shared instance is cloned before
// it changes and the other image keeps its values.
TGIFData& TGIFImage::MutableGlobalData()
{
  if (FGlobalData.use_count() > 1)
    FGlobalData = std::make_shared<TGIFData>(*FGlobalData);
  return *FGlobalData;
}

// Everything from the current position to the end is taken as GIF data. A memory stream's bytes
// are read in place, and its position moves to the end no matter how much of it the GIF used.
void TGIFImage::ReadFromStream(TStream& stream)
{
  Reset();
  // A memory stream is read in place; any other is copied into memory first.
  std::vector<uint8_t> copy;
  const uint8_t* data;
  size_t size;
  const int64_t position = stream.Position();
  const int64_t remaining = std::max<int64_t>(stream.Size() - position, 0);
  if (auto* memory = dynamic_cast<TMemoryStream*>(&stream)) {
    data = memory->Memory() + position;
    size = static_cast<size_t>(remaining);
    memory->Seek(0, TSeekOrigin::soEnd);
  } else {
    copy.resize(static_cast<size_t>(remaining));
    stream.ReadBuffer(copy.data(), remaining);
    data = copy.data();
    size = copy.size();
  }

  // Listeners hear of the change even when the load fails, since the old
  // content is gone either way.
  struct TNotifyAtEnd {
    TGIFImage& Image;
    ~TNotifyAtEnd() { Image.Changed(); }
  } notify{*this};

  if (size == 0)
    return;
  TGIFReader reader(*this, data, size);
  reader.Read();
  // The first frame is decoded right away so a bad first frame fails the load; it is removed and
  // the error is rethrown, while the other frames stay in the list.
  if (!FFrameList.empty()) {
    FActiveFrame = 0;
    try {
      FFrameList.front()->DecodedBitmap();
    } catch (...) {
      FFrameList.erase(FFrameList.begin());
      FActiveFrame = -1;
      throw;
    }
  }
}

void TGIFImage::WriteToStream(TStream& stream) const
{
  TGIFWriter writer(*this, stream);
  writer.Write();
}

// The data is prefixed with a 32-bit length, which is checked against the bytes left in the stream
// before anything is allocated.
void TGIFImage::ReadFormData(TStream& stream)
{
  const uint32_t size = stream.ReadDWord();
  const int64_t available = stream.Size() - stream.Position();
  if (static_cast<int64_t>(size) > available)
    RaiseReadError();
  std::vector<uint8_t> data(size);
  stream.ReadBuffer(data.data(), size);
  TMemoryStream memory(std::move(data));
  ReadFromStream(memory);
}

// Mirrors ReadFormData: the GIF is written to memory first so its length can be written ahead of
// it.
void TGIFImage::WriteFormData(TStream& stream) const
{
  TMemoryStream memory;
  WriteToStream(memory);
  stream.WriteDWord(static_cast<uint32_t>(memory.Size()));
  stream.WriteBuffer(memory.Memory(), memory.Size());
}

// New frames are created with this image as parent but share their data and bitmaps with the
// source's frames. FDecodedPixels is copied, so the budget already used carries over.
void TGIFImage::Assign(const TGIFImage& source)
{
  if (&source == this)
    return;
  FGlobalData = source.FGlobalData;
  FFrameList.clear();
  for (const auto& sourceFrame : source.FFrameList) {
    auto frame = std::make_unique<TGIFFrame>(this);
    frame->Assign(*sourceFrame);
    FFrameList.push_back(std::move(frame));
  }
  FActiveFrame = source.FActiveFrame;
  FLogicalWidth = source.FLogicalWidth;
  FLogicalHeight = source.FLogicalHeight;
  FScreenBackground = source.FScreenBackground;
  FLoopCount = source.FLoopCount;
  FHasLoopBlock = source.FHasLoopBlock;
  FDamaged = source.FDamaged;
  FFormatVersion = source.FFormatVersion;
  FDecodedPixels = source.FDecodedPixels;
  // SetTransparent is called only when the setting differs, and Changed is called once at the end.
  if (source.TransparentEnabled() != TransparentEnabled())
    TGraphic::SetTransparent(source.TransparentEnabled());
  Changed();
}

// The picture is copied into a shared const bitmap. The reduction here only fills the frame's
// colours so Palette and BitmapDepth have answers, while Prepare reduces again at write time. The
// logical screen grows to cover the frame, and the first frame appended becomes active.
int TGIFImage::AppendFrame(const TBitmap& picture, TPoint origin, TColorReduction reduction)
{
  if (picture.Width() <= 0 || picture.Height() <= 0)
    throw EInvalidGraphicOperation(SGIFNoData);
  auto frame = std::make_unique<TGIFFrame>(this);
  frame->FDecodedBitmap = std::make_shared<const TBitmap>(picture);
  frame->FFrameData->FrameSize = {picture.Width(), picture.Height()};
  // The table the frame is written with (until a key colour is set, which
  // writing takes into account), so that Palette and BitmapDepth answer.
  const TReducedPicture reduced = ReduceColors(picture, reduction, clNone);
  frame->FFrameData->FrameColors = reduced.Colors;
  frame->FFrameData->FrameBits = reduced.Bits;
  frame->FOrigin = origin;
  frame->FHasLocalTable = true;
  frame->FReduction = reduction;
  frame->FGrayReduced = reduction == TColorReduction::rmGrayscale;
  FFrameList.push_back(std::move(frame));
  FLogicalWidth = std::max(FLogicalWidth, origin.X + picture.Width());
  FLogicalHeight = std::max(FLogicalHeight, origin.Y + picture.Height());
  if (FActiveFrame < 0)
    FActiveFrame = 0;
  Changed();
  return FrameCount() - 1;
}

// Indexes outside -1 to FrameCount() - 1 are ignored without error; -1 means no active frame.
void TGIFImage::SetActiveFrame(int index)
{
  if (index >= -1 && index < FrameCount())
    FActiveFrame = index;
}

void TGIFImage::SetCommentLines(std::vector<std::string> lines)
{
  MutableGlobalData().CommentLines = std::move(lines);
}

// Setting any count marks the loop block present; the writer still emits it only for images with
// more than one frame.
void TGIFImage::SetLoopCount(int count)
{
  FLoopCount = std::clamp(count, 0, kMaxLoopCount);
  FHasLoopBlock = true;
}

int TGIFImage::Width() const
{
  // Width and Height report the active frame's size, not the logical screen, and 0 when there is
  // no active frame.
  return FActiveFrame >= 0 && !Empty() ? Frame(FActiveFrame).Width() : 0;
}

int TGIFImage::Height() const
{
  return FActiveFrame >= 0 && !Empty() ? Frame(FActiveFrame).Height() : 0;
}

// Resizing is not supported; both setters always raise.
void TGIFImage::SetWidth(int) { throw EInvalidGraphicOperation(SGIFResize); }

void TGIFImage::SetHeight(int) { throw EInvalidGraphicOperation(SGIFResize); }

// Uses frame 0 when no frame is active. A frame counts as empty only when it has neither a decoded
// bitmap nor code data.
bool TGIFImage::Empty() const
{
  if (FFrameList.empty())
    return true;
  const TGIFFrame& current = Frame(FActiveFrame < 0 ? 0 : FActiveFrame);
  return !current.HasBitmap() && current.FrameData().CodeData.empty();
}

// Needs both the transparency setting and at least one frame with a key colour.
bool TGIFImage::Transparent() const
{
  return TransparentEnabled() && std::any_of(FFrameList.begin(), FFrameList.end(),
                                     [](const auto& frame) { return frame->KeyColor() != clNone; });
}

std::vector<TColor> TGIFImage::Palette() const
{
  if (FActiveFrame < 0 || FActiveFrame >= FrameCount())
    return {};
  return Frame(FActiveFrame).Palette();
}

void TGIFImage::Draw(TBitmap& target, const TRect& rect) const
{
  // Draws nothing when the image is empty or no frame is active; otherwise only the active frame
  // is drawn.
  if (Empty() || FActiveFrame < 0)
    return;
  Frame(FActiveFrame).Draw(target, rect, TransparentEnabled());
}

// Registers a factory so TPicture can create a TGIFImage for the GIF file extension.
void RegisterGifPicture()
{
  TPicture::RegisterFileFormat(GifFileExtension(), GifDescription(),
                               [] { return std::make_unique<TGIFImage>(); });
}
