#include "link/link_form.h"

// The analyzer link fills these; until then the timers and buttons run them
// and nothing happens.

void LinkCycle(TMF&) {}
void TimerConnectTimer(TMF&) {}
void BConnect_IPClick(TMF&, int) {}
void BDisconnect_IPClick(TMF&, int) {}
void CheckBAuto_IPClick(TMF&, int) {}
void CheckB_IPClick(TMF&, int) {}
void CheckB_PrllClick(TMF&) {}
