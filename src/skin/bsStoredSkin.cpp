#include "skin/bsStoredSkin.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/FileUtils.h"
#include "base/IniFile.h"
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

// Reads one slot into bitmap; a slot without a picture clears it.
void ReadPictureSlot(TStream& stream, TBitmap& bitmap)
{
  if (stream.ReadByte() == bsSlotHoldsPicture)
    ReadBmpImage(stream, bitmap);
  else
    bitmap = TBitmap();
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
  file.SaveToFile(fileName);
}

void TbsCompressedStoredSkin::LoadFromSkinIni(const std::string& fileName)
{
  TStringList lines;
  lines.LoadFromFile(fileName);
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
      LoadBmpFile(folder + name, bitmap);
    WritePictureSlot(payload, bitmap);
  }

  // Each picture is loaded as its index comes up, so a count beyond the
  // named pictures fails at the first missing one instead of first building
  // a list of that length.
  const int count = ini.ReadInteger("PICTURES", std::string("activepictures") + "count", 0);
  WriteInt32(payload, std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    TBitmap bitmap;
    LoadBmpFile(folder + ini.ReadString("PICTURES", std::to_string(i), ""), bitmap);
    WriteBmpImage(payload, bitmap);
  }

  for (const std::string& line : lines)
    payload.WriteString(line + "\r\n");

  SetCompressedData(DeflateSkinPayload(payload.DataString()));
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

std::string DeflateSkinPayload(const std::string& payload)
{
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK)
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
  ReadPictureSlot(payload, target.Picture);
  ReadPictureSlot(payload, target.InactivePicture);
  ReadPictureSlot(payload, target.Mask);
  if (format == bsPayloadFormatWithExtraSlots) {
    TBitmap discarded;
    ReadPictureSlot(payload, discarded);
    ReadPictureSlot(payload, discarded);
  }
  const int32_t count = payload.ReadInt32();
  for (int32_t i = 0; i < count; ++i) {
    target.ActivePictures.push_back(std::make_unique<TBitmap>());
    ReadBmpImage(payload, *target.ActivePictures.back());
  }
  const int64_t rest = payload.Size() - payload.Position();
  target.Description.assign(static_cast<size_t>(std::max<int64_t>(rest, 0)), '\0');
  payload.ReadBuffer(target.Description.data(), static_cast<int64_t>(target.Description.size()));
  return true;
}
