// Both charts on the real main window (offscreen): drawn from result lines,
// their axes and titles in both languages, the colour panels, the redraw
// throttle and the deferred redraw, a long cycle read a part at a time, and
// the images saved as BMP files.

#include "charts/charts_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QColorDialog>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QValueAxis>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/form_widgets.h"
#include "app/palette.h"
#include "charts/raw_chart.h"
#include "platform/text_files.h"
#include "refresh/charts_view.h"
#include "refresh/refresh_form.h"
#include "result_lines.h"
#include "settings/settings_form.h"
#include "tests/support/watchdog.h"
#include "tests/support/window_fixture.h"

namespace {

using chart_test::RawValues;
using chart_test::Summary;
namespace fs = std::filesystem;

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

Summary CycleSummary(const char* cycle) {
  Summary s;
  s.cycle = cycle;
  return s;
}

std::vector<QPointF> PointsOf(const QXYSeries* s) {
  const QList<QPointF> list = s->points();
  return {list.begin(), list.end()};
}

class ChartsFormTest : public windowtest::WindowTest {
 protected:
  // The lines of the cycle in progress, as the recorder leaves them.
  void CurrentCycle(int cycle, const std::vector<RawValues>& values) {
    station::RunState& run = MF->Station.Run;
    run.MemoRwRz0.Clear();
    for (const std::string& line : chart_test::RawMemo(cycle, values)) run.MemoRwRz0.Append(line);
    ++run.MemoRwRz0Generation;
    run.RawMemoCycle = cycle;
    run.PrevRawMemoCycle = cycle - 1;
  }
  void ClkLines(const std::vector<Summary>& summaries) {
    station::RunState& run = MF->Station.Run;
    run.Memo_Ch1ClkRz.Clear();
    run.Memo_Ch1ClkRz.Append("Object: Cell 7");
    run.Memo_Ch1ClkRz.Append(station::ColumnHeading(station::ResultFileKind::Clk, station::TimeFormat::Hours));
    for (const Summary& s : summaries) run.Memo_Ch1ClkRz.Append(s.Line());
  }
  void Scale(QLineEdit* upper, QLineEdit* lower, const char* max, const char* min) {
    upper->setText(Q(max));
    lower->setText(Q(min));
  }
  // Ten seconds apart, U rising from 3.0 V, discharging from 2 A on.
  static std::vector<RawValues> Discharge(int lines) {
    std::vector<RawValues> v;
    for (int k = 0; k < lines; ++k) {
      v.push_back({10.0 * k, 3.0 + 0.05 * k, -2 - 0.1 * k, 25, 0.02, -0.01 * k, -0.03 * k});
    }
    return v;
  }
  void English() { SetItemIndexSilently(MF->ComboBLang, 0); }
  void Russian() { SetItemIndexSilently(MF->ComboBLang, 1); }
};

// ---- Raw chart -------------------------------------------------------------------

TEST_F(ChartsFormTest, RawChartDrawsTheCycleWithItsAxesAndTitlesInBothLanguages) {
  CurrentCycle(5, Discharge(11));
  MF->Station.Charts.RawChartObjectName = "Cell 7";
  Scale(MF->EditChrtRwUMax, MF->EditChrtRwUMin, "5", "0");
  Scale(MF->EditChrtRwIMax, MF->EditChrtRwIMin, "-10", "10");  // typed the wrong way round
  RefreshMainForm(*MF);
  RedrawRawChart(*MF);

  std::vector<QPointF> u, i;
  for (int k = 0; k < 11; ++k) {
    u.emplace_back(10.0 * k, 3.0 + 0.05 * k);
    i.emplace_back(10.0 * k, -2 - 0.1 * k);
  }
  EXPECT_EQ(PointsOf(MF->ChrtRwSrsL0), u);
  EXPECT_EQ(PointsOf(MF->ChrtRwSrsR0), i);
  EXPECT_TRUE(MF->ChrtRwSrsL1->points().isEmpty());

  const QValueAxis* left = MF->ChrtRwLeftAxis;
  EXPECT_EQ(left->min(), 0);
  EXPECT_EQ(left->max(), 5);
  EXPECT_EQ(left->tickType(), QValueAxis::TicksDynamic);
  EXPECT_EQ(left->tickAnchor(), 0);
  EXPECT_DOUBLE_EQ(left->tickInterval(), 5.0 / 12);
  EXPECT_EQ(MF->ChrtRwRightAxis->min(), -10);
  EXPECT_EQ(MF->ChrtRwRightAxis->max(), 10);
  // 100 s in seconds: 0 to 110 by 10 with four minor ticks.
  const QValueAxis* bottom = MF->ChrtRwBottomAxis;
  EXPECT_EQ(bottom->min(), 0);
  EXPECT_EQ(bottom->max(), 110);
  EXPECT_EQ(bottom->tickInterval(), 10);
  EXPECT_EQ(bottom->minorTickCount(), 4);

  EXPECT_EQ(MF->ChrtRwChart->title(), "Object: Cell 7. Graphs U(t), I(t).");
  EXPECT_EQ(left->titleText(), "Voltage, V");
  EXPECT_EQ(MF->ChrtRwRightAxis->titleText(), Q("Current, \u0410"));
  EXPECT_EQ(bottom->titleText(), "Time, s");

  Russian();
  RefreshMainForm(*MF);
  RedrawRawChart(*MF);
  EXPECT_EQ(MF->ChrtRwChart->title(), Q("Объект: Cell 7. Графики U(t), I(t)."));
  EXPECT_EQ(left->titleText(), Q("Напряжение, В"));
  EXPECT_EQ(MF->ChrtRwRightAxis->titleText(), Q("Ток, А"));
  EXPECT_EQ(bottom->titleText(), Q("Время, с"));

  // An X-Y view: one series, the bottom axis from the X quantity's scale.
  English();
  SetItemIndexSilently(MF->ComboBChrtRwPrmSlct, static_cast<int>(station::RawChartPair::IOfU));
  ComboBChrtRwPrmSlctChange(*MF);
  EXPECT_EQ(MF->ChrtRwChart->title(), "Object: Cell 7. Graph I(U)");
  EXPECT_EQ(bottom->min(), 0);
  EXPECT_EQ(bottom->max(), 5);
  EXPECT_EQ(bottom->titleText(), "Voltage, V");
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 11);
  EXPECT_TRUE(MF->ChrtRwSrsR0->points().isEmpty());

  // Both edits of a scale refused: the axis keeps a width around 0.
  Scale(MF->EditChrtRwIMax, MF->EditChrtRwIMin, "", "x");
  ComboBRwDtChange(*MF);
  EXPECT_LT(left->min(), 0);
  EXPECT_GT(left->max(), 0);
  EXPECT_GT(left->tickInterval(), 0);
}

// The chart component reads a title as markup, the labels would too: an
// object or file name holding "<" or "&" is shown as written.
TEST_F(ChartsFormTest, NamesWithMarkupCharactersAreShownAsWritten) {
  const std::string name = "<b>A&B</b> <br>";
  CurrentCycle(5, Discharge(11));
  ClkLines({});
  MF->Station.Charts.RawChartObjectName = MF->Station.Charts.AnalysisObjectName = name;
  RefreshMainForm(*MF);
  RedrawRawChart(*MF);
  RedrawAnalysisChart(*MF);
  const auto shown = [](const QString& markup) {
    QTextDocument document;
    document.setHtml(markup);
    return document.toPlainText().toStdString();
  };
  EXPECT_EQ(shown(MF->ChrtRwChart->title()), "Object: " + name + ". Graphs U(t), I(t).");
  EXPECT_EQ(shown(MF->ChrtCkChart->title()).rfind("Object: " + name + ". ", 0), 0u) << shown(MF->ChrtCkChart->title());
  for (const QLabel* label : MF->findChildren<QLabel*>()) {
    EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
  }
}

TEST_F(ChartsFormTest, RawChartColoursFieldGridAndHollowMarkers) {
  CurrentCycle(5, Discharge(11));
  RedrawRawChart(*MF);
  const station::ChartState& charts = MF->Station.Charts;
  EXPECT_EQ(MF->ChrtRwSrsL0->color(), ToQColor(charts.RawChartColors[station::RawColorU]));
  EXPECT_EQ(MF->ChrtRwSrsR0->color(), QColor(255, 0, 0));
  EXPECT_EQ(MF->ChrtRwChart->plotAreaBackgroundBrush().color(), QColor(0, 0, 0));
  EXPECT_EQ(MF->ChrtRwLeftAxis->gridLineColor(), QColor(64, 64, 64));
  EXPECT_EQ(MF->ChrtRwBottomAxis->minorGridLineColor(), QColor(64, 64, 64));
  EXPECT_TRUE(MF->ChrtRwSrsL0->lightMarker().isNull());

  // The Points box redraws at once with hollow markers: outlined in the
  // series colour, filled with the field.
  MF->CheckB_ChrtPnts->setChecked(true);
  const QImage marker = MF->ChrtRwSrsR0->lightMarker();
  ASSERT_FALSE(marker.isNull());
  EXPECT_EQ(marker.pixelColor(marker.width() / 2, 0), QColor(255, 0, 0));
  EXPECT_EQ(marker.pixelColor(marker.width() / 2, marker.height() / 2), QColor(0, 0, 0));
  MF->CheckB_ChrtPnts->setChecked(false);
  EXPECT_TRUE(MF->ChrtRwSrsR0->lightMarker().isNull());
}

TEST_F(ChartsFormTest, PeriodicRedrawsWaitForTheThrottleAndTheGraphsPage) {
  ASSERT_EQ(MF->PageControl->currentWidget(), MF->TabSheetCharts);
  MF->ChrtRwTmr->stop();  // its ticks are given by hand
  CurrentCycle(5, Discharge(3));
  for (int k = 0; k < 5; ++k) ChrtRwTmrTimer(*MF);
  RefreshMainForm(*MF);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 3);

  const auto addLine = [&](int k) {
    MF->Station.Run.MemoRwRz0.Append(chart_test::RawLine(5, Discharge(k + 1).back()));
  };
  addLine(3);
  for (int tick = 0; tick < 4; ++tick) {
    ChrtRwTmrTimer(*MF);
    RefreshMainForm(*MF);
    EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 3) << tick;
  }
  ChrtRwTmrTimer(*MF);
  RefreshMainForm(*MF);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 4);

  // On another page the passes leave the chart; a direct redraw does not
  // wait.
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetResults));
  addLine(4);
  for (int k = 0; k < 5; ++k) ChrtRwTmrTimer(*MF);
  RefreshMainForm(*MF);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 4);
  CheckB_ChrtPntsClick(*MF);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 5);

  // A list set by code redraws nothing; the operator's choice does.
  addLine(5);
  SetItemIndexSilently(MF->ComboBRwClkCnt, 2);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 5);
  emit MF->ComboBRwClkCnt->activated(2);
  EXPECT_EQ(MF->ChrtRwSrsL0->points().size(), 6);
}

TEST_F(ChartsFormTest, ALongCycleIsReadAPartAtATimeAndDrawsWhatAWholeReadDraws) {
  std::vector<RawValues> values;
  for (int k = 0; k < 200000; ++k) values.push_back({0.1 * k, 3.0 + 0.2 * std::sin(k * 1e-3), -1.5, 25, 0.01});
  CurrentCycle(5, values);
  QApplication::processEvents();  // the window's first paint
  // The redraw returns to the event loop with the cycle read only in part
  // and nothing drawn yet; each further part runs from the event loop.
  RedrawRawChart(*MF);
  ASSERT_TRUE(RawChartRedrawPending(*MF));
  EXPECT_LT(MF->Station.Charts.RawScans[0].linesRead, values.size());
  EXPECT_EQ(MF->ChrtRwSrsL0->count(), 0);
  int parts = 1;
  for (; RawChartRedrawPending(*MF) && parts < 10000; ++parts) QApplication::processEvents();
  EXPECT_GT(parts, 2);
  EXPECT_FALSE(RawChartRedrawPending(*MF));

  // The points shown are those of a whole read, reduced to the plot.
  station::ChartState fresh;
  station::RawChartInputs in;
  in.current = {MF->Station.Run.MemoRwRz0.Lines(), 5, 1};
  const station::RawChartModel model = station::BuildRawChart(fresh, in);
  ASSERT_EQ(model.series[station::SeriesL0].points.size(), 200000u);
  const std::vector<QPointF> shown = PointsOf(MF->ChrtRwSrsL0);
  EXPECT_LT(shown.size(), 20000u);
  EXPECT_EQ(shown.front(), QPointF(0, 3.0));
  const station::ChartPoint last = model.series[station::SeriesL0].points.back();
  EXPECT_EQ(shown.back(), QPointF(last.x, last.y));
}

// ---- Analysis chart --------------------------------------------------------------

TEST_F(ChartsFormTest, AnalysisChartDrawsTheCycleSummariesOnTheAxesOfThePass) {
  std::vector<Summary> summaries;
  for (int c = 0; c <= 12; ++c) {
    Summary s = chart_test::Summary{};
    s.cycle = std::to_string(c);
    s.q = std::to_string(-c) + ".5";
    s.esra = "0.0" + std::to_string(10 + c);
    s.ta = std::to_string(20 + c) + ".0";
    summaries.push_back(s);
  }
  ClkLines(summaries);
  MF->Station.Charts.AnalysisObjectName = "Cell 7";
  MF->Edit_AnQ1->setText("20");
  MF->Edit_AnQ2->setText("-2");
  MF->Edit_AnESR1->setText("0");
  MF->Edit_AnESR2->setText("0.05");
  SetRadioChecked(MF->RadioBAnRESRa, true);
  SetRadioChecked(MF->RadioBAnLQ, true);
  SetRadioChecked(MF->RadioBAnBN, true);  // redraws through the left Q handler

  const std::vector<QPointF> left = PointsOf(MF->SrsAnL);
  ASSERT_EQ(left.size(), 13u);
  EXPECT_EQ(left[3], QPointF(3, 3.5));  // Q drawn negated: "-3.5"
  EXPECT_EQ(left[0], QPointF(0, -0.5));
  EXPECT_EQ(PointsOf(MF->SrsAnR)[12], QPointF(12, 0.022));
  // 12 cycles: 0 to 13 by 1.
  EXPECT_EQ(MF->ChrtCkBottomAxis->min(), 0);
  EXPECT_EQ(MF->ChrtCkBottomAxis->max(), 13);
  EXPECT_EQ(MF->ChrtCkBottomAxis->tickInterval(), 1);
  EXPECT_EQ(MF->ChrtCkLeftAxis->min(), -2);
  EXPECT_EQ(MF->ChrtCkLeftAxis->max(), 20);
  EXPECT_DOUBLE_EQ(MF->ChrtCkLeftAxis->tickInterval(), 22.0 / 12);
  EXPECT_EQ(MF->ChrtCkChart->title(), "Object: Cell 7. Analysis graphs Q(N), ESRa(N).");
  EXPECT_EQ(MF->ChrtCkLeftAxis->titleText(), "Q, Ah");
  EXPECT_EQ(MF->ChrtCkBottomAxis->titleText(), "Cycles");
  EXPECT_EQ(MF->SrsAnL->color(), QColor(0, 255, 0));

  // Hiding cycle 0 removes its points; the axis still counts cycle 12.
  MF->CheckB_Clk0Hd->setChecked(true);
  EXPECT_EQ(MF->SrsAnL->points().size(), 12);
  // Over Ta: the raw chart's temperature scale, the Russian titles.
  Russian();
  Scale(MF->EditChrtRwTMax, MF->EditChrtRwTMin, "40", "10");
  SetRadioChecked(MF->RadioBAnBTa, true);
  EXPECT_EQ(MF->ChrtCkBottomAxis->min(), 10);
  EXPECT_EQ(MF->ChrtCkBottomAxis->max(), 40);
  EXPECT_EQ(PointsOf(MF->SrsAnL)[0], QPointF(21, 1.5));
  EXPECT_EQ(MF->ChrtCkBottomAxis->titleText(), Q("Ta, °С"));
  EXPECT_EQ(MF->ChrtCkChart->title(), Q("Объект: Cell 7. Графики анализа Q(Ta), ESRa(Ta)."));
  // No quantity on the right: (0, 0) without labels.
  SetRadioChecked(MF->RadioBAnRNone, true);
  EXPECT_TRUE(MF->SrsAnR->points().isEmpty());
  EXPECT_FALSE(MF->ChrtCkRightAxis->labelsVisible());
  EXPECT_LT(MF->ChrtCkRightAxis->min(), MF->ChrtCkRightAxis->max());
}

TEST_F(ChartsFormTest, TheDeferredRedrawFiresOnce2000msAfterTheFirstArming) {
  ClkLines({CycleSummary("1")});
  SetRadioChecked(MF->RadioBAnLQ, true);
  SetRadioChecked(MF->RadioBAnBN, true);
  std::vector<qint64> firings;
  QElapsedTimer clock;
  QObject::connect(MF->ChrtCkTmr, &QTimer::timeout, [&] { firings.push_back(clock.elapsed()); });
  const auto wait = [](int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
  };

  clock.start();
  ArmAnalysisRedrawTimer(*MF, 2000);
  EXPECT_EQ(MF->ChrtCkTmr->interval(), 2000);
  ClkLines({CycleSummary("1"), CycleSummary("2")});
  wait(500);
  // A second cycle end keeps the time of the first: the timer is not
  // started again.
  const int left = MF->ChrtCkTmr->remainingTime();
  ArmAnalysisRedrawTimer(*MF, 2000);
  EXPECT_LE(MF->ChrtCkTmr->remainingTime(), left);
  // It fires, not before its time, and then stays idle: once.
  watchdog::Until([&] { return !firings.empty(); }, [] { QApplication::processEvents(QEventLoop::AllEvents, 5); });
  ASSERT_EQ(firings.size(), 1u);
  EXPECT_GE(firings[0], 1990);
  EXPECT_EQ(MF->SrsAnL->points().size(), 2);
  EXPECT_FALSE(MF->ChrtCkTmr->isActive());

  // A radio button set off redraws nothing; one set on redraws at once
  // and drops the pending redraw.
  ArmAnalysisRedrawTimer(*MF, 2000);
  ASSERT_TRUE(MF->ChrtCkTmr->isActive());
  SetRadioChecked(MF->RadioBAnLQ, false);
  EXPECT_TRUE(MF->ChrtCkTmr->isActive());
  SetRadioChecked(MF->RadioBAnLE, true);
  EXPECT_FALSE(MF->ChrtCkTmr->isActive());
  // Armed again afterwards, it fires again.
  ArmAnalysisRedrawTimer(*MF, 2000);
  EXPECT_TRUE(MF->ChrtCkTmr->isActive());
}

// ---- The pages in the refresh pass ---------------------------------------------------

TEST_F(ChartsFormTest, TheChartPagesFollowTheLanguageAndThePage) {
  SetItemIndexSilently(MF->ComboBRwDt, 4);
  SetItemIndexSilently(MF->ComboB_TmFrmt, 3);  // days
  MF->Station.Charts.Viewer.ViewedRawCycle = 12345;
  const auto caption = [&](std::string_view name) -> QString {
    QObject* o = MF->findChild<QObject*>(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    if (auto* b = qobject_cast<QAbstractButton*>(o)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(o)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(o)) return g->title();
    ADD_FAILURE() << name;
    return {};
  };
  for (platform::UiLanguage lang : {platform::UiLanguage::Russian, platform::UiLanguage::English}) {
    SetItemIndexSilently(MF->ComboBLang, lang == platform::UiLanguage::English ? 0 : 1);
    RefreshMainForm(*MF);
    for (const station::NamedCaption& c : station::kGraphsCaptions) {
      EXPECT_EQ(caption(c.name), QString::fromUtf8(c.text(lang).data())) << c.name;
    }
    for (const station::NamedCaption& c : station::kAnalysisCaptions) {
      EXPECT_EQ(caption(c.name), QString::fromUtf8(c.text(lang).data())) << c.name;
    }
    EXPECT_EQ(MF->RadioBAnLE->text(), lang == platform::UiLanguage::English ? Q("E, Wh") : Q("E, Вт·ч"));
    EXPECT_EQ(MF->ChrtPctSaveDialog->Title, QString::fromUtf8(station::kGraphsDialogs[1].title(lang).data()));
    EXPECT_EQ(MF->OpenDialogClkRz->Filter, QString::fromUtf8(station::kAnalysisDialog.filter(lang).data()));
    // The lists keep their choice.
    EXPECT_EQ(MF->ComboBRwDt->currentIndex(), 4);
    EXPECT_EQ(MF->ComboBRwDt->currentText(), lang == platform::UiLanguage::English ? Q("500 points") : Q("500 точек"));
    EXPECT_EQ(MF->ComboBRwClkCnt->itemText(2), lang == platform::UiLanguage::English ? Q("Curr.+ prev.B") : Q("Тек.+пред.З"));
    // The headings are English in both languages.
    EXPECT_TRUE(MF->Label_RAWNm->text().contains("Time,d"));
    EXPECT_TRUE(MF->Label_CLKNm->text().contains("Drt,d"));
    EXPECT_EQ(MF->LabelRawViewClkNm->text(), "12345");
  }
  // The floating groups of each page, within one pass.
  EXPECT_FALSE(MF->GroupB_RawView->isHidden());
  EXPECT_TRUE(MF->GroupBAnB->isHidden());
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetAnalysis));
  RefreshMainForm(*MF);
  EXPECT_TRUE(MF->GroupB_RawView->isHidden());
  EXPECT_TRUE(MF->GroupB_ChrtRwSt->isHidden());
  EXPECT_FALSE(MF->GroupBAnB->isHidden());
  EXPECT_FALSE(MF->GroupBClkRzOpn->isHidden());

  // The viewer's buttons and the CLK open button follow the result file.
  EXPECT_TRUE(MF->ButtonRAWOpn->isEnabled());
  EXPECT_FALSE(MF->ButtonRawViewP1->isEnabled());  // nothing viewed
  MF->Station.Charts.Viewer.ViewedRawFile = "/results/cell_00000012.txt";
  RefreshMainForm(*MF);
  EXPECT_TRUE(MF->ButtonRawViewP1->isEnabled());
  MF->Station.Run.Files.RawFileName = "/results/run.txt";
  RefreshMainForm(*MF);
  EXPECT_FALSE(MF->ButtonRAWOpn->isEnabled());
  EXPECT_FALSE(MF->ButtonRawViewM1000->isEnabled());
  EXPECT_FALSE(MF->BClkRzOpn->isEnabled());
  // A scale edit out of its bounds is painted and counts as 0.
  MF->EditChrtRwTMax->setText("1000000");
  MF->EditChrtRwTMin->setText("-5");
  RefreshMainForm(*MF);
  EXPECT_EQ(MF->EditChrtRwTMax->palette().color(QPalette::Base), QColor(255, 175, 175));
  EXPECT_EQ(MF->Station.Charts.RawChartRanges[4], (station::RawRange{0, -5}));
}

// ---- Colour panels ----------------------------------------------------------------------

// Confirms the colour dialog with `color`, or cancels it when invalid.
ColorDialogRunner Choose(const QColor& color) {
  return [color](TColorDialog& dialog, QWidget*) {
    if (!color.isValid()) return false;
    dialog.Color = color;
    return true;
  };
}

TEST_F(ChartsFormTest, ARawColourRepaintsAtOnceAndAnAnalysisColourIsAlsoSaved) {
  const std::string settings = (dir.path() + QStringLiteral("/Settings.bin")).toStdString();
  CurrentCycle(5, Discharge(4));
  SaveSettingsFile(*MF);
  const auto line = [&](int n) {
    platform::LineList lines;
    EXPECT_TRUE(lines.LoadFile(settings));
    return lines.Line(n);
  };
  ASSERT_EQ(line(551), "65280");  // RawChartColors U
  ASSERT_EQ(line(581), "65280");  // AnalysisChartColors LeftSeries

  // Cancelled: nothing changes.
  ChooseChartColor(*MF, station::ColorPanel::U, Choose(QColor()));
  EXPECT_EQ(MF->Station.Charts.RawChartColors[station::RawColorU], platform::clLime);

  // A raw colour: the swatch and the series at once (from the Results
  // page too), the file at the next save.
  SetActivePageSilently(MF->PageControl, MF->PageControl->indexOf(MF->TabSheetResults));
  ChooseChartColor(*MF, station::ColorPanel::U, Choose(QColor(0, 0, 255)));
  EXPECT_EQ(MF->Station.Charts.RawChartColors[station::RawColorU], platform::clBlue);
  EXPECT_EQ(MF->Panel_ClrU->Color(), QColor(0, 0, 255));
  EXPECT_EQ(MF->ChrtRwSrsL0->color(), QColor(0, 0, 255));
  EXPECT_EQ(line(551), "65280");
  ChooseChartColor(*MF, station::ColorPanel::Grid, Choose(QColor(1, 2, 3)));
  EXPECT_EQ(MF->ChrtRwLeftAxis->gridLineColor(), QColor(1, 2, 3));

  // An analysis colour: the chart, the swatch and the file.
  ChooseChartColor(*MF, station::ColorPanel::AnalysisLeft, Choose(QColor(255, 0, 255)));
  EXPECT_EQ(MF->SrsAnL->color(), QColor(255, 0, 255));
  EXPECT_EQ(MF->Panel_ClrAnLCh1->Color(), QColor(255, 0, 255));
  EXPECT_EQ(line(581), std::to_string(0xFF00FF));
  EXPECT_EQ(line(551), std::to_string(0xFF0000));  // the raw colour went with it
  ChooseChartColor(*MF, station::ColorPanel::AnalysisField, Choose(QColor(10, 20, 30)));
  EXPECT_EQ(MF->ChrtCkChart->plotAreaBackgroundBrush().color(), QColor(10, 20, 30));
  EXPECT_EQ(line(605), std::to_string(30 << 16 | 20 << 8 | 10));
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(ChartsFormTest, TheColourDialogOpensWithTheColourLastChosenInIt) {
  // The real dialog, answered once it shows: each run records the colour it
  // opened with, then confirms a colour or is cancelled.
  std::vector<QColor> openedWith;
  const auto answer = [&](const QColor& pick) {
    QTimer::singleShot(0, [&, pick] {
      auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      openedWith.push_back(dialog->currentColor());
      if (pick.isValid()) {
        dialog->setCurrentColor(pick);
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
  };
  const ColorDialogRunner real = [](TColorDialog& d, QWidget* parent) { return d.Execute(parent); };
  answer(QColor(0, 128, 0));
  ChooseChartColor(*MF, station::ColorPanel::Q, real);
  answer(QColor());
  ChooseChartColor(*MF, station::ColorPanel::E, real);
  answer(QColor());
  ChooseChartColor(*MF, station::ColorPanel::AnalysisGrid, real);
  ASSERT_EQ(openedWith.size(), 3u);
  EXPECT_EQ(openedWith[0], QColor(Qt::black));
  EXPECT_EQ(openedWith[1], QColor(0, 128, 0));
  EXPECT_EQ(openedWith[2], QColor(0, 128, 0));
  EXPECT_EQ(MF->Station.Charts.RawChartColors[station::RawColorQ], platform::clGreen);
  EXPECT_EQ(MF->Station.Charts.RawChartColors[station::RawColorE], platform::clGray);
}

// ---- Images -------------------------------------------------------------------------

FileDialogRunner SaveAs(const QString& path) {
  return [path](TFileDialog& dialog, QWidget*) {
    dialog.FileName = path;
    return !path.isEmpty();
  };
}

TEST_F(ChartsFormTest, ImagesAreSavedAsBitmapsOfTheChartsSize) {
  CurrentCycle(5, Discharge(11));
  RedrawRawChart(*MF);
  const QString named = dir.filePath(QStringLiteral("raw"));
  SaveChartImage(*MF, MF->ChrtRw, SaveAs(named));
  QImageReader reader(named + QStringLiteral(".bmp"));
  EXPECT_EQ(reader.format(), "bmp");
  const QImage raw = reader.read();
  ASSERT_FALSE(raw.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(raw.size(), MF->ChrtRw->size());
  EXPECT_FALSE(QFile::exists(named));

  // Any extension still gives a bitmap; an existing file is replaced.
  const QString analysis = dir.filePath(QStringLiteral("analysis.png"));
  {
    std::ofstream(analysis.toStdString()) << "old";
  }
  SaveChartImage(*MF, MF->ChrtCk, SaveAs(analysis));
  QImageReader second(analysis);
  second.setDecideFormatFromContent(true);
  EXPECT_EQ(second.format(), "bmp");
  EXPECT_EQ(second.read().size(), MF->ChrtCk->size());

  // Cancelled: nothing; a folder that cannot be written: the message.
  SaveChartImage(*MF, MF->ChrtRw, SaveAs(QString()));
  EXPECT_TRUE(messages.entries.empty());
  for (int lang : {0, 1}) {
    SetItemIndexSilently(MF->ComboBLang, lang);
    SaveChartImage(*MF, MF->ChrtRw, SaveAs(dir.filePath(QStringLiteral("no such folder/chart.bmp"))));
  }
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"  The image of the graphs could not be saved!",
                                                        "  Изображение графиков сохранить не удалось!"}));
}

// ---- Pictures --------------------------------------------------------------------------

// The Graphs and Analysis pages with data, for looking at them. Runs only
// when STATION_SCREENSHOT_DIR names a directory.
TEST_F(ChartsFormTest, PicturesOfBothChartsWithData) {
  const QByteArray out = qgetenv("STATION_SCREENSHOT_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "STATION_SCREENSHOT_DIR not set";
  std::vector<RawValues> values;
  for (int k = 0; k < 3600; ++k) {
    const bool charge = k >= 2400;
    const double t = charge ? k - 2400 : k;
    values.push_back({t, charge ? 3.4 + 0.0006 * t : 4.1 - 0.0004 * t - 0.1 * std::exp(-t / 50.0), charge ? 1.0 : -2.0,
                      25 + 0.003 * k, 0.021, (charge ? 1 : -2) * t / 3600, (charge ? 3.6 : -7.4) * t / 3600});
  }
  CurrentCycle(5, values);
  std::vector<Summary> summaries;
  for (int c = 1; c <= 40; ++c) {
    Summary s;
    s.cycle = std::to_string(c);
    s.q = "-" + std::to_string(2.0 - 0.01 * c).substr(0, 6);
    s.esra = "0.0" + std::to_string(200 + 3 * c);
    summaries.push_back(s);
  }
  ClkLines(summaries);
  Scale(MF->EditChrtRwUMax, MF->EditChrtRwUMin, "4.5", "3");
  Scale(MF->EditChrtRwIMax, MF->EditChrtRwIMin, "3", "-3");
  MF->Edit_AnQ1->setText("0");
  MF->Edit_AnQ2->setText("2.5");
  MF->Edit_AnESR1->setText("0.01");
  MF->Edit_AnESR2->setText("0.04");
  MF->Station.Charts.RawChartObjectName = MF->Station.Charts.AnalysisObjectName = "Cell 7";
  MF->CheckB_ChrtPnts->setChecked(true);
  SetRadioChecked(MF->RadioBAnRESRa, true);
  SetRadioChecked(MF->RadioBAnLQ, true);
  SetRadioChecked(MF->RadioBAnBN, true);
  MF->CheckB_AnChrtPnts->setChecked(true);
  for (int page : {MF->PageControl->indexOf(MF->TabSheetCharts), MF->PageControl->indexOf(MF->TabSheetAnalysis)}) {
    SetActivePageSilently(MF->PageControl, page);
    MF->PageControlChange();
    RefreshMainForm(*MF);
    RedrawRawChart(*MF);
    QApplication::processEvents();
    const QString name = QStringLiteral("%1/charts-%2.png").arg(QString::fromLocal8Bit(out)).arg(page);
    EXPECT_TRUE(MF->grab().save(name)) << name.toStdString();
  }
}

}  // namespace
