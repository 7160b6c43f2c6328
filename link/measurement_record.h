#pragma once
// One measurement record as the measurement logger takes it: decoded from an
// analyzer's log record, or made by the PC-driven run for the group.

#include <cstdint>

namespace station {

struct MeasurementRecord {
  std::int32_t cycle = 0;       // 0 preparation, 1..N program cycles, N + 1 completion
  std::uint8_t step = 0;        // step index, 0-based (row - 1)
  std::uint8_t mode = 0;        // DeviceMode reported with the record
  std::uint8_t fromDevice = 0;  // 1: from the analyzer's log; 0: made by the PC-driven run
  double temperature = 0.0;     // Object temperature, degrees Celsius
  double current = 0.0;         // A, negative while discharging
  double voltage = 0.0;         // V
  double esr = 0.0;             // ohm
  double stepTime = 0.0;        // seconds since the step began
};

}  // namespace station
