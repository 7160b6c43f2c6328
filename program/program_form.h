#pragma once
// Form side of the test program files: the Save and Load buttons of the
// program group.

#include "app/form_widgets.h"

class TMF;

// B_PrgSaveCh1: SaveDialogPrg, then the program block into the chosen file.
void B_PrgSaveCh1Click(TMF& MF);
// B_PrgLoadCh1: OpenDialogPrg, then the chosen file into the step editor.
void B_PrgLoadCh1Click(TMF& MF);

// Through a dialog runner (app/form_widgets.h): the buttons run
// TFileDialog::Execute, tests a script.
void SaveProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog);
void LoadProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog);
