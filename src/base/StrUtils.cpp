/*
 * Implements the string helpers declared with it: printf-like formatting over a TFormatArg array,
 * integer parsing and printing, line-break normalising, ASCII case and trim helpers, and
 * conversion between Windows-1252 and UTF-8. FormatArgs walks the format once, reading each
 * specifier's index, flags, width and precision and then taking one argument per value, with
 * Digits producing the digits of every number. The table Cp1252High serves both directions of the
 * code-page conversion: forward by indexing, backward by a linear search in Cp1252Byte. Case rules
 * touch only ASCII letters, so bytes from 0x80 up keep their value everywhere.
 */
#include "base/StrUtils.h"

#include <algorithm>
#include <limits>

#include "base/Exception.h"

namespace {

[[noreturn]] void RaiseInvalidFormat(std::string_view format)
{
  throw EConvertError("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

[[noreturn]] void RaiseArgumentMissing(std::string_view format)
{
  throw EConvertError("No argument for format '" + std::string(format) + "'");
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char UpperChar(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Digits of an unsigned magnitude in base 10 or 16 (upper-case).
std::string Digits(uint64_t value, unsigned base)
{
  // The buffer holds 24 characters, more than the 20 decimal digits of the largest 64-bit value;
  // the do-while writes at least one digit, so 0 gives "0".
  static const char digitChars[] = "0123456789ABCDEF";
  char buffer[24];
  char* end = buffer + sizeof buffer;
  char* p = end;
  do {
    *--p = digitChars[value % base];
    value /= base;
  } while (value != 0);
  return std::string(p, end);
}

// The magnitude an unsigned specifier shows for an argument: negative 32-bit
// values as their 32-bit pattern, everything else as its 64-bit pattern.
uint64_t UnsignedValue(const TFormatArg& arg)
{
  // Example: an int -1 (not wide) gives 0xFFFFFFFF, so %x shows FFFFFFFF, while a long -1 shows
  // sixteen F's. An unsigned 64-bit value stored as a negative Number gets its original value back
  // from the cast.
  const int64_t n = arg.Number();
  if (n < 0 && !arg.IsWide())
    return static_cast<uint32_t>(static_cast<int32_t>(n));
  return static_cast<uint64_t>(n);
}

// Parses the decimal number or "*" at format[pos]; -1 when neither is there.
int ReadCount(std::string_view format, size_t& pos, const TFormatArg* args, size_t count,
              size_t& nextArg)
{
  // A '*' takes the next argument in order, from the same counter the value uses, so "%*d" with
  // (5, 42) reads width 5 from the first argument and prints 42 from the second.
  if (pos < format.size() && format[pos] == '*') {
    ++pos;
    if (nextArg >= count)
      RaiseArgumentMissing(format);
    const TFormatArg& arg = args[nextArg++];
    if (arg.IsText())
      RaiseInvalidFormat(format);
    // A negative count from an argument means none, as a missing one would.
    const int64_t n = arg.Number();
    return n < 0 ? -1 : static_cast<int>(std::min<int64_t>(n, 1 << 20));
  }
  // -1 tells the caller that no count was given; FormatArgs treats a width of -1 as no padding.
  if (pos >= format.size() || !IsDigit(format[pos]))
    return -1;
  int64_t n = 0;
  while (pos < format.size() && IsDigit(format[pos])) {
    // Counts are capped at 1 << 20 while the digits are read, so a long digit run can neither
    // overflow n nor ask for unbounded padding.
    n = std::min<int64_t>(n * 10 + (format[pos] - '0'), 1 << 20);
    ++pos;
  }
  return static_cast<int>(n);
}

}  // namespace

std::string FormatArgs(std::string_view format, const TFormatArg* args, size_t count)
{
  std::string result;
  result.reserve(format.size() + 16);
  size_t nextArg = 0;
  size_t pos = 0;
  while (pos < format.size()) {
    const char c = format[pos++];
    if (c != '%') {
      result += c;
      continue;
    }
    if (pos >= format.size())
      RaiseInvalidFormat(format);
    // "%%" is handled before any flags are read, so it never uses an argument.
    if (format[pos] == '%') {
      result += '%';
      ++pos;
      continue;
    }

    // Optional argument index "n:".
    size_t scan = pos;
    while (scan < format.size() && IsDigit(format[scan]))
      ++scan;
    // Digits count as an index only when ':' follows them; otherwise they are left for the width.
    if (scan > pos && scan < format.size() && format[scan] == ':') {
      size_t index = 0;
      for (size_t i = pos; i < scan; ++i)
        index = std::min<size_t>(index * 10 + static_cast<size_t>(format[i] - '0'), count + 1);
      // Later specifiers continue from here, e.g. "%1:s %s" uses argument 1 and then argument 2.
      nextArg = index;
      pos = scan + 1;
    }

    bool leftAlign = false;
    if (pos < format.size() && format[pos] == '-') {
      leftAlign = true;
      ++pos;
    }
    // The '0' is only peeked at here; ReadCount still reads it as the first width digit, so "%05d"
    // gives width 5 with zero padding.
    const bool zeroPad = pos < format.size() && format[pos] == '0';
    const int width = ReadCount(format, pos, args, count, nextArg);
    int precision = -1;
    if (pos < format.size() && format[pos] == '.') {
      ++pos;
      precision = ReadCount(format, pos, args, count, nextArg);
      // A '.' with no digits means precision 0, and so does a '*' whose argument is negative.
      if (precision < 0)
        precision = 0;
    }
    if (pos >= format.size())
      RaiseInvalidFormat(format);
    const char type = UpperChar(format[pos++]);
    // This check comes after width and precision, because a '*' there may already have used
    // arguments.
    if (nextArg >= count)
      RaiseArgumentMissing(format);
    const TFormatArg& arg = args[nextArg++];

    std::string body;
    std::string sign;
    bool isNumber = true;
    switch (type) {
    case 'S':
      if (!arg.IsText())
        RaiseInvalidFormat(format);
      body = arg.Text();
      // For %s the precision cuts the text, e.g. %.3s of "abcdef" gives "abc", and %.0s gives an
      // empty string.
      if (precision >= 0 && static_cast<size_t>(precision) < body.size())
        body.resize(static_cast<size_t>(precision));
      isNumber = false;
      break;
    case 'D': {
      if (arg.IsText())
        RaiseInvalidFormat(format);
      const int64_t n = arg.Number();
      // A wide unsigned argument may hold a negative Number after wrapping, so IsUnsigned is
      // checked before the sign, and the cast restores its value.
      if (arg.IsUnsigned() || n >= 0) {
        body = Digits(static_cast<uint64_t>(n), 10);
      } else {
        sign = "-";
        // Negating in unsigned arithmetic gives the magnitude of every negative value, the
        // smallest int64 included, where -n would overflow.
        body = Digits(0 - static_cast<uint64_t>(n), 10);
      }
      break;
    }
    case 'U':
      if (arg.IsText())
        RaiseInvalidFormat(format);
      body = Digits(UnsignedValue(arg), 10);
      break;
    case 'X':
      if (arg.IsText())
        RaiseInvalidFormat(format);
      body = Digits(UnsignedValue(arg), 16);
      break;
    default:
      RaiseInvalidFormat(format);
    }

    // Precision pads the digits only, after the sign has been split off: %.4d of -42 gives
    // "-0042".
    if (isNumber && precision > 0 && body.size() < static_cast<size_t>(precision))
      body.insert(0, static_cast<size_t>(precision) - body.size(), '0');
    const size_t length = sign.size() + body.size();
    // Padding counts sign and digits together; when the width is absent (-1) or no larger than
    // that length, nothing is added.
    const size_t padding = width > 0 && static_cast<size_t>(width) > length ? static_cast<size_t>(width) - length : 0;
    if (leftAlign) {
      result += sign;
      result += body;
      result.append(padding, ' ');
    } else if (zeroPad && isNumber && precision < 0) {
      result += sign;
      result.append(padding, '0');
      result += body;
    } else {
      result.append(padding, ' ');
      result += sign;
      result += body;
    }
  }
  return result;
}

// ---------------------------------------------------------------------------

bool TryStrToInt(const std::string& s, int& value)
{
  size_t pos = 0;
  // Only blanks are skipped in front; a leading tab, or any character after the digits, makes the
  // text invalid.
  while (pos < s.size() && s[pos] == ' ')
    ++pos;
  bool negative = false;
  if (pos < s.size() && (s[pos] == '-' || s[pos] == '+')) {
    negative = s[pos] == '-';
    ++pos;
  }
  bool hex = false;
  // The sign comes before the hex prefix, so "-$10" reads as -16. A '0' followed by 'x' or 'X' is
  // matched in the else branch.
  if (pos < s.size() && (s[pos] == '$' || s[pos] == 'x' || s[pos] == 'X')) {
    hex = true;
    ++pos;
  } else if (pos + 1 < s.size() && s[pos] == '0' && (s[pos + 1] == 'x' || s[pos + 1] == 'X')) {
    hex = true;
    pos += 2;
  }
  // Empty text, a lone sign or a prefix without digits fails here.
  if (pos >= s.size())
    return false;

  uint64_t magnitude = 0;
  for (; pos < s.size(); ++pos) {
    const char c = s[pos];
    unsigned digit;
    if (IsDigit(c))
      digit = static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f')
      digit = static_cast<unsigned>(c - 'a' + 10);
    else if (hex && c >= 'A' && c <= 'F')
      digit = static_cast<unsigned>(c - 'A' + 10);
    else
      return false;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    // Checking after each digit keeps magnitude below 2^32 before the next multiply, so the 64-bit
    // arithmetic cannot overflow.
    if (magnitude > 0xFFFFFFFFu)
      return false;
  }

  if (hex) {
    // Hexadecimal text stands for a 32-bit pattern; a sign negates it in 32 bits.
    uint32_t bits = static_cast<uint32_t>(magnitude);
    // Examples: "-$1" gives bits 0xFFFFFFFF, i.e. -1; "$80000000" gives the smallest int;
    // "-$FFFFFFFF" gives 1.
    if (negative)
      bits = 0u - bits;
    value = static_cast<int32_t>(bits);
    return true;
  }
  // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" is rejected.
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude > limit)
    return false;
  // Negating in 64 bits avoids an int overflow for the magnitude 2147483648.
  value = negative ? static_cast<int>(-static_cast<int64_t>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

int StrToInt(const std::string& s)
{
  int value = 0;
  if (!TryStrToInt(s, value))
    throw EConvertError("'" + s + "' is not a valid integer value");
  return value;
}

int StrToIntDef(const std::string& s, int defaultValue)
{
  int value = 0;
  return TryStrToInt(s, value) ? value : defaultValue;
}

std::string IntToStr(int64_t value)
{
  if (value < 0)
    return "-" + Digits(0 - static_cast<uint64_t>(value), 10);
  return Digits(static_cast<uint64_t>(value), 10);
}

std::string IntToHex(uint64_t value, int digits)
{
  std::string text = Digits(value, 16);
  // Digits are never cut: IntToHex(0x1234, 2) gives "1234".
  if (digits > 0 && text.size() < static_cast<size_t>(digits))
    text.insert(0, static_cast<size_t>(digits) - text.size(), '0');
  return text;
}

// ---------------------------------------------------------------------------

std::string NormalizeLineBreaks(std::string_view text)
{
  // Everything from the first NUL on is dropped before the text is split.
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos)
    text = text.substr(0, nul);
  std::string result;
  result.reserve(text.size() + text.size() / 16 + 2);
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = text.find_first_of("\r\n", pos);
    // The last line gets CR LF as well, so "a\nb" becomes "a\r\nb\r\n"; text that ends in a line
    // break adds no empty line, because the loop ends once pos reaches the end.
    if (end == std::string_view::npos) {
      result.append(text.substr(pos));
      result += "\r\n";
      break;
    }
    result.append(text.substr(pos, end - pos));
    result += "\r\n";
    pos = end + 1;
    // CR LF is one break; CR CR or LF CR gives an empty line between them.
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n')
      ++pos;
  }
  return result;
}

// ---------------------------------------------------------------------------

std::string UpperCase(std::string_view s)
{
  std::string result(s);
  for (char& c : result)
    c = UpperChar(c);
  return result;
}

std::string LowerCase(std::string_view s)
{
  std::string result(s);
  for (char& c : result)
    c = LowerChar(c);
  return result;
}

int CompareText(std::string_view a, std::string_view b)
{
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared as unsigned after ASCII upper-casing, so bytes from 0x80 up sort after
    // all of ASCII; the result is their difference, not only its sign.
    const int ca = static_cast<unsigned char>(UpperChar(a[i]));
    const int cb = static_cast<unsigned char>(UpperChar(b[i]));
    if (ca != cb)
      return ca - cb;
  }
  // With equal common parts, the shorter text orders first.
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b)
{
  // The length test skips the byte loop for texts of different lengths.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

size_t PosText(std::string_view needle, std::string_view haystack, size_t from)
{
  // The test is written as a subtraction so that from + needle.size() cannot overflow. An empty
  // needle returns from itself, because the first loop pass matches with k == 0.
  if (from > haystack.size() || needle.size() > haystack.size() - from)
    return std::string_view::npos;
  const size_t last = haystack.size() - needle.size();
  for (size_t i = from; i <= last; ++i) {
    size_t k = 0;
    while (k < needle.size() && UpperChar(haystack[i + k]) == UpperChar(needle[k]))
      ++k;
    if (k == needle.size())
      return i;
  }
  return std::string_view::npos;
}

namespace {
// The unsigned compare trims NUL, tab, CR, LF, the other controls and the blank, and keeps every
// byte from 0x80 up.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string TrimLeft(std::string_view s)
{
  size_t begin = 0;
  while (begin < s.size() && IsTrimmed(s[begin]))
    ++begin;
  return std::string(s.substr(begin));
}

std::string TrimRight(std::string_view s)
{
  size_t end = s.size();
  while (end > 0 && IsTrimmed(s[end - 1]))
    --end;
  return std::string(s.substr(0, end));
}

std::string Trim(std::string_view s)
{
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && IsTrimmed(s[begin]))
    ++begin;
  while (end > begin && IsTrimmed(s[end - 1]))
    --end;
  return std::string(s.substr(begin, end - begin));
}

std::string StringReplaceAll(std::string_view s, std::string_view from, std::string_view to)
{
  // An empty pattern would be found at every position without advancing, so the text comes back
  // unchanged.
  if (from.empty())
    return std::string(s);
  std::string result;
  result.reserve(s.size());
  size_t pos = 0;
  for (;;) {
    const size_t hit = s.find(from, pos);
    if (hit == std::string_view::npos)
      break;
    result.append(s.substr(pos, hit - pos));
    result.append(to);
    // Scanning resumes after the match in s, never in the inserted text, e.g. "aaa" with "aa" ->
    // "b" gives "ba".
    pos = hit + from.size();
  }
  result.append(s.substr(pos));
  return result;
}

// ---------------------------------------------------------------------------

namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252; the five bytes the code
// page leaves undefined stand for the C1 control of the same number.
constexpr char32_t Cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Encodes in one, two or three bytes by the thresholds 0x80 and 0x800, e.g. 0xE9 gives C3 A9.
void AppendUtf8(std::string& out, char32_t cp)
{
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The Windows-1252 byte of a code point, or '?' when the code page lacks it.
char Cp1252Byte(char32_t cp)
{
  // Code points that are their own byte are returned directly. The others are searched for in
  // Cp1252High, where the index i gives the byte 0x80 + i.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<char>(cp);
  for (int i = 0; i < 32; ++i)
    if (Cp1252High[i] == cp)
      return static_cast<char>(0x80 + i);
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text)
{
  std::string result;
  result.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes below 0x80 are copied, 0x80..0x9F go through the table, and 0xA0..0xFF encode as the
    // code point of the same value.
    if (byte < 0x80)
      result += c;
    else if (byte < 0xA0)
      AppendUtf8(result, Cp1252High[byte - 0x80]);
    else
      AppendUtf8(result, byte);
  }
  return result;
}

char32_t Cp1252CodePoint(unsigned char byte)
{
  return byte >= 0x80 && byte < 0xA0 ? Cp1252High[byte - 0x80] : byte;
}

std::string Utf8ToCp1252(std::string_view text)
{
  std::string result;
  result.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80) {
      result += static_cast<char>(lead);
      ++pos;
      continue;
    }
    // Sequence length and the smallest code point it may encode (no overlong forms).
    size_t length;
    char32_t cp;
    char32_t minimum;
    // Leads 0x80..0xC1 and 0xF5..0xFF can never start a valid sequence; each becomes one '?' and
    // uses only that byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2; cp = lead & 0x1F; minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3; cp = lead & 0x0F; minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4; cp = lead & 0x07; minimum = 0x10000;
    } else {
      result += '?';
      ++pos;
      continue;
    }
    size_t used = 1;
    // The loop stops at the first byte that is not a continuation byte, so a cut sequence such as
    // C3 followed by 'A' gives '?' and then 'A', with the 'A' not consumed.
    while (used < length && pos + used < text.size() &&
           (static_cast<unsigned char>(text[pos + used]) & 0xC0) == 0x80) {
      cp = (cp << 6) | (static_cast<unsigned char>(text[pos + used]) & 0x3F);
      ++used;
    }
    pos += used;
    // Overlong forms (E0 80 80 gives 0, below 0x800), values above U+10FFFF and UTF-16 surrogates
    // each become one '?'. Valid code points go through Cp1252Byte, which also gives '?' for
    // characters outside the code page.
    if (used < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      result += '?';
    else
      result += Cp1252Byte(cp);
  }
  return result;
}
