// Fuzz target for the SMTP reply reader's checks: the code of any reply and
// whether it is whole, with the rules that must hold between them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crash/ZidudaClientSMTP.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  const int code = SmtpReplyCode(reply);
  if (code < -1 || code > 999999999)
    std::abort();
  if ((code == -1) != (size == 0 || data[0] < '0' || data[0] > '9' ||
                       (size >= 10 && reply.substr(0, 10).find_first_not_of("0123456789") == std::string_view::npos)))
    std::abort();
  const bool complete = SmtpReplyComplete(reply);
  if (complete && (size < 4 || reply.back() != '\n'))
    std::abort();
  return 0;
}
