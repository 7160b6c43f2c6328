#pragma once
// Number and time texts of the result files. Every value of a result line
// stands right-aligned in a fixed-width column, and the logger reads its
// own earlier lines back from those columns, so these texts must be exactly
// the same on every machine and in every locale. Texts are UTF-8; widths
// and lengths count characters. The primitives under them (PadLeft,
// PadLeftZeros, FixedPointText) are platform's (platform/text.h,
// platform/numbers.h).

#include <optional>
#include <string>
#include <string_view>

namespace station {

// x right-aligned in a column of 6..9 characters with as many decimals as
// the column holds (chosen by magnitude bands). 0 and NaN give "0" padded.
// A value too wide for the column gives a longer text, never a cut one.
std::string FormatFixed6(double x);
std::string FormatFixed7(double x);
std::string FormatFixed8(double x);
std::string FormatFixed9(double x);

// x with one decimal right-aligned in a column of 6 characters (the
// temperature and efficiency columns); a longer text when it does not fit.
std::string FormatOneDecimal6(double x);

// A duration in seconds as a 12-character clock text, in the layout of its
// hour count: "hhh:mm:ss.ss" below 100 h, "hhhh:mm:ss.s" below 1000 h,
// "hhhhhh:mm:ss" above. There is no carry: seconds that round to 60 are
// written as 60, and a whole number of hours comes out as one hour less and
// 60 minutes. A negative or NaN duration is written as 0.
//   5025.75 "  1:23:45.75"; 3600 "  0:60:00.00"; 3600030.5 "  1000:00:31"
std::string FormatDuration(double seconds);

// The operator's choice of the unit of the time column (item index of the
// time format list). No selection is std::nullopt.
enum class TimeFormat : int { Seconds = 0, Minutes = 1, Hours = 2, Days = 3, Clock = 4 };

// The item index of the list as a TimeFormat; none for -1 or any index
// outside the five items.
std::optional<TimeFormat> TimeFormatFromIndex(int index);

// The list's item texts ("s", "min", "h", "day", "HHH:MM:SS.0" and
// "с", "мин", "ч", "сут", "ЧЧЧ:ММ:СС.0") and the TimeFormat of an item text
// in either language.
std::string_view TimeFormatItemEnglish(TimeFormat format);
std::string_view TimeFormatItemRussian(TimeFormat format);
std::optional<TimeFormat> TimeFormatFromItemText(std::string_view item);

// The 12-character time column of t seconds: seconds with 2 decimals,
// minutes with 4, hours with 5, days with 7, or the clock text. Without a
// TimeFormat, 12 blanks (which ParseTimeColumn reads as 0).
std::string FormatTimeColumn(double seconds, std::optional<TimeFormat> format);

// The same for a duration held in hours (cycle durations of the CLK file).
std::string FormatHoursColumn(double hours, std::optional<TimeFormat> format);

// Reads a time column back into seconds in the unit of the TimeFormat
// selected now (not the one the text was written in). Gives 0 for any text
// it cannot read and without a TimeFormat.
double ParseTimeColumn(std::string_view text, std::optional<TimeFormat> format);

// The same reading, but none for a text it cannot read (or whose seconds
// are not a finite number) and without a TimeFormat, so that a reader can
// tell an unreadable time from a time of 0.
std::optional<double> ReadTimeColumn(std::string_view text, std::optional<TimeFormat> format);

}  // namespace station
