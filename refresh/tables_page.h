#pragma once
// The Tables page of the refresh pass: the texts of its three groups and
// open dialogs, each table's file name, statistics, scaled statistics,
// elapsed time, executed value and progress, and which of its buttons and
// multiplier edits the operator may use; and the multiplier stage, which
// reads the two multiplier edits of each table into the table and derives
// the scaled statistics (ExecMin, ExecMax, ExecDuration) from them.
//
// The multiplier stage runs before the step rows of the same pass, so that
// a table step is checked against the bounds that the step records and the
// executor will use; the page's display runs later in the pass and shows
// those same values.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>

#include "link/model_parameters.h"
#include "refresh/file_labels.h"
#include "refresh/form_view.h"
#include "refresh/tasks_texts.h"
#include "tables/table_state.h"

namespace station {

// The captions of the page, in the order the pass sets them.
extern const std::array<NamedCaption, 45> kTablesCaptions;
// The three open dialogs (OpenDialogTblI, P, R): their titles and filters.
extern const std::array<DialogTexts, 3> kTablesDialogs;

// The texts of the two multiplier edits of a table (EditMltVlTbl,
// EditMltTmTbl).
struct TableMultiplierTexts {
  std::string value;
  std::string time;
};

// The multiplier stage of a pass, for the current, power and resistance
// table in this order: each table's ValueMultiplier, TimeMultiplier,
// ExecMin, ExecMax and ExecDuration from its edits, and the colour of each
// edit (the window colour, or light red for a text that is no number within
// -9999999..9999999).
void TableMultipliersView(TableState& tables, const std::array<TableMultiplierTexts, 3>& texts, FormView& view);

struct TablesPageInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  bool GroupLinked = false;
  std::uint8_t GroupMode = ModeNoConnection;
  // The master's model parameters, scaled by ParallelCount: the bounds
  // that mark a scaled statistic red.
  ModelParameterTable ModelParameters{};
};

// The page as a pass shows it. In the pass's language: the captions, the
// dialogs' titles and filters, each file label (the path shortened to the
// label's width, or "No file selected!"), the eight values of each table.
// In any language: each progress bar and the enabling of each table's
// Open and Close buttons and multiplier edits. The result labels
// (LabelAnRsltTbl) belong to the tables' loaders and executors and are not
// touched.
void TablesPageView(const TablesPageInputs& in, const TableState& tables, const TextWidth& width, FormView& view);

}  // namespace station
