#pragma once
// Text helpers on 8-bit (Windows-1252) strings.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// printf-style formatting with the classic specifiers: %s %d %u %x %X with
// widths, precision (%.2x pads with zeros to 2 digits, %0.2d likewise), "-"
// for left alignment and %% for a percent sign.
//
// The full form is "%" [index ":"] ["-"] [width] ["." precision] type, where
// width and precision may be "*" (taken from the next argument). A width
// starting with "0" pads numbers with zeros instead of blanks. For %d, %u, %x
// and %X the precision is the least number of digits; for %s it is the most
// characters shown. Both %x and %X give upper-case digits, as the program's
// texts expect. Negative values of 32-bit arguments are shown by %u, %x and %X
// as 32-bit two's complement, those of 64-bit arguments as 64-bit.
//
// Arguments are strings or integers. A mismatch, an unknown type letter or a
// lone "%" at the end raises EConvertError "Format '%s' invalid or
// incompatible with argument"; a missing argument raises EConvertError "No
// argument for format '%s'" (the format text in both).
class TFormatArg {
public:
  TFormatArg(const std::string& s) : FIsText(true), FText(s) {}
  TFormatArg(const char* s) : FIsText(true), FText(s ? s : "") {}
  TFormatArg(std::string_view s) : FIsText(true), FText(s) {}
  TFormatArg(int v) : FNumber(v) {}
  TFormatArg(unsigned v) : FNumber(v) {}
  TFormatArg(long v) : FNumber(v), FIsWide(true) {}
  TFormatArg(unsigned long v) : FNumber(static_cast<int64_t>(v)), FIsWide(true), FIsUnsigned(true) {}
  TFormatArg(long long v) : FNumber(v), FIsWide(true) {}
  TFormatArg(unsigned long long v) : FNumber(static_cast<int64_t>(v)), FIsWide(true), FIsUnsigned(true) {}

  bool IsText() const { return FIsText; }
  const std::string& Text() const { return FText; }
  int64_t Number() const { return FNumber; }
  // True for 64-bit arguments (long, long long and their unsigned forms).
  bool IsWide() const { return FIsWide; }
  // True for unsigned 64-bit arguments, whose Number() may have wrapped.
  bool IsUnsigned() const { return FIsUnsigned; }

private:
  bool FIsText = false;
  std::string FText;
  int64_t FNumber = 0;
  bool FIsWide = false;
  bool FIsUnsigned = false;
};
std::string FormatArgs(std::string_view format, const TFormatArg* args, size_t count);
template <typename... Args>
std::string Format(std::string_view format, const Args&... args)
{
  const TFormatArg list[] = {TFormatArg(args)..., TFormatArg(0)};
  return FormatArgs(format, list, sizeof...(Args));
}

// Reads an integer: optional leading blanks, an optional sign, then decimal
// digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Anything
// else, including empty text, trailing characters and overflow of 32 bits,
// raises EConvertError "'%s' is not a valid integer value" with the text as
// given. Decimal values must lie in the int range; hexadecimal ones may use
// all 32 bits ("$FFFFFFFF" reads as -1), as colour values are written so.
int StrToInt(const std::string& s);
// As StrToInt, returning the default instead of raising.
int StrToIntDef(const std::string& s, int defaultValue);
bool TryStrToInt(const std::string& s, int& value);
std::string IntToStr(int64_t value);
// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(uint64_t value, int digits);

// Line breaks: splits at CR LF, lone CR and lone LF and joins with CR LF after
// every line, the last included. A NUL byte ends the text. "" stays "".
std::string NormalizeLineBreaks(std::string_view text);
// Calls line(std::string_view) for each line NormalizeLineBreaks would give
// (CR LF, a lone CR and a lone LF end a line; NUL ends the text; no empty
// line after a last line break), without copying the text.
template <class TLineFunction>
void ForEachLine(std::string_view text, TLineFunction&& line)
{
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    text = text.substr(0, nul);
  size_t pos = 0;
  while (pos < text.size()) {
    // The next LF, then whether a CR comes first (memchr scans fast).
    const char* start = text.data() + pos;
    const size_t left = text.size() - pos;
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', left));
    const size_t lineFeed = lf != nullptr ? static_cast<size_t>(lf - start) : left;
    const auto* cr = static_cast<const char*>(std::memchr(start, '\r', lineFeed));
    const size_t length = cr != nullptr ? static_cast<size_t>(cr - start) : lineFeed;
    line(std::string_view(start, length));
    pos += length + 1;
    if (cr != nullptr && length + 1 == lineFeed)
      ++pos;  // CR LF
  }
}

// ASCII-only case helpers (bytes 0x80..0xFF are left alone).
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
// First position of needle in haystack without regard to ASCII case, or npos.
size_t PosText(std::string_view needle, std::string_view haystack, size_t from = 0);
// Trims blanks and control characters (<= ' ') from both ends.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
// Replaces every non-overlapping occurrence, scanning left to right; the
// inserted text is not scanned again.
std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to);

// Windows-1252 <-> UTF-8. Bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D map to U+0081 etc.
// Characters that Windows-1252 cannot hold, and invalid UTF-8, become "?".
std::string Cp1252ToUtf8(std::string_view text);
std::string Utf8ToCp1252(std::string_view text);
// The Unicode code point of one Windows-1252 byte.
char32_t Cp1252CodePoint(unsigned char byte);
