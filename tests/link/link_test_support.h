#pragma once
// Test fixtures for the analyzer link: hand-built frames and blocks (with an
// independent check word routine, so tests do not trust the code they test),
// a recorder of the commands sent, and a link state to parse receives into.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "link/analyzers.h"
#include "tests/support/link_hooks.h"

namespace linktest {

using Bytes = std::vector<std::uint8_t>;
using Frame = std::array<std::uint8_t, station::kStatusFrameSize>;
using Block = std::array<std::uint8_t, station::kLogBlockSize>;

// Five words from start: word i = 1 + the sum of every byte before it.
inline void SealChecks(std::uint8_t* item, int start) {
  for (int i = 0; i < 5; ++i) {
    unsigned sum = 0;
    for (int j = 0; j < start + 2 * i; ++j) sum += item[j];
    const unsigned word = (1 + sum) & 0xFFFF;
    item[start + 2 * i] = static_cast<std::uint8_t>(word & 0xFF);
    item[start + 2 * i + 1] = static_cast<std::uint8_t>(word >> 8);
  }
}

inline void Put16(std::uint8_t* p, unsigned v) {
  p[0] = static_cast<std::uint8_t>(v & 0xFF);
  p[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}
inline void Put24(std::uint8_t* p, unsigned v) {
  Put16(p, v);
  p[2] = static_cast<std::uint8_t>((v >> 16) & 0xFF);
}

// A status frame: type, model, clock, mode; everything else zero. Change
// bytes, then Seal.
inline Frame MakeFrame(std::uint8_t model, std::int64_t clock, std::uint8_t mode) {
  Frame f{};
  f[0] = 0x01;
  f[1] = model;
  Put24(&f[2], static_cast<unsigned>((clock >> 16) & 0xFFFFFF));
  Put16(&f[5], static_cast<unsigned>(clock & 0xFFFF));
  f[7] = mode;
  return f;
}
inline Frame& Seal(Frame& f) {
  SealChecks(f.data(), 118);
  return f;
}
inline Frame SealedFrame(std::uint8_t model, std::int64_t clock, std::uint8_t mode) {
  Frame f = MakeFrame(model, clock, mode);
  return Seal(f);
}

// A log block: type, record count, repeat bytes, model, number.
inline Block MakeBlock(std::uint8_t model, std::uint16_t number, std::uint8_t count,
                       std::uint8_t repeat497 = 0, std::uint8_t repeat498 = 0) {
  Block b{};
  b[0] = 0x05;
  b[1] = count;
  b[497] = repeat497;
  b[498] = repeat498;
  b[499] = model;
  Put16(&b[500], number);
  return b;
}
inline Block& Seal(Block& b) {
  SealChecks(b.data(), 502);
  return b;
}
// The same block sent again with its repeat byte 497 changed.
inline Block Resent(Block b, std::uint8_t repeat497) {
  b[497] = repeat497;
  return Seal(b);
}

// Records every command sent.
class RecordingSender : public station::IAnalyzerSender {
 public:
  struct Sent {
    int n;
    Bytes bytes;
  };
  void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) override {
    sent.push_back({n, Bytes(bytes.begin(), bytes.end())});
  }
  std::vector<Sent> sent;
};

// A link state with recorders wired in; receives bytes and parses them.
struct LinkBench {
  station::LinkState link;
  RecordingSender sender;
  linkhooks::RecordingLinkHooks hooks;
  station::LinkPorts ports{sender, hooks};

  // A fresh receive holding bytes at the given positions; count defaults to
  // the end of the last piece.
  struct Piece {
    int at;
    Bytes bytes;
  };
  void Receive(const std::vector<Piece>& pieces, std::optional<int> count = std::nullopt) {
    station::ClearReceiveBuffer(link);
    int end = 0;
    for (const Piece& p : pieces) {
      std::copy(p.bytes.begin(), p.bytes.end(), link.ReceiveBuffer.begin() + p.at);
      end = std::max(end, p.at + static_cast<int>(p.bytes.size()));
    }
    link.ReceivedCount = count.value_or(end);
  }
  void Parse(int n) { station::ParseAnalyzerReplies(link, n, ports); }
  void ReceiveAndParse(int n, const std::vector<Piece>& pieces, std::optional<int> count = std::nullopt) {
    Receive(pieces, count);
    Parse(n);
  }
  // Model known as after the first link cycle with a KVR-M1 master.
  void KnowModel() {
    link.AnalyzerModel[0] = station::KvrM1;
    station::UpdateModelParameters(link);
  }
};

template <std::size_t N>
Bytes B(const std::array<std::uint8_t, N>& a) {
  return Bytes(a.begin(), a.end());
}

}  // namespace linktest
