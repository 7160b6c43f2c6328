#include "program/program_form.h"

#include <optional>
#include <string>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "settings/settings_controls_form.h"
#include "program/program_block.h"

namespace {

// The path the dialog confirmed, none when it was cancelled.
std::optional<std::string> ChooseFile(TMF& MF, TFileDialog& dialog, const FileDialogRunner& runDialog) {
  if (!runDialog(dialog, &MF)) return std::nullopt;
  return dialog.FileName.toStdString();
}

bool ExecuteDialog(TFileDialog& dialog, QWidget* parent) { return dialog.Execute(parent); }

}  // namespace

// The form's controls reach the program block through the settings port,
// found by object name.
void SaveProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog) {
  const std::optional<std::string> chosen = ChooseFile(MF, *MF.SaveDialogPrg, runDialog);
  const SettingsControlsForm controls(MF);
  station::SaveProgramFile(MF.Station.ProgramFile, chosen, controls, MF.Messages());
}

void LoadProgramThroughDialog(TMF& MF, const FileDialogRunner& runDialog) {
  const std::optional<std::string> chosen = ChooseFile(MF, *MF.OpenDialogPrg, runDialog);
  SettingsControlsForm controls(MF);
  station::LoadProgramFile(MF.Station.ProgramFile, chosen, controls, MF.Messages());
}

void B_PrgSaveCh1Click(TMF& MF) { SaveProgramThroughDialog(MF, ExecuteDialog); }
void B_PrgLoadCh1Click(TMF& MF) { LoadProgramThroughDialog(MF, ExecuteDialog); }
