#pragma once
// The settings file Settings.bin: restored once at start-up, written at every
// save point.

class TMF;

// Restores the controls and data from Settings.bin and reloads the profile
// tables named there; called once, by the start-up. Returns normally in every
// case and reports failures itself.
void LoadSettingsFile(TMF& MF);
// Writes the whole state to Settings.bin; reports a failed write itself.
void SaveSettingsFile(TMF& MF);
