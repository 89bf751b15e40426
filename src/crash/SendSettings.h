#pragma once
// Where the mail roads look things up and how long they wait. The defaults
// are the ones the reporter ships with; tests point them at servers on the
// local machine and shorten the waits.

#include <cstdint>
#include <string>
#include <vector>

struct TSendSettings {
  // Wait for a connection, for a send to make progress and for a reply.
  int SmtpTimeoutMs = 30000;
  // Once a reply has started, the silence after which it counts as whole
  // (a reply that ends properly never waits for it).
  int ReplyQuietMs = 1000;
  // Mail-exchanger lookup: the resolver configuration read for "nameserver"
  // lines, the servers asked after those, their port and the wait for each.
  std::string ResolvConf = "/etc/resolv.conf";
  std::vector<std::string> FallbackDnsServers = {"9.9.9.9"};
  uint16_t DnsPort = 53;
  int DnsTimeoutMs = 30000;
  // The desktop's mail client and the mailto handler: how long their start
  // is waited for before they count as handed the message.
  int MailClientTimeoutMs = 30000;
  int MailtoTimeoutMs = 10000;
};

// The settings every mail road reads. Change them before a report runs.
TSendSettings& SendSettings();
