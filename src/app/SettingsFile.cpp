/*
 * Writes and reads the configuration file as tagged records in the order of SettingsFieldNames.
 * BuildSettingsText pairs each name with a value by index, and LoadSettingsFile asks a
 * TSettingsReader for the fields in that same order, each search resuming where the last one
 * ended. Saving checks the size first, then writes through WriteFileAtomically.
 */
#include "app/SettingsFile.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/StrUtils.h"

const std::array<const char*, 21> SettingsFieldNames = {
    "Title",   "Metatags", "Headline", "Introduction", "HColor",  "HFont",   "HSize",
    "IColor",  "IFont",    "ISize",    "BColor",       "BFont",   "BSize",   "Bullet1",
    "Bullet2", "Bullet3",  "Bullet4",  "Bullet5",      "Bullet6", "Autoresponder", "Filename",
};

namespace {

std::string OpenTag(const std::string& name) { return "<%%" + name + "%%>"; }
std::string CloseTag(const std::string& name) { return "<%%/" + name + "%%>"; }

}  // namespace

std::string BuildSettingsText(const TPageSettings& s)
{
  // The entries must stay in the order of SettingsFieldNames: the loop below pairs them by index,
  // so a value out of place is saved under another field's tag.
  const std::string values[21] = {
      s.Title,          s.Metatags,       s.Headline,       s.Introduction,
      ColorToHtml(s.HColor), s.HFont,     IntToStr(s.HSize), ColorToHtml(s.IColor),
      s.IFont,          IntToStr(s.ISize), ColorToHtml(s.BColor), s.BFont,
      IntToStr(s.BSize), s.Bullets[0],    s.Bullets[1],     s.Bullets[2],
      s.Bullets[3],     s.Bullets[4],     s.Bullets[5],     s.Autoresponder,
      s.Filename,
  };
  std::string text;
  for (size_t i = 0; i < SettingsFieldNames.size(); ++i)
    text += OpenTag(SettingsFieldNames[i]) + values[i] + CloseTag(SettingsFieldNames[i]) + "\r\n";
  return text;
}

void SaveSettingsFile(const std::string& fileName, const TPageSettings& settings)
{
  const std::string text = BuildSettingsText(settings);
  // Checked before writing, so an oversized text leaves the old file untouched and never makes a
  // file that loading would refuse.
  if (static_cast<int64_t>(text.size()) > MaxSettingsFileBytes)
    throw EFCreateError("Cannot create file \"" + fileName + "\". The entries are larger than " +
                        std::to_string(MaxSettingsFileBytes >> 20) + " MB, more than a configuration file may hold.");
  WriteFileAtomically(fileName, text);
}

TSettingsReader::TSettingsReader(const std::string& text) : FText(NormalizeLineBreaks(text)) {}

std::string TSettingsReader::ExtractTagValue(const std::string& openTag, const std::string& closeTag)
{
  const size_t open = PosText(openTag, FText, FPosition);
  if (open == std::string::npos)
    return "";
  // Once the open tag is found, the position stays past it even when the close tag is missing, so
  // later fields are searched for only after it.
  FPosition = open + openTag.size();
  const size_t close = PosText(closeTag, FText, FPosition);
  if (close == std::string::npos)
    return "";
  std::string value = FText.substr(FPosition, close - FPosition);
  // Left at the close tag rather than past it; the next field's open tag has another name, so the
  // next search still finds it after this record.
  FPosition = close;
  return value;
}

std::string TSettingsReader::ExtractField(const std::string& name)
{
  return ExtractTagValue(OpenTag(name), CloseTag(name));
}

bool LoadSettingsFile(const std::string& fileName,
                      const std::function<void(const std::string& name, const std::string& value)>& apply)
{
  const std::string existing = ResolveFileName(fileName);
  if (existing.empty())
    return false;
  TSettingsReader reader(ReadBoundedFile(existing, MaxSettingsFileBytes));
  for (const char* name : SettingsFieldNames)
    apply(name, reader.ExtractField(name));
  return true;
}
