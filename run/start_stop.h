#pragma once
// Start and Stop of a test: the operator's two actions over the run's state.
//
// Start prepares the result memos and files, writes both headers, arranges a
// PC-driven run for a group in parallel work, saves the settings, redraws
// the charts and commands the analyzers to start. Stop notes that the
// operator interrupted the test, commands every linked analyzer to stop and
// ends a PC-driven run and the calibration. Neither closes the test: the end
// of a test (run/end_of_test.h) does that once the master is idle with no
// records left.
//
// What they need of the window and the neighbours comes in as plain values
// and through the host; the sockets through the sender.

#include <array>
#include <cstdint>
#include <string>

#include "link/analyzers.h"
#include "link/link_ports.h"
#include "program/compiled_program.h"
#include "run/logger.h"
#include "run/result_files.h"
#include "run/run_state.h"
#include "tables/table_state.h"

namespace station {

// What Start and Stop hand to the window and the neighbouring subsystems.
class ITestRunHost : public IRecorderHost {
 public:
  // The settings file written with everything as it now stands.
  virtual void SaveSettings() = 0;
  virtual void RedrawRawChart() = 0;
  virtual void RedrawAnalysisChart() = 0;
  // The Object's name in the titles of the raw and the analysis chart.
  virtual void SetChartObjectNames(const std::string& name) = 0;
};

struct TestRunContext {
  RunState& Run;
  LinkState& Link;
  const CompiledProgram& Program;
  TableState& Tables;
  const RecorderSettings& Settings;  // CheckB_Ch1ResF, the language, ...
  ITestRunHost& Host;
  IAnalyzerSender& Sender;
};

// The run parameters the start command carries, as the last refresh pass
// parsed them, and whether that pass found the program and every parameter
// valid (the result file and the Object's name included).
struct StartParameters {
  bool ProgramValid = false;
  std::uint8_t RawPeriodCode = 0;
  // UMin, UMax (V), ICHMax, IDCHMax (A), TMin, TMax (degrees Celsius);
  // LimitNotSet for a limit left empty.
  std::array<double, 6> RunLimits{LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet};
  double MinusDUThreshold = 0.0;  // V
};

// What Start reads of the window.
struct StartInputs {
  StartParameters Parameters;
  // The name the result file dialog holds from the operator's last choice
  // ("" after a restart: the names restored with the settings give the base).
  std::string ChosenFileName;
  bool InstantEndCheckDisabled = false;  // ChckBFstStpEndDis
  // Slave n (1..19) takes part while its box CheckB_IP(n + 1) is checked;
  // entry 0 is not used.
  std::array<bool, kAnalyzerCount> SlaveBoxes{};
  // The texts of the header controls (ResultHeaderInputs without the model,
  // the parallel count, the descriptions and the start time, which Start
  // takes itself).
  ResultHeaderInputs Header;
  // The computer's short date and long time forms, for the CLK start line.
  DateTimePatterns Patterns;
};

enum class StartOutcome {
  Refused,    // the group, the program or the result file no longer allow a start: nothing was touched
  Abandoned,  // the CLK file could not be prepared: the operator was told, nothing was sent
  Started,    // the start commands went out
};

// Start. First, and before anything is touched, it checks again what enabled
// the button at the last refresh pass, as things stand now: the group linked
// (the master too), idle, no slave records waiting, the program valid and a
// result file chosen. Then, in this order: the three result memos are
// cleared and both files closed; the names derived again; with the CLK data
// file chosen, the CLK file created with its header (a file that cannot be
// created or written is told and ends the start); the RAW header; the
// PC-driven run begun for a group in parallel work; the table start
// requests cleared, the result files held against an idle frame that comes
// before the master has taken the start, and ProgramUsesTables set from the
// program's table steps; the logger state reset and the settings saved (so
// the saved state belongs to the new run); both charts redrawn; the start
// command (action 2, or 6 with the instant end check off) to the linked
// master and to every checked, linked slave; the charts' object names.
StartOutcome StartTest(TestRunContext& c, const StartInputs& in);

// What Stop reads besides the context.
struct StopInputs {
  // The computer's short date and long time forms, for the end-of-test note.
  DateTimePatterns Patterns;
  // The run limits UMin and UMax (V) the stop command's step area is encoded
  // against, as for every configuration command; LimitNotSet when empty.
  double UMin = LimitNotSet;
  double UMax = LimitNotSet;
};

// Stop, in this order: the end-of-test note with the date and time now
// (none while a calibration runs or the master reports the test complete;
// a note still pending is replaced); the calibration ended; the stop command
// (every argument 0) to every linked analyzer, master and slaves; the
// PC-driven run and its table requests cleared (its mode and mismatch count
// kept); the settings saved. The result files stay open.
void StopTest(TestRunContext& c, std::uint8_t& calibActive, const StopInputs& in);

// The step area of every configuration command (start, stop, calibration):
// the compiled program encoded against the run limits UMin and UMax and the
// profiles' executed extents.
StepRecordSources StepRecordSourcesOf(const CompiledProgram& program, const TableState& tables, double uMin,
                                      double uMax);

// True when the program holds a table step (Table I, P or R): the
// analyzers' work then depends on the values the station sends.
bool ProgramHasTableSteps(const CompiledProgram& program);

}  // namespace station
