#include "program/program_form.h"

// The test program files fill these.

void B_PrgSaveCh1Click(TMF&) {}
void B_PrgLoadCh1Click(TMF&) {}
