/*
 * Packs a skin description into a compressed archive, unpacks an archive back into BMP files plus
 * skin.ini, and reports an archive's loaded contents as JSON. PackSkin loads the ini into a
 * compressed stored skin and test-loads it into a scratch TbsSkinData before saving, so a skin
 * that would not load is never written. UnpackSkin decompresses the payload, splits it into
 * bitmaps and the description, and names each bitmap from [PICTURES]; all checks run before the
 * first file is written. SkinInfoJson walks the loaded skin's fields with TJsonFieldWriter,
 * nesting objects through indent strings two spaces apart.
 */
#include "SkinPackCommands.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "gfx/Codecs.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinLint.h"
#include "skin/bsStoredSkin.h"

namespace {

std::string JsonString(const std::string& text)
{
  std::string out = "\"";
  for (char c : Cp1252ToUtf8(text)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += Format("\\u%.4x", static_cast<int>(u));
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Writes the visited fields as the members of one JSON object.
class TJsonFieldWriter : public TbsSkinFieldVisitor {
public:
  explicit TJsonFieldWriter(std::string indent) : FIndent(std::move(indent)) {}
  // The closing brace is indented two characters less than the members, so members at "    " close
  // at "  "; an object with no members is "{}".
  std::string Object() const { return FMembers.empty() ? "{}" : "{\n" + FMembers + "\n" + FIndent.substr(2) + "}"; }

  // The description and default arguments are ignored; only the field name and its current value
  // are written. Colours, font styles and enumerations come out as plain integers.
  void Text(const char* field, const char*, std::string& value, const char*) override { Member(field, JsonString(value)); }
  void Integer(const char* field, const char*, int& value, int) override { Member(field, IntToStr(value)); }
  void Color(const char* field, const char*, TColor& value, TColor) override { Member(field, IntToStr(value)); }
  void Boolean(const char* field, const char*, bool& value) override { Member(field, value ? "true" : "false"); }
  void Rect(const char* field, const char*, TRect& r) override
  {
    Member(field, Format("[%d,%d,%d,%d]", r.Left, r.Top, r.Right, r.Bottom));
  }
  void Point(const char* field, const char*, TPoint& p) override { Member(field, Format("[%d,%d]", p.X, p.Y)); }
  void FontStyle(const char* field, const char*, TFontStyles& value) override { Member(field, IntToStr(value)); }
  void Enumeration(const char* field, const char*, uint8_t& value, const TbsEnumeration&) override
  {
    Member(field, IntToStr(value));
  }
  // Public so callers can add members that no visit produces; json is inserted as given, so it
  // must already be encoded.
  void Member(const std::string& name, const std::string& json)
  {
    FMembers += (FMembers.empty() ? "" : ",\n") + FIndent + JsonString(name) + ": " + json;
  }

private:
  std::string FIndent;
  std::string FMembers;
};

// Each record becomes an object with Section, Class and Fields, its fields at eight spaces and its
// entry at six; an empty vector gives "[]".
template <typename TRecord>
std::string RecordList(const std::vector<std::unique_ptr<TRecord>>& records)
{
  std::string out;
  for (const auto& record : records) {
    TJsonFieldWriter fields("        ");
    record->VisitFields(fields);
    TJsonFieldWriter entry("      ");
    entry.Member("Section", JsonString(record->IDName));
    entry.Member("Class", JsonString(record->ClassName()));
    entry.Member("Fields", fields.Object());
    out += (out.empty() ? "\n    " : ",\n    ") + entry.Object();
  }
  return "[" + out + (out.empty() ? "]" : "\n  ]");
}

std::string Size(const TBitmap& bitmap)
{
  return Format("[%d,%d]", bitmap.Width(), bitmap.Height());
}

}  // namespace

void PackSkin(const std::string& iniFile, const std::string& archiveFile)
{
  TbsCompressedStoredSkin skin(nullptr);
  skin.LoadFromSkinIni(iniFile);
  // An empty skin after loading is reported by naming each required section the ini lacks, e.g.
  // "skin.ini lacks the section [PICTURES], [SKINCONTROLS]".
  if (skin.IsEmpty()) {
    TStringList lines;
    LoadSkinDescriptionLines(iniFile, lines);
    const TMemIniFile ini(lines);
    std::string missing;
    for (const char* section : {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"})
      if (!ini.SectionExists(section))
        missing += (missing.empty() ? "[" : ", [") + std::string(section) + "]";
    throw Exception(Format("%s lacks the section %s", ExtractFileName(iniFile).c_str(), missing.c_str()));
  }
  // What is packed is loaded as the program loads it: a skin that would not
  // load is not written, and the lint's errors say where it goes wrong.
  try {
    // Loaded only to test the skin; any load error is rethrown with the lint's error-level
    // findings appended, one per line.
    TbsSkinData scratch(nullptr);
    scratch.LoadCompressedStoredSkin(skin);
  } catch (const Exception& e) {
    const std::string iniName = ExtractFileName(iniFile);
    std::string message = Format("%s does not load: %s", iniName.c_str(), e.Message().c_str());
    for (const TbsLintFinding& finding : LintSkinFolder(iniFile))
      if (finding.Level == TbsLintLevel::Error)
        message += "\n" + FormatLintFinding(iniName, finding);
    throw Exception(message);
  }
  // Reached only when the scratch load succeeded.
  skin.SaveToCompressedFile(archiveFile);
}

namespace {

// A file name from the description, relative to the target folder: kept as
// it is when it stays inside the folder (sub-folders too, with "/" or "\\"),
// else its bare name, or the fallback when that is empty.
std::string PictureFileName(const std::string& named, const std::string& fallback)
{
  std::string path = named;
  for (char& c : path)
    if (c == '\\')
      c = '/';
  // Any colon counts as leaving the folder, as does a leading "/". The loop splits on "/" and
  // rejects empty, "." or ".." parts; since start may equal the size, "a/" yields a final empty
  // part and is rejected too.
  bool inside = !path.empty() && path[0] != '/' && path.find(':') == std::string::npos;
  for (size_t start = 0; inside && start <= path.size();) {
    const size_t end = std::min(path.find('/', start), path.size());
    const std::string part = path.substr(start, end - start);
    inside = !part.empty() && part != "." && part != "..";
    start = end + 1;
  }
  if (inside)
    return path;
  const std::string bare = ExtractFileName(named);
  return bare.empty() || bare == "." || bare == ".." ? fallback : bare;
}

std::string BmpBytes(const TBitmap& bitmap)
{
  TMemoryStream stream;
  WriteBmpImage(stream, bitmap);
  return stream.DataString();
}

}  // namespace

void UnpackSkin(const std::string& archiveFile, const std::string& folder, bool force)
{
  TbsCompressedStoredSkin skin(nullptr);
  skin.LoadFromCompressedFile(archiveFile);
  if (skin.IsEmpty())
    throw Exception("The archive holds no skin");
  TMemoryStream payload;
  skin.DecompressTo(payload);
  payload.SetPosition(0);
  TBitmap picture, inactivePicture, mask;
  std::vector<std::unique_ptr<TBitmap>> activePictures;
  std::string description;
  // A false return means the payload's layout is not one UnpackSkinPayload knows.
  if (!UnpackSkinPayload(payload, {picture, inactivePicture, mask, activePictures, description}))
    throw Exception("The archive's payload format is not supported");
  TStringList lines;
  lines.SetText(description);
  const TMemIniFile ini(lines);

  // Every file to write, in order, the description last.
  const std::string descriptionName = "skin.ini";
  std::vector<std::pair<std::string, const TBitmap*>> files;
  const struct {
    const TBitmap& Bitmap;
    const char* Key;
  } slots[] = {{picture, "picture"}, {inactivePicture, "inactivepicture"}, {mask, "mask"}};
  // Empty bitmaps get no file. Names come from the [PICTURES] keys picture, inactivepicture and
  // mask, then the keys "0", "1", … for the active pictures, with fallbacks such as
  // "activepicture0.bmp".
  for (const auto& slot : slots)
    if (!slot.Bitmap.Empty())
      files.emplace_back(PictureFileName(ini.ReadString("PICTURES", slot.Key, ""), std::string(slot.Key) + ".bmp"),
                         &slot.Bitmap);
  for (size_t i = 0; i < activePictures.size(); ++i)
    files.emplace_back(PictureFileName(ini.ReadString("PICTURES", std::to_string(i), ""),
                                       "activepicture" + std::to_string(i) + ".bmp"),
                       activePictures[i].get());
  // Compared without regard to case, so "SKIN.INI" also clashes; this check runs before anything
  // touches the disk.
  for (const auto& [name, bitmap] : files)
    if (SameText(name, descriptionName))
      throw Exception(Format("The picture \"%s\" has the name of the description; rename it in [PICTURES].",
                             name.c_str()));
  // A null bitmap marks the description, which is written as the ini's text.
  files.emplace_back(descriptionName, nullptr);

  const std::string target = IncludeTrailingPathDelimiter(folder);
  // Every target is checked before the first write, so a refusal leaves the folder as it was.
  if (!force)
    for (const auto& [name, bitmap] : files)
      if (FileExists(target + name))
        throw Exception(Format("\"%s\" exists; nothing was unpacked (use --force to overwrite).",
                               (target + name).c_str()));
  for (const auto& [name, bitmap] : files) {
    const std::string file = target + name;
    // Needed because PictureFileName keeps sub-folders such as "pics/top.bmp".
    if (!ForceDirectories(ExtractFilePath(file)))
      throw EFCreateError("Cannot create folder \"" + ExtractFilePath(file) + "\"");
    WriteFileAtomically(file, bitmap != nullptr ? BmpBytes(*bitmap) : lines.Text());
  }
}

std::string SkinInfoJson(const std::string& archiveFile)
{
  TbsSkinData data(nullptr);
  data.LoadFromCompressedFile(archiveFile);

  TJsonFieldWriter version("    ");
  // The version texts are written one by one rather than through a visitor; the empty defaults are
  // not output.
  version.Text("SkinName", nullptr, data.SkinName, "");
  version.Text("SkinAuthor", nullptr, data.SkinAuthor, "");
  version.Text("AuthorUrl", nullptr, data.AuthorUrl, "");
  version.Text("AuthorEmail", nullptr, data.AuthorEmail, "");
  version.Text("SkinComments", nullptr, data.SkinComments, "");
  TJsonFieldWriter frame("    ");
  data.VisitFrameFields(frame);
  TJsonFieldWriter popup("    ");
  data.PopupWindow.VisitFields(popup);
  TJsonFieldWriter hint("    ");
  data.HintWindow.VisitFields(hint);
  TJsonFieldWriter pictures("    ");
  // Each picture is reported only as its [width,height], and the active pictures as a list of such
  // pairs.
  pictures.Member("Picture", Size(data.Picture));
  pictures.Member("InactivePicture", Size(data.InactivePicture));
  pictures.Member("Mask", Size(data.Mask));
  std::string active;
  for (const auto& bitmap : data.ActivePictures)
    active += (active.empty() ? "" : ",") + Size(*bitmap);
  pictures.Member("ActivePictures", "[" + active + "]");

  TJsonFieldWriter root("  ");
  root.Member("IsEmpty", data.IsEmpty() ? "true" : "false");
  root.Member("Version", version.Object());
  root.Member("Pictures", pictures.Object());
  root.Member("Frame", frame.Object());
  root.Member("PopupWindow", popup.Object());
  root.Member("HintWindow", hint.Object());
  root.Member("SkinObjects", RecordList(data.SkinObjects));
  root.Member("SkinControls", RecordList(data.SkinControls));
  return root.Object() + "\n";
}
