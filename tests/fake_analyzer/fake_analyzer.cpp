/*
 * Simulates a battery analyzer for tests. It reads PC command bytes, runs a charge and discharge
 * program on a simulated cell, and queues status frames and log blocks as byte writes. The caller
 * drives time through Advance(now), which does the following in order: performs due calibration
 * commands, leaves the init mode, runs the cell for wall time times speed, and emits frames and
 * blocks on their own schedules while connected. Receive passes bytes through the assembler to
 * HandleCommand, which handles polls, mode commands and config commands. Program steps are built
 * by PlanStep and ended and chained by SimulateProgramStep and AdvanceStep. Records wait in
 * memory_ until a poll acknowledges the block that carried them. Fault-injection setters arm
 * counters that the output path consumes, and TakeWrites hands over the queued bytes.
 */
#include "tests/fake_analyzer/fake_analyzer.h"

#include <algorithm>
#include <cmath>

#include "platform/rounding.h"

namespace fake {
namespace {

using station::ModelParameter;

// Written into the model byte of a frame or block that is corrupted with WrongModel.
constexpr std::uint8_t kWrongModelByte = 30;
// An OnVoltage step end before this step time turns into an alarm when the instant check is on and
// cycle_ is at least 2.
constexpr double kInstantEndWindow = 0.32768;  // s: 50 device ticks
// Reported in records and frames in place of a temperature code whenever no_sensor_ is set.
constexpr std::uint16_t kNoSensorTemperature = 4095;
// Shared by the frame schedule in Advance and the calibration due-time test in
// PerformDueCalibration.
constexpr double kTimeEpsilon = 1e-9;

// kCodeNotSet marks an absent limit or end value. IsSet feeds every *_set flag, so a limit with
// that code is never checked.
bool IsSet(std::uint16_t code) { return code != kCodeNotSet; }

// Linear interpolation from `from` at t = 0 to `to` at t = duration. For example, from 1, to 3, t
// 2 and duration 4 give 1 + 2·2/4 = 2. A zero or negative duration returns the target at once,
// which avoids a division by zero.
double Ramp(double from, double to, double t, double duration) {
  if (duration <= 0) return to;
  return from + (to - from) * t / duration;
}

// Analyzer-run mode of a step type; the types with two codes take the
// second for a negative value.
std::uint8_t FirstModeOf(std::uint8_t type) {
  static constexpr std::uint8_t kModes[20] = {0,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                              20, 22, 24, 25, 27, 29, 30, 32, 34, 35};
  // The bound check keeps the table index in range: any type of 20 or above maps to mode 0.
  return type < 20 ? kModes[type] : 0;
}

// For these types, ModeForStep adds 1 to the FirstModeOf result when the set value is negative.
bool HasTwoModes(std::uint8_t type) {
  return type == 9 || type == 10 || type == 11 || type == 13 || type == 14 || type == 16 || type == 17;
}

// Types 16, 17 and 18 are the table steps, whose set values come from PC polls rather than from
// the step record.
bool IsTableType(std::uint8_t type) { return type >= 16 && type <= 18; }

// Gives the value kind that a poll must carry to update a table step: current for 16, power for
// 17, resistance for 18. HandlePoll compares this with the poll's value_kind.
std::uint8_t TableValueKind(std::uint8_t type) {
  return type == 16 ? ValueCurrent : type == 17 ? ValuePower : ValueResistance;
}

// Any type other than 16 or 17 falls through to the R flag. Callers only pass table types.
int TableStartFlag(int type) {
  return type == 16 ? FlagTableIStart : type == 17 ? FlagTablePStart : FlagTableRStart;
}

int TableStopFlag(int type) { return type == 16 ? FlagTableIStop : type == 17 ? FlagTablePStop : FlagTableRStop; }

// Takes the magnitude over the LSB, rounds it half up and clamps it into 24 bits, so the sign is
// dropped. For example, -0.0123 with an LSB of 0.001 gives 12.3, which rounds to 12.
std::uint32_t Code24(double value, double lsb) {
  const std::int64_t c = platform::RoundHalfUpToInt64(std::fabs(value) / lsb);
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(c, 0, 0xFFFFFF));
}

}  // namespace

// Turns a raw step record into physical set values for the given model. Bit 0x10 of ranges selects
// the fine voltage range and bit 0x01 the fine current range. The low nibble of esr is the ESR
// period code and the high nibble is the pulse code, so esr 0x35 gives period 5 and pulse 3. What
// a and b hold depends on the type, as the switch below sets out.
StepPlan PlanStep(const StepRecord& r, std::uint8_t model) {
  StepPlan p;
  p.type = r.type;
  p.minus_du = r.minus_du;
  p.fine_voltage = (r.ranges & 0x10) != 0;
  p.fine_current = (r.ranges & 0x01) != 0;
  p.esr_period_code = r.esr & 0x0F;
  p.esr_pulse_code = static_cast<std::uint8_t>(r.esr >> 4);
  // The lambdas capture p by reference, so watts reads the fine range flags that were set just
  // above. Those flags must be assigned before any watts call.
  auto volts = [&](std::uint16_t c) { return VoltageFromCode(c, model); };
  auto amps = [&](std::uint16_t c) { return CurrentFromCode(c, model); };
  auto watts = [&](std::uint16_t c) { return PowerFromCode(c, p.fine_voltage, p.fine_current, model); };
  auto ohms = [&](std::uint16_t c) { return ResistanceFromCode(c, model); };
  // This is the default length for every type. Types 8 and 19 also copy it into a, and the table
  // types zero it below.
  p.duration = SecondsFromTimeCode(r.time_code);
  switch (r.type) {
    case 1:
    case 4:
      p.a = amps(r.code_a);
      break;
    case 2:
    case 5:
    case 11:
    case 14:
      p.a = watts(r.code_a);
      p.b = watts(r.code_b);
      break;
    case 6:
    case 12:
    case 15:
      p.a = ohms(r.code_a);
      p.b = ohms(r.code_b);
      break;
    case 3:
    case 7:
      p.a = volts(r.code_a);
      p.b = amps(r.code_b);
      p.b_set = IsSet(r.code_b);
      break;
    case 8:
    case 19:
      p.a = p.duration;
      break;
    case 9:
      p.a = volts(r.code_a);
      p.b = volts(r.code_b);
      break;
    case 10:
    case 13:
      p.a = amps(r.code_a);
      p.b = amps(r.code_b);
      break;
    case 16:
    case 17: {
      // For types 16 and 17, the low 16 bits of time_code hold the first table value rather than a
      // time. It is decoded as amps for 16 and watts for 17.
      const auto first = static_cast<std::uint16_t>(r.time_code & 0xFFFF);
      p.a = volts(r.code_a);
      p.a_set = IsSet(r.code_a);
      p.b = volts(r.code_b);
      p.b_set = IsSet(r.code_b);
      p.extra = r.type == 16 ? amps(first) : watts(first);
      // Table steps end on a voltage bound or on polls, never on time, so their duration is
      // zeroed.
      p.duration = 0;
      break;
    }
    // Here code_b holds the first resistance rather than a bound, so the type has no upper voltage
    // end and b_set is cleared.
    case 18:
      p.a = volts(r.code_a);
      p.a_set = IsSet(r.code_a);
      p.extra = ohms(r.code_b);
      p.b_set = false;
      p.duration = 0;
      break;
    default: break;
  }
  // Charge and discharge steps CC, CP and CR end on a voltage, if set.
  if (r.type == 1 || r.type == 2 || r.type == 4 || r.type == 5 || r.type == 6) {
    // For types 2, 5 and 6 this overwrites the power or resistance that the switch put in b. For
    // types 1 and 4 it is the only value b gets.
    p.b = volts(r.code_b);
    p.b_set = IsSet(r.code_b);
  }
  // Impulse types take their second phase length, an optional end voltage in extra, and the total
  // time that caps the whole step.
  if (r.type >= 13 && r.type <= 15) {
    p.pulse2 = SecondsFromTimeCode(r.pulse2_time_code);
    p.extra = volts(r.end_voltage_code);
    p.extra_set = IsSet(r.end_voltage_code);
    p.total = SecondsFromTimeCode(r.total_time_code);
  }
  return p;
}

FakeAnalyzer::FakeAnalyzer(FakeAnalyzerConfig config)
    : config_(std::move(config)), model_(config_.model), cell_(config_.cell) {
  // PowerOn resets all run state. The first Advance call then re-bases the clock and the emit
  // schedule on the caller's time, because started_ is still false.
  object_connected_ = config_.object_connected;
  PowerOn();
}

// Resets device state as at power-up: mode Init, no run, empty memory, block numbers from 1, and
// cleared calibration queue and batch. Config, the cell, the connection, counters and
// fault-injection settings are left untouched. Advance moves Init to Idle after init_duration_s.
void FakeAnalyzer::PowerOn() {
  power_on_wall_ = now_;
  device_time_ = 0;
  clock_offset_ = 0;
  last_clock_ = 0;
  allow_lower_clock_ = false;
  mode_ = station::ModeInit;
  run_ = Run::None;
  draining_ = false;
  natural_end_ = false;
  step_ = 0;
  cycle_ = 0;
  step_time_ = 0;
  alarm_flags_ = {};
  table_start_frames_ = table_stop_frames_ = 0;
  table_start_type_ = table_stop_type_ = 0;
  program_.reset();
  set_value_.reset();
  esr_code_ = esr_du_code_ = esr_di_code_ = 0;
  memory_.clear();
  memory_overflow_ = false;
  pending_.reset();
  next_block_number_ = 1;
  repeat_counter_ = 0;
  assembler_.Reset();
  batch_.clear();
  calibration_queue_.clear();
}

// --- driving ----------------------------------------------------------------

void FakeAnalyzer::OnConnected(double now) {
  // Connecting before any Advance starts the clock here. Resetting the assembler keeps stray bytes
  // from an earlier link out of the next command, and the first frame and block become due at
  // once.
  if (!started_) Advance(now);
  connected_ = true;
  assembler_.Reset();
  next_frame_at_ = now;
  next_block_at_ = now;
}

void FakeAnalyzer::OnDisconnected() {
  // Queued writes and a half-built batch are dropped. The pending block and memory_ are kept, so
  // unacknowledged records are sent again after a reconnect.
  connected_ = false;
  assembler_.Reset();
  writes_.clear();
  batch_.clear();
  batch_frames_ = 0;
}

void FakeAnalyzer::Advance(double now) {
  if (!started_) {
    started_ = true;
    now_ = now;
    power_on_wall_ = now;
    next_frame_at_ = next_block_at_ = now;
  }
  // Time going backwards gives a zero step, and now_ never decreases.
  const double wall_dt = std::max(0.0, now - now_);
  now_ = std::max(now_, now);
  // Queued calibration commands are applied before the init check and the simulation, so their
  // effect is in place for this step.
  PerformDueCalibration();
  // Init ends only if no run has been started in the meantime.
  if (mode_ == station::ModeInit && run_ == Run::None && now_ - power_on_wall_ >= config_.init_duration_s) {
    mode_ = station::ModeIdle;
  }
  // Device time runs at speed times wall time, and all step timing follows device time.
  Simulate(wall_dt * config_.speed);

  // Times a caller steps in sums of 0.01 s are not exact: a hair's margin
  // keeps a frame due at 0.3 s from slipping to the next step.
  const double t = now_ + kTimeEpsilon;
  if (connected_ && t >= silent_until_ && t >= stall_until_) {
    if (t >= next_frame_at_) {
      EmitFrame(now_);
      next_frame_at_ += config_.frame_interval_s;
      // If the schedule has fallen more than one interval behind, it re-syncs instead of sending a
      // burst. For example, with interval 0.1, next 0.3 and now 0.55, next becomes 0.4, which is
      // still due, so it is reset to 0.65.
      if (next_frame_at_ <= t) next_frame_at_ = now_ + config_.frame_interval_s;
    }
    // Blocks go out only while records wait. The spacing counts from the send time, and an
    // acknowledging poll pulls next_block_at_ forward to now.
    if (!memory_.empty() && t >= next_block_at_) {
      EmitBlock(now_);
      next_block_at_ = now_ + config_.block_interval_s;
    }
  }
  // Draining returns to Idle once memory is empty and at least one TestComplete frame has been
  // sent. With hold_test_complete, a run that ended naturally stays in TestComplete.
  if (draining_ && memory_.empty() && complete_frame_sent_ && !(natural_end_ && config_.hold_test_complete)) {
    mode_ = station::ModeIdle;
    draining_ = false;
  }
}

void FakeAnalyzer::Receive(const std::uint8_t* data, std::size_t n, double now) {
  std::vector<AssembledCommand> commands;
  // The assembler may keep a partial command between calls. The commands it completes are handled
  // in order with the same time.
  assembler_.Feed(data, n, commands);
  for (const auto& cmd : commands) HandleCommand(cmd, now);
}

std::vector<OutWrite> FakeAnalyzer::TakeWrites() {
  std::vector<OutWrite> out;
  // The swap hands over the queue and leaves writes_ empty for the next batch of output.
  out.swap(writes_);
  return out;
}

std::optional<std::uint16_t> FakeAnalyzer::pending_block() const {
  if (!pending_) return std::nullopt;
  // This is the number of the block sent and awaiting acknowledgement, or nothing when no block is
  // pending.
  return pending_->number;
}

bool FakeAnalyzer::TakeDropRequest() {
  // Read-and-clear: a request is reported once.
  const bool r = drop_requested_;
  drop_requested_ = false;
  return r;
}

// --- simulation -------------------------------------------------------------

void FakeAnalyzer::Simulate(double dt) {
  // A zero or negative step does nothing.
  if (dt <= 0) return;
  // Outside a program or parallel run the cell idles at zero current in one piece, while device
  // and step time still advance.
  if (run_ != Run::Program && run_ != Run::Parallel) {
    cell_.Step(0, dt);
    device_time_ += dt;
    step_time_ += dt;
    return;
  }
  // Running steps are cut into pieces of at most sim_step_s, or 0.05 s if that is not positive, so
  // end conditions are checked at that resolution. For example, 0.12 s with 0.05 runs as 0.05,
  // 0.05 and 0.02.
  const double max_step = config_.sim_step_s > 0 ? config_.sim_step_s : 0.05;
  while (dt > 0 && (run_ == Run::Program || run_ == Run::Parallel)) {
    const double h = std::min(dt, max_step);
    if (run_ == Run::Program) {
      SimulateProgramStep(h);
    } else {
      SimulateParallelStep(h);
    }
    device_time_ += h;
    dt -= h;
  }
  // If the run ended partway through, the rest of the interval runs at zero current.
  if (dt > 0) {
    cell_.Step(0, dt);
    device_time_ += dt;
  }
}

// A non-finite request gives zero current. Anything else is clamped to plus or minus the model's
// maximum current.
double FakeAnalyzer::LimitCurrent(double amps) const {
  const double max = ModelColumn(model_)[station::ModelMaxCurrent];
  if (!std::isfinite(amps)) return 0;
  return std::clamp(amps, -max, max);
}

// Returns the cell current that the active step asks for at step time t, positive for charge and
// negative for discharge. As a side effect it sets set_value_, which ModeForStep and the end
// checks then read. Types 4 and 5 force a negative magnitude, and types 3 and 7 clamp the
// voltage-hold current to one sign.
double FakeAnalyzer::ProgramCurrent(double t) {
  ActiveStep& s = active_;
  const StepPlan& p = s.plan;
  const double imax = ModelColumn(model_)[station::ModelMaxCurrent];
  switch (p.type) {
    case 1: set_value_ = p.a; return p.a;
    case 2: set_value_ = std::fabs(p.a); return cell_.CurrentForPower(std::fabs(p.a));
    case 3: set_value_ = p.a; return std::clamp(cell_.CurrentForVoltage(p.a), 0.0, imax);
    case 4: set_value_ = -std::fabs(p.a); return -std::fabs(p.a);
    case 5: set_value_ = -std::fabs(p.a); return cell_.CurrentForPower(-std::fabs(p.a));
    case 6: set_value_ = p.a; return cell_.CurrentForLoad(p.a);
    case 7: set_value_ = p.a; return std::clamp(cell_.CurrentForVoltage(p.a), -imax, 0.0);
    case 8:
    case 19: set_value_.reset(); return 0;
    case 9: set_value_ = Ramp(p.a, p.b, t, p.duration); return cell_.CurrentForVoltage(*set_value_);
    case 10: set_value_ = Ramp(p.a, p.b, t, p.duration); return *set_value_;
    case 11: set_value_ = Ramp(p.a, p.b, t, p.duration); return cell_.CurrentForPower(*set_value_);
    case 12: set_value_ = Ramp(p.a, p.b, t, p.duration); return cell_.CurrentForLoad(*set_value_);
    case 13: set_value_ = s.pulse_phase ? p.b : p.a; return *set_value_;
    case 14: set_value_ = s.pulse_phase ? p.b : p.a; return cell_.CurrentForPower(*set_value_);
    case 15: set_value_ = s.pulse_phase ? p.b : p.a; return cell_.CurrentForLoad(*set_value_);
    // Table types leave set_value_ alone: StartStep seeds it with the first value and HandlePoll
    // replaces it, with extra as the fallback.
    case 16: return set_value_.value_or(p.extra);
    case 17: return cell_.CurrentForPower(set_value_.value_or(p.extra));
    case 18: return cell_.CurrentForLoad(set_value_.value_or(p.extra));
    default: return 0;
  }
}

// For example, a type in HasTwoModes with a negative value gets FirstModeOf(type) + 1, and every
// other case gets the first mode.
std::uint8_t FakeAnalyzer::ModeForStep(const StepPlan& p, double value) const {
  const std::uint8_t first = FirstModeOf(p.type);
  if (!HasTwoModes(p.type)) return first;
  return value < 0 ? static_cast<std::uint8_t>(first + 1) : first;
}

void FakeAnalyzer::SimulateProgramStep(double h) {
  ActiveStep& s = active_;
  const StepPlan& p = s.plan;
  // The current is taken at the step time from before this piece, and the end checks below use the
  // readings after it.
  cell_.Step(LimitCurrent(ProgramCurrent(step_time_)), h);
  step_time_ += h;
  const double t = step_time_;
  const double v = cell_.Voltage();
  const double i = cell_.Current();

  if (p.esr_period_code != 0 && t >= s.next_esr) {
    MeasureEsr();
    s.next_esr += EsrPeriod(p.esr_period_code);
    // If the step time has already passed the next due time, the schedule re-syncs one period
    // after now instead of measuring repeatedly.
    if (s.next_esr <= t) s.next_esr = t + EsrPeriod(p.esr_period_code);
  }

  // OnVoltage is kept apart from Normal because only voltage ends are subject to the instant-end
  // alarm.
  enum class End { None, Normal, OnVoltage } end = End::None;
  switch (p.type) {
    case 1:
    case 2:
      if (t >= p.duration) {
        end = End::Normal;
      } else if (p.b_set && v >= p.b) {
        end = End::OnVoltage;
      } else {
        // Charge types track the peak voltage. With minus_du, the step ends once the voltage falls
        // du_threshold_ below that peak. For example, a peak of 1.450, a threshold of 0.005 and v
        // = 1.444 end the step.
        s.peak_voltage = std::max(s.peak_voltage, v);
        if (p.minus_du && s.peak_voltage - du_threshold_ >= v) end = End::Normal;
      }
      break;
    case 3:
      // Type 3 also ends when the charging current falls below b, if b is set.
      if (t >= p.duration || (p.b_set && i < p.b)) end = End::Normal;
      break;
    case 4:
    case 5:
    case 6:
      if (t >= p.duration) {
        end = End::Normal;
      } else if (p.b_set && v <= p.b) {
        end = End::OnVoltage;
      }
      break;
    case 7:
      // The current here is negative, so magnitudes are compared.
      if (t >= p.duration || (p.b_set && std::fabs(i) < std::fabs(p.b))) end = End::Normal;
      break;
    case 8:
    case 19:
    case 12:
      if (t >= p.duration) end = End::Normal;
      break;
    case 9: {
      if (t >= p.duration) {
        end = End::Normal;
        break;
      }
      // The threshold is 1.25% of the current full scale. Mode 18 turns into 19 on a falling ramp
      // once current drops below it, and 19 turns back on a rising ramp, so the mode flips only
      // past the margin.
      const double threshold = 0.0125 * ModelColumn(model_)[station::ModelCurrentFullScale];
      if (mode_ == 18 && p.b < p.a && i < threshold) mode_ = 19;
      if (mode_ == 19 && p.b > p.a && i > -threshold) mode_ = 18;
      break;
    }
    case 10:
    case 11:
      if (t >= p.duration) {
        end = End::Normal;
      } else if (set_value_ && *set_value_ != 0) {
        mode_ = ModeForStep(p, *set_value_);
      }
      break;
    case 13:
    case 14:
    case 15: {
      if (t >= p.total) {
        end = End::Normal;
        break;
      }
      // Type 15 always ends on falling to the end voltage. Types 13 and 14 end on reaching it from
      // the side where the step started.
      const bool reached = p.type == 15 ? v <= p.extra : (s.starts_below ? v >= p.extra : v <= p.extra);
      if (p.extra_set && reached) {
        end = End::OnVoltage;
        break;
      }
      if (t >= s.switch_time) {
        s.pulse_phase = 1 - s.pulse_phase;
        // The 1 ms floor keeps switch_time moving forward even when a phase length is zero.
        s.switch_time += s.pulse_phase ? std::max(p.pulse2, 1e-3) : std::max(p.duration, 1e-3);
        mode_ = ModeForStep(p, s.pulse_phase ? p.b : p.a);
      }
      break;
    }
    case 16:
    case 17:
    case 18: {
      // The voltage bounds take priority over the end set by a poll. Type 18 has no upper bound.
      const bool below = p.a_set && v <= p.a;
      const bool above = p.type != 18 && p.b_set && v >= p.b;
      if (below || above) {
        end = End::OnVoltage;
      } else if (s.table_ended) {
        end = End::Normal;
      } else if (p.type != 18) {
        mode_ = ModeForStep(p, set_value_.value_or(p.extra));
      }
      break;
    }
    default: break;
  }

  // With the check enabled, a voltage end within the first 0.32768 s of a step, from the second
  // cycle on, raises an object fault instead of moving on.
  if (end == End::OnVoltage && instant_check_ && cycle_ >= 2 && t < kInstantEndWindow) {
    EnterAlarm(station::ModeObjectFault, AlarmInstantStepEnd);
    return;
  }
  if (end != End::None) {
    // The end is logged under the finishing step's number and mode before AdvanceStep changes
    // them.
    LogRecord(mode_);
    AdvanceStep();
    return;
  }
  // Limits are checked only if the step goes on. On a violation, EnterAlarm has already logged a
  // record, so the periodic record is skipped.
  if (CheckLimits()) return;
  if (t >= s.next_log) {
    LogRecord(mode_);
    s.next_log += log_period_;
    if (s.next_log <= t) s.next_log = t + log_period_;
  }
}

// In parallel mode the PC sets mode_ and set_value_ through HandleMode. The mode groups decide
// whether the value is used as current, power, load or voltage, and any other mode draws zero
// current. A limit hit changes run_, which stops the loop in Simulate.
void FakeAnalyzer::SimulateParallelStep(double h) {
  const double imax = ModelColumn(model_)[station::ModelMaxCurrent];
  const double v = set_value_.value_or(0.0);
  double i = 0;
  switch (mode_) {
    case 71: case 74: case 81: case 82: case 86: case 87: case 91: case 92: i = v; break;
    case 72: case 75: case 83: case 84: case 88: case 89: case 93: case 94: i = cell_.CurrentForPower(v); break;
    case 76: case 85: case 90: case 95: i = cell_.CurrentForLoad(v); break;
    case 73: i = std::clamp(cell_.CurrentForVoltage(v), 0.0, imax); break;
    case 77: i = std::clamp(cell_.CurrentForVoltage(v), -imax, 0.0); break;
    case 79: case 80: i = cell_.CurrentForVoltage(v); break;
    default: i = 0; break;
  }
  cell_.Step(LimitCurrent(i), h);
  step_time_ += h;
  if (mode_ < 200) CheckLimits();
}

// The limits are checked in array order, which sets their priority: umin, umax, charge current,
// discharge current, tmin, tmax. Only the first violation is raised. Discharge current is
// negative, so -i is compared with idchmax_. Temperature limits are skipped without a sensor.
bool FakeAnalyzer::CheckLimits() {
  const double v = cell_.Voltage();
  const double i = cell_.Current();
  const double t = cell_.Temperature();
  struct Limit {
    bool violated;
    std::uint8_t mode;
    int flag;
  };
  const Limit limits[] = {
      {umin_set_ && v < umin_, 217, AlarmUmin},
      {umax_set_ && v > umax_, 218, AlarmUmax},
      {ichmax_set_ && i > ichmax_, 219, AlarmIchMax},
      {idchmax_set_ && -i > idchmax_, 220, AlarmIdchMax},
      {!no_sensor_ && tmin_set_ && t < tmin_, 221, AlarmTmin},
      {!no_sensor_ && tmax_set_ && t > tmax_, 222, AlarmTmax},
  };
  for (const Limit& l : limits) {
    if (l.violated) {
      EnterAlarm(l.mode, l.flag);
      return true;
    }
  }
  return false;
}

void FakeAnalyzer::MeasureEsr() {
  const auto& m = ModelColumn(model_);
  // The test current is fixed at 10% of the fine current full scale, and the voltage step is di·r.
  // For example, a 2 A full scale gives di = 0.2, and r = 0.05 gives du = 0.01 V. Each value is
  // coded with its own LSB.
  const double r = cell_.PulseResistance(EsrPulse(active_.plan.esr_pulse_code));
  const double di = 0.1 * m[station::ModelFineCurrentFullScale];
  esr_code_ = Code24(r, m[station::ModelResistanceLsb]);
  esr_di_code_ = Code24(di, m[station::ModelFineCurrentLsb]);
  esr_du_code_ = Code24(di * r, m[station::ModelFineVoltageLsb]);
}

// --- program ------------------------------------------------------------------

void FakeAnalyzer::StartProgram(const ConfigCommand& c) {
  // Flags of a table step from the previous run are closed out before the state is reset.
  EndTableFlags();
  alarm_flags_ = {};
  draining_ = false;
  natural_end_ = false;
  const auto& m = ModelColumn(model_);
  instant_check_ = (c.action & ActionNoInstantEndCheck) == 0;
  umin_set_ = IsSet(c.umin_code);
  umax_set_ = IsSet(c.umax_code);
  ichmax_set_ = IsSet(c.ichmax_code);
  idchmax_set_ = IsSet(c.idchmax_code);
  tmin_set_ = c.tmin != kTemperatureNotSet;
  tmax_set_ = c.tmax != kTemperatureNotSet;
  umin_ = c.umin_code * m[station::ModelVoltageLsb];
  umax_ = c.umax_code * m[station::ModelVoltageLsb];
  ichmax_ = c.ichmax_code * m[station::ModelCurrentLsb];
  idchmax_ = c.idchmax_code * m[station::ModelCurrentLsb];
  // The temperature limits are signed whole degrees, so a byte of 0xF6 reads as -10.
  tmin_ = static_cast<std::int8_t>(c.tmin);  // whole degrees, signed
  tmax_ = static_cast<std::int8_t>(c.tmax);
  du_threshold_ = VoltageFromCode(c.du_code, model_);
  step_ = 0;
  cycle_ = 0;
  step_time_ = 0;
  set_value_.reset();
  // Without a connected object the run never starts and an object fault is raised.
  if (!object_connected_) {
    EnterAlarm(station::ModeObjectFault, AlarmObjectCircuit);
    return;
  }
  // A parallel run builds no step plans. It waits in PcWaiting for mode commands.
  if (c.parallel) {
    run_ = Run::Parallel;
    mode_ = station::ModePcWaiting;
    parallel_fine_voltage_ = (c.parallel_voltage_range & 0x10) != 0;
    return;
  }
  program_ = c;
  active_ = ActiveStep{};
  step_ran_ = false;
  program_group_has_steps_ = false;
  for (std::size_t k = 0; k < kStepCount; ++k) {
    const StepRecord& r = c.steps[k];
    const bool impulse = r.type >= 13 && r.type <= 15;
    // A type above 19, or an impulse step in the last slot, raises a program alarm. Plans after
    // the bad slot are left as they were.
    if (r.type > 19 || (impulse && k + 1 == kStepCount)) {
      EnterAlarm(station::ModeProgramAlarm, AlarmProgram);
      return;
    }
    plans_[k] = PlanStep(r, model_);
    // Slots 3 to 44 form the group that repeats per cycle. This flag lets AdvanceStep skip cycling
    // an empty group.
    if (k >= 3 && k <= 44 && r.type != 0) program_group_has_steps_ = true;
  }
  preset_cycles_ = c.cycles;
  log_period_ = RecordingPeriod(c.log_code);
  run_ = Run::Program;
  // Step 0 runs directly if it is set. Otherwise AdvanceStep finds the first set slot and counts
  // cycles as it goes.
  if (plans_[0].type != 0) {
    StartStep(0);
  } else {
    AdvanceStep();
  }
}

// Makes slot k the active step. step_cycle_ records its cycle for EndRun's final record. The first
// mode is chosen per type: type 9 by the sign of the present current, ramps by a or else b,
// impulses by the first-phase value, and tables by the first table value. A table step also raises
// its start flag for table_flag_frames frames. The first ESR measurement is due one period in.
void FakeAnalyzer::StartStep(std::size_t k) {
  step_ = static_cast<std::uint8_t>(k);
  step_cycle_ = cycle_;
  step_ran_ = true;
  step_time_ = 0;
  active_ = ActiveStep{};
  active_.plan = plans_[k];
  const StepPlan& p = active_.plan;
  if (p.esr_period_code != 0) active_.next_esr = EsrPeriod(p.esr_period_code);
  switch (p.type) {
    case 9: mode_ = cell_.Current() >= 0 ? 18 : 19; break;
    case 10:
    case 11: mode_ = ModeForStep(p, p.a != 0 ? p.a : p.b); break;
    case 13:
    case 14:
    case 15:
      active_.switch_time = std::max(p.duration, 1e-3);
      active_.starts_below = cell_.Voltage() <= p.extra;
      mode_ = ModeForStep(p, p.a);
      break;
    case 16:
    case 17:
    case 18:
      set_value_ = p.extra;
      mode_ = ModeForStep(p, p.extra);
      table_start_type_ = p.type;
      table_start_frames_ = config_.table_flag_frames;
      break;
    default: mode_ = FirstModeOf(p.type); break;
  }
}

// Slots 0 to 2 run once at cycle 0, slots 3 to 44 repeat per cycle, and slots 45 to 47 run once
// after them. Entering slot 3 from below makes cycle 1. For example, with 2 cycles and steps in
// slots 0, 5 and 46, the run goes slot 0 at cycle 0, slot 5 at cycles 1 and 2, then slot 46 at
// cycle 3, then EndRun.
void FakeAnalyzer::AdvanceStep() {
  EndTableFlags();
  std::size_t k = step_ + 1u;
  while (true) {
    if (k == 45) {
      // The group runs at least once even with zero preset cycles, because cycle 1 has already
      // been reached by this point.
      if (cycle_ >= preset_cycles_) break;
      if (!program_group_has_steps_) {
        // Nothing to repeat: the cycles pass at once.
        cycle_ = preset_cycles_;
        break;
      }
      ++cycle_;
      k = 3;
    } else {
      // This is reached only when stepping on from a tail slot, so the tail slots run in one
      // cycle.
      if (k > 47) {
        EndRun(true);
        return;
      }
      if (k == 3) ++cycle_;
    }
    if (plans_[k].type != 0) {
      StartStep(k);
      return;
    }
    ++k;
  }
  // Entering the tail adds one cycle, so the tail steps count past the preset cycles.
  for (k = 45; k <= 47; ++k) {
    if (plans_[k].type != 0) {
      ++cycle_;
      StartStep(k);
      return;
    }
  }
  EndRun(true);
}

// A table step that ends raises its stop flag in the next frames; a start
// flag not yet sent is dropped.
void FakeAnalyzer::EndTableFlags() {
  // Applies only to the active table step of a program run. The start flag is cancelled only if it
  // belongs to the same table type.
  if (run_ != Run::Program || !IsTableType(active_.plan.type)) return;
  if (table_start_type_ == active_.plan.type) table_start_frames_ = 0;
  table_stop_type_ = active_.plan.type;
  table_stop_frames_ = config_.table_flag_frames;
}

void FakeAnalyzer::EndRun(bool natural) {
  // A program that ran to its end logs the test end on its last step, in
  // that step's cycle: the record that closes the last stage and cycle.
  if (natural && run_ == Run::Program && step_ran_) {
    cycle_ = step_cycle_;
    LogRecord(station::ModeTestComplete);
  }
  EndTableFlags();
  // Clearing the type keeps EndTableFlags and table polls from acting on the finished step.
  active_.plan.type = 0;
  run_ = Run::None;
  set_value_.reset();
  alarm_flags_ = {};
  natural_end_ = natural;
  step_time_ = 0;
  // A stop with records still in memory also drains through TestComplete. A stop with empty memory
  // goes straight to Idle.
  if (natural || !memory_.empty()) {
    mode_ = station::ModeTestComplete;
    draining_ = true;
    complete_frame_sent_ = false;
  } else {
    mode_ = station::ModeIdle;
    draining_ = false;
  }
}

// Puts the analyzer into the Alarm run, where Simulate applies zero current. A flag outside the
// status flag range is ignored. The record is logged only if a program was running. Because run_
// is already Alarm by then, the record's voltage and current ranges are chosen by fit alone. The
// flags stay set until a start, an end or a calibration clears them.
void FakeAnalyzer::EnterAlarm(std::uint8_t mode, int flag) {
  EndTableFlags();
  const bool was_program = run_ == Run::Program;
  run_ = Run::Alarm;
  mode_ = mode;
  draining_ = false;
  set_value_.reset();
  if (flag >= 0 && flag < static_cast<int>(kStatusFlagCount)) alarm_flags_[flag] = true;
  if (was_program) LogRecord(mode);
  active_.plan.type = 0;
}

void FakeAnalyzer::RaiseAlarm(std::uint8_t mode, int flag) { EnterAlarm(mode, flag); }

// Encodes the present readings as a log record. With keep_history every record is also kept in
// logged_, including ones lost to overflow. Once memory_ holds memory_records records, further
// records are dropped and memory_overflow_ stays set until PowerOn. The cycle is masked to 24
// bits, so 0x1000001 is stored as 1.
void FakeAnalyzer::LogRecord(std::uint8_t mode) {
  const auto& m = ModelColumn(model_);
  LogRecordFields r;
  r.mode = mode;
  r.step = step_;
  r.temperature_code = no_sensor_ ? kNoSensorTemperature : TemperatureCode(cell_.Temperature());
  StepTimeToRecord(step_time_, &r.time_mantissa, &r.time_exponent);
  r.cycle = cycle_ & 0xFFFFFF;
  const Ranged v = MeasureRanged(cell_.Voltage(), StepFineVoltage(), m[station::ModelFineVoltageLsb],
                                 m[station::ModelVoltageLsb]);
  r.voltage_magnitude = v.magnitude;
  r.voltage_fine = v.fine;
  r.esr_word = EsrWord(esr_code_);
  const Ranged i = MeasureRanged(cell_.Current(), StepFineCurrent(), m[station::ModelFineCurrentLsb],
                                 m[station::ModelCurrentLsb]);
  r.current_magnitude = i.magnitude;
  r.current_fine = i.fine;
  r.current_negative = i.negative;
  if (config_.keep_history) logged_.push_back(r);
  if (memory_.size() >= config_.memory_records) {
    memory_overflow_ = true;
    return;
  }
  memory_.push_back(r);
}

// The fine range is used only while the reading is below the fine full scale. A program follows
// the step's range bit, a parallel run follows the start command's bit, and otherwise fit alone
// decides.
bool FakeAnalyzer::StepFineVoltage() const {
  const double fs = ModelColumn(model_)[station::ModelFineVoltageFullScale];
  const bool fits = std::fabs(cell_.Voltage()) < fs;
  if (run_ == Run::Program) return active_.plan.fine_voltage && fits;
  if (run_ == Run::Parallel) return parallel_fine_voltage_ && fits;
  return fits;
}

bool FakeAnalyzer::StepFineCurrent() const {
  const double fs = ModelColumn(model_)[station::ModelFineCurrentFullScale];
  const bool fits = std::fabs(cell_.Current()) < fs;
  if (run_ == Run::Program) return active_.plan.fine_current && fits;
  // Parallel runs always report current in the coarse range.
  if (run_ == Run::Parallel) return false;
  return fits;
}

// --- commands -------------------------------------------------------------------

void FakeAnalyzer::HandleCommand(const AssembledCommand& cmd, double now) {
  // Every command is kept with the frame and block counts at its arrival, including commands with
  // a bad checksum. Those are only counted and then ignored, and a command that fails to parse is
  // ignored without a count.
  ReceivedCommand rc;
  rc.kind = cmd.kind;
  rc.checksum_ok = cmd.checksum_ok;
  rc.bytes = cmd.bytes;
  rc.wall_time = now;
  rc.frames_sent = counters_.frames_sent;
  rc.blocks_sent = counters_.blocks_sent;
  if (config_.keep_history) received_.push_back(std::move(rc));
  if (!cmd.checksum_ok) {
    ++counters_.rejected_commands;
    return;
  }
  const std::uint8_t* b = cmd.bytes.data();
  const std::size_t n = cmd.bytes.size();
  switch (cmd.kind) {
    case CommandKind::Poll:
      if (auto p = ParsePollCommand(b, n)) HandlePoll(*p);
      break;
    case CommandKind::Mode:
      if (auto m = ParseModeCommand(b, n)) HandleMode(*m);
      break;
    case CommandKind::Config:
      if (auto c = ParseConfigCommand(b, n)) HandleConfig(*c, now);
      break;
  }
}

void FakeAnalyzer::HandlePoll(const PollCommand& p) {
  ++counters_.polls;
  last_poll_ = p;
  // An acknowledgement releases the pending block only if it was sent at least once and the
  // numbers match. Up to its count of records is erased from the front, and the next block becomes
  // due at once.
  if (pending_ && pending_->sends > 0 && p.acked_block == pending_->number) {
    const std::size_t count = std::min(pending_->count, memory_.size());
    memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(count));
    ++counters_.blocks_released;
    counters_.records_released += count;
    pending_.reset();
    next_block_at_ = now_;
  }
  // During a table step, a poll of the matching value kind sets the next set value. Power is
  // decoded with the ranges last reported in a frame, so both sides read the code alike. A poll of
  // another kind after at least one matching poll ends the table at the next simulation piece.
  if (run_ == Run::Program && IsTableType(active_.plan.type)) {
    const std::uint8_t type = active_.plan.type;
    if (p.value_kind == TableValueKind(type)) {
      active_.table_seen = true;
      if (type == 16) {
        set_value_ = CurrentFromCode(p.value_code, model_);
      } else if (type == 17) {
        set_value_ = PowerFromCode(p.value_code, reported_fine_voltage_, reported_fine_current_, model_);
      } else {
        set_value_ = ResistanceFromCode(p.value_code, model_);
      }
    } else if (active_.table_seen) {
      active_.table_ended = true;
    }
  }
}

void FakeAnalyzer::HandleMode(const ModeCommand& c) {
  ++counters_.mode_commands;
  // Mode commands act only in a parallel run, and the ignore flag can swallow them.
  if (run_ != Run::Parallel || ignore_mode_commands_) return;
  const std::uint8_t m = c.mode;
  // PcWaiting and modes of 200 and above take no value. The set value is cleared, and only a
  // change of mode restarts the step time.
  if (m == station::ModePcWaiting || m >= 200) {
    if (m != mode_) step_time_ = 0;
    mode_ = m;
    set_value_.reset();
    return;
  }
  // Modes outside 71 to 95 are ignored. A mode in that range with no decoding listed below gets
  // the value 0.
  if (m < 71 || m > 95) return;
  double value = 0;
  switch (m) {
    case 71: case 74: case 81: case 82: case 86: case 87: case 91: case 92:
      value = CurrentFromCode(c.value_code, model_);
      break;
    case 72: case 75: case 83: case 84: case 88: case 89: case 93: case 94:
      value = PowerFromCode(c.value_code, parallel_fine_voltage_, false, model_);
      break;
    case 76: case 85: case 90: case 95: value = ResistanceFromCode(c.value_code, model_); break;
    case 73: case 77: case 79: case 80: value = VoltageFromCode(c.value_code, model_); break;
    default: value = 0; break;
  }
  if (m != mode_) step_time_ = 0;
  mode_ = m;
  set_value_ = value;
}

void FakeAnalyzer::HandleConfig(const ConfigCommand& c, double now) {
  ++counters_.config_commands;
  last_config_ = c;
  // A calibration step takes the analyzer a moment; a stop during
  // calibration waits behind the steps before it.
  const bool calibrating = run_ == Run::Calibration || !calibration_queue_.empty();
  // A drop count swallows calibrate commands and stops that would be queued behind a calibration.
  // The queued due time counts from the later of the command time and now_. A zero delay applies
  // the command at once.
  if (c.action == ActionCalibrate || (c.action == ActionStop && calibrating)) {
    if (drop_calibration_commands_ > 0) {
      --drop_calibration_commands_;
      return;
    }
    if (config_.calibration_delay_s > 0) {
      calibration_queue_.emplace_back(std::max(now, now_) + config_.calibration_delay_s, c);
      return;
    }
  }
  PerformConfig(c);
}

void FakeAnalyzer::PerformDueCalibration() {
  // Commands are applied in arrival order, and each waits for its own due time.
  while (!calibration_queue_.empty() && calibration_queue_.front().first <= now_ + kTimeEpsilon) {
    const ConfigCommand c = calibration_queue_.front().second;
    calibration_queue_.pop_front();
    PerformConfig(c);
  }
}

void FakeAnalyzer::PerformConfig(const ConfigCommand& c) {
  // A start with or without the NoInstantEndCheck bit starts the program. Calibration ends any
  // run, shows the calibration point as the mode and stores its value. Other actions do nothing.
  switch (c.action) {
    case ActionStop:
    case ActionStopParallel: EndRun(false); break;
    case ActionStart:
    case ActionStart | ActionNoInstantEndCheck: StartProgram(c); break;
    case ActionCalibrate:
      EndTableFlags();
      run_ = Run::Calibration;
      alarm_flags_ = {};
      draining_ = false;
      set_value_.reset();
      mode_ = c.calibration_point;
      calibration_values_[c.calibration_point] = c.calibration_value;
      break;
    default: break;
  }
}

// --- output ---------------------------------------------------------------------

std::uint64_t FakeAnalyzer::NextClock() {
  // The clock is 1 plus whole device ticks plus the injected offset, clamped to 40 bits. Unless a
  // backward shift was just made, it strictly increases. For example, 100 ticks with an offset of
  // -20 give 81, which becomes 91 if the last clock was 90. Repeat frames reuse the last clock
  // once one has been sent.
  constexpr std::int64_t kMaxClock = (std::int64_t{1} << 40) - 1;
  if (repeat_clock_frames_ > 0 && last_clock_ != 0) {
    --repeat_clock_frames_;
    return last_clock_;
  }
  const std::int64_t ticks = platform::TruncToInt64(device_time_ / kDeviceTick);
  const std::int64_t computed = std::clamp<std::int64_t>(1 + ticks + clock_offset_, 0, kMaxClock);
  std::uint64_t clock = static_cast<std::uint64_t>(computed);
  if (!allow_lower_clock_ && clock <= last_clock_) clock = last_clock_ + 1;
  allow_lower_clock_ = false;
  last_clock_ = clock;
  return clock;
}

// Builds a snapshot of the status frame fields. The clock here is the last one sent, and
// BuildNextFrame replaces it. Memory counts as half full above half the capacity, so 501 of 1000
// records sets the flag. Bus voltage words are clipped at 0xFFFF. The internal temperatures are
// ambient plus 5 degrees. Operating time adds whole units of 8192 device ticks to the configured
// base, capped at 24 bits.
StatusFrameFields FakeAnalyzer::CurrentFrameFields() const {
  const auto& m = ModelColumn(model_);
  StatusFrameFields f;
  f.model = model_;
  f.clock = last_clock_;
  f.mode = mode_;
  f.step = step_;
  f.cycle = cycle_ & 0xFFFFFF;
  f.flags = alarm_flags_;
  const bool running = run_ == Run::Program || run_ == Run::Parallel;
  f.flags[FlagObjectConnected] = object_connected_;
  f.flags[FlagNoObjectSensor] = no_sensor_;
  f.flags[FlagMemoryHalfFull] = memory_.size() * 2 > config_.memory_records;
  f.flags[FlagMemoryOverflow] = memory_overflow_;
  f.flags[FlagRelayObject] = running;
  f.flags[FlagRelayPotential] = object_connected_;
  const double v = cell_.Voltage();
  const double i = cell_.Current();
  const double bus_lsb = m[station::ModelBusVoltageLsb];
  f.raw[RawUout] = static_cast<std::uint16_t>(std::min<std::int64_t>(platform::RoundHalfUpToInt64(v / bus_lsb), 0xFFFF));
  f.raw[RawUbat] = f.raw[RawUout];
  f.raw[RawUv] = static_cast<std::uint16_t>(
      std::min<std::int64_t>(platform::RoundHalfUpToInt64(0.9 * m[station::ModelBusVoltageFullScale] / bus_lsb), 0xFFFF));
  f.raw[RawTld] = f.raw[RawTinv] = f.raw[RawTctrl] = TemperatureCode(cell_.parameters().ambient_c + 5.0);
  f.raw[RawTobj] = no_sensor_ ? kNoSensorTemperature : TemperatureCode(cell_.Temperature());
  const Ranged rv =
      MeasureRanged(v, StepFineVoltage(), m[station::ModelFineVoltageLsb], m[station::ModelVoltageLsb]);
  const Ranged ri =
      MeasureRanged(i, StepFineCurrent(), m[station::ModelFineCurrentLsb], m[station::ModelCurrentLsb]);
  f.potential_input_word = RangedWord(rv);
  f.output_current_word = RangedWord(ri);
  // Setting the invalid flags replaces the object words with 0xFFFF, while the potential and
  // output words keep the measurement.
  f.object_voltage_word = voltage_invalid_ ? 0xFFFF : RangedWord(rv);
  f.object_current_word = current_invalid_ ? 0xFFFF : RangedWord(ri);
  f.esr_du_code = esr_du_code_;
  f.esr_di_code = esr_di_code_;
  f.esr_word = EsrWord(esr_code_);
  f.records_waiting = static_cast<std::uint32_t>(std::min<std::size_t>(memory_.size(), 0xFFFFFF));
  const double units = platform::TruncToInt64(device_time_ / kDeviceTick) / 8192.0;
  f.operating_time = static_cast<std::uint32_t>(
      std::min<std::int64_t>(config_.operating_time + platform::TruncToInt64(units), 0xFFFFFF));
  return f;
}

StatusFrame FakeAnalyzer::BuildNextFrame() {
  StatusFrameFields f = CurrentFrameFields();
  f.clock = NextClock();
  // A stop flag goes out before the start flag of a table of the same kind:
  // in one frame the two would stop the table the PC has just armed.
  bool stop_sent = false;
  if (table_stop_frames_ > 0) {
    f.flags[TableStopFlag(table_stop_type_)] = true;
    --table_stop_frames_;
    stop_sent = true;
  }
  if (table_start_frames_ > 0 && !(stop_sent && table_start_type_ == table_stop_type_)) {
    f.flags[TableStartFlag(table_start_type_)] = true;
    --table_start_frames_;
  }
  // The ranges just reported are kept for decoding later power polls in HandlePoll.
  reported_fine_voltage_ = RangedFromWord(f.potential_input_word).fine;
  reported_fine_current_ = RangedFromWord(f.output_current_word).fine;
  // A sent TestComplete frame is what lets Advance end the draining state.
  if (mode_ == station::ModeTestComplete) complete_frame_sent_ = true;
  last_frame_ = f;
  ++counters_.frames_sent;
  return BuildStatusFrame(f);
}

void FakeAnalyzer::EmitFrame(double /*now*/) {
  StatusFrame b = BuildNextFrame();
  // Corruption is applied before the delivery shaping. For the model and type changes, the
  // checksums over the first 118 bytes are rewritten, so only the changed field is wrong.
  if (corrupt_frames_ > 0) {
    --corrupt_frames_;
    switch (frame_corruption_) {
      case Corruption::BadChecksum: b[126] ^= 0x5A; break;
      case Corruption::WrongModel:
        b[1] = kWrongModelByte;
        WriteFrameChecksums(b.data(), 118);
        break;
      case Corruption::WrongType:
        b[0] = 0x02;
        WriteFrameChecksums(b.data(), 118);
        break;
    }
  }
  std::vector<std::uint8_t> bytes(b.begin(), b.end());

  // A reset cut takes precedence over batching and splitting, and it applies to one frame only.
  if (reset_mid_frame_) {
    bytes.resize(std::min(*reset_mid_frame_, bytes.size()));
    reset_mid_frame_.reset();
    writes_.push_back(OutWrite{OutWrite::Frame, std::move(bytes), 0, true});
    return;
  }
  // Batched frames are joined into a single write once the count runs out. A disconnect before
  // then drops them.
  if (batch_frames_ > 0) {
    batch_.insert(batch_.end(), bytes.begin(), bytes.end());
    if (--batch_frames_ == 0) {
      writes_.push_back(OutWrite{OutWrite::Frame, std::move(batch_), 0, false});
      batch_.clear();
    }
    return;
  }
  // A split sends two writes, and the second is delayed by split_gap_. A cut past the end leaves
  // the second part empty.
  if (split_frames_ > 0) {
    --split_frames_;
    const std::size_t cut = std::min(split_at_, bytes.size());
    std::vector<std::uint8_t> second(bytes.begin() + static_cast<std::ptrdiff_t>(cut), bytes.end());
    bytes.resize(cut);
    writes_.push_back(OutWrite{OutWrite::Frame, std::move(bytes), 0, false});
    writes_.push_back(OutWrite{OutWrite::Frame, std::move(second), split_gap_, false});
    return;
  }
  writes_.push_back(OutWrite{OutWrite::Frame, std::move(bytes), 0, false});
}

// A pending block is built once and sent again on each due time until a poll acknowledges its
// number. It holds at most kRecordsPerBlock records from the front of memory_. The repeat counter
// rises with each newly built block, but not with identical repeats, and is split across two
// bytes. Blocks sent once release their records without waiting for an acknowledgement.
void FakeAnalyzer::EmitBlock(double /*now*/) {
  if (!pending_) {
    Pending p;
    p.number = next_block_number_;
    p.count = std::min(memory_.size(), kRecordsPerBlock);
    pending_ = p;
    ++next_block_number_;
    if (next_block_number_ == 0) next_block_number_ = 1;  // 0 is what the PC acknowledges when it knows nothing
  }
  Pending& p = *pending_;
  LogBlock b{};
  if (identical_repeats_ > 0 && p.sends > 0) {
    --identical_repeats_;
    b = p.last;
  } else {
    LogBlockFields f;
    f.record_count = static_cast<std::uint8_t>(p.count);
    for (std::size_t j = 0; j < p.count; ++j) f.records.push_back(EncodeLogRecord(memory_[j]));
    ++repeat_counter_;
    f.repeat_497 = static_cast<std::uint8_t>(repeat_counter_ & 0xFF);
    f.repeat_498 = static_cast<std::uint8_t>(repeat_counter_ >> 8);
    f.model = model_;
    f.number = p.number;
    b = BuildLogBlock(f);
  }
  p.last = b;
  ++p.sends;
  if (corrupt_blocks_ > 0) {
    --corrupt_blocks_;
    switch (block_corruption_) {
      case Corruption::BadChecksum: b[510] ^= 0x5A; break;
      case Corruption::WrongModel:
        b[499] = kWrongModelByte;
        // The checksums over the first 502 bytes are rewritten, so only the model byte is wrong.
        WriteFrameChecksums(b.data(), 502);
        break;
      case Corruption::WrongType:
        b[0] = 0x06;
        WriteFrameChecksums(b.data(), 502);
        break;
    }
  }
  ++counters_.blocks_sent;
  writes_.push_back(OutWrite{OutWrite::Block, std::vector<std::uint8_t>(b.begin(), b.end()), 0, false});
  if (blocks_once_ > 0) {
    --blocks_once_;
    memory_.erase(memory_.begin(), memory_.begin() + static_cast<std::ptrdiff_t>(std::min(p.count, memory_.size())));
    pending_.reset();
  }
}

// --- fault injection ------------------------------------------------------------

void FakeAnalyzer::CorruptNextFrames(int count, Corruption how) {
  // Calling any of these setters again replaces the earlier count rather than adding to it.
  corrupt_frames_ = count;
  frame_corruption_ = how;
}

void FakeAnalyzer::CorruptNextBlocks(int count, Corruption how) {
  corrupt_blocks_ = count;
  block_corruption_ = how;
}

void FakeAnalyzer::SplitNextFrames(int count, std::size_t first_part, double gap_s) {
  split_frames_ = count;
  split_at_ = first_part;
  split_gap_ = gap_s;
}

void FakeAnalyzer::BatchNextFrames(int count) { batch_frames_ = count; }

void FakeAnalyzer::RepeatClockNextFrames(int count) { repeat_clock_frames_ = count; }

void FakeAnalyzer::ShiftClock(std::int64_t ticks) {
  // Offsets add up. A backward shift lets the next clock drop below the last one, once.
  clock_offset_ += ticks;
  if (ticks < 0) allow_lower_clock_ = true;
}

void FakeAnalyzer::Restart() {
  // The connection and fault settings survive, and the first frame and block are due at once.
  PowerOn();
  next_frame_at_ = now_;
  next_block_at_ = now_;
}

void FakeAnalyzer::SendNextBlocksOnce(int count) { blocks_once_ = count; }

void FakeAnalyzer::RepeatNextBlocksIdentically(int count) { identical_repeats_ = count; }

void FakeAnalyzer::ForceNextBlockNumber(std::uint16_t number) { next_block_number_ = number; }

// Silence and Stall both hold back frames and blocks until the given wall time after the last
// Advance. Commands are still handled meanwhile.
void FakeAnalyzer::Silence(double wall_s) { silent_until_ = now_ + wall_s; }

void FakeAnalyzer::Stall(double wall_s) { stall_until_ = now_ + wall_s; }

void FakeAnalyzer::ResetMidFrame(std::size_t bytes) { reset_mid_frame_ = bytes; }

void FakeAnalyzer::SendRaw(std::vector<std::uint8_t> bytes, double gap_before_s) {
  // Raw writes go straight to the queue, past silence, stalls and connection checks.
  writes_.push_back(OutWrite{OutWrite::Raw, std::move(bytes), gap_before_s, false});
}

}  // namespace fake
