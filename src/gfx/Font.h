#pragma once
// Fonts: a TFont describes a font (name, height, style, colour); the text
// engine behind it resolves names through fontconfig, with the classic
// families mapped to metric-compatible ones (Arial -> Liberation Sans, Times
// New Roman -> Liberation Serif, Courier New -> Liberation Mono, MS Sans Serif
// -> Liberation Sans), and renders glyphs with FreeType into a glyph cache.
//
// Height: a positive value is the cell height in pixels (ascent + descent of
// the font's Windows metrics); a negative value is the character height (cell
// height minus internal leading). 0 asks for the default height (-11);
// heights beyond 1000 pixels either way are drawn at 1000. Text is
// Windows-1252: each byte is shown as its Unicode character.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gfx/Color.h"

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };

struct TFontMetrics {
  int Height = 0;  // cell height: Ascent + Descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

class TFontFace;  // a resolved, sized face with its glyph cache (Font.cpp)

class TFont {
public:
  TFont() = default;

  const std::string& Name() const { return FName; }
  void SetName(const std::string& name);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  // Size in points at 96 dpi: Height = -round(size * 96 / 72).
  int Size() const;
  void SetSize(int points);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  uint8_t CharSet() const { return FCharSet; }
  void SetCharSet(uint8_t charSet) { FCharSet = charSet; }
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);

  void Assign(const TFont& other);
  bool SameAs(const TFont& other) const;
  // Fires after any change of name, height, style, colour or pitch.
  std::function<void()> OnChange;

  // The resolved face (shared, cached by name, height and style; see
  // gfx/FontFace.h). Raises EInvalidGraphic when no font is installed at all
  // or the chosen file cannot be read.
  std::shared_ptr<TFontFace> Face() const;
  TFontMetrics Metrics() const;

private:
  void Changed();

  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TFontStyles FStyle = 0;
  TColor FColor = clWindowText;
  uint8_t FCharSet = 1;  // stored only: text is always Windows-1252
  TFontPitch FPitch = TFontPitch::fpDefault;
  mutable std::shared_ptr<TFontFace> FFace;  // resolved on first use, dropped on change
};

// The font families the font combo boxes offer: the installed scalable
// families plus the classic alias names whose target is installed, sorted
// without regard to case.
std::vector<std::string> ScreenFontFamilies();

// What a font family is, for lists that filter the families.
enum TFontFamilyFlag : unsigned {
  ffTrueType = 1,    // outline font (TrueType or OpenType)
  ffScalable = 2,    // any size (not a bitmap font)
  ffFixedPitch = 4,  // every character as wide as the next
  ffSymbol = 8,      // symbols instead of letters
  ffAnsi = 16,       // covers the Western (Windows-1252) letters
  ffOem = 32,        // a DOS code page font (none on this platform)
};
struct TFontFamilyInfo {
  std::string Name;
  unsigned Flags = 0;
};
// Every installed family whose name the text can hold (bitmap fonts
// included), with the classic alias names whose target is installed,
// sorted without regard to case; a family with several faces takes the
// flags of its first face, plus ffTrueType and ffScalable when any face has
// them.
std::vector<TFontFamilyInfo> InstalledFontFamilies();
