/*
 * Loads, saves and draws pictures of several formats behind one graphic interface, and picks the
 * format of a file by its extension. Each LoadFromStream reads the rest of the stream into memory
 * and decodes into locals. Only after that does it commit the new state and fire Changed, so a
 * decoder that throws leaves the object as it was. JPEG and icon graphics keep their raw bytes and
 * write them back unchanged, while bitmaps are encoded again. A process-wide registry, built on
 * first use and guarded by a mutex, maps lower-case extensions to factories, and
 * TPicture::LoadFromFile creates, loads and then installs the graphic, forwarding its change
 * events as its own.
 */
#include "vcl/Graphics.h"

#include <map>
#include <mutex>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "base/Stream.h"
#include "gfx/Canvas.h"
#include "gfx/Codecs.h"

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::LoadFromFile(const std::string& fileName)
{
  // The stream is opened read-only and lives only for this call; LoadFromStream reads from its
  // start to its end.
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TGraphic::SaveToFile(const std::string& fileName) const
{
  TFileStream stream(fileName, fmCreate);
  SaveToStream(stream);
}

void TGraphic::SetTransparent(bool transparent)
{
  // Setting the same value again fires no OnChange, so listeners repaint only on a real change.
  if (FTransparent == transparent)
    return;
  FTransparent = transparent;
  Changed();
}

void TGraphic::Changed()
{
  if (OnChange)
    OnChange(*this);
}

namespace {

// Reads the rest of a stream into memory, so a decoder that fails half-way
// leaves the graphic untouched and a picture can be saved back byte for byte.
std::string ReadRest(TStream& stream)
{
  // A position past the end gives zero bytes rather than a negative size. Example: size 100,
  // position 30 gives a 70-byte buffer.
  const int64_t remaining = stream.Size() - stream.Position();
  std::string bytes(static_cast<size_t>(remaining > 0 ? remaining : 0), '\0');
  stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return bytes;
}

// Draws pixels into rect, stretching when the sizes differ; with a mask only
// the opaque pixels are drawn.
void DrawPixels(TCanvas& canvas, const TRect& rect, const TBitmap& pixels,
                const std::vector<bool>* transparentMask)
{
  if (pixels.Empty() || rect.Width() <= 0 || rect.Height() <= 0)
    return;
  if (transparentMask == nullptr) {
    if (rect.Width() == pixels.Width() && rect.Height() == pixels.Height())
      canvas.Draw(rect.Left, rect.Top, pixels);
    else
      canvas.StretchDraw(rect, pixels);
    return;
  }
  // Masked drawing is rare (icons and transparent bitmaps), so it goes
  // pixel by pixel through the canvas, which applies origin and clipping.
  const int w = rect.Width();
  const int h = rect.Height();
  for (int y = 0; y < h; ++y) {
    // Each destination row takes the source row at or below its scaled position. Example: h = 20,
    // source height 10, y = 7 gives sy = 7 * 10 / 20 = 3. The 64-bit product keeps large sizes
    // from overflowing int.
    const int sy = static_cast<int>(static_cast<int64_t>(y) * pixels.Height() / h);
    for (int x = 0; x < w; ++x) {
      const int sx = static_cast<int>(static_cast<int64_t>(x) * pixels.Width() / w);
      // The mask is indexed row-major with the source width, so it must hold pixels.Width() *
      // pixels.Height() flags.
      if ((*transparentMask)[static_cast<size_t>(sy) * pixels.Width() + sx])
        continue;
      canvas.SetPixel(rect.Left + x, rect.Top + y, pixels.Pixel(sx, sy));
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// TBitmapGraphic

void TBitmapGraphic::LoadFromStream(TStream& stream)
{
  TMemoryStream bytes(ReadRest(stream));
  TBitmap loaded;
  // Decoding into a local and assigning only after ReadBmpFile returns keeps FBitmap intact when
  // decoding throws.
  ReadBmpFile(bytes, loaded);
  SetBitmap(std::move(loaded));
}

void TBitmapGraphic::SaveToStream(TStream& stream) const
{
  WriteBmpImage(stream, FBitmap);
}

void TBitmapGraphic::SetBitmap(TBitmap bitmap)
{
  FBitmap = std::move(bitmap);
  Changed();
}

TColor TBitmapGraphic::TransparentColor() const
{
  // The key is the bottom-left pixel (x 0, last row); an empty bitmap has no key and gives clNone.
  return FBitmap.Empty() ? clNone : FBitmap.Pixel(0, FBitmap.Height() - 1);
}

void TBitmapGraphic::Draw(TCanvas& canvas, const TRect& rect) const
{
  if (!Transparent()) {
    DrawPixels(canvas, rect, FBitmap, nullptr);
    return;
  }
  const TColor key = TransparentColor();
  // Every pixel equal to the key is masked, not only the corner one, so that colour vanishes
  // wherever it appears.
  std::vector<bool> mask(static_cast<size_t>(FBitmap.Width()) * FBitmap.Height());
  for (int y = 0; y < FBitmap.Height(); ++y)
    for (int x = 0; x < FBitmap.Width(); ++x)
      mask[static_cast<size_t>(y) * FBitmap.Width() + x] = FBitmap.Pixel(x, y) == key;
  DrawPixels(canvas, rect, FBitmap, &mask);
}

// ---------------------------------------------------------------------------
// TJPEGImage

void TJPEGImage::LoadFromStream(TStream& stream)
{
  // The bytes are kept so that SaveToStream writes exactly what was loaded, without encoding
  // again.
  std::string data = ReadRest(stream);
  TMemoryStream bytes(data);
  TBitmap decoded;
  ReadJpeg(bytes, decoded);
  // Data and pixels are replaced together, after ReadJpeg returned, so a failed decode changes
  // neither.
  FData = std::move(data);
  FBitmap = std::move(decoded);
  Changed();
}

void TJPEGImage::SaveToStream(TStream& stream) const
{
  stream.WriteString(FData);
}

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) const
{
  DrawPixels(canvas, rect, FBitmap, nullptr);
}

// ---------------------------------------------------------------------------
// TIcon

void TIcon::LoadFromStream(TStream& stream)
{
  std::string data = ReadRest(stream);
  TMemoryStream bytes(data);
  // Only the first decoded image is used; an empty result throws before any member is touched.
  std::vector<TIconImage> images = ReadIcon(bytes);
  if (images.empty())
    throw EInvalidGraphic("Icon image is not valid");
  FData = std::move(data);
  FImage = std::move(images.front().Image);
  FMask = std::move(images.front().Transparent);
  Changed();
}

void TIcon::SaveToStream(TStream& stream) const
{
  stream.WriteString(FData);
}

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const
{
  DrawPixels(canvas, rect, FImage, &FMask);
}

// ---------------------------------------------------------------------------
// TPicture

namespace {

// Metafiles are vector drawings in a Windows-only format. Their extensions
// are known so that such a banner gets a clear error instead of "unknown".
class TMetafile : public TGraphic {
public:
  void LoadFromStream(TStream&) override
  {
    // Loading a metafile always throws, so TPicture::LoadFromFile never installs one.
    throw EInvalidGraphic("Metafile pictures cannot be shown on this system");
  }
  void SaveToStream(TStream&) const override {}
  void Draw(TCanvas&, const TRect&) const override {}
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  bool Empty() const override { return true; }
};

struct TFileFormat {
  std::string Description;
  TGraphicFactory Factory;
};

struct TFormatRegistry {
  std::mutex Lock;
  std::map<std::string, TFileFormat> Formats;  // by lower-case extension

  TFormatRegistry()
  {
    // This runs inside the function-local static's initialisation, which C++ makes thread-safe, so
    // no lock is taken here; the keys are already lower case.
    auto add = [this](const char* ext, const char* description, TGraphicFactory factory) {
      Formats[ext] = {description, std::move(factory)};
    };
    add("bmp", "Bitmaps", [] { return std::make_unique<TBitmapGraphic>(); });
    add("jpg", "JPEG Image File", [] { return std::make_unique<TJPEGImage>(); });
    add("jpeg", "JPEG Image File", [] { return std::make_unique<TJPEGImage>(); });
    add("ico", "Icons", [] { return std::make_unique<TIcon>(); });
    add("wmf", "Metafiles", [] { return std::make_unique<TMetafile>(); });
    add("emf", "Enhanced Metafiles", [] { return std::make_unique<TMetafile>(); });
  }
};

TFormatRegistry& Registry()
{
  // Built on the first call from any of the TPicture functions below.
  static TFormatRegistry registry;
  return registry;
}

std::string ExtensionOf(const std::string& fileName)
{
  // The last slash, backslash or colon ends the directory part; a dot before it is no extension.
  // Example: "dir.v2/file" has dot 3 before slash 6, giving ""; "a.b.JPG" gives "JPG"; "name."
  // gives "".
  const size_t slash = fileName.find_last_of("/\\:");
  const size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "";
  return fileName.substr(dot + 1);
}

}  // namespace

void TPicture::RegisterFileFormat(const std::string& extension, const std::string& description,
                                  TGraphicFactory factory)
{
  TFormatRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  // An existing entry for the same extension is replaced, built-in ones included.
  registry.Formats[LowerCase(extension)] = {description, std::move(factory)};
}

void TPicture::UnregisterFileFormat(const std::string& extension)
{
  TFormatRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  registry.Formats.erase(LowerCase(extension));
}

std::string TPicture::FileFormatDescription(const std::string& extension)
{
  TFormatRegistry& registry = Registry();
  std::lock_guard<std::mutex> guard(registry.Lock);
  auto it = registry.Formats.find(LowerCase(extension));
  // The description is copied while the lock is held; an unknown extension gives an empty string.
  return it == registry.Formats.end() ? std::string() : it->second.Description;
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
  // The previous graphic is destroyed here, and with it its OnChange link to this picture.
  FGraphic = std::move(graphic);
  // A change inside the graphic is a change of the picture, so whoever
  // shows the picture repaints.
  if (FGraphic)
    FGraphic->OnChange = [this](TGraphic&) { Changed(); };
  Changed();
}

void TPicture::LoadFromFile(const std::string& fileName)
{
  const std::string extension = ExtensionOf(fileName);
  TGraphicFactory factory;
  {
    TFormatRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.Lock);
    // Only a copy of the factory is taken under the lock; creating and loading run outside it, so
    // a slow load never blocks other registry calls.
    auto it = registry.Formats.find(LowerCase(extension));
    if (it != registry.Formats.end())
      factory = it->second.Factory;
  }
  if (!factory)
    throw EInvalidGraphic(Format("Unknown picture file extension (.%s)", extension));
  std::unique_ptr<TGraphic> graphic = factory();
  // The graphic is loaded before SetGraphic, so a throwing load leaves FGraphic and its listeners
  // untouched.
  graphic->LoadFromFile(fileName);
  SetGraphic(std::move(graphic));
}

void TPicture::SaveToFile(const std::string& fileName) const
{
  // An empty picture writes nothing and creates no file.
  if (FGraphic)
    FGraphic->SaveToFile(fileName);
}

void TPicture::Changed()
{
  if (OnChange)
    OnChange(*this);
}
