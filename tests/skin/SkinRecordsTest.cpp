/*
 * Loads skin records from INI text through the object and control factories and checks what the
 * typed fields end up holding. This covers defaults when a section or key is missing, special key
 * spellings, case-insensitive matching and per-class overrides applied after loading. Two field
 * visitors support a round-trip test. TFieldScrambler gives every field a non-default value.
 * TFieldPrinter turns all of a record's fields into one string, so the record saved with SaveToIni
 * and the record read back with LoadFromIni can be compared in a single assertion.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "base/IniFile.h"
#include "base/StringList.h"
#include "skin/bsControlRecords.h"
#include "skin/bsSkinRecords.h"

namespace {

TMemIniFile Ini(const std::string& text)
{
  TStringList lines;
  lines.SetText(text);
  return TMemIniFile(lines);
}

template <typename TRecord>
std::unique_ptr<TRecord> LoadObject(const std::string& kind, const std::string& text, const std::string& name = "o")
{
  // The factory returns a base pointer; a null result is reported here.
  std::unique_ptr<TbsDataSkinObject> record = CreateSkinObjectRecord(kind, name);
  EXPECT_NE(record, nullptr) << kind;
  record->LoadFromIni(Ini(text));
  // Fails the test if the factory made a different class than the caller expects.
  auto* typed = dynamic_cast<TRecord*>(record.get());
  EXPECT_NE(typed, nullptr) << kind;
  // The base pointer gives up ownership so that only the typed pointer deletes the record.
  record.release();
  return std::unique_ptr<TRecord>(typed);
}

template <typename TRecord>
std::unique_ptr<TRecord> LoadControl(const std::string& kind, const std::string& text, const std::string& name = "c")
{
  // Same steps as LoadObject, using the control factory and base class.
  std::unique_ptr<TbsDataSkinControl> record = CreateSkinControlRecord(kind, name);
  EXPECT_NE(record, nullptr) << kind;
  record->LoadFromIni(Ini(text));
  auto* typed = dynamic_cast<TRecord*>(record.get());
  EXPECT_NE(typed, nullptr) << kind;
  record.release();
  return std::unique_ptr<TRecord>(typed);
}

// Prints every field, for comparing two records of the same class.
class TFieldPrinter : public TbsSkinFieldVisitor {
public:
  std::string Out;
  // Each callback appends "field=value;" using the field name, not the INI key, in VisitFields
  // order. Two records of one class therefore print identically only if every field matches.
  void Text(const char* f, const char*, std::string& v, const char*) override { Out += f + ("=" + v + ";"); }
  void Integer(const char* f, const char*, int& v, int) override { Out += f + ("=" + std::to_string(v) + ";"); }
  void Color(const char* f, const char*, TColor& v, TColor) override { Out += f + ("=" + std::to_string(v) + ";"); }
  void Boolean(const char* f, const char*, bool& v) override { Out += f + std::string(v ? "=1;" : "=0;"); }
  void Rect(const char* f, const char*, TRect& v) override { Out += f + ("=" + SkinRectToText(v) + ";"); }
  void Point(const char* f, const char*, TPoint& v) override { Out += f + ("=" + SkinPointToText(v) + ";"); }
  void FontStyle(const char* f, const char*, TFontStyles& v) override { Out += f + ("=" + std::to_string(v) + ";"); }
  void Enumeration(const char* f, const char*, uint8_t& v, const TbsEnumeration&) override
  {
    Out += f + ("=" + std::to_string(v) + ";");
  }
};

// Gives every field a value different from its default, in its own text form.
class TFieldScrambler : public TbsSkinFieldVisitor {
public:
  // Counter shared across callbacks, so each integer, colour, rectangle and point gets a value
  // unlike any other field's.
  int Next = 1;
  void Text(const char*, const char* key, std::string& v, const char*) override
  {
    // A text field visited with a null key keeps its value.
    if (key != nullptr)
      v = "t" + std::to_string(Next++);
  }
  void Integer(const char*, const char*, int& v, int) override { v = Next++; }
  // Colours are offset from the counter, so each one differs from the others.
  void Color(const char*, const char*, TColor& v, TColor) override { v = static_cast<TColor>(0x10000 + Next++); }
  void Boolean(const char*, const char*, bool& v) override { v = !v; }
  // Takes four consecutive values; with Next at 1 the rectangle becomes {1,2,3,4} and Next moves
  // to 5.
  void Rect(const char*, const char*, TRect& v) override { v = {Next, Next + 1, Next + 2, Next + 3}; Next += 4; }
  void Point(const char*, const char*, TPoint& v) override { v = {Next, Next + 1}; Next += 2; }
  // Fixed non-empty style, which differs from the empty default.
  void FontStyle(const char*, const char*, TFontStyles& v) override { v = fsBold | fsStrikeOut; }
  void Enumeration(const char*, const char*, uint8_t& v, const TbsEnumeration& e) override
  {
    // Steps to the next enumeration value and wraps to 0; with Count 3, value 2 becomes 0.
    v = static_cast<uint8_t>((v + 1) % e.Count);
  }
};

std::string Fields(TbsDataSkinObject& r)
{
  TFieldPrinter p;
  r.VisitFields(p);
  return p.Out;
}
// Overload for control records, which have a separate base class.
std::string Fields(TbsDataSkinControl& r)
{
  TFieldPrinter p;
  r.VisitFields(p);
  return p.Out;
}

}  // namespace

TEST(SkinObjectRecords, StdButtonWithoutASectionHasItsDefaults)
{
  // The record named "close" reads only [close]. Since that section is absent, the command set in
  // [other] is ignored and everything keeps its default.
  auto button = LoadObject<TbsDataSkinStdButton>("stdbutton", "[other]\ncommand=cmclose\n", "close");
  EXPECT_EQ(button->IDName, "close");
  EXPECT_EQ(button->Command, cmDefault);
  EXPECT_EQ(button->ActivePictureIndex, -1);
  EXPECT_TRUE(button->SkinRect.IsEmpty() && button->DownRect.IsEmpty() && button->RestoreRect.IsEmpty());
  EXPECT_FALSE(button->Morphing);
  EXPECT_EQ(button->MorphKind, mkDefault);
}

TEST(SkinObjectRecords, ReadsAncestorAndOwnKeysWithTheirSpecialSpellings)
{
  // The section is written "[O]" while the record is named "o", so section names match regardless
  // of case.
  auto button = LoadObject<TbsDataSkinStdButton>(
      "stdbutton",
      "[O]\nhint=Close it\nskinrectinapicture=1\nskinrect=1,2,3,4\nactivepictureindex=2\nmorphing=1\n"
      "morphkind=mkpush\ndownrect=5,5,6,6\ndisableskinrect=1,1,5,5\ncommand=CMCLOSE\nrestoredownrect=7,7,8,8\n");
  EXPECT_EQ(button->Hint, "Close it");
  EXPECT_TRUE(button->SkinRectInAPicture);
  EXPECT_EQ(button->SkinRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(button->ActivePictureIndex, 2);
  EXPECT_TRUE(button->Morphing);
  EXPECT_EQ(button->MorphKind, mkPush);
  EXPECT_EQ(button->DownRect, (TRect{5, 5, 6, 6}));
  // The key spelt "disableskinrect" in the text above is not read.
  EXPECT_TRUE(button->DisabledImageRect.IsEmpty());  // only "disableskinrsect" is read
  EXPECT_EQ(button->Command, cmMinimizeToTray);
  EXPECT_EQ(button->RestoreDownRect, (TRect{7, 7, 8, 8}));

  auto other = LoadObject<TbsDataSkinButton>("button", "[o]\ndisableskinrsect=1,1,5,5\n");
  EXPECT_EQ(other->DisabledImageRect, (TRect{1, 1, 5, 5}));

  auto item = LoadObject<TbsDataSkinMainMenuItem>("mainmenubaritem",
                                                  "[o]\nunenabledfontcolor=255\nfontstyle=fsitalic\n");
  EXPECT_EQ(item->UnEnabledFontColor, 255u);  // keys match without regard to case
  EXPECT_EQ(item->FontStyle, fsItalic);
  EXPECT_STREQ(item->ClassName(), "TbsDataSkinMainMenuBarItem");
}

TEST(SkinObjectRecords, UserObjectReadsOnlyItsRect)
{
  // The hint, active picture index and morphing keys in this section are all ignored.
  auto user = LoadObject<TbsDataUserObject>("userobject",
                                            "[o]\nhint=ignored\nskinrect=1,1,9,9\nactivepictureindex=0\nmorphing=1\n");
  EXPECT_EQ(user->SkinRect, (TRect{1, 1, 9, 9}));
  EXPECT_EQ(user->Hint, "");
  EXPECT_EQ(user->ActivePictureIndex, -1);
  EXPECT_FALSE(user->Morphing);
}

TEST(SkinObjectRecords, AnimateNeverMorphsAndKeepsItsInterval)
{
  auto animate = LoadObject<TbsDataSkinAnimate>("animate", "[o]\nmorphing=1\ntimerinterval=10\ncycle=1\n");
  EXPECT_FALSE(animate->Morphing);
  EXPECT_EQ(animate->TimerInterval, 10);
  // countframes defaults to 1 when absent.
  EXPECT_EQ(animate->CountFrames, 1);
  EXPECT_TRUE(animate->Cycle);
  EXPECT_EQ(animate->Command, cmDefault);
}

TEST(SkinObjectRecords, CaptionAlignmentAndFontDefaults)
{
  auto caption = LoadObject<TbsDataSkinCaption>("caption", "[o]\nshadow=1\n");
  EXPECT_EQ(caption->Alignment, taCenter);
  EXPECT_EQ(caption->FontName, "Arial");
  EXPECT_EQ(caption->FontHeight, 14);
  EXPECT_TRUE(caption->Shadow);
  // The section sets fontname to an empty value.
  caption = LoadObject<TbsDataSkinCaption>("caption", "[o]\nalignment=taleftjustify\nfontname=\n");
  EXPECT_EQ(caption->Alignment, taLeftJustify);
  EXPECT_EQ(caption->FontName, "");  // present but empty is not the default
}

TEST(SkinObjectRecords, UnknownKindsCreateNothing)
{
  // Kind names must match exactly: "Button" and "stdbutton " with a trailing space fail. "panel"
  // is a control kind, so the object factory refuses it.
  for (const char* kind : {"", "Button", "stdbutton ", "panel", "menu"})
    EXPECT_EQ(CreateSkinObjectRecord(kind, "x"), nullptr) << kind;
  // Object kinds such as stdbutton and caption are likewise unknown to the control factory.
  for (const char* kind : {"", "Panel", "stdbutton", "caption"})
    EXPECT_EQ(CreateSkinControlRecord(kind, "x"), nullptr) << kind;
}

TEST(SkinControlRecords, DefaultsOfTheirOwn)
{
  auto label = LoadControl<TbsDataSkinStdLabelControl>("stdlabel", "");
  EXPECT_EQ(label->ActiveFontColor, 16711680u);
  EXPECT_EQ(label->PictureIndex, -1);
  EXPECT_EQ(label->MaskPictureIndex, -1);

  // Only the vertical name is set, to empty; the two others keep their defaults.
  auto list = LoadControl<TbsDataSkinListBox>("listbox", "[c]\nvscrollbarname=\n");
  EXPECT_EQ(list->VScrollBarName, "");
  EXPECT_EQ(list->HScrollBarName, "hscrollbar");
  EXPECT_EQ(list->BothScrollBarsName, "bothhscrollbar");
  EXPECT_EQ(list->CaptionFontName, "Arial");
  // Check list boxes inherit the list box's scroll bar names and read the same keys.
  auto checks = LoadControl<TbsDataSkinCheckListBox>("checklistbox", "[c]\nbothhscrollbarname=both\n");
  EXPECT_EQ(checks->BothScrollBarsName, "both");
  EXPECT_EQ(checks->VScrollBarName, "vscrollbar");

  // The panel maps an empty section to centre, and also accepts "right" as well as
  // "tarightjustify".
  for (const auto& [text, alignment] : {std::pair{"", taCenter}, {"alignment=tarightjustify", taRightJustify},
                                        {"alignment=right", taRightJustify}, {"alignment=taleftjustify", taLeftJustify}}) {
    auto panel = LoadControl<TbsDataSkinPanelControl>("panel", std::string("[c]\n") + text + "\n");
    EXPECT_EQ(panel->Alignment, alignment) << text;
    EXPECT_EQ(panel->BgPictureIndex, -1);
  }

  // A section with another name leaves every field at its default, including the inherited font
  // height.
  auto missing = LoadControl<TbsDataSkinButtonControl>("button", "[other]\nskinrect=1,1,4,4\n");
  EXPECT_TRUE(missing->SkinRect.IsEmpty());
  EXPECT_EQ(missing->FontHeight, 14);
}

TEST(SkinControlRecords, UpDownForgetsItsResizeGeometry)
{
  // The section sets the corner points and the client rectangle, but the checks below expect all
  // of them reset to zero after loading. The skin and button rectangles are kept.
  auto updown = LoadControl<TbsDataSkinUpDownControl>(
      "updown", "[c]\nskinrect=0,0,10,20\nlefttoppoint=3,3\nrightbottompoint=5,5\nclientrect=1,1,8,8\n"
                "upbuttonrect=0,0,10,10\n");
  EXPECT_EQ(updown->LeftTopPoint, (TPoint{0, 0}));
  EXPECT_EQ(updown->RightBottomPoint, (TPoint{0, 0}));
  EXPECT_TRUE(updown->ClientRect.IsEmpty());
  EXPECT_EQ(updown->SkinRect, (TRect{0, 0, 10, 20}));
  EXPECT_EQ(updown->UpButtonRect, (TRect{0, 0, 10, 10}));
}

TEST(SkinControlRecords, ReadsInheritedGroupsAndBooleansStrictly)
{
  auto memo = LoadControl<TbsDataSkinMemoControl>(
      "memo", "[c]\npictureindex=1\nclientrect=1,2,3,4\nfontstyle=fsbold\nbuttonrect=1,1,2,2\nbgcolor=0xFF\n");
  EXPECT_EQ(memo->PictureIndex, 1);
  EXPECT_EQ(memo->ClientRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(memo->FontStyle, fsBold);
  EXPECT_EQ(memo->ButtonRect, (TRect{1, 1, 2, 2}));
  EXPECT_EQ(memo->BGColor, 255u);

  // Booleans are strict: only "1" is true, and "2", "true" and empty all read as false.
  for (const auto& [value, expected] : {std::pair{"1", true}, {"2", false}, {"true", false}, {"0", false}, {"", false}}) {
    auto gauge = LoadControl<TbsDataSkinGaugeControl>("gauge", std::string("[c]\nvertical=") + value + "\n");
    EXPECT_EQ(gauge->Vertical, expected) << value;
  }
}

TEST(SkinRecords, SaveToIniWritesWhatLoadFromIniReadsForEveryKind)
{
  const char* objectKinds[] = {"menuitem", "mainmenubaritem", "stdbutton", "mainmenubarbutton",
                               "button",   "caption",         "animate",   "userobject"};
  for (const char* kind : objectKinds) {
    auto record = CreateSkinObjectRecord(kind, "Rec");
    TFieldScrambler scrambler;
    record->VisitFields(scrambler);
    // The stale key sits in [rec] while the record writes "Rec". Saving must replace that whole
    // section, matched regardless of case, and leave [Other] alone.
    TMemIniFile ini = Ini("[rec]\nstale=1\n[Other]\nkeep=1\n");
    record->SaveToIni(ini);
    EXPECT_FALSE(ini.ValueExists("Rec", "stale")) << kind;
    EXPECT_TRUE(ini.ValueExists("Other", "keep")) << kind;
    auto loaded = CreateSkinObjectRecord(kind, "Rec");
    loaded->LoadFromIni(ini);
    if (std::string(kind) == "animate")
      record->Morphing = false;
    // A user object reads only its rectangle, so only that field is compared.
    if (std::string(kind) == "userobject") {
      EXPECT_EQ(loaded->SkinRect, record->SkinRect);
      continue;
    }
    EXPECT_EQ(Fields(*loaded), Fields(*record)) << kind;
  }

  const char* controlKinds[] = {"panel", "expanel", "menubutton", "button", "checkradio", "gauge", "splitter",
                                "trackbar", "label", "stdlabel", "updown", "grid", "tab", "mainmenubar",
                                "controlbar", "memo", "edit", "checklistbox", "listbox", "combobox", "scrollbar",
                                "spinedit", "scrollbox", "treeview", "bevel", "slider", "listview", "richedit"};
  for (const char* kind : controlKinds) {
    auto record = CreateSkinControlRecord(kind, "Rec");
    ASSERT_NE(record, nullptr) << kind;
    TFieldScrambler scrambler;
    record->VisitFields(scrambler);
    TMemIniFile ini;
    record->SaveToIni(ini);
    auto loaded = CreateSkinControlRecord(kind, "Rec");
    loaded->LoadFromIni(ini);
    // Loading clears updown's corner points and client rectangle, so the original is zeroed to
    // match.
    if (std::string(kind) == "updown") {
      auto* u = static_cast<TbsDataSkinUpDownControl*>(record.get());
      u->LeftTopPoint = u->RightTopPoint = u->LeftBottomPoint = u->RightBottomPoint = {};
      u->ClientRect = {};
    }
    EXPECT_EQ(Fields(*loaded), Fields(*record)) << kind;
  }

  // Both window records are saved into one INI under their own fixed sections, then loaded back
  // from it.
  TbsDataSkinPopupWindow popup;
  TbsDataSkinHintWindow hint;
  TFieldScrambler scrambler;
  popup.VisitFields(scrambler);
  hint.VisitFields(scrambler);
  TMemIniFile ini;
  popup.SaveToIni(ini);
  hint.SaveToIni(ini);
  TbsDataSkinPopupWindow popupLoaded;
  TbsDataSkinHintWindow hintLoaded;
  popupLoaded.LoadFromIni(ini);
  hintLoaded.LoadFromIni(ini);
  // Both records print into one string on each side, so a single comparison covers both.
  TFieldPrinter a, b;
  popup.VisitFields(a);
  hint.VisitFields(a);
  popupLoaded.VisitFields(b);
  hintLoaded.VisitFields(b);
  EXPECT_EQ(a.Out, b.Out);
}
