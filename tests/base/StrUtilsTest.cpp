/*
 * Checks the string helpers: the Format formatter and its errors, integer parsing and printing,
 * line-break normalising, ASCII-only case folding, comparison and search, trimming, replacing, and
 * conversion between code page 1252 and UTF-8. Most tests are tables of inputs and expected
 * outputs checked in a loop, so a new case is one more row. Rejected input is checked through the
 * exact EConvertError message text.
 */
#include <gtest/gtest.h>

#include <limits>

#include "base/Exception.h"
#include "base/StrUtils.h"

// ---------------------------------------------------------------- Format

TEST(Format, Specifiers)
{
  // Each actual value is computed when the table is built, so a Format call that throws ends the
  // whole test before any comparison runs.
  struct Case {
    std::string expected;
    std::string actual;
  };
  // %x and %X both give upper-case digits. On integers a precision is a minimum digit count,
  // zero-padded after the sign ("%.3d" of -5 gives "-005"), and the width then pads with blanks.
  // Negative values under %x or %u show their bits at the argument's own width: 32 for int, 64 for
  // long long. "%1:s" picks an argument by index, and '*' takes the width from the next argument.
  const Case cases[] = {
      {"a 5 b", Format("a %d b", 5)},
      {"-42", Format("%d", -42)},
      {"x=abc.", Format("x=%s.", "abc")},
      {"x=abc.", Format("x=%s.", std::string("abc"))},
      {"100%", Format("%d%%", 100)},
      {"   7|", Format("%4d|", 7)},
      {"7   |", Format("%-4d|", 7)},
      {"  ab|", Format("%4s|", "ab")},
      {"ab  |", Format("%-4s|", "ab")},
      {"abcdef", Format("%2s", "abcdef")},  // a width never cuts
      {"abc", Format("%.3s", "abcdef")},    // a precision does
      {"FF", Format("%x", 255)},
      {"FF", Format("%X", 255)},
      {"0A", Format("%.2x", 10)},
      {"1FE", Format("%.2x", 0x1FE)},  // the precision is a minimum
      {"05", Format("%0.2d", 5)},
      {"12:05:09", Format("%0.2d:%0.2d:%0.2d", 12, 5, 9)},
      {"-005", Format("%.3d", -5)},
      {"  005", Format("%5.3d", 5)},
      {"00042", Format("%05d", 42)},
      {"-0042", Format("%05d", -42)},
      {"FFFFFFFF", Format("%x", -1)},
      {"4294967295", Format("%u", -1)},
      {"FFFFFFFFFFFFFFFF", Format("%x", -1LL)},
      {"18446744073709551615", Format("%u", ~0ULL)},
      {"18446744073709551615", Format("%d", ~0ULL)},
      {"-9223372036854775808", Format("%d", std::numeric_limits<long long>::min())},
      {"   ab", Format("%*s", 5, "ab")},
      {"b a", Format("%1:s %0:s", "a", "b")},
      {"no args", Format("no args")},
      {"", Format("")},
      {"1 2", Format("%d %d", 1, 2, 3)},  // extra arguments are ignored
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.actual, c.expected);
}

TEST(Format, BadFormatsRaiseConvertErrorWithTheFormatText)
{
  // Returns the EConvertError message, or "no error" when nothing is thrown, so a missing throw
  // shows up as a mismatch.
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const EConvertError& e) {
      return e.Message();
    }
    return std::string("no error");
  };
  // The message quotes the whole format, not just the bad specifier. A type mismatch, an unknown
  // conversion such as %f, a trailing '%' and a specifier cut short all give the "invalid or
  // incompatible" text.
  EXPECT_EQ(message([] { Format("%d", "text"); }), "Format '%d' invalid or incompatible with argument");
  EXPECT_EQ(message([] { Format("%s", 5); }), "Format '%s' invalid or incompatible with argument");
  EXPECT_EQ(message([] { Format("%f", 5); }), "Format '%f' invalid or incompatible with argument");
  EXPECT_EQ(message([] { Format("50%", 5); }), "Format '50%' invalid or incompatible with argument");
  EXPECT_EQ(message([] { Format("%5", 5); }), "Format '%5' invalid or incompatible with argument");
  // Too few arguments, whether by count or by an index such as 3:, give the "No argument" text
  // instead.
  EXPECT_EQ(message([] { Format("%d %d", 5); }), "No argument for format '%d %d'");
  EXPECT_EQ(message([] { Format("%3:d", 5); }), "No argument for format '%3:d'");
}

// ---------------------------------------------------------------- StrToInt

TEST(StrToInt, AcceptedTexts)
{
  // Leading blanks and one sign are allowed, and '$', 'x', 'X', '0x' or '0X' marks hexadecimal
  // after the sign, unlike ReadInteger, which takes only "0x"/"0X". Hexadecimal reads 32 bits, so
  // $FFFFFFFF is -1, and a ninth digit is allowed while the value fits, as in $000000001.
  const std::pair<const char*, int> cases[] = {
      {"0", 0},
      {"12", 12},
      {"007", 7},
      {"  12", 12},
      {"+12", 12},
      {"-12", -12},
      {"  -12", -12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"$1F", 31},
      {"$1f", 31},
      {"x10", 16},
      {"X10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"-0x10", -16},
      {"$FFFFFFFF", -1},
      {"$7FFFFFFF", 2147483647},
      {"$000000001", 1},
  };
  for (const auto& [text, value] : cases) {
    EXPECT_EQ(StrToInt(text), value) << text;
    // Starting from 999 shows that the output is really written, even for the "0" case.
    int tried = 999;
    EXPECT_TRUE(TryStrToInt(text, tried)) << text;
    EXPECT_EQ(tried, value) << text;
  }
}

TEST(StrToInt, RejectedTextsRaiseWithTheTextAsGiven)
{
  // Rejected texts include trailing blanks, a leading tab, fractions, doubled signs, a blank after
  // the sign, values outside 32 bits in either base, and "0b" prefixes. The last case is built
  // with length 3 so that its embedded NUL stays in the string.
  const std::string cases[] = {
      "",   " ",  "-", "+", "$", "0x", "x", "12 ", "1 2", "\t12", "1.5", "12a", "abc",
      "--1", "+-1", "- 1", "2147483648", "-2147483649", "99999999999999999999",
      "$100000000", "$G", "0x-1", "0b101", std::string("1\0" "2", 3),
  };
  for (const std::string& text : cases) {
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      // The message quotes the text exactly as it was passed, untrimmed.
      EXPECT_EQ(e.Message(), "'" + text + "' is not a valid integer value");
    }
    int untouched = 77;
    EXPECT_FALSE(TryStrToInt(text, untouched)) << text;
    // StrToIntDef returns the default, instead of throwing, for every text that StrToInt rejects.
    EXPECT_EQ(StrToIntDef(text, -5), -5) << text;
  }
}

TEST(IntToStr, DecimalAndHex)
{
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(-123), "-123");
  // IntToStr takes 64-bit values; the minimum has no positive counterpart, which makes it the edge
  // case for the sign.
  EXPECT_EQ(IntToStr(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  // The width is a minimum digit count: shorter results are zero-padded, longer ones are never
  // cut, and a width of 0 still gives one digit.
  EXPECT_EQ(IntToHex(0xAB, 4), "00AB");
  EXPECT_EQ(IntToHex(0x12345, 2), "12345");
  EXPECT_EQ(IntToHex(0, 0), "0");
}

// ---------------------------------------------------------------- line breaks

TEST(NormalizeLineBreaks, EveryLineEndsInCrLf)
{
  // CR, LF and CRLF each end a line, and the last line gets CRLF even without a break, while empty
  // input stays empty. A CR followed by CRLF counts as two breaks. Everything from the first NUL
  // on is dropped, so a leading NUL gives an empty result.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a", "a\r\n"},
      {"a\r\n", "a\r\n"},
      {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
      {"\r\n", "\r\n"},
      {"\n\r", "\r\n\r\n"},  // LF then a lone CR: two empty lines
      {"a\r\r\nb", "a\r\n\r\nb\r\n"},
      {"a\n\n", "a\r\n\r\n"},
      {std::string("ab\0cd\r\n", 7), "ab\r\n"},
      {std::string("\0abc", 4), ""},
      {"\xE9t\xE9\n", "\xE9t\xE9\r\n"},  // bytes above 0x7F pass unchanged
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(NormalizeLineBreaks(input), expected);
}

// ---------------------------------------------------------------- case and trimming

TEST(CaseHelpers, AsciiOnly)
{
  // Only ASCII letters change case; bytes above 0x7F and the punctuation next to the letter ranges
  // stay as they are.
  EXPECT_EQ(UpperCase("abz\xE9@["), "ABZ\xE9@[");
  EXPECT_EQ(LowerCase("ABZ\xC9"), "abz\xC9");
  EXPECT_TRUE(SameText("Settings", "SETTINGS"));
  EXPECT_FALSE(SameText("Settings", "Setting"));
  EXPECT_FALSE(SameText("\xE9", "\xC9"));
  EXPECT_EQ(CompareText("abc", "ABC"), 0);
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("b", "A"), 0);
  // A string that is a prefix of another sorts before it.
  EXPECT_LT(CompareText("ab", "abc"), 0);
  // '_' (0x5F) sorts after upper-cased letters, as the upper-folded comparison gives.
  EXPECT_LT(CompareText("a", "_"), 0);
  // PosText matches without regard to case and returns a zero-based offset, with an optional start
  // offset. An empty pattern matches at the start, a start equal to the length is allowed, and a
  // start past the end or a pattern longer than the text gives npos.
  EXPECT_EQ(PosText("TITLE%%>", "<%%title%%>x"), 3u);
  EXPECT_EQ(PosText("b", "abab", 2), 3u);
  EXPECT_EQ(PosText("x", "abc"), std::string_view::npos);
  EXPECT_EQ(PosText("", "abc", 3), 3u);
  EXPECT_EQ(PosText("a", "abc", 4), std::string_view::npos);
  EXPECT_EQ(PosText("abcd", "abc"), std::string_view::npos);
}

TEST(Trim, RemovesBlanksAndControlCharacters)
{
  // Blanks and control bytes such as tab, CR, LF and 0x01 go from both ends; TrimLeft and
  // TrimRight each work on one end only.
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(Trim("\xA0x\xA0"), "\xA0x\xA0");  // a no-break space is a character
}

TEST(StringReplaceAll, ScansLeftToRightAndNeverRescansInsertedText)
{
  // Matches are found left to right and the scan resumes after each inserted text: "aaa" with "aa"
  // gives "ba", and replacing "a" with "aa" does not loop. An empty pattern changes nothing.
  EXPECT_EQ(StringReplaceAll("a%%X%%b%%X%%", "%%X%%", "1"), "a1b1");
  EXPECT_EQ(StringReplaceAll("aaa", "aa", "b"), "ba");
  EXPECT_EQ(StringReplaceAll("ab", "a", "aa"), "aab");
  EXPECT_EQ(StringReplaceAll("abc", "", "x"), "abc");
  EXPECT_EQ(StringReplaceAll("abc", "abc", ""), "");
  EXPECT_EQ(StringReplaceAll("Abc", "abc", "x"), "Abc");  // case-sensitive
}

// ---------------------------------------------------------------- code page

TEST(Cp1252, EveryByteRoundTripsThroughUtf8)
{
  // Bytes 1 to 255, including the ones the code page leaves undefined, must each survive
  // Cp1252ToUtf8 and then Utf8ToCp1252 unchanged.
  std::string all;
  for (int b = 1; b < 256; ++b)
    all += static_cast<char>(b);
  EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, KnownMappings)
{
  EXPECT_EQ(Cp1252ToUtf8("\x80"), "\xE2\x82\xAC");    // euro sign
  EXPECT_EQ(Cp1252ToUtf8("\x81"), "\xC2\x81");        // undefined byte: C1 control
  EXPECT_EQ(Cp1252ToUtf8("\x9F"), "\xC5\xB8");        // Y with diaeresis
  EXPECT_EQ(Cp1252ToUtf8("\xE9"), "\xC3\xA9");        // e acute
  EXPECT_EQ(Utf8ToCp1252("\xE2\x80\x94"), "\x97");    // em dash
  EXPECT_EQ(Utf8ToCp1252("\xC2\x80"), "?");           // U+0080 is not in the code page
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");       // CJK
  EXPECT_EQ(Utf8ToCp1252("\xF0\x9F\x98\x80!"), "?!"); // outside the BMP
}

TEST(Cp1252, InvalidUtf8BecomesQuestionMarks)
{
  // A byte that can never start a sequence gives its own '?', and the next byte is then judged
  // alone. A complete multi-byte shape with a forbidden value gives a single '?'. A sequence cut
  // short gives one '?', and the byte that cut it is kept.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF" "b", "a?b"},
      {"\xC0\xAF", "??"},          // overlong lead byte
      {"\xE0\x80\xAF", "?"},       // overlong three-byte form
      {"\xED\xA0\x80", "?"},       // surrogate
      {"\xF4\x90\x80\x80", "?"},   // above U+10FFFF
      {"\xC3", "?"},               // cut short at the end
      {"\xE2\x82" "a", "?a"},      // cut short by an ASCII byte
      {"\x80", "?"},               // stray continuation byte
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(Utf8ToCp1252(input), expected);
}
