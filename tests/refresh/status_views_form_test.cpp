// The status views of the refresh pass on the main window (offscreen),
// against simulated analyzers linked through the form's own link cycle:
// what a status frame carries is on the State page and the control panel
// one pass after the frame; the viewed analyzer follows the selector; a
// lost link shows the unlinked texts and colours; a slow lookup of the
// computer's address never holds up a link cycle.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/palette.h"
#include "link/link_cycle.h"
#include "link/link_form.h"
#include "refresh/applier_form.h"
#include "refresh/device_modes.h"
#include "refresh/refresh_form.h"
#include "refresh/status_flags.h"
#include "station/station_form.h"
#include "tests/fake_analyzer/fake_commands.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/support/gate.h"
#include "tests/support/watchdog.h"
#include "tests/support/window_fixture.h"

namespace station::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class StatusViewsFormTest : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    windowtest::WindowTest::SetUp();
    SetComputerAddressLookup(*MF, [] { return std::string("192.0.2.10"); });
  }

  // Serves `count` analyzers on loopback addresses of the test's own and
  // starts listening.
  void Serve(int count, fake::FakeAnalyzerConfig config = {}) {
    loopback::AddressBlock addresses(count);
    for (int n = 0; n < count; ++n) server.Add(addresses.Take(n), config);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
  }
  // One 10 ms link cycle with the analyzers pumped before it.
  void Cycle() {
    server.Pump(server.Now());
    LinkCycle(*MF);
  }
  bool CyclesUntil(const std::function<bool()>& done, int most = 600) {
    for (int i = 0; i < most && !done(); ++i) {
      Cycle();
      std::this_thread::sleep_for(10ms);
    }
    return done();
  }
  void Connect(int n) {
    MF->Edit_IP[static_cast<std::size_t>(n)]->setText(QString::fromStdString(server.address(static_cast<std::size_t>(n))));
    BConnect_IPClick(*MF, n);
  }
  void Pass() { RefreshMainForm(*MF); }

  QString Text(const char* name) {
    auto* label = MF->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QStringLiteral("<no label>");
  }
  QColor FontColor(const char* name) {
    auto* w = MF->findChild<QWidget*>(QString::fromLatin1(name));
    return w->palette().color(QPalette::Active, QPalette::WindowText);
  }
  static QColor Color(platform::Color c) { return ToQColor(c); }
  bool PanelIs(int n, platform::Color c) {
    QWidget* panel = MF->PanelStat_IP[static_cast<std::size_t>(n)];
    return panel->palette().color(QPalette::Active, QPalette::Window) == ToQColor(c, QApplication::palette(panel));
  }

  fake::FakeAnalyzerServer server{fake::kAnalyzerPort};
};

TEST_F(StatusViewsFormTest, WhatAFrameCarriesIsShownOnePassAfterIt) {
  fake::FakeAnalyzerConfig config;
  config.frame_interval_s = 0.02;
  config.memory_records = 6;  // half full after a few records
  Serve(1, config);
  const LinkState& link = MF->Station.Link;
  Connect(0);
  ASSERT_TRUE(CyclesUntil([&] { return link.GroupLinked == 1 && link.GroupMode == ModeIdle; }));

  // A program: charge at 5 A, then rest, three cycles, a record every
  // second.
  fake::ConfigValues program;
  program.cycles = 3;
  program.log_code = 0;
  program.steps[0] = fake::ChargeCC(5.0, 4.2, 600);
  program.steps[1] = fake::Rest(600);
  const fake::ConfigCommandBytes start = fake::BuildConfigCommand(program);
  AnalyzerSockets(*MF).SendToAnalyzer(0, start);

  // Every new frame: one pass, then the window shows that frame, for 60
  // frames.
  std::int64_t seen = link.FrameTimestamp[0];
  int framesShown = 0;
  bool sawCharge = false;
  const auto end = Clock::now() + watchdog::kHang;
  while (Clock::now() < end && framesShown < 60) {
    Cycle();
    if (link.FrameTimestamp[0] != seen) {
      seen = link.FrameTimestamp[0];
      Pass();
      const fake::StatusFrameFields& f = server.device(0).last_frame();
      if (static_cast<std::int64_t>(f.clock) == seen) {
        SCOPED_TRACE(framesShown);
        const DeviceModeEntry* mode = DeviceModeText(f.mode);
        ASSERT_NE(mode, nullptr) << int(f.mode);
        EXPECT_EQ(Text("LabelDiMd"), Q(mode->en));
        EXPECT_EQ(Text("LabelCh1Mode"), Q(mode->en));
        const bool idle = f.mode == ModeIdle;
        EXPECT_EQ(Text("LabelCh1ClkNm"), idle ? QString("?") : QString::number(f.cycle));
        EXPECT_EQ(Text("LabelCh1StpNm"), idle ? QString("?") : QString::number(f.step + 1));
        EXPECT_EQ(Text("LabelEEKpCnt"), QString::number(f.records_waiting));
        for (const FlagRow& row : kFlagRows) {
          const FlagDisplay d = FlagState(row.kind, f.flags[static_cast<std::size_t>(row.row)], true, false,
                                          platform::UiLanguage::English);
          EXPECT_EQ(Text(row.stateLabel.data()), Q(*d.text)) << row.stateLabel;
        }
        EXPECT_EQ(Text("LabelFLASHKp80Pnt"), f.flags[FlagMemoryHalfFull] ? "YES" : "NOT");
        EXPECT_EQ(Text("LabelObjState"), "CONNECTED");
        sawCharge = sawCharge || f.mode == 10;
        ++framesShown;
      }
    }
    std::this_thread::sleep_for(5ms);
  }
  EXPECT_GE(framesShown, 40);
  EXPECT_TRUE(sawCharge);

  // Over 32 frames the means have settled on the charge's values.
  const fake::StatusFrameFields& f = server.device(0).last_frame();
  ASSERT_EQ(f.mode, 10);
  const bool fine = link.ObjectCurrentRange[0] != 0;
  EXPECT_EQ(Text("LabelIRng"), fine ? "Current @40A:" : "Current @150A:");
  EXPECT_EQ(Text("LabelIObj"), fine ? " 5.00 A" : " 5.0 A");
  const RangedValue volts =
      DecodeRangedValue(f.object_voltage_word, link.ModelParameters[ModelFineVoltageLsb],
                        link.ModelParameters[ModelVoltageLsb]);
  EXPECT_NEAR(Text("LabelUObj").split(' ', Qt::SkipEmptyParts).front().toDouble(), volts.value, 0.02);
  const double celsius = f.raw[RawTobj] * 0.1 - 273.2;
  EXPECT_NEAR(Text("LabelObjT").split(' ', Qt::SkipEmptyParts).front().toDouble(), celsius, 0.15);
  EXPECT_EQ(Text("LabelICHADC"), QString::number(link.RawChannelAverage[0][RawIchCode]));

  // An alarm: the next frame's pass shows it, in red.
  server.device(0).RaiseAlarm(201, AlarmOverUout);
  ASSERT_TRUE(CyclesUntil([&] { return link.AnalyzerMode[0] == 201; }));
  Pass();
  EXPECT_EQ(Text("LabelOvUOUT"), "FIRED");
  EXPECT_EQ(FontColor("LabelOvUOUT"), Color(platform::clRed));
  EXPECT_EQ(Text("LabelDiMd"), "OVER UOUT");
  EXPECT_EQ(FontColor("LabelDiMd"), Color(platform::clRed));
  EXPECT_EQ(Text("LabelCh1Mode"), "OVER UOUT");
  EXPECT_TRUE(PanelIs(0, platform::clLime));

  // The link is lost: one pass shows the unlinked display.
  ASSERT_TRUE(server.SetListening(0, false));
  ASSERT_TRUE(CyclesUntil([&] { return link.AnalyzerLinked[0] == 0 && link.GroupLinked == 0; }, 400));
  Pass();
  for (const FlagRow& row : kFlagRows) {
    EXPECT_EQ(Text(row.stateLabel.data()), "?") << row.stateLabel;
    EXPECT_EQ(FontColor(row.stateLabel.data()), Color(platform::clBlack)) << row.stateLabel;
  }
  for (const char* label : {"LabelDiMd", "LabelUOUT", "LabelEEKpCnt", "Label_DTime", "LabelCh1ClkNm", "LabelObjState"}) {
    EXPECT_EQ(Text(label), "?") << label;
  }
  EXPECT_EQ(FontColor("LabelDiMd"), Color(platform::clBlack));
  EXPECT_EQ(FontColor("LabelObjState"), Color(platform::clBlack));
  EXPECT_EQ(Text("LabelCh1Mode"), "");
  EXPECT_EQ(Text("LabelUObj"), " ?");
  EXPECT_EQ(Text("LabelURng"), "Voltage:");
  EXPECT_EQ(Text("LabelIObj"), " ?");
  EXPECT_EQ(Text("LabelObjT"), " ?");
  EXPECT_EQ(MF->ProgressBarEEKp->value(), 0);
  EXPECT_TRUE(PanelIs(0, platform::clRed));
}

TEST_F(StatusViewsFormTest, TheSelectorChoosesWhichAnalyzerThePageShows) {
  Serve(2);
  const LinkState& link = MF->Station.Link;
  MF->CheckB_Prll->setChecked(true);
  MF->CheckB_IP[1]->setChecked(true);
  Connect(0);
  Connect(1);
  ASSERT_TRUE(CyclesUntil([&] { return link.GroupLinked == 1 && link.GroupMode == ModeIdle; }));
  Pass();
  EXPECT_FALSE(MF->ComboB_PrllDViewNm->isHidden());
  EXPECT_EQ(MF->ComboB_PrllDViewNm->currentText(), "Master");
  EXPECT_TRUE(PanelIs(0, platform::clLime));
  EXPECT_TRUE(PanelIs(1, platform::clLime));
  EXPECT_TRUE(PanelIs(2, platform::clBtnFace));
  // The range of one analyzer, times two.
  EXPECT_EQ(Text("LabelIRng"), link.ObjectCurrentRange[0] != 0 ? "Current @80A:" : "Current @300A:");

  server.device(1).RaiseAlarm(214, AlarmFanFailure);
  ASSERT_TRUE(CyclesUntil([&] { return link.AnalyzerMode[1] == 214; }));
  Pass();
  EXPECT_EQ(Text("LabelFnFlt"), "NOT");
  EXPECT_EQ(Text("LabelDiMd"), "IDLE");
  EXPECT_EQ(Text("LabelCh1Mode"), "FAN ALARM");  // the group shows a member's alarm

  SetItemIndexSilently(MF->ComboB_PrllDViewNm, 1);
  Pass();
  EXPECT_EQ(Text("LabelFnFlt"), "FIRED");
  EXPECT_EQ(Text("LabelDiMd"), "FAN ALARM");

  // A language switch keeps the choice.
  SetItemIndexSilently(MF->ComboBLang, 1);
  Pass();
  EXPECT_EQ(MF->ComboB_PrllDViewNm->currentIndex(), 1);
  EXPECT_EQ(MF->ComboB_PrllDViewNm->currentText(), QString::fromUtf8("Ведомый №01"));
  EXPECT_EQ(Text("LabelFnFlt"), QString::fromUtf8("СРАБОТАЛ"));
  EXPECT_EQ(Text("LabelDiMd"), QString::fromUtf8("ОТКАЗ ВЕНТИЛЯТОРА"));

  // A slave not taking part can be viewed: not linked, so "?".
  SetItemIndexSilently(MF->ComboB_PrllDViewNm, 7);
  Pass();
  EXPECT_EQ(Text("LabelFnFlt"), "?");

  // Parallel work off: the master, the selector hidden and back on it.
  MF->CheckB_Prll->setChecked(false);
  ASSERT_TRUE(CyclesUntil([&] { return link.ParallelCount == 1; }));
  Pass();
  EXPECT_TRUE(MF->ComboB_PrllDViewNm->isHidden());
  EXPECT_TRUE(MF->Label_PrllDViewNm->isHidden());
  EXPECT_EQ(MF->ComboB_PrllDViewNm->currentIndex(), 0);
  EXPECT_EQ(Text("LabelFnFlt"), QString::fromUtf8("НЕТ"));
  EXPECT_TRUE(PanelIs(1, platform::clBtnFace));
}

TEST_F(StatusViewsFormTest, ASlowAddressLookupNeverHoldsUpALinkCycle) {
  // The lookup is held at a gate the test opens.
  auto gate = std::make_shared<gatetest::Gate>(true);
  auto started = std::make_shared<std::atomic<bool>>(false);
  auto finished = std::make_shared<std::atomic<bool>>(false);
  SetComputerAddressLookup(*MF, [gate, started, finished] {
    *started = true;
    gate->Pass();
    *finished = true;
    return std::string("192.0.2.77");
  });
  Serve(1);
  const LinkState& link = MF->Station.Link;
  Connect(0);
  ASSERT_TRUE(CyclesUntil([&] { return link.AnalyzerLinked[0] == 1; }));
  // The start-up pass may already have found an address the ordinary way;
  // while the slow lookup runs the caption keeps whatever was found last.
  Pass();
  const QString before = Text("Label_Client_IP");
  // That pass began the lookup: it waits at the gate.
  ASSERT_TRUE(gate->AwaitWaiting());

  // Link cycles with a pass every 20 cycles while the lookup is held: none
  // waits for it, so it has not finished inside them.
  int passesDuringLookup = 0;
  for (int i = 0; i < 120; ++i) {
    Cycle();
    if (i % 20 == 0) {
      Pass();
      if (*started && !*finished) ++passesDuringLookup;
    }
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_FALSE(*finished) << "a cycle or a pass waited for the lookup";
  EXPECT_EQ(gate->Overdue(), 0);
  EXPECT_EQ(passesDuringLookup, 6);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(Text("Label_Client_IP"), before);

  // Once the lookup is done, a pass shows what it found (passes until the
  // lookup's thread has stored it).
  gate->Open();
  watchdog::Until([&] { return Text("Label_Client_IP") == "IP PC:  192.0.2.77"; },
                  [&] {
                    Cycle();
                    Pass();
                    std::this_thread::sleep_for(10ms);
                  });
  EXPECT_TRUE(*finished);
  EXPECT_EQ(Text("Label_Client_IP"), "IP PC:  192.0.2.77");
}

}  // namespace
}  // namespace station::test
