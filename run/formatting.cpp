/*
 * Produces, and reads back, the fixed-width texts of the result-file columns. FormatFixed picks
 * decimals from magnitude bands. FormatDuration splits seconds into hours, minutes and seconds
 * using factors chosen so that there is no carry. FormatNumericOrClock chooses between a scaled
 * number and the clock text by TimeFormat. ReadTimeColumn reverses either form in the unit
 * selected now, with ParseClock matching each clock layout by where its separators sit.
 */
#include "run/formatting.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/numbers.h"
#include "platform/rounding.h"
#include "platform/text.h"

namespace station {

namespace {

// A magnitude strictly below `below` is written with `decimals` decimals.
struct Band {
  double below;
  int decimals;
};

// Decimals of a FormatFixed column: the first band whose threshold the
// magnitude is strictly below, else 0.
template <std::size_t N>
int BandDecimals(const std::array<Band, N>& bands, double magnitude) {
  for (const Band& b : bands) {
    if (magnitude < b.below) return b.decimals;
  }
  return 0;
}

// Bands of each width for positive values; a negative value of width W
// uses the bands of width W - 1.
constexpr std::array<Band, 2> kBands5 = {{{9.994, 2}, {99.94, 1}}};
constexpr std::array<Band, 3> kBands6 = {{{9.9994, 3}, {99.994, 2}, {999.94, 1}}};
// Example for width 7: 12.345 fails 9.99994 and passes 99.9994, so it gets 3 decimals and fills
// the column. -12.345 is judged by the width-6 bands and gets 2, which leaves a character for the
// sign.
constexpr std::array<Band, 4> kBands7 = {{{9.99994, 4}, {99.9994, 3}, {999.994, 2}, {9999.94, 1}}};
constexpr std::array<Band, 5> kBands8 = {
    {{9.999994, 5}, {99.99994, 4}, {999.9994, 3}, {9999.994, 2}, {99999.94, 1}}};
constexpr std::array<Band, 6> kBands9 = {
    {{9.9999994, 6}, {99.999994, 5}, {999.99994, 4}, {9999.9994, 3}, {99999.994, 2}, {999999.94, 1}}};

template <std::size_t P, std::size_t N>
std::string FormatFixed(double x, int width, const std::array<Band, P>& positive,
                        const std::array<Band, N>& negative) {
  if (x == 0 || std::isnan(x)) return platform::PadLeft("0", width);
  // A negative value is banded by its magnitude, in the narrower table passed as `negative`.
  const int decimals = x > 0 ? BandDecimals(positive, x) : BandDecimals(negative, -x);
  return platform::PadLeft(platform::FixedPointText(x, decimals), width);
}

std::string IntegerText(std::int64_t v) { return std::to_string(v); }

// Factors of the time column. The hour factor lies a little below 1/3600
// and the minute factor is 1/59.9999999999, a little above 1/60; together
// with the "seconds" step of 59.9999999999 they decide how whole hours and
// minutes are written, so they must stay exactly these values.
constexpr double kHoursPerSecond = 0.00027777777777770064;
constexpr double kMinutesPerSecond = 0.016666666666694446;
constexpr double kSecondsPerMinuteStep = 59.9999999999;
constexpr double kDaysPerHour = 0.041666666666666664;

// The numeric forms of the time column (seconds, minutes, hours, days):
// factor applied to the value and decimals written, for a value held in
// seconds and for one held in hours; and the factor that reads each back.
struct NumericForm {
  double factor;
  int decimals;
};
// Each form's factor turns seconds into the column's unit, and kHourForms does the same from
// hours. kSecondsPerUnit turns a number that was read back into seconds. All three are indexed by
// TimeFormat value.
constexpr std::array<NumericForm, 4> kSecondForms = {
    {{1.0, 2}, {1.0 / 60.0, 4}, {1.0 / 3600.0, 5}, {1.0 / 86400.0, 7}}};
constexpr std::array<NumericForm, 4> kHourForms = {{{3600.0, 2}, {60.0, 4}, {1.0, 5}, {kDaysPerHour, 7}}};
constexpr std::array<double, 4> kSecondsPerUnit = {1.0, 60.0, 3600.0, 86400.0};

// The clock texts: separator positions and fields, 1-based characters.
struct ClockLayout {
  int colon1, colon2, point;  // point 0: no "." separator
  int hours_at, hours_len, minutes_at, seconds_at, seconds_len;
};
// One layout per FormatDuration branch, in the same order. Each reads the hours from character 2
// onward, and only the third has no decimal point.
constexpr std::array<ClockLayout, 3> kClockLayouts = {{
    {4, 7, 10, 2, 2, 5, 8, 5},
    {5, 8, 11, 2, 3, 6, 9, 4},
    {7, 10, 0, 2, 5, 8, 11, 2},
}};

bool CharAt(std::string_view text, int position, char c) {
  return platform::CharColumns(text, position, position) == std::string(1, c);
}

std::optional<double> ParseClock(std::string_view text) {
  for (const ClockLayout& l : kClockLayouts) {
    if (!CharAt(text, l.colon1, ':') || !CharAt(text, l.colon2, ':')) continue;
    if (l.point != 0 && !CharAt(text, l.point, '.')) continue;
    const auto hours = platform::ParseInteger(platform::CharColumns(text, l.hours_at, l.hours_at + l.hours_len - 1));
    const auto minutes = platform::ParseInteger(platform::CharColumns(text, l.minutes_at, l.minutes_at + 1));
    const auto seconds =
        platform::ParseReal(platform::CharColumns(text, l.seconds_at, l.seconds_at + l.seconds_len - 1));
    // A layout whose separators match is final: if its fields fail to parse, the text is
    // unreadable and the later layouts are not tried.
    if (!hours || !minutes || !seconds) return std::nullopt;
    // Minutes and hours are scaled in int64 before the sum. For example, "  1:23:45.75" gives
    // 45.75 + 1380 + 3600 = 5025.75, and "  0:60:00.00" reads back as 3600.
    const std::int64_t minute_seconds = 60 * static_cast<std::int64_t>(*minutes);
    const std::int64_t hour_seconds = 3600 * static_cast<std::int64_t>(*hours);
    return *seconds + static_cast<double>(minute_seconds) + static_cast<double>(hour_seconds);
  }
  return std::nullopt;
}

// Index i of each list is the item for TimeFormat value i.
constexpr std::array<std::string_view, 5> kItemsEnglish = {"s", "min", "h", "day", "HHH:MM:SS.0"};
constexpr std::array<std::string_view, 5> kItemsRussian = {"с", "мин", "ч", "сут", "ЧЧЧ:ММ:СС.0"};

std::string FormatNumericOrClock(double seconds_for_clock, std::optional<TimeFormat> format,
                                 const std::array<NumericForm, 4>& forms, double value) {
  if (!format) return std::string(12, ' ');
  if (*format == TimeFormat::Clock) return FormatDuration(seconds_for_clock);
  // Clock was handled above, so the index is 0..3, one of the four numeric forms.
  const NumericForm& f = forms[static_cast<std::size_t>(*format)];
  return platform::PadLeft(platform::FixedPointText(value * f.factor, f.decimals, 15), 12);
}

}  // namespace

std::string FormatFixed6(double x) { return FormatFixed(x, 6, kBands6, kBands5); }
std::string FormatFixed7(double x) { return FormatFixed(x, 7, kBands7, kBands6); }
std::string FormatFixed8(double x) { return FormatFixed(x, 8, kBands8, kBands7); }
std::string FormatFixed9(double x) { return FormatFixed(x, 9, kBands9, kBands8); }

std::string FormatOneDecimal6(double x) { return platform::PadLeft(platform::FixedPointText(x, 1), 6); }

std::string FormatDuration(double seconds) {
  const double x = (std::isnan(seconds) || seconds < 0) ? 0.0 : seconds;
  // Trace for 3600 s: 3600 x kHoursPerSecond falls just below 1, so h = 0. With r = 3600, m = 60
  // because the minute factor lies just above 1/60. Then s = 3600 - 60 x 59.9999999999 is a few
  // nanoseconds, which is written as 00.00.
  const std::int64_t h = platform::TruncToInt64(x * kHoursPerSecond);
  const double r = x - 3600.0 * static_cast<double>(h);
  const std::int64_t m = platform::TruncToInt64(r * kMinutesPerSecond);
  const double s = r - static_cast<double>(m) * kSecondsPerMinuteStep;
  const std::string minutes = platform::PadLeftZeros(IntegerText(m), 2);
  // Each branch fills 12 characters: hours 3, 4 or 6 wide, then ":mm:", then the seconds with 2, 1
  // or 0 decimals, zero-padded to 5, 4 or 2 characters.
  if (h < 100) {
    return platform::PadLeft(IntegerText(h), 3) + ":" + minutes + ":" + platform::PadLeftZeros(platform::FixedPointText(s, 2, 10), 5);
  }
  if (h < 1000) {
    return platform::PadLeft(IntegerText(h), 4) + ":" + minutes + ":" + platform::PadLeftZeros(platform::FixedPointText(s, 1, 10), 4);
  }
  return platform::PadLeft(IntegerText(h), 6) + ":" + minutes + ":" + platform::PadLeftZeros(platform::FixedPointText(s, 0, 10), 2);
}

// Indices 0..4 map straight onto the enum values; -1 (no selection) falls outside that range.
std::optional<TimeFormat> TimeFormatFromIndex(int index) {
  if (index < 0 || index > 4) return std::nullopt;
  return static_cast<TimeFormat>(index);
}

std::string_view TimeFormatItemEnglish(TimeFormat format) { return kItemsEnglish[static_cast<std::size_t>(format)]; }

std::string_view TimeFormatItemRussian(TimeFormat format) { return kItemsRussian[static_cast<std::size_t>(format)]; }

// Matches an item text in either language, and the first equal index wins.
std::optional<TimeFormat> TimeFormatFromItemText(std::string_view item) {
  for (int i = 0; i < 5; ++i) {
    if (item == kItemsEnglish[static_cast<std::size_t>(i)] || item == kItemsRussian[static_cast<std::size_t>(i)]) {
      return static_cast<TimeFormat>(i);
    }
  }
  return std::nullopt;
}

std::string FormatTimeColumn(double seconds, std::optional<TimeFormat> format) {
  return FormatNumericOrClock(seconds, format, kSecondForms, seconds);
}

// The clock form needs seconds, so the hours are multiplied out for it, while the numeric forms
// scale the hours directly. For example, 1.5 h in Minutes is 1.5 x 60 = 90.0000.
std::string FormatHoursColumn(double hours, std::optional<TimeFormat> format) {
  return FormatNumericOrClock(hours * 3600.0, format, kHourForms, hours);
}

double ParseTimeColumn(std::string_view text, std::optional<TimeFormat> format) {
  // An unreadable text and a missing format both collapse to 0 here.
  return ReadTimeColumn(text, format).value_or(0);
}

std::optional<double> ReadTimeColumn(std::string_view text, std::optional<TimeFormat> format) {
  if (!format) return std::nullopt;
  std::optional<double> seconds;
  if (*format == TimeFormat::Clock) {
    seconds = ParseClock(text);
  } else if (const auto value = platform::ParseReal(text)) {
    // A number is read in the unit selected now: "1.5" with Hours gives 1.5 x 3600 = 5400 seconds.
    seconds = *value * kSecondsPerUnit[static_cast<std::size_t>(*format)];
  }
  // Rejects infinity and NaN, whether they come from a parsed number or from an overflowing
  // product.
  if (!seconds || !std::isfinite(*seconds)) return std::nullopt;
  return seconds;
}

}  // namespace station
