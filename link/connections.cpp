// Connections and automatic reconnection.

#include "link/connections.h"

#include <string>

#include "platform/text.h"

namespace station {

namespace {

bool ValidIndex(int n) { return n >= 0 && n < kAnalyzerCount; }

// "02" .. "20": the row number of analyzer n.
std::string RowNumber(int n) { return platform::PadLeftZeros(std::to_string(n + 1), 2); }

void Attempt(LinkState& link, IAnalyzerSockets& sockets, ILinkRows& rows, int n, platform::UiLanguage uiLanguage,
             platform::IMessages& messages) {
  if (link.ReconnectAttempts[n] <= kReconnectLimit) {
    ++link.ReconnectAttempts[n];
    sockets.CloseAnalyzer(n);
    sockets.OpenAnalyzer(n, rows.Address(n), kAnalyzerPort);
    return;
  }
  // Give up. Unticking the box first makes the message come once: the next
  // ticks no longer find this analyzer eligible. The socket of the last
  // attempt stays open.
  link.ReplyTimeoutTicks[n] = 0;
  rows.UntickAuto(n);
  const std::string text = GiveUpMessage(n, link.ParallelCount, uiLanguage);
  if (!text.empty()) messages.Post(text);
}

}  // namespace

void ResetAnalyzerLink(LinkState& link, IAnalyzerSockets& sockets, int n, bool closeAlways) {
  if (!ValidIndex(n)) return;
  link.ReconnectAttempts[n] = 0;
  if (closeAlways || link.AnalyzerLinked[n] == 1) sockets.CloseAnalyzer(n);
  link.AnalyzerLinked[n] = 0;
  link.AnalyzerModel[n] = ModelNone;
  link.AckedLogBlock[n] = 0;
  // Kept, the old device clock would make every frame of a restarted
  // analyzer, or of another one at this address, a repeat that links it but
  // is never decoded: linked for good with no model and stale values.
  link.PrevFrameTimestamp[n] = 0;
}

void ConnectAnalyzer(LinkState& link, IAnalyzerSockets& sockets, int n, const std::string& address) {
  if (!ValidIndex(n)) return;
  link.ReconnectAttempts[n] = 0;
  sockets.OpenAnalyzer(n, address, kAnalyzerPort);
}

bool DisconnectAnalyzer(LinkState& link, IAnalyzerSockets& sockets, int n, bool programUsesTables,
                        platform::UiLanguage uiLanguage, platform::IMessages& messages) {
  if (!ValidIndex(n)) return false;
  if (RunsOnPcTables(link.AnalyzerLinked[n] == 1, link.AnalyzerMode[n], programUsesTables)) {
    // The question box runs the message loop: the link cycle goes on while it
    // is open, and OK resets the analyzer whatever its state has become.
    const auto question = platform::InLanguage(
        uiLanguage,
        "The operation of the Analyzer according to the tables is impossible without connecting to a PC. Do you "
        "want to continue disconnecting?",
        "Работа прибора по таблицам невозможна без подключения к ПК. Продолжить разъединение?");
    if (question && !messages.Ask(*question)) return false;
  }
  ResetAnalyzerLink(link, sockets, n, true);
  return true;
}

void AutoBoxChanged(LinkState& link, int n) {
  if (ValidIndex(n)) link.ReconnectAttempts[n] = 0;
}

void SlaveBoxChanged(LinkState& link, IAnalyzerSockets& sockets, int n, bool ticked) {
  if (n < 1 || n >= kAnalyzerCount || ticked) return;
  ResetAnalyzerLink(link, sockets, n, false);
}

void ParallelBoxChanged(LinkState& link, IAnalyzerSockets& sockets, bool ticked) {
  if (ticked) return;
  for (int n = 1; n < kAnalyzerCount; ++n) ResetAnalyzerLink(link, sockets, n, false);
}

std::string GiveUpMessage(int n, std::int32_t parallelCount, platform::UiLanguage uiLanguage) {
  std::optional<std::string> text;
  if (n == 0 && parallelCount > 1) {
    text = platform::InLanguage(uiLanguage, "  It was not possible to establish communication with the master Analyzer!",
                                "  Установить связь с ведущим Прибором не удалось!");
  } else if (n == 0) {
    text = platform::InLanguage(uiLanguage, "  It was not possible to establish connection with the Analyzer!",
                                "  Установить связь с Прибором не удалось!");
  } else if (ValidIndex(n)) {
    text = platform::InLanguage(uiLanguage,
                                "  It was not possible to establish connection with the Analyzer №" + RowNumber(n) + "!",
                                "  Установить связь с Прибором №" + RowNumber(n) + " не удалось!");
  }
  return text.value_or("");
}

void ReconnectionTick(LinkState& link, IAnalyzerSockets& sockets, ILinkRows& rows, platform::UiLanguage uiLanguage,
                      platform::IMessages& messages) {
  if (rows.Auto(0) && !link.AnalyzerLinked[0]) Attempt(link, sockets, rows, 0, uiLanguage, messages);
  if (rows.Parallel()) {
    for (int n = 1; n < kAnalyzerCount; ++n) {
      if (rows.Slave(n) && rows.Auto(n) && !link.AnalyzerLinked[n]) {
        Attempt(link, sockets, rows, n, uiLanguage, messages);
      }
    }
  } else {
    for (int n = 1; n < kAnalyzerCount; ++n) ResetAnalyzerLink(link, sockets, n, false);
  }
  for (int n = 1; n < kAnalyzerCount; ++n) {
    if (!rows.Slave(n)) ResetAnalyzerLink(link, sockets, n, false);
  }
}

// ---- The station's sockets ---------------------------------------------------------

int AnalyzerClientSockets::ReceiveFromAnalyzer(int n, std::span<std::uint8_t> into) {
  return Valid(n) ? sockets_[static_cast<std::size_t>(n)].Receive(into) : 0;
}

void AnalyzerClientSockets::SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) {
  if (Valid(n)) sockets_[static_cast<std::size_t>(n)].Send(bytes);
}

void AnalyzerClientSockets::OpenAnalyzer(int n, const std::string& address, std::uint16_t port) {
  if (!Valid(n)) return;
  platform::ClientSocket& s = sockets_[static_cast<std::size_t>(n)];
  s.SetAddress(address);
  s.SetPort(port);
  s.Open();
}

void AnalyzerClientSockets::CloseAnalyzer(int n) {
  if (Valid(n)) sockets_[static_cast<std::size_t>(n)].Close();
}

platform::ClientSocket& AnalyzerClientSockets::Socket(int n) { return sockets_.at(static_cast<std::size_t>(n)); }

}  // namespace station
