#pragma once
// The test program as the configuration command's step records carry it:
// 48 steps in parallel arrays, index = row number - 1, values in A, W, ohm,
// V and s. The step editor compiles its rows into these arrays (its
// CompiledProgram, program/compiled_program.h, is this plus each step's
// description); the step record encoder reads them.

#include <array>
#include <cstdint>

namespace station {

inline constexpr int kStepRowCount = 48;

// The longest time a step record carries, s.
inline constexpr double kMaxStepSeconds = 28147497.0;

struct StepRecordProgram {
  std::array<std::uint8_t, kStepRowCount> StepType{};  // StepTypeCode
  std::array<double, kStepRowCount> StepSetpoint{};
  std::array<double, kStepRowCount> StepEndValue{};
  std::array<double, kStepRowCount> StepDuration{};
  std::array<double, kStepRowCount> StepPulse2Duration{};
  std::array<double, kStepRowCount> StepExtraValue{};
  std::array<double, kStepRowCount> StepTotalDuration{};
  std::array<std::uint8_t, kStepRowCount> StepDUFlag{};
  std::array<std::uint8_t, kStepRowCount> StepESRPeriod{};    // EsrPeriodCode
  std::array<std::uint8_t, kStepRowCount> StepESRDuration{};  // EsrPulseCode
  std::array<std::uint8_t, kStepRowCount> StepIRange{};
};

}  // namespace station
