// Fuzz target for the DNS reply parser of the mail-exchanger lookup: any
// bytes parse without reading outside them or looping, and a host that comes
// back is a plausible name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "crash/MxLookup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  // The id the reply is checked against is the reply's own, so the parser
  // goes past the header check.
  const uint16_t id = size >= 2 ? static_cast<uint16_t>(data[0] << 8 | data[1]) : 0;
  const std::string host = ParseMxReply(reply, id);
  if (host.size() > 255)
    std::abort();
  if (!host.empty() && ParseMxReply(reply, static_cast<uint16_t>(id + 1)) != "")
    std::abort();
  return 0;
}
