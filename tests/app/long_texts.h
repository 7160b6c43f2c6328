#pragma once
// Long operator and file texts for the window: the object name, a result
// file name, a program file path and the analyzers' addresses, each as long
// as a damaged or hand-edited Settings.bin (or a paste) can make them, the
// Settings.bin lines that hold them, and the memory the process takes.

#include <array>
#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

#include "app/main_form.h"
#include "platform/messages.h"
#include "platform/text_files.h"

namespace longtexts {

enum class Kind { ObjectName, ResultFile, ProgramPath, MasterAddress, SlaveAddress };

struct Case {
  const char* name;
  Kind kind;
  int line;            // its line in Settings.bin
  std::size_t length;  // in characters
};

inline constexpr int kObjectNameLine = 539;
inline constexpr int kProgramPathLine = 546;
inline constexpr int kRawFileNameLine = 547;
inline constexpr int kMasterAddressLine = 0;
inline constexpr int kSlave1AddressLine = 5007;  // Edit_IP02

inline constexpr std::size_t k64K = 64 * 1024;
inline constexpr std::size_t k1M = 1024 * 1024;

inline constexpr std::array<Case, 8> kCases = {{
    {"ObjectName20000", Kind::ObjectName, kObjectNameLine, 20000},
    {"ObjectName1000000", Kind::ObjectName, kObjectNameLine, 1000000},
    {"ResultFile64K", Kind::ResultFile, kRawFileNameLine, k64K},
    {"ResultFile1M", Kind::ResultFile, kRawFileNameLine, k1M},
    {"ProgramPath64K", Kind::ProgramPath, kProgramPathLine, k64K},
    {"ProgramPath1M", Kind::ProgramPath, kProgramPathLine, k1M},
    {"MasterAddress1M", Kind::MasterAddress, kMasterAddressLine, k1M},
    {"SlaveAddress1M", Kind::SlaveAddress, kSlave1AddressLine, k1M},
}};

// `length` characters (code points) of `pattern` over and over.
inline std::string Repeat(std::u32string_view pattern, std::size_t length) {
  std::string out;
  out.reserve(length * 2);
  for (std::size_t i = 0; i < length; ++i) {
    const char32_t c = pattern[i % pattern.size()];
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {  // Cyrillic letters
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {  // signs such as "№"
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// The text of a case: Latin and Cyrillic letters for names (all of them in
// Windows-1251), folders and a long file name for paths, digits and dots
// for addresses.
inline std::string LongText(const Case& c) {
  switch (c.kind) {
    case Kind::ObjectName: return Repeat(U"Ячейка №7 cell ", c.length);
    case Kind::ResultFile:
    case Kind::ProgramPath: {
      // Half of it folders, half of it the file name.
      const std::string_view ext = c.kind == Kind::ResultFile ? ".txt" : ".prg";
      const std::size_t folders = c.length / 2;
      const std::size_t name = c.length - folders - 1 - ext.size();
      return "/" + Repeat(U"испытания-2024/", folders) + Repeat(U"cell-ячейка-", name) + std::string(ext);
    }
    case Kind::MasterAddress:
    case Kind::SlaveAddress: return Repeat(U"127.26.1.", c.length);
  }
  return {};
}

// The Settings.bin a first start writes in the working directory: the base
// each case changes one line of.
inline platform::LineList FirstStartSettings() {
  {
    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    MF.close();
  }
  platform::LineList file;
  file.LoadFile("Settings.bin");
  return file;
}

// Settings.bin in the working directory made `base` with one line replaced.
inline bool WriteSettingsWith(const platform::LineList& base, int line, const std::string& text) {
  platform::LineList file;
  for (std::int64_t k = 0; k < base.Count(); ++k) file.Append(k == line ? text : base.Line(k));
  return file.SaveFile("Settings.bin");
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM"), 0 when unknown.
inline long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
  }
  return 0;
}

// The peak of the process's memory (VmHWM) starts again from what it holds
// now.
inline void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace longtexts
