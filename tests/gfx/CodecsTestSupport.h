/*
 * Reaches libpng and libjpeg only through their in-memory calls. DecodePng converts any PNG into a
 * 24-bit TBitmap plus a separate alpha list and keeps the file's own format code. EncodePngRgba
 * and EncodeJpeg build encoded bytes from raw samples. TBytes appends little-endian fields so
 * tests can assemble headers by hand. The helpers share no state.
 */
#pragma once
// Helpers of the codec tests: PNG decoding through libpng (the reference
// renderings are PNG files), JPEG encoding through libjpeg, and the byte
// writers the tests build small files with.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"

inline std::string ReadWholeFile(const std::string& fileName)
{
  // A file that cannot be opened gives an empty string, the same as an empty file.
  std::string bytes;
  if (FILE* file = std::fopen(fileName.c_str(), "rb")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
      bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

// A decoded PNG: 24-bit pixels, alpha per pixel, and the header's colour type.
struct TDecodedPng {
  TBitmap Image;
  std::vector<uint8_t> Alpha;
  // The format from the file's header, recorded before the read is switched to BGRA.
  png_uint_32 Format = 0;
};

inline TDecodedPng DecodePng(const std::string& bytes)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  // png_image must be zeroed and carry the version before begin_read.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw std::runtime_error(std::string("libpng: ") + image.message);
  TDecodedPng result;
  result.Format = image.format;
  // Requesting BGRA makes libpng convert every colour type to 4 bytes per pixel; the first three,
  // blue first, become the bitmap pixel.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 lets libpng use the packed width; no background colour or colour map is
  // passed.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    throw std::runtime_error(std::string("libpng: ") + image.message);
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  result.Image.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The source is packed at width * 4 bytes per row; the destination pixel takes 3 bytes.
      const uint8_t* p = pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
      std::memcpy(result.Image.ScanLine(y) + x * 3, p, 3);
      // One alpha byte per pixel, row by row from the top.
      result.Alpha.push_back(p[3]);
    }
  return result;
}

// Encodes a PNG (RGBA rows, top first) with libpng.
inline std::string EncodePngRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // The first call only measures the output. The second writes into a buffer of that size and sets
  // size to the bytes actually written, which resize then keeps.
  if (!png_image_write_get_memory_size(image, size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("libpng cannot size the image");
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error("libpng cannot write the image");
  bytes.resize(size);
  return bytes;
}

// Encodes a JPEG with libjpeg. components is 1 (grey), 3 (RGB) or 4 (CMYK);
// pixel(x, y, sample) gives each sample.
template <typename Pixel>
std::string EncodeJpeg(int width, int height, int components, int quality, Pixel pixel)
{
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer and sets buffer and size when compression finishes; the
  // bytes are copied out before std::free.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  // Any count other than 1 or 3 is taken as CMYK.
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  // jpeg_set_defaults must come after in_color_space is set, since it derives its defaults from
  // it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(width) * components);
  // Rows go one at a time from the top; next_scanline advances with each write and gives the y
  // passed to pixel.
  while (info.next_scanline < info.image_height) {
    const int y = static_cast<int>(info.next_scanline);
    // Samples are interleaved per pixel and truncated to 8 bits.
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c)
        row[static_cast<size_t>(x) * components + c] = static_cast<uint8_t>(pixel(x, y, c));
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  std::string bytes(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return bytes;
}

// Little-endian byte writer for building test files.
struct TBytes {
  std::string Data;

  TBytes& U8(uint32_t v)
  {
    // Only the low 8 bits of v are kept.
    Data.push_back(static_cast<char>(v));
    return *this;
  }
  // Low byte first: U16 chains two U8 calls and U32 chains two U16 calls, each returning the
  // writer.
  TBytes& U16(uint32_t v) { return U8(v & 0xFF).U8((v >> 8) & 0xFF); }
  TBytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
  TBytes& Raw(const std::string& bytes)
  {
    Data += bytes;
    return *this;
  }
  size_t Size() const { return Data.size(); }
};
