/*
 * BuildMimeBody assembles the text part and the base64 attachments. BuildSmtpMessage puts the
 * headers before it and the final "." after it. DotStuff then escapes the dot lines, so the result
 * can be sent as the DATA. CrLfLines and FoldLineBreaks normalise line breaks in the body and in
 * the header values.
 */
#include "crash/SmtpMessage.h"

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/ReportText.h"

const char* const MessageBoundary = "=_xcjvnxkbhvfkxzhfdbvzldjhfv";

std::string Base64Lines(const std::string& bytes)
{
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // An estimate: four characters per three bytes plus a CR LF per 60 bytes.
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / 60 * 2 + 8);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t left = bytes.size() - i;
    const uint32_t b0 = static_cast<uint8_t>(bytes[i]);
    // Missing bytes count as zero; the '=' below marks them. For "M" the output is "TQ==".
    const uint32_t b1 = left > 1 ? static_cast<uint8_t>(bytes[i + 1]) : 0;
    const uint32_t b2 = left > 2 ? static_cast<uint8_t>(bytes[i + 2]) : 0;
    const uint32_t group = (b0 << 16) | (b1 << 8) | b2;
    out += alphabet[(group >> 18) & 63];
    out += alphabet[(group >> 12) & 63];
    out += left > 1 ? alphabet[(group >> 6) & 63] : '=';
    out += left > 2 ? alphabet[group & 63] : '=';
    const size_t done = i + 3;
    // Every 20 groups (60 bytes, 80 characters) a line ends; the last group always ends one. When
    // both hold, only one CR LF is added.
    if (done % 60 == 0 || done >= bytes.size())
      out += "\r\n";
  }
  return out;
}

std::string CrLfLines(const std::string& text)
{
  std::string out;
  out.reserve(text.size() + text.size() / 32);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      // A CR LF pair gives one CR LF, not two: "a\r\nb" stays as it is, and "a\rb" becomes
      // "a\r\nb".
      if (i + 1 < text.size() && text[i + 1] == '\n')
        ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string FoldLineBreaks(const std::string& value)
{
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\r' && value[i] != '\n') {
      out += value[i];
      continue;
    }
    out += ' ';
    // The whole run is skipped, so "a\r\n\r\nb" becomes "a b".
    while (i + 1 < value.size() && (value[i + 1] == '\r' || value[i + 1] == '\n'))
      ++i;
  }
  return out;
}

std::string BuildMimeBody(const std::string& body, const std::vector<std::string>& attachments)
{
  const std::string boundary = MessageBoundary;
  std::string text = "This is a multi-part message in MIME format\r\n\r\n--" + boundary +
                     "\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\n";
  text += CrLfLines(body);
  text += "\r\n";
  for (const std::string& file : attachments) {
    // Attachments that do not exist are left out without a failure.
    if (!FileExists(file))
      continue;
    // The name is folded so it cannot break out of the quoted header parameter.
    const std::string name = FoldLineBreaks(ExtractFileName(file));
    const std::string type = SameText(ExtractFileExt(name), ".png") ? "image/png" : "application/octet-stream";
    text += "\r\n--" + boundary + "\r\nContent-Type: " + type + ";\r\n        name=\"" + name +
            "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment;\r\n        filename=\"" +
            name + "\"\r\n\r\n";
    // Base64Lines ends with CR LF, so the next "\r\n--" boundary leaves a blank line after the
    // data.
    text += Base64Lines(ReadFileBytes(file));
  }
  // The text part and every attachment end in CR LF, so the closing boundary starts its own line.
  text += "--" + boundary + "--\r\n";
  return text;
}

std::string BuildSmtpMessage(std::time_t date, const std::string& sender, const std::string& subject,
                             const std::string& recipient, const std::string& mimeBody)
{
  // The body ends in CR LF, so the final "." stands on a line of its own.
  return "Date: " + MailDate(date) + "\r\nFrom: <" + FoldLineBreaks(sender) + ">\r\nSubject: " + FoldLineBreaks(subject) +
         "\r\nTo: <" + FoldLineBreaks(recipient) +
         ">\r\nContent-Type: multipart/mixed; boundary=\"" + MessageBoundary +
         "\";\r\nMIME-Version: 1.0\r\nX-Priority: 1\r\nX-Library: ZezevoZiv 4.6\r\n\r\n" + mimeBody + ".";
}

std::string DotStuff(const std::string& data)
{
  // The final "." stays single; every other line starting with "." is
  // doubled.
  const bool endsWithDotLine =
      data == "." || (data.size() >= 2 && data.compare(data.size() - 2, 2, "\n.") == 0);
  // Example: "a\r\n.b\r\n." becomes "a\r\n..b\r\n."; the last dot is copied unchanged.
  const size_t stop = endsWithDotLine ? data.size() - 1 : data.size();
  std::string out;
  out.reserve(data.size() + 16);
  for (size_t i = 0; i < stop; ++i) {
    // The case i == 0 covers a first line that starts with a dot.
    if (data[i] == '.' && (i == 0 || data[i - 1] == '\n'))
      out += '.';
    out += data[i];
  }
  // Appends the final "." when it was held back, and nothing otherwise.
  out.append(data, stop, std::string::npos);
  return out;
}
