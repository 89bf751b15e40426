// JPEG reading through libjpeg.
//
// libjpeg reports fatal errors by calling the error manager's error_exit,
// which must not return. Ours stores libjpeg's message and jumps back with
// longjmp to the one guarded call that is running; the C++ side then raises
// EInvalidGraphic with that message. Each guarded call is a frame with no
// objects that need destruction, so the jump skips no destructor.

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "base/Stream.h"
#include "gfx/Codecs.h"
#include "gfx/DibFormat.h"

namespace {

struct TJpegErrorManager {
  jpeg_error_mgr Base;  // first, so libjpeg's pointer to it is a pointer to us
  std::jmp_buf Jump;
  char Message[JMSG_LENGTH_MAX];
};

extern "C" void JpegErrorExit(j_common_ptr info)
{
  auto* manager = reinterpret_cast<TJpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->Message);
  std::longjmp(manager->Jump, 1);
}

// Warnings are dropped, except a premature end of data: libjpeg would pad the
// picture with grey and call it a success, which hides a truncated file.
extern "C" void JpegEmitMessage(j_common_ptr info, int level)
{
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
    (*info->err->error_exit)(info);
}

// libjpeg would print to stderr; the message reaches the caller instead.
extern "C" void JpegOutputMessage(j_common_ptr) {}

// Runs one libjpeg call; false when libjpeg failed (the message is in the
// error manager). `call` must create no objects with destructors.
template <typename Call>
[[gnu::noinline]] bool Guarded(TJpegErrorManager& errors, Call call)
{
  if (setjmp(errors.Jump) != 0)
    return false;
  call();
  return true;
}

// A decompressor that is destroyed with its owner.
class TJpegDecompressor {
public:
  TJpegDecompressor()
  {
    std::memset(&FInfo, 0, sizeof FInfo);
    std::memset(&FErrors, 0, sizeof FErrors);
    FInfo.err = jpeg_std_error(&FErrors.Base);
    FErrors.Base.error_exit = JpegErrorExit;
    FErrors.Base.emit_message = JpegEmitMessage;
    FErrors.Base.output_message = JpegOutputMessage;
    Run([this] { jpeg_create_decompress(&FInfo); });
    FCreated = true;
  }
  ~TJpegDecompressor()
  {
    if (FCreated)
      jpeg_destroy_decompress(&FInfo);
  }
  TJpegDecompressor(const TJpegDecompressor&) = delete;
  TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

  jpeg_decompress_struct& Info() { return FInfo; }
  // Runs a libjpeg call and raises EInvalidGraphic with libjpeg's message when it fails.
  template <typename Call>
  void Run(Call call)
  {
    if (!Guarded(FErrors, call))
      throw EInvalidGraphic(FErrors.Message);
  }
  // Like Run, but reports failure instead of raising.
  template <typename Call>
  bool TryRun(Call call) { return Guarded(FErrors, call); }

private:
  jpeg_decompress_struct FInfo;
  TJpegErrorManager FErrors;
  bool FCreated = false;
};

// Adobe applications store CMYK inverted (0 = full ink); libjpeg marks such
// files with the Adobe marker.
void CmykRowToBgr(const uint8_t* source, uint8_t* target, int width, bool inverted)
{
  for (int x = 0; x < width; ++x, source += 4, target += 3) {
    int c = source[0], m = source[1], y = source[2], k = source[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    target[0] = static_cast<uint8_t>((y * k + 127) / 255);
    target[1] = static_cast<uint8_t>((m * k + 127) / 255);
    target[2] = static_cast<uint8_t>((c * k + 127) / 255);
  }
}

// Decodes size bytes; returns how many of them the picture took.
size_t DecodeJpeg(const uint8_t* data, size_t size, TBitmap& bitmap)
{
  if (size == 0)
    throw EInvalidGraphic("JPEG datastream is empty");
  TJpegDecompressor decompressor;
  jpeg_decompress_struct& info = decompressor.Info();
  decompressor.Run([&] { jpeg_mem_src(&info, data, static_cast<unsigned long>(size)); });
  int headerResult = 0;
  decompressor.Run([&] { headerResult = jpeg_read_header(&info, TRUE); });
  if (headerResult != JPEG_HEADER_OK)
    throw EInvalidGraphic("JPEG datastream contains no image");
  if (info.image_width > JDIMENSION(MaxPictureSide) || info.image_height > JDIMENSION(MaxPictureSide) ||
      static_cast<int64_t>(info.image_width) * info.image_height > MaxPicturePixels)
    throw EInvalidGraphic("JPEG image is too large");

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGR;
  decompressor.Run([&] { jpeg_start_decompress(&info); });

  TBitmap result(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  const int width = result.Width();
  std::vector<uint8_t> cmykRows;
  constexpr int MaxRowsPerRead = 16;
  const int rowsPerRead = std::min<int>(MaxRowsPerRead, std::max(1, info.rec_outbuf_height));
  if (cmyk)
    cmykRows.resize(static_cast<size_t>(width) * 4 * rowsPerRead);
  JSAMPROW rows[MaxRowsPerRead];
  while (info.output_scanline < info.output_height) {
    const int first = static_cast<int>(info.output_scanline);
    const int count = std::min<int>(rowsPerRead, result.Height() - first);
    for (int i = 0; i < count; ++i)
      rows[i] = cmyk ? cmykRows.data() + static_cast<size_t>(i) * width * 4 : result.ScanLine(first + i);
    JDIMENSION read = 0;
    decompressor.Run([&] { read = jpeg_read_scanlines(&info, rows, static_cast<JDIMENSION>(count)); });
    if (read == 0)
      throw EInvalidGraphic("JPEG data ended early");
    if (cmyk)
      for (JDIMENSION i = 0; i < read; ++i)
        CmykRowToBgr(rows[i], result.ScanLine(first + static_cast<int>(i)), width, info.saw_Adobe_marker);
  }
  // Every row is there; trouble after the last one (a missing end marker)
  // does not spoil the picture.
  size_t used = size;
  if (decompressor.TryRun([&] { jpeg_finish_decompress(&info); }))
    used = size - info.src->bytes_in_buffer;
  bitmap = std::move(result);
  return used;
}

}  // namespace

void ReadJpeg(TStream& stream, TBitmap& bitmap)
{
  const int64_t start = stream.Position();
  const int64_t left = stream.Size() - start;
  if (left <= 0)
    throw EInvalidGraphic("JPEG datastream is empty");
  std::vector<uint8_t> data(static_cast<size_t>(std::max<int64_t>(0, left)));
  stream.ReadBuffer(data.data(), static_cast<int64_t>(data.size()));
  const size_t used = DecodeJpeg(data.data(), data.size(), bitmap);
  // Leave the stream just after the picture, as the other readers do.
  stream.SetPosition(start + static_cast<int64_t>(used));
}

void LoadJpegFile(const std::string& fileName, TBitmap& bitmap)
{
  TFileStream stream(fileName, fmOpenRead);
  ReadJpeg(stream, bitmap);
}
