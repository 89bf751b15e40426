#include "skin/bsStoredSkin.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"

namespace {

const char* const RequiredSections[] = {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"};
const char* const SlotKeys[] = {"picture", "inactivepicture", "mask"};
constexpr int ArchiveHeaderSize = 8;

void WriteInt32(TStream& stream, int32_t value)
{
  stream.WriteDWord(static_cast<uint32_t>(value));
}

void WritePictureSlot(TStream& stream, const TBitmap& bitmap)
{
  if (bitmap.Empty()) {
    stream.WriteByte(bsSlotEmpty);
    return;
  }
  stream.WriteByte(bsSlotHoldsPicture);
  WriteBmpImage(stream, bitmap);
}

uint32_t Get32(const uint8_t* p)
{
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint32_t CoreHeaderSize = 12;
constexpr uint32_t RunLength8 = 1;
constexpr uint32_t RunLength4 = 2;
// Sides beyond this are refused by the image reader itself.
constexpr int64_t LargestSide = int64_t{1} << 18;

// Looks at the BMP image at the stream's position, without consuming it, and
// refuses what a payload must not make the reader allocate: run-length data
// (a few bytes can declare a picture of any size), pixel bytes declared but
// not present, and pictures beyond what is left of the payload's budget of
// decoded bytes. Anything else wrong with the image is the image reader's to
// report.
void CheckPayloadPicture(TStream& stream, const std::string& what, int64_t& budget)
{
  const int64_t start = stream.Position();
  const int64_t left = stream.Size() - start;
  uint8_t head[34];  // the file header and the info header up to its compression
  if (left < static_cast<int64_t>(sizeof head))
    return;  // too short for any picture: the reader says so
  stream.ReadBuffer(head, sizeof head);
  stream.SetPosition(start);
  if (head[0] != 'B' || head[1] != 'M')
    return;
  int64_t width = 0, height = 0;
  unsigned bits = 0;
  uint32_t compression = 0;
  if (Get32(head + 14) == CoreHeaderSize) {
    width = Get16(head + 18);
    height = Get16(head + 20);
    bits = Get16(head + 24);
  } else {
    width = static_cast<int32_t>(Get32(head + 18));
    height = static_cast<int32_t>(Get32(head + 22));
    height = height < 0 ? -height : height;
    bits = Get16(head + 28);
    compression = Get32(head + 30);
  }
  if (compression == RunLength8 || compression == RunLength4)
    throw EbsSkinArchiveError(Format("The skin archive's %s is run-length compressed; a skin archive holds only "
                                     "uncompressed pictures.",
                                     what.c_str()));
  if (width < 0 || width > LargestSide || height > LargestSide || bits == 0 || bits > 32)
    return;
  const int64_t pixelBytes = (width * bits + 31) / 32 * 4 * height;
  if (pixelBytes > left)
    throw EReadError("Stream read error");
  budget -= width * height * 3;
  if (budget < 0)
    throw EbsSkinArchiveError(Format("The skin archive's pictures take more memory than a skin may once decoded "
                                     "(the %s is %d x %d).",
                                     what.c_str(),
                                     static_cast<int>(width), static_cast<int>(height)));
}

// Reads one slot into bitmap; a slot without a picture clears it.
void ReadPictureSlot(TStream& stream, TBitmap& bitmap, const std::string& what, int64_t& budget)
{
  if (stream.ReadByte() == bsSlotHoldsPicture) {
    CheckPayloadPicture(stream, what, budget);
    ReadBmpImage(stream, bitmap);
  } else {
    bitmap = TBitmap();
  }
}

// Loads a picture of a skin folder; a picture that does not read says which
// file it is.
void LoadSkinPicture(const std::string& folder, const std::string& name, TBitmap& bitmap)
{
  try {
    LoadBmpFile(folder + name, bitmap);
  } catch (const EInvalidGraphic& e) {
    throw EInvalidGraphic(Format("%s: %s", name.c_str(), e.Message().c_str()));
  } catch (const EReadError& e) {
    throw EReadError(Format("%s: the picture is truncated (%s)", name.c_str(), e.Message().c_str()));
  }
}

}  // namespace

void TbsCompressedStoredSkin::SetCompressedData(const std::string& bytes)
{
  FCompressedData.Clear();
  FCompressedData.WriteString(bytes);
  FCompressedData.SetPosition(0);
}

void TbsCompressedStoredSkin::LoadFromCompressedFile(const std::string& fileName)
{
  FCompressedData.Clear();
  TFileStream file(fileName, fmOpenRead);
  LoadFromCompressedStream(file);
}

void TbsCompressedStoredSkin::LoadFromCompressedStream(TStream& stream)
{
  FCompressedData.Clear();
  const int64_t size = stream.Size() - stream.Position();
  if (size < ArchiveHeaderSize)
    return;  // too short to carry a skin
  const int32_t format = stream.ReadInt32();
  if (format > bsMaxFileFormat)
    return;
  const int32_t count = stream.ReadInt32();
  if (count <= 0)
    return;
  // Checked before allocating, so a damaged count cannot claim memory.
  if (size - ArchiveHeaderSize < count)
    throw EReadError("Stream read error");
  std::vector<uint8_t> bytes(static_cast<size_t>(count));
  stream.ReadBuffer(bytes.data(), count);
  FCompressedData.WriteBuffer(bytes.data(), count);
  FCompressedData.SetPosition(0);
}

void TbsCompressedStoredSkin::SaveToCompressedFile(const std::string& fileName) const
{
  TMemoryStream file;
  WriteInt32(file, bsSkinArchiveFormat);
  WriteInt32(file, static_cast<int32_t>(FCompressedData.Data().size()));
  file.WriteBuffer(FCompressedData.Memory(), static_cast<int64_t>(FCompressedData.Data().size()));
  // Through a temporary file: an archive in use is either the old or the new.
  WriteFileAtomically(fileName, file.DataString());
}

void TbsCompressedStoredSkin::LoadFromSkinIni(const std::string& fileName, int level)
{
  // Held to the bounds the archive's reader applies, checked before the
  // whole file is read, so that what is packed can also be loaded.
  std::error_code error;
  const auto size = std::filesystem::file_size(fileName, error);
  if (!error)
    CheckSkinDescriptionBounds({}, "skin description \"" + ExtractFileName(fileName) + "\"",
                               static_cast<int64_t>(std::min<uintmax_t>(size, INT64_MAX)));
  TStringList lines;
  LoadSkinDescriptionLines(fileName, lines);
  if (lines.Count() > bsMaxDescriptionLines)
    throw EbsSkinArchiveError(Format("The skin description \"%s\" has more than %d lines.",
                                     ExtractFileName(fileName).c_str(), bsMaxDescriptionLines));
  const TMemIniFile ini(lines);
  for (const char* section : RequiredSections)
    if (!ini.SectionExists(section))
      return;

  const std::string folder = ExtractFilePath(fileName);
  FCompressedData.Clear();

  TMemoryStream payload;
  WriteInt32(payload, bsSkinArchiveFormat);
  for (const char* key : SlotKeys) {
    const std::string name = ini.ReadString("PICTURES", key, "");
    TBitmap bitmap;
    if (!name.empty())
      LoadSkinPicture(folder, name, bitmap);
    WritePictureSlot(payload, bitmap);
  }

  // Each picture is loaded as its index comes up, so a count beyond the
  // named pictures fails at the first missing one instead of first building
  // a list of that length.
  const int count = ini.ReadInteger("PICTURES", std::string("activepictures") + "count", 0);
  WriteInt32(payload, std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    TBitmap bitmap;
    LoadSkinPicture(folder, ini.ReadString("PICTURES", std::to_string(i), ""), bitmap);
    WriteBmpImage(payload, bitmap);
  }

  for (const std::string& line : lines)
    payload.WriteString(line + "\r\n");

  SetCompressedData(DeflateSkinPayload(payload.DataString(), level));
}

std::vector<uint8_t> TbsCompressedStoredSkin::Decompress() const
{
  z_stream z{};
  if (inflateInit(&z) != Z_OK)
    throw EZDecompressionError("compression error");
  z.next_in = const_cast<Bytef*>(FCompressedData.Memory());
  z.avail_in = static_cast<uInt>(FCompressedData.Data().size());

  // Inflated straight into one buffer that grows by doubling (and is not
  // cleared first): zlib then keeps no copy of its own window beyond the
  // last piece, and nothing is copied piece by piece.
  std::unique_ptr<uint8_t[]> buffer;
  size_t capacity = 0;
  size_t produced = 0;
  int status = Z_OK;
  try {
    while (status != Z_STREAM_END) {
      if (produced == capacity) {
        if (capacity >= static_cast<size_t>(bsMaxPayloadSize))
          throw EZDecompressionError("compression error");
        const size_t grown = std::min(std::max<size_t>(bsInflatePieceSize, capacity * 2),
                                      static_cast<size_t>(bsMaxPayloadSize));
        std::unique_ptr<uint8_t[]> larger(new uint8_t[grown]);
        if (produced > 0)
          std::memcpy(larger.get(), buffer.get(), produced);
        buffer = std::move(larger);
        capacity = grown;
      }
      z.next_out = buffer.get() + produced;
      z.avail_out = static_cast<uInt>(capacity - produced);
      status = inflate(&z, Z_NO_FLUSH);
      const size_t piece = capacity - produced - z.avail_out;
      // Z_BUF_ERROR with nothing produced means the input ran out before the
      // stream's end: the data is cut short.
      if (status == Z_NEED_DICT || status < 0 || (status == Z_BUF_ERROR && piece == 0) ||
          (piece == 0 && status != Z_STREAM_END))
        throw EZDecompressionError("compression error");
      produced += piece;
    }
  } catch (...) {
    inflateEnd(&z);
    throw;
  }
  inflateEnd(&z);
  return std::vector<uint8_t>(buffer.get(), buffer.get() + produced);
}

void TbsCompressedStoredSkin::DecompressTo(TStream& target) const
{
  const std::vector<uint8_t> payload = Decompress();
  target.WriteBuffer(payload.data(), static_cast<int64_t>(payload.size()));
}

std::string DeflateSkinPayload(const std::string& payload, int level)
{
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK)
    throw EZCompressionError("error");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(payload.data()));
  z.avail_in = static_cast<uInt>(payload.size());
  std::string out;
  uint8_t piece[bsInflatePieceSize];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    z.next_out = piece;
    z.avail_out = sizeof(piece);
    status = deflate(&z, Z_FINISH);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      deflateEnd(&z);
      throw EZCompressionError("error");
    }
    out.append(reinterpret_cast<const char*>(piece), sizeof(piece) - z.avail_out);
  }
  deflateEnd(&z);
  return out;
}

bool UnpackSkinPayload(TStream& payload, const TbsSkinPayloadTarget& target)
{
  const int32_t format = payload.ReadInt32();
  if (format >= bsFirstUnknownPayloadFormat)
    return false;
  int64_t budget = target.PictureBudget;
  ReadPictureSlot(payload, target.Picture, "main picture", budget);
  ReadPictureSlot(payload, target.InactivePicture, "inactive picture", budget);
  ReadPictureSlot(payload, target.Mask, "mask", budget);
  if (format == bsPayloadFormatWithExtraSlots) {
    TBitmap discarded;
    ReadPictureSlot(payload, discarded, "extra picture", budget);
    ReadPictureSlot(payload, discarded, "extra picture", budget);
  }
  const int32_t count = payload.ReadInt32();
  for (int32_t i = 0; i < count; ++i) {
    CheckPayloadPicture(payload, "active picture " + std::to_string(i), budget);
    target.ActivePictures.push_back(std::make_unique<TBitmap>());
    ReadBmpImage(payload, *target.ActivePictures.back());
  }
  const int64_t rest = std::max<int64_t>(payload.Size() - payload.Position(), 0);
  if (rest > bsMaxDescriptionSize)
    CheckSkinDescriptionBounds(std::string_view(), "skin archive's description", rest);
  target.Description.assign(static_cast<size_t>(rest), '\0');
  payload.ReadBuffer(target.Description.data(), static_cast<int64_t>(target.Description.size()));
  CheckSkinDescriptionBounds(target.Description, "skin archive's description");
  return true;
}

void CheckSkinDescriptionBounds(std::string_view text, const std::string& what, int64_t size)
{
  if (size < 0)
    size = static_cast<int64_t>(text.size());
  if (size > bsMaxDescriptionSize)
    throw EbsSkinArchiveError(Format("The %s is longer than %d MiB.", what.c_str(),
                                     static_cast<int>(bsMaxDescriptionSize >> 20)));
  // The text ends at a zero byte; lines end at CR LF, CR or LF.
  int lines = 0;
  for (size_t i = 0; i < text.size() && text[i] != '\0'; ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
      if (++lines > bsMaxDescriptionLines)
        throw EbsSkinArchiveError(Format("The %s has more than %d lines.", what.c_str(), bsMaxDescriptionLines));
  }
}

std::string_view WithoutByteOrderMark(std::string_view text)
{
  return text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text;
}

void LoadSkinDescriptionLines(const std::string& fileName, TStringList& lines)
{
  lines.LoadFromFile(fileName);
  if (lines.Count() > 0 && lines[0].starts_with("\xEF\xBB\xBF"))
    lines.SetStrings(0, lines[0].substr(3));
}
