#pragma once
// What the tests of Settings.bin expect of the file and its messages, shared
// by the core tests and the window's: the operator's messages, the file a
// first start writes, and the file's bytes as the tests write and read them
// (their own Windows-1251 and CR LF, not the code's).

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text.h"
#include "settings/settings_layout.h"

namespace settings_test {

inline constexpr const char* kOpenEnglish =
    "  Settings file could not be opened! All parameter values will be set by default!";
inline constexpr const char* kReadEnglish =
    "  Failed to read the settings file! All parameter values will be set by default!";
inline constexpr const char* kReadRussian =
    "  Не удалось прочитать файл настроек! Значения всех параметров будут установлены по умолчанию!";
inline constexpr const char* kWriteEnglish = "  The settings file could not be overwritten!";
inline constexpr const char* kWriteRussian = "  Файл настроек не удалось перезаписать!";

// The file a first start writes: the first-start column, with the window at
// its design size.
inline std::vector<std::string> FirstStartLines() {
  std::vector<std::string> lines;
  for (const station::SettingsLine& d : station::SettingsFileLayout()) {
    if (d.slot == station::SettingsSlot::WindowHeight) {
      lines.push_back("621");
    } else if (d.slot == station::SettingsSlot::WindowWidth) {
      lines.push_back("891");
    } else {
      lines.push_back(*d.firstStart);
    }
  }
  return lines;
}

// UTF-8 lines as the file holds them.
inline std::string FileBytesOf(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += platform::Utf8ToCp1251(line) + "\r\n";
  return bytes;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace settings_test
