#include "platform/text.h"

#include <algorithm>
#include <array>

namespace platform {

namespace {

// Windows-1251 bytes 0x80..0xFF as Unicode code points.
constexpr std::array<char16_t, 128> kCp1251High = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90 (0x98 is unassigned and kept as U+0098)
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xE0: а..я
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Windows-1251 byte of a code point, or '?' when the code page lacks it.
char EncodeCp1251(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kCp1251High.size(); ++i) {
    if (kCp1251High[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Decodes one UTF-8 sequence at text[pos]. Returns its length and sets cp;
// a malformed sequence gives length 1 and ok = false.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp, bool& ok) {
  const auto c0 = static_cast<unsigned char>(text[pos]);
  ok = true;
  if (c0 < 0x80) {
    cp = c0;
    return 1;
  }
  std::size_t len = 0;
  char32_t min = 0;
  if ((c0 & 0xE0) == 0xC0) {
    len = 2, cp = c0 & 0x1F, min = 0x80;
  } else if ((c0 & 0xF0) == 0xE0) {
    len = 3, cp = c0 & 0x0F, min = 0x800;
  } else if ((c0 & 0xF8) == 0xF0) {
    len = 4, cp = c0 & 0x07, min = 0x10000;
  } else {
    ok = false;
    return 1;
  }
  if (pos + len > text.size()) {
    ok = false;
    return 1;
  }
  for (std::size_t i = 1; i < len; ++i) {
    const auto c = static_cast<unsigned char>(text[pos + i]);
    if (!IsContinuation(c)) {
      ok = false;
      return 1;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ok = false;
    return 1;
  }
  return len;
}

// Byte offset of character index n (0-based) in a UTF-8 text; the text's
// size when it has n characters or fewer. A character starts at every byte
// that is not a continuation byte.
std::size_t ByteOffsetOfChar(std::string_view utf8, std::int64_t n) {
  if (n <= 0) return 0;
  std::int64_t seen = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (!IsContinuation(static_cast<unsigned char>(utf8[i]))) {
      if (seen == n) return i;
      ++seen;
    }
  }
  return utf8.size();
}

constexpr int kPadLimit = 1000;

std::string PadWith(std::string_view text, int width, char fill) {
  const std::int64_t length = CharLength(text);
  const std::int64_t target = std::min<std::int64_t>(width, kPadLimit);
  std::string out;
  if (length < target) out.assign(static_cast<std::size_t>(target - length), fill);
  out.append(text);
  return out;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view bytes) {
  // Result files are mostly ASCII: runs of it are copied whole.
  const auto isAscii = [](char ch) { return static_cast<unsigned char>(ch) < 0x80; };
  const auto firstHigh = std::find_if_not(bytes.begin(), bytes.end(), isAscii);
  if (firstHigh == bytes.end()) return std::string(bytes);
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  auto run = bytes.begin();
  for (auto at = firstHigh; at != bytes.end();) {
    out.append(run, at);
    AppendUtf8(out, kCp1251High[static_cast<unsigned char>(*at) - 0x80]);
    run = at + 1;
    at = std::find_if_not(run, bytes.end(), isAscii);
  }
  out.append(run, bytes.end());
  return out;
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    char32_t cp = 0;
    bool ok = false;
    pos += DecodeUtf8(utf8, pos, cp, ok);
    out.push_back(ok ? EncodeCp1251(cp) : '?');
  }
  return out;
}

std::int64_t CharLength(std::string_view utf8) {
  std::int64_t n = 0;
  for (char c : utf8) {
    if (!IsContinuation(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

std::string CharLeft(std::string_view utf8, std::int64_t n) {
  if (n <= 0) return {};
  return std::string(utf8.substr(0, ByteOffsetOfChar(utf8, n)));
}

std::string ShownText(std::string_view utf8, std::int64_t maxChars) {
  // The byte after the last character shown; the text's end when it has
  // no more characters than that (a search of at most maxChars characters).
  const std::size_t end = ByteOffsetOfChar(utf8, std::max<std::int64_t>(maxChars, 0));
  if (end >= utf8.size()) return std::string(utf8);
  std::string shown(utf8.substr(0, end));
  shown += "...";
  return shown;
}

std::string CharRight(std::string_view utf8, std::int64_t n) {
  if (n <= 0) return {};
  const std::int64_t len = CharLength(utf8);
  if (n >= len) return std::string(utf8);
  return std::string(utf8.substr(ByteOffsetOfChar(utf8, len - n)));
}

std::string CharColumns(std::string_view utf8, std::int64_t first, std::int64_t last) {
  if (first < 1) first = 1;
  if (last < first) return {};
  const std::size_t begin = ByteOffsetOfChar(utf8, first - 1);
  const std::size_t end = ByteOffsetOfChar(utf8, last);
  return std::string(utf8.substr(begin, end - begin));
}

std::string PadLeft(std::string_view text, int width) { return PadWith(text, width, ' '); }

std::string PadLeftZeros(std::string_view text, int width) { return PadWith(text, width, '0'); }

}  // namespace platform
