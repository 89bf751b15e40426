// The keys and defaults of every record class, written out here key by key
// rather than taken from the records' own field lists: a misspelt key, a
// wrong default or a key in the wrong place fails here even though loading
// and saving would agree with each other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/IniFile.h"
#include "base/StringList.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinRecords.h"

namespace {

// One key: its default as SaveToIni writes it, and another value in the same
// text form that the record must read and write back unchanged.
struct TKey {
  // Compared exactly with the key SaveToIni writes, so letter case counts.
  std::string Key;
  // Written when the loaded section lacks the key.
  std::string Default;
  // Must survive loading and saving unchanged, and differs from Default so that a key read from
  // the wrong place shows up.
  std::string Other;
};
using TKeys = std::vector<TKey>;

// Builders by value type. Rectangles and points default to zeros, integers and colours to the
// given number, booleans to 0, text to the given string and font styles to empty. E covers
// enumerations, whose values are names such as mkdefault.
TKey R(const char* key) { return {key, "0,0,0,0", "1,2,3,4"}; }
TKey P(const char* key) { return {key, "0,0", "5,6"}; }
TKey I(const char* key, int byDefault = 0) { return {key, std::to_string(byDefault), "77"}; }
TKey C(const char* key, int byDefault = 0) { return {key, std::to_string(byDefault), "255"}; }
TKey B(const char* key) { return {key, "0", "1"}; }
TKey S(const char* key, const char* byDefault = "") { return {key, byDefault, "zz"}; }
TKey F(const char* key) { return {key, "", "fsbold"}; }
TKey E(const char* key, const char* byDefault, const char* other) { return {key, byDefault, other}; }

// Appends b after a, so a derived record's keys follow its ancestor's in the order SaveToIni must
// write them.
TKeys operator+(TKeys a, const TKeys& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Key runs that several classes write at the same place in their order.
const TKeys FontGroup = {S("fontname", "Arial"), F("fontstyle"), I("fontheight", 14), C("fontcolor")};
const TKeys SpinGroup = {R("upbuttonrect"),   R("activeupbuttonrect"),   R("downupbuttonrect"),
                         R("downbuttonrect"), R("activedownbuttonrect"), R("downdownbuttonrect")};
const TKeys Corners = {P("lefttoppoint"), P("righttoppoint"), P("leftbottompoint"), P("rightbottompoint")};
const TKeys Stretches = {B("topstretch"), B("leftstretch"), B("rightstretch"), B("bottomstretch")};

// Frame object records.
const TKeys SkinObject = {S("hint"),         B("skinrectinapicture"), R("skinrect"),
                          R("activeskinrect"), I("activepictureindex", -1), R("inactiveskinrect"),
                          B("morphing"),     E("morphkind", "mkdefault", "mkpush")};
// The disabled rectangle is listed under the spelling "disableskinrsect", the only one the record
// reads and writes.
const TKeys SkinButton = SkinObject + TKeys{R("downrect"), R("disableskinrsect")};
// Used for both stdbutton and mainmenubarbutton.
const TKeys StdButton = SkinButton + TKeys{E("command", "cmdefault", "cmclose"), R("restorerect"),
                                           R("restoreactiverect"), R("restoredownrect"), R("restoreinactiverect")};
// The morphing key is still written for animate, even though its loaded value is forced off.
const TKeys Animate = SkinObject + TKeys{I("countframes", 1), B("cycle"), B("buttonstyle"), I("timerinterval", 50),
                                         E("command", "cmdefault", "cmclose")};
// fontheight comes before fontstyle here, unlike FontGroup, so these keys are spelt out instead of
// using the group.
const TKeys MenuItem =
    SkinObject + TKeys{R("dividerrect"),       I("dividerleftoffset"), I("dividerrightoffset"), I("itemleftoffset"),
                       I("itemrightoffset"),   S("fontname", "Arial"), I("fontheight", 14),     F("fontstyle"),
                       C("unenabledfontcolor"), C("fontcolor"),        C("activefontcolor"),    R("textrect")};
// "unenabledfontColor" keeps its capital C, because entries are compared exactly and the record
// writes the key in that case.
const TKeys MainMenuItem =
    SkinObject + TKeys{R("downrect"),        S("fontname", "Arial"), I("fontheight", 14), F("fontstyle"),
                       C("fontcolor"),       C("activefontcolor"),   C("downfontcolor"),  C("unenabledfontColor"),
                       R("textrect"),        I("itemleftoffset"),    I("itemrightoffset")};
const TKeys Caption =
    SkinObject + TKeys{S("fontname", "Arial"), I("fontheight", 14),   F("fontstyle"),
                       C("fontcolor"),         C("activefontcolor"),  C("shadowcolor"),
                       C("activeshadowcolor"), B("shadow"),           E("alignment", "tacenter", "taleftjustify"),
                       R("textrect"),          R("framerect"),        R("activeframerect"),
                       I("frameleftoffset"),   I("framerightoffset"), R("frametextrect")};
// A user object writes only its rectangle and none of the shared object keys.
const TKeys UserObject = {R("skinrect")};
// Window records start with two picture indexes defaulting to -1, then corners, their own keys and
// the four stretch flags last.
const TKeys PopupWindow = TKeys{I("windowpictureindex", -1), I("maskpictureindex", -1)} + Corners +
                          TKeys{R("itemsrect"), C("scrollmarkercolor"), C("scrollmarkeractivecolor")} + Stretches;
const TKeys HintWindow = TKeys{I("windowpictureindex", -1), I("maskpictureindex", -1)} + Corners +
                         TKeys{R("clientrect"), S("fontname", "Arial"), F("fontstyle"), I("fontheight", 14),
                               C("fontcolor")} +
                         Stretches;

// Control records.
const TKeys Control = {I("pictureindex", -1), I("maskpictureindex", -1), R("skinrect")};
// Custom controls add corner points and a client rectangle after the base control keys.
const TKeys CustomControl = Control + Corners + TKeys{R("clientrect")};
const TKeys Edit = CustomControl + TKeys{R("activeskinrect")} + FontGroup +
                   TKeys{C("disabledfontcolor"), C("activefontcolor"), R("buttonrect"), R("activebuttonrect"),
                         R("downbuttonrect"), R("unenabledbuttonrect")};
// The scroll bar names default to non-empty strings, so an explicit empty value is told apart from
// a missing key.
const TKeys ListBox = CustomControl +
                      TKeys{R("itemrect"), R("activeitemrect"), R("focusitemrect"), I("itemleftoffset"),
                            I("itemrightoffset"), R("itemtextrect")} +
                      FontGroup +
                      TKeys{C("activefontcolor"), C("focusfontcolor"), R("captionrect"),
                            S("captionfontname", "Arial"), F("captionfontstyle"), I("captionfontheight", 14),
                            C("captionfontcolor")} +
                      SpinGroup +
                      TKeys{R("checkbuttonrect"), R("activecheckbuttonrect"), R("downcheckbuttonrect"),
                            S("hscrollbarname", "hscrollbar"), S("vscrollbarname", "vscrollbar"),
                            S("bothhscrollbarname", "bothhscrollbar")};
// Shared by button and menubutton; menubutton appends one key.
const TKeys ButtonControl = CustomControl + FontGroup +
                            TKeys{C("activefontcolor"), C("downfontcolor"), C("disabledfontcolor"),
                                  R("activeskinrect"), R("downskinrect"), R("disabledskinrect"), B("morphing"),
                                  E("morphkind", "mkdefault", "mkpush")};

// Object kind names as the factory takes them, each with its complete ordered key list.
const std::vector<std::pair<const char*, TKeys>> ObjectKinds = {
    {"userobject", UserObject},      {"button", SkinButton},           {"stdbutton", StdButton},
    {"mainmenubarbutton", StdButton}, {"animate", Animate},            {"menuitem", MenuItem},
    {"mainmenubaritem", MainMenuItem}, {"caption", Caption},
};

// Control kind names, which overlap object kind names ("button") but go to a separate factory.
// Here only stdlabel's activefontcolor defaults to a non-zero value, and panel's alignment uses
// tarightjustify as its other value where caption uses taleftjustify.
const std::vector<std::pair<const char*, TKeys>> ControlKinds = {
    {"bevel", Control + TKeys{C("lightcolor"), C("darkcolor")}},
    {"treeview", Control + FontGroup + TKeys{C("bgcolor")}},
    {"listview", Control + FontGroup + TKeys{C("bgcolor")}},
    {"richedit", Control + FontGroup + TKeys{C("bgcolor")}},
    {"slider", Control + TKeys{R("hrulerrect"), R("hthumbrect"), R("vrulerrect"), R("vthumbrect"), I("edgesize"),
                               C("bgcolor"), C("pointscolor")}},
    {"mainmenubar", Control + TKeys{R("itemsrect"), S("menubaritem"), S("closebutton"), S("maxbutton"),
                                    S("minbutton"), S("sysmenubutton"), C("trackmarkcolor"),
                                    C("trackmarkactivecolor")}},
    {"tab", Control +
                TKeys{R("tabrect"), R("activetabrect"), R("focustabrect"), R("mouseintabrect"), R("clientrect"),
                      R("tabsbgrect")} +
                Corners + TKeys{I("tableftoffset"), I("tabrightoffset")} + FontGroup +
                TKeys{C("activefontcolor"), C("focusfontcolor"), C("mouseinfontcolor"), S("updown"),
                      I("bgpictureindex", -1)}},
    {"grid", Control +
                 TKeys{R("fixedcellrect"), R("selectcellrect"), R("focuscellrect"), I("fixedcellleftoffset"),
                       I("fixedcellrightoffset"), R("fixedcelltextrect"), I("cellleftoffset"),
                       I("cellrightoffset"), R("celltextrect"), C("linescolor"), C("bgcolor")} +
                 FontGroup +
                 TKeys{C("selectfontcolor"), C("focusfontcolor"), S("fixedfontname", "Arial"),
                       F("fixedfontstyle"), I("fixedfontheight", 14), C("fixedfontcolor")}},
    {"stdlabel", Control + FontGroup + TKeys{C("activefontcolor", 16711680)}},
    {"controlbar", CustomControl + TKeys{R("itemrect"), I("bgpictureindex", -1)}},
    {"updown", CustomControl + SpinGroup},
    {"combobox", CustomControl +
                     TKeys{R("itemrect"), R("focusitemrect"), I("itemleftoffset"), I("itemrightoffset"),
                           R("itemtextrect")} +
                     FontGroup +
                     TKeys{C("focusfontcolor"), R("buttonrect"), R("activebuttonrect"), R("downbuttonrect"),
                           R("unenabledbuttonrect"), S("listboxname")}},
    {"listbox", ListBox},
    {"checklistbox", ListBox + TKeys{R("uncheckimagerect"), R("checkimagerect"), R("itemcheckrect")}},
    {"scrollbar", CustomControl + TKeys{R("trackarea")} + SpinGroup +
                      TKeys{R("thumbrect"), R("activethumbrect"), R("downthumbrect"), I("thumboffset1"),
                            I("thumboffset2"), R("glyphrect"), R("activeglyphrect"), R("downglyphrect"),
                            B("thumbtransparent"), C("thumbtransparentcolor")}},
    {"spinedit", CustomControl + TKeys{R("activeskinrect")} + FontGroup +
                     TKeys{C("activefontcolor"), C("disabledfontcolor")} + SpinGroup},
    {"edit", Edit},
    {"memo", Edit + TKeys{C("bgcolor"), C("activebgcolor")}},
    {"label", CustomControl + FontGroup},
    {"splitter", CustomControl},
    {"gauge", CustomControl +
                  TKeys{R("progressarea"), R("progressrect"), B("vertical"), I("beginoffset"), I("endoffset")} +
                  FontGroup + TKeys{B("progresstransparent"), C("progresstransparentcolor")}},
    {"trackbar", CustomControl + TKeys{R("trackarea"), R("buttonrect"), R("activebuttonrect"), B("vertical"),
                                       B("buttontransparent"), C("buttontransparentcolor")}},
    {"button", ButtonControl},
    {"menubutton", ButtonControl + TKeys{R("trackbuttonrect")}},
    {"checkradio", CustomControl + FontGroup +
                       TKeys{C("activefontcolor"), C("unenabledfontcolor"), R("activeskinrect"),
                             R("checkimagearea"), R("textarea"), R("checkimagerect"), R("uncheckimagerect"),
                             R("activecheckimagerect"), R("activeuncheckimagerect"), R("unenabledcheckimagerect"),
                             R("unenableduncheckimagerect"), B("morphing"), E("morphkind", "mkdefault", "mkpush"),
                             C("framefontcolor")}},
    {"scrollbox", CustomControl + TKeys{I("bgpictureindex", -1)}},
    {"panel", CustomControl + TKeys{R("captionrect"), E("alignment", "tacenter", "tarightjustify")} + FontGroup +
                  TKeys{I("bgpictureindex", -1), R("checkimagerect"), R("uncheckimagerect")}},
    {"expanel",
     CustomControl +
         TKeys{R("rollhskinrect"), R("rollvskinrect"), I("rollleftoffset"), I("rollrightoffset"), I("rolltopoffset"),
               I("rollbottomoffset"), R("rollvcaptionrect"), R("rollhcaptionrect"), R("closebuttonrect"),
               R("closebuttonactiverect"), R("closebuttondownrect"), R("hrollbuttonrect"),
               R("hrollbuttonactiverect"), R("hrollbuttondownrect"), R("hrestorebuttonrect"),
               R("hrestorebuttonactiverect"), R("hrestorebuttondownrect"), R("vrollbuttonrect"),
               R("vrollbuttonactiverect"), R("vrollbuttondownrect"), R("vrestorebuttonrect"),
               R("vrestorebuttonactiverect"), R("vrestorebuttondownrect"), R("captionrect")} +
         FontGroup},
};

// An empty string gives an INI with no sections at all.
TMemIniFile Ini(const std::string& text)
{
  TStringList lines;
  lines.SetText(text);
  return TMemIniFile(lines);
}

using TEntries = std::vector<std::pair<std::string, std::string>>;

// Expected output after loading an empty section: each key with its default, in list order.
TEntries Defaults(const TKeys& keys)
{
  TEntries out;
  for (const TKey& k : keys)
    out.emplace_back(k.Key, k.Default);
  return out;
}

// Expected output after loading a section with every key set: each key with its other value.
TEntries Others(const TKeys& keys)
{
  TEntries out;
  for (const TKey& k : keys)
    out.emplace_back(k.Key, k.Other);
  return out;
}

// A section that gives every key its other value.
std::string SectionWithOthers(const std::string& name, const TKeys& keys)
{
  // The section name is used as given, which lets callers test case-insensitive section lookup.
  std::string text = "[" + name + "]\n";
  for (const TKey& k : keys)
    text += k.Key + "=" + k.Other + "\n";
  return text;
}

// Loads a record from text, saves it into an empty INI and returns what it
// wrote into its section, in order.
TEntries Written(const std::function<void(const TMemIniFile&)>& load,
                 const std::function<void(TMemIniFile&)>& save, const std::string& section, const std::string& text)
{
  // The record keeps what it read; the input INI is a temporary.
  load(Ini(text));
  // A fresh INI, so the result holds only what SaveToIni wrote and nothing carried over from the
  // input.
  TMemIniFile out;
  save(out);
  // SectionEntries keeps write order, so comparing vectors checks the key order as well as the
  // values.
  return out.SectionEntries(section);
}

}  // namespace

TEST(SkinRecordKeys, ObjectRecordsReadAndWriteTheirKeysWithTheirDefaults)
{
  for (const auto& [kind, keys] : ObjectKinds) {
    // Named "rec", so the record reads and writes the section [rec].
    auto record = CreateSkinObjectRecord(kind, "rec");
    ASSERT_NE(record, nullptr) << kind;
    auto load = [&](const TMemIniFile& ini) { record->LoadFromIni(ini); };
    auto save = [&](TMemIniFile& ini) { record->SaveToIni(ini); };
    // An empty section forces every key to its default, and each default must then be written.
    EXPECT_EQ(Written(load, save, "rec", "[rec]\n"), Defaults(keys)) << kind << ": empty section";

    TEntries others = Others(keys);
    // Loading animate clears morphing whatever the section says, so the expected value is 0
    // instead of 1.
    if (std::string(kind) == "animate") {
      for (auto& [key, value] : others)
        if (key == "morphing")
          value = "0";  // an animated object never morphs
    }
    EXPECT_EQ(Written(load, save, "rec", SectionWithOthers("rec", keys)), others) << kind << ": every key set";
  }
}

TEST(SkinRecordKeys, WindowRecordsReadAndWriteTheirKeysWithTheirDefaults)
{
  TbsDataSkinPopupWindow popup;
  auto loadPopup = [&](const TMemIniFile& ini) { popup.LoadFromIni(ini); };
  auto savePopup = [&](TMemIniFile& ini) { popup.SaveToIni(ini); };
  // Window records use fixed section names; with empty text there is no section, yet every default
  // is still written.
  EXPECT_EQ(Written(loadPopup, savePopup, "POPUPWINDOW", ""), Defaults(PopupWindow));
  // The section is given in lower case and still found, so the window section names match
  // regardless of case.
  EXPECT_EQ(Written(loadPopup, savePopup, "POPUPWINDOW", SectionWithOthers("popupwindow", PopupWindow)),
            Others(PopupWindow));

  TbsDataSkinHintWindow hint;
  auto loadHint = [&](const TMemIniFile& ini) { hint.LoadFromIni(ini); };
  auto saveHint = [&](TMemIniFile& ini) { hint.SaveToIni(ini); };
  EXPECT_EQ(Written(loadHint, saveHint, "HINTWINDOW", ""), Defaults(HintWindow));
  EXPECT_EQ(Written(loadHint, saveHint, "HINTWINDOW", SectionWithOthers("hintwindow", HintWindow)),
            Others(HintWindow));
}

TEST(SkinRecordKeys, ControlRecordsReadAndWriteTheirKeysWithTheirDefaults)
{
  for (const auto& [kind, keys] : ControlKinds) {
    auto record = CreateSkinControlRecord(kind, "rec");
    ASSERT_NE(record, nullptr) << kind;
    auto load = [&](const TMemIniFile& ini) { record->LoadFromIni(ini); };
    auto save = [&](TMemIniFile& ini) { record->SaveToIni(ini); };
    EXPECT_EQ(Written(load, save, "rec", "[rec]\n"), Defaults(keys)) << kind << ": empty section";

    TEntries others = Others(keys);
    // Matches the four corner keys (all ending in "point") and clientrect; the corners expect
    // "0,0" and clientrect expects "0,0,0,0".
    if (std::string(kind) == "updown") {
      // The resize geometry is reset after loading, whatever the section says.
      for (auto& [key, value] : others)
        if (key.ends_with("point") || key == "clientrect")
          value = key == "clientrect" ? "0,0,0,0" : "0,0";
    }
    EXPECT_EQ(Written(load, save, "rec", SectionWithOthers("rec", keys)), others) << kind << ": every key set";
  }
}

TEST(SkinRecordKeys, IntegersAreDecimalOrHexadecimalAfterZeroX)
{
  // Accepted forms are decimal with an optional sign, or hexadecimal after 0x or 0X with digits of
  // either case. Every other form, such as a $ or # prefix, a bare x, unprefixed "1F" or "0x"
  // alone, reads as -1, the key's default.
  const std::pair<const char*, int> cases[] = {{"31", 31},   {"-2", -2},   {"0x1F", 31}, {"0X1f", 31},
                                               {"$1F", -1},  {"x1F", -1},  {"X1F", -1},  {"1F", -1},
                                               {"0x", -1},   {"#1F", -1}};
  for (const auto& [text, expected] : cases) {
    auto record = CreateSkinControlRecord("panel", "p");
    record->LoadFromIni(Ini(std::string("[p]\npictureindex=") + text + "\n"));
    EXPECT_EQ(record->PictureIndex, expected) << text;
  }
}
