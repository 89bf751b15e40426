#pragma once
// Finding a recipient's mail exchanger with a DNS query of our own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The servers asked: the "nameserver" lines of the resolver configuration
// (entries reading "0.0.0.0" left out), then the fallback servers.
std::vector<std::string> DnsServers(const std::string& resolvConf, const std::vector<std::string>& fallback);

// The MX query for the domain with the given id, recursion desired. Labels
// longer than 63 bytes and empty labels are left out.
std::string BuildMxQuery(const std::string& domain, uint16_t id);

// The exchange name of the first MX answer of a reply to query `id`, without
// the trailing "."; "" when the reply is not for that query, carries an
// error, has no MX answer or is malformed. Every read is checked against the
// reply's length and compression pointers are followed a bounded number of
// times.
std::string ParseMxReply(std::string_view reply, uint16_t id);

// The domain after the first "@" of the address (the whole address without
// one), its mail exchanger asked of every server in turn (SendSettings).
// Raises EZidudaSocketError "Cannot resolve the "domain" MX record." when no
// server names one.
std::string ResolveMx(const std::string& address);
