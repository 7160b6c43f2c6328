/*
 * Moves one step between a CompiledStep and entry i of the parallel arrays. Store and Step copy
 * field by field, and each ignores an index outside 0..kStepRowCount-1 or gives a default for it.
 * IsEmpty reads only the type array.
 */
#include "program/compiled_program.h"

#include <utility>

namespace station {

void CompiledProgram::Store(int index, CompiledStep step) {
  // An out-of-range index writes nothing, and the arrays keep their entries.
  if (index < 0 || index >= kStepRowCount) return;
  const auto i = static_cast<std::size_t>(index);
  StepType[i] = step.StepType;
  StepSetpoint[i] = step.StepSetpoint;
  StepEndValue[i] = step.StepEndValue;
  StepDuration[i] = step.StepDuration;
  StepPulse2Duration[i] = step.StepPulse2Duration;
  StepExtraValue[i] = step.StepExtraValue;
  StepTotalDuration[i] = step.StepTotalDuration;
  StepDUFlag[i] = step.StepDUFlag;
  StepESRPeriod[i] = step.StepESRPeriod;
  StepESRDuration[i] = step.StepESRDuration;
  StepIRange[i] = step.StepIRange;
  // The description is moved out of the by-value parameter rather than copied a second time.
  StepDescription[i] = std::move(step.StepDescription);
}

CompiledStep CompiledProgram::Step(int index) const {
  CompiledStep step;
  // Out of range yields a default step: type StepNop, zeros and an empty description.
  if (index < 0 || index >= kStepRowCount) return step;
  const auto i = static_cast<std::size_t>(index);
  step.StepType = StepType[i];
  step.StepSetpoint = StepSetpoint[i];
  step.StepEndValue = StepEndValue[i];
  step.StepDuration = StepDuration[i];
  step.StepPulse2Duration = StepPulse2Duration[i];
  step.StepExtraValue = StepExtraValue[i];
  step.StepTotalDuration = StepTotalDuration[i];
  step.StepDUFlag = StepDUFlag[i];
  step.StepESRPeriod = StepESRPeriod[i];
  step.StepESRDuration = StepESRDuration[i];
  step.StepIRange = StepIRange[i];
  step.StepDescription = StepDescription[i];
  return step;
}

bool CompiledProgram::IsEmpty() const {
  for (std::uint8_t type : StepType) {
    if (type != StepNop) return false;
  }
  return true;
}

}  // namespace station
