/*
 * Checks a skin folder's description file and its bitmaps and collects findings, errors and
 * warnings each tagged with a section and key, instead of stopping at the first problem.
 * TSkinLint::Run drives it: it reads the description into FIni, loads the pictures into FPicture,
 * FInactive, FMask and FActive, then reads [FORMINFO], the window records and both record lists
 * through TbsLintFieldReader, which records in a TRecordFields the keys and values each record
 * asked for. Later checks depend on earlier state: index checks need FActive sized, and the
 * combobox, panel, wizard and frame checks search FObjects and FControls, so both lists are read
 * before any record is checked.
 */
#include "skin/bsSkinLint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "base/IniFile.h"
#include "base/StrUtils.h"
#include "base/StringList.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinData.h"
#include "skin/bsSkinLintReader.h"
#include "skin/bsSkinRecords.h"
#include "skin/bsSkinSections.h"
#include "skin/bsStoredSkin.h"
#include "skin/bsUtils.h"

namespace {

using TRecordFields = TbsLintFields;
using TLintFieldReader = TbsLintFieldReader;

// Contrast ratio below which CheckContrast warns. ContrastRatio yields values from 1 (same
// luminance) to 21 (black on white).
constexpr double MinimumContrast = 4.5;

// Formats a rect for messages through LintRectText.
std::string RectText(const TRect& r)
{
  return LintRectText(r);
}

// A colour as it is written in #RRGGBB form.
unsigned HexRGB(unsigned color)
{
  // Swaps the low byte (red, as a TColor holds it) with the third byte (blue) and drops anything
  // above 24 bits, so "%06X" prints RRGGBB. For example, pure red 0x0000FF becomes 0xFF0000.
  return (color & 0xFF) << 16 | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

// True when r lies within a width x height picture; Right and Bottom may equal the size because
// they are exclusive edges. A 100 x 20 picture takes {0,0,100,20}, but not {0,0,101,20}.
bool Inside(const TRect& r, int width, int height)
{
  return r.Left >= 0 && r.Top >= 0 && r.Right <= width && r.Bottom <= height;
}

// One named picture of [PICTURES].
struct TPicture {
  // The file name as written in the key, relative to the skin folder.
  std::string Name;
  TBitmap Bitmap;
  // Set only after the file existed and LoadBmpFile succeeded; checks test this flag, not Name,
  // before using Bitmap.
  bool Loaded = false;
};

// A record of either list, with what its section gave.
struct TListedRecord {
  // Section name taken from the "name:kind" entry; duplicates are compared by it case-sensitively.
  std::string Name;
  // The kind after the colon, compared case-sensitively by every check.
  std::string Kind;
  // What the field reader gathered from the record's section: values, and the keys it read.
  TRecordFields Fields;
  // For records kept in FObjects, created by CreateSkinObjectRecord; Control stays null.
  std::unique_ptr<TbsDataSkinObject> Object;
  // For records kept in FControls, created by CreateSkinControlRecord; Object stays null.
  std::unique_ptr<TbsDataSkinControl> Control;
};

// Holds one check of one description file; findings accumulate in FFindings across the whole Run,
// so each instance is meant for a single Run.
class TSkinLint {
public:
  explicit TSkinLint(std::string iniFile) : FIniFile(std::move(iniFile)) {}
  std::vector<TbsLintFinding> Run();

  // Appends a finding in the order found; nothing is sorted or merged.
  void Add(TbsLintLevel level, const std::string& section, const std::string& key, const std::string& message)
  {
    FFindings.push_back({level, section, key, message});
  }
  // Wraps Add in a callback for TbsLintFieldReader, so problems found while reading fields land in
  // the same FFindings. The lambda captures this, so the readers, which are all locals of member
  // functions, never outlive the lint object.
  TbsLintReport Reporter()
  {
    return [this](TbsLintLevel level, const std::string& section, const std::string& key, const std::string& message) {
      Add(level, section, key, message);
    };
  }
  void Error(const std::string& section, const std::string& key, const std::string& message)
  {
    Add(TbsLintLevel::Error, section, key, message);
  }
  void Warning(const std::string& section, const std::string& key, const std::string& message)
  {
    Add(TbsLintLevel::Warning, section, key, message);
  }

private:
  void LoadPictures();
  void LoadPicture(const std::string& key, TPicture& picture, bool required);
  void CheckUnusedPictures();
  void CheckSectionKeys(const std::string& section, const TRecordFields& fields, const std::string& what);
  void CheckUnlistedSections();
  // controls selects both the record factory and the list the record goes to, FControls or
  // FObjects.
  void ReadList(const std::string& listSection, bool controls);
  void CheckFormInfo();
  void CheckMaskArea(const TRecordFields& fields);
  template <class TWindow>
  void CheckWindowRecord(const char* section);
  void CheckObject(TListedRecord& record);
  void CheckControl(TListedRecord& record);
  void CheckControlContrast(TListedRecord& record, const TBitmap* picture);
  void CheckWizardSections();
  void CheckFrameObjects();

  // The loaded bitmap for an active picture index, or null for an index out of range or for an
  // entry that was unnamed, missing or unreadable. Callers skip geometry checks on null, since
  // those entries were already reported under [PICTURES].
  const TBitmap* ActivePicture(int index) const
  {
    return index >= 0 && index < static_cast<int>(FActive.size()) && FActive[index].Loaded ? &FActive[index].Bitmap
                                                                                            : nullptr;
  }
  // Only checks the range against the declared count, so an index to an unnamed or unreadable
  // entry counts as valid here.
  bool PictureIndexValid(int index) const { return index >= 0 && index < static_cast<int>(FActive.size()); }
  // An image rect must lie inside the picture it is taken from.
  void CheckRectInPicture(const std::string& section, const TRecordFields& fields, const std::string& field,
                          const TBitmap* picture, const std::string& pictureName);
  // An area or point relative to an image must lie inside that image.
  void CheckAreaInRect(const std::string& section, const TRecordFields& fields, const std::string& field,
                       const TRect& image, const std::string& imageField);
  void CheckPointsInRect(const std::string& section, const TRecordFields& fields, const TRect& image,
                         const std::string& imageField, bool absolute);
  void CheckContrast(const std::string& section, const std::string& key, TColor text, unsigned background,
                     const std::string& backgroundWhat);

  std::string FIniFile;
  // ExtractFilePath of the description, used as a prefix: picture paths are FFolder + name, with
  // no separator added.
  std::string FFolder;
  TMemIniFile FIni;
  TPicture FPicture, FInactive, FMask;
  std::vector<TPicture> FActive;
  // Picture names as written in keys; CheckUnusedPictures compares them with the folder's file
  // names exactly.
  std::set<std::string> FUsedPictures;
  // Record section names from both lists, filled by ReadList, so CheckUnlistedSections can tell
  // read sections from stray ones.
  std::set<std::string> FListedSections;  // lower case
  std::vector<TListedRecord> FObjects;
  std::vector<TListedRecord> FControls;
  std::vector<TbsLintFinding> FFindings;
};

// ---------------------------------------------------------------------------

// ---------------------------------------------------------------------------

unsigned AverageColor(const TBitmap& bitmap, const TRect& area)
{
  // Clamps the area to the bitmap first, so a rect running past an edge averages only the pixels
  // that exist.
  const TRect r{std::max(area.Left, 0), std::max(area.Top, 0), std::min(area.Right, bitmap.Width()),
                std::min(area.Bottom, bitmap.Height())};
  // An area fully outside the bitmap averages to 0 (black); this also keeps count from being zero
  // in the divisions below.
  if (IsNullRect(r))
    return 0;
  // 64-bit sums, so large areas cannot overflow the per-channel totals.
  uint64_t red = 0, green = 0, blue = 0, count = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const TColor c = bitmap.Pixel(x, y);
      red += GetRValue(c);
      green += GetGValue(c);
      blue += GetBValue(c);
      ++count;
    }
  // Integer mean per channel, packed with red in the low byte like a TColor. Averaging (255,0,0)
  // and (0,0,0) gives red 127.
  return static_cast<unsigned>(red / count) | static_cast<unsigned>(green / count) << 8 |
         static_cast<unsigned>(blue / count) << 16;
}

// Relative luminance from 0 to 1 of a colour packed with red in the low byte. Each channel is
// linearised: values at or below 0.03928 are scaled down, and the rest are raised to the power
// 2.4. The channels are then weighted 0.2126, 0.7152 and 0.0722. White gives 1.0 and black gives
// 0.
double RelativeLuminance(unsigned rgb)
{
  auto channel = [](unsigned value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(rgb & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) + 0.0722 * channel((rgb >> 16) & 0xFF);
}

// The part of image given by an area relative to it; the whole image when
// the area is not given.
TRect SubArea(const TRect& image, const TRect& area)
{
  // A null area means the record gave none, so the whole image is used.
  if (IsNullRect(area))
    return image;
  // Offsets the area by the image's top-left and clips only the right and bottom to the image.
  // Image {10,10,110,30} with area {5,2,50,18} gives {15,12,60,28}.
  return {image.Left + area.Left, image.Top + area.Top, std::min(image.Left + area.Right, image.Right),
          std::min(image.Top + area.Bottom, image.Bottom)};
}

// Rect fields of control records that are areas relative to SkinRect rather
// than images in the control's picture.
const std::set<std::string> ControlAreaFields{
    "ClientRect",        "CaptionRect", "TextArea",  "CheckImageArea", "TrackArea",        "ProgressArea",
    "ItemTextRect",      "TextRect",    "ItemsRect", "CellTextRect",   "FixedCellTextRect", "RollVCaptionRect",
    "RollHCaptionRect",  "ItemCheckRect", "TabsBgRect"};

// Text colour fields of control records and the image they are drawn on. An
// empty Image names a plain colour field (Color) instead.
struct TTextOn {
  // The text colour field whose contrast is checked.
  const char* Font;
  // When null, the background is the plain colour named by Color rather than image pixels.
  const char* Image;     // rect field; a null state image falls back to SkinRect
  // An empty string takes the whole image rather than a sub-area.
  const char* Area;      // area relative to the image, or nullptr for its client rect
  const char* Color;     // background colour field, when Image is nullptr
};

// Keyed by record kind ("checklistbox" is looked up as "listbox"). A kind not listed here gets no
// contrast check from this table.
const std::map<std::string, std::vector<TTextOn>> ControlTextColours{
    {"button", {{"FontColor", "SkinRect", nullptr, nullptr}, {"ActiveFontColor", "ActiveSkinRect", nullptr, nullptr},
                {"DownFontColor", "DownSkinRect", nullptr, nullptr}}},
    {"menubutton", {{"FontColor", "SkinRect", nullptr, nullptr},
                    {"ActiveFontColor", "ActiveSkinRect", nullptr, nullptr},
                    {"DownFontColor", "DownSkinRect", nullptr, nullptr}}},
    {"checkradio", {{"FontColor", "SkinRect", "TextArea", nullptr},
                    {"ActiveFontColor", "ActiveSkinRect", "TextArea", nullptr}}},
    {"edit", {{"FontColor", "SkinRect", nullptr, nullptr}, {"ActiveFontColor", "ActiveSkinRect", nullptr, nullptr}}},
    {"spinedit", {{"FontColor", "SkinRect", nullptr, nullptr},
                  {"ActiveFontColor", "ActiveSkinRect", nullptr, nullptr}}},
    {"memo", {{"FontColor", nullptr, nullptr, "BGColor"}, {"ActiveFontColor", nullptr, nullptr, "ActiveBGColor"}}},
    {"combobox", {{"FontColor", "SkinRect", nullptr, nullptr}, {"FocusFontColor", "FocusItemRect", "", nullptr}}},
    {"listbox", {{"FontColor", "ItemRect", "", nullptr}, {"ActiveFontColor", "ActiveItemRect", "", nullptr},
                 {"FocusFontColor", "FocusItemRect", "", nullptr}}},
    {"panel", {{"FontColor", "SkinRect", "CaptionRect", nullptr}}},
    {"label", {{"FontColor", "SkinRect", nullptr, nullptr}}},
    {"tab", {{"FontColor", "TabRect", "", nullptr}, {"ActiveFontColor", "ActiveTabRect", "", nullptr},
             {"FocusFontColor", "FocusTabRect", "", nullptr}, {"MouseInFontColor", "MouseInTabRect", "", nullptr}}},
    {"treeview", {{"FontColor", nullptr, nullptr, "BGColor"}}},
    {"listview", {{"FontColor", nullptr, nullptr, "BGColor"}}},
    {"richedit", {{"FontColor", nullptr, nullptr, "BGColor"}}},
};

// Sections read outside the record lists; CheckUnlistedSections counts them as read even though
// [POPUPWINDOW] and [HINTWINDOW] are optional.
const char* const GlobalSections[] = {"VERSION",     "PICTURES",   "FORMINFO",    "POPUPWINDOW",
                                      "HINTWINDOW",  "SKINOBJECTS", "SKINCONTROLS"};
// The same five sections LoadStoredSkinFromFolder refuses to pack without.
const char* const RequiredSections[] = {"VERSION", "PICTURES", "FORMINFO", "SKINOBJECTS", "SKINCONTROLS"};

// ---------------------------------------------------------------------------

std::vector<TbsLintFinding> TSkinLint::Run()
{
  FFolder = ExtractFilePath(FIniFile);
  TStringList lines;
  // An unreadable description yields a single error with empty section and key, and nothing else
  // is checked.
  try {
    LoadSkinDescriptionLines(FIniFile, lines);
  } catch (const Exception& e) {
    Error("", "", e.Message());
    return FFindings;
  }
  FIni.SetStrings(lines);
  // A missing section is reported but the run goes on; each later check returns early when its own
  // section is absent.
  for (const char* section : RequiredSections)
    if (!FIni.SectionExists(section))
      Error(section, "", "the section is missing; skinpack and the loader refuse the skin");

  // Keys are lower case because CheckSectionKeys lower-cases each key before looking it up in
  // ReadKeys.
  TRecordFields version;
  for (const char* key : {"skinname", "skinauthor", "authoremail", "authorurl", "skincomments"})
    version.ReadKeys.insert(key);
  CheckSectionKeys("VERSION", version, "[VERSION]");

  // Must run before the [FORMINFO], window and record checks, because FActive's size decides which
  // picture indexes are valid.
  LoadPictures();
  CheckFormInfo();
  CheckWindowRecord<TbsDataSkinPopupWindow>("POPUPWINDOW");
  CheckWindowRecord<TbsDataSkinHintWindow>("HINTWINDOW");
  // Both lists are read completely before any record is checked, so a combobox can name a list box
  // listed after it.
  ReadList("SKINOBJECTS", false);
  ReadList("SKINCONTROLS", true);
  for (TListedRecord& record : FObjects)
    CheckObject(record);
  for (TListedRecord& record : FControls)
    CheckControl(record);
  CheckFrameObjects();
  CheckWizardSections();
  CheckUnlistedSections();
  CheckUnusedPictures();
  return FFindings;
}

void TSkinLint::LoadPicture(const std::string& key, TPicture& picture, bool required)
{
  // An absent key and an empty value are treated alike.
  picture.Name = FIni.ReadString("PICTURES", key, "");
  if (picture.Name.empty()) {
    // Only the numbered active pictures are required; the three main pictures may be left out.
    if (required)
      Error("PICTURES", key, "names no file; packing the skin fails");
    return;
  }
  // Recorded before the existence check, so a named but unreadable file is not also warned about
  // as unused.
  FUsedPictures.insert(picture.Name);
  const std::string file = FFolder + picture.Name;
  if (!FileExists(file)) {
    Error("PICTURES", key, Format("\"%s\" does not exist in the skin folder", picture.Name.c_str()));
    return;
  }
  try {
    // A read failure becomes an error finding; Loaded stays false, so checks that need the bitmap
    // skip it.
    LoadBmpFile(file, picture.Bitmap);
    picture.Loaded = true;
  } catch (const Exception& e) {
    Error("PICTURES", key, Format("\"%s\" cannot be read: %s", picture.Name.c_str(), e.Message().c_str()));
  }
}

void TSkinLint::LoadPictures()
{
  LoadPicture("picture", FPicture, false);
  LoadPicture("inactivepicture", FInactive, false);
  LoadPicture("mask", FMask, false);
  // Compared only when both loaded; otherwise the missing one was already reported.
  if (FMask.Loaded && FPicture.Loaded &&
      (FMask.Bitmap.Width() != FPicture.Bitmap.Width() || FMask.Bitmap.Height() != FPicture.Bitmap.Height()))
    Error("PICTURES", "mask", "the mask is not the size of the picture, so the window shape does not fit it");
  if (FInactive.Loaded && FPicture.Loaded &&
      (FInactive.Bitmap.Width() != FPicture.Bitmap.Width() || FInactive.Bitmap.Height() != FPicture.Bitmap.Height()))
    Error("PICTURES", "inactivepicture", "the inactive picture is not the size of the picture");

  // The key "activepicturescount".
  const std::string countKey = std::string("activepictures") + "count";
  TRecordFields pictures;
  for (const char* key : {"picture", "inactivepicture", "mask"})
    pictures.ReadKeys.insert(key);
  pictures.ReadKeys.insert(countKey);
  int count = 0;
  // Read raw, so an absent count (0 pictures, no finding) can be told apart from one that is not a
  // number.
  const std::string* rawCount = FIni.FindValue(FIni.SectionIndex("PICTURES"), countKey);
  if (rawCount != nullptr && !TMemIniFile::ParseInteger(*rawCount, count)) {
    Error("PICTURES", countKey, Format("'%s' is not a number; the skin has no active pictures", rawCount->c_str()));
    count = 0;
  }
  // A damaged count asks for no more pictures than the keys name.
  count = std::clamp(count, 0, 4096);
  // Sized to the count even for unnamed entries, so an index to one passes PictureIndexValid while
  // ActivePicture returns null.
  FActive.resize(static_cast<size_t>(count));
  // Unnamed pictures are reported once, at the first of them: a count far
  // beyond the named pictures is one mistake, not thousands.
  int unnamed = 0, firstUnnamed = -1;
  // With activepicturescount=5 and only keys 0, 1 and 3 named, unnamed ends at 2 with firstUnnamed
  // 2, giving one error at key 2 that says 1 more key is missing.
  for (int i = 0; i < count; ++i) {
    const std::string key = std::to_string(i);
    pictures.ReadKeys.insert(key);
    if (FIni.ReadString("PICTURES", key, "").empty()) {
      if (unnamed++ == 0)
        firstUnnamed = i;
      continue;
    }
    LoadPicture(key, FActive[static_cast<size_t>(i)], true);
  }
  if (unnamed == 1)
    Error("PICTURES", std::to_string(firstUnnamed), "names no file; packing the skin fails");
  else if (unnamed > 1)
    Error("PICTURES", std::to_string(firstUnnamed),
          Format("names no file, nor do %d more keys below %s=%d; packing the skin fails", unnamed - 1,
                 countKey.c_str(), count));
  // Only keys that read back as the same text count as indexes: with count 3, key "5" is warned
  // here, while "05" fails the to_string test and is left to CheckSectionKeys as an unknown key.
  for (const std::string& key : FIni.SectionKeys("PICTURES")) {
    int index = 0;
    if (TMemIniFile::ParseInteger(key, index) && index >= count && std::to_string(index) == key)
      Warning("PICTURES", key, Format("lies beyond %s=%d and is not read", countKey.c_str(), count));
  }
  // Every numeric key in canonical form is marked read, so those already warned as lying beyond
  // the count are not warned a second time as unknown keys.
  for (const std::string& key : FIni.SectionKeys("PICTURES")) {
    int index = 0;
    if (TMemIniFile::ParseInteger(key, index) && std::to_string(index) == key)
      pictures.ReadKeys.insert(key);
  }
  // Runs last, after ReadKeys holds the main keys, the count key and every numeric key.
  CheckSectionKeys("PICTURES", pictures, "[PICTURES]");
}

void TSkinLint::CheckUnusedPictures()
{
  // Only "*.bmp" files of the folder are considered, and each is matched to the key names exactly.
  for (const std::string& name : ListFiles(FFolder, "*.bmp"))
    if (FUsedPictures.count(name) == 0)
      Warning("PICTURES", name, "this picture of the skin folder is not named by any key");
}

void TSkinLint::CheckSectionKeys(const std::string& section, const TRecordFields& fields, const std::string& what)
{
  // Keys are compared in lower case, so ReadKeys must hold lower-case names.
  for (const std::string& key : FIni.SectionKeys(section))
    if (fields.ReadKeys.count(LowerCase(key)) == 0)
      Warning(section, key, Format("is not a key of %s and is ignored", what.c_str()));
}

void TSkinLint::CheckUnlistedSections()
{
  // Section names are compared case-insensitively, by lower-casing both sides.
  std::set<std::string> known = FListedSections;
  for (const char* section : GlobalSections)
    known.insert(LowerCase(section));
  for (const std::string& section : FIni.SectionNames())
    if (known.count(LowerCase(section)) == 0)
      Warning(section, "", "no entry of [SKINOBJECTS] or [SKINCONTROLS] names this section; nothing reads it");
}

void TSkinLint::CheckRectInPicture(const std::string& section, const TRecordFields& fields, const std::string& field,
                                   const TBitmap* picture, const std::string& pictureName)
{
  // Read before the Has test; the value is only used once the field is known to be given.
  const TRect r = fields.Rect(field);
  if (!fields.Has(field) || IsNullRect(r))
    return;
  // A rect with no picture to lie in is an error, because the picture was unnamed, missing or
  // unreadable.
  if (picture == nullptr) {
    Error(section, fields.Key(field), Format("%s is given but %s is not there", RectText(r).c_str(),
                                             pictureName.c_str()));
    return;
  }
  if (!Inside(r, picture->Width(), picture->Height()))
    Error(section, fields.Key(field),
          Format("%s lies outside %s (%d x %d)", RectText(r).c_str(), pictureName.c_str(), picture->Width(),
                 picture->Height()));
}

void TSkinLint::CheckAreaInRect(const std::string& section, const TRecordFields& fields, const std::string& field,
                                const TRect& image, const std::string& imageField)
{
  // The area is relative to image, so it is checked against 0..width and 0..height of it. With
  // SkinRect {10,10,60,30} (50 x 20), TextRect {5,2,48,18} passes and {5,2,52,18} does not.
  const TRect r = fields.Rect(field);
  // Nothing to compare when the area or its image is not given.
  if (!fields.Has(field) || IsNullRect(r) || IsNullRect(image))
    return;
  if (!Inside(r, image.Width(), image.Height()))
    Error(section, fields.Key(field),
          Format("%s lies outside %s (%d x %d); it is relative to that image", RectText(r).c_str(),
                 fields.Key(imageField).c_str(), image.Width(), image.Height()));
}

void TSkinLint::CheckPointsInRect(const std::string& section, const TRecordFields& fields, const TRect& image,
                                  const std::string& imageField, bool absolute)
{
  if (IsNullRect(image))
    return;
  // Absolute points are checked against the image's own coordinates; relative ones against
  // 0..width and 0..height.
  const TRect bounds = absolute ? image : TRect{0, 0, image.Width(), image.Height()};
  for (const auto& [field, point] : fields.Points) {
    if (!fields.Has(field) || IsNullPoint(point))
      continue;
    // Inclusive on all four edges, so a point may sit exactly on the right or bottom edge.
    if (point.X < bounds.Left || point.Y < bounds.Top || point.X > bounds.Right || point.Y > bounds.Bottom)
      Error(section, fields.Key(field),
            Format("%d,%d lies outside %s (%s)", point.X, point.Y, imageField.c_str(),
                   absolute ? RectText(bounds).c_str() : Format("%d x %d", bounds.Right, bounds.Bottom).c_str()));
  }
  // The corners must enclose a middle for the nine-slice and three-slice resizes.
  struct TOrder {
    const char* First;
    const char* Second;
    bool Horizontal;
  };
  for (const TOrder& o : {TOrder{"LeftTopPoint", "RightTopPoint", true},
                          TOrder{"LeftBottomPoint", "RightBottomPoint", true},
                          TOrder{"LeftTopPoint", "LeftBottomPoint", false},
                          TOrder{"RightTopPoint", "RightBottomPoint", false}}) {
    const TPoint a = fields.Point(o.First), b = fields.Point(o.Second);
    if (!fields.Has(o.First) || !fields.Has(o.Second) || IsNullPoint(a) || IsNullPoint(b))
      continue;
    // Each second corner must lie strictly right of or below the first. LeftTopPoint 10,5 with
    // RightTopPoint 8,5 is reported at RightTopPoint.
    if (o.Horizontal ? b.X <= a.X : b.Y <= a.Y)
      Error(section, fields.Key(o.Second),
            Format("%d,%d does not lie %s %s %d,%d; the image cannot be resized", b.X, b.Y,
                   o.Horizontal ? "right of" : "below", fields.Key(o.First).c_str(), a.X, a.Y));
  }
}

void TSkinLint::CheckContrast(const std::string& section, const std::string& key, TColor text, unsigned background,
                              const std::string& backgroundWhat)
{
  // The text colour goes through ColorToRGB and is cut to 24 bits; background must already be
  // packed RGB with red in the low byte.
  const unsigned rgb = static_cast<unsigned>(ColorToRGB(text)) & 0xFFFFFF;
  const double ratio = ContrastRatio(rgb, background);
  if (ratio >= MinimumContrast)
    return;
  char text_[160];
  std::snprintf(text_, sizeof text_, "text colour #%06X on %s (#%06X) has a contrast of %.2f:1, below 4.5:1",
                HexRGB(rgb), backgroundWhat.c_str(), HexRGB(background), ratio);
  Warning(section, key, text_);
}

void TSkinLint::CheckFormInfo()
{
  // An empty TbsSkinData serves only to list the [FORMINFO] fields with their keys; the reader
  // fills fields from FIni.
  TbsSkinData data(nullptr);
  TRecordFields fields;
  TLintFieldReader reader(Reporter(), FIni, "FORMINFO", fields);
  data.VisitFrameFields(reader);
  CheckSectionKeys("FORMINFO", fields, "[FORMINFO]");
  // Null when the main picture is not loaded, which turns every given rect below into an error.
  const TBitmap* picture = FPicture.Loaded ? &FPicture.Bitmap : nullptr;
  for (const char* field : {"ClientRect", "ButtonsRect", "CaptionRect", "MaskRectArea"})
    CheckRectInPicture("FORMINFO", fields, field, picture, "the main picture");
  // Corner and hit-test points are absolute positions in the main picture.
  if (picture != nullptr)
    CheckPointsInRect("FORMINFO", fields, picture->BoundsRect(), "the main picture", true);
  CheckMaskArea(fields);
  // -1 means no picture; any other index must fall within activepicturescount.
  for (const char* field : {"BgPictureIndex", "MdiBgPictureIndex"}) {
    const int index = fields.Number(field, -1);
    if (fields.Has(field) && index != -1 && !PictureIndexValid(index))
      Error("FORMINFO", fields.Key(field),
            Format("%d selects no picture; the skin has %d active pictures", index, static_cast<int>(FActive.size())));
  }
}

void TSkinLint::CheckMaskArea(const TRecordFields& fields)
{
  // Inside the mask area every point is inside the window's shape, so the
  // frame's hit test takes a border the area covers for the window's
  // inside, and that border no longer sizes the window. The loader widens
  // the area to the client rect; a border is what lies between the client
  // rect and the picture's edge.
  if (!FMask.Loaded || !fields.Has("MaskRectArea"))
    return;
  const TRect given = fields.Rect("MaskRectArea");
  // An empty or inverted area does not widen anything, so there is nothing to check.
  if (given.Width() < 1 || given.Height() < 1)
    return;
  const TRect client = fields.Rect("ClientRect");
  // Widened to include the client rect, as the loader does. A 200 x 100 mask with client
  // {4,20,196,96} and area {0,0,200,100} reaches all four borders, giving "left, top, right,
  // bottom".
  const TRect area{std::min(given.Left, client.Left), std::min(given.Top, client.Top),
                   std::max(given.Right, client.Right), std::max(given.Bottom, client.Bottom)};
  const int width = FMask.Bitmap.Width();
  const int height = FMask.Bitmap.Height();
  std::string sides;
  const auto side = [&](bool covered, const char* name) {
    if (covered)
      sides += (sides.empty() ? "" : ", ") + std::string(name);
  };
  // A side counts only when a border exists there, that is when the client rect stops short of the
  // mask's edge.
  side(area.Left <= 0 && client.Left > 0, "left");
  side(area.Top <= 0 && client.Top > 0, "top");
  side(area.Right >= width && client.Right < width, "right");
  side(area.Bottom >= height && client.Bottom < height, "bottom");
  if (!sides.empty())
    Warning("FORMINFO", fields.Key("MaskRectArea"),
            Format("%s reaches the mask's %s edge over the border outside the client rect %s; that border "
                   "hit-tests as the window's inside and cannot size the window; end the area at the client rect",
                   RectText(given).c_str(), sides.c_str(), RectText(client).c_str()));
}

template <class TWindow>
void TSkinLint::CheckWindowRecord(const char* section)
{
  if (!FIni.SectionExists(section))
    return;
  // A default record whose fields the visit below fills from FIni, so WindowPictureIndex
  // afterwards holds the section's value.
  TWindow window;
  TRecordFields fields;
  TLintFieldReader reader(Reporter(), FIni, section, fields);
  window.VisitFields(reader);
  CheckSectionKeys(section, fields, Format("[%s]", section));
  for (const char* field : {"WindowPictureIndex", "MaskPictureIndex"}) {
    const int index = fields.Number(field, -1);
    if (index != -1 && !PictureIndexValid(index))
      Error(section, fields.Key(field),
            Format("%d selects no picture; the skin has %d active pictures", index, static_cast<int>(FActive.size())));
  }
  // Without a loaded window picture the rects and points cannot be placed, so the checks stop
  // here.
  const TBitmap* picture = ActivePicture(window.WindowPictureIndex);
  if (picture == nullptr)
    return;
  for (const char* field : {"ClientRect", "ItemsRect"})
    CheckRectInPicture(section, fields, field, picture, "the window picture");
  CheckPointsInRect(section, fields, picture->BoundsRect(), "the window picture", true);
}

void TSkinLint::ReadList(const std::string& listSection, bool controls)
{
  if (!FIni.SectionExists(listSection))
    return;
  int count = 0;
  const std::string* rawCount = FIni.FindValue(FIni.SectionIndex(listSection), "count");
  // A count that is not a number is reported; entries are then read only as far as count allows.
  if (rawCount != nullptr && !TMemIniFile::ParseInteger(*rawCount, count))
    Error(listSection, "count", Format("'%s' is not a number; the list is empty", rawCount->c_str()));
  std::set<std::string> names;
  // Reports keys other than count that are not canonical numbers or that lie outside 0..count-1;
  // only keys 0..count-1 are read below.
  for (const std::string& key : FIni.SectionKeys(listSection)) {
    int index = 0;
    if (SameText(key, "count"))
      continue;
    if (!TMemIniFile::ParseInteger(key, index) || std::to_string(index) != key)
      Warning(listSection, key, "is not an entry number and is ignored");
    else if (index < 0 || index >= count)
      Warning(listSection, key, Format("lies beyond count=%d and is not read", count));
  }
  // Missing entries are reported once, at the first of them.
  const int listed = std::clamp(count, 0, 100000);
  int missing = 0, firstMissing = -1;
  for (int i = 0; i < listed; ++i) {
    const std::string key = std::to_string(i);
    const std::string* entry = FIni.FindValue(FIni.SectionIndex(listSection), key);
    if (entry == nullptr) {
      if (missing++ == 0)
        firstMissing = i;
      continue;
    }
    std::string name, kind;
    // Without a colon both parts are empty, so the raw entry is tested for ':' below rather than
    // the parts.
    TbsSkinData::SplitNameKind(*entry, name, kind);
    TListedRecord record;
    record.Name = name;
    record.Kind = kind;
    if (controls)
      record.Control = CreateSkinControlRecord(kind, name);
    else
      record.Object = CreateSkinObjectRecord(kind, name);
    // Checked after creating the record, since the factories then see empty name and kind; no
    // record is kept either way.
    if (entry->find(':') == std::string::npos) {
      Error(listSection, key, Format("'%s' is not name:kind; it creates no record", entry->c_str()));
      continue;
    }
    if (record.Control == nullptr && record.Object == nullptr) {
      Error(listSection, key,
            Format("'%s' is not a kind of %s (the kind is case-sensitive); it creates no record", kind.c_str(),
                   listSection.c_str()));
      continue;
    }
    // Added before the duplicate test, so a section named twice still counts as read.
    FListedSections.insert(LowerCase(name));
    // Only the first record of a name is kept, so later lookups in FControls and FObjects find the
    // first, as FindSkinObject and FindSkinControl do.
    if (!names.insert(name).second) {
      Warning(listSection, key, Format("\"%s\" is listed twice; lookups find the first", name.c_str()));
      continue;
    }
    // The record is still read and checked with its defaults.
    if (!FIni.SectionExists(name))
      Warning(listSection, key,
              Format("the section [%s] does not exist; the record takes every default", name.c_str()));
    // The visit fills both record.Fields and the record object itself, which the checks later read
    // through fields such as SkinRect and PictureIndex.
    TLintFieldReader reader(Reporter(), FIni, name, record.Fields);
    if (record.Control != nullptr)
      record.Control->VisitFields(reader);
    else
      record.Object->VisitFields(reader);
    // Replaces the read keys, so any key in the section other than skinrect is warned as ignored.
    if (kind == "userobject") {
      // A user object reads its place and nothing else.
      record.Fields.ReadKeys = {"skinrect"};
    }
    CheckSectionKeys(name, record.Fields, Format("a \"%s\" record", kind.c_str()));
    // Warns for each given corner or client rect, since an updown record resets them after
    // loading.
    if (kind == "updown")
      for (const char* field : {"LeftTopPoint", "RightTopPoint", "LeftBottomPoint", "RightBottomPoint", "ClientRect"})
        if (record.Fields.Has(field))
          Warning(name, record.Fields.Key(field), "an \"updown\" record resets it after loading; it has no effect");
    (controls ? FControls : FObjects).push_back(std::move(record));
  }
  if (missing == 1)
    Warning(listSection, std::to_string(firstMissing), "the entry is missing");
  else if (missing > 1)
    Warning(listSection, std::to_string(firstMissing),
            Format("the entry is missing, and so are %d more below count=%d", missing - 1, count));
}

void TSkinLint::CheckObject(TListedRecord& record)
{
  const TRecordFields& f = record.Fields;
  TbsDataSkinObject& object = *record.Object;
  const std::string& section = record.Name;
  // Menu items and menu bar parts serve menus the window does not have.
  const int index = object.ActivePictureIndex;
  // -1 means no active picture; any other index out of range is an error, and ActivePicture then
  // returns null.
  if (f.Has("ActivePictureIndex") && index != -1 && !PictureIndexValid(index))
    Error(section, f.Key("ActivePictureIndex"),
          Format("%d selects no picture; the skin has %d active pictures", index, static_cast<int>(FActive.size())));
  const TBitmap* active = ActivePicture(index);
  // Decides whether SkinRect lies in the selected active picture or in the main picture.
  const bool inActive = object.SkinRectInAPicture;
  const TBitmap* home = inActive ? active : (FPicture.Loaded ? &FPicture.Bitmap : nullptr);
  CheckRectInPicture(section, f, "SkinRect", home, inActive ? "the active picture" : "the main picture");
  const TRect skin = object.SkinRect;
  // The remaining rects are images in the active picture; TextRect and FrameTextRect are areas,
  // checked against their images below.
  for (const auto& [field, rect] : f.Rects) {
    if (field == "SkinRect" || field == "TextRect" || field == "FrameTextRect" || !f.Has(field) || IsNullRect(rect))
      continue;
    if (active == nullptr)
      Warning(section, f.Key(field), "is given but activepictureindex selects no picture, so it is not used");
    else
      CheckRectInPicture(section, f, field, active, Format("active picture %d", index));
  }
  CheckAreaInRect(section, f, "TextRect", skin, "SkinRect");
  CheckAreaInRect(section, f, "FrameTextRect", f.Rect("FrameRect"), "FrameRect");

  // Contrast is sampled only when the caption's SkinRect lies fully inside its picture, so
  // AverageColor never reads outside it.
  if (record.Kind == "caption" && home != nullptr && !IsNullRect(skin) && Inside(skin, home->Width(), home->Height())) {
    const TRect area = SubArea(skin, f.Rect("TextRect"));
    CheckContrast(section, f.Key("ActiveFontColor"), static_cast<TColor>(f.Number("ActiveFontColor")),
                  AverageColor(*home, area), "its caption area");
    // The inactive font colour is checked against the inactive picture at the same area, which
    // needs the caption to come from the main picture.
    if (!inActive && FInactive.Loaded)
      CheckContrast(section, f.Key("FontColor"), static_cast<TColor>(f.Number("FontColor")),
                    AverageColor(FInactive.Bitmap, area), "its caption area of the inactive picture");
  }
}

void TSkinLint::CheckControl(TListedRecord& record)
{
  const TRecordFields& f = record.Fields;
  TbsDataSkinControl& control = *record.Control;
  const std::string& section = record.Name;
  for (const char* field : {"PictureIndex", "MaskPictureIndex", "BgPictureIndex"}) {
    const int index = f.Number(field, -1);
    // Bad indexes are reported once here; the checks below see a null picture for them.
    if (f.Has(field) && index != -1 && !PictureIndexValid(index))
      Error(section, f.Key(field),
            Format("%d selects no picture; the skin has %d active pictures", index, static_cast<int>(FActive.size())));
  }
  const TBitmap* picture = ActivePicture(control.PictureIndex);
  if (picture == nullptr) {
    // Only an explicit or default -1 is reported here; an index that is out of range was reported
    // above.
    if (f.Has("SkinRect") && !IsNullRect(control.SkinRect) && control.PictureIndex == -1)
      Error(section, f.Key("PictureIndex"),
            "skinrect is given but no pictureindex selects its picture; the control keeps its default look");
  } else {
    // Rect fields that are not listed as areas are taken to be images in the control's picture.
    for (const auto& [field, rect] : f.Rects)
      if (ControlAreaFields.count(field) == 0)
        CheckRectInPicture(section, f, field, picture, Format("active picture %d", control.PictureIndex));
  }
  const TRect skin = control.SkinRect;
  // Areas are checked against SkinRect's size even without a picture, since they are relative to
  // it.
  for (const std::string& field : ControlAreaFields)
    if (f.Rects.count(field) != 0)
      CheckAreaInRect(section, f, field, skin, "SkinRect");
  // The up/down buttons ignore their corner points.
  if (record.Kind != "updown")
    CheckPointsInRect(section, f, skin, "skinrect", false);

  // The named list box must be a record of [SKINCONTROLS] of kind listbox or checklistbox; an
  // empty name is not checked.
  if (record.Kind == "combobox") {
    const std::string list = f.Texts.count("ListBoxName") ? f.Texts.at("ListBoxName") : "";
    if (!list.empty()) {
      auto it = std::find_if(FControls.begin(), FControls.end(),
                             [&](const TListedRecord& r) { return r.Name == list; });
      if (it == FControls.end())
        Error(section, f.Key("ListBoxName"), Format("names \"%s\", which is not a listed record", list.c_str()));
      else if (it->Kind != "listbox" && it->Kind != "checklistbox")
        Error(section, f.Key("ListBoxName"),
              Format("names \"%s\", which is a \"%s\" record, not a list box", list.c_str(), it->Kind.c_str()));
    }
  }
  CheckControlContrast(record, picture);
}

void TSkinLint::CheckControlContrast(TListedRecord& record, const TBitmap* picture)
{
  const TRecordFields& f = record.Fields;
  // A checklistbox uses the listbox entries of ControlTextColours.
  const std::string kind = record.Kind == "checklistbox" ? "listbox" : record.Kind;
  // Text drawn straight on the panel the control sits on: transparent
  // labels, the captions of check and radio boxes (drawn flat, beside their
  // mark), and a label with no picture of its own.
  std::vector<const char*> onPanel;
  // Picks font fields drawn directly on the panel: for checkradio only the frame and disabled
  // colours, the rest coming from the table below.
  if (kind == "stdlabel")
    onPanel = {"FontColor", "ActiveFontColor"};
  else if (kind == "checkradio")
    onPanel = {"FrameFontColor", "UnEnabledFontColor"};
  else if (kind == "label" && picture == nullptr)
    onPanel = {"FontColor"};
  if (!onPanel.empty()) {
    // The background is the panel record named by bsSection::Panel; without it, or without its
    // picture, these colours go unchecked.
    auto panel = std::find_if(FControls.begin(), FControls.end(),
                              [](const TListedRecord& r) { return r.Name == bsSection::Panel; });
    const TBitmap* panelPicture =
        panel != FControls.end() && panel->Control != nullptr ? ActivePicture(panel->Control->PictureIndex) : nullptr;
    const TRect skin = panelPicture != nullptr ? panel->Control->SkinRect : TRect{};
    if (panelPicture != nullptr && !IsNullRect(skin) && Inside(skin, panelPicture->Width(), panelPicture->Height())) {
      // Averages the panel's client area within its SkinRect; without a ClientRect the whole
      // SkinRect is used.
      const unsigned background = AverageColor(*panelPicture, SubArea(skin, panel->Fields.Rect("ClientRect")));
      for (const char* font : onPanel)
        if (f.Numbers.count(font) != 0)
          CheckContrast(record.Name, f.Key(font), static_cast<TColor>(f.Number(font)), background, "the panel");
    }
    // Only checkradio goes on to the table, for its normal and active colours on its own images.
    if (kind != "checkradio")
      return;
  }
  auto it = ControlTextColours.find(kind);
  if (it == ControlTextColours.end())
    return;
  for (const TTextOn& on : it->second) {
    const TColor text = static_cast<TColor>(f.Number(on.Font));
    if (on.Image == nullptr) {
      // Plain-colour pairs are checked even when the control has no picture.
      const TColor background = ColorToRGB(static_cast<TColor>(f.Number(on.Color)));
      CheckContrast(record.Name, f.Key(on.Font), text, static_cast<unsigned>(background) & 0xFFFFFF, f.Key(on.Color));
      continue;
    }
    if (picture == nullptr)
      continue;
    TRect image = f.Rect(on.Image);
    // Image fields whose names contain "SkinRect" fall back to SkinRect when not given, so an
    // empty ActiveSkinRect checks ActiveFontColor against SkinRect; item and tab rects have no
    // fallback and are skipped.
    const bool stateImage = std::string(on.Image).find("SkinRect") != std::string::npos;
    if (IsNullRect(image) && stateImage)
      image = f.Rect("SkinRect");
    if (IsNullRect(image) || !Inside(image, picture->Width(), picture->Height()))
      continue;
    // A null Area samples the image's ClientRect sub-area, an empty one the whole image, and a
    // named one that area.
    const TRect area = on.Area == nullptr ? SubArea(image, f.Rect("ClientRect"))
                       : *on.Area == 0   ? image
                                         : SubArea(image, f.Rect(on.Area));
    CheckContrast(record.Name, f.Key(on.Font), text, AverageColor(*picture, area), f.Key(on.Image));
  }
}

void TSkinLint::CheckWizardSections()
{
  if (!FIni.SectionExists("SKINCONTROLS"))
    return;
  // Each expected section must be a record of [SKINCONTROLS] whose kind matches exactly; otherwise
  // the controls listed in User keep their default look.
  for (const TbsWizardSection& wanted : bsWizardSections) {
    auto it = std::find_if(FControls.begin(), FControls.end(),
                           [&](const TListedRecord& r) { return r.Name == wanted.Name; });
    if (it == FControls.end())
      Error("SKINCONTROLS", wanted.Name,
            Format("no \"%s:%s\" record, so these keep their default look: %s", wanted.Name, wanted.Kind,
                   wanted.User));
    else if (it->Kind != wanted.Kind)
      Error("SKINCONTROLS", wanted.Name,
            Format("\"%s\" is a \"%s\" record, but it must be a \"%s\" record for these: %s", wanted.Name,
                   it->Kind.c_str(), wanted.Kind, wanted.User));
  }
}

void TSkinLint::CheckFrameObjects()
{
  // Without [SKINOBJECTS] or a main picture, the frame is not drawn from the skin, so nothing is
  // checked.
  if (!FIni.SectionExists("SKINOBJECTS") || !FPicture.Loaded)
    return;
  // The wizard's frame has a caption and the close, minimize and maximize
  // buttons.
  const bool caption = std::any_of(FObjects.begin(), FObjects.end(),
                                   [](const TListedRecord& r) { return r.Kind == "caption"; });
  if (!caption)
    Warning("SKINOBJECTS", "", "no \"caption\" record; the window's caption text is not drawn by the skin");
  for (const auto& entry : {std::pair<TbsButtonCommand, const char*>{cmClose, "close"},
                            {cmMinimize, "minimize"},
                            {cmMaximize, "maximize"}}) {
    const TbsButtonCommand command = entry.first;
    const char* what = entry.second;
    // Needs both the kind "stdbutton" and a TbsDataSkinStdButton object whose Command matches.
    const bool found = std::any_of(FObjects.begin(), FObjects.end(), [&](const TListedRecord& r) {
      auto* button = dynamic_cast<const TbsDataSkinStdButton*>(r.Object.get());
      return button != nullptr && r.Kind == "stdbutton" && button->Command == command;
    });
    if (!found)
      Warning("SKINOBJECTS", "",
              Format("no \"stdbutton\" record with command=%s; the window's %s button is missing",
                     bsButtonCommandNames.Names[command], what));
  }
}

}  // namespace

// A fresh TSkinLint for each call, so findings never carry over between folders.
std::vector<TbsLintFinding> LintSkinFolder(const std::string& iniFile)
{
  return TSkinLint(iniFile).Run();
}

// Builds "skin.ini: [PICTURES] mask: error: message"; with no section and no key it is "skin.ini:
// error: message".
std::string FormatLintFinding(const std::string& iniName, const TbsLintFinding& finding)
{
  std::string line = iniName + ":";
  if (!finding.Section.empty())
    line += " [" + finding.Section + "]";
  if (!finding.Key.empty())
    line += " " + finding.Key;
  if (!finding.Section.empty() || !finding.Key.empty())
    line += ":";
  line += finding.Level == TbsLintLevel::Error ? " error: " : " warning: ";
  return line + finding.Message;
}

// Warnings alone give false.
bool HasLintErrors(const std::vector<TbsLintFinding>& findings)
{
  return std::any_of(findings.begin(), findings.end(),
                     [](const TbsLintFinding& f) { return f.Level == TbsLintLevel::Error; });
}

// Order of the arguments does not matter: the lighter luminance is always divided by the darker.
// White on black gives (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(unsigned rgb1, unsigned rgb2)
{
  const double a = RelativeLuminance(rgb1), b = RelativeLuminance(rgb2);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
