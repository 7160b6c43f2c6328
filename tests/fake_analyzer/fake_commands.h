#pragma once
// PC-side command builders for scripting the simulated analyzer in tests.
//
// They let a test write a program in volts, amperes and seconds and hand
// the fake exactly the bytes a station would send. They are a second,
// independent writing of the command layouts (tested against the same
// hand-made bytes as the fake's parsers) and are never used by the station.

#include <array>
#include <cstdint>

#include "tests/fake_analyzer/fake_wire.h"

namespace fake {

// An optional limit or end value that is absent.
inline constexpr double kLimitNotSet = -22222.0;

// Value codes for one analyzer of `model` (no parallel share).
std::uint16_t VoltageCode(double volts, std::uint8_t model);
std::uint16_t CurrentCode(double amps, std::uint8_t model);
std::uint16_t PowerCode(double watts, bool fine_voltage, bool fine_current, std::uint8_t model);
std::uint16_t ResistanceCode(double ohms, std::uint8_t model);
std::uint32_t TimeCode(double seconds);

// Step type codes of the step records.
enum StepType : std::uint8_t {
  StepNone = 0,
  StepChargeCC = 1,
  StepChargeCP = 2,
  StepChargeCV = 3,
  StepDischargeCC = 4,
  StepDischargeCP = 5,
  StepDischargeCR = 6,
  StepDischargeCV = 7,
  StepRest = 8,
  StepScanU = 9,
  StepScanI = 10,
  StepScanP = 11,
  StepScanR = 12,
  StepImpulsesI = 13,
  StepImpulsesP = 14,
  StepImpulsesR = 15,
  StepTableI = 16,
  StepTableP = 17,
  StepTableR = 18,
  StepLoggerU = 19,
};

// One step in physical units: a = first value, b = second value, d =
// duration, d2 = second pulse time, e = extra value (impulse end voltage,
// first table value), dt = total time, as the step type uses them.
struct StepValues {
  std::uint8_t type = StepNone;
  double a = 0;
  double b = kLimitNotSet;
  double d = 0;
  double d2 = 0;
  double e = kLimitNotSet;
  double dt = 0;
  bool minus_du = false;
  std::uint8_t esr_period = 0;
  std::uint8_t esr_pulse = 0;
  std::uint8_t ranges = 0;  // byte 1 as sent: 0x10 fine voltage, 0x01 fine current
};

StepValues ChargeCC(double amps, double end_volts, double seconds);
StepValues ChargeCP(double watts, double end_volts, double seconds);
StepValues ChargeCV(double volts, double end_amps, double seconds);
StepValues DischargeCC(double amps, double end_volts, double seconds);   // amps as a magnitude
StepValues DischargeCP(double watts, double end_volts, double seconds);  // watts as a magnitude
StepValues DischargeCR(double ohms, double end_volts, double seconds);
StepValues DischargeCV(double volts, double end_amps, double seconds);
StepValues Rest(double seconds);
StepValues LoggerU(double seconds);
StepValues Scanning(std::uint8_t type, double from, double to, double seconds);
StepValues Impulses(std::uint8_t type, double level1, double t1, double level2, double t2, double end_volts,
                  double total_seconds);
StepValues Table(std::uint8_t type, double first_value, double bound_a, double bound_b);

struct ConfigValues {
  std::uint8_t model = station::KvrM1;
  std::uint8_t fixed_byte = 1;
  std::uint8_t action = ActionStart;
  std::uint32_t cycles = 1;
  std::uint8_t log_code = 4;
  std::uint8_t calibration_point = 0;
  std::uint16_t calibration_value = 0;
  double umin = kLimitNotSet, umax = kLimitNotSet;
  double ichmax = kLimitNotSet, idchmax = kLimitNotSet;
  double tmin = kLimitNotSet, tmax = kLimitNotSet;
  double du = 0.01;
  bool parallel = false;
  std::uint8_t parallel_voltage_range = 0;
  std::array<StepValues, kStepCount> steps{};
};

ConfigCommandBytes BuildConfigCommand(const ConfigValues& values);
// Encodes one step record into the 20-byte window at `window`.
void EncodeStepRecord(const StepValues& s, std::uint8_t model, std::uint8_t* window);

ShortCommandBytes BuildPollCommand(std::uint16_t acked_block, std::uint16_t value_code = 0,
                                   std::uint8_t value_kind = ValueNone);
ShortCommandBytes BuildModeCommand(std::uint8_t mode, std::uint16_t value_code);

// Stop, stop of a PC-driven run and calibration commands as the station
// sends them (every limit 0).
ConfigCommandBytes BuildStopCommand(std::uint8_t action = ActionStop);
ConfigCommandBytes BuildCalibrationCommand(std::uint8_t step_code, std::uint16_t value);

}  // namespace fake
