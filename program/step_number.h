#pragma once
// Conversion of the numbers an operator types into the step rows.
//
// Kept private to the step editor for now; it has the same rules as the
// station-wide number parser and can be switched to it one for one.

#include <optional>
#include <string_view>

namespace station {

// A decimal number as the step rows accept it, whatever the user's locale:
// an optional "+" or "-", digits with at most one ".", at least one digit,
// nothing else (no blanks, exponent, "," separator, hex, "nan" or "inf").
// The result is always finite; anything else gives no value.
std::optional<double> ParseStepRowNumber(std::string_view text);

}  // namespace station
