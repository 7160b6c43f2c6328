#include "platform/text_files.h"

#include <memory>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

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

void LineList::Append(std::string line) {
  for (char& c : line) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  lines_.push_back(std::move(line));
}

TextOutputFile& TextOutputFile::operator=(TextOutputFile&& other) noexcept {
  if (this != &other) {
    Close();
    file_ = other.file_;
    other.file_ = nullptr;
  }
  return *this;
}

bool TextOutputFile::Open(const std::string& path, const char* mode) {
  Close();
  file_ = std::fopen(path.c_str(), mode);
  return file_ != nullptr;
}

bool TextOutputFile::Create(const std::string& path) { return Open(path, "wb"); }

bool TextOutputFile::OpenAppend(const std::string& path) { return Open(path, "ab"); }

bool TextOutputFile::WriteLine(std::string_view utf8) {
  if (!file_) return false;
  std::string bytes = Utf8ToCp1251(utf8);
  bytes += "\r\n";
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) return false;
  return std::fflush(file_) == 0;
}

bool TextOutputFile::Close() {
  if (!file_) return true;
  const bool ok = std::fclose(file_) == 0;
  file_ = nullptr;
  return ok;
}

}  // namespace platform
