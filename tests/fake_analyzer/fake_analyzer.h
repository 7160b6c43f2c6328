#pragma once
// A simulated analyzer: the device side of the protocol, a program runner on
// a simulated cell, a clock that can run faster than real time and a
// scriptable fault injector. Test equipment: the station never starts it.
//
// The analyzer is driven from outside and has no thread of its own:
//   - Advance(now) moves it to wall time `now` (seconds, any origin, never
//     decreasing): the device time moves by (now - previous now) x speed,
//     the program runs on the cell, and status frames and log blocks fall
//     due;
//   - Receive(bytes) hands it what the PC sent, in any pieces;
//   - TakeWrites() returns what it has sent since the last call, one entry
//     per write on the connection.
// FakeAnalyzerServer (fake_server.h) does exactly this over TCP; a test may
// do it by hand with a fake clock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "tests/fake_analyzer/fake_cell.h"
#include "tests/fake_analyzer/fake_wire.h"

namespace fake {

struct FakeAnalyzerConfig {
  std::uint8_t model = station::KvrM1;
  double speed = 1.0;                // device seconds per wall second
  double frame_interval_s = 0.1;     // wall seconds between status frames
  double block_interval_s = 0.02;    // wall seconds between log block sends while records wait
  double init_duration_s = 0.25;     // wall seconds in INIT after power-on
  double sim_step_s = 0.05;          // longest simulation step, device seconds
  std::size_t memory_records = 500000;
  int table_flag_frames = 1;         // frames that carry a table's start or stop flag
  bool object_connected = true;
  bool hold_test_complete = false;   // after a natural end stay in test complete until Stop
  std::uint32_t operating_time = 0;  // operating time at power-on, units of 8192 ticks
  bool keep_history = true;          // keep every command received and record logged (see received())
  // Wall seconds a calibration command (and a stop during calibration) takes
  // before the analyzer acts on it and reports the step; 0: at once.
  double calibration_delay_s = 0.03;
  CellParameters cell;
};

// One write on the connection.
struct OutWrite {
  enum Kind : std::uint8_t { Frame, Block, Raw } kind = Raw;
  std::vector<std::uint8_t> bytes;
  double gap_before_s = 0;   // wall time to wait after the previous write
  bool reset_after = false;  // reset the connection after this write
};

// A command as the analyzer received it.
struct ReceivedCommand {
  CommandKind kind = CommandKind::Poll;
  bool checksum_ok = false;
  std::vector<std::uint8_t> bytes;
  double wall_time = 0;
  std::uint64_t frames_sent = 0;  // frames sent before it arrived
  std::uint64_t blocks_sent = 0;  // blocks sent before it arrived
};

struct FakeCounters {
  std::uint64_t frames_sent = 0;
  std::uint64_t blocks_sent = 0;
  std::uint64_t polls = 0;
  std::uint64_t mode_commands = 0;
  std::uint64_t config_commands = 0;
  std::uint64_t rejected_commands = 0;  // bad check sum
  std::uint64_t blocks_released = 0;
  std::uint64_t records_released = 0;
};

// Kinds of corruption of a frame or block, for the fault injector.
enum class Corruption : std::uint8_t { BadChecksum, WrongModel, WrongType };

// A step of a running program, in the analyzer's own units.
struct StepPlan {
  std::uint8_t type = 0;
  bool minus_du = false;
  bool fine_voltage = false;
  bool fine_current = false;
  double a = 0, b = 0;                 // first and second value (A, W, ohm, V or s)
  bool a_set = true, b_set = true;     // false where the code was 0xFFFF
  double duration = 0;                 // s
  double pulse2 = 0;                   // s (impulses)
  double extra = 0;                    // impulse end voltage or first table value
  bool extra_set = true;
  double total = 0;                    // s (impulses)
  std::uint8_t esr_period_code = 0;
  std::uint8_t esr_pulse_code = 0;
};

// The step of record k of a ConfigCommand in physical units, for `model`.
StepPlan PlanStep(const StepRecord& r, std::uint8_t model);

class FakeAnalyzer {
 public:
  explicit FakeAnalyzer(FakeAnalyzerConfig config = {});

  // --- driving ---------------------------------------------------------------
  void OnConnected(double now);
  void OnDisconnected();
  bool connected() const { return connected_; }
  void Advance(double now);
  void Receive(const std::uint8_t* data, std::size_t n, double now);
  std::vector<OutWrite> TakeWrites();

  // --- what it is doing -------------------------------------------------------
  std::uint8_t mode() const { return mode_; }
  std::uint8_t step() const { return step_; }
  std::uint32_t cycle() const { return cycle_; }
  std::uint8_t model() const { return model_; }
  std::uint64_t last_clock() const { return last_clock_; }
  double device_time() const { return device_time_; }
  double step_time() const { return step_time_; }
  std::size_t records_waiting() const { return memory_.size(); }
  const Cell& cell() const { return cell_; }
  // The fields of the last status frame sent (before any corruption).
  const StatusFrameFields& last_frame() const { return last_frame_; }
  std::optional<std::uint16_t> pending_block() const;
  std::uint16_t next_block_number() const { return next_block_number_; }
  std::optional<double> set_value() const { return set_value_; }

  // Every command received, valid or not, in order (while keep_history).
  const std::vector<ReceivedCommand>& received() const { return received_; }
  void ClearReceived() { received_.clear(); }
  const FakeCounters& counters() const { return counters_; }
  std::optional<ConfigCommand> last_config() const { return last_config_; }
  std::optional<PollCommand> last_poll() const { return last_poll_; }
  // The calibration value last taken for each step code (kept over a
  // Restart, like the analyzer's own calibration).
  const std::map<std::uint8_t, std::uint16_t>& calibration_values() const { return calibration_values_; }
  // Every record the analyzer has logged since it was made (a Restart does
  // not clear this list), in order, whether released or not (while
  // keep_history).
  const std::vector<LogRecordFields>& logged_records() const { return logged_; }
  // The status frame fields the analyzer would send now (with the clock of
  // the last frame sent).
  StatusFrameFields CurrentFrameFields() const;
  // The next status frame with a fresh clock, for a test that composes its
  // own writes with SendRaw (it counts as sent).
  StatusFrame BuildNextFrame();

  // --- settings that may change while it runs ---------------------------------
  void SetSpeed(double speed) { config_.speed = speed; }
  void SetObjectConnected(bool on) { object_connected_ = on; }
  void SetModel(std::uint8_t code) { model_ = code; }

  // --- fault injection --------------------------------------------------------
  // The next `count` frames (blocks) go out corrupted.
  void CorruptNextFrames(int count, Corruption how);
  void CorruptNextBlocks(int count, Corruption how);
  // The next `count` frames go out in two writes, the second `gap_s` wall
  // seconds after the first.
  void SplitNextFrames(int count, std::size_t first_part = 64, double gap_s = 0.03);
  // The next `count` frames are held back and go out together in one write.
  void BatchNextFrames(int count);
  // The next `count` frames repeat the clock of the last frame sent.
  void RepeatClockNextFrames(int count);
  // Moves the clock by `ticks` (negative: back) from the next frame on.
  void ShiftClock(std::int64_t ticks);
  // Power cycle: clock from zero, INIT, program and memory dropped, block
  // numbers from 1 again. The connection is kept.
  void Restart();
  // Object voltage / current reported as 0xFFFF while set.
  void SetObjectVoltageInvalid(bool on) { voltage_invalid_ = on; }
  void SetObjectCurrentInvalid(bool on) { current_invalid_ = on; }
  void SetNoObjectSensor(bool on) { no_sensor_ = on; }
  // Mode commands are taken (and counted) but not followed while set: a
  // group member that keeps its mode whatever the PC commands.
  void SetIgnoreModeCommands(bool on) { ignore_mode_commands_ = on; }
  // Enters alarm `mode` (200 or more) with status flag `flag` (-1: none); the
  // program stops; Stop leaves it.
  void RaiseAlarm(std::uint8_t mode, int flag = -1);
  // The next `count` blocks are sent once each and then dropped from memory
  // as if acknowledged.
  void SendNextBlocksOnce(int count);
  // The next `count` sends of a block repeat the previous copy byte for byte
  // (bytes 497..498 unchanged).
  void RepeatNextBlocksIdentically(int count);
  // The next block formed gets this number, 0 included (normally blocks are
  // numbered from 1 and 0 is skipped when the number wraps).
  void ForceNextBlockNumber(std::uint16_t number);
  // Sends nothing for `wall_s` seconds (the device keeps running and keeps
  // reading commands). Silence(k * 0.01) silences k link cycles of 10 ms.
  void Silence(double wall_s);
  // Neither reads nor sends for `wall_s` seconds (the server stops reading
  // the socket, so the PC's sends pile up).
  void Stall(double wall_s);
  bool stalled(double now) const { return now + 1e-9 < stall_until_; }
  // The next frame is cut after `bytes` bytes and the connection reset.
  void ResetMidFrame(std::size_t bytes = 60);
  // The server drops the connection (reset) at its next pass.
  void DropConnection() { drop_requested_ = true; }
  bool TakeDropRequest();
  // The next `count` calibration commands (steps, and stops while it
  // calibrates) are received but not acted on, as if lost.
  void DropNextCalibrationCommands(int count) { drop_calibration_commands_ = count; }
  // Queues raw bytes as one write (also while silenced).
  void SendRaw(std::vector<std::uint8_t> bytes, double gap_before_s = 0);

 private:
  enum class Run : std::uint8_t { None, Program, Parallel, Calibration, Alarm };

  struct ActiveStep {
    StepPlan plan;
    double peak_voltage = 0;
    int pulse_phase = 0;
    double switch_time = 0;
    bool starts_below = false;
    double next_log = 0;
    double next_esr = 0;
    bool table_seen = false;
    bool table_ended = false;
  };

  void PowerOn();
  void Simulate(double dt);
  void SimulateProgramStep(double dt);
  void SimulateParallelStep(double dt);
  double ProgramCurrent(double t);
  double LimitCurrent(double amps) const;
  bool CheckLimits();
  void HandleCommand(const AssembledCommand& cmd, double now);
  void HandlePoll(const PollCommand& p);
  void HandleMode(const ModeCommand& m);
  void HandleConfig(const ConfigCommand& c, double now);
  void PerformConfig(const ConfigCommand& c);
  void PerformDueCalibration();
  void StartProgram(const ConfigCommand& c);
  void StartStep(std::size_t k);
  void AdvanceStep();
  void EndRun(bool natural);
  void EnterAlarm(std::uint8_t mode, int flag);
  void EndTableFlags();
  void LogRecord(std::uint8_t mode);
  void MeasureEsr();
  void EmitFrame(double now);
  void EmitBlock(double now);
  std::uint64_t NextClock();
  bool StepFineVoltage() const;
  bool StepFineCurrent() const;
  std::uint8_t ModeForStep(const StepPlan& p, double value) const;

  FakeAnalyzerConfig config_;
  std::uint8_t model_;
  Cell cell_;
  CommandAssembler assembler_;

  // time
  bool started_ = false;
  double now_ = 0;
  double power_on_wall_ = 0;
  double device_time_ = 0;
  std::int64_t clock_offset_ = 0;
  std::uint64_t last_clock_ = 0;
  bool allow_lower_clock_ = false;

  // connection and output
  bool connected_ = false;
  double next_frame_at_ = 0;
  double next_block_at_ = 0;
  std::vector<OutWrite> writes_;

  // state
  std::uint8_t mode_ = 0;
  Run run_ = Run::None;
  bool draining_ = false;          // run over, waiting for the memory to empty
  bool natural_end_ = false;
  bool complete_frame_sent_ = false;
  std::uint8_t step_ = 0;
  std::uint32_t cycle_ = 0;
  double step_time_ = 0;
  std::array<bool, kStatusFlagCount> alarm_flags_{};
  bool object_connected_ = true;
  bool no_sensor_ = false;
  bool voltage_invalid_ = false;
  bool current_invalid_ = false;
  bool ignore_mode_commands_ = false;
  int table_start_frames_ = 0;
  int table_stop_frames_ = 0;
  int table_start_type_ = 0;  // step type (16, 17, 18) of the start flag due
  int table_stop_type_ = 0;   // step type of the stop flag due
  StatusFrameFields last_frame_;
  bool reported_fine_voltage_ = false;
  bool reported_fine_current_ = false;

  // program
  std::optional<ConfigCommand> program_;
  std::array<StepPlan, kStepCount> plans_{};
  std::uint32_t preset_cycles_ = 0;
  double log_period_ = 1.0;
  bool instant_check_ = true;
  bool program_group_has_steps_ = false;
  bool step_ran_ = false;         // a step of the program has started
  std::uint32_t step_cycle_ = 0;  // the cycle the running (or last) step began in
  ActiveStep active_;
  std::optional<double> set_value_;
  double umin_ = 0, umax_ = 0, ichmax_ = 0, idchmax_ = 0, tmin_ = 0, tmax_ = 0;
  bool umin_set_ = false, umax_set_ = false, ichmax_set_ = false, idchmax_set_ = false;
  bool tmin_set_ = false, tmax_set_ = false;
  double du_threshold_ = 0;
  bool parallel_fine_voltage_ = false;

  // ESR of the last measurement
  std::uint32_t esr_code_ = 0;
  std::uint32_t esr_du_code_ = 0;
  std::uint32_t esr_di_code_ = 0;

  // memory and blocks
  std::deque<LogRecordFields> memory_;
  std::vector<LogRecordFields> logged_;
  bool memory_overflow_ = false;
  struct Pending {
    std::uint16_t number = 0;
    std::size_t count = 0;
    LogBlock last{};
    std::uint32_t sends = 0;
  };
  std::optional<Pending> pending_;
  std::uint16_t next_block_number_ = 1;
  std::uint16_t repeat_counter_ = 0;

  // commands
  std::vector<ReceivedCommand> received_;
  std::optional<ConfigCommand> last_config_;
  std::optional<PollCommand> last_poll_;
  FakeCounters counters_;

  // calibration: commands waiting for their delay, and the values taken
  std::deque<std::pair<double, ConfigCommand>> calibration_queue_;
  std::map<std::uint8_t, std::uint16_t> calibration_values_;
  int drop_calibration_commands_ = 0;

  // faults
  int corrupt_frames_ = 0;
  Corruption frame_corruption_ = Corruption::BadChecksum;
  int corrupt_blocks_ = 0;
  Corruption block_corruption_ = Corruption::BadChecksum;
  int split_frames_ = 0;
  std::size_t split_at_ = 64;
  double split_gap_ = 0.03;
  int batch_frames_ = 0;
  std::vector<std::uint8_t> batch_;
  int repeat_clock_frames_ = 0;
  int blocks_once_ = 0;
  int identical_repeats_ = 0;
  double silent_until_ = 0;
  double stall_until_ = 0;
  std::optional<std::size_t> reset_mid_frame_;
  bool drop_requested_ = false;
};

}  // namespace fake
