/*
 * Gathers the step-record inputs for every configuration command in one place, then sends
 * calibration and stop-parallel commands through the link using them.
 */
#include "station/config_commands.h"

#include "link/analyzers.h"
#include "refresh/refresh_state.h"
#include "run/result_files.h"
#include "run/start_stop.h"

namespace station {

StepRecordSources ConfigStepRecordSources(const Station& station) {
  const RunLimitValues& limits = station.Refresh.RunLimits;
  // UMin and UMax are taken from the run limits as the refresh last parsed them, not read afresh
  // here.
  return StepRecordSourcesOf(station.Program, station.Tables, limits[LimitUMin], limits[LimitUMax]);
}

void SendCalibrationCommand(Station& station, const CalibrationCommand& command, IAnalyzerSender& sender) {
  SendConfigCommand(station.Link, CalibrationConfigArgs(command), ConfigStepRecordSources(station), sender);
}

void SendStopParallelCommand(Station& station, int n, IAnalyzerSender& sender) {
  SendConfigCommand(station.Link, ZeroConfigArgs(n, ActionStopParallel), ConfigStepRecordSources(station), sender);
}

}  // namespace station
