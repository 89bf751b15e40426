/*
 * Fills a template by replacing fixed placeholders one after another in the page text, with a size
 * check before each replacement that could grow the page. RenderTemplateFile reads the bounded
 * template file and hands its text to RenderTemplate. Colours cross between TColor and "#RRGGBB"
 * text through ColorToHtml and HtmlToColor, which both treat the low byte as the first pair, so
 * each undoes the other.
 */
#include "app/PageRender.h"

#include "app/TemplateCatalog.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"

std::string BulletSnippet(int index)
{
  // The first bullet's item carries an inline top margin, so its snippet differs from the others';
  // a template whose item differs in any byte keeps that item when the bullet is empty.
  if (index == 1)
    return "<li class=\"list_bullet\" style=\"margin-top: 0px;\">%%BULLET1%%</li>";
  return "<li class=\"list_bullet\">%%BULLET" + std::to_string(index) + "%%</li>";
}

std::string RenderTemplate(const std::string& templateText, const TPageSettings& settings)
{
  std::string page = NormalizeLineBreaks(templateText);
  auto replace = [&page](const std::string& placeholder, const std::string& value) {
    // Only a longer value can grow the page. Example: a 1000-byte page holding three %%TITLE%% (9
    // bytes) and a 100-byte title gives 1000 + 3 × 91 = 1273 bytes, checked against MaxPageBytes
    // before anything is replaced.
    if (value.size() > placeholder.size()) {
      int64_t count = 0;
      for (size_t at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at + placeholder.size()))
        ++count;
      const int64_t grown = static_cast<int64_t>(page.size()) +
                            count * static_cast<int64_t>(value.size() - placeholder.size());
      if (grown > MaxPageBytes)
        throw EOutOfMemory("The page would be larger than " + std::to_string(MaxPageBytes >> 20) +
                           " MB: the template repeats " + placeholder + " too often for its text.");
    }
    page = StringReplaceAll(page, placeholder, value);
  };
  // The order is part of the behaviour: a value holding a placeholder of a
  // later step gets it filled in too, and the sign-up form goes in last, so
  // nothing ever alters it.
  replace("%%HCOLOR%%", ColorToHtml(settings.HColor));
  replace("%%HFONT%%", settings.HFont);
  replace("%%HSIZE%%", std::to_string(settings.HSize));
  replace("%%ICOLOR%%", ColorToHtml(settings.IColor));
  replace("%%IFONT%%", settings.IFont);
  replace("%%ISIZE%%", std::to_string(settings.ISize));
  replace("%%BCOLOR%%", ColorToHtml(settings.BColor));
  replace("%%BFONT%%", settings.BFont);
  replace("%%BSIZE%%", std::to_string(settings.BSize));
  replace("%%TITLE%%", settings.Title);
  replace("%%METATAGS%%", settings.Metatags);
  replace("%%HEADLINE%%", settings.Headline);
  replace("%%INTRO%%", settings.Introduction);
  // Empty bullets lose their whole list item here, before the placeholder loop below; once
  // %%BULLETn%% has been filled, the snippet would no longer match.
  for (int i = 1; i <= 6; ++i)
    if (settings.Bullets[static_cast<size_t>(i - 1)].empty())
      replace(BulletSnippet(i), "");
  for (int i = 1; i <= 6; ++i)
    replace("%%BULLET" + std::to_string(i) + "%%", settings.Bullets[static_cast<size_t>(i - 1)]);
  replace("%%AUTORESPONDER%%", settings.Autoresponder);
  return page;
}

std::string RenderTemplateFile(const std::string& templatesFolder, const std::string& templateName,
                               const TPageSettings& settings)
{
  // A missing template raises the open error naming it: an empty page in its
  // place would be written or copied as if it were the page.
  return RenderTemplate(ReadBoundedFile(TemplatePath(templatesFolder, templateName), MaxTemplateFileBytes), settings);
}

std::string ColorToHtml(TColor color)
{
  const uint32_t value = static_cast<uint32_t>(color);
  // Low byte first: 0x00336699 gives "#996633".
  return "#" + IntToHex(value & 0xFF, 2) + IntToHex((value >> 8) & 0xFF, 2) +
         IntToHex((value >> 16) & 0xFF, 2);
}

TColor HtmlToColor(const std::string& text)
{
  std::string digits;
  for (char c : text)
    if (c != '#')
      digits += c;
  auto part = [&digits](size_t from) {
    return from < digits.size() ? digits.substr(from, 2) : std::string();
  };
  const std::string red = part(0);
  const std::string green = part(2);
  const std::string blue = part(4);
  // The pairs are put back with red lowest, so "#996633" reads as 336699 and gives 0x336699, the
  // input of the ColorToHtml example above.
  const std::string number = blue + green + red;
  uint32_t value = 0;
  for (char c : number) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      throw EConvertError(Format("'%s' is not a valid integer value", "$00" + number));
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return static_cast<TColor>(value);
}

std::string StripTrailingCRLF(const std::string& text)
{
  // Only one CR LF goes: "a\r\n\r\n" becomes "a\r\n".
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0)
    return text.substr(0, text.size() - 2);
  return text;
}
