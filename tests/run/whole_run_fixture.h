#pragma once
// A whole test on the main window (offscreen) against the simulated analyzer
// on port 5003 of a loopback address of the test's own: the window's own timers run (the link cycle, the
// refresh pass, the reconnection), the analyzer runs on its own thread at a
// high speed factor, and the operator's steps are the window's: the master's
// address with Auto, a program typed into the step rows, the result file
// chosen through the dialog, Start.
//
// The program: Program rows 4 to 6, three cycles of a charge at 1 A to
// 4.0 V, a rest of 20 s and a discharge at 1 A to 3.5 V, both with an ESR
// measurement every 10 s; a record every second, the CLK data file for
// every step. The cycle interval stays at 10000, so cycles 1 and 3 are
// recorded and cycle 2 is not. On the simulated 20 mAh cell a cycle takes
// about 95 s of the analyzer's time, about 2.5 s at the speed factor 40.
//
// What the files must hold is worked out from the records the analyzer
// logged (its own list): every record of a recorded cycle as one line of
// that cycle's RAW file, in order; a CLK step line for every stage of a
// recorded cycle that a later record ended, and a summary for every
// recorded cycle that a later cycle or the test end closed.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "link/link_form.h"
#include "link/protocol.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/text.h"
#include "run/logger.h"
#include "run/result_files.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/program/full_program.h"
#include "tests/run/recording_fixture.h"

namespace wholerun {

using S = std::vector<std::string>;

inline constexpr std::uint32_t kCycles = 3;
inline constexpr const char* kObject = "Cell 7";

// The simulated analyzer: a 20 mAh cell, 40 times real time, a frame every
// 50 ms.
inline fake::FakeAnalyzerConfig AnalyzerConfig() {
  fake::FakeAnalyzerConfig c;
  c.speed = 40;
  c.frame_interval_s = 0.05;
  c.cell.capacity_ah = 0.02;
  c.cell.initial_soc = 0.3;
  return c;
}

// Runs the window's event loop (its timers) until `done` or `seconds` have
// passed; true when done.
inline bool RunUntil(const std::function<bool()>& done, double seconds) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > seconds * 1000) return false;
    QTest::qWait(10);
  }
  return true;
}

// The results folder of a test: under the working folder, which holds the
// settings file.
inline std::string ResultsFolder() { return QDir::currentPath().toStdString() + "/results"; }

// What the operator types before a test: the master's address with Auto,
// the program and the recording settings; then Connect.
inline void PrepareStation(TMF& MF, const std::string& master) {
  using namespace station::test::unit;
  using station::test::Set;
  MF.Edit_IP[0]->setText(QString::fromStdString(master));
  MF.CheckBAuto_IP[0]->setChecked(true);
  Set(MF, 4, station::StepChargeCC, {"1", A}, {"4.0", V}, {"1", h});
  Set(MF, 5, station::StepRest, {"20", s});
  Set(MF, 6, station::StepDischargeCC, {"1", A}, {"3.5", V}, {"1", h});
  for (int row : {4, 6}) {
    ::StepRowWidgets& w = MF.StepRows[static_cast<std::size_t>(row - 1)];
    SetItemIndexSilently(w.ComboBESRStp, 4);    // every 10 s
    SetItemIndexSilently(w.ComboBESRMdStp, 0);  // a pulse of 5 ms
  }
  MF.Edit_ClkSt->setText(QString::number(kCycles));
  MF.EditdU->setText("10");
  SetItemIndexSilently(MF.ComboBdU, 1);          // mV
  SetItemIndexSilently(MF.ComboB_Ch1RAWPrd, 4);  // 1s
  SetItemIndexSilently(MF.ComboB_TmFrmt, 0);     // s
  SetItemIndexSilently(MF.ComboBCLK, 0);         // for every step
  MF.CheckB_Ch1ResF->setChecked(true);
  BConnect_IPClick(MF, 0);
}

// Once the master is linked and ready (the File button enabled): the
// Object's name typed (the first idle frame after the analyzer's start-up
// has cleared it) and the result file chosen through the dialog.
inline bool ChooseResultFile(TMF& MF, const std::string& path) {
  if (!RunUntil([&] { return MF.B_Ch1File->isEnabled(); }, 10)) return false;
  MF.Edit_ObjName->setText(kObject);
  const QString file = QString::fromStdString(path);
  bool answered = false;
  QTimer::singleShot(0, [file, &answered] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
    answered = true;
  });
  MF.B_Ch1File->click();
  return answered && !MF.Station.Run.Files.RawFileName.empty();
}

// Start pressed as soon as a pass enables it.
inline bool PressStart(TMF& MF) {
  if (!RunUntil([&] { return MF.BStart->isEnabled(); }, 10)) return false;
  MF.BStart->click();
  return true;
}

// ---- What the files must hold ------------------------------------------------------------

inline bool CycleRecorded(std::int64_t cycle) {
  return station::CycleLoggingRule(static_cast<std::uint32_t>(cycle), kCycles, 10000, false);
}

// The records the analyzer logged, as the station decodes them.
inline std::vector<station::MeasurementRecord> Decoded(const std::vector<fake::LogRecordFields>& logged,
                                                       const station::ModelParameterTable& mp) {
  std::vector<station::MeasurementRecord> out;
  for (const fake::LogRecordFields& f : logged) {
    const fake::LogRecord bytes = fake::EncodeLogRecord(f);
    out.push_back(station::DecodeLogRecord(std::span<const std::uint8_t, station::kLogRecordSize>(bytes), mp));
  }
  return out;
}

// Columns 1-56 of the RAW line of a record.
inline std::string Head(const station::MeasurementRecord& r, const station::CompiledProgram& program) {
  const station::EsrCodes codes = station::EsrCodesOfStep(program, r.step);
  return station::RawLineHead(r.cycle, r.step, r.mode, r.stepTime, r.voltage,
                              station::AverageCurrentOverEsrPeriod(codes.Period, codes.Pulse, r.current),
                              r.temperature, r.esr, station::TimeFormat::Seconds);
}

inline std::string CycleFile(std::int64_t cycle) {
  return station::CycleFileName(ResultsFolder() + "/cell", cycle);
}

// The lines of a file after its column heading.
inline S Body(const S& lines) {
  const auto heading =
      std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("   Cycle", 0) == 0; });
  return heading == lines.end() ? S{} : S(heading + 1, lines.end());
}

// Each recorded cycle's RAW file holds the records of the cycle the
// analyzer logged, each once, in order (columns 1-56, the integrated charge
// and energy aside), each stage after an empty line; `note` ends the file of
// the cycle in progress.
inline void ExpectRawFiles(const std::vector<station::MeasurementRecord>& records,
                           const station::CompiledProgram& program, const std::optional<std::string>& note) {
  std::vector<std::int64_t> cycles;
  for (const auto& r : records) {
    if (cycles.empty() || cycles.back() != r.cycle) cycles.push_back(r.cycle);
  }
  for (const std::int64_t c : cycles) {
    SCOPED_TRACE("RAW file of cycle " + std::to_string(c));
    if (!CycleRecorded(c)) {
      EXPECT_FALSE(runtest::Exists(CycleFile(c)));
      continue;
    }
    S want;
    const station::MeasurementRecord* prev = nullptr;
    for (const auto& r : records) {
      if (r.cycle != c) continue;
      if (prev == nullptr || prev->step != r.step || prev->mode != r.mode || r.stepTime < prev->stepTime) {
        want.push_back("");
      }
      want.push_back(Head(r, program));
      prev = &r;
    }
    if (note && c == cycles.back()) want.insert(want.end(), {"", *note});
    S got = Body(runtest::FileLines(CycleFile(c)));
    for (std::string& line : got) {
      if (station::ResultLineCycle(line)) line = station::LineColumns(line, 1, 56);
    }
    EXPECT_EQ(got, want);
  }
}

// The CLK body: for each recorded cycle an empty line, a step line per stage
// that a later record ended (columns 1-41 those of the stage's last RAW
// line), and the cycle's summary once a later cycle or the test end closed
// it; `note` last.
inline S ExpectedClkBody(const std::vector<station::MeasurementRecord>& records,
                         const station::CompiledProgram& program, const std::optional<std::string>& note) {
  S want;
  std::int64_t lastCycleWritten = -1;
  for (std::size_t i = 1; i < records.size(); ++i) {
    const auto& prev = records[i - 1];
    const auto& r = records[i];
    const bool newStage = prev.cycle != r.cycle || prev.step != r.step || prev.mode != r.mode ||
                          r.stepTime < prev.stepTime;
    if (!newStage || !CycleRecorded(prev.cycle)) continue;
    if (lastCycleWritten != prev.cycle) want.push_back("");
    lastCycleWritten = prev.cycle;
    want.push_back(station::LineColumns(Head(prev, program), 1, 41));
    if (prev.cycle != r.cycle || r.mode == station::ModeTestComplete) {
      want.push_back(platform::PadLeft(std::to_string(prev.cycle), 8) + "   GNRL");
    }
  }
  if (note) want.insert(want.end(), {"", *note});
  return want;
}

// The CLK body as read back: step lines cut to columns 1-41, summaries to
// columns 1-15.
inline S ClkBodyColumns(const std::string& path) {
  S got = Body(runtest::FileLines(path));
  for (std::string& line : got) {
    if (station::LineColumns(line, 9, 15) == "   GNRL") {
      line = station::LineColumns(line, 1, 15);
    } else if (station::ResultLineCycle(line)) {
      line = station::LineColumns(line, 1, 41);
    }
  }
  return got;
}

// Descriptors this process holds open on files under `folder`.
inline S OpenFilesUnder(const std::string& folder) {
  S open;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), ec);
    if (!ec && target.string().rfind(folder + "/", 0) == 0) open.push_back(target.string());
  }
  return open;
}

// ---- The bench --------------------------------------------------------------------------

// The simulated master served on its own thread, the results folder made;
// the window is opened by the test (a station started again opens its own).
class WholeRunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    server.Add(loopback::OwnAddress(), AnalyzerConfig());
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    server.StartThread();
    if (!runtest::Exists(ResultsFolder())) {
      ASSERT_EQ(::mkdir(ResultsFolder().c_str(), 0755), 0);
    }
    clock->now = {2024, 2, 1, 15, 4, 5, 0};
  }
  void TearDown() override {
    MF.reset();
    server.StopThread();
  }

  // The main window in the working folder, with its settings file; the
  // date and time of the result files fixed.
  void OpenWindow() {
    MF = std::make_unique<TMF>(TMF::Options{&messages});
    // The first start in an empty folder reports the missing settings file.
    messages.entries.clear();
    MF->Station.Run.Clock = clock;
  }

  // A fresh window as the operator starts a test on it: prepared,
  // connected, the result file chosen, Start pressed.
  bool OpenWindowAndStart() {
    OpenWindow();
    PrepareStation(*MF, Master());
    return ChooseResultFile(*MF, ResultsFolder() + "/cell.txt") && PressStart(*MF);
  }

  // The simulated master's address.
  const std::string& Master() const { return server.address(0); }
  template <typename F>
  decltype(auto) Analyzer(F&& f) {
    return server.With(0, std::forward<F>(f));
  }
  std::vector<station::MeasurementRecord> Logged() {
    return Decoded(Analyzer([](fake::FakeAnalyzer& a) { return a.logged_records(); }),
                   MF->Station.Link.ModelParameters);
  }
  std::uint64_t ConfigCommands() {
    return Analyzer([](fake::FakeAnalyzer& a) { return a.counters().config_commands; });
  }
  // The end of the test: the names cleared once the master is idle with
  // nothing left in its memory, everything written and closed.
  bool RunToTheEnd(double seconds) {
    const bool ended = RunUntil(
        [&] {
          return MF->Station.Run.Files.RawFileName.empty() &&
                 Analyzer([](fake::FakeAnalyzer& a) { return a.mode() == station::ModeIdle; });
        },
        seconds);
    MF->Station.Run.Output.Writer.Drain();
    return ended;
  }
  // Every record the analyzer logged is in the files, once, in order (the
  // note last when given), and the files are closed.
  void ExpectEveryRecordOnce(const std::optional<std::string>& note = std::nullopt) {
    const auto records = Logged();
    ASSERT_FALSE(records.empty());
    const station::CompiledProgram& program = MF->Station.Program;
    ExpectRawFiles(records, program, note);
    EXPECT_EQ(ClkBodyColumns(ResultsFolder() + "/cell-CLK.txt"), ExpectedClkBody(records, program, note));
    EXPECT_FALSE(runtest::Exists(ResultsFolder() + "/cell-STATE.dat"));
    EXPECT_TRUE(OpenFilesUnder(ResultsFolder()).empty());
  }

  fake::FakeAnalyzerServer server{fake::kAnalyzerPort};
  platform::MessageRecorder messages;
  std::shared_ptr<platform::FixedClock> clock = std::make_shared<platform::FixedClock>();
  std::unique_ptr<TMF> MF;
};

}  // namespace wholerun
