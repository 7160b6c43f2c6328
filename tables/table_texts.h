#pragma once
// The texts of the profile tables: the messages of the loader and of the
// executors, each in English and Russian, and the units of the values.

#include <cstdint>
#include <string_view>

#include "tables/table_files.h"

namespace station {

// The unit after a value of the table: " A", " W", " Ohm" in English,
// " А", " Вт", " Ом" in Russian.
std::string_view TableUnit(TableKind kind, bool russian);
// Decimals of a value of the table in messages and labels: 2, resistance 3.
int TableValueDecimals(TableKind kind);

// Messages of the loader; n is the index of the line (1 the first point).
TableMessage OpenFailedMessage(TableKind kind);
TableMessage TooFewLinesMessage(TableKind kind);
TableMessage UnreadableLineMessage(TableKind kind, std::int64_t n);
TableMessage TimeOrderMessage(TableKind kind, std::int64_t n);
TableMessage InvalidResistanceMessage(std::int64_t n);

// Messages of an execution that fails: a line that cannot be read (line 1,
// the last line, or line n met by the bisection), and a value outside the
// analyzer's operating range (shown with 2 decimals, 3 for resistance,
// with the line it was taken at).
TableMessage ExecutionLineMessage(TableKind kind, std::int64_t n);
TableMessage ExecutionLastLineMessage(TableKind kind);
TableMessage ExecutionRangeMessage(TableKind kind, double value, std::int64_t n);

}  // namespace station
