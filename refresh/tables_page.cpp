/*
 * Builds the Tables page's view for a refresh pass from the three profile tables, and runs the
 * multiplier stage that feeds each table's two multiplier edits into that table. Both functions
 * visit the tables in the fixed order current, power, resistance, and name each table's controls
 * by a base name followed by I, P or R. TableMultipliersView writes into the tables and only
 * colours the edits in the view. TablesPageView only reads the tables, so it shows what the
 * multiplier stage left there earlier in the same pass. Every result goes into the FormView, which
 * the caller applies.
 */
#include "refresh/tables_page.h"

#include <string_view>

#include "tables/table_page.h"

namespace station {

namespace {

using SV = std::string_view;

// The loop order of both functions below, and so the order in which each table's controls are
// written.
constexpr std::array<TableKind, 3> kKinds = {TableKind::Current, TableKind::Power, TableKind::Resistance};

// The control of the table: the name followed by I, P or R.
std::string Named(SV base, TableKind kind) {
  // Any kind that is neither Current nor Power gets 'R'. Example: base "EditMltVlTbl" with
  // TableKind::Power gives "EditMltVlTblP".
  const char letter = kind == TableKind::Current ? 'I' : kind == TableKind::Power ? 'P' : 'R';
  return std::string(base) + letter;
}

// Shown on a table's file label while its FileName is empty, in the pass's language.
constexpr platform::Bilingual kNoFileSelected = {"No file selected!", "Файл не выбран!"};

}  // namespace

// The Latin letters I, P and R stand in the Russian group captions too.
const std::array<NamedCaption, 45> kTablesCaptions = {{
    {"GroupBTblI", {" Table I ", " Таблица I "}},
    {"GroupBTblP", {" Table P ", " Таблица P "}},
    {"GroupBTblR", {" Table R ", " Таблица R "}},
    {"ButtonFOpnTblI", {"Open...", "Открыть..."}},
    {"ButtonFOpnTblP", {"Open...", "Открыть..."}},
    {"ButtonFOpnTblR", {"Open...", "Открыть..."}},
    {"ButtonFClsTblI", {"Close", "Закрыть"}},
    {"ButtonFClsTblP", {"Close", "Закрыть"}},
    {"ButtonFClsTblR", {"Close", "Закрыть"}},
    {"LabelAnTblI", {"Analysis of the table:", "Анализ таблицы:"}},
    {"LabelAnTblP", {"Analysis of the table:", "Анализ таблицы:"}},
    {"LabelAnTblR", {"Analysis of the table:", "Анализ таблицы:"}},
    {"LabelMnTblTblI", {"Min. current according to the table:", "Минимальный ток по таблице:"}},
    {"LabelMnTblTblP", {"Min. power according to the table:", "Мин. мощность по таблице:"}},
    {"LabelMnTblTblR", {"Min. resistance according to the tbl:", "Мин. сопрот-е по таблице:"}},
    {"LabelMxTblTblI", {"Max. current according to the table:", "Максимальный ток по таблице:"}},
    {"LabelMxTblTblP", {"Max. power according to the table:", "Макс. мощность по таблице:"}},
    {"LabelMxTblTblR", {"Max. resistance according to the tbl:", "Макс. сопрот-е по таблице:"}},
    {"LabelDrtTblTblI", {"Duration according to the table:", "Длительность по таблице:"}},
    {"LabelDrtTblTblP", {"Duration according to the table:", "Длительность по таблице:"}},
    {"LabelDrtTblTblR", {"Duration according to the table:", "Длительность по таблице:"}},
    {"LabelMultVlTblI", {"Current multiplier:", "Множитель тока:"}},
    {"LabelMultVlTblP", {"Power multiplier:", "Множитель мощности:"}},
    {"LabelMultVlTblR", {"Resistance multiplier:", "Множитель сопротивления:"}},
    {"LabelMultTTblI", {"Time multiplier:", "Множитель времени:"}},
    {"LabelMultTTblP", {"Time multiplier:", "Множитель времени:"}},
    {"LabelMultTTblR", {"Time multiplier:", "Множитель времени:"}},
    {"LabelMnTblI", {"Minimum current for execution:", "Минимальный ток к исполнению:"}},
    {"LabelMnTblP", {"Minimum power for execution:", "Мин. мощность к исполнению:"}},
    {"LabelMnTblR", {"Minimum resistance for execution:", "Мин. сопрот-е к исполнению:"}},
    {"LabelMxTblI", {"Maximum current for execution:", "Максимальный ток к исполнению:"}},
    {"LabelMxTblP", {"Maximum power for execution:", "Макс. мощность к исполнению:"}},
    {"LabelMxTblR", {"Maximum resistance for execution:", "Макс. сопрот-е к исполнению:"}},
    {"LabelDrtTblI", {"Duration for execution:", "Длительность к исполнению:"}},
    {"LabelDrtTblP", {"Duration for execution:", "Длительность к исполнению:"}},
    {"LabelDrtTblR", {"Duration for execution:", "Длительность к исполнению:"}},
    {"LabelPrgsTblI", {"Execution:", "Выполнение:"}},
    {"LabelPrgsTblP", {"Execution:", "Выполнение:"}},
    {"LabelPrgsTblR", {"Execution:", "Выполнение:"}},
    {"LabelLTmTblI", {"Time:", "Время:"}},
    {"LabelLTmTblP", {"Time:", "Время:"}},
    {"LabelLTmTblR", {"Time:", "Время:"}},
    {"LabelLVlTblI", {"Current:", "Ток:"}},
    {"LabelLVlTblP", {"Power:", "Мощность:"}},
    {"LabelLVlTblR", {"Resistance:", "Сопротивление:"}},
}};

// The three dialogs share the same filters, which are description|pattern pairs separated by
// pipes; only their titles differ by table.
const std::array<DialogTexts, 3> kTablesDialogs = {{
    {"OpenDialogTblI",
     {"Selecting a current table (current profile)", "Выбор таблицы тока (профиля тока)"},
     {"Tables (*.csv)|*.csv|Text (*.txt)|*.txt", "Таблицы (*.csv)|*.csv|Текстовые (*.txt)|*.txt"}},
    {"OpenDialogTblP",
     {"Selecting a power table (power profile)", "Выбор таблицы мощности (профиля мощности)"},
     {"Tables (*.csv)|*.csv|Text (*.txt)|*.txt", "Таблицы (*.csv)|*.csv|Текстовые (*.txt)|*.txt"}},
    {"OpenDialogTblR",
     {"Selecting a resistance table (resistance profile)", "Выбор таблицы сопротивления (профиля сопротивления)"},
     {"Tables (*.csv)|*.csv|Text (*.txt)|*.txt", "Таблицы (*.csv)|*.csv|Текстовые (*.txt)|*.txt"}},
}};

void TableMultipliersView(TableState& tables, const std::array<TableMultiplierTexts, 3>& texts, FormView& view) {
  for (TableKind kind : kKinds) {
    // The texts are indexed by the kind's underlying value, so the caller must fill entries 0, 1
    // and 2 in the order of those values, whatever order kKinds visits them in.
    const TableMultiplierTexts& t = texts[static_cast<std::size_t>(kind)];
    // ApplyTableMultipliers receives the table itself, not a copy, together with both edit texts,
    // and returns one colour for each edit; only these colours reach the view.
    const MultiplierEditColors colors = ApplyTableMultipliers(TableOf(tables, kind), t.value, t.time);
    view[Named("EditMltVlTbl", kind)].color = colors.value;
    view[Named("EditMltTmTbl", kind)].color = colors.time;
  }
}

// The tables are read and never changed here, so the statistics shown are those the multiplier
// stage derived earlier in the pass.
void TablesPageView(const TablesPageInputs& in, const TableState& tables, const TextWidth& width, FormView& view) {
  const platform::UiLanguage lang = in.language;
  // For platform::UiLanguage::None, SetDialogTexts writes nothing, so the dialogs keep their
  // titles and filters.
  SetCaptions(view, lang, kTablesCaptions);
  SetDialogTexts(view, lang, kTablesDialogs);
  for (TableKind kind : kKinds) {
    const ProfileTable& t = TableOf(tables, kind);
    // With no language, the file label is not written at all and keeps its previous text.
    // Otherwise an empty FileName gives the "No file selected!" text, and any other FileName is
    // shortened to kTableFileLabelWidth, measured with `width`.
    if (lang != platform::UiLanguage::None) {
      view[Named("LabelFlTbl", kind)].text = t.FileName.empty()
                                                 ? std::string(kNoFileSelected(lang))
                                                 : ShortenPathForLabel(t.FileName, kTableFileLabelWidth, true, width);
    }
    // When TableValues returns nothing, none of the eight value labels is written, and each keeps
    // what it showed before.
    if (const std::optional<TableValuesView> values = TableValues(t, kind, in.ModelParameters, lang)) {
      // Writes one value label: its text always, but its font colour only when the value carries
      // one, so for an uncoloured value no font colour is written.
      const auto label = [&view, kind](SV base, const TableValueLabel& v) {
        ControlWrite& w = view[Named(base, kind)];
        w.text = v.text;
        if (v.color) w.font_color = *v.color;
      };
      label("LabelMnVlTblTbl", values->min);
      label("LabelMxVlTblTbl", values->max);
      label("LabelDrtVlTblTbl", values->duration);
      label("LabelMnVlTbl", values->execMin);
      label("LabelMxVlTbl", values->execMax);
      label("LabelDrtVlTbl", values->execDuration);
      label("LabelTmTbl", values->elapsed);
      label("LabelVlTbl", values->value);
    }
    // The progress bar and the enabling below are written in every language, whether or not the
    // values above were shown.
    view[Named("ProgressBarTbl", kind)].position = TableProgressPosition(t.ExecProgress);
    // Both multiplier edits share one enabling flag, while the Open and Close buttons each have
    // their own.
    const TableControlsEnabled enabled = TableControlsEnabling(in.GroupLinked, in.GroupMode, t);
    view[Named("ButtonFOpnTbl", kind)].enabled = enabled.open;
    view[Named("ButtonFClsTbl", kind)].enabled = enabled.close;
    view[Named("EditMltVlTbl", kind)].enabled = enabled.edits;
    view[Named("EditMltTmTbl", kind)].enabled = enabled.edits;
  }
}

}  // namespace station
