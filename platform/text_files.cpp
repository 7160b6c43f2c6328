#include "platform/text_files.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/text.h"

namespace platform {

namespace {

const std::string kNoLine;

// True when no byte of the text is above 0x7F; eight bytes at a time.
bool AllAscii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

// Adds the lines of the text to `lines`, split as SplitLines does.
void AppendLines(std::string_view text, std::vector<std::string>& lines) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // The next LF at or after p (end when there is none), looked for again
  // only once p has passed it, so that a text of lone CRs is read once.
  const char* lf = nullptr;
  while (p < end) {
    if (lf == nullptr || lf < p) {
      lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      if (lf == nullptr) lf = end;
    }
    const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(lf - p)));
    if (cr != nullptr) {
      // CR LF, or a lone CR.
      lines.emplace_back(p, cr);
      p = cr + 1 < end && cr[1] == '\n' ? cr + 2 : cr + 1;
    } else {
      // LF, or the end of the text.
      lines.emplace_back(p, lf);
      p = lf == end ? end : lf + 1;
    }
  }
}

}  // namespace

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  AppendLines(text, lines);
  return lines;
}

bool LineList::LoadFile(const std::string& path) {
  // CR and LF are the same single bytes in Windows-1251 and in UTF-8, and no
  // other character's encoding holds them: the bytes are split into lines
  // first, and only the lines with letters beyond ASCII are decoded. The
  // file is read a part at a time and its whole lines split as they come;
  // `rest` holds the bytes after the last line end seen (a CR at the end
  // of a part waits for the next, which may begin with its LF).
  std::vector<std::string> lines;
  std::string rest;
  const auto split = [&lines](std::string_view text) {
    const std::size_t first = lines.size();
    AppendLines(text, lines);
    for (std::size_t k = first; k < lines.size(); ++k) {
      if (!AllAscii(lines[k])) lines[k] = Cp1251ToUtf8(lines[k]);
    }
  };
  // Once the first part is split, the list makes room for as many lines as
  // the whole file holds at the same length per line: a list that grows
  // by doubling takes about twice its final size in fresh memory, and on
  // a long file (a cycle's million lines) touching fresh memory is most of
  // what reading costs.
  std::error_code sizeError;
  const std::uintmax_t fileBytes = std::filesystem::file_size(path, sizeError);
  std::uintmax_t bytesSeen = 0;
  bool roomMade = sizeError.value() != 0;
  const bool read = ReadFileInParts(path, kLoadPartBytes, [&](std::string_view part) {
    bytesSeen += part.size();
    rest.append(part);
    std::size_t cut = rest.rfind('\n');
    cut = cut == std::string::npos ? 0 : cut + 1;
    // A lone CR after the last LF ends a line too, unless it is the last
    // byte so far.
    const std::size_t cr = std::string_view(rest).substr(cut).rfind('\r');
    if (cr != std::string::npos && cut + cr + 1 < rest.size()) cut += cr + 1;
    if (cut == 0) return;
    split(std::string_view(rest).substr(0, cut));
    rest.erase(0, cut);
    if (!roomMade && bytesSeen < fileBytes) {
      roomMade = true;
      const double perByte = static_cast<double>(lines.size()) / static_cast<double>(bytesSeen - rest.size());
      lines.reserve(static_cast<std::size_t>(perByte * static_cast<double>(fileBytes) * 1.02) + 16);
    }
  });
  if (!read) return false;
  split(rest);
  lines_ = std::move(lines);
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
