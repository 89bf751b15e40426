/*
 * Shared helpers for the GIF tests. TGifBuilder appends GIF blocks to one byte string in the order
 * its methods are called. A test calls Header first, then any extensions and frames, then Trailer,
 * and takes Data(). Nothing enforces that order, so tests can also build malformed files. LoadGif
 * and SaveGif pass a TGIFImage through an in-memory stream. DecodeWithGiflib reads the same bytes
 * with giflib into a TReference whose frames hold colours, so they compare directly with PixelsOf.
 */
#pragma once
// Helpers for the GIF tests: a byte-level builder for tiny GIF files, loading
// from bytes, and giflib as the reference decoder.

#include <gif_lib.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Stream.h"
#include "gfx/Bitmap.h"
#include "gif/GIFImage.h"
#include "gif/GifLzw.h"

class TGifBuilder {
public:
  TGifBuilder& Header(int width, int height, const std::vector<TColor>& globalTable = {}, uint8_t background = 0,
                      const char* signature = "GIF89a")
  {
    FData.append(signature, 6);
    Word(width);
    Word(height);
    const int bits = TableBits(globalTable.size());
    // In the packed byte, 0x80 flags a global table, 0x70 sets the colour resolution to 7, and the
    // low bits hold the depth minus one. An empty table gives 0 and writes no table bytes.
    FData.push_back(static_cast<char>(globalTable.empty() ? 0 : 0x80 | 0x70 | (bits - 1)));
    FData.push_back(static_cast<char>(background));
    // The pixel aspect ratio byte is left at 0.
    FData.push_back(0);
    Table(globalTable, bits);
    return *this;
  }

  // A graphic control extension; transparentIndex < 0 for none.
  TGifBuilder& Control(int delay, int disposal, int transparentIndex = -1)
  {
    Bytes({0x21, 0xF9, 0x04});
    // Disposal goes in bits 2 to 4 and the transparency flag in bit 0. The index byte is written
    // as 0 when there is no transparency.
    FData.push_back(static_cast<char>((disposal << 2) | (transparentIndex >= 0 ? 1 : 0)));
    Word(delay);
    FData.push_back(static_cast<char>(transparentIndex >= 0 ? transparentIndex : 0));
    FData.push_back(0);
    return *this;
  }

  TGifBuilder& Loop(int count, const char* application = "NETSCAPE2.0")
  {
    Bytes({0x21, 0xFF, 0x0B});
    // application must point to at least 11 bytes, and exactly 11 are copied.
    FData.append(application, 11);
    // This is a 3-byte sub-block: 0x01, then the count as a little-endian word. The zero pushed
    // after it ends the extension.
    Bytes({0x03, 0x01});
    Word(count);
    FData.push_back(0);
    return *this;
  }

  TGifBuilder& Comment(const std::string& text)
  {
    Bytes({0x21, 0xFE});
    SubBlocks(text);
    return *this;
  }

  TGifBuilder& PlainText()
  {
    Bytes({0x21, 0x01, 0x0C});
    // The 12-byte header block of the plain text extension is written as zeros.
    FData.append(12, '\0');
    SubBlocks("text");
    return *this;
  }

  // A frame whose pixels (row-major, top row first) are LZW-encoded here.
  TGifBuilder& Frame(int left, int top, int width, int height, const std::vector<uint8_t>& pixels,
                     const std::vector<TColor>& localTable = {}, bool interlaced = false, int codeSize = 2)
  {
    std::vector<uint8_t> stored = pixels;
    // Interlaced frames store their rows in pass order, so the rows are regrouped before encoding.
    // For 5 rows the stored order is 0, 4, 2, 1, 3.
    if (interlaced) {
      stored.clear();
      static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
          stored.insert(stored.end(), pixels.begin() + y * width, pixels.begin() + (y + 1) * width);
    }
    // codeSize defaults to 2, which fits indexes below 4. Larger indexes need a larger code size.
    return FrameCode(left, top, width, height, LzwEncode(stored.data(), stored.size(), codeSize), localTable,
                     interlaced);
  }

  // A frame with the compressed data given as it is to be stored.
  TGifBuilder& FrameCode(int left, int top, int width, int height, const std::string& codeData,
                         const std::vector<TColor>& localTable = {}, bool interlaced = false)
  {
    FData.push_back(0x2C);
    Word(left);
    Word(top);
    Word(width);
    Word(height);
    const int bits = TableBits(localTable.size());
    // 0x80 flags a local table and 0x40 flags interlacing, and the low bits give the table depth
    // minus one.
    FData.push_back(static_cast<char>((localTable.empty() ? 0 : 0x80 | (bits - 1)) | (interlaced ? 0x40 : 0)));
    Table(localTable, bits);
    // codeData is copied as given, so it must already start with its code-size byte and end with
    // the zero-length sub-block, as LzwEncode output does.
    FData += codeData;
    return *this;
  }

  TGifBuilder& Bytes(std::initializer_list<int> bytes)
  {
    for (int b : bytes)
      FData.push_back(static_cast<char>(b));
    return *this;
  }

  TGifBuilder& Trailer() { return Bytes({0x3B}); }
  const std::string& Data() const { return FData; }

private:
  // Returns the smallest depth, at least 1, whose table holds count colours: 2 gives 1, 3 gives 2,
  // and 5 gives 3.
  static int TableBits(size_t count)
  {
    int bits = 1;
    while ((size_t{1} << bits) < count)
      ++bits;
    return bits;
  }
  void Word(int value)
  {
    // The low byte comes first, and only the low 16 bits of value are kept.
    FData.push_back(static_cast<char>(value & 0xFF));
    FData.push_back(static_cast<char>((value >> 8) & 0xFF));
  }
  void Table(const std::vector<TColor>& table, int bits)
  {
    if (table.empty())
      return;
    // The table is padded with black entries up to 1 << bits, the size the packed byte declares.
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
      const TColor c = i < table.size() ? table[i] : 0;
      Bytes({GetRValue(c), GetGValue(c), GetBValue(c)});
    }
  }
  void SubBlocks(const std::string& data)
  {
    // Data is split into sub-blocks of at most 255 bytes, each led by its length. For example, 600
    // bytes give blocks of 255, 255 and 90, and empty text gives only the terminator.
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      FData.push_back(static_cast<char>(n));
      FData.append(data, i, n);
    }
    FData.push_back(0);
  }

  std::string FData;
};

// Any exception thrown by ReadFromStream reaches the caller.
inline std::unique_ptr<TGIFImage> LoadGif(const std::string& bytes)
{
  auto image = std::make_unique<TGIFImage>();
  TMemoryStream stream(bytes);
  image->ReadFromStream(stream);
  return image;
}

inline std::string SaveGif(const TGIFImage& image)
{
  TMemoryStream stream;
  image.WriteToStream(stream);
  return stream.DataString();
}

// A frame as giflib decodes it, in colours.
struct TReferenceFrame {
  int Left, Top, Width, Height;
  std::vector<TColor> Pixels;  // row-major
  // This is in giflib's units, hundredths of a second, so the tests multiply it by 10 before
  // comparing with milliseconds.
  int DelayTime = 0;
  int Disposal = 0;
  int TransparentIndex = -1;
};

struct TReference {
  int Error = 0;  // giflib's error code; 0 when it read the file
  int Width = 0, Height = 0;
  std::vector<TReferenceFrame> Frames;
};

inline TReference DecodeWithGiflib(const std::string& bytes)
{
  struct TSource {
    const std::string* Data;
    size_t Position;
  } source{&bytes, 0};
  // giflib pulls bytes through this callback. Once the data runs out it returns fewer bytes than
  // asked, and 0 after that.
  auto read = [](GifFileType* file, GifByteType* buffer, int count) -> int {
    auto* s = static_cast<TSource*>(file->UserData);
    const size_t n = std::min(static_cast<size_t>(count), s->Data->size() - s->Position);
    std::memcpy(buffer, s->Data->data() + s->Position, n);
    s->Position += n;
    return static_cast<int>(n);
  };
  TReference reference;
  int error = 0;
  GifFileType* file = DGifOpen(&source, read, &error);
  if (!file) {
    // -1 covers a failure for which giflib gave no code, so Error is non-zero whenever reading
    // failed.
    reference.Error = error ? error : -1;
    return reference;
  }
  if (DGifSlurp(file) != GIF_OK) {
    reference.Error = file->Error ? file->Error : -1;
    DGifCloseFile(file, &error);
    return reference;
  }
  reference.Width = file->SWidth;
  reference.Height = file->SHeight;
  for (int i = 0; i < file->ImageCount; ++i) {
    const SavedImage& image = file->SavedImages[i];
    // A frame uses its local table when it has one, otherwise the global table.
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file->SColorMap;
    TReferenceFrame frame{image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                          image.ImageDesc.Height, {}};
    for (int p = 0; p < frame.Width * frame.Height; ++p) {
      const int index = image.RasterBits[p];
      // An index outside the table, or a frame with no table at all, decodes as black instead of
      // reading past the map.
      const GifColorType c = map && index < map->ColorCount ? map->Colors[index] : GifColorType{0, 0, 0};
      frame.Pixels.push_back(RGB(c.Red, c.Green, c.Blue));
    }
    GraphicsControlBlock control;
    // A frame without a graphic control block keeps the defaults: no delay, disposal 0 and a
    // transparent index of -1.
    if (DGifSavedExtensionToGCB(file, i, &control) == GIF_OK) {
      frame.DelayTime = control.DelayTime;
      frame.Disposal = control.DisposalMode;
      frame.TransparentIndex = control.TransparentColor;
    }
    reference.Frames.push_back(std::move(frame));
  }
  DGifCloseFile(file, &error);
  return reference;
}

// The pixels of a bitmap as colours, row-major.
inline std::vector<TColor> PixelsOf(const TBitmap& bitmap)
{
  std::vector<TColor> pixels;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      pixels.push_back(bitmap.Pixel(x, y));
  return pixels;
}

inline std::string ReadFileBytes(const std::string& fileName)
{
  TMemoryStream stream;
  stream.LoadFromFile(fileName);
  return stream.DataString();
}
