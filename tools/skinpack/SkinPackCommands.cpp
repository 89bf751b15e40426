#include "SkinPackCommands.h"

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "gfx/Codecs.h"
#include "skin/bsSkinData.h"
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
  std::string Object() const { return FMembers.empty() ? "{}" : "{\n" + FMembers + "\n" + FIndent.substr(2) + "}"; }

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
  void Member(const std::string& name, const std::string& json)
  {
    FMembers += (FMembers.empty() ? "" : ",\n") + FIndent + JsonString(name) + ": " + json;
  }

private:
  std::string FIndent;
  std::string FMembers;
};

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
  if (skin.IsEmpty())
    throw Exception("The skin description lacks one of the sections VERSION, PICTURES, FORMINFO, "
                    "SKINOBJECTS, SKINCONTROLS");
  skin.SaveToCompressedFile(archiveFile);
}

namespace {

// A file name from the description, kept inside the target folder.
std::string PictureFileName(const std::string& named, const std::string& fallback)
{
  const std::string bare = ExtractFileName(named);
  return bare.empty() || bare == "." || bare == ".." ? fallback : bare;
}

}  // namespace

void UnpackSkin(const std::string& archiveFile, const std::string& folder)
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
  if (!UnpackSkinPayload(payload, {picture, inactivePicture, mask, activePictures, description}))
    throw Exception("The archive's payload format is not supported");
  TStringList lines;
  lines.SetText(description);

  const TMemIniFile ini(lines);
  const std::string target = IncludeTrailingPathDelimiter(folder);
  if (!ForceDirectories(target))
    throw EFCreateError("Cannot create folder \"" + target + "\"");
  const struct {
    const TBitmap& Bitmap;
    const char* Key;
  } slots[] = {{picture, "picture"}, {inactivePicture, "inactivepicture"}, {mask, "mask"}};
  for (const auto& slot : slots)
    if (!slot.Bitmap.Empty())
      SaveBmpFile(target + PictureFileName(ini.ReadString("PICTURES", slot.Key, ""), std::string(slot.Key) + ".bmp"),
                  slot.Bitmap);
  for (size_t i = 0; i < activePictures.size(); ++i) {
    const std::string named = ini.ReadString("PICTURES", std::to_string(i), "");
    SaveBmpFile(target + PictureFileName(named, "activepicture" + std::to_string(i) + ".bmp"), *activePictures[i]);
  }
  lines.SaveToFile(target + "skin.ini");
}

std::string SkinInfoJson(const std::string& archiveFile)
{
  TbsSkinData data(nullptr);
  data.LoadFromCompressedFile(archiveFile);

  TJsonFieldWriter version("    ");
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
