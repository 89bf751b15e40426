#pragma once
// The skin archive: a whole skin (three pictures, the active pictures and the
// description text) packed into one zlib stream.
//
// Archive file (integers little-endian int32):
//   format number (taken when <= 3), N, then N bytes of zlib stream.
// Payload, once inflated:
//   format number (used when < 4; the builder writes 3), the main, inactive
//   and mask picture slots, two more slots thrown away when the format is
//   exactly 2, the active picture count C and C BMP images, then the
//   description text up to the end (or up to a zero byte).
// A picture slot is a flag byte, followed by a BMP image only when it is 0.
// BMP images are chained with no gaps, so only uncompressed ones can be stored;
// a run-length picture in a payload is refused.
//
// What an archive can make the reader allocate is bounded: a picture must
// carry the pixel bytes it declares, the decoded pictures of one payload
// together stay within bsMaxDecodedPictureBytes, and the description within
// bsMaxDescriptionSize bytes and bsMaxDescriptionLines lines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Exception.h"
#include "base/Stream.h"
#include "vcl/Classes.h"

class TBitmap;
class TStringList;

// Errors of the zlib layer: "compression error" while inflating damaged data,
// "error" when building fails.
CORVELLA_EXCEPTION_CLASS(EZLibError, Exception);
CORVELLA_EXCEPTION_CLASS(EZCompressionError, EZLibError);
CORVELLA_EXCEPTION_CLASS(EZDecompressionError, EZLibError);

// The format the builder writes, in the file header and in the payload.
constexpr int32_t bsSkinArchiveFormat = 3;
// The largest format number a file header may carry.
constexpr int32_t bsMaxFileFormat = 3;
// Payloads with this format number or above are not read.
constexpr int32_t bsFirstUnknownPayloadFormat = 4;
// The payload format that carries two extra picture slots.
constexpr int32_t bsPayloadFormatWithExtraSlots = 2;
// Slot flags: 0 = a BMP image follows; anything else = no picture.
constexpr uint8_t bsSlotHoldsPicture = 0;
constexpr uint8_t bsSlotEmpty = 1;
// zlib levels: archive files are packed as small as zlib can; a skin packed
// only to be loaded at once (a skin folder's live reload) quickly.
constexpr int bsArchiveCompression = 9;
constexpr int bsQuickCompression = 1;
// The inflater's first output buffer; it doubles while the payload grows.
constexpr size_t bsInflatePieceSize = 65536;
// Inflating stops with "compression error" beyond this many payload bytes: no
// real skin comes near it, and a small damaged archive must not be able to
// claim unbounded memory.
constexpr int64_t bsMaxPayloadSize = int64_t{256} << 20;
// The decoded pictures of one payload (3 bytes a pixel) take at most this
// many bytes together; a 4096 x 4096 picture takes 48 MiB.
constexpr int64_t bsMaxDecodedPictureBytes = int64_t{256} << 20;
// A skin description is a few thousand lines at most; these bounds keep a
// payload of millions of short lines from costing many times its size in
// the INI reader.
constexpr int64_t bsMaxDescriptionSize = int64_t{4} << 20;
constexpr int bsMaxDescriptionLines = 100000;

// A skin archive or description beyond one of the bounds above, or with a
// picture the archive cannot hold; the message says which.
CORVELLA_EXCEPTION_CLASS(EbsSkinArchiveError, Exception);

// A skin held in memory as its compressed stream.
class TbsCompressedStoredSkin : public TComponent {
public:
  explicit TbsCompressedStoredSkin(TComponent* owner) : TComponent(owner) {}

  // Bare name of the description the content was built from; informational.
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& fileName) { FFileName = fileName; }
  // Bare name of the archive file the content was loaded from; informational.
  const std::string& CompressedFileName() const { return FCompressedFileName; }
  void SetCompressedFileName(const std::string& fileName) { FCompressedFileName = fileName; }
  const std::string& Description() const { return FDescription; }
  void SetDescription(const std::string& description) { FDescription = description; }

  // The raw zlib bytes with no header (the stored "CompressedData").
  const TMemoryStream& CompressedData() const { return FCompressedData; }
  void SetCompressedData(const std::string& bytes);

  bool IsEmpty() const { return FCompressedData.Data().empty(); }

  // Empties the content, then takes the N compressed bytes of an archive file
  // whose format number is at most 3. A larger format number, a file shorter
  // than its 8-byte header and N <= 0 leave it empty without an error.
  // Raises EFOpenError when the file cannot be opened and EReadError "Stream
  // read error" when fewer than N bytes follow the header.
  void LoadFromCompressedFile(const std::string& fileName);
  // The same for archive bytes read from the stream's position.
  void LoadFromCompressedStream(TStream& stream);
  // Builds the content from a skin description and the bitmaps beside it.
  // Leaves the content untouched when one of the sections VERSION, PICTURES,
  // FORMINFO, SKINOBJECTS, SKINCONTROLS is missing. Raises EFOpenError for a
  // missing file (the content is already empty then) and EZCompressionError
  // "error" when deflating fails.
  // level is zlib's compression level: the best for archive files, a quick
  // one where the stored skin only lives in memory for a moment.
  void LoadFromSkinIni(const std::string& fileName, int level = bsArchiveCompression);
  // Writes the archive file: format 3, N, then the compressed bytes.
  void SaveToCompressedFile(const std::string& fileName) const;
  // Inflates the whole content and appends the payload to target. Raises
  // EZDecompressionError "compression error" for damaged or truncated data
  // and for a payload above bsMaxPayloadSize.
  void DecompressTo(TStream& target) const;
  // The inflated payload itself (same errors as DecompressTo).
  std::vector<uint8_t> Decompress() const;

private:
  std::string FFileName;
  std::string FCompressedFileName;
  TMemoryStream FCompressedData;
  std::string FDescription;
};

// Where UnpackSkinPayload puts what it reads. Each piece is stored as soon as
// it is read, so a payload that fails part-way leaves what came before it.
struct TbsSkinPayloadTarget {
  TBitmap& Picture;
  TBitmap& InactivePicture;
  TBitmap& Mask;
  std::vector<std::unique_ptr<TBitmap>>& ActivePictures;
  std::string& Description;  // the description text as it stands
  // Bytes the decoded pictures may take together.
  int64_t PictureBudget = bsMaxDecodedPictureBytes;
};

// Reads an inflated payload from the stream's position. Returns false, having
// read only the format number, when that number is 4 or more. Raises
// EReadError "Stream read error" for a payload that ends early (also when a
// picture declares more pixel bytes than are left), EInvalidGraphic "Bitmap
// image is not valid" for a bad image, and EbsSkinArchiveError for a
// run-length picture, pictures beyond bsMaxDecodedPictureBytes and a
// description beyond its bounds.
bool UnpackSkinPayload(TStream& payload, const TbsSkinPayloadTarget& target);

// Reads a skin description file as lines, without the UTF-8 byte-order mark
// an editor may put before its first line.
void LoadSkinDescriptionLines(const std::string& fileName, TStringList& lines);
// The description text without a leading UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

// Raises EbsSkinArchiveError "The <what> is longer than ..." or "has more
// than ... lines" when a description text (size bytes long; by default the
// text's own size) is beyond bsMaxDescriptionSize or bsMaxDescriptionLines.
void CheckSkinDescriptionBounds(std::string_view text, const std::string& what, int64_t size = -1);

// Deflates bytes at the level (9 unless given) into a zlib stream;
// EZCompressionError "error".
std::string DeflateSkinPayload(const std::string& payload, int level = bsArchiveCompression);
