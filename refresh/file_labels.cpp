#include "refresh/file_labels.h"

#include "platform/text.h"

namespace station {

namespace {

constexpr std::string_view kEllipsis = "...";
// A candidate this wide with "..." appended is shown without further
// trimming.
constexpr int kGiveUpWidth = 1000;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

std::string ShortenPathForLabel(std::string_view path, int maxWidth, bool noFileText, const TextWidth& width) {
  if (path.empty()) return noFileText ? std::string(kNoFileChosen) : std::string();
  if (width(path) <= maxWidth) return std::string(path);

  // The last separator after the first character. Separators are ASCII, so
  // a byte search finds them at character boundaries.
  std::size_t sep = std::string_view::npos;
  for (std::size_t i = path.size() - 1; i >= 1; --i) {
    if (IsSeparator(path[i])) {
      sep = i;
      break;
    }
  }
  const std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  const char separator = sep == std::string_view::npos ? '\\' : path[sep];

  std::string candidate;
  if (path.front() == '/') {
    // An absolute path with "/" folders: its root is "/"; a file directly
    // in the root keeps its path.
    candidate =
        sep == std::string_view::npos ? std::string(path) : "/ ..." + std::string(1, separator) + std::string(name);
  } else {
    // The character before the separator (the first one when there is
    // none): ":" for a file directly in a drive's root.
    const char before = sep == std::string_view::npos ? path.front() : path[sep - 1];
    if (before == ':') {
      candidate = std::string(path);
    } else {
      candidate = platform::CharLeft(path, 3) + " ..." + std::string(1, separator) + std::string(name);
    }
  }
  if (width(candidate) <= maxWidth) return candidate;

  candidate += kEllipsis;
  for (;;) {
    const int w = width(candidate);
    if (w <= maxWidth || w >= kGiveUpWidth) break;
    const std::int64_t length = platform::CharLength(candidate);
    // Nothing left before the dots to drop (a label narrower than "...").
    if (length <= static_cast<std::int64_t>(kEllipsis.size())) break;
    candidate = platform::CharLeft(candidate, length - 4);
    candidate += kEllipsis;
  }
  return candidate;
}

void ResultFileLabelsView(std::string_view rawFileName, std::string_view clkFileName, const TextWidth& width,
                          FormView& view) {
  view["Label_Ch1RAWFName"].text = ShortenPathForLabel(rawFileName, kRawFileLabelWidth, true, width);
  view["Label_Ch1ClkFName"].text = ShortenPathForLabel(clkFileName, kClkFileLabelWidth, true, width);
}

}  // namespace station
