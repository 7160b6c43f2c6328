#pragma once
// A minimal PC for the fake analyzer's own tests: it drives one
// FakeAnalyzer with a fake clock in 10 ms cycles, scans what the analyzer
// wrote in the cycle as one receive, answers once per cycle as the link
// does (at the first valid frame or block), takes a log block on its second
// arrival and acknowledges it in its next poll.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tests/fake_analyzer/fake_analyzer.h"

namespace fake {

class TestPc {
 public:
  explicit TestPc(FakeAnalyzer& analyzer, double cycle_s = 0.01);

  template <typename C>
  void Send(const C& bytes) {
    analyzer_.Receive(bytes.data(), bytes.size(), now);
  }

  // One cycle: the clock moves on, the analyzer advances, its writes are
  // scanned and answered.
  void Cycle();
  void RunFor(double wall_s);
  // Cycles until `done` holds (true) or `max_wall_s` has passed (false).
  bool RunUntil(const std::function<bool()>& done, double max_wall_s);

  double now = 0;
  bool reply = true;                      // answer with polls
  std::uint16_t value_code = 0;           // table value sent in polls
  std::uint8_t value_kind = ValueNone;
  std::function<void(TestPc&)> on_frame;  // after every valid frame

  std::vector<StatusFrameFields> frames;  // every valid frame, in order
  std::vector<LogRecordFields> records;   // records of accepted blocks, each block once
  std::vector<std::uint16_t> accepted_blocks;
  std::uint16_t acked = 0;
  std::uint64_t replies = 0;

 private:
  void Scan(const std::vector<std::uint8_t>& rx);
  void TakeBlock(const std::uint8_t* b);
  void Reply();

  FakeAnalyzer& analyzer_;
  double cycle_s_;
  std::optional<LogBlock> last_copy_;
  bool replied_ = false;
};

// Physical values of a logged record for the analyzer's model.
double RecordVolts(const LogRecordFields& r, std::uint8_t model);
double RecordAmps(const LogRecordFields& r, std::uint8_t model);
double RecordSeconds(const LogRecordFields& r);

}  // namespace fake
