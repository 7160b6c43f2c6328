#pragma once
// A station without a window, as the station cycle's tests and benchmark
// drive it: its state, its cycle on watched real sockets, the inputs the
// window would give, a disk whose syncs are watched (and can be held), and
// a recorded run started in a folder as the result file choice and Start
// leave it.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "run/logger.h"
#include "run/start_stop.h"
#include "station/station_cycle.h"
#include "tests/support/gate.h"
#include "tests/support/watched_sockets.h"

namespace stationtest {

// The disk the result files are on: every sync goes to the real disk, after
// passing `gate` when one is given (a slow disk the test controls), and the
// length each file had at its last good sync is kept.
class WatchedDisk {
 public:
  explicit WatchedDisk(gatetest::Gate* gate = nullptr) : gate_(gate) {}

  platform::DataSync Sync() {
    return [this](int fd) { return SyncFile(fd); };
  }
  // The length of the file at its last good sync; 0 when never synced.
  std::int64_t SyncedSize(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = synced_.find(path);
    return it == synced_.end() ? 0 : it->second;
  }
  int Syncs() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return syncs_;
  }

 private:
  bool SyncFile(int fd) {
    if (gate_ != nullptr) gate_->Pass();
    if (!platform::SyncData(fd)) return false;
    std::array<char, 4096> target{};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target.data(), target.size() - 1);
    struct stat st {};
    if (n > 0 && ::fstat(fd, &st) == 0) {
      std::lock_guard<std::mutex> lock(mutex_);
      synced_[std::string(target.data(), static_cast<std::size_t>(n))] = static_cast<std::int64_t>(st.st_size);
      ++syncs_;
    }
    return true;
  }

  gatetest::Gate* gate_;
  mutable std::mutex mutex_;
  std::map<std::string, std::int64_t> synced_;
  int syncs_ = 0;
};

class BenchHost : public station::IRecorderHost {
 public:
  explicit BenchHost(const station::ResultHeaderInputs& header) : header_(header) {}
  station::ResultHeaderInputs RawHeaderInputs() override { return header_; }
  void ArmAnalysisRedrawTimer(int) override {}
  void Report(const std::string& text) override { reports.push_back(text); }
  std::vector<std::string> reports;

 private:
  const station::ResultHeaderInputs& header_;
};

// Start's neighbours without a window: no settings file, no charts.
class BenchStartHost final : public station::ITestRunHost {
 public:
  station::ResultHeaderInputs RawHeaderInputs() override { return {}; }
  void ArmAnalysisRedrawTimer(int) override {}
  void Report(const std::string& text) override { reports.push_back(text); }
  void SaveSettings() override {}
  void RedrawRawChart() override {}
  void RedrawAnalysisChart() override {}
  void SetChartObjectNames(const std::string&) override {}
  std::vector<std::string> reports;
};

struct StationBench {
  // The station's sockets: the real ones, watched, unless a test gives
  // others (scripted in memory); the computer's clock unless a test gives
  // one it moves.
  explicit StationBench(std::unique_ptr<station::IAnalyzerSockets> sockets = std::make_unique<watched::WatchedSockets>(),
                        std::shared_ptr<const platform::IClock> clock = std::make_shared<platform::SystemClock>())
      : cycle(std::move(sockets), std::move(clock)) {
    in.Recorder.Format = station::TimeFormat::Seconds;
    in.Recorder.ClkChosen = true;
    in.Recorder.ClkLineMode = 0;
    in.Recorder.CycleLogging = {"10", 0, false};  // every cycle
    in.Recorder.UiLanguage = platform::UiLanguage::English;
    in.Header.ObjectName = "Cell";
    in.Header.CycleCountText = "10";
    in.Header.PeriodText = "0.05 s";
    in.Header.Format = station::TimeFormat::Seconds;
    in.Header.UiLanguage = platform::UiLanguage::English;
  }

  template <typename Sockets = watched::WatchedSockets>
  Sockets& SocketsAs() {
    return dynamic_cast<Sockets&>(cycle.Sockets());
  }
  watched::WatchedSockets& Sockets() { return SocketsAs<>(); }

  // A recorded run in `folder` as the result file choice and Start leave
  // it: the names from "<folder>/cell.txt", the hold set, both headers
  // written and synced, the logger state fresh; the program compiled.
  bool StartRecording(const std::string& folder, const platform::DataSync& sync) {
    station::RunState& run = station.Run;
    run.Output.Writer.SetDataSync(sync);
    run.FirstRefreshDone = 1;
    run.Output.Resumed = true;
    const auto names = station::MakeResultFileNames(folder + "/cell.txt", "", in.Recorder.ClkChosen,
                                                    station.Program.StepDescription, run.PresetCycles);
    if (!names) return false;
    run.Files.RawFileName = names->RawFileName;
    run.Files.ClkFileName = names->ClkFileName;
    run.HoldResultFiles = 1;
    station::ResultHeaderInputs header = in.Header;
    header.Model = station.Link.AnalyzerModel[0];
    header.Descriptions = station.Program.StepDescription;
    BenchHost host(header);
    station::RecordingContext c{run, in.Recorder, station.Program, host};
    station::ClearResultMemos(run);
    if (in.Recorder.ClkChosen && !station::WriteClkFileHeader(c, header)) return false;
    station::WriteRawFileHeader(c, station::RawHeaderStart::NewRun);
    station::ResetLoggerStateForStart(c);
    return host.reports.empty();
  }

  // Start pressed on the station's program, with the result file
  // "<folder>/cell.txt" chosen and the recording period `rawPeriodCode` as
  // the last refresh pass parsed them: the start command to the master
  // and to every slave whose box is ticked; for a group in parallel work it
  // begins a PC-driven run.
  // True when the start commands went out and nothing was reported.
  bool PressStart(const std::string& folder, const platform::DataSync& sync, std::uint8_t rawPeriodCode) {
    station::RunState& run = station.Run;
    run.Output.Writer.SetDataSync(sync);
    run.FirstRefreshDone = 1;
    run.Files.RawFileName = folder + "/cell-00000000.txt";  // as the result file choice leaves it
    station.Refresh.RawPeriodCode = rawPeriodCode;
    station::StartInputs start;
    start.Parameters.ProgramValid = true;
    start.Parameters.RawPeriodCode = rawPeriodCode;
    start.ChosenFileName = folder + "/cell.txt";
    start.Header = in.Header;
    start.SlaveBoxes = in.Link.CheckB_IP;
    BenchStartHost host;
    station::TestRunContext context{run, station.Link, station.Program, station.Tables, in.Recorder, host, cycle.Sockets()};
    return station::StartTest(context, start) == station::StartOutcome::Started && host.reports.empty();
  }

  station::CycleOutputs Cycle() {
    if (auto* watchedSockets = dynamic_cast<watched::WatchedSockets*>(&cycle.Sockets())) watchedSockets->StartCycle();
    station::CycleOutputs out = cycle.Run(station, in);
    posted.insert(posted.end(), out.Messages.begin(), out.Messages.end());
    return out;
  }

  station::Station station;
  station::StationCycle cycle;
  station::CycleInputs in;
  std::vector<std::string> posted;
};

// The lines of the first `size` bytes of a result file, as UTF-8.
inline std::vector<std::string> LinesOfPrefix(const std::string& path, std::int64_t size) {
  std::string bytes;
  if (!platform::ReadWholeFile(path, bytes)) return {};
  if (size < static_cast<std::int64_t>(bytes.size())) bytes.resize(static_cast<std::size_t>(size));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(platform::Cp1251ToUtf8(bytes.substr(start, end - start)));
  }
  return lines;
}

}  // namespace stationtest
