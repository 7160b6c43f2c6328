#pragma once
// A result recording bench without a window: the run state, the controls
// the logger reads as plain values, a compiled program, the link's block
// numbers, a host that records messages and redraw requests, and a fresh
// folder for the result files. The bench plays the station cycle's part:
// the acknowledgement the logged records allow goes with the commit, and
// the writer's durable acknowledgement comes back into the link.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/analyzers.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "run/logger.h"
#include "tests/support/gate.h"

namespace runtest {

// A folder of its own under the system's temporary folder, removed with
// everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "results-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "no temporary folder";
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

// The lines of a result file as UTF-8 (CR LF removed); fails the test when a
// line does not end with CR LF.
inline std::vector<std::string> FileLines(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << path << ": a line without CR LF at byte " << start;
      break;
    }
    lines.push_back(platform::Cp1251ToUtf8(bytes.substr(start, end - start)));
    start = end + 2;
  }
  return lines;
}

class TestHost : public station::IRecorderHost {
 public:
  station::ResultHeaderInputs RawHeaderInputs() override { return header; }
  void ArmAnalysisRedrawTimer(int ms) override { arms.push_back(ms); }
  void Report(const std::string& text) override { reports.push_back(text); }

  station::ResultHeaderInputs header;
  std::vector<int> arms;
  std::vector<std::string> reports;
};

// The logger with its surroundings.
struct Bench {
  Bench() {
    settings.Format = station::TimeFormat::Seconds;
    settings.ClkChosen = true;
    settings.ClkLineMode = 0;
    settings.CycleLogging = {"10", 0, false};  // every cycle
    settings.UiLanguage = platform::UiLanguage::English;
    host.header.Model = 26;
    host.header.ObjectName = "Cell";
    host.header.CycleCountText = "10";
    host.header.PeriodText = "All";
    host.header.Format = station::TimeFormat::Seconds;
    host.header.UiLanguage = platform::UiLanguage::English;
    run.FirstRefreshDone = 1;
    run.Output.Resumed = true;  // nothing to resume unless a test says so
  }

  station::RecordingContext Context() { return {run, settings, program, host}; }

  // The start of a run as Start makes it, in the folder: result names from
  // "<folder>/cell.txt", the CLK header (when chosen), the RAW header and the
  // fresh logger state.
  void StartRun(const TempFolder& folder, const std::string& chosen = "cell.txt") {
    host.header.Descriptions = program.StepDescription;
    const auto names = station::MakeResultFileNames(folder / chosen, "", settings.ClkChosen, program.StepDescription,
                                                    run.PresetCycles);
    ASSERT_TRUE(names);
    run.Files.RawFileName = names->RawFileName;
    run.Files.ClkFileName = names->ClkFileName;
    station::ClearResultMemos(run);
    auto c = Context();
    station::ScheduleResultFilesClose(run);
    if (settings.ClkChosen) {
      ASSERT_TRUE(station::WriteClkFileHeader(c, host.header));
    }
    station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
    station::ResetLoggerStateForStart(c);
  }

  // One record of an accepted block of the master.
  void Log(const station::MeasurementRecord& r) {
    auto c = Context();
    if (const auto a = station::LogMeasurementRecord(c, r, link.LastLogBlockNumber[0])) ack = a;
  }
  // The end of one link cycle, waited for: the hand-over, the writer's
  // failures reported, and its durable acknowledgement as the next reply
  // takes it. True when everything is on disk.
  bool Commit() {
    auto c = Context();
    station::CommitMeasurementRecords(c, std::exchange(ack, std::nullopt));
    const bool durable = run.Output.Writer.Drain();
    station::ReportResultWriterFailures(c);
    if (const auto a = run.Output.Writer.TakeDurableAcknowledgement()) link.AckedLogBlock[0] = *a;
    return durable;
  }
  // A block: its first arrival stores its number, the second is logged,
  // then the link cycle ends.
  bool Block(std::int16_t number, const std::vector<station::MeasurementRecord>& records) {
    link.LastLogBlockNumber[0] = number;
    for (const auto& r : records) Log(r);
    return Commit();
  }

  station::RunState run;
  station::RecorderSettings settings;
  station::CompiledProgram program;
  station::LinkState link;
  TestHost host;
  // The acknowledgement the records logged since the last commit allow.
  std::optional<std::int16_t> ack;
};

// A disk whose syncs wait while the test holds it (at a gate with a
// watchdog, see tests/support/gate.h), and count.
class GateDisk {
 public:
  platform::DataSync Sync() {
    return [this](int fd) {
      gate_.Pass();
      return platform::SyncData(fd);
    };
  }
  void Hold() { gate_.Shut(); }
  void Release() { gate_.Open(); }
  // Waits until a sync is waiting at the gate; false when none comes, or
  // once the watchdog has let one through.
  bool AwaitSync() { return gate_.AwaitWaiting(); }
  int Syncs() const { return gate_.Passed(); }
  // Syncs that the watchdog let through while held: something waited for
  // the disk.
  int Overdue() const { return gate_.Overdue(); }

 private:
  gatetest::Gate gate_;
};

// A record of the analyzer's log.
inline station::MeasurementRecord Rec(std::int32_t cycle, std::uint8_t step, std::uint8_t mode, double t, double u,
                                      double i, double temperature = 25.0, double esr = 0.0) {
  station::MeasurementRecord r;
  r.cycle = cycle;
  r.step = step;
  r.mode = mode;
  r.fromDevice = 1;
  r.stepTime = t;
  r.voltage = u;
  r.current = i;
  r.temperature = temperature;
  r.esr = esr;
  return r;
}

}  // namespace runtest
