#pragma once
// The chart pages of the refresh pass: the Graphs page (its setup groups,
// texts, the raw chart's scale ranges, colour swatches, the RAW viewer's
// buttons and cycle) with the column headings of the Results page, the
// Analysis page (its groups, texts and scale ranges), and the analysis
// chart's axes, titles and colours with the last enabling of the pass.
//
// Qt-free: each block fills a FormView and returns what it parsed or what
// the chart is to show.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "charts/analysis_chart.h"
#include "charts/chart_model.h"
#include "charts/chart_state.h"
#include "refresh/form_view.h"
#include "refresh/tasks_texts.h"

namespace station {

// ---- Scale ranges ---------------------------------------------------------------

// A scale edit's text as a number within [-bound, bound] (both included);
// none for anything else (empty, not a number, a comma for the point, out
// of bounds).
std::optional<double> ParseScaleEdit(std::string_view text, double lowest, double highest);

// The texts of the raw chart's scale edits, per row U, I, P, R, T, Q, E,
// ESR: the upper edit (EditChrtRw*Max) and the lower (EditChrtRw*Min).
struct RawRangeTexts {
  std::string upper;
  std::string lower;
};
using RawRangeEditTexts = std::array<RawRangeTexts, 8>;

struct RawRangesParse {
  RawChartRangeRows rows{};
  // Per row, the edits refused (painted InvalidFieldColor; taken as 0).
  std::array<bool, 8> upperRejected{};
  std::array<bool, 8> lowerRejected{};
};
// Each edit within -999999 to 999999, else 0; the larger value of a row is
// its maximum.
RawRangesParse ParseRawChartRanges(const RawRangeEditTexts& texts);

// The texts of the analysis chart's scale edits, per row ESR, Q, E, C, Ilk,
// EFq, EFe: the first (left) and the second edit.
struct AnalysisRangeTexts {
  std::string first;
  std::string second;
};
using AnalysisRangeEditTexts = std::array<AnalysisRangeTexts, kAnalysisRangeCount>;

struct AnalysisRangesParse {
  AnalysisChartRangeRows rows{};
  std::array<bool, kAnalysisRangeCount> firstRejected{};
  std::array<bool, kAnalysisRangeCount> secondRejected{};
};
// ESR, Ilk, EFq and EFe within -999999 to 999999; Q and E within
// -999999999999 to 9999999999999; C within -9999999999 to 9999999999; a
// refused edit counts as 0; the smaller value of a row is its minimum.
AnalysisRangesParse ParseAnalysisChartRanges(const AnalysisRangeEditTexts& texts);

// ---- Graphs and Results pages ---------------------------------------------------------------

// The captions the pass sets on the Graphs page, and its two dialogs (the
// viewer's open dialog and the save dialog of both charts' images).
extern const std::array<NamedCaption, 19> kGraphsCaptions;
extern const std::array<DialogTexts, 2> kGraphsDialogs;

struct GraphsPageInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  bool graphsPageActive = false;  // the page control shows the Graphs page
  RawRangeEditTexts rangeTexts;
  std::array<platform::Color, kRawChartColorCount> rawChartColors{};
  bool rawFileChosen = false;     // RawFileName is not ""
  bool rawFileViewed = false;     // ViewedRawFile is not ""
  std::int32_t viewedRawCycle = -1;
  std::string timeFormatText;     // the text of ComboB_TmFrmt
};

// The Graphs page, the raw chart's ranges (returned: RawChartRanges), its
// swatches, the RAW viewer's buttons and cycle, and the Results page's
// column headings. The viewer's paging buttons are enabled only while no
// result file is chosen and a file is viewed.
RawChartRangeRows GraphsAndResultsView(const GraphsPageInputs& in, FormView& view);

// ---- Analysis page ------------------------------------------------------------------

// The captions the pass sets on the Analysis page besides the radio buttons
// of the two axes (AnalysisParamCaption), and its CLK open dialog.
extern const std::array<NamedCaption, 22> kAnalysisCaptions;
extern const DialogTexts kAnalysisDialog;

struct AnalysisPageInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  bool analysisPageActive = false;  // the page control shows the Analysis page
  AnalysisRangeEditTexts rangeTexts;
};

// The Analysis page's floating groups, texts and edit colours; returns
// AnalysisChartRanges.
AnalysisChartRangeRows AnalysisPageView(const AnalysisPageInputs& in, FormView& view);

// The caption of a quantity's radio buttons, which is also the title of the
// axis showing it ("" for None).
platform::Bilingual AnalysisParamCaption(AnalysisParam param);

// ---- Analysis chart ------------------------------------------------------------------

struct AnalysisAxesInputs {
  platform::UiLanguage language = platform::UiLanguage::None;
  // The checked radio button of each side; none when none is.
  std::optional<AnalysisParam> left;
  std::optional<AnalysisParam> right;
  bool byCycle = false;  // RadioBAnBN
  bool byTa = false;     // RadioBAnBTa
  RawRange temperatureRange;  // the T row of RawChartRanges
  AnalysisChartRangeRows ranges{};
  std::string objectName;  // AnalysisObjectName
  bool points = false;     // CheckB_AnChrtPnts
  std::array<platform::Color, kAnalysisChartColorCount> colors{};
  bool rawFileChosen = false;  // RawFileName is not ""
  bool groupLinked = false;
  bool groupIdle = false;      // GroupMode is ModeIdle
};

// What the pass puts on the analysis chart: every field in an optional is
// left as it is when it holds nothing (texts in a language the selector
// does not show, the title of a side without a checked radio).
struct AnalysisChartDress {
  std::optional<std::string> title;
  std::optional<std::string> bottomTitle;
  ChartAxis left;   // title, range, a twelfth of it as the label step
  ChartAxis right;  // labels hidden for the range (0, 0)
  bool markersVisible = false;
  platform::Color leftSeries;
  platform::Color rightSeries;
  platform::Color field;  // background and marker fill
  platform::Color grid;
};

// The analysis chart's axes, titles, markers and colours, and in the view
// its four swatches and the enabling of BClkRzOpn and ChckBFstStpEndDis.
AnalysisChartDress AnalysisChartAxesView(const AnalysisAxesInputs& in, FormView& view);

}  // namespace station
