#pragma once
// The computer's own host name and IPv4 address, as the operating system
// gives them. The name lookup may wait for the name service for seconds: it
// must never run on the thread of the link cycle.

#include <optional>
#include <string>

namespace platform {

// The computer's host name (at most 256 characters); none when it cannot be
// read or is empty.
std::optional<std::string> LocalHostName();

// True for a numeric IPv4 address in dotted decimal, four numbers 0..255
// ("192.168.1.5"); anything else, shortened forms included, is false.
bool IsDottedIPv4(const std::string& text);

// The first IPv4 address the name resolves to, in dotted decimal; none when
// it does not resolve to one. Waits for the name service.
std::optional<std::string> FirstIPv4Address(const std::string& name);

}  // namespace platform
