// fake-analyzer: serves simulated analyzers over TCP so that the station can
// be tried without hardware.
//
//   fake-analyzer --address 127.0.0.1 [--address 127.0.0.2 ...] [options]
//   fake-analyzer --address 127.0.0.1-20 --model KVR-M2 --speed 100

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fake_analyzer/fake_server.h"

namespace {

// Written only by the signal handler and read by the pump loop; volatile sig_atomic_t is the type
// a handler may set.
volatile std::sig_atomic_t g_stop = 0;

// The handler only raises the flag, so the loop ends within one Pump plus one 2 ms Wait.
void OnSignal(int) { g_stop = 1; }

// Printed for --help and appended to the missing-value and unknown-option errors.
const char kUsage[] =
    "usage: fake-analyzer --address A [--address A ...] [options]\n"
    "  --address A            serve an analyzer at the IPv4 address A; the last number\n"
    "                         may be a range, as in 127.0.0.1-20\n"
    "  --model NAME           KVR-M1, KVR-M2, KVR-M3 or KVR-M4 (default KVR-M1)\n"
    "  --port P               TCP port (default 5003; 0: a free port per analyzer)\n"
    "  --speed S              device seconds per second (default 1)\n"
    "  --capacity AH          capacity of the simulated cell in Ah (default 2)\n"
    "  --soc X                its initial state of charge, 0 to 1 (default 0.5)\n"
    "  --object-disconnected  report that no Object is connected\n"
    "Every option applies to every address. Stop with Ctrl+C.\n";

// Succeeds only if from_chars consumes the whole text, so "1.5x" and an empty string fail; "nan"
// and "inf" parse.
bool ParseDouble(std::string_view text, double* out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Whole text required; from_chars takes no minus sign for unsigned types, so "-1" fails.
bool ParseUnsigned(std::string_view text, unsigned* out) {
  const auto r = std::from_chars(text.data(), text.data() + text.size(), *out);
  return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// "127.0.0.1-20" gives 127.0.0.1 .. 127.0.0.20; anything else is one address.
bool ExpandAddress(const std::string& text, std::vector<std::string>* out) {
  const auto dash = text.find('-');
  if (dash == std::string::npos) {
    out->push_back(text);
    return true;
  }
  const auto dot = text.rfind('.', dash);
  unsigned first = 0, last = 0;
  // Rejected: no dot before the dash, a non-numeric end, first above last, or last above 255.
  if (dot == std::string::npos || !ParseUnsigned(std::string_view(text).substr(dot + 1, dash - dot - 1), &first) ||
      !ParseUnsigned(std::string_view(text).substr(dash + 1), &last) || first > last || last > 255) {
    return false;
  }
  for (unsigned n = first; n <= last; ++n) out->push_back(text.substr(0, dot + 1) + std::to_string(n));
  return true;
}

// Returns 1 so that main can write `return Fail(...)`.
int Fail(const std::string& message) {
  std::fprintf(stderr, "fake-analyzer: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> addresses;
  fake::FakeAnalyzerConfig config;
  config.keep_history = false;  // a long-running process keeps no traffic log
  unsigned port = fake::kAnalyzerPort;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Flags without a value are handled before the lookahead is consumed; every other option takes
    // the next argument, even one starting with "--".
    const bool has_value = i + 1 < argc;
    const std::string value = has_value ? argv[i + 1] : "";
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--object-disconnected") {
      config.object_connected = false;
      continue;
    }
    if (!has_value) return Fail("missing value after " + std::string(arg) + "\n" + kUsage);
    ++i;
    if (arg == "--address") {
      if (!ExpandAddress(value, &addresses)) return Fail("bad address range " + value);
    } else if (arg == "--model") {
      const auto code = fake::ModelCodeFromName(value);
      if (!code) return Fail("unknown model " + value + " (KVR-M1 .. KVR-M4)");
      config.model = *code;
    } else if (arg == "--port") {
      // Checked here, before the narrowing cast when the server is built; 0 asks for a free port
      // per analyzer.
      if (!ParseUnsigned(value, &port) || port > 65535) return Fail("bad port " + value);
    } else if (arg == "--speed") {
      // The !(x > 0) form also rejects NaN, since every comparison with NaN is false.
      if (!ParseDouble(value, &config.speed) || !(config.speed > 0)) return Fail("bad speed " + value);
    } else if (arg == "--capacity") {
      if (!ParseDouble(value, &config.cell.capacity_ah) || !(config.cell.capacity_ah > 0)) {
        return Fail("bad capacity " + value);
      }
    } else if (arg == "--soc") {
      // The state of charge is not range-checked here.
      if (!ParseDouble(value, &config.cell.initial_soc)) return Fail("bad state of charge " + value);
    } else {
      return Fail("unknown option " + std::string(arg) + "\n" + kUsage);
    }
  }
  if (addresses.empty()) return Fail(std::string("no --address given\n") + kUsage);

  fake::FakeAnalyzerServer server(static_cast<std::uint16_t>(port));
  for (const auto& a : addresses) server.Add(a, config);
  std::string error;
  if (!server.Start(&error)) return Fail(error);
  // Printed only after Start succeeds; the flush makes the lines reach a pipe before the endless
  // loop begins.
  for (std::size_t i = 0; i < server.size(); ++i) {
    std::printf("fake-analyzer: %s %s:%u listening\n", fake::ModelName(config.model).c_str(),
                server.address(i).c_str(), static_cast<unsigned>(server.port(i)));
  }
  std::fflush(stdout);

  // Handlers are installed after startup. Each pass pumps the server at its current time and waits
  // 2 ms, and the server is stopped once a signal arrives.
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  while (!g_stop) {
    server.Pump(server.Now());
    server.Wait(0.002);
  }
  server.Stop();
  return 0;
}
