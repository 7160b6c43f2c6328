#pragma once
// Form side of the analyzer link: the link cycle, automatic reconnection and
// the handlers of the link rows on the Settings page.
//
// n is the AnalyzerIndex (0 the master, 1..19 the slaves), served by the
// controls numbered n + 1 (Edit_IP[n] is Edit_IPNN with NN = n + 1).
//
// The 20 sockets live in a small link runtime object that the form owns (a
// child object of the main window, made at the first use); the Station
// stays plain data. Code that sends commands reaches the sockets through
// AnalyzerSockets(MF).

namespace station {
class IAnalyzerSockets;
}
class TMF;

// One link cycle; Timer_100Hz, every 10 ms.
void LinkCycle(TMF& MF);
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
