/*
 * Drives one FakeAnalyzer as the station would, with no socket in between. Each Cycle moves the
 * fake clock on, lets the analyzer advance, joins all of its writes into one receive, and scans
 * that receive byte by byte for status frames and log blocks. Reply sends at most one poll per
 * cycle and carries `acked`. TakeBlock sets `acked` only when a block arrives a second time with
 * bytes 497..498 changed, so the next poll acknowledges it. The Record* helpers turn logged words
 * into volts, amps and seconds using the model's LSB column.
 */
#include "tests/fake_analyzer/fake_test_pc.h"

#include <algorithm>

#include "tests/fake_analyzer/fake_commands.h"

namespace fake {

TestPc::TestPc(FakeAnalyzer& analyzer, double cycle_s) : analyzer_(analyzer), cycle_s_(cycle_s) {
  // The analyzer sees the connection at clock 0, before any cycle runs.
  analyzer_.OnConnected(now);
}

void TestPc::Cycle() {
  now += cycle_s_;
  analyzer_.Advance(now);
  std::vector<std::uint8_t> rx;
  for (const OutWrite& w : analyzer_.TakeWrites()) rx.insert(rx.end(), w.bytes.begin(), w.bytes.end());
  // Cleared before Scan so the first valid frame or block in this cycle's bytes gets the one
  // reply.
  replied_ = false;
  Scan(rx);
}

void TestPc::RunFor(double wall_s) {
  const double end = now + wall_s;
  while (now + 1e-9 < end) Cycle();
}

bool TestPc::RunUntil(const std::function<bool()>& done, double max_wall_s) {
  const double end = now + max_wall_s;
  while (now < end) {
    if (done()) return true;
    Cycle();
  }
  return done();
}

void TestPc::Scan(const std::vector<std::uint8_t>& rx) {
  std::size_t p = 0;
  while (p < rx.size()) {
    // Frames and blocks may sit at any offset in the receive, so a byte that starts neither is
    // skipped by one and the scan goes on.
    if (rx.size() - p >= kStatusFrameSize && IsValidStatusFrame(&rx[p])) {
      frames.push_back(ReadStatusFrame(&rx[p]));
      Reply();
      if (on_frame) on_frame(*this);
      p += kStatusFrameSize;
      continue;
    }
    if (rx.size() - p >= kLogBlockSize && IsValidLogBlock(&rx[p])) {
      TakeBlock(&rx[p]);
      Reply();
      p += kLogBlockSize;
      continue;
    }
    ++p;
  }
}

void TestPc::TakeBlock(const std::uint8_t* b) {
  bool accepted = false;
  if (last_copy_) {
    const LogBlock& c = *last_copy_;
    // A second arrival matches the previous copy in bytes 0..496 and in the number bytes 500..501,
    // and differs in 497 or 498. Bytes 499 and 502..511 are not compared.
    accepted = std::equal(b, b + 497, c.begin()) && (b[497] != c[497] || b[498] != c[498]) && b[500] == c[500] &&
               b[501] == c[501];
  }
  // Every block replaces the stored copy, even one that was just accepted, so the next arrival is
  // compared against this one.
  std::copy(b, b + kLogBlockSize, last_copy_.emplace().begin());
  if (!accepted) return;
  const std::uint16_t number = LogBlockNumber(b);
  // The same number accepted again is dropped, so its records are not counted twice.
  if (!accepted_blocks.empty() && accepted_blocks.back() == number) return;  // a third arrival
  accepted_blocks.push_back(number);
  // The count byte is capped at kRecordsPerBlock, so a larger count cannot read past the record
  // area.
  const std::size_t count = std::min<std::size_t>(b[1], kRecordsPerBlock);
  for (std::size_t j = 0; j < count; ++j) records.push_back(DecodeLogRecord(b + 2 + 15 * j));
  acked = number;
}

void TestPc::Reply() {
  if (replied_ || !reply) return;
  replied_ = true;
  ++replies;
  Send(BuildPollCommand(acked, value_code, value_kind));
}

double RecordVolts(const LogRecordFields& r, std::uint8_t model) {
  const auto& m = ModelColumn(model);
  return r.voltage_magnitude * (r.voltage_fine ? m[station::ModelFineVoltageLsb] : m[station::ModelVoltageLsb]);
}

double RecordAmps(const LogRecordFields& r, std::uint8_t model) {
  const auto& m = ModelColumn(model);
  const double a = r.current_magnitude * (r.current_fine ? m[station::ModelFineCurrentLsb] : m[station::ModelCurrentLsb]);
  return r.current_negative ? -a : a;
}

double RecordSeconds(const LogRecordFields& r) { return RecordStepTime(r.time_mantissa, r.time_exponent); }

}  // namespace fake
