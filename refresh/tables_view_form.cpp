// The Tables page of the refresh pass and the table multipliers. Not built
// yet: every table counts as not loaded, so a table step is refused.

#include "refresh/refresh_pass_form.h"

void RefreshTableMultipliers(RefreshPass&) {}
void RefreshTablesPage(RefreshPass&) {}
