#pragma once
// The test stubs of the link's hooks, for every test that runs the parse or
// the link cycle without the station behind it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "link/link_cycle.h"

namespace linkhooks {

// Every hook doing nothing: a test derives from it and overrides what it
// watches.
class NullLinkHooks : public station::ILinkCycleHooks {
 public:
  void ExecuteTables() override {}
  void LogMeasurementRecord(const station::MeasurementRecord&, std::int16_t) override {}
  void MasterFrame(const station::MasterStatus&) override {}
  station::ParallelRunView ParallelRun() override { return {}; }
  station::ReplyInputs Reply(int) override { return {}; }
  void SuperviseParallelRun() override {}
  void ProcessCalibrationTick() override {}
  void CommitMeasurementRecords() override {}
};

// Records the calls in order ("tables", "log", "supervise", "calibration",
// "commit"), the records with their blocks and the master's frames. The
// block of the records logged is acknowledged in the next reply to the
// master, as it is once their lines are on disk.
class RecordingLinkHooks : public NullLinkHooks {
 public:
  void ExecuteTables() override {
    calls.push_back("tables");
    ++tableRuns;
    if (onTables) onTables();
  }
  void LogMeasurementRecord(const station::MeasurementRecord& r, std::int16_t block) override {
    calls.push_back("log");
    records.push_back(r);
    recordBlocks.push_back(block);
    if (acknowledge) ack_ = block;
  }
  void MasterFrame(const station::MasterStatus& master) override { masterFrames.push_back(master); }
  station::ParallelRunView ParallelRun() override { return run; }
  station::ReplyInputs Reply(int n) override {
    station::ReplyInputs in;
    in.Tables = tables;
    if (n == 0) in.DurableAcknowledgement = std::exchange(ack_, std::nullopt);
    return in;
  }
  void SuperviseParallelRun() override {
    calls.push_back("supervise");
    if (onSupervise) onSupervise();
  }
  void ProcessCalibrationTick() override { calls.push_back("calibration"); }
  void CommitMeasurementRecords() override { calls.push_back("commit"); }

  std::vector<std::string> calls;
  int tableRuns = 0;
  std::vector<station::MeasurementRecord> records;
  std::vector<std::int16_t> recordBlocks;
  std::vector<station::MasterStatus> masterFrames;
  bool acknowledge = true;
  station::ReplyTables tables;
  station::ParallelRunView run;
  std::function<void()> onTables;
  std::function<void()> onSupervise;

 private:
  std::optional<std::int16_t> ack_;
};

}  // namespace linkhooks
