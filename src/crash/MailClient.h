#pragma once
// Handing the report to the desktop: the mail client (xdg-email) and, when
// that fails, the mailto handler (xdg-open with a mailto: address).

#include <string>
#include <vector>

// "-", digits, letters and bytes of 128 and above stay; every other byte
// becomes "%" and two upper-case hexadecimal digits.
std::string UrlEncode(const std::string& text);

// "mailto:" + recipients + "?Subject=" + subject + "&Body=" + body, three
// CR LF pairs and the report text, subject and body URL-encoded.
std::string MailtoAddress(const std::string& recipients, const std::string& subject, const std::string& body,
                          const std::string& reportText);

// The mail client with the subject, body, attachments (existing files) and
// recipients. Failures: eeEmailMAPIError "Cannot open the MAPI dll." (no
// xdg-email), "Cannot send the MAPI message." (it failed).
bool MapiSend(const std::string& recipients, const std::string& subject, const std::string& body,
              const std::vector<std::string>& files);

// The mailto handler with MailtoAddress. Failure: eeEmailShellError with the
// system's text (or the handler's exit status).
bool MailtoSend(const std::string& recipients, const std::string& subject, const std::string& body,
                const std::string& reportText);
