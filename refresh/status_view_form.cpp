// The status views of the refresh pass: the Settings page with the link
// rows, the State page and the control panel. Not built yet: each block
// leaves its controls as they are.

#include "refresh/refresh_pass_form.h"

void RefreshLinkPanelAndSettingsPage(RefreshPass&) {}
void RefreshStatePage(RefreshPass&) {}
void RefreshStatusFlags(RefreshPass&) {}
void RefreshWorkingParameters(RefreshPass&) {}
void RefreshMemoryAndClock(RefreshPass&) {}
void RefreshControlPanel(RefreshPass&) {}
