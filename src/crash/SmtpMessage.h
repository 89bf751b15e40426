#pragma once
// The mail as it goes over SMTP: base64 in lines, the MIME body with the
// attachments, the headers, and the escaping of the data.

#include <ctime>
#include <string>
#include <vector>

// The fixed MIME boundary of every report mail.
extern const char* const MessageBoundary;

// Standard base64 with "=" padding; CR LF after every 60 input bytes (80
// characters) and after the last group. "" gives "".
std::string Base64Lines(const std::string& bytes);

// Line breaks of any kind (CR LF, lone CR, lone LF) as CR LF.
std::string CrLfLines(const std::string& text);

// A header value on one line: every run of CR and LF becomes one space, so a
// value can neither add a header nor end the header block.
std::string FoldLineBreaks(const std::string& value);

// The multi-part body: the text part with `body`, then every attachment that
// names an existing file (PNG as image/png, anything else as
// application/octet-stream), then the closing boundary.
std::string BuildMimeBody(const std::string& body, const std::vector<std::string>& attachments);

// Headers, body part and the final "." of the DATA (the command routine adds
// the CR LF after it). Line breaks in the values are folded.
std::string BuildSmtpMessage(std::time_t date, const std::string& sender, const std::string& subject,
                             const std::string& recipient, const std::string& mimeBody);

// SMTP transparency: a line of the data that starts with "." gets a second
// one, so the server neither ends the data there nor drops the dot. The
// final "." line (the data's last line when it is exactly ".") is kept.
std::string DotStuff(const std::string& data);
