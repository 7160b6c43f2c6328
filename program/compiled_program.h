#pragma once
// The test program as runs and analyzers see it: 48 compiled steps in
// parallel arrays (the analyzers' step record program of
// link/step_record_program.h, and each step's description), rebuilt from
// the step rows on every refresh pass.
//
// Step index = row number - 1. Values are in A, W, ohm, V and s. A value that
// failed its check is stored as 0.0; an optional value left empty is stored as
// LimitNotSet.

#include <array>
#include <cstdint>
#include <string>

#include "link/step_record_program.h"

namespace station {

enum StepTypeCode : std::uint8_t {
  StepNop = 0,
  StepChargeCC = 1,
  StepChargeCP = 2,
  StepChargeCV = 3,
  StepDischargeCC = 4,
  StepDischargeCP = 5,
  StepDischargeCR = 6,
  StepDischargeCV = 7,
  StepRest = 8,
  StepScanningU = 9,
  StepScanningI = 10,
  StepScanningP = 11,
  StepScanningR = 12,
  StepImpulsesI = 13,
  StepImpulsesP = 14,
  StepImpulsesR = 15,
  StepTableI = 16,
  StepTableP = 17,
  StepTableR = 18,
  StepLoggerU = 19,
};
inline constexpr int kStepTypeCount = 20;

// ESR codes are the item indexes of the ESR period and pulse lists.
inline constexpr int kEsrPeriodCodeCount = 16;
inline constexpr int kEsrPulseCodeCount = 16;
// The time each code stands for, s (EsrPeriodCode 0 = not measured).
inline constexpr std::array<double, kEsrPeriodCodeCount> kEsrPeriodSeconds = {
    0, 1, 2, 5, 10, 20, 60, 120, 300, 600, 1200, 3600, 7200, 18000, 36000, 86400};
inline constexpr std::array<double, kEsrPulseCodeCount> kEsrPulseSeconds = {
    0.005, 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 60, 120, 300, 600};

// The three groups of rows. Program rows are repeated PresetCycles times.
enum class StepGroup { Preparation, Program, Completion };

// Group of a row number 1..48.
constexpr StepGroup StepGroupOfRow(int row) {
  if (row <= 3) return StepGroup::Preparation;
  if (row <= 45) return StepGroup::Program;
  return StepGroup::Completion;
}

// The last row of each group (3, 45, 48) offers no impulse type, so a
// two-row impulse step never crosses the end of a group.
constexpr bool RowOffersImpulses(int row) { return row != 3 && row != 45 && row != 48; }

// One compiled step: one entry of each array of the CompiledProgram.
struct CompiledStep {
  std::uint8_t StepType = StepNop;
  double StepSetpoint = 0.0;
  double StepEndValue = 0.0;
  double StepDuration = 0.0;
  double StepPulse2Duration = 0.0;
  double StepExtraValue = 0.0;
  double StepTotalDuration = 0.0;
  std::uint8_t StepDUFlag = 0;
  std::uint8_t StepESRPeriod = 0;
  std::uint8_t StepESRDuration = 0;
  std::uint8_t StepIRange = 0;
  std::string StepDescription;

  bool operator==(const CompiledStep&) const = default;
};

struct CompiledProgram : StepRecordProgram {
  std::array<std::string, kStepRowCount> StepDescription{};

  // Writes / reads the entry of step index 0..47.
  void Store(int index, CompiledStep step);
  CompiledStep Step(int index) const;
  // True when every StepType is 0 (Nop rows and impulse second rows only).
  bool IsEmpty() const;
};

}  // namespace station
