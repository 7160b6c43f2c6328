#pragma once
// Form side of the profile tables: the loaders the settings load calls and
// the Open and Close buttons of the Tables page.

#include "link/link_ports.h"

class TMF;

// The table executors, run at the start of every link cycle and after every
// valid log block, in this order.
void ExecuteCurrentTable(TMF& MF);
void ExecutePowerTable(TMF& MF);
void ExecuteResistanceTable(TMF& MF);
// The executed table values as the link's replies read them.
station::ReplyTables TablesForReply(TMF& MF);

// Each loads and checks the file its table names, reports its own failures
// and returns normally.
void LoadCurrentTable(TMF& MF);
void LoadPowerTable(TMF& MF);
void LoadResistanceTable(TMF& MF);

void ButtonFOpnTblIClick(TMF& MF);
void ButtonFOpnTblPClick(TMF& MF);
void ButtonFOpnTblRClick(TMF& MF);
void ButtonFClsTblIClick(TMF& MF);
void ButtonFClsTblPClick(TMF& MF);
void ButtonFClsTblRClick(TMF& MF);
