#pragma once
// The link cycle: the station's 10 ms heart beat. In a fixed order it lets
// the profile tables advance, reads what each analyzer has sent since the
// last cycle, decodes it and answers every analyzer heard, forms the group
// of the master and its slaves, notices analyzers that have fallen silent,
// follows the master's model with the model parameter table, and hands over
// to the PC-driven run and to the calibration.
//
// The cycle works on the LinkState and reaches everything outside it through
// the interfaces below, so that it runs without a window: the station cycle
// (station/station_cycle.h) wires the real sockets and the subsystems in;
// tests wire scripted peers and recorders.

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "link/analyzers.h"
#include "link/link_ports.h"

namespace station {

// The remote port of every analyzer, set on the socket before every open.
inline constexpr std::uint16_t kAnalyzerPort = 5003;

// The 20 client sockets as the link sees them (0 master, 1..19 slaves).
// Socket errors never come through here: they are swallowed underneath.
class IAnalyzerSockets : public IAnalyzerSender {
 public:
  // Receives up to into.size() bytes from analyzer n: the count; 0 when its
  // socket is not connected; negative when nothing is waiting.
  virtual int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) = 0;
  // Sets the address and port of analyzer n's socket and opens it (in the
  // background). On a socket already open to that address and port it does
  // nothing.
  virtual void OpenAnalyzer(int n, const std::string& address, std::uint16_t port) = 0;
  virtual void CloseAnalyzer(int n) = 0;
};

// The check boxes the cycle reads, taken once at its start.
struct LinkControls {
  bool CheckB_Prll = false;                      // "Parallel work"
  std::array<bool, kAnalyzerCount> CheckB_IP{};  // slave n takes part; [0] unused
};

// What the cycle calls outside the link besides what the parse calls, after
// the group and the model parameter table are up to date, in this order.
class ILinkCycleHooks : public ILinkHooks {
 public:
  // The PC-driven run's and the calibration's part of the cycle.
  virtual void SuperviseParallelRun() = 0;
  virtual void ProcessCalibrationTick() = 0;
  // Last: what the cycle logged goes on its way to disk; its records are
  // acknowledged once it is there.
  virtual void CommitMeasurementRecords() = 0;
};

struct LinkCycleIo {
  IAnalyzerSockets& sockets;
  ILinkCycleHooks& hooks;
};

// ---- The steps of a cycle, for tests and tools --------------------------------

// 1 plus every ticked slave box while "Parallel work" is ticked (linked or not).
std::int32_t CountParallel(const LinkControls& controls);
// Clears the receive buffer, receives from analyzer n into it and sets
// ReceivedCount; then parses what came.
void ReceiveAndParse(LinkState& link, int n, IAnalyzerSockets& sockets, const LinkPorts& ports);
// GroupLinked, GroupSameModel, GroupMode (clearing GroupValuesValid when it
// differs from the run's mode), the group values and ObjectConnected, from
// the per-analyzer data as this cycle's receives left them; of the PC-driven
// run it reads the mode and the forced state.
void AggregateGroup(LinkState& link, const LinkControls& controls, const ParallelRunView& run);
// Counts each analyzer's silent cycles; at the limit (100 during a PC-driven
// run, else 250) the analyzer is unlinked, again in every following cycle
// until it is heard. The socket is left alone.
void ApplyReplyTimeouts(LinkState& link, bool parallelRunActive);

// Runs whole cycles and makes a nested one impossible: a hook that runs the
// message loop (a message box) could otherwise start a cycle inside a cycle.
class LinkCycleRunner {
 public:
  // One link cycle. A call made while a cycle is running does nothing and
  // returns false.
  bool Run(LinkState& link, const LinkControls& controls, const LinkCycleIo& io);
  bool Running() const { return running_; }

 private:
  bool running_ = false;
};

}  // namespace station
