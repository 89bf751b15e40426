/*
 * Checks LintSkinFolder against a skin that must yield no findings, and against copies with faults
 * planted by text replacement. TSkinFolder writes the text as skin.ini beside a 60x40 frame.bmp
 * and a 100x60 controls.bmp whose sizes bound every rect in the clean skin. Keys reduces findings
 * to level, section and key so that expectations ignore wording, and Listing prints them when a
 * check fails. Later tests cover the finding line format, the contrast formula, mask areas, colour
 * messages and labels without a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <tuple>

#include "base/FileUtils.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skin/bsSkinLint.h"
#include "support/TempFolder.h"

namespace {

// Light fills, so that the dark text colours of the clean skin meet the contrast checks.
constexpr TColor LightGrey = RGB(220, 220, 220);
constexpr TColor White = RGB(250, 250, 250);

// A small skin that covers every record the wizard uses, with dark text on
// light images: it lints clean. Each planted fault below changes one thing.
const std::string CleanSkin = R"([VERSION]
skinname=Lint
[PICTURES]
picture=frame.bmp
activepicturescount=1
0=controls.bmp
[FORMINFO]
clientrect=4,20,56,36
lefttoppoint=4,20
righttoppoint=56,20
leftbottompoint=4,36
rightbottompoint=56,36
captionrect=4,4,40,18
[SKINOBJECTS]
count=4
0=caption:caption
1=close:stdbutton
2=minimize:stdbutton
3=maximize:stdbutton
[caption]
skinrect=4,4,40,18
fontcolor=0
activefontcolor=0
[close]
skinrect=50,4,56,10
command=cmclose
[minimize]
skinrect=42,4,48,10
command=cmminimize
[maximize]
skinrect=46,4,50,10
command=cmmaximize
[SKINCONTROLS]
count=10
0=panel:panel
1=groupbox:panel
2=stdlabel:stdlabel
3=button:button
4=radiobox:checkradio
5=vscrollbar:scrollbar
6=memo:memo
7=edit:edit
8=combobox:combobox
9=spinedit:spinedit
[panel]
pictureindex=0
skinrect=0,0,40,30
clientrect=2,2,38,28
lefttoppoint=2,2
righttoppoint=38,2
leftbottompoint=2,28
rightbottompoint=38,28
[groupbox]
pictureindex=0
skinrect=0,0,40,30
captionrect=2,2,38,12
[stdlabel]
fontcolor=0
activefontcolor=8388608
[button]
pictureindex=0
skinrect=40,0,80,20
activeskinrect=40,20,80,40
downskinrect=40,40,80,60
fontcolor=0
[radiobox]
pictureindex=0
skinrect=0,30,40,50
textarea=14,0,40,20
[vscrollbar]
pictureindex=0
skinrect=80,0,100,40
[memo]
pictureindex=0
skinrect=0,30,40,50
bgcolor=16777215
activebgcolor=16777215
[edit]
pictureindex=0
skinrect=0,30,40,50
[combobox]
pictureindex=0
skinrect=0,30,40,50
[spinedit]
pictureindex=0
skinrect=0,30,40,50
)";

struct TSkinFolder {
  TTempFolder Folder;
  std::string IniFile;

  explicit TSkinFolder(const std::string& text)
  {
    IniFile = Folder.Write("skin.ini", text);
    TBitmap frame(60, 40);
    frame.FillRect({0, 0, 60, 40}, White);
    SaveBmpFile(Folder.File("frame.bmp"), frame);
    TBitmap controls(100, 60);
    controls.FillRect({0, 0, 100, 60}, LightGrey);
    SaveBmpFile(Folder.File("controls.bmp"), controls);
  }
};

using TKey = std::tuple<TbsLintLevel, std::string, std::string>;

// A set drops order and duplicates, so two findings on the same key count once.
std::set<TKey> Keys(const std::vector<TbsLintFinding>& findings)
{
  std::set<TKey> keys;
  for (const TbsLintFinding& f : findings)
    keys.emplace(f.Level, f.Section, f.Key);
  return keys;
}

std::string Listing(const std::vector<TbsLintFinding>& findings)
{
  std::string text;
  for (const TbsLintFinding& f : findings)
    text += FormatLintFinding("skin.ini", f) + "\n";
  return text;
}

// Replaces only the first occurrence. A missing From is reported as a test failure and the text
// comes back unchanged, so a stale plant cannot pass by linting the clean skin.
std::string Replace(std::string text, const std::string& from, const std::string& to)
{
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

constexpr TbsLintLevel E = TbsLintLevel::Error;
constexpr TbsLintLevel W = TbsLintLevel::Warning;

// One planted fault: the clean text to change, its replacement, and the exact set of findings the
// changed skin must yield.
struct TPlant {
  const char* Name;
  const char* From;  // text of the clean skin to replace
  const char* To;
  std::vector<TKey> Expected;
};

// The first occurrence of each From is the one changed: "count=10" matches only SKINCONTROLS, and
// "fontcolor=0\n[radiobox]" is the button's colour. A bottom of 61 passes the 60-pixel height of
// controls.bmp. A picture count of 900 is reported on key "1", the first index with no entry, and
// a control count of 5000 on key "10".
const std::vector<TPlant> Plants{
    {"rect outside its picture", "activeskinrect=40,20,80,40", "activeskinrect=40,20,80,61",
     {{E, "button", "activeskinrect"}}},
    {"frame object outside the main picture", "skinrect=4,4,40,18", "skinrect=4,4,61,18",
     {{E, "caption", "skinrect"}}},
    {"anchor point outside its rect", "righttoppoint=38,2", "righttoppoint=41,2", {{E, "panel", "righttoppoint"}}},
    {"corner points that enclose no middle", "righttoppoint=38,2", "righttoppoint=1,2",
     {{E, "panel", "righttoppoint"}}},
    {"area outside its rect", "clientrect=2,2,38,28", "clientrect=2,2,38,31", {{E, "panel", "clientrect"}}},
    {"frame point outside the main picture", "rightbottompoint=56,36", "rightbottompoint=56,41",
     {{E, "FORMINFO", "rightbottompoint"}}},
    {"wizard record missing", "9=spinedit:spinedit\n", "9=spinbox:spinedit\n",
     {{E, "SKINCONTROLS", "spinedit"}, {W, "spinedit", ""}, {W, "SKINCONTROLS", "9"}}},
    {"wizard record of the wrong kind", "9=spinedit:spinedit", "9=spinedit:edit", {{E, "SKINCONTROLS", "spinedit"}}},
    {"rect that does not parse", "skinrect=80,0,100,40", "skinrect=80,0,100", {{E, "vscrollbar", "skinrect"}}},
    {"colour that does not parse", "[edit]\n", "[edit]\nfontcolor=black\n", {{E, "edit", "fontcolor"}}},
    {"kind in the wrong case", "1=groupbox:panel", "1=groupbox:Panel",
     {{E, "SKINCONTROLS", "1"}, {E, "SKINCONTROLS", "groupbox"}, {W, "groupbox", ""}}},
    {"text below the contrast ratio", "fontcolor=0\nactivefontcolor=8388608",
     "fontcolor=12632256\nactivefontcolor=8388608",
     {{W, "stdlabel", "fontcolor"}}},
    {"memo text on its own colour", "bgcolor=16777215\n", "bgcolor=0\n", {{W, "memo", "fontcolor"}}},
    {"radio caption near white on the panel", "textarea=14,0,40,20\n", "textarea=14,0,40,20\nframefontcolor=15790320\n",
     {{W, "radiobox", "framefontcolor"}}},
    {"picture named that does not exist", "picture=frame.bmp\n", "picture=frame.bmp\ninactivepicture=gone.bmp\n",
     {{E, "PICTURES", "inactivepicture"}}},
    {"active picture count beyond the named pictures", "activepicturescount=1", "activepicturescount=900",
     {{E, "PICTURES", "1"}}},
    {"control list count beyond its entries", "count=10", "count=5000", {{W, "SKINCONTROLS", "10"}}},
    {"picture index beyond the pictures", "[radiobox]\npictureindex=0", "[radiobox]\npictureindex=3",
     {{E, "radiobox", "pictureindex"}}},
    {"key no record reads", "downskinrect=40,40,80,60\n", "downskinrect=40,40,80,60\ndisableskinrect=1,1,5,5\n",
     {{W, "button", "disableskinrect"}}},
    {"boolean other than 0 and 1", "fontcolor=0\n[radiobox]", "fontcolor=0\nmorphing=true\n[radiobox]",
     {{W, "button", "morphing"}}},
    {"enumeration word it does not know", "command=cmclose", "command=CMCLOSE",
     {{W, "close", "command"}, {W, "SKINOBJECTS", ""}}},
    {"required section missing", "[VERSION]\n", "", {{E, "VERSION", ""}}},
    {"rect with a sign", "[edit]\npictureindex=0\n", "[edit]\npictureindex=0\nclientrect=-2,2,30,18\n",
     {{W, "edit", "clientrect"}}},
};

}  // namespace

TEST(SkinLint, TheCleanSkinHasNoFindings)
{
  TSkinFolder skin(CleanSkin);
  const auto findings = LintSkinFolder(skin.IniFile);
  EXPECT_TRUE(findings.empty()) << Listing(findings);
  // An editor's byte-order mark before [VERSION] changes nothing.
  TSkinFolder marked("\xEF\xBB\xBF" + CleanSkin);
  EXPECT_EQ(Listing(LintSkinFolder(marked.IniFile)), "");
}

TEST(SkinLint, EachPlantedFaultIsFoundAndNothingElse)
{
  for (const TPlant& plant : Plants) {
    SCOPED_TRACE(plant.Name);
    // Each plant starts again from the clean skin, so its findings come from that one change
    // alone.
    TSkinFolder skin(Replace(CleanSkin, plant.From, plant.To));
    const auto findings = LintSkinFolder(skin.IniFile);
    EXPECT_EQ(Keys(findings), std::set<TKey>(plant.Expected.begin(), plant.Expected.end())) << Listing(findings);
    // HasLintErrors must be true exactly when an error is expected; warnings alone leave it false.
    const bool error = std::any_of(plant.Expected.begin(), plant.Expected.end(),
                                   [](const TKey& k) { return std::get<0>(k) == E; });
    EXPECT_EQ(HasLintErrors(findings), error);
  }
}

TEST(SkinLint, FaultsPlantedTogetherAreEachFound)
{
  std::string text = CleanSkin;
  std::set<TKey> expected;
  for (const char* name : {"rect outside its picture", "anchor point outside its rect", "colour that does not parse",
                           "text below the contrast ratio", "picture named that does not exist",
                           "picture index beyond the pictures", "key no record reads"}) {
    // The result of find_if is dereferenced directly, so every name listed must match a plant's
    // Name exactly.
    const TPlant& plant = *std::find_if(Plants.begin(), Plants.end(),
                                        [&](const TPlant& p) { return std::string(p.Name) == name; });
    // Replacements apply to the already changed text, so each From must still be present after the
    // earlier plants.
    text = Replace(text, plant.From, plant.To);
    expected.insert(plant.Expected.begin(), plant.Expected.end());
  }
  TSkinFolder skin(text);
  // A picture in the folder that no key names.
  TBitmap extra(4, 4);
  SaveBmpFile(skin.Folder.File("extra.bmp"), extra);
  // The unnamed extra.bmp is reported as a warning under PICTURES, keyed by its file name.
  expected.emplace(W, "PICTURES", "extra.bmp");
  const auto findings = LintSkinFolder(skin.IniFile);
  EXPECT_EQ(Keys(findings), expected) << Listing(findings);
  EXPECT_TRUE(HasLintErrors(findings));
}

TEST(SkinLint, LinesNameFileSectionKeyAndLevel)
{
  // An empty key drops the key part, and an empty section drops the bracketed section as well.
  EXPECT_EQ(FormatLintFinding("a.ini", {E, "button", "skinrect", "bad"}), "a.ini: [button] skinrect: error: bad");
  EXPECT_EQ(FormatLintFinding("a.ini", {W, "VERSION", "", "gone"}), "a.ini: [VERSION]: warning: gone");
  EXPECT_EQ(FormatLintFinding("a.ini", {E, "", "", "cannot open"}), "a.ini: error: cannot open");
  // An ini file that cannot be opened yields exactly one error finding.
  const auto findings = LintSkinFolder("/nonexistent/skin.ini");
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].Level, E);
}

TEST(SkinLint, ContrastRatioFollowsTheRelativeLuminanceFormula)
{
  // Black on white gives the maximum of 21, and equal colours give 1.
  EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
  EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
  // #767676 on white is the well-known grey that just passes 4.5:1.
  EXPECT_GT(ContrastRatio(0x767676, 0xFFFFFF), 4.5);
  EXPECT_LT(ContrastRatio(0x777777, 0xFFFFFF), 4.5);
}

TEST(SkinLint, AMaskAreaOverASizingBorderIsAWarning)
{
  const struct {
    const char* Area;
    const char* Sides;  // null: no finding
  } cases[] = {
      {"4,20,56,40", "bottom"},
      {"0,0,60,40", "left, top, right, bottom"},
      {"4,20,56,36", nullptr},
      {"8,8,52,36", nullptr},
  };
  // Frame and mask are 60x40, with client rect 4,20,56,36. In these cases a side is named when the
  // area reaches that edge of the picture: 4,20,56,40 touches only the bottom and 0,0,60,40 all
  // four. 8,8,52,36 stays off every edge, even though it reaches above the client rect.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Area);
    TSkinFolder skin(Replace(Replace(CleanSkin, "picture=frame.bmp\n", "picture=frame.bmp\nmask=mask.bmp\n"),
                             "captionrect=4,4,40,18\n",
                             "captionrect=4,4,40,18\nmaskrectarea=" + std::string(c.Area) + "\n"));
    TBitmap mask(60, 40);
    mask.FillRect({0, 0, 60, 40}, 0);
    SaveBmpFile(skin.Folder.File("mask.bmp"), mask);
    const auto findings = LintSkinFolder(skin.IniFile);
    if (c.Sides == nullptr) {
      EXPECT_TRUE(findings.empty()) << Listing(findings);
      continue;
    }
    ASSERT_EQ(Keys(findings), (std::set<TKey>{{W, "FORMINFO", "maskrectarea"}})) << Listing(findings);
    // The side names appear within one message, in the order left, top, right, bottom, separated
    // by commas.
    EXPECT_NE(findings[0].Message.find(std::string("mask's ") + c.Sides + " edge"), std::string::npos)
        << findings[0].Message;
  }
}

TEST(SkinLint, ColourFindingsSayWhichFormsAColourTakes)
{
  const struct {
    const char* Value;
    TbsLintLevel Level;
    const char* Says;
  } cases[] = {
      {"black", E, "is not a colour; the default 0 is used. A colour is the number 0x00BBGGRR (blue, green, red)"},
      {"#1E7832", E, "; #1E7832 is 3307550 (0x32781E)"},
      {"0x1E7832", W, "as #32781E; if the HTML colour #1E7832 is meant, write 3307550 (0x32781E)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Value);
    // The edit section has no fontcolor in the clean skin. Only the level and a piece of the
    // message are matched, so other findings may be present as well.
    TSkinFolder skin(Replace(CleanSkin, "[edit]\n", "[edit]\nfontcolor=" + std::string(c.Value) + "\n"));
    const auto findings = LintSkinFolder(skin.IniFile);
    const auto found = std::find_if(findings.begin(), findings.end(), [&](const TbsLintFinding& f) {
      return f.Level == c.Level && f.Section == "edit" && f.Key == "fontcolor" &&
             f.Message.find(c.Says) != std::string::npos;
    });
    EXPECT_NE(found, findings.end()) << Listing(findings);
  }
}

TEST(SkinLint, ALabelWithoutAPictureIsCheckedAgainstThePanel)
{
  // The first "count=10\n0=panel:panel" is the SKINCONTROLS count, raised to 11 for the new entry
  // 10; the [label] section is appended after the last section.
  const std::string withLabel = Replace(Replace(CleanSkin, "count=10\n0=panel:panel", "count=11\n0=panel:panel"),
                                        "9=spinedit:spinedit\n", "9=spinedit:spinedit\n10=label:label\n");
  TSkinFolder dark(withLabel + "[label]\nfontcolor=0\n");
  // Black text passes, while the pale colour is warned about because a label with no picture is
  // judged against the panel.
  EXPECT_EQ(Listing(LintSkinFolder(dark.IniFile)), "");
  TSkinFolder pale(withLabel + "[label]\nfontcolor=15790320\n");
  EXPECT_EQ(Keys(LintSkinFolder(pale.IniFile)), (std::set<TKey>{{W, "label", "fontcolor"}}));
}
