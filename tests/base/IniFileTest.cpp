/*
 * Checks TMemIniFile, an in-memory INI store built from a TStringList, through its parser, readers
 * and writers. Each test builds a store with Parse and asserts on section and key lookups. Section
 * and key names match without regard to case, and where a name repeats, the first one wins. The
 * last test writes values, dumps the store with GetStrings and parses that output again.
 */
#include <gtest/gtest.h>

#include "base/IniFile.h"
#include "base/StringList.h"

namespace {
// Splits the text into lines with SetText before construction, so tests can write INI content
// inline with plain \n breaks.
TMemIniFile Parse(const std::string& text)
{
  TStringList lines;
  lines.SetText(text);
  return TMemIniFile(lines);
}
}  // namespace

TEST(MemIniFile, LineRules)
{
  // One crafted section covers many line shapes: a key before any header, a header with blanks
  // inside and outside its brackets, ';' comments with and without leading blanks, a blank line,
  // keys with and without '=', a repeated key, a '#' line, an unclosed '[' and a line with an
  // empty key.
  const TMemIniFile ini = Parse(
      "orphan=before any section\n"
      "  [ Version ]  \n"
      "; skinname=commented out\n"
      "   ;indented comment=1\n"
      "\n"
      "  SkinName =  Blue Steel  \n"
      "skinauthor=\n"
      "flag\n"
      "url=http://a/b?c=d\n"
      "skinname=second\n"
      "#note=hash is no comment\n"
      "[broken\n"
      "=no key\n");
  EXPECT_TRUE(ini.SectionExists("VERSION"));
  // Key and value are both trimmed, so "  SkinName =  Blue Steel  " yields "Blue Steel", and it is
  // found through "version"/"SKINNAME".
  EXPECT_EQ(ini.ReadString("version", "SKINNAME", "?"), "Blue Steel");  // first of two
  EXPECT_EQ(ini.ReadString("version", "skinauthor", "?"), "");          // present, empty
  EXPECT_EQ(ini.ReadString("version", "flag", "?"), "");                // no "=": empty value
  EXPECT_EQ(ini.ReadString("version", "url", "?"), "http://a/b?c=d");   // split at the first "="
  EXPECT_EQ(ini.ReadString("version", "missing", "?"), "?");
  // Leading blanks are skipped before the ';' test, so an indented comment never becomes a key.
  EXPECT_EQ(ini.ReadString("version", ";indented comment", "?"), "?");
  EXPECT_EQ(ini.ReadString("version", "#note", "?"), "hash is no comment");
  EXPECT_EQ(ini.ReadString("version", "[broken", "?"), "");             // no "]": a key line
  EXPECT_EQ(ini.ReadString("version", "", "?"), "no key");
  EXPECT_EQ(ini.ReadString("missing", "skinname", "?"), "?");
  // Lines before the first header belong to no section at all, not to a section named by the empty
  // string.
  EXPECT_FALSE(ini.ValueExists("", "orphan"));
  EXPECT_EQ(ini.SectionNames(), std::vector<std::string>{"Version"});
  // Keys keep their file order and written case, duplicates included; comment and blank lines
  // leave no entry.
  EXPECT_EQ(ini.SectionKeys("version"),
            (std::vector<std::string>{"SkinName", "skinauthor", "flag", "url", "skinname", "#note", "[broken", ""}));
}

TEST(MemIniFile, FirstSectionOfANameCounts)
{
  // [A] repeats [a] without regard to case, so its x=2 and y=3 are never reached; [] is a real
  // section named by the empty string.
  const TMemIniFile ini = Parse("[a]\nx=1\n[b]\n[A]\nx=2\ny=3\n[]\nz=4\n");
  EXPECT_EQ(ini.ReadString("a", "x", ""), "1");
  EXPECT_EQ(ini.ReadString("a", "y", "none"), "none");
  EXPECT_TRUE(ini.SectionExists("b"));
  EXPECT_EQ(ini.ReadString("", "z", ""), "4");
  // Each section name is listed once, in the order it first appears.
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"a", "b", ""}));
}

TEST(MemIniFile, IntegersAndBooleans)
{
  const TMemIniFile ini = Parse(
      "[s]\n"
      "dec=42\nneg=-7\nhex=0x1F\nHEX=0XFF\ncolor=0xFFFFFFFF\ndollar=$10\nbarex=x1F\nupperx=X1F\n"
      "bad=12px\nempty=\nspace=1 2\njusthex=0x\n"
      "one=1\ntwo=2\ntrue=true\nzero=0\n");
  // color=0xFFFFFFFF reads as -1 because the 32 bits wrap into int. An empty value, "0x" alone,
  // inner blanks or trailing letters all give the default -99.
  const std::pair<const char*, int> integers[] = {
      {"dec", 42}, {"neg", -7}, {"hex", 31}, {"color", -1},
      // Only "0x"/"0X" marks hexadecimal in a description.
      {"dollar", -99}, {"barex", -99}, {"upperx", -99},
      {"bad", -99}, {"empty", -99}, {"space", -99}, {"justhex", -99}, {"missing", -99},
  };
  for (const auto& [key, value] : integers)
    EXPECT_EQ(ini.ReadInteger("s", key, -99), value) << key;
  // Only the value "1" reads as true here: "2" and "true" read as false rather than falling back
  // to the default, which is used only for a missing key.
  EXPECT_TRUE(ini.ReadBool("s", "one", false));
  EXPECT_FALSE(ini.ReadBool("s", "two", true));
  EXPECT_FALSE(ini.ReadBool("s", "zero", true));
  EXPECT_FALSE(ini.ReadBool("s", "true", false));
  EXPECT_TRUE(ini.ReadBool("s", "missing", true));
  EXPECT_FALSE(ini.ReadBool("s", "missing", false));
}

TEST(MemIniFile, WrittenTextReadsBackTheSame)
{
  TMemIniFile ini = Parse("[FORMINFO]\nclientrect=1,2,3,4\n");
  // The section and key are spelled in a different case from the stored ones, yet the existing
  // line is updated in place and keeps its stored spelling.
  ini.WriteString("forminfo", "CLIENTRECT", "5,6,7,8");
  ini.WriteInteger("FORMINFO", "borderwidth", -3);
  ini.WriteBool("VERSION", "flag", true);
  TStringList lines;
  ini.GetStrings(lines);
  // New keys go to the end of their section, a new section is appended, a bool is written as 1,
  // and lines are joined with CRLF.
  EXPECT_EQ(lines.Text(), "[FORMINFO]\r\nclientrect=5,6,7,8\r\nborderwidth=-3\r\n[VERSION]\r\nflag=1\r\n");
  // Parsing the dumped lines again gives back the written values.
  const TMemIniFile again(lines);
  EXPECT_EQ(again.ReadInteger("forminfo", "borderwidth", 0), -3);
  EXPECT_TRUE(again.ReadBool("version", "flag", false));
  ini.Clear();
  EXPECT_FALSE(ini.SectionExists("forminfo"));
}
