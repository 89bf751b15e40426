#pragma once
// Pictures: a graphic is anything that loads from a stream and draws itself
// into a rectangle; a picture holds one graphic and picks its class by the
// file extension when loading a file.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Types.h"

class TCanvas;
class TStream;

class TGraphic {
public:
  TGraphic() = default;
  virtual ~TGraphic() = default;
  TGraphic(const TGraphic&) = delete;
  TGraphic& operator=(const TGraphic&) = delete;

  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  // Whole files; opening raises EFOpenError, creating EFCreateError.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  // Draws the graphic into rect (logical coordinates of the canvas),
  // stretched when rect is not the graphic's own size.
  virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  virtual bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool transparent);

  // Fired after the graphic's content changed (loaded, assigned, edited).
  std::function<void(TGraphic&)> OnChange;

protected:
  void Changed();

private:
  bool FTransparent = false;
};

using TGraphicFactory = std::function<std::unique_ptr<TGraphic>()>;

// A 24-bit bitmap picture (BMP files). With Transparent on, the colour of
// the bottom-left pixel is left out when drawing.
class TBitmapGraphic : public TGraphic {
public:
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  bool Empty() const override { return FBitmap.Empty(); }

  const TBitmap& Bitmap() const { return FBitmap; }
  void SetBitmap(TBitmap bitmap);
  TColor TransparentColor() const;

private:
  TBitmap FBitmap;
};

// A JPEG picture, decoded when loaded; saving writes the bytes it was loaded from.
class TJPEGImage : public TGraphic {
public:
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  int Width() const override { return FBitmap.Width(); }
  int Height() const override { return FBitmap.Height(); }
  bool Empty() const override { return FBitmap.Empty(); }
  const TBitmap& Bitmap() const { return FBitmap; }

private:
  std::string FData;
  TBitmap FBitmap;
};

// An icon: the largest image of an .ico file, drawn through its mask.
class TIcon : public TGraphic {
public:
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void Draw(TCanvas& canvas, const TRect& rect) const override;
  int Width() const override { return FImage.Width(); }
  int Height() const override { return FImage.Height(); }
  bool Empty() const override { return FImage.Empty(); }
  const TBitmap& Image() const { return FImage; }
  // Width * Height flags, row-major; true where the icon is see-through.
  const std::vector<bool>& Mask() const { return FMask; }

private:
  std::string FData;
  TBitmap FImage;
  std::vector<bool> FMask;
};

// Holds one graphic. LoadFromFile chooses the graphic class by the file's
// extension without regard to case, from the registered formats; an
// extension nobody registered raises EInvalidGraphic "Unknown picture file
// extension (.%s)". A failed load leaves the picture as it was.
class TPicture {
public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* Graphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  bool Empty() const { return !FGraphic || FGraphic->Empty(); }

  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;

  // Registers (or replaces) the graphic class for an extension given
  // without the dot. The built-in formats are bmp, jpg, jpeg, ico, wmf, emf.
  static void RegisterFileFormat(const std::string& extension, const std::string& description,
                                 TGraphicFactory factory);
  static void UnregisterFileFormat(const std::string& extension);
  // The description registered for an extension, "" when none.
  static std::string FileFormatDescription(const std::string& extension);

  // Fired after SetGraphic or a load, and whenever the held graphic changes.
  std::function<void(TPicture&)> OnChange;

private:
  void Changed();

  std::unique_ptr<TGraphic> FGraphic;
};
