#include "gfx/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "base/Exception.h"
#include "base/StrUtils.h"
#include "gfx/FontFace.h"

namespace {

// The classic family names and the installed families that share their
// metrics, so layouts made for them keep their sizes.
struct TFontAlias {
  const char* Name;
  const char* Target;
};
constexpr TFontAlias FontAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"MS Sans Serif", "Liberation Sans"},
};

// A family name in Windows-1252, or false when the name holds characters
// the code page cannot show (such a family could not be named in our text).
bool FamilyNameToCp1252(std::string_view utf8, std::string& name)
{
  name = Utf8ToCp1252(utf8);
  return !name.empty() && Cp1252ToUtf8(name) == utf8;
}

// Heights beyond this many pixels are clamped: they could only come from bad
// data and would make every glyph a huge allocation.
constexpr int MaxFontPixels = 1000;
// The height used for 0, the "default size" request.
constexpr int DefaultFontHeight = -11;
// Unused faces are dropped from the cache beyond this many.
constexpr size_t MaxCachedFaces = 64;

}  // namespace

// The process-wide text engine: the FreeType library, fontconfig, and the
// caches of name resolutions and sized faces. One lock serialises every call
// into FreeType and fontconfig, so fonts work from any thread.
class TFontEngine {
public:
  static TFontEngine& Instance()
  {
    // Never destroyed: faces held by objects with static lifetime must stay
    // usable until the very end of the process.
    static TFontEngine* engine = new TFontEngine;
    return *engine;
  }

  std::shared_ptr<TFontFace> Face(const std::string& name, int height, bool bold, bool italic, TFontPitch pitch)
  {
    // Faces dropped from the cache close their FreeType face under the lock,
    // so they are released only after it (locals end in reverse order).
    std::vector<std::shared_ptr<TFontFace>> dropped;
    std::lock_guard lock(FLock);
    if (height == 0)
      height = DefaultFontHeight;
    height = std::clamp(height, -MaxFontPixels, MaxFontPixels);
    const TResolved& resolved = Resolve(name, bold, italic, pitch);
    const auto key = std::make_tuple(resolved.File, resolved.Index, height, bold && !resolved.Bold,
                                     italic && !resolved.Italic);
    auto found = FFaces.find(key);
    if (found != FFaces.end())
      return found->second;
    TrimFaces(dropped);
    std::shared_ptr<TFontFace> face(new TFontFace);
    face->FEmbolden = std::get<3>(key);
    face->FOblique = std::get<4>(key);
    Open(*face, resolved, height);
    FFaces.emplace(key, face);
    return face;
  }

  std::vector<std::string> Families()
  {
    std::lock_guard lock(FLock);
    if (FFamiliesListed)
      return FFamilies;
    std::vector<std::string> families;
    OpenFontconfig();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::set<std::string> installed;  // lower case, for the alias check
    for (int i = 0; set && i < set->nfont; ++i) {
      FcChar8* format = nullptr;
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch)
        continue;
      // TrueType outlines, and OpenType fonts with CFF outlines.
      const std::string_view kind(reinterpret_cast<const char*>(format));
      if (kind != "TrueType" && kind != "CFF")
        continue;
      std::string name;
      if (!FamilyNameToCp1252(reinterpret_cast<const char*>(family), name))
        continue;
      installed.insert(LowerCase(name));
      families.push_back(name);
    }
    if (set)
      FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const TFontAlias& alias : FontAliases)
      if (installed.count(LowerCase(alias.Target)))
        families.push_back(alias.Name);
    std::stable_sort(families.begin(), families.end(),
                     [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    families.erase(std::unique(families.begin(), families.end(),
                               [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                   families.end());
    FFamilies = families;
    FFamiliesListed = true;
    return families;
  }

  std::vector<TFontFamilyInfo> FamilyInfos()
  {
    std::lock_guard lock(FLock);
    if (FFamilyInfosListed)
      return FFamilyInfos;
    OpenFontconfig();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, FC_SCALABLE, FC_SPACING, FC_CHARSET, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::vector<TFontFamilyInfo> families;
    std::map<std::string, size_t> byName;  // lower case name -> index
    for (int i = 0; set && i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* family = nullptr;
      if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
        continue;
      std::string name;
      if (!FamilyNameToCp1252(reinterpret_cast<const char*>(family), name))
        continue;
      unsigned flags = 0;
      FcChar8* format = nullptr;
      if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch) {
        const std::string_view kind(reinterpret_cast<const char*>(format));
        if (kind == "TrueType" || kind == "CFF")
          flags |= ffTrueType;
      }
      FcBool scalable = FcFalse;
      if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable)
        flags |= ffScalable;
      int spacing = FC_PROPORTIONAL;
      if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO)
        flags |= ffFixedPitch;
      FcCharSet* charset = nullptr;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset != nullptr) {
        const bool letters = FcCharSetHasChar(charset, 'A') && FcCharSetHasChar(charset, 'z');
        if (letters && FcCharSetHasChar(charset, 0xE9))  // e acute: the Western letters
          flags |= ffAnsi;
        if (!letters && FcCharSetCount(charset) > 0)
          flags |= ffSymbol;
      }
      const std::string key = LowerCase(name);
      auto found = byName.find(key);
      if (found == byName.end()) {
        byName.emplace(key, families.size());
        families.push_back({name, flags});
      } else {
        families[found->second].Flags |= flags & (ffTrueType | ffScalable);
      }
    }
    if (set)
      FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    for (const TFontAlias& alias : FontAliases) {
      auto target = byName.find(LowerCase(alias.Target));
      if (target != byName.end() && byName.find(LowerCase(alias.Name)) == byName.end())
        families.push_back({alias.Name, families[target->second].Flags});
    }
    std::stable_sort(families.begin(), families.end(), [](const TFontFamilyInfo& a, const TFontFamilyInfo& b) {
      return CompareText(a.Name, b.Name) < 0;
    });
    FFamilyInfos = families;
    FFamilyInfosListed = true;
    return families;
  }

  std::mutex& Lock() { return FLock; }

private:
  struct TResolved {
    std::string File;
    int Index = 0;
    std::string Family;
    bool Bold = false;
    bool Italic = false;
  };

  TFontEngine()
  {
    if (FT_Init_FreeType(&FLibrary) != 0)
      throw Exception("The font engine cannot be started.");
    FcInit();
    // fontconfig keeps its configuration until FcFini; release it at exit so
    // leak checkers see a clean end. A later lookup would load it again.
    std::atexit([] {
      TFontEngine& engine = Instance();
      std::lock_guard lock(engine.FLock);
      FcFini();
      engine.FFontconfigOpen = false;
    });
  }

  // Called under the lock before any fontconfig call.
  void OpenFontconfig()
  {
    if (!FFontconfigOpen)
      FFontconfigOpen = FcInit() == FcTrue;
  }

  const TResolved& Resolve(const std::string& name, bool bold, bool italic, TFontPitch pitch)
  {
    const auto key = std::make_tuple(LowerCase(name), bold, italic, pitch);
    auto found = FResolved.find(key);
    if (found != FResolved.end())
      return found->second;

    std::string family = name;
    for (const TFontAlias& alias : FontAliases)
      if (SameText(alias.Name, name))
        family = alias.Target;
    OpenFontconfig();
    FcPattern* pattern = FcPatternCreate();
    const std::string utf8 = Cp1252ToUtf8(family);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(utf8.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (pitch == TFontPitch::fpFixed)
      FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    TResolved resolved;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      resolved.File = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(match, FC_INDEX, 0, &resolved.Index);
      FcChar8* matchedFamily = nullptr;
      if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch)
        resolved.Family = reinterpret_cast<const char*>(matchedFamily);
      int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      resolved.Bold = weight >= FC_WEIGHT_DEMIBOLD;
      resolved.Italic = slant != FC_SLANT_ROMAN;
    }
    if (match)
      FcPatternDestroy(match);
    if (resolved.File.empty())
      throw EInvalidGraphic("No font is installed for \"" + name + "\".");
    return FResolved.emplace(key, std::move(resolved)).first->second;
  }

  // Drops the faces no font refers to any more once the cache grows large.
  void TrimFaces(std::vector<std::shared_ptr<TFontFace>>& dropped)
  {
    if (FFaces.size() < MaxCachedFaces)
      return;
    for (auto it = FFaces.begin(); it != FFaces.end();) {
      if (it->second.use_count() == 1) {
        dropped.push_back(std::move(it->second));
        it = FFaces.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Opens the face and sizes it by the height rule: a positive height is the
  // cell height (the Windows ascent plus descent), a negative one the
  // character height, i.e. the em size in pixels.
  void Open(TFontFace& face, const TResolved& resolved, int height)
  {
    FT_Face ftFace = nullptr;
    if (FT_New_Face(FLibrary, resolved.File.c_str(), resolved.Index, &ftFace) != 0)
      throw EInvalidGraphic("The font file \"" + resolved.File + "\" cannot be read.");
    face.FFileName = resolved.File;
    face.FFamilyName = resolved.Family;

    const double unitsPerEm = ftFace->units_per_EM > 0 ? ftFace->units_per_EM : 2048;
    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
    double ascent = 0, descent = 0;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = os2->usWinAscent;
      descent = os2->usWinDescent;
    } else if (ftFace->ascender - ftFace->descender > 0) {
      ascent = ftFace->ascender;
      descent = -ftFace->descender;
    } else {
      ascent = unitsPerEm * 0.8;
      descent = unitsPerEm * 0.2;
    }

    TFontMetrics& metrics = face.FMetrics;
    double pixelsPerEm;
    if (height > 0) {
      pixelsPerEm = height * unitsPerEm / (ascent + descent);
      metrics.Ascent = static_cast<int>(std::lround(ascent * height / (ascent + descent)));
      metrics.Descent = height - metrics.Ascent;
    } else {
      pixelsPerEm = -height;
      metrics.Ascent = static_cast<int>(std::lround(ascent * pixelsPerEm / unitsPerEm));
      metrics.Descent = static_cast<int>(std::lround(descent * pixelsPerEm / unitsPerEm));
    }
    metrics.Height = metrics.Ascent + metrics.Descent;
    metrics.InternalLeading = std::max(0, metrics.Height - static_cast<int>(std::lround(pixelsPerEm)));
    const double scale = pixelsPerEm / unitsPerEm;
    metrics.MaxCharWidth = static_cast<int>(std::lround(ftFace->max_advance_width * scale));
    metrics.AveCharWidth = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0
                               ? static_cast<int>(std::lround(os2->xAvgCharWidth * scale))
                               : std::max(1, metrics.MaxCharWidth / 2);

    const FT_F26Dot6 size = std::max<FT_F26Dot6>(1, std::lround(pixelsPerEm * 64));
    if (FT_Set_Char_Size(ftFace, 0, size, 72, 72) != 0) {
      FT_Done_Face(ftFace);
      throw EInvalidGraphic("The font file \"" + resolved.File + "\" cannot be sized.");
    }
    // From here on the face owns the FreeType face.
    face.FFace = ftFace;
    face.FEngineLock = &FLock;

    // Underline below the baseline, strike-out through the lower case, both
    // kept inside the character cell.
    face.FUnderlineThickness = std::max(1, static_cast<int>(std::lround(ftFace->underline_thickness * scale)));
    int underline = static_cast<int>(std::lround(-ftFace->underline_position * scale - face.FUnderlineThickness / 2.0));
    underline = std::max(1, underline);
    if (metrics.Descent >= face.FUnderlineThickness + 1)
      underline = std::min(underline, metrics.Descent - face.FUnderlineThickness);
    face.FUnderlineOffset = underline;
    double strikePosition = metrics.Ascent / 3.0;
    face.FStrikeOutThickness = face.FUnderlineThickness;
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
      strikePosition = os2->yStrikeoutPosition * scale;
      face.FStrikeOutThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
    }
    face.FStrikeOutOffset = -static_cast<int>(std::lround(strikePosition + face.FStrikeOutThickness / 2.0));
    // A symbol font may hold a glyph far beyond its cell; such a glyph is
    // clipped rather than pushing every line of text down.
    face.FTopOverhang = std::clamp(InkAscent(face) - metrics.Ascent, 0, metrics.Height / 2);
  }

  // The highest row any Windows-1252 character reaches above the baseline,
  // measured on the hinted outlines the glyphs are rendered from (a rendered
  // glyph's top row is the outline's top rounded up). Called under the lock,
  // on a face that is sized.
  static int InkAscent(const TFontFace& face)
  {
    FT_Face ftFace = static_cast<FT_Face>(face.FFace);
    FT_Pos highest = 0;
    for (int c = 0x21; c <= 0xFF; ++c) {
      const FT_UInt index = FT_Get_Char_Index(ftFace, Cp1252CodePoint(static_cast<uint8_t>(c)));
      if (index == 0 || FT_Load_Glyph(ftFace, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        continue;
      FT_GlyphSlot slot = ftFace->glyph;
      if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        continue;
      if (face.FEmbolden)
        FT_GlyphSlot_Embolden(slot);
      FT_BBox box;
      FT_Outline_Get_CBox(&slot->outline, &box);
      highest = std::max(highest, box.yMax);
    }
    return static_cast<int>((highest + 63) >> 6);
  }

  std::mutex FLock;
  FT_Library FLibrary = nullptr;
  std::map<std::tuple<std::string, bool, bool, TFontPitch>, TResolved> FResolved;
  std::map<std::tuple<std::string, int, int, bool, bool>, std::shared_ptr<TFontFace>> FFaces;
  std::vector<std::string> FFamilies;
  bool FFamiliesListed = false;
  std::vector<TFontFamilyInfo> FFamilyInfos;
  bool FFamilyInfosListed = false;
  bool FFontconfigOpen = true;
};

TFontFace::~TFontFace()
{
  if (FFace) {
    std::lock_guard lock(*FEngineLock);
    FT_Done_Face(static_cast<FT_Face>(FFace));
  }
}

const TGlyph& TFontFace::Glyph(uint8_t character)
{
  std::lock_guard lock(*FEngineLock);
  std::unique_ptr<TGlyph>& slot = FGlyphs[character];
  if (slot)
    return *slot;
  slot = std::make_unique<TGlyph>();
  TGlyph& glyph = *slot;
  FT_Face face = static_cast<FT_Face>(FFace);
  const FT_UInt index = FT_Get_Char_Index(face, Cp1252CodePoint(character));
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
    return glyph;
  FT_GlyphSlot ftGlyph = face->glyph;
  if (FEmbolden)
    FT_GlyphSlot_Embolden(ftGlyph);
  if (FOblique)
    FT_GlyphSlot_Oblique(ftGlyph);
  glyph.Advance = static_cast<int>((ftGlyph->advance.x + 32) >> 6);
  if (FT_Render_Glyph(ftGlyph, FT_RENDER_MODE_NORMAL) != 0)
    return glyph;
  const FT_Bitmap& bitmap = ftGlyph->bitmap;
  glyph.Left = ftGlyph->bitmap_left;
  glyph.Top = ftGlyph->bitmap_top;
  glyph.Width = static_cast<int>(bitmap.width);
  glyph.Height = static_cast<int>(bitmap.rows);
  if (glyph.Width <= 0 || glyph.Height <= 0) {
    glyph.Width = glyph.Height = 0;
    return glyph;
  }
  glyph.Coverage = std::make_unique<uint8_t[]>(static_cast<size_t>(glyph.Width) * glyph.Height);
  for (int y = 0; y < glyph.Height; ++y) {
    const uint8_t* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    uint8_t* out = glyph.Coverage.get() + static_cast<size_t>(y) * glyph.Width;
    for (int x = 0; x < glyph.Width; ++x) {
      if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else if (bitmap.num_grays == 256 || bitmap.num_grays == 0)
        out[x] = row[x];
      else
        out[x] = static_cast<uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
    }
  }
  return glyph;
}

bool TFontFace::HasCharacter(uint8_t character)
{
  std::lock_guard lock(*FEngineLock);
  return FT_Get_Char_Index(static_cast<FT_Face>(FFace), Cp1252CodePoint(character)) != 0;
}

int TFontFace::TextWidth(std::string_view text)
{
  int width = 0;
  for (unsigned char c : text)
    width += Glyph(c).Advance;
  return width;
}

void TFont::SetName(const std::string& name)
{
  if (name == FName)
    return;
  FName = name;
  Changed();
}

void TFont::SetHeight(int height)
{
  if (height == FHeight)
    return;
  FHeight = height;
  Changed();
}

int TFont::Size() const
{
  return -static_cast<int>(std::lround(FHeight * 72.0 / 96.0));
}

void TFont::SetSize(int points)
{
  SetHeight(-static_cast<int>(std::lround(points * 96.0 / 72.0)));
}

void TFont::SetStyle(TFontStyles style)
{
  if (style == FStyle)
    return;
  FStyle = style;
  Changed();
}

void TFont::SetColor(TColor color)
{
  if (color == FColor)
    return;
  FColor = color;
  // The face does not depend on the colour, so it stays resolved.
  if (OnChange)
    OnChange();
}

void TFont::SetPitch(TFontPitch pitch)
{
  if (pitch == FPitch)
    return;
  FPitch = pitch;
  Changed();
}

void TFont::Assign(const TFont& other)
{
  if (this == &other)
    return;
  const bool same = SameAs(other) && FCharSet == other.FCharSet;
  FName = other.FName;
  FHeight = other.FHeight;
  FStyle = other.FStyle;
  FColor = other.FColor;
  FCharSet = other.FCharSet;
  FPitch = other.FPitch;
  FFace = other.FFace;
  if (!same && OnChange)
    OnChange();
}

bool TFont::SameAs(const TFont& other) const
{
  return FName == other.FName && FHeight == other.FHeight && FStyle == other.FStyle && FColor == other.FColor &&
         FPitch == other.FPitch;
}

void TFont::Changed()
{
  FFace.reset();
  if (OnChange)
    OnChange();
}

std::shared_ptr<TFontFace> TFont::Face() const
{
  if (!FFace)
    FFace = TFontEngine::Instance().Face(FName, FHeight, FStyle & fsBold, FStyle & fsItalic, FPitch);
  return FFace;
}

TFontMetrics TFont::Metrics() const
{
  return Face()->Metrics();
}

std::vector<std::string> ScreenFontFamilies()
{
  return TFontEngine::Instance().Families();
}

std::vector<TFontFamilyInfo> InstalledFontFamilies()
{
  return TFontEngine::Instance().FamilyInfos();
}
