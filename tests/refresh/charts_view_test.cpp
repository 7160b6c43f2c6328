// The chart pages of the refresh pass without a window: the scale ranges of
// both charts, the Graphs page's viewer buttons and column headings, and
// the analysis chart's titles, ranges and final enabling.

#include "refresh/charts_view.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/text.h"
#include "run/formatting.h"
#include "run/result_files.h"

namespace station {
namespace {

using platform::UiLanguage;

// ---- Scale ranges ---------------------------------------------------------------

TEST(ScaleRanges, EditsAreReadStrictlyAndWithinTheirBoundsBothIncluded) {
  // Each row is one edit text, the inclusive bounds it is read against, and the value it should
  // yield, or nullopt when the text must be refused.
  struct Case {
    const char* text;
    double lowest, highest;
    std::optional<double> want;
  };
  // These symmetric bounds of plus and minus 999999 cover the first thirteen rows. The last four
  // rows use wider, uneven bounds.
  const double raw = 999999;
  // The rows show what the edit reader accepts. Each bound is accepted and one unit past it is
  // refused. A value just past a bound, such as 999999.5, is refused rather than clipped. A
  // decimal comma, an empty text, nan, inf and hex are refused. A leading blank, a bare leading
  // point and an exponent are accepted.
  for (const Case& c : std::initializer_list<Case>{
           {"999999", -raw, raw, 999999},
           {"-999999", -raw, raw, -999999},
           {"1000000", -raw, raw, std::nullopt},
           {"-1000000", -raw, raw, std::nullopt},
           {"999999.5", -raw, raw, std::nullopt},
           {"", -raw, raw, std::nullopt},
           {"1,5", -raw, raw, std::nullopt},
           {"nan", -raw, raw, std::nullopt},
           {"inf", -raw, raw, std::nullopt},
           {"0x10", -raw, raw, std::nullopt},
           {" 12.5", -raw, raw, 12.5},
           {"-.5", -raw, raw, -0.5},
           {"1e3", -raw, raw, 1000},
           {"-999999999999", -999999999999.0, 9999999999999.0, -999999999999.0},
           {"-1000000000000", -999999999999.0, 9999999999999.0, std::nullopt},
           {"9999999999999", -999999999999.0, 9999999999999.0, 9999999999999.0},
           {"10000000000000", -999999999999.0, 9999999999999.0, std::nullopt},
       }) {
    // The text is streamed so that a failing row names itself.
    EXPECT_EQ(ParseScaleEdit(c.text, c.lowest, c.highest), c.want) << c.text;
  }
}

// Each row pairs an upper text with a lower text. A refused side counts as zero and sets its own
// flag. A pair is then ordered larger first, so neither an inverted pair nor an equal pair is
// flagged. For example, the third row reads -3 as the upper value and refuses -1e7 as the lower,
// which gives (0, -3) with only the lower flag set.
TEST(ScaleRanges, RawRowsPutTheLargerValueFirstAndCountARefusedEditAsZero) {
  RawRangeEditTexts texts;
  // Every row first gets the valid pair ("1", "0"). Rows the test leaves alone then parse as (1,
  // 0) with no flags, as the check of the sixth row confirms.
  for (RawRangeTexts& t : texts) t = {"1", "0"};
  texts[0] = {"10", "20"};       // lower above upper: (20, 10), neither refused
  texts[1] = {"", "5"};          // upper empty: (5, 0)
  texts[2] = {"-3", "-1e7"};     // lower out of range: (0, -3)
  texts[3] = {"7", "7"};         // equal
  texts[4] = {"abc", "x"};       // both refused: (0, 0)
  const RawRangesParse parse = ParseRawChartRanges(texts);
  EXPECT_EQ(parse.rows[0], (RawRange{20, 10}));
  EXPECT_EQ(parse.rows[1], (RawRange{5, 0}));
  EXPECT_EQ(parse.rows[2], (RawRange{0, -3}));
  EXPECT_EQ(parse.rows[3], (RawRange{7, 7}));
  EXPECT_EQ(parse.rows[4], (RawRange{0, 0}));
  EXPECT_EQ(parse.rows[5], (RawRange{1, 0}));
  // There are eight flags per side. Only the rows with an empty or out-of-range text on that side
  // are true: the second and fifth for the upper side, and the third and fifth for the lower side.
  const std::array<bool, 8> upper = {false, true, false, false, true, false, false, false};
  const std::array<bool, 8> lower = {false, false, true, false, true, false, false, false};
  EXPECT_EQ(parse.upperRejected, upper);
  EXPECT_EQ(parse.lowerRejected, lower);
}

// Analysis rows keep the same rule that a refused edit counts as zero, but they order each pair
// smaller first. Each range reads its texts against its own bounds, so a value refused for one
// quantity can be valid for another.
TEST(ScaleRanges, AnalysisRowsPutTheSmallerValueFirstWithTheirOwnBounds) {
  AnalysisRangeEditTexts texts;
  // Untouched rows parse as (0, 1), which is already in order and unflagged.
  for (AnalysisRangeTexts& t : texts) t = {"0", "1"};
  texts[AnalysisRangeEsr] = {"", "5"};                     // (0, 5), first refused
  texts[AnalysisRangeQ] = {"", "-5"};                      // (-5, 0)
  texts[AnalysisRangeE] = {"10", "2"};                     // (2, 10)
  // The first value is accepted, so the C bound reaches at least that far down. The second value
  // is refused and becomes zero, which gives (-9999999999, 0).
  texts[AnalysisRangeC] = {"-9999999999", "10000000000"};  // the second beyond the C bound
  // The first value 999999 is accepted. The second value -999999.5 lies past the Ilk bound, so it
  // becomes zero and the pair orders to (0, 999999).
  texts[AnalysisRangeIlk] = {"999999", "-999999.5"};
  const AnalysisRangesParse parse = ParseAnalysisChartRanges(texts);
  EXPECT_EQ(parse.rows[AnalysisRangeEsr], (AnalysisRange{0, 5}));
  EXPECT_EQ(parse.rows[AnalysisRangeQ], (AnalysisRange{-5, 0}));
  EXPECT_EQ(parse.rows[AnalysisRangeE], (AnalysisRange{2, 10}));
  EXPECT_EQ(parse.rows[AnalysisRangeC], (AnalysisRange{-9999999999.0, 0}));
  EXPECT_EQ(parse.rows[AnalysisRangeIlk], (AnalysisRange{0, 999999}));
  // There are seven flags in range order. The true entries must line up with the Esr and Q rows
  // (first side) and with the C and Ilk rows (second side).
  const std::array<bool, kAnalysisRangeCount> first = {true, true, false, false, false, false, false};
  const std::array<bool, kAnalysisRangeCount> second = {false, false, false, true, true, false, false};
  EXPECT_EQ(parse.firstRejected, first);
  EXPECT_EQ(parse.secondRejected, second);
}

// ---- Graphs and Results pages ---------------------------------------------------------

GraphsPageInputs Graphs(UiLanguage lang) {
  // These inputs are valid and minimal: every range row is ("1", "0") and the time format is
  // seconds. Each test then changes only the field it checks.
  GraphsPageInputs in;
  in.language = lang;
  for (RawRangeTexts& t : in.rangeTexts) t = {"1", "0"};
  in.timeFormatText = "s";
  return in;
}

TEST(GraphsPage, ViewerButtonsAndCycle) {
  // A row gives the viewer state and then the expected enabling of the open button, the enabling
  // of the paging buttons, and the cycle label text.
  struct Case {
    bool fileChosen, viewed;
    std::int32_t cycle;
    bool open, paging;
    const char* label;
  };
  // The paging buttons stay disabled while nothing is viewed.
  for (const Case& c : std::initializer_list<Case>{
           {false, false, -1, true, false, "?"},
           {false, true, 0, true, true, "0"},
           {true, true, 12345, false, false, "12345"},
           {true, false, 7, false, false, "7"},
       }) {
    GraphsPageInputs in = Graphs(UiLanguage::English);
    in.rawFileChosen = c.fileChosen;
    in.rawFileViewed = c.viewed;
    in.viewedRawCycle = c.cycle;
    FormView view;
    GraphsAndResultsView(in, view);
    EXPECT_EQ(view.Find("ButtonRAWOpn")->enabled, c.open);
    // All eight paging buttons must share one enabling.
    for (const char* b : {"ButtonRawViewM1000", "ButtonRawViewM100", "ButtonRawViewM10", "ButtonRawViewM1",
                          "ButtonRawViewP1", "ButtonRawViewP10", "ButtonRawViewP100", "ButtonRawViewP1000"}) {
      EXPECT_EQ(view.Find(b)->enabled, c.paging) << b << " " << c.fileChosen << c.viewed;
    }
    EXPECT_EQ(view.Find("LabelRawViewClkNm")->text, c.label);
  }
}

// A time format text is recognised in either language whatever the interface language is. An
// unrecognised text writes neither heading.
TEST(GraphsPage, ColumnHeadingsFollowTheTimeFormatTextInEitherLanguage) {
  struct Case {
    const char* text;
    std::optional<TimeFormat> format;
  };
  // Only the exact words count. The plural "days" and the empty text are unrecognised, while "day"
  // and "сут" both mean days.
  for (const Case& c : std::initializer_list<Case>{{"s", TimeFormat::Seconds},
                                                   {"мин", TimeFormat::Minutes},
                                                   {"day", TimeFormat::Days},
                                                   {"сут", TimeFormat::Days},
                                                   {"ЧЧЧ:ММ:СС.0", TimeFormat::Clock},
                                                   {"HHH:MM:SS.0", TimeFormat::Clock},
                                                   {"", std::nullopt},
                                                   {"days", std::nullopt}}) {
    // Each text is tried under all three languages, including None, so recognition must not depend
    // on the interface language.
    for (UiLanguage lang : {UiLanguage::English, UiLanguage::Russian, UiLanguage::None}) {
      GraphsPageInputs in = Graphs(lang);
      in.timeFormatText = c.text;
      FormView view;
      GraphsAndResultsView(in, view);
      // For an unrecognised format both heading labels are left out of the view entirely.
      if (!c.format) {
        EXPECT_EQ(view.Find("Label_RAWNm"), nullptr) << c.text;
        EXPECT_EQ(view.Find("Label_CLKNm"), nullptr) << c.text;
        continue;
      }
      // The page headings must equal what ColumnHeading gives for the same file kind and format.
      EXPECT_EQ(view.Find("Label_RAWNm")->text, ColumnHeading(ResultFileKind::Raw, c.format)) << c.text;
      EXPECT_EQ(view.Find("Label_CLKNm")->text, ColumnHeading(ResultFileKind::Clk, c.format)) << c.text;
    }
  }
  // The days headings as the page shows them, 72 and 117 characters.
  FormView view;
  // Even with the Russian interface the days headings use the Latin quantity and unit names shown
  // below.
  GraphsPageInputs in = Graphs(UiLanguage::Russian);
  in.timeFormatText = "сут";
  GraphsAndResultsView(in, view);
  EXPECT_EQ(*view.Find("Label_RAWNm")->text,
            "   Cycle   Step      Time,d    U,V    I,A  T,°C  ESR,Ohm    Q,Ah    E,Wh");
  EXPECT_EQ(*view.Find("Label_CLKNm")->text,
            "   Cycle   Step       Drt,d   Ue,V   Ie,A Ta,°C ESRa,Ohm    Q,Ah    E,Wh      C,F ESRc,Ohm ESRd,Ohm "
            "Ilk,A EFq,% EFe,%");
}

// With no language the pass still parses ranges and writes colours, visibility and enabling, but
// it writes no captions, lists or dialog filters.
TEST(GraphsPage, WithoutALanguageOnlyTheTextsStay) {
  GraphsPageInputs in = Graphs(UiLanguage::None);
  in.graphsPageActive = true;
  // An empty upper text is refused. The row becomes (5, 0), and only the upper edit is painted
  // with the invalid colour.
  in.rangeTexts[0] = {"", "5"};
  in.rawChartColors[RawColorGrid] = platform::clRed;
  FormView view;
  const RawChartRangeRows rows = GraphsAndResultsView(in, view);
  EXPECT_EQ(rows[0], (RawRange{5, 0}));
  EXPECT_EQ(view.Find("EditChrtRwUMax")->color, platform::InvalidFieldColor);
  EXPECT_EQ(view.Find("EditChrtRwUMin")->color, platform::clWindow);
  EXPECT_EQ(view.Find("Panel_ClrGrid")->color, platform::clRed);
  // The page is marked active, so its raw-view group is written shown.
  EXPECT_EQ(view.Find("GroupB_RawView")->shown, true);
  EXPECT_TRUE(view.Find("ButtonRAWOpn")->enabled.value());
  // A caption control may be written for other properties, but never with a text.
  for (const NamedCaption& c : kGraphsCaptions) {
    const ControlWrite* w = view.Find(c.name);
    EXPECT_TRUE(w == nullptr || !w->text) << c.name;
  }
  EXPECT_EQ(view.Find("ComboBRwDt"), nullptr);
  EXPECT_EQ(view.Find("ChrtPctSaveDialog"), nullptr);

  // With a language: every caption, both dialogs and both lists.
  for (UiLanguage lang : {UiLanguage::English, UiLanguage::Russian}) {
    // With a language, every caption, the picture dialog filter and both lists are written. The
    // cycle list's second entry and the six date entries are checked.
    FormView texts;
    GraphsAndResultsView(Graphs(lang), texts);
    for (const NamedCaption& c : kGraphsCaptions) EXPECT_EQ(texts.Find(c.name)->text, std::string(c.text(lang)));
    EXPECT_EQ(texts.Find("ChrtPctSaveDialog")->filter,
              lang == UiLanguage::English ? "Image (*.bmp)|*.bmp" : "Рисунок (*.bmp)|*.bmp");
    EXPECT_EQ(texts.Find("ComboBRwClkCnt")->items->at(1), lang == UiLanguage::English ? "Curr.+ prev.L" : "Тек.+пред.Л");
    EXPECT_EQ(texts.Find("ComboBRwDt")->items->size(), 6u);
  }
}

// ---- Analysis page and chart -------------------------------------------------------------

TEST(AnalysisPage, RadioCaptionsUseTheirOwnLettersInEachLanguage) {
  // The Russian pass uses an EFe row whose first text has a decimal comma. The expected result is
  // a refused edit painted invalid and a row of (0, 2).
  FormView view;
  AnalysisPageInputs in;
  in.language = UiLanguage::Russian;
  for (AnalysisRangeTexts& t : in.rangeTexts) t = {"0", "1"};
  in.rangeTexts[AnalysisRangeEFe] = {"1,5", "2"};
  const AnalysisChartRangeRows rows = AnalysisPageView(in, view);
  // The Russian Ta ends in the Cyrillic Es, the capacitance radio begins
  // with the Latin C, its scale label with the Cyrillic Es.
  EXPECT_EQ(view.Find("RadioBAnLTa")->text, "Ta, \u00B0\u0421");
  EXPECT_EQ(view.Find("RadioBAnRC")->text, "C, \u0424");
  EXPECT_EQ(view.Find("LabelCkSclC")->text, "\u0421,\u0424");
  EXPECT_EQ(view.Find("RadioBAnRNone")->text, "Нет");
  EXPECT_EQ(view.Find("OpenDialogClkRz")->filter, "Результаты (*.txt)|*.txt");
  // The page was not made active here, so this group is written hidden.
  EXPECT_EQ(view.Find("GroupBAnB")->shown, false);
  EXPECT_EQ(view.Find("Edit_AnEFe1")->color, platform::InvalidFieldColor);
  EXPECT_EQ(rows[AnalysisRangeEFe], (AnalysisRange{0, 2}));

  // The same inputs are reused. Only the language changes, and the page becomes active.
  FormView english;
  in.language = UiLanguage::English;
  in.analysisPageActive = true;
  AnalysisPageView(in, english);
  // In English the degree sign is followed by a Latin C rather than the Cyrillic one.
  EXPECT_EQ(english.Find("RadioBAnLTa")->text, "Ta, \u00B0C");
  EXPECT_EQ(english.Find("GroupBClkRzOpn")->shown, true);
  for (const NamedCaption& c : kAnalysisCaptions) EXPECT_EQ(english.Find(c.name)->text, std::string(c.text(UiLanguage::English)));
}

// The temperature range is given larger value first, yet the Ta axis is expected to run from -20
// to 100, so the view orders it. The byTa flag is always the opposite of byCycle.
AnalysisAxesInputs Axes(std::optional<AnalysisParam> left, std::optional<AnalysisParam> right, bool byCycle) {
  AnalysisAxesInputs in;
  in.language = UiLanguage::English;
  in.left = left;
  in.right = right;
  in.byCycle = byCycle;
  in.byTa = !byCycle;
  in.temperatureRange = {100, -20};
  // There are seven pairs in range order. The tests below rely on ESR as (0, 0.06), Q as (-1, 5),
  // C as (0, 1000) and EFq as (50, 100).
  in.ranges = {{{0, 0.06}, {-1, 5}, {0, 20}, {0, 1000}, {0, 1}, {50, 100}, {60, 100}}};
  return in;
}

// The left parameter adds "X(N)," with its comma. The right parameter adds "Y(N)" and closes with
// a period, and None on the right still adds the period. A side with no radio chosen (nullopt)
// adds nothing, so "Ilk(N)," has no period. N becomes Ta when the bottom axis is temperature.
// "Object: name." leads only when the name is not empty.
TEST(AnalysisChartAxes, TitlesCarryTheFragmentsOfBothSides) {
  using P = AnalysisParam;
  struct Case {
    std::optional<P> left, right;
    bool byCycle;
    const char* object;
    UiLanguage lang;
    const char* title;
  };
  for (const Case& c : std::initializer_list<Case>{
           {P::None, P::None, true, "", UiLanguage::English, "Analysis graphs."},
           {P::None, P::None, true, "CELL-7", UiLanguage::English, "Object: CELL-7. Analysis graphs."},
           {P::Q, P::ESRa, true, "CELL-7", UiLanguage::English, "Object: CELL-7. Analysis graphs Q(N), ESRa(N)."},
           {P::Q, P::None, true, "", UiLanguage::English, "Analysis graphs Q(N),."},
           {P::None, P::ESRc, false, "", UiLanguage::English, "Analysis graphs ESRc(Ta)."},
           {P::Ta, P::EFe, false, "Ячейка", UiLanguage::Russian, "Объект: Ячейка. Графики анализа Ta(Ta), EFe(Ta)."},
           {std::nullopt, P::C, true, "", UiLanguage::Russian, "Графики анализа C(N)."},
           {P::Ilk, std::nullopt, true, "", UiLanguage::English, "Analysis graphs Ilk(N),"},
       }) {
    AnalysisAxesInputs in = Axes(c.left, c.right, c.byCycle);
    in.objectName = c.object;
    in.language = c.lang;
    FormView view;
    const AnalysisChartDress dress = AnalysisChartAxesView(in, view);
    EXPECT_EQ(dress.title, c.title);
    const bool english = c.lang == UiLanguage::English;
    // The bottom title follows byCycle. In Russian the temperature unit ends in the Cyrillic
    // letter.
    EXPECT_EQ(dress.bottomTitle, c.byCycle ? (english ? "Cycles" : "Циклы заряда-разряда")
                                           : (english ? "Ta, \u00B0C" : "Ta, \u00B0\u0421"));
  }
}

TEST(AnalysisChartAxes, AVeryLongObjectNameIsCutInTheTitle) {
  AnalysisAxesInputs in = Axes(AnalysisParam::Q, AnalysisParam::None, true);
  // A name of a million characters is used. The expected title cuts it with the same
  // platform::ShownText used for other shown texts.
  in.objectName = std::string(1000000, 'x');
  in.language = UiLanguage::English;
  FormView view;
  EXPECT_EQ(AnalysisChartAxesView(in, view).title,
            "Object: " + platform::ShownText(in.objectName) + ". Analysis graphs Q(N),.");
}

// Each parameter is tried on both sides. A real range gets visible labels and an increment of one
// twelfth of its span; for Ta that is (100 - -20) / 12 = 10.
TEST(AnalysisChartAxes, RangesLabelsAndTitlesOfEachSide) {
  using P = AnalysisParam;
  struct Case {
    std::optional<P> param;
    double min, max;
    bool labels;
    std::optional<std::string> title;
  };
  for (const Case& c : std::initializer_list<Case>{
           {P::Ta, -20, 100, true, "Ta, \u00B0C"},
           {P::ESRa, 0, 0.06, true, "ESRa, Ohm"},
           {P::ESRc, 0, 0.06, true, "ESRc, Ohm"},
           {P::ESRd, 0, 0.06, true, "ESRd, Ohm"},
           {P::Q, -1, 5, true, "Q, Ah"},
           {P::EFq, 50, 100, true, "EFq, %"},
           // None: (0, 0), no labels, an empty title; no radio: the title stays.
           {P::None, -0.5, 0.5, false, ""},
           {std::nullopt, -0.5, 0.5, false, std::nullopt},
       }) {
    for (bool leftSide : {true, false}) {
      // The unused side is set to None so that only the side under test carries a parameter.
      AnalysisAxesInputs in = leftSide ? Axes(c.param, P::None, true) : Axes(P::None, c.param, true);
      FormView view;
      const AnalysisChartDress dress = AnalysisChartAxesView(in, view);
      const ChartAxis& axis = leftSide ? dress.left : dress.right;
      EXPECT_EQ(axis.min, c.min);
      EXPECT_EQ(axis.max, c.max);
      EXPECT_EQ(axis.labelsVisible, c.labels);
      EXPECT_EQ(axis.title, c.title);
      if (c.labels) {
        // The double comparison allows rounding, for example 0.06 / 12 = 0.005.
        EXPECT_DOUBLE_EQ(axis.increment, (c.max - c.min) / 12);
      }
    }
  }
  // A chosen pair of two refused edits is (0, 0) as well.
  AnalysisAxesInputs refused = Axes(P::C, P::None, true);
  // A (0, 0) range, as two refused edits give, hides the labels just as None does.
  refused.ranges[AnalysisRangeC] = {0, 0};
  FormView view;
  EXPECT_FALSE(AnalysisChartAxesView(refused, view).left.labelsVisible);
  // Another zero-width range keeps its labels, widened around its value.
  refused.ranges[AnalysisRangeC] = {5, 5};
  // Only the direction of the widening is pinned, not its amount.
  const ChartAxis five = AnalysisChartAxesView(refused, view).left;
  EXPECT_TRUE(five.labelsVisible);
  EXPECT_LT(five.min, 5);
  EXPECT_GT(five.max, 5);
  // With no language the texts stay and both axes stand at (0, 0).
  AnalysisAxesInputs none = Axes(P::Q, P::E, true);
  // With no language the titles are left unwritten. Both axes also fall back to the hidden-label
  // (0, 0) case even though Q and E are chosen.
  none.language = UiLanguage::None;
  const AnalysisChartDress dress = AnalysisChartAxesView(none, view);
  EXPECT_EQ(dress.title, std::nullopt);
  EXPECT_EQ(dress.bottomTitle, std::nullopt);
  EXPECT_EQ(dress.left.title, std::nullopt);
  EXPECT_FALSE(dress.left.labelsVisible);
  EXPECT_FALSE(dress.right.labelsVisible);
}

// The open button follows the chosen file alone. The instant step-end check box is enabled only
// when the group is both linked and idle, as the third and fourth rows show.
TEST(AnalysisChartAxes, ColoursSwatchesAndTheLastEnablingOfThePass) {
  struct Case {
    bool fileChosen, linked, idle;
    bool open, instantStepEnd;
  };
  for (const Case& c : std::initializer_list<Case>{{false, true, true, true, true},
                                                   {true, true, true, false, true},
                                                   {false, true, false, true, false},
                                                   {false, false, true, true, false}}) {
    AnalysisAxesInputs in = Axes(AnalysisParam::Q, AnalysisParam::E, true);
    in.rawFileChosen = c.fileChosen;
    in.groupLinked = c.linked;
    in.groupIdle = c.idle;
    in.points = true;
    // Colour order: the first goes to the left swatch, the second to the right series, the third
    // to the chart field, and the fourth to the grid swatch.
    in.colors = {platform::clLime, platform::clRed, platform::clBlack, platform::clGray};
    FormView view;
    const AnalysisChartDress dress = AnalysisChartAxesView(in, view);
    EXPECT_EQ(view.Find("BClkRzOpn")->enabled, c.open);
    EXPECT_EQ(view.Find("ChckBFstStpEndDis")->enabled, c.instantStepEnd);
    EXPECT_TRUE(dress.markersVisible);
    EXPECT_EQ(dress.field, platform::clBlack);
    EXPECT_EQ(dress.rightSeries, platform::clRed);
    EXPECT_EQ(view.Find("Panel_ClrAnLCh1")->color, platform::clLime);
    EXPECT_EQ(view.Find("Panel_ClrAnGrid")->color, platform::clGray);
    // The two enablings are the last writes of the pass.
    const auto& writes = view.Writes();
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2].name, "BClkRzOpn");
    EXPECT_EQ(writes.back().name, "ChckBFstStpEndDis");
  }
}

}  // namespace
}  // namespace station
