// The Tables page of the refresh pass and the table multipliers: the
// multiplier edits read into the tables before the step rows, and the
// page's texts, values, progress and enabling after the run parameters.

#include <QLineEdit>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "refresh/refresh_pass_form.h"
#include "refresh/tables_page.h"

void RefreshTableMultipliers(RefreshPass& pass) {
  TMF& MF = pass.MF;
  std::array<station::TableMultiplierTexts, 3> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    texts[i].value = Text(MF.Tbl[i].EditMltVlTbl);
    texts[i].time = Text(MF.Tbl[i].EditMltTmTbl);
  }
  station::FormView view;
  station::TableMultipliersView(MF.Station.Tables, texts, view);
  pass.applier.Apply(view);
}

void RefreshTablesPage(RefreshPass& pass) {
  TMF& MF = pass.MF;
  const station::LinkState& link = MF.Station.Link;
  station::TablesPageInputs in;
  in.language = pass.language;
  in.GroupLinked = link.GroupLinked != 0;
  in.GroupMode = link.GroupMode;
  in.ModelParameters = link.ModelParameters;
  station::FormView view;
  station::TablesPageView(in, MF.Station.Tables, PathTextWidth(MF), view);
  pass.applier.Apply(view);
}
