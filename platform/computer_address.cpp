#include "platform/computer_address.h"

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/host_address.h"

namespace platform {

std::string ComputerAddressText(const std::optional<std::string>& hostName,
                                const std::function<std::optional<std::string>(const std::string&)>& resolve) {
  if (!hostName || hostName->empty()) return "0.0.0.0";
  const char first = hostName->front();
  if (first >= '0' && first <= '9') return IsDottedIPv4(*hostName) ? *hostName : std::string();
  return resolve(*hostName).value_or(std::string());
}

std::string LookUpComputerAddress() {
  return ComputerAddressText(LocalHostName(), FirstIPv4Address);
}

struct ComputerAddress::Shared {
  std::mutex mutex;
  Lookup lookup;
  std::chrono::steady_clock::duration interval{};
  std::string address;
  bool running = false;
  bool started = false;  // a lookup has been started with the present way
  std::chrono::steady_clock::time_point lastStart{};
  // Counted up by SetLookup: a lookup started before finds nothing of use.
  unsigned generation = 0;
};

ComputerAddress::ComputerAddress(Lookup lookup, std::chrono::steady_clock::duration interval)
    : shared_(std::make_shared<Shared>()) {
  shared_->lookup = std::move(lookup);
  shared_->interval = interval;
}

ComputerAddress::~ComputerAddress() = default;

std::string ComputerAddress::Current() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  Shared& s = *shared_;
  const auto now = std::chrono::steady_clock::now();
  if (!s.running && s.lookup && (!s.started || now - s.lastStart >= s.interval)) {
    s.running = true;
    s.started = true;
    s.lastStart = now;
    try {
      std::thread([shared = shared_, lookup = s.lookup, generation = s.generation] {
        std::optional<std::string> found;
        try {
          found = lookup();
        } catch (...) {
          // A lookup that fails finds nothing; the address stays.
        }
        std::lock_guard<std::mutex> done(shared->mutex);
        if (generation != shared->generation) return;
        if (found) shared->address = std::move(*found);
        shared->running = false;
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had now: the address stays, the next call tries
      // again after the interval.
      s.running = false;
    }
  }
  return s.address;
}

void ComputerAddress::SetLookup(Lookup lookup) {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  Shared& s = *shared_;
  s.lookup = std::move(lookup);
  ++s.generation;
  s.running = false;
  s.started = false;
}

}  // namespace platform
