#include "platform/settings_codec.h"

#include <cmath>

#include "platform/numbers.h"
#include "platform/text_files.h"

namespace platform {

std::string FormatSettingsInteger(std::int64_t value) { return std::to_string(value); }

std::optional<std::int32_t> ParseSettingsInteger(std::string_view line) { return ParseInteger(line); }

std::string FormatSettingsFlag(bool set) { return set ? "1" : "0"; }

std::optional<bool> ParseSettingsFlag(std::string_view line) {
  const auto value = ParseInteger(line);
  if (!value) return std::nullopt;
  return *value != 0;
}

std::string FormatSettingsReal(double value) {
  if (!std::isfinite(value)) value = 0;
  return FixedPointText(value, 18, 18);
}

std::optional<double> ParseSettingsReal(std::string_view line) { return ParseReal(line); }

double CanonicalSettingsReal(double value) {
  // Zero and every magnitude from 0.1 below 1e18 keep at least 17
  // significant digits in the 18-decimal text, so they come back bit for
  // bit; only the others need the text round trip.
  const double magnitude = std::fabs(value);
  if (value == 0 || (magnitude >= 0.1 && magnitude < 1e18)) return value;
  return ParseSettingsReal(FormatSettingsReal(value)).value_or(0.0);
}

std::string SettingsTextLine(std::string_view text) { return SingleLine(std::string(text)); }

}  // namespace platform
