// The calibration group end to end: the whole window, offscreen, its link
// cycle against a simulated analyzer on port 5003 of a loopback address of
// the test's own that takes each calibration command after a short delay. The operator's side goes through
// the group's own controls (the password, the buttons, the entry typed key by
// key, the point labels); the analyzer's side is checked in what it received
// and kept. At each screen the group's controls in view must fit: inside the
// group, whole texts, none over another, pictures drawn.
//
// With STATION_SCREENSHOT_DIR set, the group is also saved as a picture at
// each screen, for looking at it.

#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/form_widgets.h"
#include "app/main_form.h"
#include "calibration/calibration.h"
#include "calibration/calibration_form.h"
#include "station/station_form.h"
#include "tests/fake_analyzer/fake_server.h"
#include "tests/support/widget_change_counter.h"
#include "tests/support/window_fixture.h"

namespace {

using station::CalibPoint;

// A configuration command as the analyzer received it.
struct Received {
  std::uint8_t action;
  std::uint8_t code;
  std::uint16_t value;
  friend bool operator==(const Received&, const Received&) = default;
};
std::ostream& operator<<(std::ostream& os, const Received& r) {
  return os << "{action " << int(r.action) << ", code " << int(r.code) << ", value " << r.value << "}";
}
Received Step(std::uint8_t code, std::uint16_t value = 0) { return {station::ActionCalibrate, code, value}; }
const Received kStop{station::ActionStop, 0, 0};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

bool Shown(const QWidget* w) { return !w->isHidden(); }
bool Enabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
QColor TextColor(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
QColor EditTextColor(const QLineEdit* e) { return e->palette().color(QPalette::Text); }

const QColor kRed(255, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kFuchsia(255, 0, 255);

class CalibrationForm : public windowtest::WindowTest {
 protected:
  void SetUp() override {
    windowtest::WindowTest::SetUp();
    fake::FakeAnalyzerConfig config;
    config.frame_interval_s = 0.02;
    server.Add(loopback::OwnAddress(), config);
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    MF->Edit_IP[0]->setText(QString::fromStdString(server.address(0)));
    MF->BConnect_IP[0]->setEnabled(true);
    MF->BConnect_IP[0]->click();
    ASSERT_TRUE(CyclesUntil([&] { return Link().AnalyzerLinked[0] == 1 && Link().AnalyzerMode[0] == station::ModeIdle; }));
    Fake().ClearReceived();
  }

  const station::LinkState& Link() { return MF->Station.Link; }
  const station::CalibrationState& Calibration() { return MF->Station.Calibration; }
  fake::FakeAnalyzer& Fake() { return server.device(0); }

  // One 10 ms tick of the window's link cycle, the analyzer on the wall
  // clock.
  void Cycle() {
    server.Pump(server.Now());
    LinkCycle(*MF);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  void Cycles(int count) {
    for (int i = 0; i < count; ++i) Cycle();
  }
  bool CyclesUntil(const std::function<bool()>& done, int limit = 1500) {
    for (int i = 0; i < limit && !done(); ++i) Cycle();
    return done();
  }
  // Cycles until the station sees the master in `mode`.
  bool UntilMasterIn(std::uint8_t mode) { return CyclesUntil([&] { return Link().AnalyzerMode[0] == mode; }); }

  // The configuration commands the analyzer received since the last call.
  std::vector<Received> TakeReceived() {
    server.Pump(server.Now());
    std::vector<Received> out;
    for (const fake::ReceivedCommand& r : Fake().received()) {
      if (r.kind != fake::CommandKind::Config) continue;
      if (const auto c = fake::ParseConfigCommand(r.bytes.data(), r.bytes.size())) {
        out.push_back({c->action, c->calibration_point, c->calibration_value});
      }
    }
    Fake().ClearReceived();
    return out;
  }

  // Replaces the reference entry's text key by key, as the operator types.
  void TypeEntry(const char* text) {
    QTest::keyClick(MF->EditClVlTrue, Qt::Key_End);
    while (!MF->EditClVlTrue->text().isEmpty()) QTest::keyClick(MF->EditClVlTrue, Qt::Key_Backspace);
    QTest::keyClicks(MF->EditClVlTrue, QString::fromLatin1(text));
  }

  QLabel* PointLabel(CalibPoint point) {
    return MF->CalibrationPointLabels[static_cast<std::size_t>(station::CalibPointData(point).label)];
  }

  // The one wiring picture in view.
  std::string PictureInView() {
    std::string name;
    for (QLabel* p : {MF->PanelClUBNC, MF->PanelClUV, MF->PanelClUBAT, MF->PanelClI, MF->PanelClTOBJ}) {
      if (Shown(p)) name += p->objectName().toStdString();
    }
    return name;
  }

  // The controls in view lie inside the group and below its caption, show
  // their whole text and cover no other control in view; a picture in view
  // is drawn. Saves the group's picture when asked to.
  void ExpectGroupFits(const std::string& screen) {
    SCOPED_TRACE(screen);
    QGroupBox* g = MF->GroupBoxCl;
    QStyleOptionGroupBox option;
    option.initFrom(g);
    option.text = g->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect caption = g->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, g);
    const QRect inside = g->rect().adjusted(2, 2, -2, -2);
    std::vector<QWidget*> shown;
    for (QWidget* w : g->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (Shown(w)) shown.push_back(w);
    }
    for (QWidget* w : shown) {
      const std::string name = w->objectName().toStdString();
      EXPECT_TRUE(inside.contains(w->geometry())) << name;
      EXPECT_FALSE(caption.intersects(w->geometry())) << name;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        if (!label->pixmap().isNull()) {
          const QImage image = label->pixmap().toImage();
          EXPECT_EQ(image.size(), label->size()) << name;
          int drawn = 0;
          for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) drawn += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
          }
          EXPECT_GT(drawn, image.width() * image.height() / 10) << name << ": the picture is nearly blank";
        } else if (label->wordWrap()) {
          EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name << ": " << label->text().toStdString();
        } else {
          EXPECT_LE(label->sizeHint().width(), label->width()) << name << ": " << label->text().toStdString();
        }
      } else if (auto* button = qobject_cast<QPushButton*>(w)) {
        // The caption and the style's margins on both sides (a button's own
        // size hint has a minimum width besides).
        const int needed = button->fontMetrics().horizontalAdvance(button->text()) +
                           2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        EXPECT_LE(needed, button->width()) << name << ": " << button->text().toStdString();
      }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
      for (std::size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
            << shown[i]->objectName().toStdString() << " covers " << shown[j]->objectName().toStdString();
      }
    }
    const QByteArray dir = qgetenv("STATION_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      const QString file = QString::fromLocal8Bit(dir) + QStringLiteral("/calibration-") + QString::fromStdString(screen) +
                           QStringLiteral(".png");
      EXPECT_TRUE(g->grab().save(file)) << file.toStdString();
    }
  }

  // Starts the procedure with the access code: the first step goes out at
  // once and the master takes it.
  void Start() {
    MF->EditPASSWORD->setText(QStringLiteral("7314"));
    MF->ButtonClStart->click();
    ASSERT_EQ(Calibration().CalibActive, 1);
    ASSERT_TRUE(UntilMasterIn(130));
  }

  // "Подключено!" on a Prepare screen: the Measure step's command goes out
  // until the master takes it; the entry opens at "0", refused.
  void Connected(std::uint8_t measure) {
    ASSERT_TRUE(Shown(MF->ButtonClEn));
    TakeReceived();
    MF->ButtonClEn->click();
    ASSERT_TRUE(UntilMasterIn(measure));
    Cycle();
    for (const Received& r : TakeReceived()) EXPECT_EQ(r, Step(measure));
    EXPECT_TRUE(Shown(MF->EditClVlTrue));
    EXPECT_EQ(MF->EditClVlTrue->text(), QStringLiteral("0"));
    EXPECT_EQ(EditTextColor(MF->EditClVlTrue), kRed);
    EXPECT_FALSE(Enabled(MF->ButtonClAcpt));
  }

  // The operator types the reference reading and accepts it: the analyzer
  // receives and keeps exactly the expected code.
  void Accept(std::uint8_t measure, const char* entry, std::uint16_t expected) {
    TypeEntry(entry);
    Cycle();
    EXPECT_EQ(EditTextColor(MF->EditClVlTrue), kBlack) << entry;
    ASSERT_TRUE(Enabled(MF->ButtonClAcpt)) << entry;
    EXPECT_FALSE(Shown(MF->LabelVlSt));
    MF->ButtonClAcpt->click();
    EXPECT_TRUE(Shown(MF->LabelVlSt));
    ASSERT_TRUE(CyclesUntil([&] {
      const auto& kept = Fake().calibration_values();
      return kept.count(measure) == 1 && kept.at(measure) == expected;
    }));
    EXPECT_EQ(TakeReceived(), std::vector<Received>{Step(measure, expected)}) << entry;
  }

  // "Откалибровано!": the next step's command goes out until the master
  // takes it, always with 0.
  void Calibrated(std::uint8_t next) {
    MF->ButtonClNext->click();
    ASSERT_TRUE(UntilMasterIn(next));
    const std::vector<Received> sent = TakeReceived();
    ASSERT_FALSE(sent.empty());
    for (const Received& r : sent) EXPECT_EQ(r, Step(next));
  }

  fake::FakeAnalyzerServer server{fake::kAnalyzerPort};
};

TEST_F(CalibrationForm, AccessCodeThenTheVoltagePointsAndACurrentPointStepByStepThenTheEnd) {
  // Ready: the password field and Start are usable; the list is not in view.
  Cycle();
  EXPECT_TRUE(Shown(MF->EditPASSWORD) && Enabled(MF->EditPASSWORD));
  EXPECT_EQ(MF->EditPASSWORD->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(Enabled(MF->ButtonClStart));
  EXPECT_FALSE(Shown(MF->LabelClUBNCLL));
  EXPECT_EQ(MF->GroupBoxCl->title(), QStringLiteral(" Calibrating the Analyzer "));
  ExpectGroupFits("ready");

  // A code that is not exactly the access code does nothing at all.
  for (const char* code : {" 7314", "07314", "7314 ", "731", ""}) {
    SCOPED_TRACE(code);
    MF->EditPASSWORD->setText(QString::fromLatin1(code));
    MF->ButtonClStart->click();
    Cycles(3);
    EXPECT_EQ(Calibration().CalibActive, 0);
    EXPECT_EQ(MF->EditPASSWORD->text(), QString::fromLatin1(code));
    EXPECT_TRUE(TakeReceived().empty());
    EXPECT_TRUE(Shown(MF->ButtonClStart));
  }
  EXPECT_TRUE(messages.entries.empty());

  Start();
  EXPECT_EQ(TakeReceived().front(), Step(130));
  Cycle();
  EXPECT_FALSE(Shown(MF->EditPASSWORD));
  EXPECT_FALSE(Shown(MF->ButtonClStart));
  EXPECT_EQ(MF->ButtonClAbort->text(), QStringLiteral("Abort"));
  EXPECT_TRUE(Enabled(MF->ButtonClAbort));

  // The seven voltage points on KVR-M1, each entry inside its range; the
  // code follows the sub-range the master reports for the potential inputs.
  struct VoltagePoint {
    CalibPoint point;
    const char* picture;
    const char* entry;
    std::uint16_t coarse, fine;
  };
  const VoltagePoint points[] = {
      {CalibPoint::UBNCLL, "PanelClUBNC", "0.5", 320, 1600},
      {CalibPoint::UBNCLH, "PanelClUBNC", "5", 3200, 16000},
      {CalibPoint::UBNCHL, "PanelClUBNC", "2", 1280, 6400},
      {CalibPoint::UBNCHH, "PanelClUBNC", "20", 12800, 64000},
      {CalibPoint::UV, "PanelClUV", "25", 3704, 3704},
      {CalibPoint::UBATL, "PanelClUBAT", "1", 148, 148},
      {CalibPoint::UBATH, "PanelClUBAT", "24", 3556, 3556},
  };
  for (const VoltagePoint& p : points) {
    const std::uint8_t prepare = station::CalibPrepareCode(p.point);
    const std::uint8_t measure = prepare + 1;
    const std::string screen = PointLabel(p.point)->objectName().toStdString();
    SCOPED_TRACE(screen);
    // Prepare: its picture, "Подключено!", the point marked current.
    Cycle();
    EXPECT_EQ(PictureInView(), p.picture);
    EXPECT_TRUE(PointLabel(p.point)->text().startsWith(QStringLiteral("> ")));
    EXPECT_EQ(TextColor(PointLabel(p.point)), kFuchsia);
    EXPECT_TRUE(Shown(MF->LabelTrueAV));
    EXPECT_EQ(MF->LabelTrueAV->text(), Utf8("Подключите образцовый вольтметр."));
    ExpectGroupFits(screen + "-prepare");
    if (p.point == CalibPoint::UBNCLL) {
      // A screen that stays: the ticks every 10 ms write nothing on the
      // widgets (no text, palette, enabling or showing).
      const QList<QWidget*> children = MF->GroupBoxCl->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
      std::vector<QWidget*> widgets(children.begin(), children.end());
      widgets.push_back(MF->GroupBoxCl);
      WidgetChangeCounter counter(widgets, [&] {
        QStringList texts;
        for (QLabel* l : MF->GroupBoxCl->findChildren<QLabel*>()) texts << l->text();
        for (QPushButton* b : MF->GroupBoxCl->findChildren<QPushButton*>()) texts << b->text();
        return texts << MF->EditClVlTrue->text() << MF->GroupBoxCl->title();
      });
      Cycles(10);
      EXPECT_EQ(ApplyCalibrationScreen(*MF), 0);
      EXPECT_EQ(counter.Count(), 0);
    }

    ASSERT_NO_FATAL_FAILURE(Connected(measure));
    EXPECT_EQ(PictureInView(), p.picture);
    EXPECT_EQ(MF->LabelClRsltTrue->text(), Utf8("Образцовый вольтметр:"));
    EXPECT_EQ(MF->LabelClRsltUnts->text(), Utf8("В"));
    EXPECT_FALSE(MF->LabelClVl->text().isEmpty());
    ExpectGroupFits(screen + "-measure");

    const bool fine = p.point <= CalibPoint::UBNCHH && Link().PotentialInputRange[0] == 1;
    if (p.point == CalibPoint::UBNCHH && fine) {
      // 25 V over the fine sub-range's LSB does not fit 16 bits: refused
      // like an entry out of range, never cut.
      TypeEntry("25");
      Cycle();
      EXPECT_EQ(EditTextColor(MF->EditClVlTrue), kRed);
      EXPECT_FALSE(Enabled(MF->ButtonClAcpt));
    }
    ASSERT_NO_FATAL_FAILURE(Accept(measure, p.entry, fine ? p.fine : p.coarse));
    ExpectGroupFits(screen + "-accepted");
    ASSERT_NO_FATAL_FAILURE(Calibrated(static_cast<std::uint8_t>(measure + 1)));
  }

  // The first charge current point: Prepare, Measure, Setter.
  Cycle();
  EXPECT_EQ(PictureInView(), "PanelClI");
  EXPECT_EQ(MF->LabelTrueAV->text(), Utf8("Подключите образцовый амперметр."));
  EXPECT_EQ(MF->LabelExtPSPrm->text(), Utf8("Подключите аккумулятор U = от 2 до 6В."));
  ExpectGroupFits("LabelClICHLL-prepare");
  ASSERT_NO_FATAL_FAILURE(Connected(145));
  ExpectGroupFits("LabelClICHLL-measure");
  const bool fineCurrent = Link().OutputCurrentRange[0] == 1;
  ASSERT_NO_FATAL_FAILURE(Accept(145, "5", fineCurrent ? 2000 : 533));
  ASSERT_NO_FATAL_FAILURE(Calibrated(146));
  // Setter: the set value and the reading, no entry; its command carried 0
  // although "Принять" was pressed in the step before.
  Cycle();
  EXPECT_TRUE(Shown(MF->LabelClSt));
  EXPECT_EQ(MF->LabelClStVl->text(), QStringLiteral("1.00"));
  EXPECT_EQ(MF->LabelClStVlUnts->text(), Utf8("А"));
  EXPECT_FALSE(Shown(MF->EditClVlTrue));
  EXPECT_FALSE(Shown(MF->ButtonClAcpt));
  EXPECT_TRUE(Shown(MF->LabelVlSt));
  EXPECT_TRUE(MF->LabelClICHStLL->text().startsWith(QStringLiteral("> ")));
  ExpectGroupFits("LabelClICHStLL-setter");
  ASSERT_NO_FATAL_FAILURE(Calibrated(147));

  // A point label jumps to its point and sends its step at once.
  QTest::mouseClick(MF->LabelClTOBJH, Qt::LeftButton);
  EXPECT_EQ(Calibration().CalibStep, 170);
  EXPECT_EQ(TakeReceived().front(), Step(170));
  ASSERT_TRUE(UntilMasterIn(170));
  Cycle();
  EXPECT_EQ(PictureInView(), "PanelClTOBJ");
  EXPECT_TRUE(MF->LabelClTOBJL->text().startsWith(QStringLiteral("+ ")));
  ExpectGroupFits("LabelClTOBJH-prepare");
  ASSERT_NO_FATAL_FAILURE(Connected(171));
  ExpectGroupFits("LabelClTOBJH-measure");
  ASSERT_NO_FATAL_FAILURE(Accept(171, "100", 3732));

  // "Откалибровано!" at the last step: the stop, then the End step until the
  // master takes it.
  MF->ButtonClNext->click();
  ASSERT_TRUE(UntilMasterIn(172));
  const std::vector<Received> end = TakeReceived();
  ASSERT_GE(end.size(), 2u);
  EXPECT_EQ(end.front(), kStop);
  for (std::size_t i = 1; i < end.size(); ++i) EXPECT_EQ(end[i], Step(172));
  Cycle();
  EXPECT_TRUE(Shown(MF->LabelClEnd));
  EXPECT_EQ(MF->LabelClEnd->text(), Utf8("Калибровка выполнена!"));
  EXPECT_EQ(MF->ButtonClAbort->text(), Utf8("Завершить"));
  for (QLabel* label : MF->CalibrationPointLabels) EXPECT_TRUE(label->text().startsWith(QStringLiteral("+ ")));
  ExpectGroupFits("end");

  // Prepare, Setter and End steps reached the analyzer with 0 only.
  const auto& kept = Fake().calibration_values();
  for (const auto& [code, value] : kept) {
    const auto step = station::CalibStepOf(code);
    ASSERT_TRUE(step.has_value());
    if (step->kind != station::CalibStepKind::Measure) {
      EXPECT_EQ(value, 0) << int(code);
    }
  }

  // "Завершить": the stop until the master leaves calibration; Ready again
  // with the code still typed.
  MF->ButtonClAbort->click();
  ASSERT_TRUE(UntilMasterIn(station::ModeIdle));
  Cycles(5);
  for (const Received& r : TakeReceived()) EXPECT_EQ(r, kStop);
  EXPECT_FALSE(Shown(MF->LabelClUBNCLL));
  EXPECT_EQ(MF->EditPASSWORD->text(), QStringLiteral("7314"));
  EXPECT_TRUE(Enabled(MF->ButtonClStart));
  EXPECT_EQ(MF->ButtonClAbort->text(), QStringLiteral("Abort"));
  EXPECT_TRUE(messages.entries.empty());
}

TEST_F(CalibrationForm, AbortMidPointRepeatsTheStopUntilTheAnalyzerLeavesCalibration) {
  Start();
  ASSERT_NO_FATAL_FAILURE(Connected(131));
  TypeEntry("0.5");
  Cycle();
  // The first three stops are lost on the way.
  Fake().DropNextCalibrationCommands(3);
  MF->ButtonClAbort->click();
  EXPECT_EQ(Calibration().CalibActive, 0);
  ASSERT_TRUE(UntilMasterIn(station::ModeIdle));
  const std::vector<Received> sent = TakeReceived();
  EXPECT_GE(sent.size(), 4u);
  for (const Received& r : sent) EXPECT_EQ(r, kStop);
  EXPECT_EQ(Fake().calibration_values().count(131), 1u);
  EXPECT_EQ(Fake().calibration_values().at(131), 0) << "the entry was never accepted";
  // Once the master has left calibration nothing more goes out.
  Cycles(20);
  EXPECT_TRUE(TakeReceived().empty());
  EXPECT_FALSE(Shown(MF->LabelClUBNCLL));
  EXPECT_FALSE(Shown(MF->EditClVlTrue));
  EXPECT_EQ(MF->EditPASSWORD->text(), QStringLiteral("7314"));
  EXPECT_TRUE(Enabled(MF->ButtonClStart));
  ExpectGroupFits("aborted");
}

TEST_F(CalibrationForm, LinkLossDropsTheProcedureAndTheReturningMasterIsStopped) {
  Start();
  QTest::mouseClick(MF->LabelClICHLL, Qt::LeftButton);
  ASSERT_TRUE(UntilMasterIn(144));
  ASSERT_NO_FATAL_FAILURE(Connected(145));
  Fake().ClearReceived();

  // The master goes away in the middle of the point.
  ASSERT_TRUE(server.SetListening(0, false));
  ASSERT_TRUE(CyclesUntil([&] { return Link().AnalyzerLinked[0] == 0; }));
  Cycle();
  EXPECT_EQ(Calibration().CalibActive, 0);
  EXPECT_EQ(MF->EditPASSWORD->text(), QString());
  EXPECT_FALSE(Shown(MF->EditPASSWORD));
  EXPECT_FALSE(Enabled(MF->EditPASSWORD));
  EXPECT_FALSE(Enabled(MF->ButtonClStart));
  EXPECT_FALSE(Enabled(MF->ButtonClAbort));
  EXPECT_FALSE(Shown(MF->EditClVlTrue));
  // The list stays as it was until the master is back.
  EXPECT_TRUE(Shown(MF->LabelClICHLL));
  EXPECT_TRUE(MF->LabelClICHLL->text().startsWith(QStringLiteral("> ")));
  EXPECT_EQ(MF->GroupBoxCl->title(), QStringLiteral(" Calibrating the Analyzer "));
  ExpectGroupFits("link-lost");
  EXPECT_EQ(Fake().mode(), 145) << "the analyzer is still in the step";

  // It comes back still in the step: with no procedure running, the stop
  // goes out until it leaves calibration, and nothing else.
  ASSERT_TRUE(server.SetListening(0, true));
  MF->BConnect_IP[0]->click();
  ASSERT_TRUE(CyclesUntil([&] { return Link().AnalyzerLinked[0] == 1; }));
  ASSERT_TRUE(UntilMasterIn(station::ModeIdle));
  const std::vector<Received> sent = TakeReceived();
  ASSERT_FALSE(sent.empty());
  for (const Received& r : sent) EXPECT_EQ(r, kStop);
  Cycle();
  EXPECT_FALSE(Shown(MF->LabelClICHLL));
  EXPECT_TRUE(Shown(MF->EditPASSWORD) && Enabled(MF->EditPASSWORD));
  EXPECT_TRUE(Enabled(MF->ButtonClStart));
  EXPECT_EQ(Fake().calibration_values().at(145), 0);
}

}  // namespace
