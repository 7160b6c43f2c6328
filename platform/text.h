#pragma once
// Text inside the program is UTF-8; the system's files are Windows-1251.
// The two conversions below are the only place where the code page is
// known. The character helpers count characters (code points), not bytes,
// so that fixed-width columns and "the last N characters" are right also
// for Cyrillic text ("Объект: " is 8 characters wide).

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Windows-1251 bytes to UTF-8. Every byte has a character, so no input
// fails (the one unassigned byte 0x98 becomes U+0098 and is written back
// as 0x98).
std::string Cp1251ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1251. A character the code page cannot hold, and every
// byte of malformed UTF-8, is written as "?".
std::string Utf8ToCp1251(std::string_view utf8);

// Number of characters of a UTF-8 text.
std::int64_t CharLength(std::string_view utf8);

// The first n characters (all of them when the text is shorter; "" for
// n <= 0).
std::string CharLeft(std::string_view utf8, std::int64_t n);

// The last n characters (all of them when the text is shorter; "" for
// n <= 0).
std::string CharRight(std::string_view utf8, std::int64_t n);

// The most characters of an operator's or a file's text that the window
// lays out in one caption, title, label, edit or memo line: more than the
// widest of them (a chart title across a wide screen) can show. The window's
// toolkit lays a text out whole, and a chart title by trying it shorter and
// shorter, so a text of a million characters would hold the window's thread
// for seconds; what is shown is cut, the data never.
inline constexpr std::int64_t kShownTextChars = 1024;

// The text as the window shows it: whole when it has at most maxChars
// characters, else its first maxChars characters followed by "...". Costs
// the same whatever the text's length.
std::string ShownText(std::string_view utf8, std::int64_t maxChars = kShownTextChars);

// Characters first to last, 1-based and inclusive, as the fixed columns of
// the result files are read: a field running past the end of the text is
// cut short, one starting past the end is "".
std::string CharColumns(std::string_view utf8, std::int64_t first, std::int64_t last);

// Puts blanks in front of the text until it is width characters long, but
// never beyond 1000 characters; never cuts.
std::string PadLeft(std::string_view text, int width);

// The same with "0" characters (on the whole text: "-5" to 3 gives "0-5").
std::string PadLeftZeros(std::string_view text, int width);

}  // namespace platform
