// The step rows on the main window: the widgets as built, passes that read
// them, compile and paint them, language switches, impulse steps over two
// rows, and steady passes that must leave every widget alone.

#include "program/step_rows_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <map>
#include <memory>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "app/palette.h"
#include "platform/messages.h"
#include "refresh/refresh_form.h"
#include "tests/program/editor_fixture.h"
#include "tests/support/widget_change_counter.h"

namespace station::test {
namespace {

using namespace unit;

QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

QStringList ItemsOf(const QComboBox* combo) {
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  return items;
}

QStringList ListOf(ItemTexts texts) {
  QStringList items;
  for (std::string_view t : texts) items << Q(t);
  return items;
}

// The four unit items of a list ("" items included).
QStringList UnitListOf(UnitList list, platform::UiLanguage lang) { return ListOf(UnitItems(list, lang)); }

void ExpectSameCombo(const ComboInput& got, const ComboInput& want, const char* what) {
  EXPECT_EQ(got.items, want.items) << what;
  EXPECT_EQ(got.index, want.index) << what;
}

// Everything the mirror holds but the colours, which the widgets are not
// read for.
void ExpectSameRow(const StepRowControls& got, const StepRowControls& want, int k) {
  SCOPED_TRACE("row " + std::to_string(k));
  ExpectSameCombo(got.in.type, want.in.type, "type");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(got.in.edit[i], want.in.edit[i]) << "edit " << i + 1;
    ExpectSameCombo(got.in.unit[i], want.in.unit[i], "unit");
  }
  EXPECT_EQ(got.in.du_checked, want.in.du_checked);
  ExpectSameCombo(got.in.irange, want.in.irange, "current range");
  ExpectSameCombo(got.in.esr_period, want.in.esr_period, "ESR period");
  ExpectSameCombo(got.in.esr_pulse, want.in.esr_pulse, "ESR pulse");
  for (std::size_t c = 0; c < kRowControlCount; ++c) {
    EXPECT_EQ(got.look[c].shown, want.look[c].shown) << "control " << c;
    EXPECT_EQ(got.look[c].enabled, want.look[c].enabled) << "control " << c;
    EXPECT_EQ(got.look[c].caption, want.look[c].caption) << "control " << c;
  }
}

void ExpectSameProgram(const CompiledProgram& got, const CompiledProgram& want) {
  for (int i = 0; i < kStepRowCount; ++i) EXPECT_EQ(got.Step(i), want.Step(i)) << "step index " << i;
}

class StepRowsFormTest : public ::testing::Test {
 protected:
  // The window reads and writes its settings in the working directory.
  static void SetUpTestSuite() {
    QApplication::setQuitOnLastWindowClosed(false);
    dir_ = new QTemporaryDir;
    previous_ = new QString(QDir::currentPath());
    ASSERT_TRUE(dir_->isValid());
    ASSERT_TRUE(QDir::setCurrent(dir_->path()));
  }
  static void TearDownTestSuite() {
    QDir::setCurrent(*previous_);
    delete previous_;
    delete dir_;
  }
  void SetUp() override { MF = std::make_unique<TMF>(TMF::Options{&messages}); }

  ::StepRowWidgets& Row(int k) { return MF->StepRows[static_cast<std::size_t>(k - 1)]; }
  QWidget* Widget(int k, RowControl c) { return StepRowWidget(Row(k), c); }
  QComboBox* Combo(int k, RowControl c) { return qobject_cast<QComboBox*>(Widget(k, c)); }
  QLineEdit* Edit(int k, int i) {
    return qobject_cast<QLineEdit*>(Widget(k, i == 1 ? kEdit1 : i == 2 ? kEdit2 : kEdit3));
  }
  QString Caption(int k, RowControl c) { return qobject_cast<QLabel*>(Widget(k, c))->text(); }
  bool Shown(int k, RowControl c) { return !Widget(k, c)->isHidden(); }

  // What the operator does on a row: picks a type, types three values and
  // picks their units.
  void Set(int k, StepTypeCode type, const Field& f1 = {}, const Field& f2 = {}, const Field& f3 = {}) {
    SetItemIndexSilently(Row(k).ComboBMdStp, TypeIndex(k, type));
    SetValues(k, f1, f2, f3);
  }
  void SetValues(int k, const Field& f1, const Field& f2, const Field& f3) {
    const Field* f[3] = {&f1, &f2, &f3};
    const RowControl units[3] = {kUnit1, kUnit2, kUnit3};
    for (int i = 0; i < 3; ++i) {
      Edit(k, i + 1)->setText(Q(f[i]->text));
      SetItemIndexSilently(Combo(k, units[i]), f[i]->unit);
    }
  }

  StepRowsPass Pass() { return UpdateStepRows(*MF, ctx); }

  // The colour a pass painted a field or list with.
  bool Painted(int k, RowControl c, RowColor color) {
    QWidget* w = Widget(k, c);
    return w->palette().color(QPalette::Active, QPalette::Base) == ToQColor(color, QApplication::palette(w));
  }

  // A linked, idle master KVR-M1, as the link would leave the station.
  void LinkMaster() {
    LinkState& link = MF->Station.Link;
    link.GroupLinked = 1;
    link.GroupMode = ModeIdle;
    link.AnalyzerModel[0] = KvrM1;
    link.ParallelCount = 1;
    UpdateModelParameters(link);
  }

  const CompiledProgram& Program() const { return MF->Station.Program; }

  platform::MessageRecorder messages;
  std::unique_ptr<TMF> MF;
  EditorContext ctx = MakeContext();

 private:
  static QTemporaryDir* dir_;
  static QString* previous_;
};

QTemporaryDir* StepRowsFormTest::dir_ = nullptr;
QString* StepRowsFormTest::previous_ = nullptr;

TEST_F(StepRowsFormTest, WindowHoldsTheDesignRowsAndCompilesThemToTheDesignProgram) {
  const StepRows design = DesignStepRows();
  const StepRows built = ReadStepRows(*MF);
  for (int k = 1; k <= kStepRowCount; ++k) {
    ExpectSameRow(built[static_cast<std::size_t>(k - 1)], design[static_cast<std::size_t>(k - 1)], k);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(Edit(k, i)->maxLength(), kEditMaxLength) << k;
    // The current range items carry the Cyrillic letter until a model is known.
    EXPECT_EQ(Row(k).ComboBIRngStp->itemText(0), QString::fromUtf8("150\xD0\x90"));
    EXPECT_EQ(Caption(k, kIRangeLabel), QString::fromUtf8("Диапазон I:"));
  }

  // Not linked: every row refused, the design program compiled all the same,
  // and the rows stay as built.
  const EditorContext unlinked = StepEditorContext(*MF);
  ASSERT_FALSE(unlinked.GroupLinked);
  StepRows core = DesignStepRows();
  CompiledProgram expected;
  CompileStepRows(core, unlinked, expected);
  StepRowsPass pass = UpdateStepRows(*MF, unlinked);
  EXPECT_FALSE(pass.all_rows_valid);
  EXPECT_TRUE(pass.program_empty);
  ExpectSameProgram(Program(), expected);
  const StepRows after = ReadStepRows(*MF);
  for (int k = 1; k <= kStepRowCount; ++k) {
    ExpectSameRow(after[static_cast<std::size_t>(k - 1)], design[static_cast<std::size_t>(k - 1)], k);
  }

  // Linked and idle: every Nop row is valid, the program is empty, and the
  // type combos are enabled, everything else hidden.
  pass = Pass();
  EXPECT_TRUE(pass.all_rows_valid);
  EXPECT_TRUE(pass.program_empty);
  EXPECT_FALSE(pass.ProgramValid());
  for (int k = 1; k <= kStepRowCount; ++k) {
    EXPECT_TRUE(Shown(k, kTypeCombo)) << k;
    EXPECT_TRUE(Row(k).ComboBMdStp->isEnabled()) << k;
    EXPECT_TRUE(Row(k).EditPrm1Stp->isEnabledTo(Row(k).EditPrm1Stp->parentWidget())) << k;
    EXPECT_FALSE(Row(k).LabelOnStp->isEnabledTo(Row(k).LabelOnStp->parentWidget())) << "labels stay as built";
    for (int c = kForLabel; c < kRowControlCount; ++c) EXPECT_FALSE(Shown(k, static_cast<RowControl>(c))) << k;
  }
}

TEST_F(StepRowsFormTest, TypedValuesAndTypeSwitchesPaintTheFieldsAndCompile) {
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  Row(4).CheckBdUStp->setChecked(true);
  EXPECT_TRUE(Pass().ProgramValid());
  EXPECT_EQ(Program().StepType[3], StepChargeCC);
  EXPECT_EQ(Program().StepSetpoint[3], 10);
  EXPECT_EQ(Program().StepEndValue[3], 14.4);
  EXPECT_EQ(Program().StepDuration[3], 36000);
  EXPECT_EQ(Program().StepDUFlag[3], 1);
  EXPECT_EQ(Program().StepESRPeriod[3], 3);
  EXPECT_EQ(Program().StepDescription[3],
            " 4. Charge CC 10A to 14.4V or 10h or -dU 10mV. Period ESR: 5s. Duration ESR: 5ms.");
  // The row is laid out for Charge CC: its lists, captions and controls.
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm1Stp), UnitListOf(UnitList::Current, platform::UiLanguage::English));
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm2Stp), UnitListOf(UnitList::Voltage, platform::UiLanguage::English));
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm3Stp), UnitListOf(UnitList::Time, platform::UiLanguage::English));
  EXPECT_EQ(Row(4).ComboBPrm1Stp->currentIndex(), A);
  EXPECT_EQ(Caption(4, kCaption1), "to");
  EXPECT_EQ(Caption(4, kCaption2), "or");
  EXPECT_EQ(Caption(4, kCaption3), "or");
  for (RowControl c : {kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3, kCaption3, kDuBox,
                       kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo}) {
    EXPECT_TRUE(Shown(4, c)) << c;
  }
  EXPECT_FALSE(Shown(4, kForLabel));
  EXPECT_FALSE(Shown(4, kIRangeLabel));
  EXPECT_FALSE(Shown(4, kIRangeCombo));
  for (RowControl c : {kTypeCombo, kEdit1, kEdit2, kEdit3}) EXPECT_TRUE(Painted(4, c, clWindow)) << c;

  // An empty level is refused, an empty end voltage is left unset.
  Edit(4, 1)->clear();
  Edit(4, 2)->clear();
  EXPECT_FALSE(Pass().ProgramValid());
  EXPECT_TRUE(Painted(4, kEdit1, InvalidFieldColor));
  EXPECT_TRUE(Painted(4, kEdit2, clYellow));
  EXPECT_TRUE(Painted(4, kEdit3, clWindow));
  EXPECT_EQ(Program().StepSetpoint[3], 0.0);
  EXPECT_EQ(Program().StepEndValue[3], LimitNotSet);

  // Switched to Discharge CV, the row keeps nothing of Charge CC: no -dU, no
  // ESR, its set voltage painted yellow.
  Set(4, StepDischargeCV, {"12", V}, {"1", A}, {"2", h});
  EXPECT_TRUE(Pass().ProgramValid());
  EXPECT_EQ(Program().StepType[3], StepDischargeCV);
  EXPECT_EQ(Program().StepSetpoint[3], 12);
  EXPECT_EQ(Program().StepEndValue[3], 1);
  EXPECT_EQ(Program().StepDUFlag[3], 0);
  EXPECT_EQ(Program().StepESRPeriod[3], 0);
  EXPECT_EQ(Program().StepDescription[3], " 4. Discharge CV 12V to 1A or 2h.");
  EXPECT_TRUE(Painted(4, kEdit1, clYellow));
  EXPECT_TRUE(Painted(4, kEdit2, clWindow));
  EXPECT_FALSE(Shown(4, kCaption3));
  EXPECT_FALSE(Shown(4, kDuBox));
  for (RowControl c : {kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo}) EXPECT_FALSE(Shown(4, c)) << c;
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm1Stp), UnitListOf(UnitList::Voltage, platform::UiLanguage::English));
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm2Stp), UnitListOf(UnitList::Current, platform::UiLanguage::English));

  // Back to Nop: the 16 row controls go.
  Set(4, StepNop);
  EXPECT_FALSE(Pass().ProgramValid());  // an empty program
  for (int c = kForLabel; c < kRowControlCount; ++c) EXPECT_FALSE(Shown(4, static_cast<RowControl>(c))) << c;
  EXPECT_EQ(Program().StepType[3], StepNop);
}

// Selections that a damaged settings or program file can leave: no item
// selected in a list the row reads.
TEST_F(StepRowsFormTest, ListsWithoutSelectionArePaintedInvalidAndNeverSent) {
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  SetItemIndexSilently(Row(4).ComboBESRStp, 99);
  Set(5, StepRest, {"10", min});
  SetItemIndexSilently(Row(5).ComboBMdStp, -1);
  Set(6, StepScanningU, {"1", Vs}, {"2", V}, {"4", V});
  SetItemIndexSilently(Row(6).ComboBIRngStp, -1);
  EXPECT_FALSE(Pass().all_rows_valid);

  EXPECT_EQ(Row(4).ComboBESRStp->currentIndex(), -1);
  EXPECT_TRUE(Painted(4, kEsrPeriodCombo, InvalidFieldColor));
  EXPECT_EQ(Program().StepESRPeriod[3], 0);
  EXPECT_TRUE(Painted(5, kTypeCombo, InvalidFieldColor));
  EXPECT_EQ(Program().StepType[4], StepNop);
  EXPECT_TRUE(Painted(6, kIRangeCombo, InvalidFieldColor));
  EXPECT_EQ(Program().StepIRange[5], 0);

  // Selected again, each is accepted and painted as usual.
  SetItemIndexSilently(Row(4).ComboBESRStp, 0);
  SetItemIndexSilently(Row(5).ComboBMdStp, TypeIndex(5, StepRest));
  SetItemIndexSilently(Row(6).ComboBIRngStp, 1);
  EXPECT_TRUE(Pass().ProgramValid());
  EXPECT_TRUE(Painted(4, kEsrPeriodCombo, clWindow));
  EXPECT_FALSE(Shown(4, kEsrPulseCombo)) << "no pulse without a period";
  EXPECT_TRUE(Painted(5, kTypeCombo, clWindow));
  EXPECT_TRUE(Painted(6, kIRangeCombo, clYellow));
  EXPECT_EQ(Program().StepIRange[5], 1);
  EXPECT_EQ(Program().StepDescription[5], " 6. Scanning U 1V/s from 2V to 4V. Current range: 40A.");
}

// The whole refresh pass: language from ComboBLang, the group from the link.
TEST_F(StepRowsFormTest, LanguageSwitchKeepsEverySelectionAndRewritesEveryText) {
  LinkMaster();
  Set(4, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  SetItemIndexSilently(Row(4).ComboBESRStp, 4);    // 10s
  SetItemIndexSilently(Row(4).ComboBESRMdStp, 2);  // 20ms
  Set(5, StepTableI, {}, {"10", V}, {"14", V});
  Set(45, StepTableI, {}, {"", V}, {"", V});
  Set(10, StepImpulsesP, {"1", kW}, {"10", s}, {"-500", W});
  SetValues(11, {"5", s}, {"", V}, {"2", h});
  ASSERT_EQ(Row(5).ComboBMdStp->currentIndex(), 16);
  ASSERT_EQ(Row(45).ComboBMdStp->currentIndex(), 13);
  RefreshMainForm(*MF);
  // Every pass marks that the logger may handle records from now on.
  EXPECT_EQ(MF->Station.Run.FirstRefreshDone, 1);
  EXPECT_EQ(Program().StepDescription[3], " 4. Charge CC 10A to 14.4V or 10h. Period ESR: 10s. Duration ESR: 20ms.");
  EXPECT_EQ(Program().StepDescription[9], "10. Impulses P 1kW for 10s and -500W for 5s during 2h");
  const CompiledProgram english = Program();

  std::map<QComboBox*, int> selections;
  for (int k = 1; k <= kStepRowCount; ++k) {
    for (int c = 0; c < kRowControlCount; ++c) {
      if (QComboBox* combo = Combo(k, static_cast<RowControl>(c))) selections[combo] = combo->currentIndex();
    }
  }

  SetItemIndexSilently(MF->ComboBLang, 1);
  ASSERT_EQ(MF->UiLanguage(), platform::UiLanguage::Russian);
  RefreshMainForm(*MF);
  for (const auto& [combo, index] : selections)
    EXPECT_EQ(combo->currentIndex(), index) << combo->objectName().toStdString();
  EXPECT_EQ(Row(5).ComboBMdStp->currentText(), QString::fromUtf8("Таблица I"));
  EXPECT_EQ(Row(45).ComboBMdStp->currentText(), QString::fromUtf8("Таблица I"));
  for (int k = 1; k <= kStepRowCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(ItemsOf(Row(k).ComboBMdStp), ListOf(TypeListItems(platform::UiLanguage::Russian, k)));
    EXPECT_EQ(ItemsOf(Row(k).ComboBESRStp), ListOf(EsrPeriodItems(platform::UiLanguage::Russian)));
    EXPECT_EQ(ItemsOf(Row(k).ComboBESRMdStp), ListOf(EsrPulseItems(platform::UiLanguage::Russian)));
    EXPECT_EQ(Caption(k, kForLabel), QString::fromUtf8("на"));
    EXPECT_EQ(Caption(k, kIRangeLabel), QString::fromUtf8("Диапазон I:"));
  }
  EXPECT_EQ(ItemsOf(Row(4).ComboBPrm1Stp), UnitListOf(UnitList::Current, platform::UiLanguage::Russian));
  EXPECT_EQ(Caption(4, kCaption1), QString::fromUtf8("до"));
  EXPECT_EQ(Caption(4, kCaption2), QString::fromUtf8("или"));
  EXPECT_EQ(Caption(11, kCaption1), QString::fromUtf8("до"));
  EXPECT_EQ(ItemsOf(Row(11).ComboBPrm2Stp), UnitListOf(UnitList::Voltage, platform::UiLanguage::Russian));
  EXPECT_EQ(Program().StepDescription[3],
            " 4. Заряд CC 10А до 14.4В или 10ч. Период ESR: 10с. Длительность ESR: 20мс.");
  EXPECT_EQ(Program().StepDescription[44], "45. Таблица I.");
  EXPECT_EQ(Program().StepDescription[9], "10. Импульс P 1кВт на 10с и -500Вт на 5с в течение 2ч");
  // Only the texts changed.
  for (int i = 0; i < kStepRowCount; ++i) {
    CompiledStep a = Program().Step(i), b = english.Step(i);
    a.StepDescription.clear();
    b.StepDescription.clear();
    EXPECT_EQ(a, b) << i;
  }

  // No language selected: the texts stay as they are and no description is
  // written.
  SetItemIndexSilently(MF->ComboBLang, -1);
  RefreshMainForm(*MF);
  EXPECT_EQ(Row(5).ComboBMdStp->currentText(), QString::fromUtf8("Таблица I"));
  EXPECT_EQ(Caption(4, kForLabel), QString::fromUtf8("на"));
  EXPECT_EQ(Program().StepType[3], StepChargeCC);
  EXPECT_EQ(Program().StepDescription[3], "");

  SetItemIndexSilently(MF->ComboBLang, 0);
  RefreshMainForm(*MF);
  EXPECT_EQ(ItemsOf(Row(4).ComboBMdStp), ListOf(TypeListItems(platform::UiLanguage::English, 4)));
  EXPECT_EQ(Caption(48, kForLabel), "for");
  ExpectSameProgram(Program(), english);
}

// The second row of an impulse step is laid out by the first row's call in
// the same pass, with the Tasks page out of view (isVisible() is false for
// every row control then).
TEST_F(StepRowsFormTest, ImpulseOnRow7LaysOutRow8AndUndoingItRestoresRow8) {
  MF->PageControl->setCurrentWidget(MF->TabSheetSettings);
  ASSERT_FALSE(Row(7).ComboBMdStp->isVisible());
  Set(8, StepRest, {"5", s}, {"", V}, {"2", h});
  ASSERT_TRUE(Pass().ProgramValid());
  EXPECT_EQ(Program().StepType[7], StepRest);
  EXPECT_FALSE(Shown(8, kEdit2));

  Set(7, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  ASSERT_TRUE(Pass().ProgramValid());
  EXPECT_FALSE(Shown(8, kTypeCombo));
  EXPECT_EQ(Row(8).ComboBMdStp->currentIndex(), TypeIndex(8, StepRest)) << "the hidden combo keeps its selection";
  for (RowControl c : {kForLabel, kEdit1, kUnit1, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3}) {
    EXPECT_TRUE(Shown(8, c)) << c;
  }
  for (RowControl c : {kCaption3, kDuBox, kIRangeLabel, kIRangeCombo, kEsrLabel, kEsrPeriodCombo, kEsrPulseCombo}) {
    EXPECT_FALSE(Shown(8, c)) << c;
  }
  EXPECT_EQ(Caption(8, kForLabel), "for");
  EXPECT_EQ(Caption(8, kCaption1), "to");
  EXPECT_EQ(Caption(8, kCaption2), "or");
  EXPECT_EQ(ItemsOf(Row(8).ComboBPrm1Stp), UnitListOf(UnitList::Time, platform::UiLanguage::English));
  EXPECT_EQ(ItemsOf(Row(8).ComboBPrm2Stp), UnitListOf(UnitList::Voltage, platform::UiLanguage::English));
  EXPECT_EQ(ItemsOf(Row(8).ComboBPrm3Stp), UnitListOf(UnitList::Time, platform::UiLanguage::English));
  EXPECT_EQ(Caption(7, kCaption1), "for");
  EXPECT_EQ(Caption(7, kCaption2), "and");
  EXPECT_TRUE(Painted(8, kEdit2, clYellow));
  EXPECT_TRUE(Painted(8, kEdit3, clWindow));
  const CompiledStep step = Program().Step(6);
  EXPECT_EQ(step.StepType, StepImpulsesI);
  EXPECT_EQ(step.StepSetpoint, 10);
  EXPECT_EQ(step.StepEndValue, -10);
  EXPECT_EQ(step.StepDuration, 10);
  EXPECT_EQ(step.StepPulse2Duration, 5);
  EXPECT_EQ(step.StepExtraValue, LimitNotSet);
  EXPECT_EQ(step.StepTotalDuration, 7200);
  EXPECT_EQ(step.StepDescription, " 7. Impulses I 10A for 10s and -10A for 5s during 2h");
  EXPECT_EQ(Program().Step(7), CompiledStep{});

  // A refused value on the second row is painted there and refuses row 7.
  Edit(8, 1)->setText("0.01");
  EXPECT_FALSE(Pass().all_rows_valid);
  EXPECT_TRUE(Painted(8, kEdit1, InvalidFieldColor));
  Edit(8, 1)->setText("5");

  // Row 7 back to Nop: row 8 is a Rest step again, as it was.
  Set(7, StepNop);
  ASSERT_TRUE(Pass().ProgramValid());
  EXPECT_TRUE(Shown(8, kTypeCombo));
  EXPECT_EQ(Row(8).ComboBMdStp->currentText(), "Rest");
  EXPECT_TRUE(Shown(8, kEdit1));
  EXPECT_TRUE(Shown(8, kUnit1));
  for (RowControl c : {kForLabel, kCaption1, kEdit2, kUnit2, kCaption2, kEdit3, kUnit3}) EXPECT_FALSE(Shown(8, c)) << c;
  EXPECT_EQ(Program().StepType[6], StepNop);
  EXPECT_EQ(Program().StepType[7], StepRest);
  EXPECT_EQ(Program().StepSetpoint[7], 5);
  EXPECT_EQ(Program().StepDescription[7], " 8. Rest 5s.");
}

// Counts what a pass changes on the 816 row controls: palettes, enabling,
// showing and hiding, list items and selections; captions are compared.
std::vector<QWidget*> RowWidgets(TMF& MF) {
  std::vector<QWidget*> widgets;
  for (auto& row : MF.StepRows) {
    for (int c = 0; c < kRowControlCount; ++c) widgets.push_back(StepRowWidget(row, static_cast<RowControl>(c)));
  }
  return widgets;
}

QStringList RowCaptions(const TMF& MF) {
  QStringList texts;
  for (const auto& row : MF.StepRows) {
    for (QLabel* label : {row.LabelOnStp, row.Label1Stp, row.Label2Stp, row.Label3Stp, row.LabelIRngStp, row.LabelESRStp}) {
      texts << label->text();
    }
    texts << row.CheckBdUStp->text();
  }
  return texts;
}

class RowChangeCounter : public WidgetChangeCounter {
 public:
  explicit RowChangeCounter(TMF& MF) : WidgetChangeCounter(RowWidgets(MF), [&MF] { return RowCaptions(MF); }) {}
};

TEST_F(StepRowsFormTest, SteadyPassChangesNoWidget) {
  // A program of every family, impulses and a refused field included.
  Set(1, StepChargeCC, {"10", A}, {"14.4", V}, {"10", h});
  Set(2, StepImpulsesR, {"1", Ohm}, {"10", s}, {"2", Ohm});
  SetValues(3, {"5", s}, {"12", V}, {"2", h});
  for (int k = 4; k <= 34; k += 10) {
    Set(k, StepScanningU, {"10", mVs}, {"2", V}, {"4", V});
    Set(k + 1, StepDischargeCR, {"1", Ohm}, {"", V}, {"1", h});
    Set(k + 2, StepTableP, {}, {"10", V}, {""});
    Set(k + 3, StepRest, {"10", min});
    Set(k + 4, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
    SetValues(k + 5, {"5", s}, {"", V}, {"2", h});
    Set(k + 6, StepChargeCV, {"14.4", V}, {"", A}, {"abc", h});
    Set(k + 7, StepScanningP, {"2", Ws}, {"0", W}, {"100", W});
    Set(k + 8, StepLoggerU, {"1", s});
  }
  Set(44, StepImpulsesP, {"1", kW}, {"10", s}, {"-500", W});
  SetValues(45, {"5", s}, {"12", V}, {"2", h});
  Set(46, StepDischargeCC, {"10", A}, {"10.5", V}, {"10", h});
  Row(46).CheckBdUStp->setChecked(true);
  Set(47, StepImpulsesI, {"10", A}, {"10", s}, {"-10", A});
  SetValues(48, {"5", s}, {"", V}, {"2", h});
  Pass();
  const CompiledProgram first = Program();
  // Steady also while the Tasks page is out of view.
  MF->PageControl->setCurrentWidget(MF->TabSheetState);

  // Nothing set, nothing changed.
  int set = -1;
  {
    RowChangeCounter counter(*MF);
    UpdateStepRows(*MF, ctx, &set);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(counter.Count(), 0);
  }
  ExpectSameProgram(Program(), first);

  // A language switch changes texts, never a selection; the pass after it is
  // steady again.
  ctx.language = platform::UiLanguage::Russian;
  {
    RowChangeCounter counter(*MF);
    UpdateStepRows(*MF, ctx, &set);
    EXPECT_GT(set, 48 * 20);
    EXPECT_GT(counter.Count(), 48 * 20);
  }
  {
    RowChangeCounter counter(*MF);
    UpdateStepRows(*MF, ctx, &set);
    EXPECT_EQ(set, 0);
    EXPECT_EQ(counter.Count(), 0);
  }
}

TEST_F(StepRowsFormTest, RefreshTakesTheEditorContextFromTheStationAndTheForm) {
  EditorContext got = StepEditorContext(*MF);
  EXPECT_EQ(got.language, platform::UiLanguage::English);
  EXPECT_FALSE(got.GroupLinked);
  EXPECT_FALSE(got.TableI.Loaded);
  EXPECT_FALSE(got.TableP.Loaded);
  EXPECT_FALSE(got.TableR.Loaded);
  EXPECT_TRUE(got.NoLowerLimits);

  LinkState& link = MF->Station.Link;
  link.GroupLinked = 1;
  link.GroupMode = ModeIdle;
  link.AnalyzerModel[0] = KvrM2;
  link.ParallelCount = 2;
  UpdateModelParameters(link);
  MF->EditdU->setText("25");
  SetItemIndexSilently(MF->ComboBdU, 0);
  got = StepEditorContext(*MF);
  EXPECT_TRUE(got.GroupLinked);
  EXPECT_EQ(got.GroupMode, ModeIdle);
  EXPECT_EQ(got.SlaveRecordsWaiting, 0);
  EXPECT_EQ(got.ParallelCount, 2);
  EXPECT_EQ(got.MasterModel, KvrM2);
  EXPECT_EQ(got.ModelParameters, link.ModelParameters);
  EXPECT_EQ(got.EditdUText, "25");
  EXPECT_EQ(got.ComboBdUText, "V");

  // The pass quotes the -dU threshold and follows the group's limits:
  // 150 A is within two KVR-M2 analyzers. The unit is quoted as the pass
  // left the list: its Russian design items became English in the first
  // pass, which start-up runs.
  Set(4, StepChargeCC, {"150", A}, {"", V}, {"1", h});
  Row(4).CheckBdUStp->setChecked(true);
  RefreshMainForm(*MF);
  EXPECT_EQ(Program().StepSetpoint[3], 150);
  EXPECT_EQ(Program().StepDescription[3], " 4. Charge CC 150A during 1h or -dU 25V.");
  EXPECT_TRUE(Painted(4, kEdit1, clWindow));
  // A running group: rows disabled, the program kept.
  link.GroupMode = 30;
  RefreshMainForm(*MF);
  EXPECT_FALSE(Row(4).EditPrm1Stp->isEnabledTo(Row(4).EditPrm1Stp->parentWidget()));
  EXPECT_FALSE(Row(4).ComboBMdStp->isEnabledTo(Row(4).ComboBMdStp->parentWidget()));
  EXPECT_EQ(Program().StepSetpoint[3], 150);
}

}  // namespace
}  // namespace station::test
