// The mode texts: every one of the 256 codes against the table as the
// operators read it, the codes that leave a label as it was, the colours,
// the two Russian texts of the control panel and the letters that look
// alike.

#include "refresh/device_modes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tests/refresh/shown_controls.h"

namespace station {
namespace {

using platform::clBlack;
using platform::clFuchsia;
using platform::clGreen;
using platform::clRed;

// This is one row of the expected table. Several codes can share a text and a colour, and a
// nullopt colour means the code writes no colour.
struct Expected {
  std::vector<int> codes;
  const char* en;
  const char* ru;
  std::optional<platform::Color> color;
};

// Both ends are included, so Span(130, 172) gives 43 codes.
std::vector<int> Span(int from, int to) {
  std::vector<int> codes;
  for (int c = from; c <= to; ++c) codes.push_back(c);
  return codes;
}

// The table is built once and shared across calls.
const std::vector<Expected>& Table() {
  static const std::vector<Expected> table = {
      {{0}, "INIT", "ИНИЦИАЛИЗАЦИЯ", clBlack},
      {{1}, "IDLE", "ПРОСТОЙ", clBlack},
      {{2}, "TEST COMPLETE", "ТСТ ЗАВЕРШ.", clGreen},
      {{3, 4}, "", "", std::nullopt},
      {{5}, "ESR MESURE", "ИЗМЕРЕНИЕ ESR", clBlack},
      {{10, 71}, "CHCC", "CHCC", clBlack},
      {{11, 72}, "CHCP", "CHCP", clBlack},
      {{12, 73}, "CHCV", "CHCV", clBlack},
      {{13, 74}, "DCHCC", "DCHCC", clBlack},
      {{14, 75}, "DCHCP", "DCHCP", clBlack},
      {{15, 76}, "DCHCR", "DCHCR", clBlack},
      {{16, 77}, "DCHCV", "DCHCV", clBlack},
      {{17, 78}, "REST", "РЕЛАКСАЦИЯ", clBlack},
      {{18, 19, 79, 80}, "SCANING U", "РАЗВЕРТКА U", clBlack},
      {{20, 21, 81, 82}, "SCANING I", "РАЗВЕРТКА I", clBlack},
      {{22, 23, 83, 84}, "SCANING P", "РАЗВЕРТКА P", clBlack},
      {{24, 85}, "SCANING R", "РАЗВЕРТКА R", clBlack},
      {{25, 26, 86, 87}, "IMPULSES I", "ИМПУЛЬСЫ I", clBlack},
      {{27, 28, 88, 89}, "IMPULSES P", "ИМПУЛЬСЫ P", clBlack},
      {{29, 90}, "IMPULSES R", "ИМПУЛЬСЫ R", clBlack},
      {{30, 31, 91, 92}, "TABLE I", "ТАБЛИЦА I", clBlack},
      {{32, 33, 93, 94}, "TABLE P", "ТАБЛИЦА P", clBlack},
      {{34, 95}, "TABLE R", "ТАБЛИЦА R", clBlack},
      {{35}, "LOGGER U", "САМОПИСЕЦ", clBlack},
      {{70}, "CONNECTING", "ПОДКЛЮЧЕНИЕ", clBlack},
      {Span(130, 172), "CALIBRATION", "КАЛИБРОВКА", clFuchsia},
      {{200}, "OBJECT FAULT", "АВАРИЯ ОБЪЕКТА", clRed},
      {{201}, "OVER UOUT", "ПЕРЕНАПР. UOUT", clRed},
      {{202}, "OVER UBAT", "ПЕРЕНАПР. UBAT", clRed},
      {{203}, "OVER UV", "ПЕРЕНАПР. UV", clRed},
      {{204}, "OVERHEAT OF LOAD", "ПЕРЕГРЕВ НАГРУЗКИ", clRed},
      {{205}, "OVERHEAT OF INV", "ПЕРЕГРЕВ ИНВ.", clRed},
      {{206}, "OVERHEAT OF CTRL", "ПЕРЕГРЕВ КОНТР.", clRed},
      {{207}, "OVER UBNC", "ПЕРЕНАПР. UBNC", clRed},
      {{208}, "OVERLOAD ICH", "ПЕРЕГРУЗКА ICH", clRed},
      {{209}, "OVERLOAD IDCH", "ПЕРЕГРУЗКА IDCH", clRed},
      {{210}, "REVERS POL UBAT", "ОБР. ПОЛЯРН. UBAT", clRed},
      {{211}, "REVERS POL UBNC", "ОБР. ПОЛЯРН. UBNC", clRed},
      {{212}, "PS FAULT", "ОТКАЗ СИЛОВОГО ИП", clRed},
      {{213}, "INVERTOR FAULT", "ОТКАЗ ИНВЕРТОРА", clRed},
      {{214}, "FAN ALARM", "ОТКАЗ ВЕНТИЛЯТОРА", clRed},
      {{215}, "INVERTOR OVERLOAD", "ПЕРЕГРУЗКА ИНВ.", clRed},
      {{216}, "P OVERLOAD", "ПЕРЕГРУЗКА P", clRed},
      {{217}, "U MIN LIMIT", "ЛИМИТ U МИН.", clRed},
      {{218}, "U MAX LIMIT", "ЛИМИТ U МАКС.", clRed},
      {{219}, "ICH MAX LIMIT", "ЛИМИТ ICH МАКС.", clRed},
      {{220}, "IDCH MAX LIMIT", "ЛИМИТ IDCH МАКС.", clRed},
      {{221}, "TMIN LIMIT", "ЛИМИТ Т МИН.", clRed},
      {{222}, "TMAX LIMIT", "ЛИМИТ Т МАКС.", clRed},
      {{223}, "PROGRAMME ALARM", "АВАРИЯ ПРОГРАММЫ", clRed},
      {{224}, "TABLE ALARM", "АВАРИЯ ТАБЛИЦЫ", clRed},
      {{225}, "PC ALARM", "АВАРИЯ ПК", clRed},
      {{226}, "WRONG MODE", "НЕВЕРНЫЙ РЕЖИМ", clRed},
      {{254}, "NO CONNECTION", "НЕТ СВЯЗИ", clRed},
      {{255}, "COMMON ALARM", "ОБЩАЯ АВАРИЯ", clRed},
  };
  return table;
}

// Every code in the table has an entry whose texts are the same on both labels. The exceptions are
// the Russian control-panel texts of codes 0 and 2, which are tested separately. No language
// always gives an empty text.
TEST(DeviceModeText, EveryCodeReadsAsTheTableSays) {
  std::set<int> withEntry;
  for (const Expected& e : Table()) {
    for (int code : e.codes) {
      SCOPED_TRACE(code);
      withEntry.insert(code);
      const DeviceModeEntry* entry = DeviceModeText(static_cast<std::uint8_t>(code));
      ASSERT_NE(entry, nullptr);
      EXPECT_EQ(entry->Text(platform::UiLanguage::English, ModeLabel::StatePage), e.en);
      EXPECT_EQ(entry->Text(platform::UiLanguage::English, ModeLabel::ControlPanel), e.en);
      EXPECT_EQ(entry->Text(platform::UiLanguage::Russian, ModeLabel::StatePage), e.ru);
      if (code != 0 && code != 2) {
        EXPECT_EQ(entry->Text(platform::UiLanguage::Russian, ModeLabel::ControlPanel), e.ru);
      }
      EXPECT_EQ(entry->color, e.color);
      EXPECT_EQ(entry->Text(platform::UiLanguage::None, ModeLabel::StatePage), "");
    }
  }
  // The rest have no text: 6..9, 36..69, 96..129, 173..199, 227..253.
  std::set<int> without;
  for (auto [from, to] : {std::pair{6, 9}, {36, 69}, {96, 129}, {173, 199}, {227, 253}}) {
    for (int c = from; c <= to; ++c) without.insert(c);
  }
  for (int code = 0; code < 256; ++code) {
    // Each code from 0 to 255 must be in exactly one of the two sets. Together they cover all 256
    // codes with no overlap.
    EXPECT_NE(withEntry.count(code) != 0, without.count(code) != 0) << code;
    if (without.count(code) != 0) {
      // A code in a gap gives no entry at all, not an empty one.
      EXPECT_EQ(DeviceModeText(static_cast<std::uint8_t>(code)), nullptr) << code;
    }
  }
}

TEST(DeviceModeText, ControlPanelHasItsOwnRussianForInitAndTestComplete) {
  EXPECT_EQ(DeviceModeText(0)->Text(platform::UiLanguage::Russian, ModeLabel::ControlPanel), "ИНИЦИАЛИЗ.");
  EXPECT_EQ(DeviceModeText(2)->Text(platform::UiLanguage::Russian, ModeLabel::ControlPanel), "ТЕСТ ЗАВЕРШЕН");
  // The state page keeps the table's Russian texts for these two codes.
  EXPECT_EQ(DeviceModeText(0)->Text(platform::UiLanguage::Russian, ModeLabel::StatePage), "ИНИЦИАЛИЗАЦИЯ");
  EXPECT_EQ(DeviceModeText(2)->Text(platform::UiLanguage::Russian, ModeLabel::StatePage), "ТСТ ЗАВЕРШ.");
}

// Letters that look alike: the bus and quantity names in the Russian texts
// are Latin, the Т of "ЛИМИТ Т" is Cyrillic.
TEST(DeviceModeText, RussianTextsMixTheRightAlphabets) {
  EXPECT_EQ(DeviceModeText(201)->ru, "\u041F\u0415\u0420\u0415\u041D\u0410\u041F\u0420. UOUT");
  EXPECT_EQ(DeviceModeText(221)->ru, "\u041B\u0418\u041C\u0418\u0422 \u0422 \u041C\u0418\u041D.");
  EXPECT_EQ(DeviceModeText(222)->ru, "\u041B\u0418\u041C\u0418\u0422 \u0422 \u041C\u0410\u041A\u0421.");
  EXPECT_EQ(DeviceModeText(217)->ru, "\u041B\u0418\u041C\u0418\u0422 U \u041C\u0418\u041D.");
  EXPECT_EQ(DeviceModeText(5)->ru, "\u0418\u0417\u041C\u0415\u0420\u0415\u041D\u0418\u0415 ESR");
  EXPECT_EQ(DeviceModeText(22)->ru, "\u0420\u0410\u0417\u0412\u0415\u0420\u0422\u041A\u0410 P");
  EXPECT_EQ(DeviceModeText(30)->ru, "\u0422\u0410\u0411\u041B\u0418\u0426\u0410 I");
}

// A label through a run of passes: what a code leaves of the last one.
TEST(ApplyDeviceMode, CodesWithoutTextOrColourLeaveTheLabelAsItWas) {
  // Each row's codes are applied in order to one label, and the state after the last code is
  // checked. Code 253 has no entry and leaves IDLE. Codes 3 and 4 empty the text and keep the
  // green. The ends of the calibration span, 130 and 172, are included, while 129 and 173 leave
  // the fault text.
  const struct {
    std::vector<int> codes;
    platform::UiLanguage lang;
    const char* text;
    platform::Color color;
  } cases[] = {
      {{1, 253}, platform::UiLanguage::English, "IDLE", clBlack},
      {{2, 4}, platform::UiLanguage::English, "", clGreen},
      {{2, 3}, platform::UiLanguage::Russian, "", clGreen},
      {{200, 129}, platform::UiLanguage::English, "OBJECT FAULT", clRed},
      {{200, 173}, platform::UiLanguage::Russian, "АВАРИЯ ОБЪЕКТА", clRed},
      {{1, 130}, platform::UiLanguage::English, "CALIBRATION", clFuchsia},
      {{1, 172}, platform::UiLanguage::Russian, "КАЛИБРОВКА", clFuchsia},
      {{71}, platform::UiLanguage::English, "CHCC", clBlack},
      {{95}, platform::UiLanguage::English, "TABLE R", clBlack},
      {{70}, platform::UiLanguage::English, "CONNECTING", clBlack},
      {{226, 6, 36, 96, 227}, platform::UiLanguage::English, "WRONG MODE", clRed},
  };
  for (const auto& c : cases) {
    test::ShownControls shown;
    for (int code : c.codes) {
      FormView view;
      ApplyDeviceMode(view["LabelDiMd"], static_cast<std::uint8_t>(code), c.lang, ModeLabel::StatePage);
      shown.Apply(view);
    }
    EXPECT_EQ(shown.Text("LabelDiMd"), c.text) << c.codes.back();
    EXPECT_EQ(shown["LabelDiMd"].font_color, c.color) << c.codes.back();
  }
  // No language: nothing at all.
  FormView view;
  // With no language even a fault code writes neither text nor colour.
  ApplyDeviceMode(view["LabelDiMd"], 200, platform::UiLanguage::None, ModeLabel::StatePage);
  EXPECT_FALSE(view.Find("LabelDiMd")->text);
  EXPECT_FALSE(view.Find("LabelDiMd")->font_color);
}

}  // namespace
}  // namespace station
