// Cost of parsing receives: a full 8192-byte receive of frames and blocks
// (every block taken and its 33 records decoded), for one analyzer and for
// a whole link cycle of 20; and receives that only look like frames.

#include <benchmark/benchmark.h>

#include <memory>

#include "link/analyzers.h"
#include "link_test_support.h"

namespace {

using namespace station;

class NullPorts : public IAnalyzerSender, public linkhooks::NullLinkHooks {
 public:
  void SendToAnalyzer(int, std::span<const std::uint8_t> bytes) override { benchmark::DoNotOptimize(bytes.data()); }
  void LogMeasurementRecord(const MeasurementRecord& r, std::int16_t) override { benchmark::DoNotOptimize(r.voltage); }
};

// Frame, block, the block again: 1152 bytes a set, seven sets and a frame.
linktest::Bytes MixedReceive() {
  linktest::Bytes bytes;
  for (int set = 0; set < 7; ++set) {
    const auto f = linktest::SealedFrame(KvrM1, 1000 + set, 10);
    linktest::Block b = linktest::MakeBlock(KvrM1, static_cast<std::uint16_t>(set + 1), 33);
    // Each of the 33 records is 15 bytes starting at offset 2; this sets its second byte to j, so
    // every record differs.
    for (int j = 0; j < 33; ++j) b[2 + 15 * j + 1] = static_cast<std::uint8_t>(j);
    // Sealing after the edits makes the check words match the changed bytes, or the block would
    // not be recognised.
    linktest::Seal(b);
    // The second copy carries new repeat bytes, which is what gets the block taken and its records
    // decoded.
    const auto again = linktest::Resent(b, 1);
    bytes.insert(bytes.end(), f.begin(), f.end());
    bytes.insert(bytes.end(), b.begin(), b.end());
    bytes.insert(bytes.end(), again.begin(), again.end());
  }
  const auto last = linktest::SealedFrame(KvrM1, 2000, 10);
  bytes.insert(bytes.end(), last.begin(), last.end());
  // Each set is 128 + 512 + 512 = 1152 bytes, so seven sets plus a last 128-byte frame come to
  // 8192.
  bytes.resize(kReceiveCapacity);
  return bytes;
}

void Parse(benchmark::State& state, const linktest::Bytes& receive, int analyzers) {
  auto link = std::make_unique<LinkState>();
  // Setting analyzer 0's model and then calling UpdateModelParameters lets the model take effect,
  // since blocks are only counted once a master model is known.
  link->AnalyzerModel[0] = KvrM1;
  UpdateModelParameters(*link);
  NullPorts ports;
  const LinkPorts wired{ports, ports};
  for (auto _ : state) {
    for (int n = 0; n < analyzers; ++n) {
      // The buffer is cleared and refilled before each analyzer's parse, so every parse in a link
      // cycle starts from the same bytes.
      ClearReceiveBuffer(*link);
      std::copy(receive.begin(), receive.end(), link->ReceiveBuffer.begin());
      // ReceivedCount is the full receive length, so the whole buffer gets scanned.
      link->ReceivedCount = static_cast<std::int32_t>(receive.size());
      ParseAnalyzerReplies(*link, n, wired);
    }
  }
  // Every analyzer parses the whole receive once per iteration, so bytes processed scale with the
  // analyzer count.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * analyzers *
                          static_cast<std::int64_t>(receive.size()));
}

void BM_MixedReceiveOneAnalyzer(benchmark::State& state) { Parse(state, MixedReceive(), 1); }
void BM_MixedReceiveLinkCycleOf20(benchmark::State& state) { Parse(state, MixedReceive(), 20); }
void BM_WouldBeFramesLinkCycleOf20(benchmark::State& state) {
  linktest::Bytes bytes;
  // Each pair puts 0x01 and the model byte at every even offset, so every position looks like a
  // frame start but fails its check words.
  for (int i = 0; i < kReceiveCapacity / 2; ++i) {
    bytes.push_back(0x01);
    bytes.push_back(KvrM1);
  }
  Parse(state, bytes, 20);
}
void BM_SingleFrameLinkCycleOf20(benchmark::State& state) {
  const auto f = linktest::SealedFrame(KvrM1, 5, 10);
  Parse(state, linktest::Bytes(f.begin(), f.end()), 20);
}

BENCHMARK(BM_MixedReceiveOneAnalyzer);
BENCHMARK(BM_MixedReceiveLinkCycleOf20);
BENCHMARK(BM_WouldBeFramesLinkCycleOf20);
BENCHMARK(BM_SingleFrameLinkCycleOf20);

}  // namespace
