#pragma once
// The system's text files: Windows-1251 on disk with CR LF line ends, UTF-8
// lines inside the program.
//
// LineList is the line buffer through which whole files pass (settings,
// program, table and result files, and the result memos).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Splits a text into lines. CR LF, LF and a lone CR each end a line; a line
// end at the very end adds no empty line; an empty text has no lines.
std::vector<std::string> SplitLines(std::string_view text);

// The bytes of a system text file holding these lines: each line encoded to
// Windows-1251 and followed by CR LF.
std::string LinesToFileBytes(const std::vector<std::string>& lines);

// The text as one line of a system file: a CR or LF inside it becomes a
// blank, so a positional file keeps every value on its own line.
std::string SingleLine(std::string text);

// LoadFile reads a file this many bytes at a time.
inline constexpr std::size_t kLoadPartBytes = std::size_t{1} << 20;

class LineList {
 public:
  // Replaces the lines with those of the file (decoded from Windows-1251).
  // When the file cannot be opened or read, returns false and the lines
  // stay as they were. The file is read and split a part at a time, so a
  // long file never needs a buffer of its length beside its lines.
  bool LoadFile(const std::string& path);

  // Writes every line followed by CR LF (encoded to Windows-1251), creating
  // the file or replacing it whole. False when it cannot be created or
  // written.
  bool SaveFile(const std::string& path) const;

  // Replaces the lines with those of a UTF-8 text, split as SplitLines does.
  void SetText(std::string_view utf8);

  std::int64_t Count() const { return static_cast<std::int64_t>(lines_.size()); }
  bool Empty() const { return lines_.empty(); }

  // Line i, 0-based; "" for any i outside the list (negative included).
  const std::string& Line(std::int64_t i) const;

  // The last line; "" when the list is empty.
  const std::string& LastLine() const { return Line(Count() - 1); }

  // Adds one line at the end. A line holds no line break: a CR or LF inside
  // the text is stored as a blank, so a saved and reloaded list has the same
  // lines in the same places.
  void Append(std::string line);

  void Clear() { lines_.clear(); }

  const std::vector<std::string>& Lines() const { return lines_; }

  friend bool operator==(const LineList&, const LineList&) = default;

 private:
  std::vector<std::string> lines_;
};

}  // namespace platform
