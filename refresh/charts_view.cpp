#include "refresh/charts_view.h"

#include <span>
#include <string_view>

#include "charts/raw_chart.h"
#include "platform/numbers.h"
#include "refresh/value_texts.h"
#include "run/formatting.h"
#include "run/result_files.h"

namespace station {

// "A" of the current unit is the Latin letter in both languages, the "С" of
// "°С" the Cyrillic one; "В·тч" is the energy unit as the page has always
// shown it.
const std::array<NamedCaption, 19> kGraphsCaptions = {{
    {"GroupBCommon", {" Common ", " Общие "}},
    {"Button_ChrtClr", {"Clear", "Очистить"}},
    {"LabelRwUntsU", {"V", "В"}},
    {"LabelRwUntsI", {"A", "A"}},
    {"LabelRwUntsP", {"W", "Вт"}},
    {"LabelRwUntsR", {"Ohm", "Ом"}},
    {"LabelRwUntsT", {"°С", "°С"}},
    {"LabelRwUntsQ", {"Ah", "А·ч"}},
    {"LabelRwUntsE", {"Wh", "В·тч"}},
    {"LabelRwUntsEsr", {"Ohm", "Ом"}},
    {"GroupBChrtRw", {" Charge-discharge curves / Scanning curves ", " Графики заряда-разряда / развертки "}},
    {"GroupB_ChrtRwSt", {" Setup ", " Настройка "}},
    {"LabelClrGrid", {"Grid:", "Сетка:"}},
    {"LabelClrGnd", {"Field:", "Фон:"}},
    {"CheckB_ChrtPnts", {"Points", "Точки"}},
    {"GroupB_RawView", {" Viewing RAW Results ", " Просмотр RAW-результатов "}},
    {"ButtonRAWOpn", {"Open...", "Открыть..."}},
    {"LabelRAWClk", {"Cycle:", "Цикл:"}},
    {"LabelRawViewRd", {"Reading:", "Чтение:"}},
}};

const std::array<DialogTexts, 2> kGraphsDialogs = {{
    {"OpenDialogRawRz",
     {"Selecting a file to load RAW-results", "Выбор файла для загрузки первичных данных RAW"},
     {"Results (*.txt)|*.txt", "Результаты (*.txt)|*.txt"}},
    {"ChrtPctSaveDialog",
     {"Selecting a file to save the image of graphs", "Выбор файла для сохранения изображения графиков"},
     {"Image (*.bmp)|*.bmp", "Рисунок (*.bmp)|*.bmp"}},
}};

const DialogTexts kAnalysisDialog = {
    "OpenDialogClkRz",
    {"Selecting a file to load CLK-results", "Выбор файла для загрузки результатов тестирования Объекта по циклам"},
    {"Results (*.txt)|*.txt", "Результаты (*.txt)|*.txt"}};

const std::array<NamedCaption, 22> kAnalysisCaptions = {{
    {"GroupBoxCkRsL", {" Left axis ", " Шкала слева "}},
    {"GroupBoxCkRsR", {" Right axis ", " Шкала справа "}},
    {"GroupBAnSt", {" Settings ", " Настройка "}},
    {"CheckB_Clk0Hd", {"Hide Clk 0", "Скрыть Ц0"}},
    {"CheckB_Clk1Hd", {"Hide Clk 1", "Скрыть Ц1"}},
    {"LabelCkGrid", {"Grid:", "Сетка:"}},
    {"LabelCkField", {"Field:", "Фон:"}},
    {"CheckB_AnChrtPnts", {"Points", "Точки"}},
    {"GroupBoxAnSt", {" Adjusting vertical scales ", " Настройка вертикальных шкал "}},
    {"LabelCkSclEsr", {"ESR,Ohm", "ESR,Ом"}},
    {"LabelCkSclQ", {"Q,Ah", "Q,А·ч"}},
    {"LabelCkSclE", {"E,Wh", "E,Вт·ч"}},
    // Begins with the Cyrillic letter Es in both languages.
    {"LabelCkSclC", {"С,F", "С,Ф"}},
    {"LabelCkSclIlk", {"Ilk,A", "Ilk,A"}},
    {"LabelCkSclEFq", {"EFq,%", "EFq,%"}},
    {"LabelCkSclEFe", {"EFe,%", "EFe,%"}},
    {"GroupBAnB", {" Bottom axis ", " Шкала снизу "}},
    {"RadioBAnBN", {"Cycles", "Циклы"}},
    {"RadioBAnBTa", {"Ta, °C", "Ta, °С"}},
    {"GroupBClkRzOpn", {" CLK file ", " Файл по ЦЦ "}},
    {"BClkRzOpn", {"Open...", "Открыть..."}},
    {"GroupBoxChrtCk",
     {" Graphs of changes in the parameters of the Object depending on the number of passed cycles or temperature ",
      " Графики изменения параметров Объекта в зависимости от числа пройденных циклов или температуры "}},
}};

namespace {

using SV = std::string_view;

// The scale edits per row U, I, P, R, T, Q, E, ESR: upper, lower.
struct RawScaleEdits {
  SV upper;
  SV lower;
};
constexpr std::array<RawScaleEdits, 8> kRawScaleEdits = {{
    {"EditChrtRwUMax", "EditChrtRwUMin"},
    {"EditChrtRwIMax", "EditChrtRwIMin"},
    {"EditChrtRwPMax", "EditChrtRwPMin"},
    {"EditChrtRwRMax", "EditChrtRwRMin"},
    {"EditChrtRwTMax", "EditChrtRwTMin"},
    {"EditChrtRwQMax", "EditChrtRwQMin"},
    {"EditChrtRwEMax", "EditChrtRwEMin"},
    {"EditChrtRwEsrMax", "EditChrtRwEsrMin"},
}};

// The swatches in the order of RawChartColors.
constexpr std::array<SV, kRawChartColorCount> kRawSwatches = {
    "Panel_ClrU", "Panel_ClrI", "Panel_ClrP", "Panel_ClrR",   "Panel_ClrT",
    "Panel_ClrQ", "Panel_ClrE", "Panel_ClrEsr", "Panel_ClrGnd", "Panel_ClrGrid",
};

constexpr std::array<SV, 8> kPagingButtons = {
    "ButtonRawViewM1000", "ButtonRawViewM100", "ButtonRawViewM10",  "ButtonRawViewM1",
    "ButtonRawViewP1",    "ButtonRawViewP10",  "ButtonRawViewP100", "ButtonRawViewP1000",
};

constexpr double kRawScaleBound = 999999;


// Per quantity in AnalysisParam order: the suffix of its radio buttons, its
// caption (the English "Ta, °C" ends in the Latin C, the Russian in the
// Cyrillic Es), its name in the chart title's fragments, and its range row
// (none: the T row of the raw chart, or (0, 0) for None).
struct ParamTexts {
  SV suffix;
  platform::Bilingual caption;
  SV fragment;
  std::optional<AnalysisRangeRow> range;
};
constexpr std::array<ParamTexts, kAnalysisParamCount> kParams = {{
    {"Ta", {"Ta, °C", "Ta, °С"}, "Ta", std::nullopt},
    {"ESRa", {"ESRa, Ohm", "ESRa, Ом"}, "ESRa", AnalysisRangeEsr},
    {"Q", {"Q, Ah", "Q, А·ч"}, "Q", AnalysisRangeQ},
    {"E", {"E, Wh", "E, Вт·ч"}, "E", AnalysisRangeE},
    {"C", {"C, F", "C, Ф"}, "C", AnalysisRangeC},
    {"ESRc", {"ESRc, Ohm", "ESRc, Ом"}, "ESRc", AnalysisRangeEsr},
    {"ESRd", {"ESRd, Ohm", "ESRd, Ом"}, "ESRd", AnalysisRangeEsr},
    {"Ilk", {"Ilk, A", "Ilk, A"}, "Ilk", AnalysisRangeIlk},
    {"EFq", {"EFq, %", "EFq, %"}, "EFq", AnalysisRangeEFq},
    {"EFe", {"EFe, %", "EFe, %"}, "EFe", AnalysisRangeEFe},
    {"None", {"No", "Нет"}, "", std::nullopt},
}};

const ParamTexts& Param(AnalysisParam p) { return kParams[static_cast<std::size_t>(p)]; }

// The scale edits per row ESR, Q, E, C, Ilk, EFq, EFe, and their bounds.
struct AnalysisScaleEdits {
  SV first;
  SV second;
  double lowest;
  double highest;
};
constexpr std::array<AnalysisScaleEdits, kAnalysisRangeCount> kAnalysisScaleEdits = {{
    {"Edit_AnESR1", "Edit_AnESR2", -999999.0, 999999.0},
    {"Edit_AnQ1", "Edit_AnQ2", -999999999999.0, 9999999999999.0},
    {"Edit_AnE1", "Edit_AnE2", -999999999999.0, 9999999999999.0},
    {"Edit_AnC1", "Edit_AnC2", -9999999999.0, 9999999999.0},
    {"Edit_AnIlk1", "Edit_AnIlk2", -999999.0, 999999.0},
    {"Edit_AnEFq1", "Edit_AnEFq2", -999999.0, 999999.0},
    {"Edit_AnEFe1", "Edit_AnEFe2", -999999.0, 999999.0},
}};

template <std::size_t N>
std::vector<std::string> Items(const std::array<platform::Bilingual, N>& items, platform::UiLanguage lang) {
  std::vector<std::string> texts;
  for (const platform::Bilingual& item : items) texts.emplace_back(item(lang));
  return texts;
}

// A scale edit's value; a refused text counts as 0.
double ScaleValue(const std::string& text, double lowest, double highest, bool& rejected) {
  const std::optional<double> v = ParseScaleEdit(text, lowest, highest);
  rejected = !v;
  return v.value_or(0.0);
}

}  // namespace

std::optional<double> ParseScaleEdit(std::string_view text, double lowest, double highest) {
  const std::optional<double> v = platform::ParseReal(text);
  // Written so that a value that is not a number is refused as well.
  if (!v || !(*v >= lowest && *v <= highest)) return std::nullopt;
  return v;
}

RawRangesParse ParseRawChartRanges(const RawRangeEditTexts& texts) {
  RawRangesParse parse;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    // The lower edit is read first.
    const double lower = ScaleValue(texts[k].lower, -kRawScaleBound, kRawScaleBound, parse.lowerRejected[k]);
    const double upper = ScaleValue(texts[k].upper, -kRawScaleBound, kRawScaleBound, parse.upperRejected[k]);
    parse.rows[k] = lower > upper ? RawRange{lower, upper} : RawRange{upper, lower};
  }
  return parse;
}

AnalysisRangesParse ParseAnalysisChartRanges(const AnalysisRangeEditTexts& texts) {
  AnalysisRangesParse parse;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const AnalysisScaleEdits& e = kAnalysisScaleEdits[k];
    const double first = ScaleValue(texts[k].first, e.lowest, e.highest, parse.firstRejected[k]);
    const double second = ScaleValue(texts[k].second, e.lowest, e.highest, parse.secondRejected[k]);
    parse.rows[k] = first > second ? AnalysisRange{second, first} : AnalysisRange{first, second};
  }
  return parse;
}

RawChartRangeRows GraphsAndResultsView(const GraphsPageInputs& in, FormView& view) {
  const platform::UiLanguage lang = in.language;

  // 1. The setup groups float over the control strip on the Graphs page.
  view["GroupB_ChrtRwSt"].shown = in.graphsPageActive;
  view["GroupB_RawView"].shown = in.graphsPageActive;

  // 2, 3. Texts, dialogs, the option lists by index.
  SetCaptions(view, lang, kGraphsCaptions);
  SetDialogTexts(view, lang, kGraphsDialogs);
  if (lang != platform::UiLanguage::None) {
    view["ComboBRwClkCnt"].items = Items(kRawCycleModeItems, lang);
    view["ComboBRwDt"].items = Items(kRawThinLimitItems, lang);
  }

  // 4. The ranges, each edit painted by its own verdict.
  const RawRangesParse parse = ParseRawChartRanges(in.rangeTexts);
  for (std::size_t k = 0; k < kRawScaleEdits.size(); ++k) {
    view[kRawScaleEdits[k].lower].color = parse.lowerRejected[k] ? platform::InvalidFieldColor : platform::clWindow;
    view[kRawScaleEdits[k].upper].color = parse.upperRejected[k] ? platform::InvalidFieldColor : platform::clWindow;
  }

  // 5. The swatches.
  for (std::size_t k = 0; k < kRawSwatches.size(); ++k) view[kRawSwatches[k]].color = in.rawChartColors[k];

  // 6. The viewer's buttons: usable while no result file is chosen, the
  // paging buttons only while a file is viewed.
  view["ButtonRAWOpn"].enabled = !in.rawFileChosen;
  for (SV name : kPagingButtons) view[name].enabled = !in.rawFileChosen && in.rawFileViewed;

  // 7. The viewed cycle.
  view["LabelRawViewClkNm"].text = in.viewedRawCycle == -1 ? std::string(kUnknownValue) : std::to_string(in.viewedRawCycle);

  // 9. The column headings of the Results page follow the time format's
  // item text, in either language; another text leaves them.
  if (const std::optional<TimeFormat> format = TimeFormatFromItemText(in.timeFormatText)) {
    view["Label_RAWNm"].text = ColumnHeading(ResultFileKind::Raw, format);
    view["Label_CLKNm"].text = ColumnHeading(ResultFileKind::Clk, format);
  }
  return parse.rows;
}

platform::Bilingual AnalysisParamCaption(AnalysisParam param) {
  if (param == AnalysisParam::None) return {"", ""};
  return Param(param).caption;
}

AnalysisChartRangeRows AnalysisPageView(const AnalysisPageInputs& in, FormView& view) {
  const platform::UiLanguage lang = in.language;
  view["GroupBAnB"].shown = in.analysisPageActive;
  view["GroupBClkRzOpn"].shown = in.analysisPageActive;

  if (lang != platform::UiLanguage::None) {
    for (SV side : {SV("RadioBAnL"), SV("RadioBAnR")}) {
      for (const ParamTexts& p : kParams) {
        view[std::string(side).append(p.suffix)].text = std::string(p.caption(lang));
      }
    }
  }
  SetCaptions(view, lang, kAnalysisCaptions);
  SetDialogTexts(view, lang, std::span(&kAnalysisDialog, 1));

  const AnalysisRangesParse parse = ParseAnalysisChartRanges(in.rangeTexts);
  for (std::size_t k = 0; k < kAnalysisScaleEdits.size(); ++k) {
    view[kAnalysisScaleEdits[k].first].color =
        parse.firstRejected[k] ? platform::InvalidFieldColor : platform::clWindow;
    view[kAnalysisScaleEdits[k].second].color =
        parse.secondRejected[k] ? platform::InvalidFieldColor : platform::clWindow;
  }
  return parse.rows;
}

AnalysisChartDress AnalysisChartAxesView(const AnalysisAxesInputs& in, FormView& view) {
  const platform::UiLanguage lang = in.language;
  AnalysisChartDress dress;

  // The ranges, titles and title fragments of the checked quantities, all
  // taken with the texts of a language: with no language chosen both axes
  // stand at (0, 0) and keep their titles.
  AnalysisRange leftRange{0, 0};
  AnalysisRange rightRange{0, 0};
  std::string fragments;
  const auto rangeOf = [&](AnalysisParam p) -> AnalysisRange {
    if (p == AnalysisParam::None) return {0, 0};
    if (p == AnalysisParam::Ta) return {in.temperatureRange.min, in.temperatureRange.max};
    return in.ranges[static_cast<std::size_t>(*Param(p).range)];
  };
  const auto fragment = [&](AnalysisParam p, char end) {
    std::string f;
    if (in.byCycle) f = std::string(" ").append(Param(p).fragment).append("(N)") + end;
    if (in.byTa) f = std::string(" ").append(Param(p).fragment).append("(Ta)") + end;
    return f;
  };
  std::optional<std::string> leftTitle;
  std::optional<std::string> rightTitle;
  if (lang != platform::UiLanguage::None) {
    if (in.left) {
      leftRange = rangeOf(*in.left);
      leftTitle = std::string(AnalysisParamCaption(*in.left)(lang));
      if (*in.left != AnalysisParam::None) fragments = fragment(*in.left, ',');
    }
    if (in.right) {
      rightRange = rangeOf(*in.right);
      rightTitle = std::string(AnalysisParamCaption(*in.right)(lang));
      fragments += *in.right == AnalysisParam::None ? std::string(".") : fragment(*in.right, '.');
    }
    const bool english = lang == platform::UiLanguage::English;
    std::string title = ChartObjectPrefix(in.objectName, lang);
    title.append(english ? "Analysis graphs" : "Графики анализа").append(fragments);
    dress.title = std::move(title);
    if (in.byCycle) dress.bottomTitle = std::string(english ? "Cycles" : "Циклы заряда-разряда");
    if (in.byTa) dress.bottomTitle = std::string(english ? "Ta, °C" : "Ta, °С");
  }

  const auto axis = [](const AnalysisRange& r, std::optional<std::string> title) {
    ChartAxis a = MakeChartAxis(r.min, r.max, (r.max - r.min) / 12);
    a.labelsVisible = !(r.min == 0 && r.max == 0);
    a.title = std::move(title);
    return a;
  };
  dress.left = axis(leftRange, std::move(leftTitle));
  dress.right = axis(rightRange, std::move(rightTitle));

  dress.markersVisible = in.points;
  dress.leftSeries = in.colors[AnalysisColorLeftSeries];
  dress.rightSeries = in.colors[AnalysisColorRightSeries];
  dress.field = in.colors[AnalysisColorField];
  dress.grid = in.colors[AnalysisColorGrid];
  view["Panel_ClrAnGnd"].color = dress.field;
  view["Panel_ClrAnGrid"].color = dress.grid;
  view["Panel_ClrAnLCh1"].color = dress.leftSeries;
  view["Panel_ClrAnRCh1"].color = dress.rightSeries;

  // Last of the pass.
  view["BClkRzOpn"].enabled = !in.rawFileChosen;
  view["ChckBFstStpEndDis"].enabled = in.groupLinked && in.groupIdle;
  return dress;
}

}  // namespace station
