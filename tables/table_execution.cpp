#include "tables/table_execution.h"

#include <cmath>

#include "tables/table_texts.h"

namespace station {

namespace {

struct KindFlags {
  StatusFlag start;
  StatusFlag stop;
};

KindFlags FlagsOf(TableKind kind) {
  switch (kind) {
    case TableKind::Current: return {FlagTableIStart, FlagTableIStop};
    case TableKind::Power: return {FlagTablePStart, FlagTablePStop};
    case TableKind::Resistance: break;
  }
  return {FlagTableRStart, FlagTableRStop};
}

// The master's operating range: ± the model's largest current or power, or
// at least its smallest resistance. Written so that NaN and infinities are
// outside.
bool InOperatingRange(TableKind kind, double v, const ModelParameterTable& model) {
  if (!std::isfinite(v)) return false;
  switch (kind) {
    case TableKind::Current: return v >= -model[ModelMaxCurrent] && v <= model[ModelMaxCurrent];
    case TableKind::Power: return v >= -model[ModelMaxPower] && v <= model[ModelMaxPower];
    case TableKind::Resistance: break;
  }
  return v >= model[ModelMinResistance];
}

// A table is armed only with multipliers it can run on: a time multiplier
// of 0 or below would end it at once or divide by zero, and a non-finite
// factor would make every value and time non-finite.
bool MultipliersUsable(const ProfileTable& t) {
  return std::isfinite(t.ValueMultiplier) && std::isfinite(t.TimeMultiplier) && t.TimeMultiplier > 0;
}

void Stop(ProfileTable& t) {
  t.Running = 0;
  t.Elapsed = 0;
  t.Value = 0;
  t.ExecProgress = 0;
}

// One evaluation's view of the table: points read from the lines and
// scaled by the multipliers.
class Evaluation {
 public:
  Evaluation(ProfileTable& t, TableKind kind, bool startRaised, const ModelParameterTable& model)
      : t_(t), kind_(kind), startRaised_(startRaised), model_(model) {}

  // Line i scaled; none when it cannot be read.
  std::optional<TablePoint> Scaled(std::int64_t i) const {
    std::optional<TablePoint> p = ParseTableLine(t_.Lines.Line(i));
    if (p) *p = {(p->time - t_.FirstTime) * t_.TimeMultiplier, p->value * t_.ValueMultiplier};
    return p;
  }

  bool InRange(double v) const { return InOperatingRange(kind_, v, model_); }

  TableFailure Fail(TableFailure::Reason reason, std::int64_t line, double value, TableMessage message) {
    t_.Running = 0;
    t_.Value = 0;
    t_.ExecProgress = 0;
    t_.Failed = 1;
    if (startRaised_) t_.ArmBlocked = 1;
    t_.ResultText = "ОШИБКА";
    t_.ResultColor = platform::clRed;
    return {kind_, reason, line, value, std::move(message)};
  }
  TableFailure UnreadableLine(std::int64_t n) {
    return Fail(TableFailure::Reason::UnreadableLine, n, 0, ExecutionLineMessage(kind_, n));
  }
  TableFailure OutOfRange(double v, std::int64_t n) {
    return Fail(TableFailure::Reason::OutOfRange, n, v, ExecutionRangeMessage(kind_, v, n));
  }

 private:
  ProfileTable& t_;
  TableKind kind_;
  bool startRaised_;
  const ModelParameterTable& model_;
};

}  // namespace

bool IsArmingMode(TableKind kind, std::uint8_t mode) {
  switch (kind) {
    case TableKind::Current: return mode == 30 || mode == 31 || mode == 91 || mode == 92;
    case TableKind::Power: return mode == 32 || mode == 33 || mode == 93 || mode == 94;
    case TableKind::Resistance: break;
  }
  return mode == 34 || mode == 95;
}

std::optional<TableFailure> ExecuteTable(ProfileTable& t, TableKind kind, const TableInputs& in,
                                         const platform::IClock& clock) {
  const double now = clock.MonotonicSeconds();
  const KindFlags flags = FlagsOf(kind);
  const bool start = in.MasterFlags[flags.start] != 0 || in.ParallelTableStart[static_cast<int>(kind)] != 0;
  const bool stop = in.MasterFlags[flags.stop] != 0;
  const bool hasTable = t.Loaded != 0 && !t.FileName.empty();
  if (!start) t.ArmBlocked = 0;

  // Arming.
  if (start && IsArmingMode(kind, in.GroupMode) && t.Running == 0 && hasTable && t.ArmBlocked == 0 &&
      MultipliersUsable(t)) {
    t.Running = 1;
    t.Failed = 0;
  }

  // Run condition: a running table stops without a message when its table
  // is gone, the group leaves its modes (ModeMixed keeps it), or a master
  // working alone raises the stop flag.
  const bool modeKeeps = IsArmingMode(kind, in.GroupMode) || in.GroupMode == ModeMixed;
  if (t.Running == 0 || !hasTable || !modeKeeps || !(in.ParallelCount >= 2 || !stop)) {
    Stop(t);
    return std::nullopt;
  }

  // Time base: restarted at every evaluation that sees a start flag or
  // request, so the table holds its first value while one stays raised.
  if (start) t.StartTime = now;
  const double elapsed = now - t.StartTime;
  t.Elapsed = elapsed > 0 ? elapsed : 0;

  Evaluation e(t, kind, start, in.ModelParameters);

  // First point.
  const std::optional<TablePoint> first = e.Scaled(1);
  if (!first) return e.UnreadableLine(1);
  if (!e.InRange(first->value)) return e.OutOfRange(first->value, 1);
  if (t.Elapsed == first->time) {
    t.Value = first->value;
    t.ExecProgress = 0;
    return std::nullopt;
  }

  // Last point, and the normal end of the table.
  const std::int64_t last = t.Lines.Count() - 1;
  const std::optional<TablePoint> end = e.Scaled(last);
  if (!end) {
    return e.Fail(TableFailure::Reason::UnreadableLastLine, last, 0, ExecutionLastLineMessage(kind));
  }
  if (t.Elapsed > end->time) {
    Stop(t);
    return std::nullopt;
  }
  const double progress = t.Elapsed / end->time * 1000.0;
  t.ExecProgress = progress > 0 ? (progress < 1000 ? progress : 1000) : 0;

  // Bisection: each probed line is read and range-checked.
  std::int64_t lo = 1;
  std::int64_t hi = last;
  TablePoint low = *first;
  TablePoint high = *end;
  while (hi - lo > 1) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const std::optional<TablePoint> m = e.Scaled(mid);
    if (!m) return e.UnreadableLine(mid);
    if (!e.InRange(m->value)) return e.OutOfRange(m->value, mid);
    if (t.Elapsed == m->time) {
      t.Value = m->value;
      return std::nullopt;
    }
    if (t.Elapsed > m->time) {
      lo = mid;
      low = *m;
    } else {
      hi = mid;
      high = *m;
    }
  }

  // Linear interpolation between the two points around the time.
  const double value = low.value + (high.value - low.value) * (t.Elapsed - low.time) / (high.time - low.time);
  if (!e.InRange(value)) return e.OutOfRange(value, lo);
  t.Value = value;
  return std::nullopt;
}

TableFailures ExecuteTables(TableState& tables, const TableInputs& in, const platform::IClock& clock) {
  TableFailures failures;
  for (TableKind kind : {TableKind::Current, TableKind::Power, TableKind::Resistance}) {
    failures[static_cast<std::size_t>(kind)] = ExecuteTable(TableOf(tables, kind), kind, in, clock);
  }
  return failures;
}

}  // namespace station
