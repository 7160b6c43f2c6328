#include "app/lifecycle.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace station {
namespace {

// Windows-1251 bytes 0x80 to 0xFF as Unicode code points; 0x98 has no
// character and reads as the replacement character.
constexpr char16_t kCp1251High[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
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

void AppendCp1251(std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out.push_back(static_cast<char>(byte));
  } else {
    AppendUtf8(out, kCp1251High[byte - 0x80]);
  }
}

void ShowByLanguage(platform::IMessages& messages, const std::string& uiLanguage, const char* english,
                    const char* russian) {
  if (uiLanguage == kEnglish) messages.Show(english);
  if (uiLanguage == kRussian) messages.Show(russian);
}

// Asks the question in each matching language; true when OK was chosen.
bool AskByLanguage(platform::IMessages& messages, const std::string& uiLanguage, const char* english,
                   const char* russian) {
  if (uiLanguage == kEnglish && messages.Ask(english)) return true;
  if (uiLanguage == kRussian && messages.Ask(russian)) return true;
  return false;
}

}  // namespace

bool LoadTextFileLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_regular_file(path, ec) || ec) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  std::string line;
  bool open_line = false;  // characters seen since the last line end
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == '\r' || byte == '\n') {
      if (byte == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      line.clear();
      open_line = false;
    } else {
      AppendCp1251(line, byte);
      open_line = true;
    }
  }
  if (open_line) lines.push_back(std::move(line));
  return true;
}

bool ReloadResultMemo(ResultMemo memo, const std::string& path, std::vector<std::string>& lines,
                      const std::string& uiLanguage, platform::IMessages& messages) {
  if (LoadTextFileLines(path, lines)) return true;
  lines.clear();
  if (memo == ResultMemo::Raw) {
    ShowByLanguage(messages, uiLanguage, "  Failed to load RAW results file!",
                   "  Не удалось загрузить файл RAW-результатов!");
  } else {
    ShowByLanguage(messages, uiLanguage, "  Failed to load CLK results file!",
                   "  Не удалось загрузить файл CLK-результатов!");
  }
  return false;
}

bool MayCloseMainWindow(const NeighbourData& data, const std::string& uiLanguage,
                        platform::IMessages& messages) {
  // Table work: the group runs (above idle, below the calibration codes) a
  // program whose set values come from the PC.
  const bool tableWork = data.GroupLinked != 0 && data.GroupMode >= 2 && data.GroupMode <= 129 &&
                         data.ProgramUsesTables != 0;
  if (tableWork &&
      AskByLanguage(messages, uiLanguage,
                    "Working with tables is impossible without running the application on a PC. "
                    "Leave the application running?",
                    "Работа по таблицам невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  if (data.ParallelRunActive != 0 &&
      AskByLanguage(messages, uiLanguage,
                    "Parallel operation of the Devices is impossible without running the application "
                    "on the PC. Leave the application running?",
                    "Параллельная работа Приборов невозможна без работы приложения на ПК. "
                    "Оставить приложение в работе?")) {
    return false;
  }
  return true;
}

void KeepWindowPosition(MainWindowState& window, bool rememberPosition, int top, int left) {
  if (!rememberPosition) return;
  window.SavedFormTop = top;
  window.SavedFormLeft = left;
}

}  // namespace station
