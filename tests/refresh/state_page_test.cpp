// The State page's frame and flags: which analyzer it shows, the selector,
// the page texts in both languages, and the 33 flag displays of the viewed
// analyzer through runs of passes.

#include "refresh/state_page.h"

#include <gtest/gtest.h>

#include <set>

#include "refresh/status_flags.h"
#include "tests/refresh/shown_controls.h"

namespace station {
namespace {

using platform::clBlack;
using platform::clGreen;
using platform::clRed;

// With a parallelCount above 1 the selector's index is used as it is, even past the count
// (selector 7 with 3 working views 7). With 0 or 1 the view falls back to the master, index 0. An
// index none of the selector's 20 items has (-1, 20 or -7) also gives the master.
TEST(ViewedAnalyzer, FollowsTheSelectorOnlyWhileAnalyzersWorkAsOne) {
  const struct {
    int selector;
    std::int32_t parallelCount;
    int viewed;
  } cases[] = {
      {3, 1, 0}, {3, 0, 0},  {7, 3, 7},  {19, 20, 19}, {1, 2, 1},
      // No selection, or an index no item has: the master.
      {-1, 3, 0}, {20, 3, 0}, {-7, 2, 0},
  };
  for (const auto& c : cases) {
    // The streamed selector and count name the failing row, since the loop runs all cases in one
    // test.
    EXPECT_EQ(ViewedAnalyzerIndex(c.selector, c.parallelCount), c.viewed) << c.selector << " " << c.parallelCount;
  }
}

TEST(StatePage, OneAnalyzerHidesTheSelectorAndGoesBackToTheMaster) {
  FormView view;
  // StatePageView returns the viewed index. With a count of 1 it returns 0 although the selector
  // says 3, and it writes selected 0 so the applier moves the combo box back to the master.
  EXPECT_EQ(StatePageView(platform::UiLanguage::English, 3, 1, view), 0);
  EXPECT_EQ(view.Find("ComboB_PrllDViewNm")->shown, false);
  EXPECT_EQ(view.Find("Label_PrllDViewNm")->shown, false);
  EXPECT_EQ(view.Find("ComboB_PrllDViewNm")->selected, 0);

  // Clearing the view means the second call's writes are looked up without the first call's.
  view.Clear();
  // In parallel work the selector's 7 is returned and no selection is written, so the applier
  // leaves the operator's choice on the widget.
  EXPECT_EQ(StatePageView(platform::UiLanguage::English, 7, 3, view), 7);
  EXPECT_EQ(view.Find("ComboB_PrllDViewNm")->shown, true);
  EXPECT_EQ(view.Find("Label_PrllDViewNm")->shown, true);
  // The operator's choice stays.
  EXPECT_FALSE(view.Find("ComboB_PrllDViewNm")->selected);
}

// Each sample control must carry the caption of the language asked for. With no language, the page
// writes no text or items at all but still sets visibility.
TEST(StatePage, TextsInTheChosenLanguageAndNoneWithoutOne) {
  const struct {
    const char* name;
    const char* en;
    const char* ru;
  } samples[] = {
      {"GroupBoxAlm", " Emergency triggers ", " Аварийные триггеры "},
      {"GroupBoxAdd", " Additionally ", " Дополнительно "},
      {"Label_PrllDViewNm", "Device:", "Прибор:"},
      {"LabelWkPrm04", "Voltage at potential inputs:", "Напряжение на входах BNC:"},
      {"LabelWkPrm21", "Mode:", "Режим:"},
      {"LabelMem03", "Filling> 50%:", "Заполнение >50%:"},
      {"LabelMem10", "CRC errors:", "Ошибок КС:"},
      {"LabelAdd02", "Period of data receipt, ms:", "Период поступления данных, мс:"},
      {"ChckBFstStpEndDis", "Disable", "Отключить"},
      // Flag captions, spelt as the operators know them.
      {"LabelAlm01", "Overvoltage on the OUT+ bus:", "Перенапряжение на шине OUT+:"},
      {"LabelAlm22", "Voltage limitation ICHmax:", "Ограничение тока ICHмакс:"},
      {"LabelAlm28", "Failure of connection with PC (parallel wrk):", "Потеря связи с ПК при работе от ПК:"},
      {"LabelTrg03", "Relay for connecting potencial inputs:", "Реле подключения входов BNC:"},
  };
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    FormView view;
    // Selector 5 with 3 working keeps the selector visible, so its items and label are part of the
    // page.
    StatePageView(lang, 5, 3, view);
    for (const auto& s : samples) {
      ASSERT_NE(view.Find(s.name), nullptr) << s.name;
      EXPECT_EQ(view.Find(s.name)->text, lang == platform::UiLanguage::English ? s.en : s.ru) << s.name;
    }
    // Every caption of the page: 41 and the 33 flag captions.
    int captions = 0;
    // Every write that carries text is counted, so any extra text on the page, such as a flag's
    // state, would change this total.
    for (const ControlWrite& w : view.Writes()) captions += w.text ? 1 : 0;
    EXPECT_EQ(captions, 41 + kFlagRowCount);
    const auto& items = view.Find("ComboB_PrllDViewNm")->items;
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 20u);
    EXPECT_EQ((*items)[0], lang == platform::UiLanguage::English ? "Master" : "Ведущий");
    // The item names number the slaves with two digits, as item 5 and item 19 show.
    EXPECT_EQ((*items)[5], lang == platform::UiLanguage::English ? "Slave \u211605" : "\u0412\u0435\u0434\u043E\u043C\u044B\u0439 \u211605");
    EXPECT_EQ((*items)[19], lang == platform::UiLanguage::English ? "Slave №19" : "Ведомый №19");
  }
  FormView none;
  StatePageView(platform::UiLanguage::None, 5, 3, none);
  for (const ControlWrite& w : none.Writes()) {
    EXPECT_FALSE(w.text) << w.name;
    EXPECT_FALSE(w.items) << w.name;
  }
  // Visibility does not depend on the language: parallel work with 3 still shows the selector.
  EXPECT_EQ(none.Find("ComboB_PrllDViewNm")->shown, true);
}

// The rules the cases pin down, by kind. Alarm shows fired in red or not in green. Sensor shows
// disconnected in red or connected in green. Relay reverses the colours, on in green and off in
// red. An unlinked analyzer shows "?" in black in any language, None included. A disabled
// InstantStepEnd shows its disabled text in black even when unlinked. With no language, a linked
// flag gives an empty display, so nothing is written.
TEST(FlagState, TextsAndColoursOfEachKind) {
  const struct {
    FlagKind kind;
    bool set, linked, disabled;
    platform::UiLanguage lang;
    FlagDisplay shown;
  } cases[] = {
      {FlagKind::Alarm, true, true, false, platform::UiLanguage::English, {"FIRED", clRed}},
      {FlagKind::Alarm, false, true, false, platform::UiLanguage::English, {"NOT", clGreen}},
      {FlagKind::Alarm, true, true, false, platform::UiLanguage::Russian, {"СРАБОТАЛ", clRed}},
      {FlagKind::Alarm, false, true, false, platform::UiLanguage::Russian, {"НЕТ", clGreen}},
      {FlagKind::Alarm, true, false, false, platform::UiLanguage::Russian, {"?", clBlack}},
      {FlagKind::Alarm, true, false, false, platform::UiLanguage::None, {"?", clBlack}},
      {FlagKind::Alarm, true, true, false, platform::UiLanguage::None, {}},
      // "Disable" does not touch the other alarms.
      {FlagKind::Alarm, true, true, true, platform::UiLanguage::English, {"FIRED", clRed}},
      {FlagKind::InstantStepEnd, true, true, false, platform::UiLanguage::English, {"FIRED", clRed}},
      {FlagKind::InstantStepEnd, true, true, true, platform::UiLanguage::English, {"DISABLED", clBlack}},
      {FlagKind::InstantStepEnd, false, false, true, platform::UiLanguage::Russian, {"ОТКЛЮЧЕН", clBlack}},
      {FlagKind::InstantStepEnd, false, false, false, platform::UiLanguage::Russian, {"?", clBlack}},
      {FlagKind::InstantStepEnd, true, true, true, platform::UiLanguage::None, {}},
      {FlagKind::Sensor, true, true, false, platform::UiLanguage::English, {"DISCONNECTED", clRed}},
      {FlagKind::Sensor, false, true, false, platform::UiLanguage::English, {"CONNECTED", clGreen}},
      {FlagKind::Sensor, true, true, false, platform::UiLanguage::Russian, {"ОТСУТСТВУЕТ", clRed}},
      {FlagKind::Sensor, false, true, false, platform::UiLanguage::Russian, {"ПОДКЛЮЧЕН", clGreen}},
      {FlagKind::Relay, true, true, false, platform::UiLanguage::English, {"ON", clGreen}},
      {FlagKind::Relay, false, true, false, platform::UiLanguage::English, {"OFF", clRed}},
      {FlagKind::Relay, true, true, false, platform::UiLanguage::Russian, {"ВКЛЮЧЕНО", clGreen}},
      {FlagKind::Relay, false, true, false, platform::UiLanguage::Russian, {"ОТКЛЮЧЕНО", clRed}},
      {FlagKind::Relay, false, false, false, platform::UiLanguage::English, {"?", clBlack}},
  };
  for (const auto& c : cases) {
    // FlagDisplay is compared whole, text and colour together, so an unset colour differs from a
    // black one.
    EXPECT_EQ(FlagState(c.kind, c.set, c.linked, c.disabled, c.lang), c.shown)
        << int(c.kind) << " set " << c.set << " linked " << c.linked << " disabled " << c.disabled;
  }
}

TEST(FlagRows, EachRowShowsItsOwnFlag) {
  // 28 alarms (rows 18..45) then the sensor and the four relays; no flag
  // twice.
  std::set<int> rows;
  for (int k = 0; k < kFlagRowCount; ++k) {
    const FlagRow& r = kFlagRows[static_cast<std::size_t>(k)];
    // insert().second is false when the row was already in the set, so a flag that appears twice
    // fails here.
    EXPECT_TRUE(rows.insert(r.row).second) << r.stateLabel;
    if (k < kAlarmRowCount) {
      // The first kAlarmRowCount rows are all alarms: each lies at or above AlarmPcLinkParallel,
      // and only AlarmInstantStepEnd gets the kind that "Disable" acts on.
      EXPECT_GE(r.row, AlarmPcLinkParallel) << r.stateLabel;
      EXPECT_EQ(r.kind, r.row == AlarmInstantStepEnd ? FlagKind::InstantStepEnd : FlagKind::Alarm);
    }
  }
  // The order is fixed: the table starts at AlarmOverUout, index 18 is AlarmObjectCircuit, index
  // 28 is the sensor and every row after it is a relay.
  EXPECT_EQ(kFlagRows[0].row, AlarmOverUout);
  EXPECT_EQ(kFlagRows[18].row, AlarmObjectCircuit);
  EXPECT_EQ(kFlagRows[28].row, FlagNoObjectSensor);
  EXPECT_EQ(kFlagRows[28].kind, FlagKind::Sensor);
  for (int k = 29; k < kFlagRowCount; ++k) EXPECT_EQ(kFlagRows[static_cast<std::size_t>(k)].kind, FlagKind::Relay);
}

// link plays the link state that every pass reads. shown keeps adding up what the controls
// display, so a test can check what a pass leaves unwritten.
class StatusFlagsTest : public ::testing::Test {
 protected:
  // Each pass builds a fresh view and lays it over shown, the way the applier treats widgets:
  // properties the pass leaves unset keep the earlier pass's values.
  void Pass(int viewed, bool disabled, platform::UiLanguage lang) {
    FormView view;
    StatusFlagsView(link, viewed, disabled, lang, view);
    shown.Apply(view);
  }
  // The flag is stored as 1 or 0 in the given analyzer's column of StatusFlags, which
  // StatusFlagsView reads for the viewed analyzer.
  void Set(int analyzer, int row, bool on) {
    link.StatusFlags[static_cast<std::size_t>(analyzer)][static_cast<std::size_t>(row)] = on ? 1 : 0;
  }

  LinkState link;
  test::ShownControls shown;
};

TEST_F(StatusFlagsTest, AnalyzerThatStopsAnsweringShowsQuestionMarksOverItsLastFlags) {
  link.AnalyzerLinked[0] = 1;
  Set(0, AlarmOverUout, true);
  Set(0, FlagRelayObject, true);
  Pass(0, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "FIRED");
  EXPECT_EQ(shown.Text("LabelOvUBAT"), "NOT");
  EXPECT_EQ(shown.Text("LabelRlOUT"), "ON");

  link.AnalyzerLinked[0] = 0;  // the flags keep their last values
  // Unlinked with "Disable" checked, every row is rewritten in black. Each row shows "?" except
  // the InstantStepEnd row, which shows its disabled text, so none of the earlier fired or on
  // texts survive.
  Pass(0, true, platform::UiLanguage::English);
  for (const FlagRow& r : kFlagRows) {
    const bool disabledRow = r.kind == FlagKind::InstantStepEnd;
    EXPECT_EQ(shown.Text(r.stateLabel), disabledRow ? "DISABLED" : "?") << r.stateLabel;
    EXPECT_EQ(shown[r.stateLabel].font_color, clBlack) << r.stateLabel;
  }
  // Unchecking "Disable" brings back the row's own state at the next pass.
  link.AnalyzerLinked[0] = 1;
  Set(0, AlarmInstantStepEnd, true);
  // Linked again with "Disable" cleared, the InstantStepEnd row follows its flag: set here, it
  // shows fired in red.
  Pass(0, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelFstStpEndFlg"), "FIRED");
  EXPECT_EQ(shown["LabelFstStpEndFlg"].font_color, clRed);
}

TEST_F(StatusFlagsTest, RelaysAndSensorInRussian) {
  link.AnalyzerLinked[0] = 1;
  Set(0, FlagNoObjectSensor, true);
  // Only the sensor flag is set. The four relays are all off, which shows in red, and the set
  // sensor flag shows its missing text in red.
  Pass(0, false, platform::UiLanguage::Russian);
  for (const char* relay : {"LabelRlUBAT", "LabelRlUBNC", "LabelRlPOUT", "LabelRlOUT"}) {
    EXPECT_EQ(shown.Text(relay), "ОТКЛЮЧЕНО") << relay;
    EXPECT_EQ(shown[relay].font_color, clRed) << relay;
  }
  EXPECT_EQ(shown.Text("LabelNoTOBJ"), "ОТСУТСТВУЕТ");
  EXPECT_EQ(shown["LabelNoTOBJ"].font_color, clRed);
}

TEST_F(StatusFlagsTest, ShowsTheViewedAnalyzersColumn) {
  link.AnalyzerLinked[0] = 1;
  link.AnalyzerLinked[4] = 1;
  Set(4, AlarmOverUout, true);
  // The master is linked with no flag set, so the first pass shows not. The second pass, viewing
  // analyzer 4, shows that analyzer's own fired alarm.
  Pass(0, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "NOT");
  Pass(4, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "FIRED");
  EXPECT_EQ(shown["LabelOvUOUT"].font_color, clRed);
  // A slave that is not linked.
  Pass(7, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "?");
  // An index no analyzer has shows the master, never another array entry.
  Pass(-1, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "NOT");
  Pass(20, false, platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "NOT");
}

TEST_F(StatusFlagsTest, NoLanguageLeavesALinkedAnalyzersFlagsAsTheyWere) {
  link.AnalyzerLinked[0] = 1;
  Pass(0, false, platform::UiLanguage::Russian);
  Set(0, AlarmOverUout, true);
  // With no language a linked analyzer's flags produce no writes. The alarm set since the Russian
  // pass therefore still shows that pass's not text in green, and "Disable" does not change the
  // InstantStepEnd row either.
  Pass(0, true, platform::UiLanguage::None);
  EXPECT_EQ(shown.Text("LabelOvUOUT"), "НЕТ");
  EXPECT_EQ(shown["LabelOvUOUT"].font_color, clGreen);
  EXPECT_EQ(shown.Text("LabelFstStpEndFlg"), "НЕТ");
}

}  // namespace
}  // namespace station
