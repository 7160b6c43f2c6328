#pragma once
// Configuration commands sent from the station's state: what their step
// record area is encoded from, the calibration's commands to the master and
// the end of a PC-driven run.
//
// Qt-free.

#include "calibration/calibration.h"
#include "link/link_ports.h"
#include "link/protocol.h"
#include "station/station.h"

namespace station {

// What the 48 step records of every configuration command (Start, Stop,
// calibration) are encoded from: the compiled program, the Object's voltage
// limits UMin and UMax as the refresh last parsed them, and the scaled
// extents of the three profile tables. The result refers to the station's
// program; use it while the station is unchanged.
StepRecordSources ConfigStepRecordSources(const Station& station);

// Sends a calibration command to the master through the link's
// configuration command.
void SendCalibrationCommand(Station& station, const CalibrationCommand& command, IAnalyzerSender& sender);

// The end of a PC-driven run to analyzer n: ActionStopParallel, every
// cycle, code and limit 0.
void SendStopParallelCommand(Station& station, int n, IAnalyzerSender& sender);

}  // namespace station
