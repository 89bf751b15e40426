/*
 * Checks the file helpers that give the program file names without regard to case on a
 * case-sensitive file system. ResolveFileName maps a path to the file actually on disk; reads,
 * writes, renames, listing and folder creation all match names the same way. WriteFileAtomically
 * replaces a file's content and keeps the old content, with no temporary file left behind, when it
 * fails. ReadBoundedFile refuses anything but a regular file within a size limit. Errors come back
 * as EFOpenError or EFCreateError with the quoted name and the platform's reason text.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <unistd.h>

#include "base/Exception.h"
#include "base/FileUtils.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

TEST(FileUtils, LookupsIgnoreCaseInEveryComponent)
{
  TTempFolder folder;
  folder.Write("Templates/Simple Page.TEM", "x");
  // Each path component matches without regard to case. A missing file or folder anywhere along
  // the path, or an empty path, gives an empty string.
  EXPECT_EQ(ResolveFileName(folder.File("Templates/Simple Page.TEM")), folder.File("Templates/Simple Page.TEM"));
  EXPECT_EQ(ResolveFileName(folder.File("templates/simple page.tem")), folder.File("Templates/Simple Page.TEM"));
  EXPECT_EQ(ResolveFileName(folder.File("TEMPLATES")), folder.File("Templates"));
  EXPECT_EQ(ResolveFileName(folder.File("templates/other.tem")), "");
  EXPECT_EQ(ResolveFileName(folder.File("nothing/simple page.tem")), "");
  EXPECT_EQ(ResolveFileName(""), "");
  EXPECT_TRUE(FileExists(folder.File("TEMPLATES/SIMPLE PAGE.tem")));
  // FileExists is false for a folder, and DirectoryExists is false for a file.
  EXPECT_FALSE(FileExists(folder.File("templates")));  // a folder is not a file
  EXPECT_TRUE(DirectoryExists(folder.File("templates")));
  EXPECT_FALSE(DirectoryExists(folder.File("templates/simple page.tem")));
}

TEST(FileUtils, SeveralCaseVariantsResolveToTheOrdinallySmallest)
{
  TTempFolder folder;
  folder.Write("b.txt", "lower");
  folder.Write("B.TXT", "upper");
  // B.txt has no exact match, so it resolves to B.TXT, which comes before b.txt by byte value
  // because upper-case letters sort first.
  EXPECT_EQ(ResolveFileName(folder.File("B.txt")), folder.File("B.TXT"));
  EXPECT_EQ(ResolveFileName(folder.File("b.txt")), folder.File("b.txt"));  // exact wins
}

TEST(FileUtils, ReadAndWriteWholeFiles)
{
  TTempFolder folder;
  // The bytes include a NUL, 0xFF and CR LF, so the round trip shows nothing is cut or translated.
  const std::string bytes("a\0b\xFF\r\n", 6);
  WriteFileBytes(folder.File("data.bin"), bytes);
  EXPECT_EQ(ReadFileBytes(folder.File("DATA.BIN")), bytes);
  // Writing replaces the existing case variant instead of adding a second file.
  WriteFileBytes(folder.File("Data.Bin"), "new");
  // Only one file remains, and it keeps its first name, data.bin.
  EXPECT_EQ(ListFiles(folder.Path(), "*"), std::vector<std::string>{"data.bin"});
  EXPECT_EQ(TTempFolder::Read(folder.File("data.bin")), "new");
  WriteFileBytes(folder.File("empty"), "");
  EXPECT_EQ(ReadFileBytes(folder.File("empty")), "");
}

TEST(FileUtils, FileErrorsCarryThePlatformTexts)
{
  TTempFolder folder;
  const std::string missing = folder.File("missing.dat");
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const Exception& e) {
      return e.ClassName() + ": " + e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { ReadFileBytes(missing); }),
            "EFOpenError: Cannot open file \"" + missing + "\". No such file or directory");
  EXPECT_EQ(message([&] { ReadFileBytes(folder.Path()); }),
            "EFOpenError: Cannot open file \"" + folder.Path() + "\". Is a directory");
  const std::string blocked = folder.File("no/such/file.dat");
  EXPECT_EQ(message([&] { WriteFileBytes(blocked, "x"); }),
            "EFCreateError: Cannot create file \"" + blocked + "\". No such file or directory");
  EXPECT_EQ(message([&] { WriteFileAtomically(blocked, "x"); }),
            "EFCreateError: Cannot create file \"" + blocked + "\". No such file or directory");
}

TEST(FileUtils, AtomicWriteReplacesTheContentAndLeavesNoTemporaryFile)
{
  TTempFolder folder;
  const std::string target = folder.Write("Settings.dat", "old");
  ::chmod(target.c_str(), 0600);
  WriteFileAtomically(folder.File("settings.DAT"), "new content");
  EXPECT_EQ(TTempFolder::Read(target), "new content");
  struct stat status;
  ASSERT_EQ(::stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);  // the permissions stay
  WriteFileAtomically(folder.File("fresh.dat"), "x");
  // The existing Settings.dat keeps its own case, not settings.DAT, and fresh.dat sorts before it
  // without regard to case.
  EXPECT_EQ(ListFiles(folder.Path(), "*"), (std::vector<std::string>{"fresh.dat", "Settings.dat"}));
  // ListFiles skips hidden files; a left-over temporary would be one.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++entries;
  // Counting every entry, hidden ones included, shows that no temporary file remains.
  EXPECT_EQ(entries, 2);
}

TEST(FileUtils, AtomicWriteIntoAReadOnlyFolderFailsAndKeepsTheOldContent)
{
  // Root ignores a folder's write permission, so the failure cannot be produced there.
  if (::geteuid() == 0)
    GTEST_SKIP() << "root may write anywhere";
  TTempFolder folder;
  const std::string target = folder.Write("keep.dat", "old");
  ::chmod(folder.Path().c_str(), 0555);
  EXPECT_THROW(WriteFileAtomically(target, "new"), EFCreateError);
  ::chmod(folder.Path().c_str(), 0755);
  EXPECT_EQ(TTempFolder::Read(target), "old");
}

TEST(FileUtils, AtomicWriteThatCannotReplaceTheTargetRemovesItsTemporaryFile)
{
  TTempFolder folder;
  ForceDirectories(folder.File("target"));
  folder.Write("target/inside", "kept");
  try {
    // A file cannot replace a folder, so the write fails. The single entry left afterwards shows
    // that no temporary file remains.
    WriteFileAtomically(folder.File("target"), "new");
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + folder.File("target") + "\". Is a directory");
  }
  EXPECT_EQ(TTempFolder::Read(folder.File("target/inside")), "kept");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(FileUtils, AtomicWriteThatRunsOutOfRoomKeepsTheOldFileAndNamesTheReason)
{
  TTempFolder folder;
  const std::string old = folder.Write("page.htm", "the old page");
  const std::string fresh = folder.File("fresh.htm");
  const std::string big(64 * 1024, 'x');
  std::string replacing, creating;
  {
    // The limit holds only inside these braces and is far below the 64 KiB being written, so both
    // writes fail partway.
    TFileSizeLimit limit(8192);
    try {
      WriteFileAtomically(old, big);
    } catch (const EFCreateError& e) {
      replacing = e.Message();
    }
    try {
      WriteFileAtomically(fresh, big);
    } catch (const EFCreateError& e) {
      creating = e.Message();
    }
  }
  // The reason is the platform's text for an over-large file, both when replacing a file and when
  // creating one.
  EXPECT_EQ(replacing, "Cannot create file \"" + old + "\". File too large");
  EXPECT_EQ(creating, "Cannot create file \"" + fresh + "\". File too large");
  EXPECT_EQ(TTempFolder::Read(old), "the old page");
  // Neither the new name nor a temporary file is left behind.
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    ++entries;
  // Only page.htm remains: neither the new name nor any temporary file is left.
  EXPECT_EQ(entries, 1);
}

TEST(FileUtils, RenameNeverOverwritesAnyCaseVariant)
{
  TTempFolder folder;
  folder.Write("dbimg1.dat", "banner");
  folder.Write("Other.gif", "existing");
  // other.GIF matches Other.gif without regard to case, so the rename is refused and the existing
  // file kept.
  EXPECT_FALSE(RenameFile(folder.File("dbimg1.dat"), folder.File("other.GIF")));
  EXPECT_EQ(TTempFolder::Read(folder.File("Other.gif")), "existing");
  EXPECT_TRUE(RenameFile(folder.File("DBIMG1.DAT"), folder.File("promo.gif")));
  EXPECT_EQ(TTempFolder::Read(folder.File("promo.gif")), "banner");
  EXPECT_FALSE(FileExists(folder.File("dbimg1.dat")));
  // Renaming to another case of the same name is allowed, even though that name matches the source
  // itself.
  EXPECT_TRUE(RenameFile(folder.File("promo.gif"), folder.File("PROMO.gif")));  // a change of case
  EXPECT_EQ(ListFiles(folder.Path(), "promo*"), std::vector<std::string>{"PROMO.gif"});
  // A missing source gives false rather than raising.
  EXPECT_FALSE(RenameFile(folder.File("missing"), folder.File("x")));
}

TEST(FileUtils, ForceDirectoriesAndDelete)
{
  TTempFolder folder;
  // Creates every missing level, and a trailing delimiter is accepted.
  EXPECT_TRUE(ForceDirectories(folder.File("Output/a/b/")));
  EXPECT_TRUE(DirectoryExists(folder.File("Output/a/b")));
  // Existing levels match without regard to case, so c is created under Output/a instead of new
  // OUTPUT/A folders.
  EXPECT_TRUE(ForceDirectories(folder.File("OUTPUT/A/c")));  // reuses the existing case variants
  EXPECT_TRUE(DirectoryExists(folder.File("Output/a/c")));
  EXPECT_FALSE(ForceDirectories(""));
  folder.Write("file", "x");
  // A file in place of a level makes it fail.
  EXPECT_FALSE(ForceDirectories(folder.File("file/sub")));
  EXPECT_TRUE(DeleteFile(folder.File("FILE")));
  // DeleteFile returns false for a file already gone and for a folder.
  EXPECT_FALSE(DeleteFile(folder.File("file")));
  EXPECT_FALSE(DeleteFile(folder.File("Output")));
}

TEST(FileUtils, ListFilesByMaskSortedWithoutRegardToCase)
{
  TTempFolder folder;
  for (const char* name : {"b.tem", "A.TEM", "c.jpg", ".hidden.tem", "_z.tem", "noext"})
    folder.Write(name, "x");
  folder.Write("sub.tem/inner.tem", "x");  // a folder, not listed
  // Hidden files and folders are left out. _z sorts after b, which shows names are compared in
  // upper case: '_' is 0x5F, after 'Z' but before 'a'.
  EXPECT_EQ(ListFiles(folder.Path(), "*.tem"), (std::vector<std::string>{"A.TEM", "b.tem", "_z.tem"}));
  EXPECT_EQ(ListFiles(folder.File("SUB.TEM"), "*.TEM"), std::vector<std::string>{"inner.tem"});
  // *.* also matches names without a dot. The five files are A.TEM, b.tem, c.jpg, _z.tem and
  // noext; .hidden.tem and the folder are left out.
  EXPECT_EQ(ListFiles(folder.Path(), "*.*").size(), 5u);  // every file, with or without an extension
  EXPECT_TRUE(ListFiles(folder.File("missing"), "*").empty());
}

TEST(FileUtils, PathParts)
{
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
    const char* extension;
  };
  const Case cases[] = {
      {"/opt/corvella/dbskin.dat", "dbskin.dat", "/opt/corvella/", ".dat"},
      {"C:\\Banners\\promo.GIF", "promo.GIF", "C:\\Banners\\", ".GIF"},
      {"C:icon.ico", "icon.ico", "C:", ".ico"},
      {"plain", "plain", "", ""},
      {"a.b/c", "c", "a.b/", ""},
      {"archive.tar.gz", "archive.tar.gz", "", ".gz"},
      {"folder/", "", "folder/", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
    EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
    EXPECT_EQ(ExtractFileExt(c.path), c.extension) << c.path;
  }
  EXPECT_EQ(ChangeFileExt("Templates/page.tem", ".jpg"), "Templates/page.jpg");
  EXPECT_EQ(ChangeFileExt("a.b/page", ".jpg"), "a.b/page.jpg");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
  // An empty path stays empty rather than becoming the root.
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
}

TEST(FileUtils, ProgramFolderIsTheExecutablesFolder)
{
  const std::string folder = ProgramFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  // The test program itself is named tests_base, so it must be in that folder.
  EXPECT_TRUE(FileExists(folder + "tests_base"));
  EXPECT_EQ(TempFolder().back(), '/');
}

TEST(FileUtils, ABoundedReadTakesOnlyRegularFilesUpToTheLimitAndNeverBlocks)
{
  TTempFolder folder;
  // The limit is 1 MiB, matching the 1 MB in the refusal text.
  const int64_t limit = 1 << 20;
  // Opening a FIFO for reading blocks until a writer appears, so it must be refused as not a
  // regular file.
  ASSERT_EQ(::mkfifo(folder.File("fifo").c_str(), 0644), 0);
  // The link leads to a character device, which is refused as not a regular file.
  ASSERT_EQ(::symlink("/dev/zero", folder.File("zero").c_str()), 0);
  folder.Write("folder/x", "x");
  // Sparse: a gigabyte that takes no room on disk.
  folder.Write("huge", "");
  // Truncating to 1 GiB makes a sparse file, which is refused by its size.
  ASSERT_EQ(::truncate(folder.File("huge").c_str(), int64_t{1} << 30), 0);
  folder.Write("full", std::string(static_cast<size_t>(limit), 'a'));
  // over is one byte past the limit and is refused, while full, exactly at the limit, is read
  // whole.
  folder.Write("over", std::string(static_cast<size_t>(limit) + 1, 'a'));

  const std::pair<const char*, const char*> refused[] = {
      {"fifo", "It is not a regular file."},
      {"zero", "It is not a regular file."},
      {"folder", "It is not a regular file."},
      {"huge", "It is larger than 1 MB, more than such a file ever holds."},
      {"over", "It is larger than 1 MB, more than such a file ever holds."},
      {"missing", "No such file or directory"},
  };
  for (const auto& [name, reason] : refused) {
    try {
      ReadBoundedFile(folder.File(name), limit);
      ADD_FAILURE() << name << " was read";
    } catch (const EFOpenError& error) {
      EXPECT_EQ(error.Message(), "Cannot open file \"" + folder.File(name) + "\". " + reason) << name;
    }
  }
  EXPECT_EQ(ReadBoundedFile(folder.File("full"), limit).size(), static_cast<size_t>(limit));
  // The bounded read also finds the name without regard to case.
  EXPECT_EQ(ReadBoundedFile(folder.File("FOLDER/X"), limit), "x") << "found without regard to case";
}
