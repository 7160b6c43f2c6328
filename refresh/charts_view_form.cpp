// The Graphs, Results and Analysis pages of the refresh pass. Not built
// yet: each block leaves its controls and ranges as they are.

#include "refresh/refresh_pass_form.h"

void RefreshGraphsAndResultsPages(RefreshPass&) {}
void RefreshAnalysisPage(RefreshPass&) {}
void RefreshAnalysisChart(RefreshPass&) {}
