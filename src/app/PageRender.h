#pragma once
// Turning a page template and the wizard's values into the finished page.
//
// Rendering is plain text substitution of fixed placeholders in a fixed
// order; nothing is parsed or escaped, and the bytes of the template and of
// the values reach the page unchanged apart from the template's line breaks,
// which become CR LF.

#include <array>
#include <cstdint>
#include <string>

#include "gfx/Color.h"

// The values of the wizard in the text form the page and the configuration
// file use: memo texts already without their trailing CR LF, colours as
// TColor, sizes as the spin edits' integers.
struct TPageSettings {
  std::string Title;
  std::string Metatags;
  std::string Headline;
  std::string Introduction;
  TColor HColor = 0;
  std::string HFont;
  int HSize = 0;
  TColor IColor = 0;
  std::string IFont;
  int ISize = 0;
  TColor BColor = 0;
  std::string BFont;
  int BSize = 0;
  std::array<std::string, 6> Bullets;
  std::string Autoresponder;
  std::string Filename;
};

// The list item of bullet `index` (1..6) exactly as templates write it; it is
// removed from the page when that bullet is empty.
std::string BulletSnippet(int index);

// The largest template read (a real one is a few kilobytes of HTML), and
// the largest page made: a value may repeat a placeholder that a later step
// fills again, so a small template and settings could ask for gigabytes.
inline constexpr int64_t MaxTemplateFileBytes = 1 << 20;
inline constexpr int64_t MaxPageBytes = 64 << 20;

// Fills a template's text. The text's line breaks are normalised first. A
// page that would grow beyond MaxPageBytes raises EOutOfMemory "The page
// would be larger than 64 MB: ..." before the step that would pass it.
std::string RenderTemplate(const std::string& templateText, const TPageSettings& settings);

// Reads folder + templateName + ".tem" (found without regard to case) and
// renders it. A file that does not exist, cannot be read, is not a regular
// file or is larger than MaxTemplateFileBytes raises EFOpenError naming it.
std::string RenderTemplateFile(const std::string& templatesFolder, const std::string& templateName,
                               const TPageSettings& settings);

// "#RRGGBB" of the low three bytes of a TColor (the high byte is ignored).
std::string ColorToHtml(TColor color);
// The inverse: "#" signs removed, up to six hex digits read as RR GG BB (a
// shorter text gives shorter parts, "" gives black). A character that is not
// a hex digit raises EConvertError "'$00BBGGRR' is not a valid integer value"
// with the parts as they were found.
TColor HtmlToColor(const std::string& text);
// Removes one trailing CR LF, if there is one.
std::string StripTrailingCRLF(const std::string& text);
