/*
 * Asks the operating system for the host name and IPv4 addresses: gethostname gives the name,
 * inet_pton tests dotted text, and getaddrinfo, limited to IPv4 stream entries, resolves a name.
 */
#include "platform/host_address.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>

namespace platform {

std::optional<std::string> LocalHostName() {
  constexpr std::size_t kMaxName = 256;
  std::array<char, kMaxName + 1> name{};
  if (::gethostname(name.data(), kMaxName) != 0) return std::nullopt;
  // A name that fills the buffer need not be terminated.
  name[kMaxName] = '\0';
  std::string text(name.data());
  if (text.empty()) return std::nullopt;
  return text;
}

bool IsDottedIPv4(const std::string& text) {
  in_addr address{};
  return ::inet_pton(AF_INET, text.c_str(), &address) == 1;
}

std::optional<std::string> FirstIPv4Address(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // found is checked for nullptr as well, so a success with no entries also yields none.
  if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return std::nullopt;
  std::optional<std::string> text;
  // The loop stops at the first entry that converts; entries of another family are skipped despite
  // the IPv4 hint.
  for (const addrinfo* a = found; a != nullptr && !text; a = a->ai_next) {
    if (a->ai_family != AF_INET || a->ai_addr == nullptr) continue;
    const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
    std::array<char, INET_ADDRSTRLEN> dotted{};
    if (::inet_ntop(AF_INET, &ipv4->sin_addr, dotted.data(), dotted.size()) != nullptr) text = dotted.data();
  }
  ::freeaddrinfo(found);
  return text;
}

}  // namespace platform
