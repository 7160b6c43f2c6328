/*
 * Maps each one-byte analyzer mode code to its English and Russian texts and an optional font
 * colour, and puts them on a label. A constexpr table of rows, each holding up to four single
 * codes or one closed range, is folded at compile time into a 256-entry array of row indexes, so a
 * lookup is a single array read. DeviceModeText reads that array, DeviceModeEntry::Text picks the
 * language and label variant, and ApplyDeviceMode writes the text and colour into a ControlWrite.
 * A code claimed by two rows stops the constant evaluation, so the build fails.
 */
#include "refresh/device_modes.h"

#include <array>
#include <initializer_list>

namespace station {

namespace {

using platform::clBlack;
using platform::clFuchsia;
using platform::clGreen;
using platform::clRed;

// One row of the table: the codes it holds (single codes, or one closed
// range from..to) and its texts.
struct ModeRow {
  // At most four single codes per row; rows such as 18, 19, 79, 80 fill all four slots.
  std::array<std::uint8_t, 4> codes{};
  int codeCount = 0;
  // MakeRowOfCode tests only rangeFrom >= 0 to choose between the range and `codes`, so -1 in both
  // ends marks a row of single codes.
  int rangeFrom = -1;  // a closed range instead of `codes` when >= 0
  int rangeTo = -1;
  DeviceModeEntry entry;
};

// codeCount advances with each code written, so Codes({10, 71}, ...) leaves codes[0] = 10,
// codes[1] = 71 and codeCount = 2.
constexpr ModeRow Codes(std::initializer_list<std::uint8_t> codes, DeviceModeEntry entry) {
  ModeRow row;
  for (std::uint8_t c : codes) row.codes[static_cast<std::size_t>(row.codeCount++)] = c;
  row.entry = entry;
  return row;
}

// Both ends are included: Range(130, 172, ...) claims 43 codes.
constexpr ModeRow Range(int from, int to, DeviceModeEntry entry) {
  ModeRow row;
  row.rangeFrom = from;
  row.rangeTo = to;
  row.entry = entry;
  return row;
}

// Black and Alarm give entries with no control-panel variant, in black or red; rows that need a
// variant or another colour spell the entry out.
constexpr DeviceModeEntry Black(std::string_view en, std::string_view ru) { return {en, ru, std::nullopt, clBlack}; }
constexpr DeviceModeEntry Alarm(std::string_view en, std::string_view ru) { return {en, ru, std::nullopt, clRed}; }

// In the Russian texts U, I, P, R, ESR and the bus names are Latin letters;
// the Т of "ЛИМИТ Т" is Cyrillic. Spelling as the analyzers' operators know
// it ("ESR MESURE", "SCANING", "REVERS POL", "INVERTOR", "PROGRAMME").
constexpr ModeRow kModeRows[] = {
    // Run states.
    Codes({ModeInit}, {"INIT", "ИНИЦИАЛИЗАЦИЯ", "ИНИЦИАЛИЗ.", clBlack}),
    Codes({ModeIdle}, Black("IDLE", "ПРОСТОЙ")),
    Codes({ModeTestComplete}, {"TEST COMPLETE", "ТСТ ЗАВЕРШ.", "ТЕСТ ЗАВЕРШЕН", clGreen}),
    Codes({3, ModeMixed}, {"", "", std::nullopt, std::nullopt}),
    Codes({ModeEsrMeasure}, Black("ESR MESURE", "ИЗМЕРЕНИЕ ESR")),
    // Steps the analyzer runs, and the same steps of a PC-driven run (+61).
    Codes({10, 71}, Black("CHCC", "CHCC")),
    Codes({11, 72}, Black("CHCP", "CHCP")),
    Codes({12, 73}, Black("CHCV", "CHCV")),
    Codes({13, 74}, Black("DCHCC", "DCHCC")),
    Codes({14, 75}, Black("DCHCP", "DCHCP")),
    Codes({15, 76}, Black("DCHCR", "DCHCR")),
    Codes({16, 77}, Black("DCHCV", "DCHCV")),
    Codes({17, 78}, Black("REST", "РЕЛАКСАЦИЯ")),
    Codes({18, 19, 79, 80}, Black("SCANING U", "РАЗВЕРТКА U")),
    Codes({20, 21, 81, 82}, Black("SCANING I", "РАЗВЕРТКА I")),
    Codes({22, 23, 83, 84}, Black("SCANING P", "РАЗВЕРТКА P")),
    Codes({24, 85}, Black("SCANING R", "РАЗВЕРТКА R")),
    Codes({25, 26, 86, 87}, Black("IMPULSES I", "ИМПУЛЬСЫ I")),
    Codes({27, 28, 88, 89}, Black("IMPULSES P", "ИМПУЛЬСЫ P")),
    Codes({29, 90}, Black("IMPULSES R", "ИМПУЛЬСЫ R")),
    Codes({30, 31, 91, 92}, Black("TABLE I", "ТАБЛИЦА I")),
    Codes({32, 33, 93, 94}, Black("TABLE P", "ТАБЛИЦА P")),
    Codes({34, 95}, Black("TABLE R", "ТАБЛИЦА R")),
    Codes({35}, Black("LOGGER U", "САМОПИСЕЦ")),
    Codes({ModePcWaiting}, Black("CONNECTING", "ПОДКЛЮЧЕНИЕ")),
    Range(130, 172, {"CALIBRATION", "КАЛИБРОВКА", std::nullopt, clFuchsia}),
    // Alarms.
    Codes({ModeObjectFault}, Alarm("OBJECT FAULT", "АВАРИЯ ОБЪЕКТА")),
    Codes({201}, Alarm("OVER UOUT", "ПЕРЕНАПР. UOUT")),
    Codes({202}, Alarm("OVER UBAT", "ПЕРЕНАПР. UBAT")),
    Codes({203}, Alarm("OVER UV", "ПЕРЕНАПР. UV")),
    Codes({204}, Alarm("OVERHEAT OF LOAD", "ПЕРЕГРЕВ НАГРУЗКИ")),
    Codes({205}, Alarm("OVERHEAT OF INV", "ПЕРЕГРЕВ ИНВ.")),
    Codes({206}, Alarm("OVERHEAT OF CTRL", "ПЕРЕГРЕВ КОНТР.")),
    Codes({207}, Alarm("OVER UBNC", "ПЕРЕНАПР. UBNC")),
    Codes({208}, Alarm("OVERLOAD ICH", "ПЕРЕГРУЗКА ICH")),
    Codes({209}, Alarm("OVERLOAD IDCH", "ПЕРЕГРУЗКА IDCH")),
    Codes({210}, Alarm("REVERS POL UBAT", "ОБР. ПОЛЯРН. UBAT")),
    Codes({211}, Alarm("REVERS POL UBNC", "ОБР. ПОЛЯРН. UBNC")),
    Codes({212}, Alarm("PS FAULT", "ОТКАЗ СИЛОВОГО ИП")),
    Codes({213}, Alarm("INVERTOR FAULT", "ОТКАЗ ИНВЕРТОРА")),
    Codes({214}, Alarm("FAN ALARM", "ОТКАЗ ВЕНТИЛЯТОРА")),
    Codes({215}, Alarm("INVERTOR OVERLOAD", "ПЕРЕГРУЗКА ИНВ.")),
    Codes({216}, Alarm("P OVERLOAD", "ПЕРЕГРУЗКА P")),
    Codes({217}, Alarm("U MIN LIMIT", "ЛИМИТ U МИН.")),
    Codes({218}, Alarm("U MAX LIMIT", "ЛИМИТ U МАКС.")),
    Codes({219}, Alarm("ICH MAX LIMIT", "ЛИМИТ ICH МАКС.")),
    Codes({220}, Alarm("IDCH MAX LIMIT", "ЛИМИТ IDCH МАКС.")),
    Codes({221}, Alarm("TMIN LIMIT", "ЛИМИТ Т МИН.")),
    Codes({222}, Alarm("TMAX LIMIT", "ЛИМИТ Т МАКС.")),
    Codes({ModeProgramAlarm}, Alarm("PROGRAMME ALARM", "АВАРИЯ ПРОГРАММЫ")),
    Codes({224}, Alarm("TABLE ALARM", "АВАРИЯ ТАБЛИЦЫ")),
    Codes({225}, Alarm("PC ALARM", "АВАРИЯ ПК")),
    Codes({ModeWrongMode}, Alarm("WRONG MODE", "НЕВЕРНЫЙ РЕЖИМ")),
    Codes({ModeNoConnection}, Alarm("NO CONNECTION", "НЕТ СВЯЗИ")),
    Codes({ModeCommonAlarm}, Alarm("COMMON ALARM", "ОБЩАЯ АВАРИЯ")),
};

// Marks a code that no row claims; DeviceModeText turns it into null.
constexpr int kNoRow = -1;

// Row of every one of the 256 codes (kNoRow for none); a code in two rows
// fails the build.
constexpr std::array<int, 256> MakeRowOfCode() {
  std::array<int, 256> rowOf{};
  // The array must be filled before any claim, because value-initialised zeros would read as row 0
  // (INIT) and make every first claim fail.
  for (int& r : rowOf) r = kNoRow;
  const auto claim = [&rowOf](int code, int row) {
    // A throw reached while a constexpr variable is initialised is not a constant expression, so a
    // duplicate code is a compile error rather than a runtime failure.
    if (rowOf[static_cast<std::size_t>(code)] != kNoRow) throw "a mode code in two rows";
    rowOf[static_cast<std::size_t>(code)] = row;
  };
  for (int r = 0; r < static_cast<int>(std::size(kModeRows)); ++r) {
    const ModeRow& row = kModeRows[r];
    if (row.rangeFrom >= 0) {
      for (int code = row.rangeFrom; code <= row.rangeTo; ++code) claim(code, r);
    } else {
      for (int k = 0; k < row.codeCount; ++k) claim(row.codes[static_cast<std::size_t>(k)], r);
    }
  }
  return rowOf;
}

// Built once at compile time; no code path changes it later.
constexpr std::array<int, 256> kRowOfCode = MakeRowOfCode();

}  // namespace

// English always gives `en`; Russian gives `ruControlPanel` only on the control panel and only
// when it is set, else `ru`; any other language, None included, gives an empty text. For
// ModeTestComplete the State page shows "ТСТ ЗАВЕРШ." and the control panel "ТЕСТ ЗАВЕРШЕН".
std::string_view DeviceModeEntry::Text(platform::UiLanguage lang, ModeLabel where) const {
  if (lang == platform::UiLanguage::English) return en;
  if (lang != platform::UiLanguage::Russian) return {};
  return where == ModeLabel::ControlPanel && ruControlPanel ? *ruControlPanel : ru;
}

const DeviceModeEntry* DeviceModeText(std::uint8_t code) {
  // `code` is a uint8_t, so it is always within 0..255 and needs no bounds check.
  const int row = kRowOfCode[code];
  return row == kNoRow ? nullptr : &kModeRows[row].entry;
}

void ApplyDeviceMode(ControlWrite& label, std::uint8_t code, platform::UiLanguage lang, ModeLabel where) {
  // Returns before the lookup, so with no language the label keeps both its text and its colour.
  if (lang == platform::UiLanguage::None) return;
  const DeviceModeEntry* entry = DeviceModeText(code);
  if (entry == nullptr) return;
  // The row of code 3 and ModeMixed has empty texts, so for those codes the label is blanked while
  // its colour stays.
  label.text = std::string(entry->Text(lang, where));
  if (entry->color) label.font_color = *entry->color;
}

}  // namespace station
