#pragma once
// The GIF picture: a list of frames read from (and written to) a GIF87a or
// GIF89a stream, each frame decoded into a 24-bit bitmap on first use.
//
// The container (blocks, frames, extensions) is read here; the LZW code
// stream lives in GifLzw, colour reduction for writing in GifColorReduction
// and keyed stretching in GifDraw. Which frame to show and for how long is
// the animator's business, not this class's.
//
// Copying an image or a frame (Assign) shares the header data (TGIFData) and
// the frame data (TGIFItem) by reference count; they are copied only when one
// side changes them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/Color.h"
#include "gfx/Types.h"
#include "vcl/Graphics.h"

class TCanvas;
class TStream;
class TGIFImage;

// The texts of the errors the GIF image raises, as EInvalidGraphicOperation.
// They are kept exactly as the program has always shown them.
extern const char* const SGIFImageVersion;      // wrong signature or version
extern const char* const SGIFEncodeError;       // a bitmap depth that cannot be written
extern const char* const SGIFBadData;           // code chain too long (strict decoding)
extern const char* const SGIFCodeSize;          // code size outside 2..9 (strict decoding)
extern const char* const SGIFColorCount;        // colour count not a power of 2 from 2 to 256
extern const char* const SGIFUnknownExtension;  // "%.2x": the unknown extension label
extern const char* const SGIFNoData;            // nothing to write
extern const char* const SGIFResize;            // setting Width or Height

// The file extension and description under which the picture class is
// registered, and the name of its clipboard format.
inline const char* GifFileExtension() { return "gif"; }
inline const char* GifDescription() { return "CompuServe GIF Image"; }
inline const char* GifClipboardFormatName() { return "GIF Image"; }

// Registers TGIFImage as the picture class for "gif" files, so that
// TPicture::LoadFromFile opens them. Called once at start-up; calling it again
// does no harm.
void RegisterGifPicture();

// The largest frame, in pixels, that decoding accepts; a larger one raises
// EOutOfMemory "Out of memory" instead of taking the machine's memory. The
// limit is process-wide, 2^26 pixels (8192 x 8192, a 192 MB bitmap) unless
// changed. The descriptor alone can ask for 65535 x 65535 pixels (12 GB).
uint64_t GifMaxFramePixels();
void SetGifMaxFramePixels(uint64_t pixels);
// The most pixels one image holds decoded over all its frames; decoding a
// frame beyond it raises EOutOfMemory "Out of memory" and keeps the frames
// decoded before. Process-wide, 2^28 pixels (768 MB of bitmaps) unless
// changed: a small file can declare many frames at the largest size.
uint64_t GifMaxImagePixels();
void SetGifMaxImagePixels(uint64_t pixels);

enum TGIFVersion : int { gvNone = 0, gv87a = 1, gv89a = 2 };

enum class TExtensionKind { ekGraphicControl, ekPlainText, ekApplication, ekComment };

// One extension block as read: its kind, the fixed part (the block size byte
// and the bytes it announces; empty for comments) and the data sub-blocks.
struct TExtension {
  TExtensionKind Kind = TExtensionKind::ekComment;
  std::string FixedPart;
  std::vector<std::string> SubBlocks;

  // The label byte that introduces this kind of extension.
  uint8_t Label() const;
  // The sub-blocks' bytes one after another (the text of a comment).
  std::string Data() const;
};

// Image-level data shared between copies of an image.
struct TGIFData {
  std::vector<TColor> GlobalColors;  // the global colour table; empty when there is none
  int TableBits = 0;                 // bits per pixel of the global table (1 to 8)
  int ColorResolution = 0;           // colour resolution bits (1 to 8; 0 = unknown)
  uint8_t AspectByte = 0;            // pixel aspect ratio byte
  std::vector<std::string> CommentLines;
};

// Frame-level data shared between copies of a frame.
struct TGIFItem {
  std::string CodeData;             // minimum code size byte and data sub-blocks, as read
  std::vector<TColor> FrameColors;  // the frame's own table, or a copy of the global one
  int FrameBits = 0;                // bits per pixel of that table (0 when there is none)
  TSize FrameSize;                  // width and height
  uint8_t DescriptorFlags = 0;      // the image descriptor's packed byte
};

// How a 24-bit picture is reduced to at most 256 colours for writing.
enum class TColorReduction {
  rmPopular,    // the most frequent colours (exact when there are 256 or fewer)
  rmGrayscale,  // 256 grey shades
  rmQuantize,   // 256 colours chosen by splitting the colour space at the medians
  rmWebPalette, // fixed 6 x 6 x 6 levels (216 colours)
  rmRGB784,     // fixed 7 red x 8 green x 4 blue levels (224 colours)
  rmPureRGB,    // 64 shades each of pure red, green and blue
};

class TGIFFrame {
public:
  explicit TGIFFrame(TGIFImage* parentImage);
  TGIFFrame(const TGIFFrame&) = delete;
  TGIFFrame& operator=(const TGIFFrame&) = delete;

  // Takes everything from source; the frame data and the decoded bitmap are
  // shared, not copied.
  void Assign(const TGIFFrame& source);

  TGIFImage* ParentImage() const { return FParentImage; }

  // The decoded picture at the frame's own size, made on first access and
  // held from then on. Raises EInvalidGraphicOperation (SGIFColorCount) when
  // the frame has no usable colour table, and EOutOfMemory "Out of memory"
  // for a frame of more than GifMaxFramePixels or one that would take the
  // image's decoded frames past GifMaxImagePixels; damaged data only sets
  // Damaged.
  const TBitmap& DecodedBitmap() const;
  bool HasBitmap() const { return FDecodedBitmap != nullptr; }

  const TGIFItem& FrameData() const { return *FFrameData; }
  const std::vector<TExtension>& BlockList() const { return FBlockList; }
  std::vector<TExtension>& BlockList() { return FBlockList; }

  TPoint Origin() const { return FOrigin; }
  void SetOrigin(TPoint origin) { FOrigin = origin; }
  int Width() const { return FFrameData->FrameSize.cx; }
  int Height() const { return FFrameData->FrameSize.cy; }
  // The frame's rectangle on the logical screen.
  TRect BoundsRect() const { return Bounds(FOrigin.X, FOrigin.Y, Width(), Height()); }
  bool InterlacedRows() const { return FInterlacedRows; }
  bool Damaged() const { return FDamaged; }
  bool GrayReduced() const { return FGrayReduced; }
  void SetGrayReduced(bool value) { FGrayReduced = value; }
  TColor KeyColor() const { return FKeyColor; }
  void SetKeyColor(TColor color) { FKeyColor = color; }
  uint16_t DisplayTime() const { return FDisplayTime; }
  void SetDisplayTime(uint16_t milliseconds) { FDisplayTime = milliseconds; }
  int Disposal() const { return FDisposal; }
  void SetDisposal(int disposal) { FDisposal = disposal & 7; }
  bool HasLocalTable() const { return FHasLocalTable; }

  // Bits per pixel of the decoded bitmap: 1, 4 or 8. Raises SGIFColorCount
  // for a frame without a usable table.
  int BitmapDepth() const;
  // The decoded bitmap's palette: 2 to the power of BitmapDepth entries from
  // the frame's table, mid grey beyond the table's count.
  std::vector<TColor> Palette() const;

  // Draws the decoded bitmap stretched into rect; with transparent set and a
  // KeyColor, pixels of that colour are left out.
  void Draw(TBitmap& target, const TRect& rect, bool transparent) const;

private:
  friend class TGIFImage;
  friend class TGIFReader;
  friend class TGIFWriter;

  void Decode() const;

  TGIFImage* FParentImage;
  mutable std::shared_ptr<const TBitmap> FDecodedBitmap;
  std::shared_ptr<TGIFItem> FFrameData;
  std::vector<TExtension> FBlockList;
  TPoint FOrigin;
  bool FInterlacedRows = false;
  mutable bool FDamaged = false;
  bool FGrayReduced = false;
  TColor FKeyColor = clNone;
  uint16_t FDisplayTime = 0;
  int FDisposal = 0;
  bool FHasLocalTable = false;
  // How a frame that holds only a bitmap is reduced when written.
  TColorReduction FReduction = TColorReduction::rmPopular;
};

class TGIFImage : public TGraphic {
public:
  TGIFImage();
  ~TGIFImage() override;
  TGIFImage(const TGIFImage&) = delete;
  TGIFImage& operator=(const TGIFImage&) = delete;

  // Replaces the content with the GIF read from the stream's position to its
  // end, decodes the first frame and fires OnChange. An empty rest leaves the
  // image empty. Raises EInvalidGraphicOperation with one of the texts above,
  // or EReadError "Stream read error" for bytes that belong to no block;
  // after a failure the image keeps the frames read completely before it.
  void ReadFromStream(TStream& stream);
  // Writes the image as a GIF file. Raises SGIFNoData without frames.
  void WriteToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream) override { ReadFromStream(stream); }
  void SaveToStream(TStream& stream) const override { WriteToStream(stream); }
  // The form-data layout: a 4-byte little-endian length, then the GIF.
  void ReadFormData(TStream& stream);
  void WriteFormData(TStream& stream) const;

  // Shares the other image's data and frames; fires OnChange.
  void Assign(const TGIFImage& source);
  // Empties the image (the state of a new object, Transparent kept).
  void Clear();

  // Adds a frame made from a 24-bit picture, placed at origin. It is written
  // with its own colour table of at most 256 colours, made by reduction
  // (grey shades whenever the frame is marked GrayReduced); pixels of the
  // frame's KeyColor always keep an entry of their own. The frame's table
  // is that reduction's from the start. Returns its index. A picture
  // without pixels raises SGIFNoData: a GIF frame of width or height 0
  // stands for the screen's size.
  int AppendFrame(const TBitmap& picture, TPoint origin = {},
                  TColorReduction reduction = TColorReduction::rmPopular);

  int FrameCount() const { return static_cast<int>(FFrameList.size()); }
  TGIFFrame& Frame(int index) { return *FFrameList.at(static_cast<size_t>(index)); }
  const TGIFFrame& Frame(int index) const { return *FFrameList.at(static_cast<size_t>(index)); }
  int ActiveFrame() const { return FActiveFrame; }
  // Selects the current frame (-1 for none); other values are ignored.
  void SetActiveFrame(int index);

  const TGIFData& GlobalData() const { return *FGlobalData; }
  void SetCommentLines(std::vector<std::string> lines);

  int LogicalWidth() const { return Empty() ? 0 : FLogicalWidth; }
  int LogicalHeight() const { return Empty() ? 0 : FLogicalHeight; }
  // The size of the current frame's bitmap; 0 when empty or none is current.
  int Width() const override;
  int Height() const override;
  // The size of a GIF is that of its frames: both setters raise SGIFResize.
  [[noreturn]] void SetWidth(int width);
  [[noreturn]] void SetHeight(int height);
  bool Empty() const override;
  // True when transparency is switched on and a frame has a transparent
  // colour. (TGraphic::Transparent, reached through a TGraphic, is the switch
  // alone.)
  bool Transparent() const;
  bool TransparentEnabled() const { return TGraphic::Transparent(); }

  TColor ScreenBackground() const { return FScreenBackground; }
  void SetScreenBackground(TColor color) { FScreenBackground = color; }
  int LoopCount() const { return FLoopCount; }
  bool HasLoopBlock() const { return FHasLoopBlock; }
  // Sets the loop count written with an animation (0 = for ever).
  void SetLoopCount(int count);
  bool Damaged() const { return FDamaged; }
  TGIFVersion FormatVersion() const { return FFormatVersion; }
  // The current frame bitmap's palette; empty when none is current.
  std::vector<TColor> Palette() const;

  // Draws the current frame stretched into rect (target coordinates); with
  // Transparent on, the frame's KeyColor pixels are left out.
  void Draw(TBitmap& target, const TRect& rect) const;
  void Draw(TCanvas& canvas, const TRect& rect) const override;

  // OnChange (from TGraphic) fires after every change of the content: load
  // (also a failed one), assignment, new frame, transparency switch.

private:
  friend class TGIFFrame;
  friend class TGIFReader;
  friend class TGIFWriter;

  void Reset();
  TGIFData& MutableGlobalData();

  std::shared_ptr<TGIFData> FGlobalData;
  std::vector<std::unique_ptr<TGIFFrame>> FFrameList;
  int FActiveFrame = -1;
  int FLogicalWidth = 0;
  int FLogicalHeight = 0;
  TColor FScreenBackground = clNone;
  int FLoopCount = 1;
  bool FHasLoopBlock = false;
  bool FDamaged = false;
  TGIFVersion FFormatVersion = gvNone;
  // Pixels of the bitmaps this image's frames decoded (GifMaxImagePixels).
  mutable uint64_t FDecodedPixels = 0;
};
