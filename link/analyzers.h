#pragma once
// The live picture the station keeps of each analyzer, the model parameter
// table, and the operations that change them: the parse of one receive
// (status frames, log blocks, the one reply) and the commands sent to an
// analyzer.
//
// Where the parts live: the averaging rings, the model parameter table and
// the receive buffer in link/analyzers.cpp; the parse, the replies and the
// sending of commands in link/replies.cpp.

#include <array>
#include <cstdint>
#include <span>

#include "link/link_ports.h"
#include "link/model_parameters.h"
#include "link/protocol.h"

namespace station {

inline constexpr int kAnalyzerCount = 20;
inline constexpr int kRawChannelCount = 23;

// One receive takes at most 8192 bytes. The buffer has 512 zero bytes more:
// a block test right behind a frame near the end of the scan looks up to 511
// bytes past its position, and those bytes must lie inside the buffer and
// read as zeros like the rest of the unused tail.
inline constexpr int kReceiveCapacity = 8192;
inline constexpr int kReceivePadding = 512;
inline constexpr int kReceiveBufferSize = kReceiveCapacity + kReceivePadding;
// Positions at or above this are not scanned (8192 - 513).
inline constexpr int kScanLimit = 7679;
static_assert((kScanLimit - 1) + (kStatusFrameSize - 1) + kLogBlockSize <= kReceiveBufferSize,
              "a block test behind the last scanned frame stays inside the receive buffer");

// Reply time-out limit the master's counter starts at.
inline constexpr int kReplyTimeoutLimit = 250;

// Index of the 46 status flags.
enum StatusFlag : int {
  FlagTableRStop = 0,
  FlagTablePStop = 1,
  FlagTableIStop = 2,
  FlagTableRStart = 3,
  FlagTablePStart = 4,
  FlagTableIStart = 5,
  FlagObjectConnected = 6,
  FlagNoObjectSensor = 9,
  FlagMemoryHalfFull = 10,
  FlagMemoryOverflow = 11,
  FlagBufferOverflow = 12,
  FlagMemoryFault = 13,
  FlagRelayUbat = 14,
  FlagRelayPotential = 15,
  FlagRelayPreconnect = 16,
  FlagRelayObject = 17,
  AlarmPcLinkParallel = 18,
  AlarmPcLinkTable = 19,
  AlarmProgram = 20,
  AlarmTmax = 21,
  AlarmTmin = 22,
  AlarmIdchMax = 23,
  AlarmIchMax = 24,
  AlarmUmax = 25,
  AlarmUmin = 26,
  AlarmInstantStepEnd = 27,
  AlarmStabilization = 28,
  AlarmPowerOverload = 29,
  AlarmInverterOverload = 30,
  AlarmFanFailure = 31,
  AlarmInverterFailure = 32,
  AlarmPowerSupplyFailure = 33,
  AlarmReverseUbnc = 34,
  AlarmReverseUbat = 35,
  AlarmObjectCircuit = 36,
  AlarmOverheatCtrl = 37,
  AlarmOverheatInv = 38,
  AlarmOverheatLoad = 39,
  AlarmOverIdch = 40,
  AlarmOverIch = 41,
  AlarmOverUbnc = 42,
  AlarmOverUv = 43,
  AlarmOverUbat = 44,
  AlarmOverUout = 45,
};

// Index of the 23 raw channels.
enum RawChannel : int {
  RawUoutCode = 0,
  RawUout = 1,
  RawUbatCode = 2,
  RawUbat = 3,
  RawUvCode = 4,
  RawUv = 5,
  RawUbncCode = 6,
  RawIchCode = 7,
  RawIch = 8,
  RawIdchCode = 9,
  RawIdch = 10,
  RawIZeroCode = 11,
  RawTldCode = 12,
  RawTld = 13,
  RawTinvCode = 14,
  RawTinv = 15,
  RawTctrlCode = 16,
  RawTctrl = 17,
  RawTobjCode = 18,
  RawTobj = 19,
  RawFanPwm = 20,
  RawCurrentPwm = 21,
  RawSetCurrentCode = 22,
};

// A 32-slot averaging ring of real samples. Add moves the index on
// ((index + 1) & 31), stores the sample and returns the mean of all 32 slots.
struct Ring32 {
  std::array<double, 32> slot{};
  int index = 0;
  double Add(double sample);
};

// The same for raw 16-bit samples; the mean is the 32-bit sum shifted right by 5.
struct RawRing32 {
  std::array<std::uint16_t, 32> slot{};
  int index = 0;
  std::uint32_t sum = 0;  // of all 32 slots
  std::uint32_t Add(std::uint16_t sample);
};

// The shortest step and impulse durations, s: of one analyzer working alone,
// and of analyzers working in parallel.
inline constexpr double kMinDurationOneAnalyzer = 0.19999999;
inline constexpr double kMinDurationParallel = 0.99999999;

// The table before any model is known: the KVR-M1 column for one analyzer,
// kMinDurationOneAnalyzer as the minimum step and impulse durations.
ModelParameterTable InitialModelParameters();

template <typename T>
using PerAnalyzer = std::array<T, kAnalyzerCount>;

// The analyzer link's data: per-analyzer arrays (index 0 the master, n slave
// n) and the data the whole link shares.
struct LinkState {
  // ---- per analyzer ----
  PerAnalyzer<std::uint8_t> AnalyzerLinked{};
  PerAnalyzer<std::int32_t> ReplyTimeoutTicks{kReplyTimeoutLimit};  // master starts timed out
  PerAnalyzer<std::int32_t> ReconnectAttempts{};
  PerAnalyzer<std::uint8_t> AnalyzerModel{ModelNone};  // master ModelNone, slaves 0
  PerAnalyzer<std::uint8_t> AnalyzerMode{};
  PerAnalyzer<std::uint8_t> AnalyzerStep{};
  PerAnalyzer<std::int32_t> AnalyzerCycle{};
  PerAnalyzer<std::array<std::uint8_t, kStatusFlagCount>> StatusFlags{};
  PerAnalyzer<std::int64_t> FrameTimestamp{};
  PerAnalyzer<std::int64_t> PrevFrameTimestamp{};
  PerAnalyzer<double> MeanFrameInterval{};
  PerAnalyzer<double> PotentialInputVoltageAvg{};
  PerAnalyzer<std::uint8_t> PotentialInputRange{};
  PerAnalyzer<double> OutputCurrentAvg{};
  PerAnalyzer<std::uint8_t> OutputCurrentRange{};
  PerAnalyzer<double> ObjectVoltage{};
  PerAnalyzer<double> ObjectVoltageAvg{};
  PerAnalyzer<std::uint8_t> ObjectVoltageRange{};
  PerAnalyzer<double> ObjectCurrent{};
  PerAnalyzer<double> ObjectCurrentAvg{};
  PerAnalyzer<std::uint8_t> ObjectCurrentRange{};
  PerAnalyzer<std::int32_t> ObjectTemperatureRaw{};
  PerAnalyzer<std::array<std::uint32_t, kRawChannelCount>> RawChannelAverage{};
  PerAnalyzer<std::int32_t> EsrDeltaUCode{};
  PerAnalyzer<double> EsrDeltaU{};
  PerAnalyzer<std::int32_t> EsrDeltaICode{};
  PerAnalyzer<double> EsrDeltaI{};
  PerAnalyzer<std::int32_t> EsrCode{};
  PerAnalyzer<double> Esr{};
  PerAnalyzer<std::int32_t> StabilizationParam{};
  PerAnalyzer<std::int32_t> FlashWriteErrors{};
  PerAnalyzer<std::int32_t> FlashReadErrors{};
  PerAnalyzer<std::int32_t> FlashCrcErrors{};
  PerAnalyzer<std::int32_t> RecordsWaiting{};
  PerAnalyzer<std::uint32_t> RecordsWaitingMax{};
  PerAnalyzer<double> OperatingHours{};
  PerAnalyzer<std::int16_t> LastLogBlockNumber{};
  PerAnalyzer<std::int16_t> AckedLogBlock{};

  // Averaging rings behind the means above, and the last interval between
  // new frames (kept while no new interval can be formed).
  PerAnalyzer<std::array<RawRing32, kRawChannelCount>> RawChannelRing{};
  PerAnalyzer<Ring32> PotentialInputVoltageRing{};
  PerAnalyzer<Ring32> OutputCurrentRing{};
  PerAnalyzer<Ring32> ObjectVoltageRing{};
  PerAnalyzer<Ring32> ObjectCurrentRing{};
  PerAnalyzer<Ring32> FrameIntervalRing{};
  PerAnalyzer<double> FrameInterval{};

  // ---- shared ----
  ModelParameterTable ModelParameters = InitialModelParameters();
  std::uint8_t ModelKnown = 0;     // a master model has been seen; gates log blocks
  std::int32_t ParallelCount = 1;
  std::uint8_t GroupValuesValid = 0;
  // The group of the master and its checked slaves, recomputed every link
  // cycle.
  std::uint8_t GroupLinked = 0;     // the master and every group slave are linked
  std::uint8_t GroupSameModel = 0;  // every linked group slave reports the master's model
  std::uint8_t GroupMode = 0;       // DeviceMode of the group
  double GroupVoltage = 0.0;         // V, the master's Object voltage
  double GroupVoltageAvg = 0.0;      // V, its 32-sample mean
  double GroupCurrent = 0.0;         // A, master and linked group slaves together
  double GroupCurrentAvg = 0.0;      // A, the sum of their 32-sample means
  double GroupTemperature = 0.0;     // degrees Celsius, at the master
  double GroupTemperatureAvg = 0.0;  // degrees Celsius, its 32-sample mean
  std::int32_t SlaveRecordsWaiting = 0;  // log records the linked group slaves still hold
  std::uint8_t ObjectConnected = 0;      // the Object is connected to every group member
  // The one copy of the last valid log block of any analyzer.
  std::array<std::uint8_t, kLogBlockSize> LastLogBlockCopy{};
  // The receive buffer shared by all sockets and the count of the last receive.
  std::array<std::uint8_t, kReceiveBufferSize> ReceiveBuffer{};
  std::int32_t ReceivedCount = 0;
  // Program and running range flags of the step records and mode commands.
  RangeState Ranges{};
};

// A linked analyzer, or a linked group, in a mode from 2 to 129 is running a
// program; one whose set values come from the PC's tables stops when the PC
// goes away.
constexpr bool RunsOnPcTables(bool linked, std::uint8_t mode, bool programUsesTables) {
  return linked && mode >= 2 && mode <= 129 && programUsesTables;
}

// ---- Model parameters ---------------------------------------------------------

// Entries 1..25 of a model's column for parallelCount analyzers (currents and
// powers times N, resistances divided by N); false for a code not 26..29.
bool ModelParameterColumn(std::uint8_t model, int parallelCount, ModelParameterTable& table);

// Corrects ParallelCount to at least 1, then follows the master's model; an
// unknown model leaves the table as it is. Sets ModelKnown.
void UpdateModelParameters(LinkState& link);

// ---- Receiving ------------------------------------------------------------------

// Zeroes the whole receive buffer (padding included); done before each receive.
void ClearReceiveBuffer(LinkState& link);
// Where a receive puts its bytes: the first 8192 bytes of the buffer.
std::span<std::uint8_t, kReceiveCapacity> ReceiveArea(LinkState& link);

// Scans ReceiveBuffer[0 .. ReceivedCount) from analyzer n for status frames
// and log blocks, takes what they carry and sends analyzer n at most one
// reply (at the first valid frame or block). Fewer than 128 bytes: nothing.
void ParseAnalyzerReplies(LinkState& link, int n, const LinkPorts& ports);

// Parts of the parse, for the link cycle's tests and tools:
// A frame is new when its clock differs from the one stored: a later clock
// is the next frame, an earlier one an analyzer that restarted. An equal
// clock is a repeat.
bool IsNewFrame(const LinkState& link, int n, std::int64_t clock);
// Takes a new frame of analyzer n into the arrays (model, clock, interval,
// mode, flags, rings and means, values, counters).
void DecodeStatusFrame(LinkState& link, int n, std::span<const std::uint8_t, kStatusFrameSize> frame);
// What a decoded frame of the master says about the test in progress (the
// end of a test is judged by it: run/end_of_test.h).
MasterStatus MasterStatusOf(const LinkState& link);

// ---- Sending ----------------------------------------------------------------------

// A poll command to analyzer n; a power value uses the ranges the analyzer
// last reported.
void SendPollCommand(const LinkState& link, int n, const PollArgs& args, IAnalyzerSender& sender);
// A mode command to analyzer n (PC-driven run); power codes use StepVoltageRange.
void SendModeCommand(const LinkState& link, int n, std::uint8_t mode, double setpoint,
                     IAnalyzerSender& sender);
// Builds the configuration command for args.Analyzer from the run limits and
// the compiled program, moves the range flags and sends it (not sent to an
// index outside 0..19). Returns the bytes built.
std::array<std::uint8_t, kConfigCommandSize> SendConfigCommand(LinkState& link, const ConfigArgs& args,
                                                               const StepRecordSources& src,
                                                               IAnalyzerSender& sender);

}  // namespace station
