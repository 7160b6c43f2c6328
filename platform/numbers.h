#pragma once
// Conversions between text and numbers. All use "." as the decimal
// separator whatever the locale (the C library's locale follows the user's
// once QApplication exists, so strtod, printf and std::stod must never be
// used for values). Every conversion is total: a finite value or
// std::nullopt, and every value has a text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The strict conversion of operator input and of numbers the system writes
// itself: an optional "+" or "-", decimal digits with at most one ".", at
// least one digit, nothing else (no blanks, no exponent, no "nan", "inf",
// hexadecimal or ","), and a finite result.
//   "12", "-0.5", ".5", "5." -> value;  "", "-", "1,5", "1.2.3", " 1", "1e3" -> none
std::optional<double> ParseNumber(std::string_view text);

// The general real conversion used for the settings file's reals, the
// profile table files and the numbers read back from result files: blanks
// before and after the number are allowed, then an optional sign, digits
// with at most one "." (at least one digit), and an optional exponent
// ("e" or "E", optional sign, digits). The result must be finite.
//   "  1.5 ", "1.5e3", "-2E-2" -> value;  "", "  ", "1,5", "nan", "1e" -> none
std::optional<double> ParseReal(std::string_view text);

// The integer conversion of the program and settings files and of integer
// columns in result files: optional leading blanks, an optional "+" or "-",
// then decimal digits or a hexadecimal number after "$" or "0x" ("0X"),
// with the value inside the signed 32-bit range. Nothing may follow the
// number, not even a blank.
//   " 12", "-1", "+7", "$1F", "-0x10" -> value;  "", "  ", "12 ", "1.0", "2147483648" -> none
std::optional<std::int32_t> ParseInteger(std::string_view text);

// Fixed-point text of x with the given decimals (0..18): |x| is taken to 18
// significant digits, then rounded half away from zero at the last of
// min(integer digits + decimals, precision) digits; precision is limited to
// 2..18. A result of zero has no sign. Values of 10^precision or more are
// written in an exponent form ("1.5E+20"); non-finite values as "NAN",
// "INF", "-INF".
//   (0.125, 2) "0.13"; (-0.125, 2) "-0.13"; (2.5, 0) "3"; (-0.004, 2) "0.00"
std::string FixedPointText(double x, int decimals, int precision = 18);

}  // namespace platform
