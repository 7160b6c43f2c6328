#pragma once
// The measurement record logger: every record of the master analyzer (or of
// a PC-driven run) becomes a line of the RAW result file of its cycle; every
// stage end a CLK step line, every cycle end a CLK cycle summary.
//
// The result memos (RunState line lists) are the working store: the values
// of the previous record and of a finished stage are read back from the
// fixed columns of the lines already written.
//
// Where the parts live: the logger, the ESR-period averaging and the result
// headers in run/logger.cpp; the stage and cycle ends in
// run/stage_statistics.cpp; the hand-over to the result writer, the
// resumption of a run after a restart and the closing of the result files in
// run/recording.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "link/measurement_record.h"
#include "program/compiled_program.h"
#include "run/formatting.h"
#include "run/result_files.h"
#include "run/run_state.h"

namespace station {

struct LinkState;

// ---- ESR-period current averaging ---------------------------------------------------

// The current of a record averaged over one ESR period and its pulse:
// x * (W - d) / ((P + d) + (W - d)), W the period and P the pulse of the
// codes, d 0.007 s for x > 0 and 0.014 s otherwise. Period code 0 (no ESR
// measurement) returns x, and so does a code outside the tables (0..15).
double AverageCurrentOverEsrPeriod(std::uint8_t periodCode, std::uint8_t pulseCode, double x);
// The inverse: x * ((P + d) + (W - d)) / (W - d).
double CurrentFromEsrPeriodAverage(std::uint8_t periodCode, std::uint8_t pulseCode, double x);

struct EsrCodes {
  std::uint8_t Period = 0;
  std::uint8_t Pulse = 0;
};
// The ESR codes of a step index; a step beyond the 48 program rows has
// none (code 0, no averaging).
EsrCodes EsrCodesOfStep(const CompiledProgram& program, int step);

// ---- What the logger works with --------------------------------------------------------

// The controls the logger reads, taken anew for every record.
struct RecorderSettings {
  std::optional<TimeFormat> Format;  // ComboB_TmFrmt
  bool ClkChosen = false;            // CheckB_Ch1ResF, "CLK data file"
  int ClkLineMode = 1;               // ComboBCLK: 0 every step, 1 cycles only
  CycleLoggingInputs CycleLogging;   // Edit_ClkSt, ComboB_HdClk, CheckB_RSvLg
  platform::UiLanguage UiLanguage = platform::UiLanguage::None;  // ComboBLang
};

// What the logger needs of its surroundings.
class IRecorderHost {
 public:
  virtual ~IRecorderHost() = default;
  // The RAW header's inputs as the controls stand now.
  virtual ResultHeaderInputs RawHeaderInputs() = 0;
  // Arms the deferred redraw of the analysis chart.
  virtual void ArmAnalysisRedrawTimer(int ms) = 0;
  // A message to the operator (already in the interface language).
  virtual void Report(const std::string& text) = 0;
};

// A header's inputs completed from the station's state as it stands now:
// the control texts with the master's model, the parallel count and the
// step descriptions.
ResultHeaderInputs CompleteHeaderInputs(ResultHeaderInputs texts, const LinkState& link,
                                        const CompiledProgram& program);

struct RecordingContext {
  RunState& Run;
  const RecorderSettings& Settings;
  const CompiledProgram& Program;
  IRecorderHost& Host;
};

// A message to the operator in the interface language (none for
// platform::UiLanguage::None).
void ReportInLanguage(RecordingContext& c, std::string_view english, std::string_view russian);
// The operator's message for a RAW or CLK file that could not be created,
// opened or written.
void ReportRawFailure(RecordingContext& c, OutputFailure failure);
void ReportClkFailure(RecordingContext& c, OutputFailure failure);

// ---- The logger ---------------------------------------------------------------------

// One record, handled completely: the repeat filter (analyzer records
// only), the RAW line into MemoRwRz0 and, for a recorded cycle, into the
// cycle's RAW file, the stage and cycle ends, the switch to a new cycle's
// file. Returns the acknowledgement the record allows: `block`, the master's
// block number the record came with, to be acknowledged once what the
// logger wrote for it is durable (CommitMeasurementRecords). None for a
// record it refuses (a negative cycle) and for every record before the
// first refresh pass, which it leaves alone.
std::optional<std::int16_t> LogMeasurementRecord(RecordingContext& c, const MeasurementRecord& record,
                                                 std::int16_t block);

// The first 56 columns of a record's RAW line (cycle, step, mnemonic, time,
// U, the averaged current, T, ESR), with the cycle and step already limited.
std::string RawLineHead(std::int64_t cycle, int step, std::uint8_t mode, double stepTime, double voltage,
                        double averagedCurrent, double temperature, double esr, std::optional<TimeFormat> format);

// How the RAW header writer treats an existing file of the current name.
enum class RawHeaderStart {
  NewRun,     // Start: the first file of a run is created, or emptied
  NextCycle,  // the logger's new cycle: a file that already holds this
              // cycle's lines is continued, never emptied
};

// Start: MemoRwRz0, MemoRwRz1 and Memo_Ch1ClkRz emptied (their views start
// again).
void ClearResultMemos(RunState& run);

// Begins the RAW memo and, for a recorded cycle, the file RawFileName with
// the RAW header. At Start the file is created and synced at once (the
// caller waits for the writer) and a failure is reported then; at a new
// cycle it goes with the cycle's other lines.
void WriteRawFileHeader(RecordingContext& c, RawHeaderStart start);

// Start: creates ClkFileName and writes the CLK header into Memo_Ch1ClkRz and
// the file, synced at once (the caller waits for the writer). False (with
// the message shown) when the file could not be created or written; the
// start is then abandoned.
bool WriteClkFileHeader(RecordingContext& c, const ResultHeaderInputs& header);

// Start: the logger state a run begins with (empty ring, no previous cycle,
// zero totals and stage values, ESR codes 0, 4, 0, 4), made durable at once
// in the run's state file so that a restart never pairs the new run with
// the old state.
void ResetLoggerStateForStart(RecordingContext& c);

// ---- Stage and cycle ends (run/stage_statistics.cpp) ------------------------------------

// The record that begins a new stage, as ProcessStageEnd sees it.
struct StageStartRecord {
  std::string Head;  // its RAW line so far: cycle in 1-8, mnemonic in 12-15
  int Step = 0;      // limited step index
  std::uint8_t Mode = 0;
};

// The end of the stage whose lines end MemoRwRz0: the CLK step line, the
// cycle totals, the shift of the stage ESR codes, and at a cycle end (or a
// test end) the cycle summary. Charge and energy restart at 0 in every case.
// Statistics are taken from the columns that can be read; a column that
// cannot leaves its statistic at 0 and stops nothing else.
void ProcessStageEnd(RecordingContext& c, const StageStartRecord& record, const std::string& prevMnemonic);

// The CLK summary of the cycle whose totals are collected, after its last
// step line; totals zeroed and the analysis chart's redraw armed.
void ProcessCycleEnd(RecordingContext& c, const std::string& stepLine);

// One CLK line: into Memo_Ch1ClkRz and to the CLK file.
void AppendClkLine(RecordingContext& c, const std::string& line);

// The statistics of one stage, as its step line writes them.
struct StageLineValues {
  double Ta = 0;
  double EsrA = 0;
  double Charge = 0;  // Ah
  double Energy = 0;  // Wh
  double C = 0;       // F
  double EsrC = 0;
  double EsrD = 0;
};
// The 99-character CLK step line: columns 1-41 of the stage's last RAW
// line, then the statistics.
std::string ClkStepLine(const std::string& lastRawLine, const StageLineValues& v);

// The 117-character CLK summary of a cycle from its totals (the sums, not
// yet the means): cycle columns from its last step line, the end voltage
// and current (columns 28-41) from its last RAW line.
std::string CycleSummaryLine(const std::string& stepLine, const CycleTotals& totals, const std::string& lastRawLine,
                             std::optional<TimeFormat> format);

// ---- To the result writer (run/recording.cpp) -------------------------------------------

// The end of a link cycle: the lines the logger gathered, a snapshot of its
// state for the run's state file (when it changed) and the acknowledgement
// the cycle's records allow go to the result writer, which makes them
// durable in that order. Never waits.
void CommitMeasurementRecords(RecordingContext& c, std::optional<std::int16_t> ack);

// The failures the writer has found since the last call, each reported to
// the operator (one message per episode and kind).
void ReportResultWriterFailures(RecordingContext& c);

// The operator's actions (Start, the choice of the result file, the close):
// the same without an acknowledgement, then waits until it is written and
// synced. A failure is reported at once (once per episode); false when
// something could not be written.
bool CommitResultFiles(RecordingContext& c);

// The choice of another result file and the close of the window: what the
// logger wrote is committed (CommitResultFiles, a failure reported), both
// result files are closed (ScheduleResultFilesClose), and it waits until the
// writer has done it all.
void CommitAndCloseResultFiles(RecordingContext& c);

// ---- A run in progress after a restart ------------------------------------------------

// Looks once, at start-up, for the state file of the run the settings name.
// When it is there the result files are cut back to their committed
// lengths, the names and the whole logger state come from it, and the memos
// are reloaded from the files. True when the state file was applied.
bool ResumeResultRecording(RunState& run);

// ---- Closing the result files -------------------------------------------------------------

// A line of the end-of-test note: into the memo, and to the file of its kind
// (failures ignored): the open one, or, when it was closed since its last
// line, the one its name gives when that file exists (the RAW file only
// while its cycle is recorded).
void AppendEndOfTestLine(RunState& run, ResultFileKind kind, const std::string& line);

// The end of a test and Start: hands what waits to the writer and schedules
// the close of both result files behind it; the writer writes and syncs the
// lines (failures ignored), then closes the files. Never waits.
void ScheduleResultFilesClose(RunState& run);

// The run of the present result file names is over (the test has ended, or
// another result file is chosen): its state file is removed (behind what
// was handed over before), so that no later restart resumes it. Called
// while the names still stand.
void ForgetRun(RunState& run);

}  // namespace station
