#include "platform/numbers.h"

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
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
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
  std::string checked;
  checked.reserve(text.size() + 1);
  if (negative) checked.push_back('-');
  checked.append(text);
  return ConvertChecked(checked);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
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

}  // namespace platform
