#pragma once
// Form side of the test program files: the Save and Load buttons of the
// program group.

#include <functional>

class QWidget;
class TFileDialog;
class TMF;

// B_PrgSaveCh1: SaveDialogPrg, then the program block into the chosen file.
void B_PrgSaveCh1Click(TMF& MF);
// B_PrgLoadCh1: OpenDialogPrg, then the chosen file into the step editor.
void B_PrgLoadCh1Click(TMF& MF);

// Runs a file dialog modally: true when a file was confirmed, whose path is
// then the dialog's FileName. The buttons run TFileDialog::Execute; tests
// pass a script in its place.
using FileDialogRunner = std::function<bool(TFileDialog& dialog, QWidget* parent)>;
void SaveProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog);
void LoadProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog);
