#pragma once
// The measurement logger's running state that outlives a restart of the
// station: the settings file saves it at every save point and restores it at
// start-up, so that a test's result files continue where they stopped.

#include <array>
#include <cstdint>
#include <string>

namespace station {

// The sums of the cycle in progress, one field per stage statistic.
struct CycleTotals {
  double Duration = 0;  // hours
  double TaSum = 0;
  std::int32_t TaCount = 0;
  double EsrASum = 0;
  std::int32_t EsrACount = 0;
  double Qch = 0;   // Ah put in
  double Qdch = 0;  // Ah taken out (0 or negative)
  double Ech = 0;   // Wh put in
  double Edch = 0;  // Wh taken out (0 or negative)
  double CSum = 0;
  std::int32_t CCount = 0;
  double EsrCSum = 0;
  std::int32_t EsrCCount = 0;
  double EsrDSum = 0;
  std::int32_t EsrDCount = 0;

  friend bool operator==(const CycleTotals&, const CycleTotals&) = default;
};

// One analyzer record that passed the repeat filter, its eight values as
// received. `used` tells a slot that holds a record from an empty one (all
// zero), so that a record whose values are all zero is not taken for a
// repeat of an empty slot. It is not a line of the settings file: a slot
// read back from the file is used when any of its values is not zero.
struct RecentRecord {
  std::int32_t cycle = 0;
  std::uint8_t step = 0;
  std::uint8_t mode = 0;  // DeviceMode
  double stepTime = 0;    // s since the step began
  double esr = 0;
  double voltage = 0;
  double current = 0;
  double temperature = 0;
  bool used = false;

  // True when all eight values are zero.
  bool ValuesAreZero() const {
    return cycle == 0 && step == 0 && mode == 0 && stepTime == 0 && esr == 0 && voltage == 0 && current == 0 &&
           temperature == 0;
  }
  friend bool operator==(const RecentRecord&, const RecentRecord&) = default;
};

inline constexpr int kRecentRecordCount = 528;
inline constexpr int kStageEsrCodeCount = 4;

struct LoggerState {
  // ESR period and pulse codes of the stage in progress, then of the stage
  // before it; each 0..15.
  std::array<std::uint8_t, kStageEsrCodeCount> StageEsrCodes = {0, 4, 0, 4};
  CycleTotals Totals;
  std::string StageStateCode;  // DeviceMode of the stage's first record, as decimal text
  double PrevStageEndVoltage = 0;
  double PrevStageEndCurrent = 0;
  std::uint16_t RecentRecordsPos = 0;  // slot written next, 0..527
  std::int32_t PrevRecordCycle = 0;
  std::array<RecentRecord, kRecentRecordCount> RecentRecords{};  // in slot order, not age order
  double PrevRecordTime = 0;

  friend bool operator==(const LoggerState&, const LoggerState&) = default;
};

}  // namespace station
