#pragma once
// The settings file Settings.bin on the main window: restored once at
// start-up, written at every save point.
//
// Save points: the start-up load after a failed open or read, each
// operator Connect (BConnect_IPNN), Start (after the result file headers,
// before the charts and the start commands), Stop (last), the choice of the
// result file (last, also when cancelled), the four analysis colour panels
// after a colour was chosen, and the close (last).

class TMF;

// Restores the controls and data from Settings.bin in the working directory
// (taken once, into MF.Station.MainWindow.SettingsDir) and reloads the profile
// tables named there; called once, by the start-up. Returns normally in every
// case and reports failures itself.
void LoadSettingsFile(TMF& MF);
// Writes the whole state to Settings.bin in MF.Station.MainWindow.SettingsDir,
// replacing the file whole or not at all; reports a failed write itself.
void SaveSettingsFile(TMF& MF);
