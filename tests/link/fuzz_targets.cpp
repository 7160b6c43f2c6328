/*
 * Checks the analyzer link parser and the log record decoder against properties they must keep.
 * CheckParseReplies copies the fuzz bytes into a fresh LinkState's receive area and runs
 * ParseAnalyzerReplies. CheckingPorts serves as both sender and hooks and checks each reply, table
 * run and logged record as it arrives. Afterwards StateProblem bounds every decoded field, and
 * ReferenceScan rescans the same bytes naively to predict the counts. CheckLogRecord decodes one
 * record under a chosen model's parameter table, bounds it with RecordProblem, and then hands
 * arbitrary doubles to every encoder. Both return the first problem found, or an empty string.
 */
#include "fuzz_targets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "link/analyzers.h"
#include "tests/support/link_hooks.h"

namespace linkfuzz {

namespace {

using namespace station;

std::string Problem(const char* what, double value) {
  return std::string(what) + " out of range: " + std::to_string(value);
}

// isfinite rejects NaN and infinities before the range comparisons run.
bool Within(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

// A decoded record holds what 15 bytes can carry, nothing else.
std::string RecordProblem(const MeasurementRecord& r, const ModelParameterTable& mp) {
  // The largest voltage is the 14-bit code 0x3FFF (16383) times the larger of the fine and coarse
  // LSB, so a record decoded in either range fits. The same holds for current, which may also be
  // negative.
  const double vMax = 0x3FFF * std::max(mp[ModelFineVoltageLsb], mp[ModelVoltageLsb]);
  const double iMax = 0x3FFF * std::max(mp[ModelFineCurrentLsb], mp[ModelCurrentLsb]);
  if (r.fromDevice != 1) return "record not marked as from the device";
  if (r.cycle < 0 || r.cycle > 0xFFFFFF) return Problem("record cycle", r.cycle);
  // A 12-bit code in tenths of a degree, offset by -273.2: code 0 gives -273.2 and code 4095 gives
  // 136.3. The 1e-9 margin absorbs floating-point rounding at both ends.
  if (!Within(r.temperature, -273.2 - 1e-9, 4095 * 0.1 - 273.2 + 1e-9)) return Problem("record temperature", r.temperature);
  if (!Within(r.stepTime, 0, 65535.0 * 32768 * 0.0065536)) return Problem("record time", r.stepTime);
  if (!Within(r.voltage, 0, vMax)) return Problem("record voltage", r.voltage);
  if (!Within(r.current, -iMax, iMax)) return Problem("record current", r.current);
  // The ESR bound is a 12-bit code times a 2^15 scale times the resistance LSB. This matches the
  // raw EsrCode limit of 4095 << 15 in StateProblem.
  if (!Within(r.esr, 0, 4095.0 * 32768 * mp[ModelResistanceLsb])) return Problem("record ESR", r.esr);
  return "";
}

// Checks every call as it happens.
class CheckingPorts : public IAnalyzerSender, public linkhooks::NullLinkHooks {
 public:
  CheckingPorts(LinkState& l, int analyzer) : link(l), n(analyzer) {}

  // A reply must be 8 bytes long. Byte 0 must be the poll code, or the mode code while a run is
  // active. Bytes 6..7 must hold, little-endian, 1 plus the sum of bytes 0..5. For example, bytes
  // 1,2,3,4,5,6 sum to 21, so 22 is expected as 22,0. The early return on a wrong size keeps the
  // checksum loop from reading past a short span.
  void SendToAnalyzer(int to, std::span<const std::uint8_t> bytes) override {
    ++sends;
    if (to != n) Fail("reply to another analyzer");
    if (bytes.size() != 8) return Fail("reply not 8 bytes");
    if (bytes[0] != kPollCommandCode && !(run.Active && bytes[0] == kModeCommandCode)) Fail("reply command code");
    unsigned sum = 1;
    for (int i = 0; i < 6; ++i) sum += bytes[static_cast<std::size_t>(i)];
    if ((bytes[6] | (bytes[7] << 8)) != static_cast<int>(sum & 0xFFFF)) Fail("reply checksum");
  }
  void ExecuteTables() override { ++tableRuns; }
  // Only the master (analyzer 0) may log, and only the block number it just parsed. The block is
  // saved so that the next reply to the master carries it as the acknowledgement.
  void LogMeasurementRecord(const MeasurementRecord& r, std::int16_t block) override {
    ++records;
    if (n != 0) Fail("a slave's record reached the logger");
    if (block != link.LastLogBlockNumber[0]) Fail("a record handed on with another block number");
    const std::string p = RecordProblem(r, link.ModelParameters);
    if (!p.empty()) Fail(p);
    ack = block;
  }
  ParallelRunView ParallelRun() override { return run; }
  ReplyInputs Reply(int to) override {
    ReplyInputs in;
    in.Tables = tables;
    // std::exchange empties ack, so each acknowledgement rides on exactly one reply to the master.
    if (to == 0) in.DurableAcknowledgement = std::exchange(ack, std::nullopt);
    return in;
  }

  // Keeps only the first failure, so the report names the earliest broken property.
  void Fail(const std::string& what) {
    if (problem.empty()) problem = what;
  }

  LinkState& link;
  int n;
  int sends = 0;
  int records = 0;
  int tableRuns = 0;
  ReplyTables tables;
  ParallelRunView run;
  std::optional<std::int16_t> ack;
  std::string problem;
};

// Bounds every field the parse can set for analyzer n by the width of its wire code. Examples are
// 24-bit counters, a 40-bit clock and 16-bit raw means. It also checks that parsing analyzer n
// linked no other analyzer.
std::string StateProblem(const LinkState& link, int n) {
  for (int k = 0; k < kStatusFlagCount; ++k) {
    if (link.StatusFlags[n][k] > 1) return "status flag not 0 or 1";
  }
  for (std::uint8_t r : {link.PotentialInputRange[n], link.OutputCurrentRange[n], link.ObjectVoltageRange[n],
                         link.ObjectCurrentRange[n]}) {
    if (r > 1) return "range flag not 0 or 1";
  }
  if (link.RecordsWaiting[n] < 0 || link.RecordsWaiting[n] > 0xFFFFFF) return Problem("records waiting", link.RecordsWaiting[n]);
  if (link.RecordsWaitingMax[n] > 0xFFFFFF) return Problem("records waiting max", link.RecordsWaitingMax[n]);
  if (link.AnalyzerCycle[n] < 0 || link.AnalyzerCycle[n] > 0xFFFFFF) return Problem("cycle", link.AnalyzerCycle[n]);
  if (link.FrameTimestamp[n] < 0 || link.FrameTimestamp[n] >= (std::int64_t{1} << 40)) return "clock beyond 40 bits";
  for (std::uint32_t avg : link.RawChannelAverage[n]) {
    if (avg > 0xFFFF) return Problem("raw channel mean", avg);
  }
  // 4095 << 15 is 134184960, the largest 12-bit code under the largest scale.
  if (link.EsrCode[n] < 0 || link.EsrCode[n] > (4095 << 15)) return Problem("ESR code", link.EsrCode[n]);
  if (!Within(link.MeanFrameInterval[n], 0, 1e12)) return Problem("frame interval", link.MeanFrameInterval[n]);
  // A 24-bit counter in steps of 0.015 hours.
  if (!Within(link.OperatingHours[n], 0, 0xFFFFFF * 0.015)) return Problem("operating hours", link.OperatingHours[n]);
  for (double v : {link.PotentialInputVoltageAvg[n], link.OutputCurrentAvg[n], link.ObjectVoltage[n],
                   link.ObjectVoltageAvg[n], link.ObjectCurrent[n], link.ObjectCurrentAvg[n], link.EsrDeltaU[n],
                   link.EsrDeltaI[n], link.Esr[n]}) {
    if (!std::isfinite(v)) return "a decoded value is not finite";
  }
  for (int other = 0; other < kAnalyzerCount; ++other) {
    if (other != n && link.AnalyzerLinked[other]) return "another analyzer was linked";
  }
  return "";
}

// The scan as the protocol describes it, literally: every check word summed
// afresh. It predicts what the parse must find.
struct ReferenceScan {
  // Verifies five check words at start, start+2, …, start+8. Each word is 1 plus the sum of every
  // byte before it, modulo 2^16, stored little-endian. Each word therefore also covers the earlier
  // check words. For frames, start is 118, so the words fill bytes 118..127. For blocks, start is
  // 502, filling bytes 502..511.
  static bool Checks(const std::uint8_t* item, int start) {
    for (int i = 0; i < 5; ++i) {
      unsigned sum = 0;
      for (int j = 0; j < start + 2 * i; ++j) sum += item[j];
      if ((item[start + 2 * i] | (item[start + 2 * i + 1] << 8)) != static_cast<int>((1 + sum) & 0xFFFF)) return false;
    }
    return true;
  }
  static bool Model(std::uint8_t b) { return b >= 26 && b <= 29; }

  // Receives shorter than 128 bytes are ignored. A frame is byte 1 followed by a model byte from
  // 26 to 29. A block is byte 5 with the model byte at offset 499, and blocks count only once the
  // model is known. After a match, p jumps past the item, so a 128-byte frame or 512-byte block is
  // never matched again inside itself.
  void Run(const std::uint8_t* buf, std::int32_t count, int n, bool modelKnown) {
    if (count < 128) return;
    for (int p = 0; p < count && p < 7679; ++p) {
      if (buf[p] == 1 && Model(buf[p + 1]) && Checks(buf + p, 118)) {
        // The 40-bit clock takes bytes 2..4 as its upper 24 bits and bytes 5..6 as its lower 16.
        // For example, bytes 1,0,0,2,0 give (1 << 16) + 2 = 65538.
        const std::int64_t clock = ((buf[p + 2] | (buf[p + 3] << 8) | (static_cast<std::int64_t>(buf[p + 4]) << 16)) << 16) +
                                   (buf[p + 5] | (buf[p + 6] << 8));
        if (clock != prevClock) prevClock = clock;
        ++frames;
        p += 127;
      }
      if (modelKnown && buf[p] == 5 && Model(buf[p + 499]) && Checks(buf + p, 502)) {
        // A block is taken as a record only when bytes 0..496 and 500..501 equal the previous copy
        // while bytes 497..498 differ.
        bool accepted = std::equal(buf + p, buf + p + 497, copy.begin()) &&
                        !(buf[p + 497] == copy[497] && buf[p + 498] == copy[498]) &&
                        buf[p + 500] == copy[500] && buf[p + 501] == copy[501];
        // The copy is replaced on every valid block, accepted or not, so the next block is
        // compared against this one.
        std::copy_n(buf + p, 512, copy.begin());
        // Only the master's accepted blocks add records. The count comes from byte 1 and is capped
        // at 33.
        if (n == 0 && accepted) records += std::min<int>(buf[p + 1], 33);
        ++blocks;
        p += 511;
      }
    }
  }

  std::array<std::uint8_t, 512> copy{};
  std::int64_t prevClock = 0;
  int frames = 0;
  int blocks = 0;
  int records = 0;
};

}  // namespace

// The input layout is described in fuzz_targets.h. Inputs shorter than the 6-byte header are
// skipped rather than reported.
std::string CheckParseReplies(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return "";
  auto link = std::make_unique<LinkState>();
  const int n = data[0] % kAnalyzerCount;
  const std::uint8_t options = data[1];
  std::int32_t count;
  std::memcpy(&count, data + 2, 4);  // host order: little-endian on every target here
  // Option bit 0 sets the master's model to KvrM1 plus bits 4..5, then rebuilds the parameter
  // table from it.
  if (options & 1) {
    link->AnalyzerModel[0] = static_cast<std::uint8_t>(KvrM1 + ((options >> 4) & 3));
    UpdateModelParameters(*link);
  }

  CheckingPorts ports(*link, n);
  ports.run.Active = (options & 2) != 0;
  ports.run.Mode = 72;
  ports.run.Setpoint = 100.0;
  const bool tables = (options & 4) != 0;
  ports.tables = {{tables, 25.0}, {tables, -300.0}, {tables, 0.7}};
  // The same object serves both as the link's sender and as its hooks, so every call lands in one
  // checker.
  const LinkPorts wired{ports, ports};

  ReferenceScan reference;
  // With bit 3 set, the same bytes are parsed twice. Both the link and the reference keep their
  // block copy and frame clock from the first pass.
  const int passes = (options & 8) ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    ClearReceiveBuffer(*link);
    // ReceivedCount is set from the header independently of how many bytes were copied. The parse
    // is therefore also checked with counts that are negative or larger than the data.
    const std::size_t taken = std::min<std::size_t>(size - 6, kReceiveCapacity);
    std::copy_n(data + 6, taken, ReceiveArea(*link).begin());
    link->ReceivedCount = count;

    const int sendsBefore = ports.sends;
    const auto copyBefore = link->LastLogBlockCopy;
    ParseAnalyzerReplies(*link, n, wired);
    if (!ports.problem.empty()) return ports.problem;
    if (ports.sends - sendsBefore > 1) return "more than one reply in one parse";
    // Fewer than 128 bytes may produce no reply, no link and no block.
    if (count < 128) {
      if (ports.sends != sendsBefore) return "a reply to fewer than 128 bytes";
      if (link->AnalyzerLinked[n]) return "linked by fewer than 128 bytes";
      if (link->LastLogBlockCopy != copyBefore) return "a block taken from fewer than 128 bytes";
    }
    if (!link->ModelKnown && ports.records > 0) return "records before a model was known";
    // This applies only to the first pass, since on the second pass the link may still be set from
    // the first.
    if (link->AnalyzerLinked[n] && ports.sends == sendsBefore && pass == 0) return "linked without a reply";
    const std::string p = StateProblem(*link, n);
    if (!p.empty()) return p;

    // Only this pass's frames and blocks are counted, because the reference's counters accumulate
    // across passes.
    const int itemsBefore = reference.frames + reference.blocks;
    reference.Run(link->ReceiveBuffer.data(), count, n, link->ModelKnown);
    if (ports.tableRuns != reference.blocks) return "valid blocks differ from the reference scan";
    if (ports.records != reference.records) return "records differ from the reference scan";
    if (link->LastLogBlockCopy != reference.copy) return "block copy differs from the reference scan";
    if (link->PrevFrameTimestamp[n] != reference.prevClock) return "frame clock differs from the reference scan";
    const bool itemsFound = reference.frames + reference.blocks > itemsBefore;
    // The parse must reply exactly when the reference found at least one valid frame or block in
    // this pass.
    if (itemsFound != (ports.sends > sendsBefore)) return "reply differs from the reference scan";
  }
  return "";
}

std::string CheckLogRecord(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return "";
  ModelParameterTable mp = InitialModelParameters();
  // Byte 0 picks both the model and the parallel count. For example, 9 gives model KvrM1 + 1 and
  // count 1 + (9 / 4) % 3 = 3.
  const int parallelCount = 1 + data[0] / 4 % 3;
  ModelParameterColumn(static_cast<std::uint8_t>(KvrM1 + data[0] % 4), parallelCount, mp);

  std::array<std::uint8_t, kLogRecordSize> record{};
  // Input shorter than a full record leaves the remaining bytes zero.
  std::copy_n(data + 1, std::min<std::size_t>(size - 1, kLogRecordSize), record.begin());
  const std::string p = RecordProblem(DecodeLogRecord(record, mp), mp);
  if (!p.empty()) return p;

  // The encoders take any real without undefined behaviour.
  for (std::size_t at = 1 + kLogRecordSize; at + 8 <= size; at += 8) {
    double x;
    std::memcpy(&x, data + at, 8);
    (void)EncodeVoltage(mp, x);
    (void)EncodeCurrent(mp, parallelCount, x);
    (void)EncodePower(mp, parallelCount, RangeFineVoltage, RangeFineCurrent, x);
    (void)EncodePower(mp, parallelCount, 0, 0, x);
    (void)EncodeResistance(mp, x);
    (void)CalibrationValueCode(x);
    const std::uint32_t time = EncodeTime(x);
    if (time > 0xCFFFFF) return Problem("time code", time);  // exponent at most 12
  }
  return "";
}

}  // namespace linkfuzz
