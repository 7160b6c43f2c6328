#include "platform/text_files.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

const std::string kNoLine;

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      start = i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool LineList::LoadFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  lines_ = SplitLines(Cp1251ToUtf8(bytes));
  return true;
}

std::string LinesToFileBytes(const std::vector<std::string>& lines) {
  std::string bytes;
  bytes.reserve(lines.size() * 24);
  for (const auto& line : lines) {
    bytes += Utf8ToCp1251(line);
    bytes += "\r\n";
  }
  return bytes;
}

bool LineList::SaveFile(const std::string& path) const {
  const std::string bytes = LinesToFileBytes(lines_);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

void LineList::SetText(std::string_view utf8) { lines_ = SplitLines(utf8); }

const std::string& LineList::Line(std::int64_t i) const {
  if (i < 0 || i >= Count()) return kNoLine;
  return lines_[static_cast<std::size_t>(i)];
}

std::string SingleLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

void LineList::Append(std::string line) { lines_.push_back(SingleLine(std::move(line))); }

}  // namespace platform
