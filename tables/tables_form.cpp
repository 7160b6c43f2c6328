#include "tables/tables_form.h"

// The tables subsystem fills these.

void LoadCurrentTable(TMF&) {}
void LoadPowerTable(TMF&) {}
void LoadResistanceTable(TMF&) {}
void ButtonFOpnTblIClick(TMF&) {}
void ButtonFOpnTblPClick(TMF&) {}
void ButtonFOpnTblRClick(TMF&) {}
void ButtonFClsTblIClick(TMF&) {}
void ButtonFClsTblPClick(TMF&) {}
void ButtonFClsTblRClick(TMF&) {}
