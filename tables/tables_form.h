#pragma once
// Form side of the profile tables: the loaders the settings load calls and
// the Open and Close buttons of the Tables page. (The table executors run in
// the station cycle, station/station_cycle.h.)

class TMF;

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
