#pragma once
// The time column of RAW result lines read back into seconds, in whichever
// of the five forms the file was written (its column heading says which),
// whatever form is selected now.

#include <optional>
#include <string_view>

#include "run/formatting.h"

namespace station {

// The form a time heading (characters 16 to 27 of a RAW column heading)
// announces: "      Time,s", "      Time,m", "      Time,h", "      Time,d"
// or the clock heading "        Time", matched exactly; none for any other
// text (a CLK file's "       Drt,s", say).
std::optional<TimeFormat> TimeFormatOfHeading(std::string_view timeHeading);

// Seconds of a 12-character time field under its time heading. Under a
// heading that announces none of the five forms every field reads as 0 (all
// points of such a file fall at the start of the time axis). Under a known
// heading a field that cannot be read gives none, so that a reader passes
// the line over instead of taking it for a time of 0 (which would look like
// the start of a new step).
std::optional<double> ParseTimeColumnByHeading(std::string_view text, std::string_view timeHeading);

}  // namespace station
