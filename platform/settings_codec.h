#pragma once
// The four value encodings of Settings.bin, one value per line:
//   I  decimal integer ("12", "-1"); read with the files' integer conversion
//   B  "1" or "0"; read as an integer, any value other than 0 sets
//   D  a real with exactly 18 decimals ("1.500000000000000000"), the value
//      first taken to 18 significant digits; 10^18 and more in exponent
//      form; read as a decimal real (an exponent is accepted)
//   T  the text itself
// Lines are UTF-8 here; the file's code page is dealt with where the file is
// read and written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

std::string FormatSettingsInteger(std::int64_t value);
std::optional<std::int32_t> ParseSettingsInteger(std::string_view line);

std::string FormatSettingsFlag(bool set);
std::optional<bool> ParseSettingsFlag(std::string_view line);

// A value that is not finite is written as 0, since no reader could take it
// back and the line would stop the next load.
std::string FormatSettingsReal(double value);
// A real, or none for any text that is not a finite number.
std::optional<double> ParseSettingsReal(std::string_view line);

// The value a real has after it has been written and read back. From 0.1 up
// (and for 0) this is the value itself, bit for bit; a smaller magnitude
// keeps only what its 18 decimals hold. Applying it twice gives the same as
// once. Whoever compares a restored real with a live one compares both
// through this function.
double CanonicalSettingsReal(double value);

// A text as one line: a line break inside it (a pasted text, a path) becomes
// a blank, so that it cannot push every later value onto the wrong line.
std::string SettingsTextLine(std::string_view text);

}  // namespace platform
