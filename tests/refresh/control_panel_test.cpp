// The control panel: the group's mode through runs of passes (the model
// mismatch that no longer leaves a stale mode), cycle and step of one
// analyzer and of analyzers working as one, the Object's voltage, current
// and temperature with their ranges and leading blanks, and the Object's
// state.

#include "refresh/control_panel.h"

#include <gtest/gtest.h>

#include "tests/refresh/shown_controls.h"

namespace station {
namespace {

using platform::clBlack;
using platform::clFuchsia;
using platform::clGreen;
using platform::clRed;

// SetUp sets a linked KvrM1 master and a linked idle group with the potential relay flag set, so
// the voltage line shows a number. Each test then changes only what it checks.
class ControlPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.AnalyzerLinked[0] = 1;
    link.AnalyzerModel[0] = KvrM1;
    link.GroupLinked = 1;
    link.GroupMode = ModeIdle;
    link.AnalyzerMode[0] = ModeIdle;
    link.StatusFlags[0][FlagRelayPotential] = 1;
  }
  // Each pass writes into a fresh view and applies it to the same shown controls. A control the
  // pass leaves unwritten therefore keeps its value from an earlier pass, and later expectations
  // rely on that.
  void Pass(platform::UiLanguage lang) {
    FormView view;
    ControlPanelView(link, run, lang, view);
    shown.Apply(view);
  }

  LinkState link;
  ParallelRunState run;
  test::ShownControls shown;
};

// The passes run in order on the same label, so each expected text and colour depends on the pass
// before. The mismatch pass right after a known mode must show "?", not the earlier mode.
TEST_F(ControlPanelTest, GroupModeThroughPasses) {
  const struct {
    std::uint8_t linked;
    std::uint8_t mode;
    platform::UiLanguage lang;
    const char* text;
    platform::Color color;
  } passes[] = {
      {1, ModeIdle, platform::UiLanguage::English, "IDLE", clBlack},
      // A slave of another model: Start is held back, the panel says it
      // does not know the group's mode instead of the last one.
      {1, ModeModelMismatch, platform::UiLanguage::English, "?", clBlack},
      {1, ModeTestComplete, platform::UiLanguage::English, "TEST COMPLETE", clGreen},
      {1, ModeModelMismatch, platform::UiLanguage::Russian, "?", clBlack},
      {1, ModeTestComplete, platform::UiLanguage::Russian, "ТЕСТ ЗАВЕРШЕН", clGreen},
      {1, ModeMixed, platform::UiLanguage::Russian, "", clGreen},
      {1, ModeInit, platform::UiLanguage::Russian, "ИНИЦИАЛИЗ.", clBlack},
      {1, 150, platform::UiLanguage::English, "CALIBRATION", clFuchsia},
      {1, 129, platform::UiLanguage::English, "CALIBRATION", clFuchsia},  // no text: stays
      {1, 214, platform::UiLanguage::English, "FAN ALARM", clRed},
      // The group is not linked: empty, in any language, colour kept.
      {0, ModeNoConnection, platform::UiLanguage::None, "", clRed},
      {1, ModeIdle, platform::UiLanguage::None, "", clRed},
  };
  for (const auto& p : passes) {
    link.GroupLinked = p.linked;
    link.GroupMode = p.mode;
    Pass(p.lang);
    // The mode is streamed as an int because a uint8_t would print as a character.
    EXPECT_EQ(shown.Text("LabelCh1Mode"), p.text) << int(p.mode);
    EXPECT_EQ(shown["LabelCh1Mode"].font_color, p.color) << int(p.mode);
  }
}

TEST_F(ControlPanelTest, CaptionsInTheChosenLanguage) {
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    // The Russian pass runs last, so the two checks after the loop see Russian captions.
    Pass(lang);
    for (const NamedCaption& c : kControlPanelCaptions) EXPECT_EQ(shown.Text(c.name), c.text(lang)) << c.name;
  }
  EXPECT_EQ(shown.Text("BStart"), "Пуск");
  EXPECT_EQ(shown.Text("RadioB_ClkRzPreview"), "Показать файл результатов по циклам");
  FormView none;
  // With no language not one caption is written.
  ControlPanelView(link, run, platform::UiLanguage::None, none);
  for (const NamedCaption& c : kControlPanelCaptions) EXPECT_EQ(none.Find(c.name), nullptr) << c.name;
}

// The step is always shown one higher than the stored value (4 shows as 5), and the cycle is shown
// as stored. Init is not treated as idle, so it shows 0 and 1. With one analyzer a master in mode
// 10 shows its numbers even while the group is unlinked. With more than one analyzer, the run's
// numbers replace the master's 9 and 9, and an idle or unlinked group shows "?".
TEST_F(ControlPanelTest, CycleAndStep) {
  const struct {
    std::int32_t parallel;
    std::uint8_t masterLinked, masterMode, groupLinked, groupMode;
    std::int32_t masterCycle;
    std::uint8_t masterStep;
    std::int32_t runCycle;
    std::uint8_t runStep;
    const char* cycle;
    const char* step;
  } cases[] = {
      // One analyzer: the master's numbers unless it is idle or away.
      {1, 1, ModeIdle, 1, ModeIdle, 3, 4, 0, 0, "?", "?"},
      {1, 1, 10, 1, 10, 3, 4, 0, 0, "3", "5"},
      {1, 1, ModeInit, 1, ModeInit, 0, 0, 0, 0, "0", "1"},
      {1, 0, 10, 0, ModeNoConnection, 3, 4, 0, 0, "?", "?"},
      {1, 1, 10, 0, ModeNoConnection, 16777214, 47, 0, 0, "16777214", "48"},
      // Analyzers working as one: the PC-driven run's numbers while the
      // group is linked and not idle.
      {2, 1, 71, 1, 71, 9, 9, 0, 0, "0", "1"},
      {3, 1, 71, 1, 71, 9, 9, 5, 47, "5", "48"},
      {3, 1, 10, 1, ModeIdle, 9, 9, 5, 47, "?", "?"},
      {3, 1, 10, 0, ModeNoConnection, 9, 9, 5, 47, "?", "?"},
  };
  for (const auto& c : cases) {
    link.ParallelCount = c.parallel;
    link.AnalyzerLinked[0] = c.masterLinked;
    link.AnalyzerMode[0] = c.masterMode;
    link.GroupLinked = c.groupLinked;
    link.GroupMode = c.groupMode;
    link.AnalyzerCycle[0] = c.masterCycle;
    link.AnalyzerStep[0] = c.masterStep;
    run.ParallelRunCycle = c.runCycle;
    run.ParallelRunStep = c.runStep;
    Pass(platform::UiLanguage::None);  // no language needed
    EXPECT_EQ(shown.Text("LabelCh1ClkNm"), c.cycle) << c.parallel << " " << int(c.groupMode);
    EXPECT_EQ(shown.Text("LabelCh1StpNm"), c.step) << c.parallel << " " << int(c.groupMode);
  }
}

// The caption's full scale depends on the model and the fine-range flag. A non-negative value gets
// a leading blank, and the digits follow the range: KvrM1 shows three decimals on 5 V and two on
// 24 V. Rounding can carry, so 4.9995 shows as 5.000.
TEST_F(ControlPanelTest, ObjectVoltageByModelAndRange) {
  const struct {
    std::uint8_t model;
    std::uint8_t fine;
    double volts;
    platform::UiLanguage lang;
    const char* caption;
    const char* value;
  } cases[] = {
      {KvrM1, 1, 3.2, platform::UiLanguage::English, "Voltage @5V:", " 3.200 V"},
      {KvrM1, 1, -0.5, platform::UiLanguage::English, "Voltage @5V:", "-0.500 V"},
      {KvrM1, 1, 3.2, platform::UiLanguage::Russian, "Напряжение @5В:", " 3.200 В"},
      {KvrM1, 0, 0.0, platform::UiLanguage::English, "Voltage @24V:", " 0.00 V"},
      // Rounds to zero, which has no sign, but was below zero: no blank.
      {KvrM1, 0, -0.004, platform::UiLanguage::English, "Voltage @24V:", "0.00 V"},
      {KvrM2, 1, 3.2, platform::UiLanguage::English, "Voltage @12V:", " 3.20 V"},
      {KvrM2, 0, 55.556, platform::UiLanguage::Russian, "Напряжение @56В:", " 55.56 В"},
      {KvrM3, 1, 4.9995, platform::UiLanguage::English, "Voltage @5V:", " 5.000 V"},
      {KvrM4, 0, 47.5, platform::UiLanguage::English, "Voltage @48V:", " 47.50 V"},
      {KvrM4, 1, 9.99, platform::UiLanguage::Russian, "Напряжение @10В:", " 9.99 В"},
  };
  for (const auto& c : cases) {
    link.AnalyzerModel[0] = c.model;
    link.ObjectVoltageRange[0] = c.fine;
    link.GroupVoltageAvg = c.volts;
    Pass(c.lang);
    EXPECT_EQ(shown.Text("LabelURng"), c.caption) << int(c.model) << " " << c.volts;
    EXPECT_EQ(shown.Text("LabelUObj"), c.value) << int(c.model) << " " << c.volts;
  }
  // The relay of the potential inputs open, or the master away.
  link.StatusFlags[0][FlagRelayPotential] = 0;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelURng"), "Voltage:");
  EXPECT_EQ(shown.Text("LabelUObj"), " ?");
  link.StatusFlags[0][FlagRelayPotential] = 1;
  link.AnalyzerLinked[0] = 0;
  Pass(platform::UiLanguage::Russian);
  EXPECT_EQ(shown.Text("LabelURng"), "Напряжение:");
  EXPECT_EQ(shown.Text("LabelUObj"), " ?");
  // A model code the table has not got leaves both as they were.
  link.AnalyzerLinked[0] = 1;
  // Code 30 is not a model, so the voltage caption is not rewritten and still reads as it did in
  // the Russian pass before.
  link.AnalyzerModel[0] = 30;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelURng"), "Напряжение:");
}

// The current caption's full scale is one analyzer's range times the parallel count, for example
// 450 A for three KvrM1 on 150 A. A negative value one display step below zero keeps the leading
// blank (-0.1 at one decimal, -0.01 at two), while two steps below loses it.
TEST_F(ControlPanelTest, GroupCurrentRangeTimesTheAnalyzers) {
  const struct {
    std::uint8_t model;
    std::uint8_t fine;
    std::int32_t parallel;
    double amps;
    platform::UiLanguage lang;
    const char* caption;
    const char* value;
  } cases[] = {
      {KvrM1, 0, 3, -0.1, platform::UiLanguage::English, "Current @450A:", " -0.1 A"},
      {KvrM1, 0, 3, -0.2, platform::UiLanguage::English, "Current @450A:", "-0.2 A"},
      {KvrM1, 0, 1, 12.34, platform::UiLanguage::English, "Current @150A:", " 12.3 A"},
      {KvrM1, 1, 1, -0.01, platform::UiLanguage::English, "Current @40A:", " -0.01 A"},
      {KvrM1, 1, 1, -0.02, platform::UiLanguage::English, "Current @40A:", "-0.02 A"},
      {KvrM3, 1, 2, 1.5, platform::UiLanguage::English, "Current @54A:", " 1.50 A"},
      {KvrM3, 1, 2, 1.5, platform::UiLanguage::Russian, "Ток @54А:", " 1.50 А"},
      {KvrM2, 0, 20, -1499.95, platform::UiLanguage::English, "Current @1500A:", "-1500.0 A"},
      {KvrM4, 1, 1, 12.5, platform::UiLanguage::Russian, "Ток @13А:", " 12.50 А"},
  };
  for (const auto& c : cases) {
    link.AnalyzerModel[0] = c.model;
    link.ObjectCurrentRange[0] = c.fine;
    link.ParallelCount = c.parallel;
    link.GroupCurrentAvg = c.amps;
    Pass(c.lang);
    EXPECT_EQ(shown.Text("LabelIRng"), c.caption) << int(c.model) << " " << c.amps;
    EXPECT_EQ(shown.Text("LabelIObj"), c.value) << int(c.model) << " " << c.amps;
  }
  // Cyrillic unit letters in the Russian captions and units.
  EXPECT_EQ(shown.Text("LabelIRng"), "\u0422\u043E\u043A @13\u0410:");
  EXPECT_EQ(shown.Text("LabelIObj"), " 12.50 \u0410");
  // The model is still KvrM4, so the fine voltage range reads 10 and the value gets two decimals.
  link.ObjectVoltageRange[0] = 1;
  link.GroupVoltageAvg = 3.2;
  Pass(platform::UiLanguage::Russian);
  EXPECT_EQ(shown.Text("LabelURng"), "\u041D\u0430\u043F\u0440\u044F\u0436\u0435\u043D\u0438\u0435 @10\u0412:");
  EXPECT_EQ(shown.Text("LabelUObj"), " 3.20 \u0412");

  // An unlinked group drops the current range from the caption and shows " ?" in either language.
  link.GroupLinked = 0;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelIRng"), "Current:");
  EXPECT_EQ(shown.Text("LabelIObj"), " ?");
  Pass(platform::UiLanguage::Russian);
  EXPECT_EQ(shown.Text("LabelIRng"), "Ток:");
}

// Temperature has one decimal and a Latin C whatever the language. A missing object sensor or an
// unlinked master shows " ?".
TEST_F(ControlPanelTest, TemperatureWithALatinC) {
  const struct {
    std::uint8_t linked;
    std::uint8_t noSensor;
    double celsius;
    const char* text;
  } cases[] = {
      {1, 0, 0.0, " 0.0 \u00B0C"}, {1, 0, -5.3, "-5.3 \u00B0C"}, {1, 0, 25.04, " 25.0 \u00B0C"},
      {1, 1, 25.0, " ?"},          {0, 0, 25.0, " ?"},
  };
  for (const auto& c : cases) {
    link.AnalyzerLinked[0] = c.linked;
    link.StatusFlags[0][FlagNoObjectSensor] = c.noSensor;
    link.GroupTemperatureAvg = c.celsius;
    Pass(platform::UiLanguage::None);
    EXPECT_EQ(shown.Text("LabelObjT"), c.text) << c.celsius;
  }
}

// Connected is fuchsia and disconnected green. Without a language the colour is still updated but
// the text waits. An unlinked master writes "?" in black even without a language.
TEST_F(ControlPanelTest, ObjectState) {
  link.ObjectConnected = 1;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelObjState"), "CONNECTED");
  EXPECT_EQ(shown["LabelObjState"].font_color, clFuchsia);
  link.ObjectConnected = 0;
  Pass(platform::UiLanguage::Russian);
  EXPECT_EQ(shown.Text("LabelObjState"), "ОТКЛЮЧЕН");
  EXPECT_EQ(shown["LabelObjState"].font_color, clGreen);
  link.ObjectConnected = 1;
  Pass(platform::UiLanguage::None);  // the colour follows; the text waits for a language
  EXPECT_EQ(shown.Text("LabelObjState"), "ОТКЛЮЧЕН");
  EXPECT_EQ(shown["LabelObjState"].font_color, clFuchsia);
  link.AnalyzerLinked[0] = 0;
  Pass(platform::UiLanguage::None);
  EXPECT_EQ(shown.Text("LabelObjState"), "?");
  EXPECT_EQ(shown["LabelObjState"].font_color, clBlack);
}

// Parallel work, master linked, a checked slave not linked: what follows
// the group goes blank, what follows the master stays.
TEST_F(ControlPanelTest, GroupNotLinkedWhileTheMasterIs) {
  link.ParallelCount = 2;
  link.GroupLinked = 0;
  link.GroupMode = ModeNoConnection;
  link.AnalyzerMode[0] = 10;
  link.ObjectConnected = 0;
  link.GroupVoltageAvg = 3.2;
  link.GroupTemperatureAvg = 21.0;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelCh1Mode"), "");
  EXPECT_EQ(shown.Text("LabelCh1ClkNm"), "?");
  EXPECT_EQ(shown.Text("LabelCh1StpNm"), "?");
  EXPECT_EQ(shown.Text("LabelIObj"), " ?");
  EXPECT_EQ(shown.Text("LabelIRng"), "Current:");
  // Voltage, temperature and the Object's state are still written because the master is linked,
  // while mode, cycle, step and current follow the unlinked group.
  EXPECT_EQ(shown.Text("LabelUObj"), " 3.20 V");
  EXPECT_EQ(shown.Text("LabelObjT"), " 21.0 \u00B0C");
  EXPECT_EQ(shown.Text("LabelObjState"), "DISCONNECTED");
  EXPECT_EQ(shown["LabelObjState"].font_color, clGreen);
}

TEST(ControlPanelRanges, NoneForACodeThatIsNoModel) {
  // Codes that are not models give no range for either quantity, on either range flag.
  for (std::uint8_t code : {0, 25, 30, 255}) {
    EXPECT_FALSE(ObjectVoltageRange(code, true)) << int(code);
    EXPECT_FALSE(ObjectCurrentRange(code, false)) << int(code);
  }
  EXPECT_EQ(ObjectCurrentRange(KvrM4, true)->fullScale, 13);
}

}  // namespace
}  // namespace station
