/*
 * Connects the main form to the station's settings file code. Each entry point wraps the form in a
 * SettingsControlsForm, bundles it with the station data, the form's message sink and the settings
 * directory into a SettingsFileAccess, and passes that to the station-level load or save.
 */
#include "settings/settings_form.h"

#include "app/main_form.h"
#include "settings/settings_controls_form.h"
#include "settings/settings_file.h"

namespace {

// The data the file carries, where their subsystems keep them.
station::SettingsData SettingsDataOf(station::Station& s) {
  // Load and save both build this from the same fields in the same order, so whatever the load
  // restores is what the save writes back.
  return station::SettingsData{s.MainWindow.SavedFormTop,
                               s.MainWindow.SavedFormLeft,
                               s.ProgramFile,
                               s.Run.Files,
                               s.Charts,
                               s.Tables,
                               s.Run.Logger,
                               s.Program.StepESRPeriod,
                               s.Program.StepESRDuration};
}

}  // namespace

void LoadSettingsFile(TMF& MF) {
  SettingsControlsForm controls(MF);
  // The adapter and the access live only for this call; the settings directory must already be
  // set, because the file path comes from it.
  station::SettingsFileAccess access{controls, SettingsDataOf(MF.Station), MF.Messages(),
                                     MF.Station.MainWindow.SettingsDir};
  station::LoadSettingsFile(access);
}

void SaveSettingsFile(TMF& MF) {
  SettingsControlsForm controls(MF);
  station::SettingsFileAccess access{controls, SettingsDataOf(MF.Station), MF.Messages(),
                                     MF.Station.MainWindow.SettingsDir};
  station::SaveSettingsFile(access);
}
