#include "station/config_commands.h"

#include "link/analyzers.h"
#include "refresh/refresh_state.h"
#include "run/result_files.h"

namespace station {

StepRecordSources ConfigStepRecordSources(const Station& station) {
  const RunLimitValues& limits = station.Refresh.RunLimits;
  const TableState& t = station.Tables;
  return StepRecordSources{station.Program,
                           limits[LimitUMin],
                           limits[LimitUMax],
                           TableExtent{t.TableI.ExecMin, t.TableI.ExecMax},
                           TableExtent{t.TableP.ExecMin, t.TableP.ExecMax},
                           TableExtent{t.TableR.ExecMin, t.TableR.ExecMax}};
}

void SendCalibrationCommand(Station& station, const CalibrationCommand& command, IAnalyzerSender& sender) {
  SendConfigCommand(station.Link, CalibrationConfigArgs(command), ConfigStepRecordSources(station), sender);
}

}  // namespace station
