// The description and version note: read back from a program the build made,
// and refused when its sizes do not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "crash/ModuleNote.h"
#include "support/TempFolder.h"

namespace {

// One note: header, owner padded to 4, then the content.
std::string Note(const std::string& owner, uint32_t type, const std::string& content, uint32_t declaredSize)
{
  // The 12-byte header holds three 32-bit words in host byte order: the owner length counting its
  // terminating zero, the declared content size, then the type. The declared size is a separate
  // argument so a case can make it disagree with the real content.
  std::string note(12, '\0');
  const uint32_t header[3] = {static_cast<uint32_t>(owner.size() + 1), declaredSize, type};
  std::memcpy(note.data(), header, sizeof header);
  note += owner + std::string(1, '\0');
  // Rounds up to a multiple of 4. For example, an 8-character owner plus its zero ends at 12 + 9 =
  // 21 bytes, which is padded to 24.
  note.resize((note.size() + 3) & ~size_t{3}, '\0');
  note += content;
  // The content is padded on its own length, not on declaredSize. A lying size therefore still
  // yields a well-formed byte layout, and only the header disagrees.
  note.resize((note.size() + 3) & ~size_t{3}, '\0');
  return note;
}

// Four 16-bit version parts (8 bytes) come first, then the zero-terminated description. So
// Content(0, 0, 0, 0, "Tool") is 8 + 4 + 1 = 13 bytes, the size the third case declares.
std::string Content(uint16_t a, uint16_t b, uint16_t c, uint16_t d, const std::string& description)
{
  const uint16_t version[4] = {a, b, c, d};
  return std::string(reinterpret_cast<const char*>(version), 8) + description + std::string(1, '\0');
}

}  // namespace

TEST(ModuleNote, TheBuildWritesItIntoOurOwnProgram)
{
  TModuleNote note;
  ASSERT_TRUE(ReadModuleNote(CRASHDEMO, note));
  EXPECT_EQ(note.Description, "Corvella crash reporter demo");
  EXPECT_EQ(note.Version, "0.1.0.0");

  // Other modules have none; files that are no ELF files neither.
  TTempFolder folder;
  // Four ways to have no note: a real program that carries none, 200 bytes that are not ELF, an
  // empty file, and a path that does not exist.
  for (const std::string& file : {std::string("/bin/sh"), folder.Write("x.so", std::string(200, 'x')),
                                  folder.Write("empty.so", ""), folder.File("missing.so")}) {
    EXPECT_FALSE(ReadModuleNote(file, note)) << file;
    // A failed read must also leave both fields empty.
    EXPECT_TRUE(note.Description.empty() && note.Version.empty()) << file;
  }
}

TEST(ModuleNote, ParsingChecksEverySizeAndFindsOurNoteAmongOthers)
{
  // 8 version bytes, 13 description characters and one zero give 22 bytes.
  const std::string ours = Content(2, 5, 0, 17, "Squeeze pages");
  struct Case {
    const char* Name;
    std::string Section;
    bool Found;
    const char* Description;
    const char* Version;
  } cases[] = {
      {"plain", Note("Corvella", 1, ours, static_cast<uint32_t>(ours.size())), true, "Squeeze pages", "2.5.0.17"},
      {"after another note", Note("GNU", 3, "abcdefgh", 8) + Note("Corvella", 1, ours, uint32_t(ours.size())), true,
       "Squeeze pages", "2.5.0.17"},
      {"version 0.0.0.0 is empty", Note("Corvella", 1, Content(0, 0, 0, 0, "Tool"), 13), true, "Tool", ""},
      {"content larger than the section", Note("Corvella", 1, ours, 0x7FFFFFF0u), false, "", ""},
      {"content shorter than a version", Note("Corvella", 1, "abc", 3), false, "", ""},
      {"other owner", Note("Corvellb", 1, ours, uint32_t(ours.size())), false, "", ""},
      {"other type", Note("Corvella", 2, ours, uint32_t(ours.size())), false, "", ""},
      {"cut header", std::string("\x09\0\0\0", 4), false, "", ""},
  };
  for (const Case& c : cases) {
    TModuleNote note;
    // Every refused case also expects empty fields, so the parser may not fill the note partly
    // before a later size check fails.
    EXPECT_EQ(ParseModuleNote(c.Section, note), c.Found) << c.Name;
    EXPECT_EQ(note.Description, c.Description) << c.Name;
    EXPECT_EQ(note.Version, c.Version) << c.Name;
  }
}
