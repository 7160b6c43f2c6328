#pragma once
// Form side of the analyzer link: automatic reconnection and the handlers of
// the link rows on the Settings page. (The 10 ms cycle's form side is
// station/station_form.h.)
//
// n is the AnalyzerIndex (0 the master, 1..19 the slaves), served by the
// controls numbered n + 1 (Edit_IP[n] is Edit_IPNN with NN = n + 1).
//
// The 20 sockets belong to the station cycle the main form holds
// (MF.Cycle); code that sends commands reaches them through
// AnalyzerSockets(MF).

namespace station {
class IAnalyzerSockets;
}
class TMF;

// One automatic reconnection tick; TimerConnect, every 1000 ms.
void TimerConnectTimer(TMF& MF);

// Clicks of BConnect_IP01 .. BConnect_IP20 and BDisconnect_IP01 .. BDisconnect_IP20.
void BConnect_IPClick(TMF& MF, int n);
void BDisconnect_IPClick(TMF& MF, int n);
// State changes of CheckBAuto_IP01 .. CheckBAuto_IP20 (by the operator or by code).
void CheckBAuto_IPClick(TMF& MF, int n);
// State changes of CheckB_IP02 .. CheckB_IP20, n = 1..19.
void CheckB_IPClick(TMF& MF, int n);
// State changes of CheckB_Prll ("Parallel work").
void CheckB_PrllClick(TMF& MF);

// The analyzers' sockets, e.g. for SendConfigCommand:
//   station::SendConfigCommand(MF.Station.Link, args, sources, AnalyzerSockets(MF));
station::IAnalyzerSockets& AnalyzerSockets(TMF& MF);
