#pragma once
// Form side of the test program files: the Save and Load buttons of the
// program group.

class TMF;

void B_PrgSaveCh1Click(TMF& MF);
void B_PrgLoadCh1Click(TMF& MF);
