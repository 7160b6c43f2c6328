#include "app/settings_form.h"

// The settings load and save fill these.

void LoadSettingsFile(TMF&) {}
void SaveSettingsFile(TMF&) {}
