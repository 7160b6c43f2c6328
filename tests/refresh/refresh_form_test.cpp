// The refresh pass on the main window (offscreen): Start with a master
// linked through the simulated analyzer, the language switch of every text
// the pass sets, steady passes that write nothing, the lists that keep the
// operator's selection, and a pass that never runs inside another.

#include "refresh/refresh_form.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/palette.h"
#include "link/link_form.h"
#include "platform/messages.h"
#include "refresh/applier_form.h"
#include "refresh/charts_view.h"
#include "refresh/control_panel.h"
#include "refresh/file_labels.h"
#include "refresh/link_panel.h"
#include "refresh/memory_clock.h"
#include "refresh/run_parameters.h"
#include "refresh/state_page.h"
#include "refresh/status_flags.h"
#include "refresh/tables_page.h"
#include "refresh/tasks_texts.h"
#include "refresh/title_captions.h"
#include "refresh/working_parameters.h"
#include "station/station_form.h"
#include "tables/table_files.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/program/editor_fixture.h"
#include "tests/support/watchdog.h"
#include "tests/support/widget_change_counter.h"

namespace station::test {
namespace {

using namespace unit;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

class RefreshFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setQuitOnLastWindowClosed(false);
    MF = std::make_unique<TMF>(TMF::Options{&messages});
    SetComputerAddressLookup(*MF, [] { return std::string(kComputerAddress); });
  }

  static constexpr const char* kComputerAddress = "192.0.2.1";
  // Passes until the address lookup, which runs off the pass's thread, has
  // reached the Settings page.
  void SettleComputerAddress() {
    watchdog::Until([&] { return MF->Label_Client_IP->text().endsWith(kComputerAddress); },
                    [&] {
                      Pass();
                      std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    });
    ASSERT_TRUE(MF->Label_Client_IP->text().endsWith(kComputerAddress));
  }

  ::StepRowWidgets& Row(int k) { return MF->StepRows[static_cast<std::size_t>(k - 1)]; }

  // What the operator does for a test that may start: a program, an
  // object name, a -dU threshold, a result file.
  void ValidTask() {
    SetItemIndexSilently(Row(4).ComboBMdStp, TypeIndex(4, StepRest));
    Row(4).EditPrm1Stp->setText("10");
    SetItemIndexSilently(Row(4).ComboBPrm1Stp, min);
    MF->Edit_ObjName->setText("Cell 1");
    MF->EditdU->setText("10");
    SetItemIndexSilently(MF->ComboBdU, 1);  // mV
    MF->Station.Run.Files.RawFileName = "/results/cell1.txt";
  }

  // A linked, idle master KVR-M1, as the link leaves the station.
  void LinkMaster() {
    LinkState& link = MF->Station.Link;
    link.AnalyzerLinked[0] = 1;
    link.GroupLinked = 1;
    link.GroupMode = ModeIdle;
    link.AnalyzerModel[0] = KvrM1;
    link.ParallelCount = 1;
    UpdateModelParameters(link);
  }

  int Pass() {
    int changes = -1;
    RefreshMainForm(*MF, &changes);
    return changes;
  }

  bool Painted(QWidget* w, platform::Color color) {
    return w->palette().color(QPalette::Active, QPalette::Base) == ToQColor(color, QApplication::palette(w));
  }
  static bool Enabled(const QWidget* w) { return formapply::OwnEnabled(w); }

  QObject* Named(std::string_view name) {
    if (name == kMainWindowName) return MF.get();
    return MF->findChild<QObject*>(Q(name));
  }

  // The caption of a control as the pass sets it.
  QString CaptionOf(std::string_view name) {
    QObject* o = Named(name);
    if (o == MF.get()) return MF->windowTitle();
    if (auto* label = qobject_cast<QLabel*>(o)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(o)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(o)) return group->title();
    if (auto* page = qobject_cast<QWidget*>(o); page != nullptr && MF->PageControl->indexOf(page) >= 0)
      return MF->PageControl->tabText(MF->PageControl->indexOf(page));
    if (auto* dialog = dynamic_cast<TFileDialog*>(o)) return dialog->Title;
    ADD_FAILURE() << "no caption on " << name;
    return {};
  }

  QStringList ItemsOf(std::string_view name) {
    auto* combo = qobject_cast<QComboBox*>(Named(name));
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }

  // Every text of the window the pass sets outside the step rows.
  QStringList AllPassTexts() {
    QStringList texts;
    texts << MF->windowTitle();
    for (const NamedCaption& c : kPageCaptions) texts << CaptionOf(c.name);
    for (const NamedCaption& c : kTasksCaptions) texts << CaptionOf(c.name);
    for (const DialogTexts& d : kTasksDialogs) {
      auto* dialog = dynamic_cast<TFileDialog*>(Named(d.name));
      texts << dialog->Title << dialog->Filter;
    }
    for (TasksList list : kTasksLists) texts << ItemsOf(TasksListName(list));
    for (const NamedCaption& c : kTablesCaptions) texts << CaptionOf(c.name);
    for (const DialogTexts& d : kTablesDialogs) {
      auto* dialog = dynamic_cast<TFileDialog*>(Named(d.name));
      texts << dialog->Title << dialog->Filter;
    }
    for (const auto& t : MF->Tbl) texts << t.LabelFlTbl->text() << t.LabelVlTbl->text() << t.LabelTmTbl->text();
    texts << MF->Label_Ch1RAWFName->text() << MF->Label_Ch1ClkFName->text();
    return texts;
  }

  void ExpectEveryText(platform::UiLanguage lang) {
    const std::optional<std::string> title = WindowTitle(lang, KvrM1, true, MF->Edit_IP[0]->text().toStdString(), "");
    EXPECT_EQ(MF->windowTitle(), Q(*title));
    for (const NamedCaption& c : kPageCaptions) EXPECT_EQ(CaptionOf(c.name), Q(c.text(lang))) << c.name;
    for (const NamedCaption& c : kTasksCaptions) EXPECT_EQ(CaptionOf(c.name), Q(c.text(lang))) << c.name;
    for (const DialogTexts& d : kTasksDialogs) {
      auto* dialog = dynamic_cast<TFileDialog*>(Named(d.name));
      ASSERT_NE(dialog, nullptr) << d.name;
      EXPECT_EQ(dialog->Title, Q(d.title(lang))) << d.name;
      EXPECT_EQ(dialog->Filter, Q(d.filter(lang))) << d.name;
    }
    for (TasksList list : kTasksLists) {
      QStringList want;
      for (std::string_view item : TasksListItems(list, lang)) want << Q(item);
      EXPECT_EQ(ItemsOf(TasksListName(list)), want) << TasksListName(list);
    }
    for (const NamedCaption& c : kTablesCaptions) EXPECT_EQ(CaptionOf(c.name), Q(c.text(lang))) << c.name;
    for (const DialogTexts& d : kTablesDialogs) {
      auto* dialog = dynamic_cast<TFileDialog*>(Named(d.name));
      ASSERT_NE(dialog, nullptr) << d.name;
      EXPECT_EQ(dialog->Title, Q(d.title(lang))) << d.name;
      EXPECT_EQ(dialog->Filter, Q(d.filter(lang))) << d.name;
    }
    const bool en = lang == platform::UiLanguage::English;
    EXPECT_EQ(MF->Tbl[TblI].LabelFlTbl->text(), en ? QString("No file selected!") : QString::fromUtf8("Файл не выбран!"));
    EXPECT_EQ(MF->Tbl[TblR].LabelVlTbl->text(), en ? QString("0.000 Ohm") : QString::fromUtf8("0.000 Ом"));
    EXPECT_EQ(MF->Tbl[TblP].LabelTmTbl->text(), en ? QString("0.00 s") : QString("0.00 c"));
    // The step rows follow in the same pass.
    EXPECT_EQ(Row(1).LabelOnStp->text(), Q(kForCaption(lang)));
    EXPECT_EQ(Row(4).ComboBMdStp->currentText(), Q(StepTypeText(StepRest, lang)));
    // The result file labels are Russian in both languages.
    EXPECT_EQ(MF->Label_Ch1ClkFName->text(), QString::fromUtf8("Файл не выбран!"));
  }

  platform::MessageRecorder messages;
  std::unique_ptr<TMF> MF;
};

// The simulated analyzer on a loopback address of the test's own as the
// master, linked through the form's own link cycle.
TEST_F(RefreshFormTest, StartFollowsTheLinkedMasterWithinOnePass) {
  fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
  server.Add(loopback::OwnAddress());
  std::string error;
  ASSERT_TRUE(server.Start(&error)) << error;
  auto cyclesUntil = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      server.Pump(server.Now());
      LinkCycle(*MF);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
  };
  const LinkState& link = MF->Station.Link;

  ValidTask();
  Pass();
  EXPECT_FALSE(Enabled(MF->BStart));
  EXPECT_FALSE(Enabled(MF->Edit_ClkSt));
  EXPECT_EQ(MF->windowTitle(), "Qel BATTERY ANALYZER");

  MF->Edit_IP[0]->setText(QString::fromStdString(server.address(0)));
  BConnect_IPClick(*MF, 0);
  ASSERT_TRUE(cyclesUntil([&] { return link.GroupLinked == 1 && link.GroupMode == ModeIdle; }));
  // The master's first frames end the test the station last knew of, which
  // clears the result file and the object name: the operator chooses them
  // once linked.
  ValidTask();

  // One pass after the link: Start is enabled, the run parameters parsed.
  Pass();
  EXPECT_TRUE(Enabled(MF->BStart));
  EXPECT_TRUE(Enabled(MF->Edit_ClkSt));
  EXPECT_TRUE(Enabled(MF->B_Ch1File));
  EXPECT_FALSE(Enabled(MF->B_Ch1Stop));
  EXPECT_EQ(MF->windowTitle(), QString::fromStdString("Qel IP" + server.address(0) + " BATTERY ANALYZER KVR-M1"));
  EXPECT_EQ(MF->Station.Run.PresetCycles, 10u);
  EXPECT_DOUBLE_EQ(MF->Station.Refresh.MinusDUThreshold, 0.01);
  EXPECT_EQ(MF->Station.Refresh.RawPeriodCode, MF->ComboB_Ch1RAWPrd->currentIndex());
  EXPECT_TRUE(Painted(MF->EditdU, clYellow));
  EXPECT_TRUE(Painted(MF->EditUObjMx, clYellow));

  // A bad field is painted and holds Start back, within one pass each way.
  struct Bad {
    QLineEdit* edit;
    const char* text;
  };
  for (const Bad& bad :
       {Bad{MF->EditUObjMx, "30"}, Bad{MF->EditTObjMn, "-1"}, Bad{MF->Edit_ClkSt, "0"}, Bad{MF->EditdU, "2000"}}) {
    SCOPED_TRACE(bad.edit->objectName().toStdString());
    const QString before = bad.edit->text();
    bad.edit->setText(bad.text);
    Pass();
    EXPECT_TRUE(Painted(bad.edit, InvalidFieldColor));
    EXPECT_FALSE(Enabled(MF->BStart));
    bad.edit->setText(before);
    Pass();
    EXPECT_FALSE(Painted(bad.edit, InvalidFieldColor));
    EXPECT_TRUE(Enabled(MF->BStart));
  }
  // A recording period list without a selection, likewise.
  const int period = MF->ComboB_Ch1RAWPrd->currentIndex();
  SetItemIndexSilently(MF->ComboB_Ch1RAWPrd, -1);
  Pass();
  EXPECT_FALSE(Enabled(MF->BStart));
  EXPECT_EQ(MF->Station.Refresh.RawPeriodCode, 0);
  SetItemIndexSilently(MF->ComboB_Ch1RAWPrd, period);
  Pass();
  EXPECT_TRUE(Enabled(MF->BStart));

  // The link is lost (no reply within the time-out): one pass disables
  // Start and Stop; the limits keep what the last linked pass stored.
  MF->EditUObjMn->setText("10");
  Pass();
  ASSERT_TRUE(Enabled(MF->BStart));
  const RunLimitValues limits = MF->Station.Refresh.RunLimits;
  EXPECT_EQ(limits[0], 10);
  ASSERT_TRUE(server.SetListening(0, false));
  for (int i = 0; i < 400 && link.GroupLinked != 0; ++i) LinkCycle(*MF);
  ASSERT_EQ(link.GroupLinked, 0);
  ASSERT_EQ(link.AnalyzerLinked[0], 0);
  MF->EditUObjMn->setText("12");
  Pass();
  EXPECT_FALSE(Enabled(MF->BStart));
  EXPECT_FALSE(Enabled(MF->B_Ch1Stop));
  EXPECT_FALSE(Enabled(MF->Edit_ClkSt));
  EXPECT_FALSE(Enabled(MF->EditUObjMn));
  EXPECT_EQ(MF->Station.Refresh.RunLimits, limits);
}

// A Table I step follows the current table: refused while no table is
// loaded, accepted with one, and refused again in the same pass in which a
// multiplier edit takes the table beyond the master's current or below
// the shortest step; the Tables page shows the same scaled values.
TEST_F(RefreshFormTest, TableStepsAreCheckedAgainstTheMultipliersOfTheSamePass) {
  ValidTask();
  SetItemIndexSilently(Row(4).ComboBMdStp, TypeIndex(4, StepTableI));
  // No voltage bounds.
  Row(4).EditPrm2Stp->clear();
  Row(4).EditPrm3Stp->clear();
  LinkMaster();  // KVR-M1 alone: 150.0001 A, steps of 1 s at least
  Pass();
  EXPECT_FALSE(Enabled(MF->BStart)) << "no current table";

  ProfileTable& table = MF->Station.Tables.TableI;
  table.FileName = "/profiles/current.csv";
  ASSERT_FALSE(LoadTableFromBytes(table, TableKind::Current, "t;i\r\n0;-50\r\n100;50\r\n", platform::UiLanguage::English));
  Pass();
  EXPECT_TRUE(Enabled(MF->BStart));
  EXPECT_EQ(MF->Station.Program.StepType[3], StepTableI);
  EXPECT_DOUBLE_EQ(MF->Station.Program.StepExtraValue[3], -50.0);

  struct Case {
    const char* value;
    const char* time;
    bool valid;
    const char* execMax;
    double extra;
  } cases[] = {
      {"3", "1", true, "150.00 A", -150.0},
      {"4", "1", false, "200.00 A", -200.0},
      {"-2", "1", true, "100.00 A", 100.0},
      {"1", "0.001", false, "50.00 A", -50.0},
      {"1", "", false, "50.00 A", -50.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " x " + c.time);
    MF->Tbl[TblI].EditMltVlTbl->setText(c.value);
    MF->Tbl[TblI].EditMltTmTbl->setText(c.time);
    Pass();
    EXPECT_EQ(Enabled(MF->BStart), c.valid);
    EXPECT_EQ(MF->Tbl[TblI].LabelMxVlTbl->text(), c.execMax);
    EXPECT_DOUBLE_EQ(MF->Station.Program.StepExtraValue[3], c.extra);
  }
}

TEST_F(RefreshFormTest, LanguageSwitchChangesEveryTextWithinOnePass) {
  ValidTask();
  MF->Station.Run.Files.RawFileName.clear();
  MF->Edit_IP[0]->setText("10.0.0.7");
  LinkMaster();
  Pass();
  ExpectEveryText(platform::UiLanguage::English);

  SetItemIndexSilently(MF->ComboBLang, 1);
  Pass();
  ExpectEveryText(platform::UiLanguage::Russian);
  EXPECT_EQ(MF->Label_Ch1RAWFName->text(), QString::fromUtf8("Файл не выбран!"));

  // No language chosen: no text changes, yet the rows compile and Start
  // follows its own rule.
  const QStringList russian = AllPassTexts();
  SetItemIndexSilently(MF->ComboBLang, -1);
  MF->Station.Link.AnalyzerModel[0] = KvrM2;
  MF->Station.Run.Files.RawFileName = "/results/cell1.txt";
  Pass();
  EXPECT_EQ(AllPassTexts().mid(0, russian.size() - 2), russian.mid(0, russian.size() - 2));
  EXPECT_EQ(MF->Label_Ch1RAWFName->text(), "/results/cell1.txt");
  EXPECT_EQ(MF->Station.Program.StepType[3], StepRest);
  EXPECT_TRUE(Enabled(MF->BStart));

  SetItemIndexSilently(MF->ComboBLang, 0);
  MF->Station.Link.AnalyzerModel[0] = KvrM1;
  Pass();
  ExpectEveryText(platform::UiLanguage::English);
}

// Every widget of the window, the window itself included, and every text
// on it.
class WindowChangeCounter : public WidgetChangeCounter {
 public:
  explicit WindowChangeCounter(TMF& MF) : WidgetChangeCounter(Widgets(MF), [&MF] { return Texts(MF); }) {}

 private:
  static std::vector<QWidget*> Widgets(TMF& MF) {
    std::vector<QWidget*> widgets{&MF};
    for (QWidget* w : MF.findChildren<QWidget*>()) widgets.push_back(w);
    return widgets;
  }
  static QStringList Texts(const TMF& MF) {
    QStringList texts{MF.windowTitle()};
    for (const QLabel* l : MF.findChildren<QLabel*>()) texts << l->text();
    for (const QAbstractButton* b : MF.findChildren<QAbstractButton*>()) texts << b->text();
    for (const QGroupBox* g : MF.findChildren<QGroupBox*>()) texts << g->title();
    for (int i = 0; i < MF.PageControl->count(); ++i) texts << MF.PageControl->tabText(i);
    for (const TFileDialog* d : {MF.DataSaveDialog, MF.SaveDialogPrg, MF.OpenDialogPrg}) texts << d->Title << d->Filter;
    for (const auto& t : MF.Tbl) texts << t.OpenDialogTbl->Title << t.OpenDialogTbl->Filter;
    return texts;
  }
};

TEST_F(RefreshFormTest, PassInWhichNothingChangedWritesNoWidgetProperty) {
  ValidTask();
  LinkMaster();
  MF->EditUObjMx->setText("30");  // a rejected field stays painted
  EXPECT_GT(Pass(), 0);
  SettleComputerAddress();
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    SCOPED_TRACE(lang == platform::UiLanguage::English ? "English" : "Russian");
    SetItemIndexSilently(MF->ComboBLang, lang == platform::UiLanguage::English ? 0 : 1);
    Pass();
    WindowChangeCounter counter(*MF);
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(counter.Count(), 0);
  }
  // Likewise in a running test and with the link gone.
  MF->Station.Link.GroupMode = 30;
  Pass();
  {
    WindowChangeCounter counter(*MF);
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(counter.Count(), 0);
  }
  MF->Station.Link = LinkState{};
  Pass();
  {
    WindowChangeCounter counter(*MF);
    EXPECT_EQ(Pass(), 0);
    EXPECT_EQ(counter.Count(), 0);
  }
}

TEST_F(RefreshFormTest, ListsKeepTheOperatorsSelectionAndRunNoHandler) {
  SetItemIndexSilently(MF->ComboB_Ch1RAWPrd, 10);  // 2min
  SetItemIndexSilently(MF->ComboB_TmFrmt, 3);      // day
  int activations = 0;
  int indexChanges = 0;
  for (QComboBox* combo : {MF->ComboBdU, MF->ComboB_Ch1RAWPrd, MF->ComboBCLK, MF->ComboB_TmFrmt}) {
    QObject::connect(combo, &QComboBox::activated, [&] { ++activations; });
    QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++indexChanges; });
  }
  // The -dU unit reads "В" / "мВ" at design; an English pass renames it.
  MF->ComboBdU->setItemText(1, QString::fromUtf8("мВ"));
  Pass();
  EXPECT_EQ(MF->ComboBdU->itemText(1), "mV");
  EXPECT_EQ(MF->ComboBdU->currentIndex(), 1);

  SetItemIndexSilently(MF->ComboBLang, 1);
  Pass();
  EXPECT_EQ(MF->ComboB_Ch1RAWPrd->currentIndex(), 10);
  EXPECT_EQ(MF->ComboB_Ch1RAWPrd->currentText(), QString::fromUtf8("2мин"));
  EXPECT_EQ(MF->ComboB_TmFrmt->currentText(), QString::fromUtf8("сут"));
  EXPECT_EQ(MF->ComboBdU->currentText(), QString::fromUtf8("мВ"));
  // A choice made just before a pass survives it.
  SetItemIndexSilently(MF->ComboBCLK, 0);
  SetItemIndexSilently(MF->ComboBLang, 0);
  Pass();
  EXPECT_EQ(MF->ComboBCLK->currentIndex(), 0);
  EXPECT_EQ(MF->ComboBCLK->currentText(), "For every step");
  EXPECT_EQ(MF->ComboB_Ch1RAWPrd->currentText(), "2min");
  EXPECT_EQ(activations, 0);
  // Neither the pass nor the choices set from code signal a selection.
  EXPECT_EQ(indexChanges, 0);
}

TEST_F(RefreshFormTest, APassStartedInsideAPassDoesNothing) {
  // A widget signal that the pass itself sets off (the current item of
  // ComboBdU, back at its design text, is renamed by an English pass)
  // starts a pass. The pass at start-up is taken back as not done.
  MF->ComboBdU->setItemText(1, QString::fromUtf8("мВ"));
  MF->Station.Run.FirstRefreshDone = 0;
  int nested = 0;
  std::uint8_t firstRefreshSeenInside = 2;
  QObject::connect(MF->ComboBdU, &QComboBox::currentTextChanged, [&] {
    ++nested;
    RefreshMainForm(*MF);
    firstRefreshSeenInside = MF->Station.Run.FirstRefreshDone;
  });
  ASSERT_EQ(MF->Station.Run.FirstRefreshDone, 0);
  Pass();
  ASSERT_EQ(nested, 1);
  // The inner call returned before it could mark the first pass done.
  EXPECT_EQ(firstRefreshSeenInside, 0);
  EXPECT_EQ(MF->Station.Run.FirstRefreshDone, 1);
}

TEST_F(RefreshFormTest, ResultFileLabelsFitTheirWidthInTheLabelsFont) {
  const QFontMetrics metrics(MF->LabelTstFName->font());
  const auto width = [&metrics](const std::string& text) { return metrics.horizontalAdvance(Q(text)); };
  std::string folder = "/home/operator/results/";
  while (width(folder) <= kRawFileLabelWidth) folder += "battery tests of the second group/";
  MF->Station.Run.Files.RawFileName = folder + "cell-0001.txt";
  MF->Station.Run.Files.ClkFileName = "/results/cell-0001_CLK.txt";
  Pass();
  EXPECT_EQ(MF->Label_Ch1RAWFName->text(), "/ .../cell-0001.txt");
  EXPECT_EQ(MF->Label_Ch1ClkFName->text(), "/results/cell-0001_CLK.txt");
  // A file name too wide on its own is trimmed to the label's width (a
  // name so long that the trimming starts at 1000 pixels or more is shown
  // as it is).
  std::string name = "cell-0001";
  while (width("/ .../" + name + "n.txt...") < 1000) name += 'n';
  MF->Station.Run.Files.RawFileName = folder + name + ".txt";
  Pass();
  const QString shown = MF->Label_Ch1RAWFName->text();
  EXPECT_TRUE(shown.startsWith("/ .../cell-0001nnn")) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith("n...")) << shown.toStdString();
  EXPECT_LE(metrics.horizontalAdvance(shown), kRawFileLabelWidth);
}

// Every control the views of the pass name is a control of the window, of
// a kind that shows what is set on it.
TEST_F(RefreshFormTest, EveryControlTheViewsNameIsOnTheWindow) {
  FormApplier applier(*MF);
  FormView view;
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    TitleInputs title;
    title.language = lang;
    TitleAndCaptionsView(title, view);
    TasksTextsView(lang, view);
  }
  ResultFileLabelsView(
      "", "", [](std::string_view) { return 0; }, view);
  RunParameterInputs in;
  in.GroupLinked = true;
  in.GroupMode = ModeIdle;
  RunParametersView(in, true, view);
  LinkState link;
  link.AnalyzerLinked[0] = 1;
  link.AnalyzerModel[0] = KvrM1;
  link.GroupLinked = 1;
  link.StatusFlags[0][FlagRelayPotential] = 1;
  for (platform::UiLanguage lang : {platform::UiLanguage::English, platform::UiLanguage::Russian}) {
    LinkPanelInputs panel;
    panel.language = lang;
    LinkPanelView(panel, view);
    StatePageView(lang, 0, 1, view);
    StatusFlagsView(link, 0, false, lang, view);
    WorkingParametersView(link, 0, lang, view);
    MemoryAndClockView(link, 0, lang, view);
    ControlPanelView(link, ParallelRunState{}, lang, view);
    GraphsPageInputs graphs;
    graphs.language = lang;
    graphs.timeFormatText = "s";
    GraphsAndResultsView(graphs, view);
    AnalysisPageInputs analysis;
    analysis.language = lang;
    AnalysisPageView(analysis, view);
    AnalysisAxesInputs axes;
    axes.language = lang;
    AnalysisChartAxesView(axes, view);
    TablesPageInputs tables;
    tables.language = lang;
    TablesPageView(
        tables, TableState{}, [](std::string_view) { return 0; }, view);
  }
  TableState tables;
  TableMultipliersView(tables, {}, view);
  applier.Apply(view);
  EXPECT_TRUE(applier.Unresolved().empty()) << applier.Unresolved().front();
  for (const ControlWrite& w : view.Writes()) {
    QObject* o = applier.Find(w.name);
    ASSERT_NE(o, nullptr) << w.name;
    // Setting the caption again changes nothing: the control shows it.
    if (w.text) {
      EXPECT_EQ(formapply::SetCaption(o, Q(*w.text)), 0) << w.name;
    }
    if (w.filter) {
      EXPECT_NE(dynamic_cast<TFileDialog*>(o), nullptr) << w.name;
    }
    if (w.items || w.selected) {
      EXPECT_NE(qobject_cast<QComboBox*>(o), nullptr) << w.name;
    }
    if (w.position) {
      EXPECT_NE(qobject_cast<QProgressBar*>(o), nullptr) << w.name;
    }
    if (w.color || w.enabled || w.shown) {
      EXPECT_NE(qobject_cast<QWidget*>(o), nullptr) << w.name;
    }
  }
}

}  // namespace
}  // namespace station::test
