#pragma once
// A resolved font at one pixel size: the FreeType face behind a TFont, its
// metrics by the height rule, and its glyph cache.
//
// Faces are shared: every TFont with the same name, height and weight/slant
// gets the same TFontFace, so glyphs are rendered once per face and size.
// A face may be used from any thread; glyph rendering is serialised inside.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "gfx/Font.h"

// One rendered character: grey coverage 0..255, Width x Height, row after row.
struct TGlyph {
  int Left = 0;     // from the pen position to the first coverage column
  int Top = 0;      // from the baseline up to the first coverage row
  int Width = 0;
  int Height = 0;
  int Advance = 0;  // whole pixels to the next pen position
  std::unique_ptr<uint8_t[]> Coverage;
};

class TFontFace {
public:
  ~TFontFace();
  TFontFace(const TFontFace&) = delete;
  TFontFace& operator=(const TFontFace&) = delete;

  // The family fontconfig chose and the file it lives in.
  const std::string& FamilyName() const { return FFamilyName; }
  const std::string& FileName() const { return FFileName; }
  const TFontMetrics& Metrics() const { return FMetrics; }

  // The glyph of a Windows-1252 byte, rendered on first use. The reference
  // stays valid as long as the face lives.
  const TGlyph& Glyph(uint8_t character);
  int TextWidth(std::string_view text);
  // Whether the face has a glyph of its own for the character (symbol fonts
  // lack the letters, which would show as empty boxes).
  bool HasCharacter(uint8_t character);

  // Lines drawn for fsUnderline and fsStrikeOut: the first row, counted down
  // from the baseline (negative = above it), and the thickness in rows.
  int UnderlineOffset() const { return FUnderlineOffset; }
  int UnderlineThickness() const { return FUnderlineThickness; }
  int StrikeOutOffset() const { return FStrikeOutOffset; }
  int StrikeOutThickness() const { return FStrikeOutThickness; }

  // Rows above the cell's top that the tallest character reaches: hinting
  // rounds outlines outward, so the accents on capitals (A with ring or
  // diaeresis, E acute) can rise above the ascent; 0 when every character
  // stays inside its cell. Text placed at the top of a box needs this much
  // room above its cell.
  int TopOverhang() const { return FTopOverhang; }

private:
  friend class TFontEngine;
  TFontFace() = default;

  void* FFace = nullptr;  // FT_Face, kept out of the header
  std::mutex* FEngineLock = nullptr;
  std::string FFamilyName;
  std::string FFileName;
  TFontMetrics FMetrics;
  bool FEmbolden = false;
  bool FOblique = false;
  int FUnderlineOffset = 1;
  int FUnderlineThickness = 1;
  int FStrikeOutOffset = 0;
  int FStrikeOutThickness = 1;
  int FTopOverhang = 0;
  std::array<std::unique_ptr<TGlyph>, 256> FGlyphs;
};
