#include "crash/MxLookup.h"

#include <chrono>
#include <random>

#include "base/FileUtils.h"
#include "base/StrUtils.h"
#include "crash/SendSettings.h"
#include "crash/ZidudaClientSocket.h"
#include "crash/ZidudaSocketError.h"

namespace {

constexpr uint16_t TypeMX = 15;
constexpr uint16_t ClassIN = 1;
constexpr size_t HeaderSize = 12;
// A name has at most 255 bytes, so no honest name needs more pointers than
// this; more means a loop.
constexpr int MaxJumps = 32;

bool Read16(std::string_view data, size_t offset, uint16_t& value)
{
  if (offset > data.size() || data.size() - offset < 2)
    return false;
  value = static_cast<uint16_t>((static_cast<uint8_t>(data[offset]) << 8) | static_cast<uint8_t>(data[offset + 1]));
  return true;
}

// Decodes the name at `offset`. `end` receives the offset after the name as
// written there (after the first pointer when there is one). Returns false
// when the name is malformed.
bool DecodeName(std::string_view data, size_t offset, std::string& name, size_t& end)
{
  name.clear();
  bool jumped = false;
  int jumps = 0;
  for (;;) {
    if (offset >= data.size())
      return false;
    const uint8_t length = static_cast<uint8_t>(data[offset]);
    if (length >= 192) {
      if (offset + 1 >= data.size() || ++jumps > MaxJumps)
        return false;
      if (!jumped)
        end = offset + 2;
      jumped = true;
      offset = static_cast<size_t>((length & 0x3F) << 8 | static_cast<uint8_t>(data[offset + 1]));
      continue;
    }
    if (length >= 64)
      return false;  // the reserved label kinds
    if (length == 0) {
      if (!jumped)
        end = offset + 1;
      if (!name.empty())
        name.pop_back();  // the trailing "."
      return true;
    }
    if (data.size() - offset - 1 < length || name.size() + length + 1 > 255)
      return false;
    name.append(data.substr(offset + 1, length));
    name += '.';
    offset += 1 + length;
  }
}

uint16_t NewQueryId()
{
  static std::mt19937 random(std::random_device{}());
  return static_cast<uint16_t>(random() & 0xFFFF);
}

}  // namespace

std::vector<std::string> DnsServers(const std::string& resolvConf, const std::vector<std::string>& fallback)
{
  std::vector<std::string> servers;
  std::string configuration;
  try {
    configuration = ReadFileBytes(resolvConf);
  } catch (const Exception&) {
    // No resolver configuration: only the fallback servers.
  }
  ForEachLine(configuration, [&servers](std::string_view line) {
    const std::string text = Trim(line);
    if (text.compare(0, 10, "nameserver") != 0 || text.size() <= 10 || (text[10] != ' ' && text[10] != '\t'))
      return;
    std::string server = Trim(std::string_view(text).substr(10));
    const size_t blank = server.find_first_of(" \t#;");
    if (blank != std::string::npos)
      server = Trim(std::string_view(server).substr(0, blank));
    // Only IPv4 servers: the query goes out on an IPv4 socket.
    if (!server.empty() && server != "0.0.0.0" && server.find(':') == std::string::npos)
      servers.push_back(server);
  });
  for (const std::string& server : fallback)
    if (Trim(server) != "0.0.0.0" && !Trim(server).empty())
      servers.push_back(Trim(server));
  return servers;
}

std::string BuildMxQuery(const std::string& domain, uint16_t id)
{
  std::string query;
  query += static_cast<char>(id >> 8);
  query += static_cast<char>(id & 0xFF);
  query += std::string("\x01\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
  size_t start = 0;
  while (start <= domain.size()) {
    size_t dot = domain.find('.', start);
    if (dot == std::string::npos)
      dot = domain.size();
    const size_t length = dot - start;
    if (length > 0 && length < 64) {
      query += static_cast<char>(length);
      query.append(domain, start, length);
    }
    start = dot + 1;
  }
  query += '\0';
  query += std::string("\x00\x0F\x00\x01", 4);
  return query;
}

std::string ParseMxReply(std::string_view reply, uint16_t id)
{
  uint16_t replyId = 0, flags = 0, questions = 0, answers = 0;
  if (!Read16(reply, 0, replyId) || !Read16(reply, 2, flags) || !Read16(reply, 4, questions) ||
      !Read16(reply, 6, answers))
    return {};
  // Our query's answer: a response (QR), no error code.
  if (replyId != id || (flags & 0x8000) == 0 || (flags & 0x000F) != 0)
    return {};
  size_t offset = HeaderSize;
  std::string name;
  for (uint16_t q = 0; q < questions; ++q) {
    size_t end = 0;
    if (!DecodeName(reply, offset, name, end))
      return {};
    offset = end + 4;  // type and class
    if (offset > reply.size())
      return {};
  }
  for (uint16_t a = 0; a < answers; ++a) {
    size_t end = 0;
    uint16_t type = 0, dataClass = 0, dataLength = 0;
    if (!DecodeName(reply, offset, name, end) || !Read16(reply, end, type) || !Read16(reply, end + 2, dataClass) ||
        !Read16(reply, end + 8, dataLength))
      return {};
    const size_t data = end + 10;
    if (data > reply.size() || reply.size() - data < dataLength)
      return {};
    if (type == TypeMX && dataClass == ClassIN && dataLength >= 3) {
      // The exchange after the 16-bit preference; the name may point
      // anywhere in the reply.
      std::string exchange;
      size_t exchangeEnd = 0;
      if (!DecodeName(reply, data + 2, exchange, exchangeEnd) || exchangeEnd > data + dataLength)
        return {};
      return exchange;
    }
    offset = data + dataLength;
  }
  return {};
}

std::string ResolveMx(const std::string& address)
{
  const size_t at = address.find('@');
  const std::string domain = Trim(at == std::string::npos ? address : address.substr(at + 1));
  const TSendSettings& settings = SendSettings();
  for (const std::string& server : DnsServers(settings.ResolvConf, settings.FallbackDnsServers)) {
    try {
      TZidudaClientSocket socket(server, settings.DnsPort, TSocketKind::Datagram, settings.DnsTimeoutMs);
      socket.Connect();
      const uint16_t id = NewQueryId();
      const std::string query = BuildMxQuery(domain, id);
      if (socket.SendText(query) != query.size())
        continue;
      // Datagrams that answer another query (late or forged) are passed
      // over until the server's wait is used up.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings.DnsTimeoutMs);
      while (std::chrono::steady_clock::now() < deadline) {
        const std::string reply = socket.ReadReply();
        uint16_t replyId = 0;
        if (reply.size() < 2)
          continue;
        replyId = static_cast<uint16_t>((static_cast<uint8_t>(reply[0]) << 8) | static_cast<uint8_t>(reply[1]));
        if (replyId != id)
          continue;
        const std::string host = ParseMxReply(reply, id);
        if (!host.empty())
          return host;
        break;
      }
    } catch (const EZidudaSocketError&) {
      // This server did not answer (in time): the next one is asked.
    }
  }
  throw EZidudaSocketError(Format("Cannot resolve the \"%s\" MX record.", domain));
}
