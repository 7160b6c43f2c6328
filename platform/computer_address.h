#pragma once
// The computer's own IP address, kept current off the caller's thread.
// Finding it means a name lookup, which can wait for the name service for
// seconds; a caller on the thread of the 10 ms link cycle (the refresh pass,
// which shows it on the Settings page after "IP PC:  ") never looks it up
// itself: it takes the address a lookup on a thread of its own found last,
// and such a lookup runs at the first call and then at most every few
// seconds.
//
// Qt-free.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The computer's address from its host name:
// - no host name: "0.0.0.0";
// - a name that begins with a digit: the name itself when it is a dotted
//   IPv4 address, else "";
// - any other name: the first IPv4 address it resolves to, else "".
std::string ComputerAddressText(const std::optional<std::string>& hostName,
                                const std::function<std::optional<std::string>(const std::string&)>& resolve);

// ComputerAddressText of the system's host name and name service. Waits
// for the name service.
std::string LookUpComputerAddress();

// The last address found, with the lookups behind it.
class ComputerAddress {
 public:
  using Lookup = std::function<std::string()>;
  static constexpr std::chrono::seconds kDefaultInterval{5};

  explicit ComputerAddress(Lookup lookup = LookUpComputerAddress,
                           std::chrono::steady_clock::duration interval = kDefaultInterval);
  ~ComputerAddress();
  ComputerAddress(const ComputerAddress&) = delete;
  ComputerAddress& operator=(const ComputerAddress&) = delete;

  // The address the last finished lookup found; "" before the first has
  // finished. Never waits: when no lookup runs and the last one started at
  // least `interval` ago (or none has started yet), it starts one on a
  // thread of its own and returns at once.
  std::string Current();

  // Another way to look the address up; the next Current() starts a lookup
  // with it at once, and what a lookup of the old way still finds is
  // dropped.
  void SetLookup(Lookup lookup);

 private:
  struct Shared;
  // Shared with the lookup threads, which may outlive this object: a
  // lookup stuck in the name service is never waited for, not even when
  // the window closes.
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform
