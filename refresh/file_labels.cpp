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
  // A path of more characters than any label shows is too wide without
  // being measured (the measure lays the whole text out).
  const bool measurable = platform::CharLength(path) <= platform::kShownTextChars;
  if (measurable && width(path) <= maxWidth) return std::string(path);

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

  // The candidate, its file name (or the whole path) cut to what a label
  // shows.
  const std::string shownName = platform::CharLeft(name, platform::kShownTextChars);
  const std::string shownPath = platform::CharLeft(path, platform::kShownTextChars);
  bool cut = shownName.size() < name.size();
  std::string candidate;
  if (path.front() == '/') {
    // An absolute path with "/" folders: its root is "/"; a file directly
    // in the root keeps its path.
    if (sep == std::string_view::npos) {
      candidate = shownPath;
      cut = shownPath.size() < path.size();
    } else {
      candidate = "/ ..." + std::string(1, separator) + shownName;
    }
  } else {
    // The character before the separator (the first one when there is
    // none): ":" for a file directly in a drive's root.
    const char before = sep == std::string_view::npos ? path.front() : path[sep - 1];
    if (before == ':') {
      candidate = shownPath;
      cut = shownPath.size() < path.size();
    } else {
      candidate = platform::CharLeft(path, 3) + " ..." + std::string(1, separator) + shownName;
    }
  }
  if (!cut && width(candidate) <= maxWidth) return candidate;

  // "..." after the candidate; shown as it is when that fits or measures
  // 1000 pixels or more.
  const int whole = width(candidate + std::string(kEllipsis));
  if (whole <= maxWidth || whole >= kGiveUpWidth) return candidate + std::string(kEllipsis);
  // Otherwise the longest beginning of it that fits with "..." after it
  // (none: "..." alone). Widths grow with the characters, so the beginning
  // is found by halving, in a few measures whatever the candidate's length;
  // dropping one character at a time would find the same one.
  const auto trimmed = [&candidate](std::int64_t n) {
    return platform::CharLeft(candidate, n) + std::string(kEllipsis);
  };
  std::int64_t fits = 0;                                   // fits, or is the least there is
  std::int64_t tooWide = platform::CharLength(candidate);  // too wide
  while (tooWide - fits > 1) {
    const std::int64_t mid = fits + (tooWide - fits) / 2;
    if (width(trimmed(mid)) <= maxWidth) {
      fits = mid;
    } else {
      tooWide = mid;
    }
  }
  return trimmed(fits);
}

void ResultFileLabelsView(std::string_view rawFileName, std::string_view clkFileName, const TextWidth& width,
                          FormView& view) {
  view["Label_Ch1RAWFName"].text = ShortenPathForLabel(rawFileName, kRawFileLabelWidth, true, width);
  view["Label_Ch1ClkFName"].text = ShortenPathForLabel(clkFileName, kClkFileLabelWidth, true, width);
}

}  // namespace station
