#include "refresh/refresh_form.h"

// The main form refresh fills this.
void RefreshMainForm(TMF&) {}
