/*
 * Drives TbsSkinData through loads built in memory and checks three things: the skin messages it
 * sends, the fields it reads from the description text, and how it copes with damaged input.
 * TFakeApplication registers itself as the skin form list and owns three TFakeForm objects. Each
 * form appends every message it gets to one shared log, together with whether the data was empty
 * at that moment. Sequence flattens that log into "form:message" strings for comparison. Load
 * wraps a description in a format-3 payload with a 2x2 main picture and the requested number of
 * 1x1 active pictures, compresses it and passes it to LoadCompressedStoredSkin.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "skin/SkinFixture.h"
#include "skin/bsResourceStrings.h"
#include "skin/bsSkinData.h"
#include "skin/bsStoredSkin.h"
#include "support/TempFolder.h"

using namespace skinfixture;

namespace {

// One logged skin message: the receiving form's name, the raw message arguments, and IsEmpty of
// the skin data that wParam points at, taken at the moment of sending.
struct TSentMessage {
  std::string Form;
  unsigned Message;
  uintptr_t wParam;
  intptr_t lParam;
  bool EmptyWhenSent;
};

// A form that writes down every skin message it gets, with the skin data's
// state at that moment.
class TFakeForm : public TSkinMessageTarget {
public:
  TFakeForm(std::string name, std::vector<TSentMessage>& log) : FName(std::move(name)), FLog(log) {}
  void SendSkinMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override
  {
    // wParam is read as the address of the sending TbsSkinData, so every message a fake form
    // receives must carry live skin data; the first test checks that wParam equals &data.
    const auto* data = reinterpret_cast<const TbsSkinData*>(wParam);
    FLog.push_back({FName, message, wParam, lParam, data->IsEmpty()});
  }

private:
  std::string FName;
  std::vector<TSentMessage>& FLog;
};

// The application: forms in list order; `OwnerComponent` is the form "main".
class TFakeApplication : public TSkinFormList {
public:
  // Installed as the skin form list on construction and set back to nullptr on destruction, so
  // each test's application is in place only while it lives.
  TFakeApplication() { SetSkinFormList(this); }
  ~TFakeApplication() override { SetSkinFormList(nullptr); }
  TSkinMessageTarget* FormOf(TComponent* component) override
  {
    // Only OwnerComponent maps to a form; any other component, null included, has none, which the
    // owner-less tests rely on.
    return component == &OwnerComponent ? &Main : nullptr;
  }
  // The order the forms are walked in; when an owner form goes first, the first test shows it is
  // not told a second time.
  std::vector<TSkinMessageTarget*> Forms() override { return {&First, &Main, &Second}; }

  // Declared before the forms because each form keeps a reference to it, and members are
  // initialised in declaration order.
  std::vector<TSentMessage> Log;
  TComponent OwnerComponent{nullptr};
  TFakeForm First{"first", Log}, Main{"main", Log}, Second{"second", Log};
};

// Turns the log into "form:message" entries so that a whole send order compares in one EXPECT_EQ.
std::vector<std::string> Sequence(const std::vector<TSentMessage>& log)
{
  std::vector<std::string> out;
  for (const TSentMessage& m : log)
    out.push_back(m.Form + ":" + std::to_string(m.Message));
  return out;
}

// Loads an archive made from the given description text.
void Load(TbsSkinData& data, const std::string& text, int activePictures = 0)
{
  // Payload order: format 3, the main picture slot, two empty slots, the active picture count,
  // then the flagless active images straight before the text, which is why the lambda puts the
  // images in front of the text.
  TbsCompressedStoredSkin stored(nullptr);
  stored.SetCompressedData(Compress(TPayload()
                                        .Int32(3)
                                        .Slot(Bmp(2, 2, clRed))
                                        .EmptySlot()
                                        .EmptySlot()
                                        .Int32(activePictures)
                                        .Text([&] {
                                          std::string images;
                                          for (int i = 0; i < activePictures; ++i)
                                            images += Bmp(1, 1, clBlue);
                                          return images + text;
                                        }())
                                        .Bytes()));
  data.LoadCompressedStoredSkin(stored);
}

}  // namespace

TEST(SkinData, LoadingSendsItsMessagesToTheOwnerFormFirstThenTheOtherFormsInOrder)
{
  TFakeApplication app;
  TbsSkinData data(&app.OwnerComponent);
  Load(data, "[VERSION]\nskinname=One\n");
  // With an owner form, each of the three messages goes first to "main" and then to the other
  // listed forms in order. All carry &data and the same lParam, and the data reads as empty only
  // while SKINMSG_BEFORECHANGE is sent.
  EXPECT_EQ(Sequence(app.Log),
            (std::vector<std::string>{"main:1225", "first:1225", "second:1225", "main:1226", "first:1226",
                                      "second:1226", "main:1227", "first:1227", "second:1227"}));
  for (const TSentMessage& m : app.Log) {
    EXPECT_EQ(m.wParam, reinterpret_cast<uintptr_t>(&data));
    EXPECT_EQ(m.lParam, 1000);
    EXPECT_EQ(m.EmptyWhenSent, m.Message == SKINMSG_BEFORECHANGE);
  }
  EXPECT_FALSE(data.IsEmpty());
  EXPECT_EQ(data.SkinName, "One");
}

TEST(SkinData, WithoutAFormOwnerOnlyTheApplicationFormsAreTold)
{
  TFakeApplication app;
  TbsSkinData data(nullptr);
  data.SetResourceStrData(nullptr);  // nil still sends 1274
  // No owner component matches, so the list order first, main, second is kept unchanged.
  EXPECT_EQ(Sequence(app.Log), (std::vector<std::string>{"first:1274", "main:1274", "second:1274"}));
}

TEST(SkinData, EmptyStoredSkinAndHeaderFormatFourLoadNothingAndSendNothing)
{
  TFakeApplication app;
  TTempFolder folder;
  TbsSkinData data(&app.OwnerComponent);
  TbsCompressedStoredSkin empty(nullptr);
  // Assigning an empty stored skin and loading an archive whose header format is 4 must both leave
  // the data empty and the log untouched.
  data.SetCompressedStoredSkin(&empty);
  data.LoadFromCompressedFile(folder.Write("skin.dat", Archive(Compress("x"), 4)));
  EXPECT_TRUE(app.Log.empty());
  EXPECT_TRUE(data.IsEmpty());
}

TEST(SkinData, PayloadFormatFourClearsTheOldSkinAndStopsAfterTheFirstMessage)
{
  TFakeApplication app;
  TbsSkinData data(nullptr);
  // A one-object skin is loaded first so that the clearing done by the format-4 payload can be
  // seen.
  Load(data, "[SKINOBJECTS]\ncount=1\n0=close:stdbutton\n");
  ASSERT_EQ(data.SkinObjects.size(), 1u);
  app.Log.clear();
  TbsCompressedStoredSkin stored(nullptr);
  // A payload holding only the format number 4 and nothing after it.
  stored.SetCompressedData(Compress(TPayload().Int32(4).Bytes()));
  data.LoadCompressedStoredSkin(stored);
  // Only the first message goes out, in list order since there is no owner; the old records and
  // picture are gone.
  EXPECT_EQ(Sequence(app.Log), (std::vector<std::string>{"first:1225", "main:1225", "second:1225"}));
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(data.SkinObjects.empty());
  EXPECT_TRUE(data.Picture.Empty());
}

TEST(SkinData, AFailedLoadKeepsWhatWasReadStaysEmptyAndSendsNoChange)
{
  TFakeApplication app;
  TbsSkinData data(nullptr);
  // [b] gives skinrect only three numbers, so reading the fourth fails; [a] was read and [c] never
  // is.
  const std::string text =
      "[SKINOBJECTS]\ncount=3\n0=a:button\n1=b:button\n2=c:button\n[a]\n[b]\nskinrect=1,2,3\n[c]\n";
  try {
    Load(data, text);
    // Reached only if Load returned normally.
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "[b] skinrect: '' is not a valid integer value");
  }
  EXPECT_TRUE(data.IsEmpty());
  // The main picture, read before the text, stays loaded, yet the data still reports empty and
  // only the first message was sent.
  EXPECT_EQ(data.Picture.Width(), 2);
  EXPECT_EQ(data.SkinObjects.size(), 2u);  // "b" was appended before its section failed
  EXPECT_EQ(Sequence(app.Log), (std::vector<std::string>{"first:1225", "main:1225", "second:1225"}));

  // Damaged compressed data: the old skin is already gone.
  Load(data, "[SKINOBJECTS]\ncount=1\n0=a:button\n");
  TbsCompressedStoredSkin damaged(nullptr);
  damaged.SetCompressedData("\x78\xDA garbage");
  // Decompression fails after the old skin has been cleared, so the one-object skin loaded just
  // before is not kept.
  EXPECT_THROW(data.LoadCompressedStoredSkin(damaged), EZDecompressionError);
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(data.SkinObjects.empty());
}

TEST(SkinData, RecordListsFollowTheirEntries)
{
  TbsSkinData data(nullptr);
  // Seven entries give three records. "1=panel" has no colon, and "nosuchkind", "Panel" and
  // "listbox:extra" are unknown kinds; ":label" makes a record with an empty name. count=0 in
  // SKINOBJECTS reads none of its entries.
  Load(data,
       "[SKINCONTROLS]\ncount=7\n0=Button1:button\n1=panel\n2=Button1:panel\n3=x:nosuchkind\n4=p:Panel\n"
       "5=:label\n6=lb:listbox:extra\n[SKINOBJECTS]\ncount=0\n0=close:stdbutton\n");
  ASSERT_EQ(data.SkinControls.size(), 3u);
  EXPECT_EQ(data.FindSkinControl("Button1"), 0);  // the first of two
  EXPECT_STREQ(data.SkinControls[1]->ClassName(), "TbsDataSkinPanelControl");
  // Name lookup is case-sensitive and finds only names that became records.
  EXPECT_EQ(data.FindSkinControl("button1"), -1);
  EXPECT_EQ(data.FindSkinControl("panel"), -1);
  EXPECT_EQ(data.FindSkinControl("p"), -1);
  // The record made from ":label" answers to the empty name.
  EXPECT_EQ(data.FindSkinControl(""), 2);
  EXPECT_EQ(data.FindSkinControl("lb"), -1);  // kind "listbox:extra" is unknown
  EXPECT_TRUE(data.SkinObjects.empty());
  EXPECT_EQ(data.FindSkinObject("close"), -1);
}

TEST(SkinData, DamagedCountsReadOnlyTheEntriesThatExist)
{
  // Each count claims the largest list there can be; only the keys given
  // may turn into names and records, in index order, the first line of a
  // key counting. "01", "+1" and "1 x" do not spell an index.
  TbsSkinData data(nullptr);
  Load(data,
       "[PICTURES]\nactivepicturescount=2147483647\n2=c.bmp\n0=a.bmp\n"
       "[SKINOBJECTS]\ncount=2147483647\n1=b:button\n0=a:caption\n1=dup:button\n01=x:button\n"
       "[SKINCONTROLS]\ncount=2147483647\n+1=y:panel\n1 x=z:panel\n4=p:panel\n",
       1);
  // Only one active picture was loaded, so only key 0 gets a name, even though the count allows
  // more and key 2 is given.
  EXPECT_EQ(data.ActivePictureNames.Text(), "a.bmp\r\n");
  ASSERT_EQ(data.SkinObjects.size(), 2u);
  // Key 1 keeps its first line, b, not dup; "01" is no index.
  EXPECT_EQ(data.SkinObjects[0]->IDName, "a");
  EXPECT_EQ(data.SkinObjects[1]->IDName, "b");
  ASSERT_EQ(data.SkinControls.size(), 1u);
  // Keys 0 to 3 are absent, yet 4=p is still read.
  EXPECT_EQ(data.SkinControls[0]->IDName, "p");
  EXPECT_FALSE(data.IsEmpty());

  // A count below an index still cuts the list there; one above the named
  // entries still gives a name to every active picture, and a far index
  // names no picture and makes no list up to it.
  Load(data, "[PICTURES]\nactivepicturescount=2\n0=a.bmp\n[SKINCONTROLS]\ncount=1\n0=p:panel\n1=q:panel\n", 3);
  // activepicturescount=2 with three pictures gives two names, and count=1 drops 1=q.
  EXPECT_EQ(data.ActivePictureNames.Count(), 2);
  EXPECT_EQ(data.SkinControls.size(), 1u);
  Load(data, "[PICTURES]\nactivepicturescount=9\n0=a.bmp\n", 3);
  // Count 9 with three pictures gives three names, one per picture.
  EXPECT_EQ(data.ActivePictureNames.Count(), 3);
  Load(data, "[PICTURES]\nactivepicturescount=100000000\n9999999=x\n0=a.bmp\n", 1);
  // Index 9999999 lies far beyond the single picture, so only a.bmp is named.
  EXPECT_EQ(data.ActivePictureNames.Text(), "a.bmp\r\n");
}

TEST(SkinData, SplitNameKindSplitsAtTheFirstColon)
{
  const struct {
    const char* Entry;
    const char* Name;
    const char* Kind;
  } cases[] = {{"a:b", "a", "b"}, {"a:b:c", "a", "b:c"}, {"panel", "", ""}, {":x", "", "x"}, {"n:", "n", ""}};
  for (const auto& c : cases) {
    // Both outputs start as "?" so that a case leaving one unset shows up; an entry with no colon
    // clears both.
    std::string name = "?", kind = "?";
    TbsSkinData::SplitNameKind(c.Entry, name, kind);
    EXPECT_EQ(name, c.Name) << c.Entry;
    EXPECT_EQ(kind, c.Kind) << c.Entry;
  }
}

TEST(SkinData, ReadsTheGlobalSections)
{
  TbsSkinData data(nullptr);
  // Section and key names match without regard to case, and values lose surrounding blanks:
  // "SkinName = Blue " gives "Blue".
  Load(data,
       "[version]\nSkinName = Blue \nskinauthor=Me\nauthoremail=a@b\nauthorurl=http://x\nskincomments=c\n"
       "[PICTURES]\npicture=m.bmp\ninactivepicture=i.bmp\nactivepicturescount=3\n0=a.bmp\n2=c.bmp\n"
       "[FORMINFO]\nbuttonsrect=1,2,3,4\ncaptionrect=5,6,7,8\nbuttonsoffset=0x10\nbuttonsinleft=1\n"
       "autorenderinginactiveimage=2\ninactiveeffect=blur\nbgpictureindex=2\nmainmenupopupup=1\nborderwidth=3\n"
       "topstretch=1\nbottomstretch=true\n",
       3);
  EXPECT_EQ(data.SkinName, "Blue");
  EXPECT_EQ(data.AuthorEmail, "a@b");
  EXPECT_EQ(data.SkinComments, "c");
  EXPECT_EQ(data.PictureName, "m.bmp");
  EXPECT_EQ(data.InactivePictureName, "i.bmp");
  EXPECT_EQ(data.MaskName, "");
  ASSERT_EQ(data.ActivePictureNames.Count(), 3);
  // Key 1 is missing, so its name is empty, but the list still has one entry per picture.
  EXPECT_EQ(data.ActivePictureNames[1], "");
  EXPECT_EQ(data.ActivePictureNames[2], "c.bmp");
  EXPECT_EQ(data.ActivePictures.size(), 3u);
  EXPECT_EQ(data.ButtonsRect, (TRect{1, 2, 3, 4}));
  EXPECT_EQ(data.CaptionRect, (TRect{5, 6, 7, 8}));
  // 0x10 reads as 16.
  EXPECT_EQ(data.ButtonsOffset, 16);
  EXPECT_TRUE(data.ButtonsInLeft);
  // Only 1 counts as true here: 2 for autorenderinginactiveimage and "true" for bottomstretch both
  // read as false.
  EXPECT_FALSE(data.AutoRenderingInactiveImage);
  // The word "blur" yields ieGrayScale, whereas a FORMINFO with no inactiveeffect key yields
  // ieBrightness below.
  EXPECT_EQ(data.InactiveEffect, ieGrayScale);
  EXPECT_EQ(data.BgPictureIndex, 2);
  // Keys not given keep their defaults: -1 for these picture indexes and Arial for the hint font.
  EXPECT_EQ(data.MdiBgPictureIndex, -1);
  EXPECT_TRUE(data.MainMenuPopupUp);
  EXPECT_EQ(data.BorderWidth, 3);
  EXPECT_TRUE(data.TopStretch);
  EXPECT_FALSE(data.BottomStretch);
  EXPECT_EQ(data.PopupWindow.WindowPictureIndex, -1);
  EXPECT_EQ(data.HintWindow.FontName, "Arial");

  // An editor's byte-order mark before the first section is no part of it.
  Load(data, "\xEF\xBB\xBF[VERSION]\nskinname=Marked\n");
  EXPECT_EQ(data.SkinName, "Marked");

  // Each load starts from cleared fields, so values from earlier loads do not survive.
  Load(data, "[FORMINFO]\n");
  EXPECT_EQ(data.InactiveEffect, ieBrightness);
  EXPECT_EQ(data.PictureName, "");
  EXPECT_TRUE(data.ActivePictureNames.Empty());
}

TEST(SkinData, MaskNameTurnsOnTheMaskAreaAndHitTestAdjustments)
{
  const std::string corners =
      "lefttoppoint=10,20\nrighttoppoint=90,20\nleftbottompoint=10,80\nrightbottompoint=90,80\n"
      "clientrect=5,15,95,85\n";
  TbsSkinData data(nullptr);

  // No mask: everything stays as read.
  Load(data, "[FORMINFO]\n" + corners + "maskrectarea=0,0,0,7\nhittestlefttoppoint=0,15\n");
  EXPECT_EQ(data.MaskRectArea, (TRect{0, 0, 0, 7}));
  EXPECT_EQ(data.HitTestLeftTopPoint, (TPoint{0, 15}));
  EXPECT_EQ(data.HitTestRightBottomPoint, (TPoint{0, 0}));

  // A mask: an empty area becomes the client rect, unset hit-test points the corners.
  Load(data, "[PICTURES]\nmask=m.bmp\n[FORMINFO]\n" + corners +
                 "maskrectarea=0,0,0,7\nhittestlefttoppoint=0,15\nhittestrighttoppoint=91,21\n"
                 "hittestleftbottompoint=4,0\n");
  // The corners span 10..90 by 20..80 and the client rect is 5,15,95,85. The empty area 0,0,0,7
  // becomes the client rect. In these cases a hit-test point with a zero coordinate (0,15, 4,0 and
  // the unset one) takes the matching corner, while 91,21 is kept.
  EXPECT_EQ(data.MaskRectArea, (TRect{5, 15, 95, 85}));
  EXPECT_EQ(data.HitTestLeftTopPoint, (TPoint{10, 20}));
  EXPECT_EQ(data.HitTestRightTopPoint, (TPoint{91, 21}));
  EXPECT_EQ(data.HitTestLeftBottomPoint, (TPoint{10, 80}));
  EXPECT_EQ(data.HitTestRightBottomPoint, (TPoint{90, 80}));

  // A non-empty area is widened to cover the client rect.
  Load(data, "[PICTURES]\nmask=m.bmp\n[FORMINFO]\n" + corners + "maskrectarea=8,0,50,100\n");
  // Union of 8,0,50,100 and 5,15,95,85: left 5, top 0, right 95, bottom 100.
  EXPECT_EQ(data.MaskRectArea, (TRect{5, 0, 95, 100}));
}

TEST(SkinData, CornerPointsAreBroughtInsideTheClientRect)
{
  TbsSkinData data(nullptr);
  Load(data,
       "[FORMINFO]\nclientrect=10,10,90,90\nlefttoppoint=2,30\nrighttoppoint=95,3\n"
       "leftbottompoint=4,99\nrightbottompoint=97,91\n");
  // Each corner is clamped into 10,10,90,90 coordinate by coordinate: 2,30 becomes 10,30, 95,3
  // becomes 90,10 and 97,91 becomes 90,90.
  EXPECT_EQ(data.LeftTopPoint, (TPoint{10, 30}));
  EXPECT_EQ(data.RightTopPoint, (TPoint{90, 10}));
  EXPECT_EQ(data.LeftBottomPoint, (TPoint{10, 90}));
  EXPECT_EQ(data.RightBottomPoint, (TPoint{90, 90}));

  // Corners without extent leave the frame without resizable geometry.
  Load(data, "[FORMINFO]\nclientrect=10,10,90,90\nlefttoppoint=2,30\nrighttoppoint=95,3\nrightbottompoint=2,91\n");
  // Here no leftbottompoint is given and rightbottompoint 2,91 lies left of the left corners, so
  // the points stay as read.
  EXPECT_EQ(data.LeftTopPoint, (TPoint{2, 30}));
  EXPECT_EQ(data.RightTopPoint, (TPoint{95, 3}));
}

TEST(SkinData, ClearingKeepsTheStringListsConsistent)
{
  TbsSkinData data(nullptr);
  Load(data, "[PICTURES]\nmask=m.bmp\nactivepicturescount=1\n0=a.bmp\n[POPUPWINDOW]\nwindowpictureindex=0\n"
             "maskpictureindex=0\n[SKINCONTROLS]\ncount=1\n0=b:button\n", 1);
  EXPECT_EQ(data.PopupWindow.WindowPictureIndex, 0);
  // ClearSkin empties the records, the pictures and their name list together, and the popup window
  // index returns to -1.
  data.ClearSkin();
  EXPECT_TRUE(data.IsEmpty());
  EXPECT_TRUE(data.SkinControls.empty());
  EXPECT_TRUE(data.ActivePictures.empty());
  EXPECT_TRUE(data.ActivePictureNames.Empty());
  EXPECT_TRUE(data.Picture.Empty());
  EXPECT_EQ(data.MaskName, "");
  EXPECT_EQ(data.PopupWindow.WindowPictureIndex, -1);
  EXPECT_EQ(data.PopupWindow.MaskPictureIndex, 0);
}

TEST(SkinData, ReferencesAreClearedWhenTheirTargetsAreDestroyed)
{
  TbsSkinData data(nullptr);
  {
    TbsResourceStrData strings(nullptr);
    TbsCompressedStoredSkin stored(nullptr);
    data.SetResourceStrData(&strings);
    data.SetCompressedStoredSkin(&stored);
    EXPECT_EQ(data.ResourceStrData(), &strings);
    EXPECT_EQ(data.CompressedStoredSkin(), &stored);
  }
  // Both targets were destroyed at the closing brace, and the getters return null afterwards.
  EXPECT_EQ(data.ResourceStrData(), nullptr);
  EXPECT_EQ(data.CompressedStoredSkin(), nullptr);
}

TEST(SkinData, SettingAStoredSkinLoadsItAtOnce)
{
  TbsSkinData data(nullptr);
  TbsCompressedStoredSkin stored(nullptr);
  TTempFolder folder;
  // The archive is loaded into the stored skin first; SetCompressedStoredSkin alone must then fill
  // the data, with no separate load call.
  stored.LoadFromCompressedFile(folder.Write("s.dat", SkinArchive("[VERSION]\r\nskinname=Stored\r\n", 2)));
  data.SetCompressedStoredSkin(&stored);
  EXPECT_FALSE(data.IsEmpty());
  EXPECT_EQ(data.SkinName, "Stored");
  EXPECT_EQ(data.ActivePictures.size(), 2u);
}
