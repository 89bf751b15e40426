/*
 * Checks TStringList, an ordered list of strings with an optional object pointer on each line. It
 * covers splitting and joining text, index checks with EListError, searching and sorting without
 * regard to case, a sorted mode with a duplicates policy, name=value lines, and loading and saving
 * files. The Lines helper copies a list through its iterators into a vector, so whole contents can
 * be compared in one assertion.
 */
#include <gtest/gtest.h>

#include "base/Exception.h"
#include "base/StringList.h"
#include "support/TempFolder.h"

namespace {
std::vector<std::string> Lines(const TStringList& list)
{
  return std::vector<std::string>(list.begin(), list.end());
}
}  // namespace

TEST(StringList, TextSplitsAtEveryLineBreakAndJoinsWithCrLf)
{
  // A final break adds no empty line, a lone "\n" is one empty line, and text from a NUL on is
  // dropped.
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"\n", {""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
  };
  for (const auto& [text, lines] : cases) {
    TStringList list;
    list.SetText(text);
    EXPECT_EQ(Lines(list), lines);
  }
  TStringList list;
  list.SetText("x\ny");
  // Text ends every line with CRLF, the last one included.
  EXPECT_EQ(list.Text(), "x\r\ny\r\n");
}

TEST(StringList, AddInsertDeleteKeepObjectsAlongside)
{
  int a = 0, b = 0;
  TStringList list;
  EXPECT_EQ(list.AddObject("one", &a), 0);
  EXPECT_EQ(list.Add("three"), 1);
  // Insert at index Count (3 here) appends, so Insert accepts indexes 0 to Count.
  list.Insert(1, "two");
  list.Insert(3, "four");
  list.SetObjects(2, &b);
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_EQ(list.Objects(0), &a);
  // A line inserted without an object holds nullptr.
  EXPECT_EQ(list.Objects(1), nullptr);
  // Deleting a line shifts later lines and their objects down together, so &b moves from index 2
  // to 1.
  list.Delete(1);
  EXPECT_EQ(list.Objects(1), &b);
  EXPECT_EQ(list[1], "three");
  list.SetStrings(1, "THREE");
  EXPECT_EQ(list.Strings(1), "THREE");
  TStringList other;
  other.AddStrings(list);
  // Adding a list to itself doubles it from 3 lines to 6, and objects come along: index 4 is the
  // copy of index 1, which holds &b.
  other.AddStrings(other);
  EXPECT_EQ(other.Count(), 6);
  EXPECT_EQ(other.Objects(4), &b);
}

TEST(StringList, BadIndexesRaiseListError)
{
  TStringList list;
  list.Add("x");
  // Every bad index throws EListError naming the index, and the list is left unchanged, as the
  // final count of 1 shows.
  const auto message = [&](auto&& call) {
    try {
      call();
    } catch (const EListError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { (void)list[1]; }), "List index out of bounds (1)");
  EXPECT_EQ(message([&] { (void)list[-1]; }), "List index out of bounds (-1)");
  EXPECT_EQ(message([&] { list.Delete(1); }), "List index out of bounds (1)");
  // Insert accepts up to Count, so on a one-line list 2 is the first bad index.
  EXPECT_EQ(message([&] { list.Insert(2, "y"); }), "List index out of bounds (2)");
  EXPECT_EQ(message([&] { list.Objects(5); }), "List index out of bounds (5)");
  EXPECT_EQ(message([&] { list.SetStrings(1, "y"); }), "List index out of bounds (1)");
  EXPECT_EQ(list.Count(), 1);
}

TEST(StringList, SortAndSearchIgnoreCase)
{
  TStringList list;
  for (const char* s : {"b", "B", "a", "C", "_x", "b"})
    list.Add(s);
  // IndexOf works on the unsorted list and ignores case.
  EXPECT_EQ(list.IndexOf("c"), 3);
  EXPECT_EQ(list.IndexOf("missing"), -1);
  // '_x' sorts last because the comparison folds to upper case, and '_' lies above 'Z'.
  list.Sort();
  // Stable: the three b's keep the order they were added in.
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "B", "b", "C", "_x"}));
  int index = -1;
  // On the sorted list Find returns the first of the equal lines, here 1. On a miss it sets index
  // to the insertion point: 4 for "bb", after the b's and before "C".
  EXPECT_TRUE(list.Find("B", index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(list.Find("bb", index));
  EXPECT_EQ(index, 4);
}

TEST(StringList, SortedListPlacesNewLinesAndHandlesDuplicates)
{
  TStringList list;
  // In sorted mode Add places each line by order without regard to case and returns the index
  // where it landed.
  list.SetSorted(true);
  list.Add("Delta");
  list.Add("alpha");
  EXPECT_EQ(list.Add("charlie"), 1);
  EXPECT_EQ(list.Add("ALPHA"), 0);  // ignored: returns the existing line
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"alpha", "charlie", "Delta"}));
  EXPECT_EQ(list.IndexOf("DELTA"), 2);

  list.SetDuplicates(TDuplicates::dupAccept);
  EXPECT_EQ(list.Add("ALPHA"), 1);  // after the equal line
  // Under dupError an equal line makes Add throw. Insert and SetStrings throw on a sorted list
  // even for text not yet present, and the count stays 4.
  list.SetDuplicates(TDuplicates::dupError);
  EXPECT_THROW(list.Add("delta"), EListError);
  EXPECT_THROW(list.Insert(0, "x"), EListError);
  EXPECT_THROW(list.SetStrings(0, "x"), EListError);
  EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, NameValueLines)
{
  TStringList list;
  // A line's name is the text before its first '=' and its value everything after, so "Key=a=b"
  // has the value "a=b". A line with no '=' has an empty name and cannot be found by name.
  list.SetText("MSG_BTN_OK=OK\nnovalue\nKey=a=b\n=empty name");
  EXPECT_EQ(list.Names(0), "MSG_BTN_OK");
  EXPECT_EQ(list.Names(1), "");
  EXPECT_EQ(list.Values("msg_btn_ok"), "OK");
  EXPECT_EQ(list.Values("KEY"), "a=b");
  EXPECT_EQ(list.Values("novalue"), "");  // a line without "=" has no name
  EXPECT_EQ(list.IndexOfName("novalue"), -1);
  EXPECT_EQ(list.Values(""), "empty name");
  // SetValues matches the name without regard to case and rewrites the whole line with the name as
  // given, here "key=c". An unknown name is appended, and an empty value deletes the line, taking
  // the count from 5 to 4.
  list.SetValues("key", "c");
  EXPECT_EQ(list[2], "key=c");
  list.SetValues("New", "1");
  EXPECT_EQ(list[4], "New=1");
  list.SetValues("MSG_BTN_OK", "");
  EXPECT_EQ(list.IndexOfName("MSG_BTN_OK"), -1);
  EXPECT_EQ(list.Count(), 4);
}

TEST(StringList, FilesRoundTripWithCrLfAndRaiseTheFileErrors)
{
  TTempFolder folder;
  // The input mixes LF, a lone CR and no final break; saving writes CRLF after every line.
  folder.Write("in.txt", "a\nb\rc");
  TStringList list;
  list.LoadFromFile(folder.File("IN.TXT"));  // found without regard to case
  EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
  list.SaveToFile(folder.File("out.txt"));
  EXPECT_EQ(TTempFolder::Read(folder.File("out.txt")), "a\r\nb\r\nc\r\n");
  // Loading a missing file raises EFOpenError, and saving into a folder that does not exist raises
  // EFCreateError.
  EXPECT_THROW(list.LoadFromFile(folder.File("missing.txt")), EFOpenError);
  EXPECT_THROW(list.SaveToFile(folder.File("no/such/out.txt")), EFCreateError);
}
