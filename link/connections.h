#pragma once
// The connections to the 20 analyzers: Connect and Disconnect of each link
// row, the Auto boxes, the slave boxes and "Parallel work", the reset of an
// analyzer's link state, and the automatic reconnection tick with its
// attempt counter and give-up message.
//
// A connection is only the transport: an analyzer counts as connected
// (AnalyzerLinked) only while the link cycle hears valid frames from it.
// This code never links an analyzer; it only unlinks.

#include <array>
#include <cstdint>
#include <string>

#include "link/analyzers.h"
#include "link/link_cycle.h"
#include "platform/client_socket.h"
#include "platform/messages.h"

namespace station {

// A further automatic attempt is made while the counter is at most this:
// 301 attempts, then the next eligible tick gives up.
inline constexpr std::int32_t kReconnectLimit = 300;

// The Settings page's link rows as the reconnection tick reads them, and the
// one change it makes on them. Read afresh at every use.
class ILinkRows {
 public:
  virtual ~ILinkRows() = default;
  virtual std::string Address(int n) = 0;  // Edit_IPNN
  virtual bool Auto(int n) = 0;            // CheckBAuto_IPNN
  virtual bool Slave(int n) = 0;           // CheckB_IPNN, n = 1..19
  virtual bool Parallel() = 0;             // CheckB_Prll
  // Unticks CheckBAuto_IPNN; its change handler (AutoBoxChanged) runs.
  virtual void UntickAuto(int n) = 0;
};

// The common reset of analyzer n's link state: the attempt counter to 0; the
// socket closed when closeAlways or when the analyzer is linked; unlinked,
// no model, nothing acknowledged, and its device clock forgotten, so that
// the next analyzer heard on this row (restarted, or another one) counts
// from its first frame.
void ResetAnalyzerLink(LinkState& link, IAnalyzerSockets& sockets, int n, bool closeAlways);

// Connect of row n: address and port, counter 0, open in the background (no
// close before it; the link state is left alone). The caller saves the
// settings afterwards.
void ConnectAnalyzer(LinkState& link, IAnalyzerSockets& sockets, int n, const std::string& address);

// Disconnect of row n. While analyzer n runs a program that depends on the
// PC's table values (linked, mode 2..129, programUsesTables), it first asks
// in the interface language and goes on only on OK. Then the reset, with
// the socket closed. True when the reset was made.
bool DisconnectAnalyzer(LinkState& link, IAnalyzerSockets& sockets, int n, bool programUsesTables,
                        platform::UiLanguage uiLanguage, platform::IMessages& messages);

// Every change of an Auto box, to ticked or unticked.
void AutoBoxChanged(LinkState& link, int n);
// A slave box (n = 1..19) changed; unticked resets the slave.
void SlaveBoxChanged(LinkState& link, IAnalyzerSockets& sockets, int n, bool ticked);
// "Parallel work" changed; unticked resets slaves 1..19.
void ParallelBoxChanged(LinkState& link, IAnalyzerSockets& sockets, bool ticked);

// The give-up message of analyzer n in the interface language ("" for
// platform::UiLanguage::None). The master's text depends
// on whether analyzers work in parallel; a slave's names its row, "№02" to
// "№20".
std::string GiveUpMessage(int n, std::int32_t parallelCount, platform::UiLanguage uiLanguage);

// One automatic reconnection tick (every second): an attempt for the master
// and for every group slave with Auto ticked that is not linked; the slaves
// reset while "Parallel work" is unticked and each slave whose box is
// unticked. An attempt closes and reopens the socket while the counter is
// at most kReconnectLimit; after that it gives up: the reply time-out
// counter to 0, the Auto box unticked, and one message posted (it is shown
// after the tick; reconnection goes on meanwhile).
void ReconnectionTick(LinkState& link, IAnalyzerSockets& sockets, ILinkRows& rows, platform::UiLanguage uiLanguage,
                      platform::IMessages& messages);

// The 20 client sockets of the station.
class AnalyzerClientSockets final : public IAnalyzerSockets {
 public:
  int ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) override;
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override;
  void OpenAnalyzer(int n, const std::string& address, std::uint16_t port) override;
  void CloseAnalyzer(int n) override;
  // Analyzer n's socket (n = 0..19).
  platform::ClientSocket& Socket(int n);

 private:
  static bool Valid(int n) { return n >= 0 && n < kAnalyzerCount; }
  std::array<platform::ClientSocket, kAnalyzerCount> sockets_;
};

}  // namespace station
