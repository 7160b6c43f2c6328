#pragma once
// Playing a profile table back during a table step. One evaluation decides
// whether the table runs, measures its time since it was started, finds the
// value at that time (bisection over the table's lines, then linear
// interpolation), checks it against the master's operating range and leaves
// it in the table's Value, which the link sends with its replies and a
// PC-driven run takes as its set value.
//
// The link cycle evaluates the three tables, current then power then
// resistance, at its very start and after every valid log block, before
// that analyzer's reply is built.

#include <array>
#include <cstdint>
#include <optional>

#include "link/analyzers.h"
#include "link/model_parameters.h"
#include "platform/clock.h"
#include "tables/table_files.h"
#include "tables/table_state.h"

namespace station {

// What an evaluation reads besides its table. Build it afresh before each
// evaluation: a failure asks the caller to clear a start request.
struct TableInputs {
  // StatusFlags of the master (analyzer 0): the tables' start and stop flags.
  std::array<std::uint8_t, kStatusFlagCount> MasterFlags{};
  // The start requests of a PC-driven run's table step, one per table in
  // TableKind order.
  std::array<std::uint8_t, 3> ParallelTableStart{};
  std::uint8_t GroupMode = ModeNoConnection;
  std::int32_t ParallelCount = 1;
  // The master's model parameters, scaled by ParallelCount.
  ModelParameterTable ModelParameters{};
};

// An execution stopped on a failure. The table is already stopped (Running,
// Value, ExecProgress 0, Failed 1) and its label reads "ОШИБКА" in red.
// The caller clears the table's ParallelTableStart request and posts the
// message once, after the link cycle has returned.
struct TableFailure {
  enum class Reason : std::uint8_t { UnreadableLine, UnreadableLastLine, OutOfRange };
  TableKind kind = TableKind::Current;
  Reason reason = Reason::UnreadableLine;
  std::int64_t line = 0;  // the line read, or the lower line of the segment
  double value = 0;       // the value out of range, scaled
  TableMessage message;
};

// The group modes that arm the table: 30, 31, 91, 92 (current); 32, 33, 93,
// 94 (power); 34, 95 (resistance). It runs on in these and in ModeMixed.
bool IsArmingMode(TableKind kind, std::uint8_t groupMode);

// One evaluation of a table (ExecuteCurrentTable, ExecutePowerTable,
// ExecuteResistanceTable). The clock's monotonic reading is taken once.
std::optional<TableFailure> ExecuteTable(ProfileTable& table, TableKind kind, const TableInputs& in,
                                         const platform::IClock& clock);

// The three evaluations in their order; a failure of each table, if any,
// at its TableKind index.
using TableFailures = std::array<std::optional<TableFailure>, 3>;
TableFailures ExecuteTables(TableState& tables, const TableInputs& in, const platform::IClock& clock);

}  // namespace station
