#include "platform/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace platform {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of a decimal mantissa at the start of text (digits with at most
// one "."; at least one digit), or 0 when there is none.
std::size_t MantissaLength(std::string_view text) {
  std::size_t i = 0;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (IsDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return digits > 0 ? i : 0;
}

// Converts an already checked number (optional "-", mantissa, optional
// exponent) with from_chars, which never looks at the locale.
std::optional<double> ConvertChecked(std::string_view text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Shared by both real conversions: sign, mantissa and, when allowed, the
// exponent, making up the whole of text.
std::optional<double> ParseSignedDecimal(std::string_view text, bool allow_exponent) {
  // The conversion takes a "-" but no "+": the text goes to it without a
  // "+" (read by the million in result files, it is not copied).
  const std::string_view signedText = !text.empty() && text[0] == '+' ? text.substr(1) : text;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  const std::size_t mantissa = MantissaLength(text);
  if (mantissa == 0) return std::nullopt;
  std::size_t i = mantissa;
  if (i < text.size() && allow_exponent && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_start = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    if (i == exponent_start) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  return ConvertChecked(signedText);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string ZeroText(int decimals) {
  std::string out = "0";
  if (decimals > 0) {
    out.push_back('.');
    out.append(static_cast<std::size_t>(decimals), '0');
  }
  return out;
}

// The 18 significant digits of v > 0 (finite) and its decimal exponent E,
// with v ~ 0.d1d2...d18 x 10^E. to_chars with 17 digits after the point of
// the scientific form gives exactly 18 digits rounded to nearest, and it
// never looks at the locale.
void EighteenDigits(double v, std::string& digits, int& exponent) {
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
  const std::string_view text(buf, static_cast<std::size_t>(result.ptr - buf));
  // text: d.ddddddddddddddddde[+-]XX
  digits.assign(1, text[0]);
  const std::size_t e = text.find('e');
  digits.append(text.substr(2, e - 2));
  int exp10 = 0;
  const char* first = text.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, text.data() + text.size(), exp10);
  exponent = exp10 + 1;
}

// Exponent form for values beyond the fixed-point range: the kept digits
// as d[.ddd]E+XX, which ParseReal reads back.
std::string ExponentText(bool negative, const std::string& digits, int exponent) {
  std::string out = negative ? "-" : "";
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out.append(digits, 1);
  }
  const int e = exponent - 1;
  out.push_back('E');
  out.push_back(e < 0 ? '-' : '+');
  out += std::to_string(std::abs(e));
  return out;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) { return ParseSignedDecimal(text, false); }

std::optional<double> ParseReal(std::string_view text) { return ParseSignedDecimal(TrimBlanks(text), true); }

std::optional<std::int32_t> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  int base = 10;
  if (!text.empty() && text[0] == '$') {
    base = 16;
    text.remove_prefix(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  // The magnitude is gathered in 64 bits and stops as soon as it leaves the
  // 32-bit range, so no digit count can overflow it.
  constexpr std::int64_t kLimit = 2147483648LL;  // |INT32_MIN|
  std::int64_t magnitude = 0;
  for (char c : text) {
    const int d = base == 10 ? (IsDigit(c) ? c - '0' : -1) : HexDigit(c);
    if (d < 0) return std::nullopt;
    magnitude = magnitude * base + d;
    if (magnitude > kLimit) return std::nullopt;
  }
  if (!negative && magnitude == kLimit) return std::nullopt;
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::string FixedPointText(double x, int decimals, int precision) {
  precision = std::clamp(precision, 2, 18);
  decimals = std::clamp(decimals, 0, 18);
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
  if (x == 0) return ZeroText(decimals);

  std::string digits;
  int exponent = 0;
  EighteenDigits(std::fabs(x), digits, exponent);

  const int n = std::min(exponent + decimals, precision);
  if (n < 0) return ZeroText(decimals);
  if (n < 18) {
    const bool round_up = digits[static_cast<std::size_t>(n)] >= '5';
    digits.resize(static_cast<std::size_t>(n));
    if (round_up) {
      int i = n - 1;
      while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      }
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++exponent;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) return ZeroText(decimals);

  const bool negative = x < 0;
  if (exponent > precision) return ExponentText(negative, digits, exponent);

  const auto digit_at = [&](int index) {  // 0-based index into d1 d2 ...
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(index)] : '0';
  };
  std::string out = negative ? "-" : "";
  if (exponent <= 0) {
    out.push_back('0');
  } else {
    for (int i = 0; i < exponent; ++i) out.push_back(digit_at(i));
  }
  if (decimals > 0) {
    out.push_back('.');
    for (int j = 0; j < decimals; ++j) out.push_back(digit_at(exponent + j));
  }
  return out;
}

}  // namespace platform
