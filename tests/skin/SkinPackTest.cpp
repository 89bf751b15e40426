/*
 * Tests the skin packing commands end to end in temporary folders. PackSkin reads a description
 * file and the pictures it names and writes one archive. UnpackSkin writes the description and the
 * pictures back into a folder. SkinInfoJson loads an archive and prints its records as JSON. The
 * round trips compare files byte for byte, so pictures and description text must come back
 * unchanged. The other tests catch each failure as an Exception and compare its Message, and some
 * also check that no output file was written or replaced.
 */
#include <gtest/gtest.h>

#include <functional>

#include "SkinPackCommands.h"
#include "base/Exception.h"
#include "base/FileUtils.h"
#include "gfx/Bitmap.h"
#include "gfx/Codecs.h"
#include "skin/SkinFixture.h"
#include "skin/bsStoredSkin.h"
#include "support/TempFolder.h"

using namespace skinfixture;

namespace {

void SavePicture(const TTempFolder& folder, const std::string& name, int width, int height, int seed)
{
  // Pixel colours depend on the position and on seed, so same-sized pictures with different seeds
  // differ and a swapped file shows up in a comparison. Red is x*40+seed cut to a byte; for
  // example seed 99 moves every red value of mask.bmp away from main.bmp.
  TBitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, RGB(static_cast<uint8_t>(x * 40 + seed), static_cast<uint8_t>(y * 30), 7));
  SaveBmpFile(folder.File(name), bitmap);
}

// An INI description with CRLF line ends that covers pictures, form info, the popup and hint
// windows, two frame objects and one control. One active picture is named by a path that climbs
// out of the folder. The skin name holds single-byte accented characters and double quotes, which
// the JSON test expects to be converted and escaped.
const char* const SkinText =
    "[VERSION]\r\nskinname=R\xE9sum\xE9 \"blue\"\r\nskinauthor=A\r\n"
    "[PICTURES]\r\npicture=main.bmp\r\nmask=mask.bmp\r\nactivepicturescount=2\r\n0=act0.bmp\r\n1=../act1.bmp\r\n"
    "[FORMINFO]\r\nclientrect=1,2,9,8\r\nlefttoppoint=3,3\r\nrightbottompoint=7,7\r\ninactiveeffect=ieinvert\r\n"
    "[POPUPWINDOW]\r\nitemsrect=1,1,4,4\r\n[HINTWINDOW]\r\nfontstyle=fsbold\r\n"
    "[SKINOBJECTS]\r\ncount=2\r\n0=close:stdbutton\r\n1=cap:caption\r\n[close]\r\ncommand=cmclose\r\n"
    "skinrect=1,2,3,4\r\n[cap]\r\nshadow=1\r\n"
    "[SKINCONTROLS]\r\ncount=1\r\n0=btn:button\r\n[btn]\r\nfontcolor=255\r\n";

}  // namespace

TEST(SkinPack, PackThenUnpackGivesBackTheSamePicturesAndText)
{
  TTempFolder source;
  source.Write("skins/skin.ini", SkinText);
  SavePicture(source, "skins/main.bmp", 10, 9, 0);
  SavePicture(source, "skins/mask.bmp", 10, 9, 99);
  SavePicture(source, "skins/act0.bmp", 3, 5, 1);
  SavePicture(source, "act1.bmp", 4, 1, 2);  // named "../act1.bmp" by the description

  // The target folder is separate from the source, so every file compared below can only have come
  // from the archive.
  PackSkin(source.File("skins/skin.ini"), source.File("skin.dat"));
  TTempFolder target;
  UnpackSkin(source.File("skin.dat"), target.Path());

  for (const char* name : {"main.bmp", "mask.bmp", "act0.bmp"})
    EXPECT_EQ(TTempFolder::Read(target.File(name)), TTempFolder::Read(source.File(std::string("skins/") + name)))
        << name;
  // A name leading out of the folder is written inside it.
  EXPECT_EQ(TTempFolder::Read(target.File("act1.bmp")), TTempFolder::Read(source.File("act1.bmp")));
  // The unpacked description must equal the original text byte for byte, not just load to the same
  // records.
  EXPECT_EQ(TTempFolder::Read(target.File("skin.ini")), SkinText);
}

TEST(SkinPack, InfoPrintsTheLoadedSkinAsJson)
{
  TTempFolder folder;
  // SkinArchive builds the archive from the description text, and only what SkinInfoJson prints is
  // checked.
  folder.Write("skin.dat", SkinArchive(SkinText, 2));
  const std::string json = SkinInfoJson(folder.File("skin.dat"));
  // Each fragment is searched for on its own, so spacing and the order of the rest of the output
  // are free. Enumerations and font styles appear as numbers. The name's accented bytes appear as
  // two-byte UTF-8 sequences, and its quotes are backslash-escaped.
  for (const char* expected : {
           "\"IsEmpty\": false",
           "\"SkinName\": \"R\xC3\xA9sum\xC3\xA9 \\\"blue\\\"\"",
           "\"ActivePictures\": [[1,1],[1,1]]",
           "\"ClientRect\": [1,2,9,8]",
           "\"LeftTopPoint\": [3,3]",
           "\"InactiveEffect\": 5",
           "\"ItemsRect\": [1,1,4,4]",
           "\"FontStyle\": 1",
           "\"Section\": \"close\"",
           "\"Class\": \"TbsDataSkinStdButton\"",
           "\"Command\": 0",
           "\"SkinRect\": [1,2,3,4]",
           "\"Shadow\": true",
           "\"SkinRectInAPicture\": false",
           "\"Class\": \"TbsDataSkinButtonControl\"",
           "\"FontColor\": 255",
       })
    EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
  // Records in list order.
  EXPECT_LT(json.find("\"close\""), json.find("\"cap\""));
}

TEST(SkinPack, ErrorsCarryTheLoaderMessages)
{
  TTempFolder folder;
  // A description with only a [VERSION] section still builds an archive, which is then damaged.
  std::string damaged = SkinArchive("[VERSION]\r\n");
  // Inverting every bit of one archive byte is expected to make decompression fail rather than
  // yield a different skin.
  damaged[12] = static_cast<char>(damaged[12] ^ 0xFF);
  folder.Write("bad.dat", damaged);
  EXPECT_THROW(SkinInfoJson(folder.File("bad.dat")), EZDecompressionError);
  // A missing archive fails when it is opened, with its own exception type.
  EXPECT_THROW(SkinInfoJson(folder.File("none.dat")), EFOpenError);
  folder.Write("part.ini", "[VERSION]\r\n");
  // A description without record sections is refused; only the base Exception type is required
  // here.
  EXPECT_THROW(PackSkin(folder.File("part.ini"), folder.File("out.dat")), Exception);
}

TEST(SkinPack, ASkinThatDoesNotLoadIsNotPackedAndTheErrorSaysWhere)
{
  TTempFolder folder;
  // This earlier archive at the output path must survive the failed pack untouched, as the last
  // check shows.
  folder.Write("skin.dat", "the archive of an earlier pack");
  // "1,2" has two numbers, not four, so skinrect cannot be read as a rectangle and the panel
  // record fails to load.
  folder.Write("skin.ini", Description({"[SKINCONTROLS]", "count=1", "0=panel:panel", "[panel]", "skinrect=1,2"}));
  // The sentinel makes the message checks fail with a readable value if nothing is thrown.
  std::string message = "(no error)";
  try {
    PackSkin(folder.File("skin.ini"), folder.File("skin.dat"));
  } catch (const Exception& e) {
    message = e.Message();
  }
  // The message first says the description does not load and names the section and key. On its own
  // line it then repeats the file, section and key in a "file: [section] key: error:" form.
  EXPECT_NE(message.find("skin.ini does not load: [panel] skinrect: "), std::string::npos) << message;
  EXPECT_NE(message.find("\nskin.ini: [panel] skinrect: error: "), std::string::npos) << message;
  EXPECT_EQ(TTempFolder::Read(folder.File("skin.dat")), "the archive of an earlier pack");
}

TEST(SkinPack, UnpackKeepsSubFolderNamesAndOverwritesNothingUnlessForced)
{
  TTempFolder source;
  // The active picture is named by a sub-folder path relative to the description.
  const std::string text = Description({"[PICTURES]", "picture=main.bmp", "activepicturescount=1", "0=img/act.bmp"});
  source.Write("skin/skin.ini", text);
  // The sub-folder must exist before the picture can be saved into it.
  ForceDirectories(source.File("skin/img"));
  SavePicture(source, "skin/main.bmp", 6, 4, 0);
  SavePicture(source, "skin/img/act.bmp", 3, 5, 1);
  PackSkin(source.File("skin/skin.ini"), source.File("first.dat"));

  // The picture in a sub-folder comes back where the description names it,
  // so the unpacked folder packs again to the same archive.
  TTempFolder target;
  UnpackSkin(source.File("first.dat"), target.Path());
  EXPECT_EQ(TTempFolder::Read(target.File("img/act.bmp")), TTempFolder::Read(source.File("skin/img/act.bmp")));
  // Packing the unpacked folder must give back the first archive byte for byte. This holds only if
  // unpacking restores the description text and the relative picture paths exactly.
  PackSkin(target.File("skin.ini"), source.File("second.dat"));
  EXPECT_EQ(TTempFolder::Read(source.File("second.dat")), TTempFolder::Read(source.File("first.dat")));

  // An edited description is not overwritten by a second unpack, unless forced.
  target.Write("skin.ini", text + "; edited\r\n");
  std::string message = "(no error)";
  try {
    // Every file of the first unpack is already in the target, so this unpack must refuse. The
    // message names one existing file, here main.bmp.
    UnpackSkin(source.File("first.dat"), target.Path());
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_NE(message.find("main.bmp\" exists; nothing was unpacked (use --force to overwrite)."), std::string::npos)
      << message;
  // The edit is still in place, so the existence check ran before any file was written.
  EXPECT_EQ(TTempFolder::Read(target.File("skin.ini")), text + "; edited\r\n");
  // The third argument forces overwriting, which puts the archived text back over the edit.
  UnpackSkin(source.File("first.dat"), target.Path(), true);
  EXPECT_EQ(TTempFolder::Read(target.File("skin.ini")), text);

  // A picture named like the description is refused before anything is written.
  TTempFolder clash;
  // The description is unpacked as skin.ini, and this picture name differs from it only in letter
  // case, yet the two still count as the same name.
  clash.Write("clash.dat", SkinArchive(Description({"[PICTURES]", "picture=SKIN.INI"})));
  message = "(no error)";
  try {
    UnpackSkin(clash.File("clash.dat"), clash.File("out"));
  } catch (const Exception& e) {
    message = e.Message();
  }
  EXPECT_EQ(message, "The picture \"SKIN.INI\" has the name of the description; rename it in [PICTURES].");
  // The refusal leaves no file behind in the output folder.
  EXPECT_FALSE(FileExists(clash.File("out/SKIN.INI")));
}

TEST(SkinPack, MessagesNameTheFileAndTheCause)
{
  TTempFolder folder;
  // Has [VERSION] and [FORMINFO] but none of the three record sections, and the expected message
  // lists all three.
  folder.Write("part.ini", "[VERSION]\r\n[FORMINFO]\r\n");
  folder.Write("broken.ini", Description({"[PICTURES]", "picture=bad.bmp"}));
  // Starts like a bitmap header but holds no valid bitmap data.
  folder.Write("bad.bmp", "BM not a picture at all");
  const std::string archive = SkinArchive("[VERSION]\r\n");
  // Dropping the last four bytes makes reading run past the end, which is reported as a truncated
  // archive.
  folder.Write("cut.dat", archive.substr(0, archive.size() - 4));
  std::string damaged = archive;
  damaged[12] = static_cast<char>(damaged[12] ^ 0xFF);
  folder.Write("damaged.dat", damaged);
  // Each case pairs a command that must fail with its exact message. The whole message is
  // compared, so any change in wording fails here.
  const struct {
    std::function<void()> Run;
    const char* Message;
  } cases[] = {
      {[&] { PackSkin(folder.File("part.ini"), folder.File("out.dat")); },
       "part.ini lacks the section [PICTURES], [SKINOBJECTS], [SKINCONTROLS]"},
      {[&] { PackSkin(folder.File("broken.ini"), folder.File("out.dat")); }, "bad.bmp: Bitmap image is not valid"},
      {[&] { SkinInfoJson(folder.File("cut.dat")); }, "The skin archive \"cut.dat\" is truncated: Stream read error"},
      {[&] { SkinInfoJson(folder.File("damaged.dat")); },
       "The skin archive \"damaged.dat\" is damaged: compression error"},
  };
  for (const auto& c : cases) {
    std::string message = "(no error)";
    try {
      c.Run();
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.Message);
  }
}
