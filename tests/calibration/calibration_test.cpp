// The calibration procedure: access, phases, the walk through the steps, the
// label jumps, the re-sends until the master echoes, what the screen shows,
// and the commands' bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "link/analyzers.h"

namespace {

using namespace station;
using P = CalibPoint;
using Command = std::optional<CalibrationCommand>;

// Builds an expected step command. The value defaults to 0, which is what a step carries unless an
// accepted reference goes with it.
Command Step(std::uint8_t code, std::uint16_t value = 0) {
  return CalibrationCommand{CalibrationCommand::Step, code, value};
}
// Builds an expected stop command, with code and value both 0.
Command Stop() { return CalibrationCommand{CalibrationCommand::Stop, 0, 0}; }

// Finds a label's index in the list by a linear scan over objectName, returning -1 when no label
// has that name.
int LabelIndex(std::string_view objectName) {
  for (int i = 0; i < kCalibLabelCount; ++i) {
    if (CalibLabel(i).objectName == objectName) return i;
  }
  return -1;
}

// Fixture: a KvrM1 master that is linked, alone (ParallelCount 1) and idle, which is the Ready
// phase once a tick has run. Tests change the state s only through ticks and click handlers, and
// play the master's side by editing in between ticks.
class Calibration : public ::testing::Test {
 protected:
  Calibration() { SetModel(KvrM1); }

  // Sets the model and rebuilds its parameter table the same way the points tests do, so codes and
  // texts here match those tables.
  void SetModel(std::uint8_t model) {
    in.MasterModel = model;
    in.ModelParameters = InitialModelParameters();
    ModelParameterColumn(model, 1, in.ModelParameters);
  }
  // One cycle of the procedure: returns the command to send on this tick, or nullopt when nothing
  // goes out.
  Command Tick() { return ProcessCalibrationTick(s, in); }
  // The master takes the step it was sent.
  void Echo() { in.MasterMode = s.CalibStep; }
  void StartRunning() {
    // A tick must run first to reach Ready. The start click with the access code then returns step
    // 130 at once.
    ASSERT_EQ(Tick(), std::nullopt);  // Ready
    ASSERT_EQ(ButtonClStartClick(s, "7314"), Step(130));
  }
  // Runs the procedure up to step `code`, each step taken by the master.
  void RunAt(std::uint8_t code) {
    // `code` must lie in 130..171, since its step is dereferenced. The label click jumps to the
    // Prepare step of the point that holds `code`. The loop then echoes each step, ticks, and
    // moves on with En from a Prepare step or Next from any other step, so a Measure step is left
    // without an accepted reference.
    StartRunning();
    CalibPointLabelClick(s, CalibStepOf(code)->point);
    for (;;) {
      Echo();
      Tick();
      if (s.CalibStep == code) break;
      if (CalibStepOf(s.CalibStep)->kind == CalibStepKind::Prepare) {
        ButtonClEnClick(s);
      } else {
        ButtonClNextClick(s);
      }
    }
  }
  // Stands for the operator editing the reference field. The entry is checked again at the next
  // tick and at the Принять click.
  void Type(std::string_view text) { EditClVlTrueChange(s, text); }
  // The text of a label in the point list, including its mark prefix.
  std::string Mark(int label) const { return s.Screen.PointLabels[static_cast<std::size_t>(label)].text; }

  CalibrationState s;
  CalibrationInputs in = LinkedIdleMaster();

  static CalibrationInputs LinkedIdleMaster() {
    CalibrationInputs i;
    i.MasterLinked = true;
    i.ParallelCount = 1;
    i.MasterMode = ModeIdle;
    return i;
  }
};

// ---- Access and phases -------------------------------------------------------

TEST_F(Calibration, OnlyTheExactAccessCodeStarts) {
  // The first tick puts the procedure in Ready, and each wrong code below must leave it there.
  ASSERT_EQ(Tick(), std::nullopt);
  // Near misses: surrounding spaces, a leading zero, too few or too many digits, a digit off, and
  // full-width digits.
  for (const char* wrong : {" 7314", "07314", "7314 ", "", "731", "7315", "73140", "７３１４"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(ButtonClStartClick(s, wrong), std::nullopt);
    EXPECT_EQ(s.CalibActive, 0);
    EXPECT_EQ(Tick(), std::nullopt);
    EXPECT_EQ(CalibrationPhase(s, in), CalibPhase::Ready);
  }
  EXPECT_EQ(ButtonClStartClick(s, "7314"), Step(130));
  EXPECT_EQ(s.CalibActive, 1);
  EXPECT_EQ(s.CalibStep, 130);
  EXPECT_EQ(CalibrationPhase(s, in), CalibPhase::Running);
}

TEST_F(Calibration, StartIsOfferedWhenTheMasterIsIdleOrInAnAlarmAbove200) {
  struct Case {
    std::uint8_t mode;
    bool enabled;
  };
  // Start is offered at modes 1, 201 and 255, but not at 200 itself, nor at 0, 2, 10, 35 or
  // calibration code 145. The password field stays usable in every case.
  for (const Case c : {Case{1, true}, Case{201, true}, Case{255, true}, Case{200, false}, Case{10, false},
                       Case{35, false}, Case{0, false}, Case{2, false}, Case{145, false}}) {
    in.MasterMode = c.mode;
    Tick();
    EXPECT_EQ(s.Screen.ButtonClStart.enabled, c.enabled) << int{c.mode};
    EXPECT_TRUE(s.Screen.ButtonClStart.visible);
    EXPECT_TRUE(s.Screen.EditPASSWORD.enabled);
  }
}

TEST_F(Calibration, PhasesFollowTheMasterAndParallelWork) {
  struct Case {
    bool linked;
    std::int32_t parallel;
    CalibPhase phase;
  };
  // A lost link, or two units in parallel, makes calibration unavailable: the password field and
  // its label hide, the typed password is cleared, and Start is greyed. Abort stays disabled in
  // all three cases because nothing runs.
  for (const Case c : {Case{false, 1, CalibPhase::Unavailable}, Case{true, 2, CalibPhase::Unavailable},
                       Case{true, 1, CalibPhase::Ready}}) {
    in.MasterLinked = c.linked;
    in.ParallelCount = c.parallel;
    Tick();
    EXPECT_EQ(CalibrationPhase(s, in), c.phase);
    const bool available = c.phase != CalibPhase::Unavailable;
    EXPECT_EQ(s.Screen.EditPASSWORD.visible, available);
    EXPECT_EQ(s.Screen.EditPASSWORD.enabled, available);
    EXPECT_EQ(s.Screen.LabelPASSWORD.visible, available);
    EXPECT_EQ(s.Screen.ClearPassword, !available);
    EXPECT_TRUE(s.Screen.ButtonClStart.visible);
    EXPECT_FALSE(s.Screen.ButtonClAbort.enabled);
    if (!available) {
      EXPECT_FALSE(s.Screen.ButtonClStart.enabled);
    }
  }
}

TEST_F(Calibration, LinkLossMidProcedureDropsItAndKeepsTheListUntilTheMasterIsBack) {
  // Reaches the Measure step of ICHLL, whose label at index 7 is marked current.
  RunAt(145);
  const auto list = s.Screen.PointLabels;
  EXPECT_EQ(list[7].text, "> Датчик ICH, поддиапазон L, уровень L");
  EXPECT_TRUE(list[7].visible);

  // Losing the master ends the procedure and sends nothing, but keeps step 145 and the marked list
  // on screen while the entry hides.
  in.MasterLinked = false;
  EXPECT_EQ(Tick(), std::nullopt);  // nothing goes to a master that is away
  EXPECT_EQ(s.CalibActive, 0);
  EXPECT_TRUE(s.Screen.ClearPassword);
  EXPECT_EQ(s.Screen.PointLabels, list);
  EXPECT_FALSE(s.Screen.EditClVlTrue.visible);
  EXPECT_FALSE(s.Screen.ButtonClAbort.enabled);
  EXPECT_EQ(s.CalibStep, 145);

  // Once the master is back and idle, the step resets to 130 and the list hides, with every mark
  // reset to "-  ".
  in.MasterLinked = true;
  in.MasterMode = ModeIdle;
  EXPECT_EQ(Tick(), std::nullopt);
  EXPECT_EQ(CalibrationPhase(s, in), CalibPhase::Ready);
  EXPECT_EQ(s.CalibStep, 130);
  for (const CalibControl& label : s.Screen.PointLabels) {
    EXPECT_FALSE(label.visible);
    EXPECT_EQ(label.text.substr(0, 3), "-  ");
  }
}

// ---- The walk -------------------------------------------------------------------

// A reference reading accepted at each Measure step (KVR-M1, coarse
// sub-ranges reported) and its code.
struct Reference {
  P point;
  const char* entry;
  std::uint16_t code;
};
// One entry per point, in point order, since each point has exactly one Measure step. The codes
// follow the KvrM1 coarse scales: 4.5 V gives 4.5 × 640 = 2880, and 40 A gives 4267.
constexpr Reference kWalk[] = {
    {P::UBNCLL, "0.5", 320},  {P::UBNCLH, "4.5", 2880},   {P::UBNCHL, "1", 640},     {P::UBNCHH, "25", 16000},
    {P::UV, "25", 3704},      {P::UBATL, "1", 148},       {P::UBATH, "25", 3704},    {P::ICHLL, "5", 533},
    {P::ICHLH, "40", 4267},   {P::ICHHL, "10", 1067},     {P::ICHHH, "150", 16000},  {P::IDCHLL, "5", 533},
    {P::IDCHLH, "40", 4267},  {P::IDCHHL, "10", 1067},    {P::IDCHHH, "150", 16000}, {P::TOBJL, "-40", 2332},
    {P::TOBJH, "100", 3732},
};

TEST_F(Calibration, AWholeWalkSendsEveryStepAndEveryAcceptedReferenceInOrder) {
  in.Readings.FlagObjectConnected = 1;
  StartRunning();
  std::vector<CalibrationCommand> sent{*Step(130)};
  // Records every command a click returns, and fails when a click sends nothing. `expected` is
  // built alongside it.
  auto send = [&](Command c) {
    ASSERT_TRUE(c);
    sent.push_back(*c);
  };
  // Both lists start with step 130, which the start click in StartRunning sent.
  std::vector<CalibrationCommand> expected{*Step(130)};
  int reference = 0;
  int ticks = 0;
  // One pass per code from 130 to 171. The Next of the last Measure step leads to the End step and
  // ends the loop.
  while (s.CalibStep != kCalibEndStep) {
    const std::uint8_t code = s.CalibStep;
    // The master lags one tick behind: the step goes out again, with 0.
    EXPECT_EQ(Tick(), Step(code)) << int{code};
    Echo();
    EXPECT_EQ(Tick(), std::nullopt) << int{code};
    ++ticks;

    // The screen must match the step: its label marked "> " in fuchsia, En only on Prepare, the
    // entry and Принять only on Measure, the set value only on Setter, Next everywhere but
    // Prepare, and the point's picture shown.
    const CalibStepInfo step = *CalibStepOf(code);
    const CalibrationScreen& v = s.Screen;
    EXPECT_EQ(Mark(step.currentLabel).substr(0, 2), "> ") << int{code};
    EXPECT_EQ(v.PointLabels[static_cast<std::size_t>(step.currentLabel)].color, platform::clFuchsia);
    EXPECT_EQ(v.ButtonClEn.visible, step.kind == CalibStepKind::Prepare) << int{code};
    EXPECT_EQ(v.EditClVlTrue.visible, step.kind == CalibStepKind::Measure) << int{code};
    EXPECT_EQ(v.ButtonClAcpt.visible, step.kind == CalibStepKind::Measure) << int{code};
    EXPECT_EQ(v.LabelClStVl.visible, step.kind == CalibStepKind::Setter) << int{code};
    EXPECT_EQ(v.ButtonClNext.visible, step.kind != CalibStepKind::Prepare) << int{code};
    EXPECT_TRUE(v.Pictures[static_cast<std::size_t>(CalibPointData(step.point).picture)].visible);

    // Each kind moves on its own way, and every click returns its command at once: En from
    // Prepare, Принять then Next from Measure, and Next from Setter.
    switch (step.kind) {
      case CalibStepKind::Prepare:
        send(ButtonClEnClick(s));
        expected.push_back(*Step(static_cast<std::uint8_t>(code + 1)));
        break;
      case CalibStepKind::Measure: {
        // Every Measure step opens with "0", refused.
        EXPECT_EQ(v.EditClVlTrue.text, "0");
        EXPECT_EQ(v.EditClVlTrue.color, platform::clRed);
        EXPECT_FALSE(v.ButtonClAcpt.enabled);
        const Reference& ref = kWalk[reference++];
        ASSERT_EQ(ref.point, step.point);
        Type(ref.entry);
        Tick();
        EXPECT_EQ(s.Screen.EditClVlTrue.color, platform::clBlack) << ref.entry;
        EXPECT_TRUE(s.Screen.ButtonClAcpt.enabled);
        EXPECT_EQ(s.CalibRefValue, ref.code);
        send(ButtonClAcptClick(s, in));
        expected.push_back(*Step(code, ref.code));
        send(ButtonClNextClick(s));
        // The last Measure step, 171, ends with a stop rather than a step code. The End step 172
        // then goes out from the ticks.
        expected.push_back(code == 171 ? *Stop() : *Step(static_cast<std::uint8_t>(code + 1)));
        break;
      }
      case CalibStepKind::Setter:
        send(ButtonClNextClick(s));
        expected.push_back(*Step(static_cast<std::uint8_t>(code + 1)));
        break;
      case CalibStepKind::End: break;
    }
  }
  // One reference per point and one tick pair per code: 17 points × 2 codes + 8 Setter steps = 42.
  EXPECT_EQ(reference, kCalibPointCount);
  EXPECT_EQ(ticks, 42);  // codes 130..171
  EXPECT_EQ(sent, expected);

  // The End step: after the stop, step 172 goes out until the master shows it.
  EXPECT_EQ(Tick(), Step(172));
  EXPECT_EQ(Tick(), Step(172));
  Echo();
  EXPECT_EQ(Tick(), std::nullopt);
  // When finished, every label is marked "+ " in black.
  for (int i = 0; i < kCalibLabelCount; ++i) {
    EXPECT_EQ(Mark(i).substr(0, 2), "+ ");
    EXPECT_EQ(s.Screen.PointLabels[static_cast<std::size_t>(i)].color, platform::clBlack);
  }
  EXPECT_TRUE(s.Screen.LabelClEnd.visible);
  EXPECT_EQ(s.Screen.LabelClEnd.text, "Калибровка выполнена!");
  EXPECT_EQ(s.Screen.ButtonClAbort.text, "Завершить");
  EXPECT_TRUE(s.Screen.ButtonClAbort.enabled);
  EXPECT_FALSE(s.Screen.ButtonClNext.visible);
  EXPECT_FALSE(s.Screen.LabelVlSt.visible);

  // "Завершить": the stop, repeated until the master leaves 172; then Ready.
  EXPECT_EQ(ButtonClAbortClick(s), Stop());
  EXPECT_EQ(Tick(), Stop());
  // The step resets to 130 at once, even while the master still sits at 172.
  EXPECT_EQ(s.CalibStep, 130);
  in.MasterMode = ModeIdle;
  // Once the master is idle nothing more goes out, and Start is offered again.
  EXPECT_EQ(Tick(), std::nullopt);
  EXPECT_EQ(s.Screen.ButtonClAbort.text, "Abort");
  EXPECT_TRUE(s.Screen.ButtonClStart.enabled);
}

TEST_F(Calibration, LabelJumpsGoToThePointsPrepareStepAndMarkTheListAroundIt) {
  struct Case {
    P point;
    std::uint8_t code;
    std::string_view label;
  };
  const Case cases[] = {
      {P::UBNCLL, 130, "LabelClUBNCLL"}, {P::UV, 138, "LabelClUV"},         {P::UBATH, 142, "LabelClUBATH"},
      {P::ICHLL, 144, "LabelClICHLL"},   {P::ICHHL, 150, "LabelClICHHL"},   {P::IDCHLL, 156, "LabelClIDCHLL"},
      {P::IDCHHL, 162, "LabelClIDCHHL"}, {P::IDCHHH, 165, "LabelClIDCHHH"}, {P::TOBJH, 170, "LabelClTOBJH"},
  };
  // The jumps start from the Setter step of ICHHH, so they go both backward and forward.
  RunAt(154);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(CalibPointLabelClick(s, c.point), Step(c.code));  // at once, not at the next tick
    EXPECT_EQ(s.CalibStep, c.code);
    EXPECT_EQ(Tick(), Step(c.code));
    // Labels come in procedure order. Every label before the current one is marked "+ ", the
    // current one "> ", and those after it "-  " with two spaces.
    const int current = LabelIndex(c.label);
    for (int i = 0; i < kCalibLabelCount; ++i) {
      const std::string_view mark = i < current ? "+ " : i == current ? "> " : "-  ";
      EXPECT_EQ(Mark(i), std::string(mark) + std::string(CalibLabel(i).name)) << i;
    }
  }
  // IDCHHL: every label up to the setter of IDCHLH is done.
  CalibPointLabelClick(s, P::IDCHHL);
  Tick();
  EXPECT_EQ(Mark(LabelIndex("LabelClIDCHStLH")), "+ Задатчик IDCH, поддиапазон L, уровень H");
  EXPECT_EQ(Mark(LabelIndex("LabelClIDCHHL")), "> Датчик IDCH, поддиапазон H, уровень L");

  // Outside a procedure a label moves the step but sends nothing.
  ButtonClAbortClick(s);
  EXPECT_EQ(CalibPointLabelClick(s, P::UV), std::nullopt);
  // The step still moves to 138, UV's Prepare code, even with no procedure running.
  EXPECT_EQ(s.CalibStep, 138);
}

// ---- Re-sends and what they carry ---------------------------------------------------

TEST_F(Calibration, TheReSendCarriesTheAcceptedValueOnlyInItsMeasureStep) {
  // The Measure step of UBNCLL. The master still shows 130, so each tick re-sends 131.
  RunAt(131);
  in.MasterMode = 130;  // the master has not taken 131 yet
  Type("0.5");
  EXPECT_EQ(Tick(), Step(131, 0));  // typed, not accepted: 0
  // 0.5 V on KvrM1 coarse: 0.5 × 640 = 320.
  EXPECT_EQ(ButtonClAcptClick(s, in), Step(131, 320));
  EXPECT_TRUE(s.Screen.LabelVlSt.visible);
  EXPECT_EQ(Tick(), Step(131, 320));
  // An edit after "Принять" changes the entry's code but not what goes out.
  Type("0.9");
  EXPECT_EQ(Tick(), Step(131, 320));
  // 0.9 × 640 = 576 is computed at the tick, but only a new Принять puts it in the re-send.
  EXPECT_EQ(s.CalibRefValue, 576);
  EXPECT_EQ(ButtonClAcptClick(s, in), Step(131, 576));
  EXPECT_EQ(Tick(), Step(131, 576));
  in.MasterMode = 131;
  // With the echo, the re-sends stop.
  EXPECT_EQ(Tick(), std::nullopt);
  EXPECT_TRUE(s.Screen.LabelVlSt.visible);  // stays until the step changes
}

TEST_F(Calibration, ASetterStepReSendsZeroAfterAnAcceptedMeasureStep) {
  in.Readings.FlagObjectConnected = 1;
  RunAt(145);
  Type("5");
  // 5 A on ICHLL coarse is 533 (5 × 106.67).
  ASSERT_EQ(ButtonClAcptClick(s, in), Step(145, 533));
  EXPECT_EQ(ButtonClNextClick(s), Step(146));
  // The Setter step re-sends 0, not 533. Its screen shows the KvrM1 set value 1.00 А and keeps
  // LabelVlSt shown.
  EXPECT_EQ(Tick(), Step(146, 0));
  EXPECT_EQ(s.Screen.LabelClStVl.text, "1.00");
  EXPECT_EQ(s.Screen.LabelClStVlUnts.text, "А");
  EXPECT_TRUE(s.Screen.LabelVlSt.visible);
  EXPECT_FALSE(s.Screen.EditClVlTrue.visible);
}

// Mended: an "Принять" of one step must not let a later step send a value
// the operator never accepted there.
TEST_F(Calibration, NoStepReSendsAValueAcceptedInAnotherStep) {
  struct Case {
    const char* how;
    std::uint8_t measure;
    const char* accepted;
    // Leaves the accepted step and arrives at the next Measure step.
    void (*move)(CalibrationState&);
    std::uint8_t next;
    const char* typed;  // then typed there, not accepted
  };
  const Case cases[] = {
      // A label jump back and "Подключено!": the half-typed "4" (4 V) would go out.
      {"label jump", 131, "0.5",
       [](CalibrationState& st) {
         CalibPointLabelClick(st, P::UBNCLH);
         ButtonClEnClick(st);
       },
       133, "4"},
      // The temperature entry, refused, stands for 0 degrees Celsius (2732).
      {"label jump to a temperature point", 169, "-40",
       [](CalibrationState& st) {
         CalibPointLabelClick(st, P::TOBJH);
         ButtonClEnClick(st);
       },
       171, "0"},
      {"abort and restart", 131, "0.5",
       [](CalibrationState& st) {
         ButtonClAbortClick(st);
         ButtonClStartClick(st, "7314");
         ButtonClEnClick(st);
       },
       131, "0.6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Each case starts from a fresh state and an idle master, so nothing accepted in an earlier
    // case carries over.
    s = CalibrationState{};
    in.MasterMode = ModeIdle;
    RunAt(c.measure);
    Type(c.accepted);
    ASSERT_TRUE(ButtonClAcptClick(s, in));
    c.move(s);
    ASSERT_EQ(s.CalibStep, c.next);
    // Every way out of the accepted step must clear CalibAccepted before the new step.
    EXPECT_EQ(s.CalibAccepted, 0);
    in.MasterMode = static_cast<std::uint8_t>(c.next - 1);  // the echo has not come yet
    Tick();
    Type(c.typed);
    // Both re-sends carry 0 whatever was typed. In the temperature case they do not even carry the
    // 2732 that a refused temperature entry gives.
    EXPECT_EQ(Tick(), Step(c.next, 0));
    EXPECT_EQ(Tick(), Step(c.next, 0));
  }
}

// Mended: after Abort, and whenever the master is found in a calibration
// step with no procedure running, the stop goes out until it leaves.
TEST_F(Calibration, TheStopIsRepeatedUntilTheMasterLeavesTheCalibrationCodes) {
  RunAt(152);  // a Setter step: the master drives its set current
  EXPECT_EQ(ButtonClAbortClick(s), Stop());
  // Abort ends the procedure at once, but the master still at 152 gets the stop on every tick.
  EXPECT_EQ(s.CalibActive, 0);
  EXPECT_EQ(Tick(), Stop());
  EXPECT_EQ(Tick(), Stop());
  EXPECT_FALSE(s.Screen.ButtonClStart.enabled);  // not while the master calibrates
  EXPECT_FALSE(s.Screen.ClearPassword);          // the typed code stays for a restart
  EXPECT_FALSE(s.Screen.PointLabels[0].visible);
  // With the master idle, the stops end and Start is offered again.
  in.MasterMode = ModeIdle;
  EXPECT_EQ(Tick(), std::nullopt);
  EXPECT_TRUE(s.Screen.ButtonClStart.enabled);

  struct Case {
    const char* how;
    bool linked;
    std::int32_t parallel;
    std::uint8_t mode;
    Command command;
  };
  // With no procedure running, a linked master at 130, 145, 146 or 172 is sent the stop, even
  // under parallel work. An unlinked master, an idle one, one in an alarm, or one at 129 or 173
  // gets nothing. Each case ticks twice to show the stop repeats.
  const Case cases[] = {
      {"link back, master at 145", true, 1, 145, Stop()},
      {"link back, master at 130", true, 1, 130, Stop()},
      {"link back, master at 172", true, 1, 172, Stop()},
      {"parallel work on, master at 146", true, 2, 146, Stop()},
      {"master away (its mode is old)", false, 1, 145, std::nullopt},
      {"master idle", true, 1, ModeIdle, std::nullopt},
      {"master at 129", true, 1, 129, std::nullopt},
      {"master at 173", true, 1, 173, std::nullopt},
      {"master in an alarm", true, 1, 255, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    in.MasterLinked = c.linked;
    in.ParallelCount = c.parallel;
    in.MasterMode = c.mode;
    EXPECT_EQ(Tick(), c.command);
    EXPECT_EQ(Tick(), c.command);
  }
}

TEST_F(Calibration, StopOfATestRunEndsTheProcedureAndStopsAStrayStep) {
  RunAt(149);
  // StopCalibration ends the procedure at step 149. The next tick stops the master, which still
  // shows 149, and the phase is already Ready.
  StopCalibration(s);
  EXPECT_EQ(Tick(), Stop());
  EXPECT_EQ(CalibrationPhase(s, in), CalibPhase::Ready);
}

TEST_F(Calibration, AcceptSendsTheEntryAsItStandsAndNothingWhileItIsRefused) {
  // The Measure step of UBNCHH on KvrM1, coarse sub-range.
  RunAt(137);
  Type("25");
  Tick();
  ASSERT_TRUE(s.Screen.ButtonClAcpt.enabled);
  Type("25.6");  // changed after the last tick
  // Принять checks the entry as it stands at the click, not the last tick's result. 25.6 V is
  // outside the window, so nothing goes out.
  EXPECT_EQ(ButtonClAcptClick(s, in), std::nullopt);
  EXPECT_EQ(s.CalibAccepted, 0);
  Type("24");
  // 24 × 640 = 15360.
  EXPECT_EQ(ButtonClAcptClick(s, in), Step(137, 15360));

  // The fine sub-range at 25.5 V: 81600 does not fit and is refused.
  in.Readings.PotentialInputRange = 1;
  Type("25.5");
  Tick();
  EXPECT_EQ(s.Screen.EditClVlTrue.color, platform::clRed);
  EXPECT_FALSE(s.Screen.ButtonClAcpt.enabled);
  EXPECT_EQ(s.CalibRefValue, 0);
  EXPECT_EQ(ButtonClAcptClick(s, in), std::nullopt);

  // Outside a Measure step "Принять" does nothing.
  ButtonClNextClick(s);
  // Next from 137 leads to 138, UV's Prepare step.
  ASSERT_EQ(s.CalibStep, 138);
  EXPECT_EQ(ButtonClAcptClick(s, in), std::nullopt);
}

TEST_F(Calibration, StepButtonsDoNothingWithoutARunningProcedure) {
  // Only the first tick has run, so there is no procedure: each step button returns nothing and
  // the step stays at 130.
  Tick();
  EXPECT_EQ(ButtonClEnClick(s), std::nullopt);
  EXPECT_EQ(ButtonClNextClick(s), std::nullopt);
  EXPECT_EQ(ButtonClAcptClick(s, in), std::nullopt);
  EXPECT_EQ(s.CalibStep, 130);
}

// ---- The step screens ----------------------------------------------------------------

TEST_F(Calibration, InstructionsPerStepAndModel) {
  struct Case {
    std::uint8_t code;
    std::uint8_t model;
    bool extPs;
    const char* supply;    // nullptr: hidden
    const char* expected;  // nullptr: hidden
    const char* instrument;
  };
  // Voltage points show the supply settings on both Prepare and Measure steps, but the expected
  // value and instrument only on Prepare. UV needs no supply. Current points ask for a battery.
  // Temperature Measure steps keep the target with its voltage. Setter 146 hides all three. Texts
  // scale with the model: 0.25 V on KvrM1 against 0.5 V on KvrM4.
  const Case cases[] = {
      {130, KvrM1, true, "Уставки БП: 0.25В, 1А.", "Измеряемое значение напряжения: 0.25В",
       "Подключите образцовый вольтметр."},
      {130, KvrM4, true, "Уставки БП: 0.5В, 1А.", "Измеряемое значение напряжения: 0.5В",
       "Подключите образцовый вольтметр."},
      {131, KvrM2, false, "Уставки БП: 0.5В, 1А.", nullptr, nullptr},
      {136, KvrM2, true, "Уставки БП: 60В, 1А.", "Измеряемое значение напряжения: 60В",
       "Подключите образцовый вольтметр."},
      {138, KvrM3, false, nullptr, "Измеряемое значение напряжения: 25В", "Подключите образцовый вольтметр."},
      {139, KvrM3, false, nullptr, nullptr, nullptr},
      {140, KvrM2, true, "Уставки БП: 1В, 1А.", "Измеряемое значение напряжения: 1В",
       "Подключите образцовый вольтметр."},
      {143, KvrM1, false, "Уставки БП: 25В, 1А.", nullptr, nullptr},
      {144, KvrM2, false, "Подключите аккумулятор U = от 2 до 6В.", "Измеряемое значение тока: 2.5А",
       "Подключите образцовый амперметр."},
      {145, KvrM2, false, nullptr, nullptr, nullptr},
      {146, KvrM2, false, nullptr, nullptr, nullptr},
      {156, KvrM3, false, "Подключите аккумулятор U = от 2 до 6В.", "Измеряемое значение тока: 5А",
       "Подключите образцовый амперметр."},
      {159, KvrM3, false, "Подключите аккумулятор U = от 2 до 6В.", "Измеряемое значение тока: 30А",
       "Подключите образцовый амперметр."},
      {162, KvrM3, true, "Подключите аккумулятор U = от 2 до 6В.", "Измеряемое значение тока: 15А",
       "Подключите образцовый амперметр."},
      {165, KvrM4, true, "Подключите аккумулятор U = от 2 до 6В.", "Измеряемое значение тока: 50А",
       "Подключите образцовый амперметр."},
      {168, KvrM1, false, nullptr, "Охладите датчик до -40°С (2.332 В)", "Подключите датчик t°-ры Объекта."},
      {169, KvrM1, false, nullptr, "Охладите датчик до -40°С (2.332 В)", nullptr},
      {171, KvrM4, false, nullptr, "Нагрейте датчик до +100°С (3.732 В)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    // Each case gets a fresh state and an idle master, with the model set before the run so the
    // texts come from it.
    s = CalibrationState{};
    in.MasterMode = ModeIdle;
    SetModel(c.model);
    RunAt(c.code);
    const CalibrationScreen& v = s.Screen;
    EXPECT_EQ(v.LabelExtPS.visible, c.extPs);
    // The external-supply text is checked even when the label is hidden.
    EXPECT_EQ(v.LabelExtPS.text, "Подайте напряжение от внешнего БП.");
    EXPECT_EQ(v.LabelExtPSPrm.visible, c.supply != nullptr);
    if (c.supply) {
      EXPECT_EQ(v.LabelExtPSPrm.text, c.supply);
    }
    EXPECT_EQ(v.LabelTrueAVRng.visible, c.expected != nullptr);
    if (c.expected) {
      EXPECT_EQ(v.LabelTrueAVRng.text, c.expected);
    }
    EXPECT_EQ(v.LabelTrueAV.visible, c.instrument != nullptr);
    if (c.instrument) {
      EXPECT_EQ(v.LabelTrueAV.text, c.instrument);
    }
  }
}

TEST_F(Calibration, MeasureScreensShowTheReadingUnitsAndInstrument) {
  struct Case {
    std::uint8_t code;
    const char* unit;
    const char* instrument;
    const char* reading;
  };
  // All readings are set at once, and each point picks its own: potential 0.2498765 shows 0.250
  // when coarse, bus 3704 shows 25.00, current −2.4996 shows −2.50 charging and 2.50 discharging,
  // and temperature 2332 shows −40.0.
  in.Readings.PotentialInputVoltageAvg = 0.2498765;
  in.Readings.FlagRelayPotential = 1;
  in.Readings.RawUv = 3704;
  in.Readings.OutputCurrentAvg = -2.4996;
  in.Readings.FlagObjectConnected = 1;
  in.Readings.RawTobj = 2332;
  const Case cases[] = {
      {131, "В", "Образцовый вольтметр:", "0.250"},
      {139, "В", "Образцовый вольтметр:", "25.00"},
      {141, "В", "Образцовый вольтметр:", "?"},  // BAT+ relay open
      {145, "А", "Образцовый амперметр:", "-2.50"},
      {157, "А", "Образцовый амперметр:", "2.50"},
      {169, "°С", "Образцовый термометр:", "-40.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.code});
    s = CalibrationState{};
    in.MasterMode = ModeIdle;
    RunAt(c.code);
    const CalibrationScreen& v = s.Screen;
    EXPECT_EQ(v.LabelClRslt.text, "Результат измерения:");
    EXPECT_TRUE(v.LabelClRslt.visible);
    EXPECT_EQ(v.LabelClVl.text, c.reading);
    EXPECT_EQ(v.LabelClRsltUnts.text, c.unit);
    EXPECT_EQ(v.LabelClRsltTrueUnts.text, c.unit);
    EXPECT_EQ(v.LabelClRsltTrue.text, c.instrument);
    EXPECT_FALSE(v.LabelClSt.visible);
    EXPECT_FALSE(v.LabelVlSt.visible);
    EXPECT_EQ(v.ButtonClNext.text, "Откалибровано!");
    EXPECT_FALSE(v.LabelClDev.visible);
    EXPECT_FALSE(v.LabelClEnd.visible);
  }
}

TEST_F(Calibration, ASubRangeSwitchChangesTheCodeAndDecimalsAtOnce) {
  // The relay flag is set so the reading shows. The sub-range starts coarse on KvrM1.
  in.Readings.PotentialInputVoltageAvg = 0.5;
  in.Readings.FlagRelayPotential = 1;
  RunAt(131);
  Type("0.5");
  Tick();
  EXPECT_EQ(s.CalibRefValue, 320);
  EXPECT_EQ(s.Screen.LabelClVl.text, "0.500");
  // Switching to fine with no new entry, the next tick recomputes 0.5 × 3200 = 1600 and shows four
  // decimals.
  in.Readings.PotentialInputRange = 1;
  Tick();
  EXPECT_EQ(s.CalibRefValue, 1600);
  EXPECT_EQ(s.Screen.LabelClVl.text, "0.5000");
}

TEST_F(Calibration, AnUnknownModelLeavesTheModelTextsAsTheyWere) {
  // The Prepare step of UBNCLH on KvrM1, with its supply settings.
  RunAt(132);
  ASSERT_EQ(s.Screen.LabelExtPSPrm.text, "Уставки БП: 5В, 1А.");
  // With ModelNone, the tick keeps the model texts and their visibility.
  in.MasterModel = ModelNone;
  Tick();
  EXPECT_EQ(s.Screen.LabelExtPSPrm.text, "Уставки БП: 5В, 1А.");
  EXPECT_TRUE(s.Screen.LabelExtPSPrm.visible);
}

// Mended: the group's captions have one writer, in the interface language.
TEST_F(Calibration, CaptionsFollowTheInterfaceLanguageInEveryPhase) {
  struct Case {
    platform::UiLanguage language;
    const char* group;
    const char* password;
    const char* start;
    const char* abort;
  };
  const Case cases[] = {
      {platform::UiLanguage::English, " Calibrating the Analyzer ", "Calibration password:", "Start", "Abort"},
      {platform::UiLanguage::Russian, " Калибровка Прибора ", "Пароль калибровки:", "Начать", "Прервать"},
  };
  for (const Case& c : cases) {
    in.Language = c.language;
    // The captions are checked in three phases: master away, Ready, and a running step screen.
    auto check = [&](const char* where) {
      SCOPED_TRACE(where);
      EXPECT_EQ(s.Screen.GroupBoxCl.text, c.group);
      EXPECT_EQ(s.Screen.LabelPASSWORD.text, c.password);
      EXPECT_EQ(s.Screen.ButtonClStart.text, c.start);
      EXPECT_EQ(s.Screen.ButtonClAbort.text, c.abort);
    };
    // Each language starts from a fresh state with the master away.
    s = CalibrationState{};
    in.MasterLinked = false;
    in.MasterMode = ModeIdle;
    Tick();
    check("master away");
    in.MasterLinked = true;
    Tick();
    check("ready");
    RunAt(150);
    check("step screen");
  }
  // No language chosen: the captions stay.
  in.Language = platform::UiLanguage::None;
  Tick();
  // The captions from the last language set, Russian, remain.
  EXPECT_EQ(s.Screen.GroupBoxCl.text, " Калибровка Прибора ");
}

// ---- Commands ----------------------------------------------------------------------

TEST(CalibrationCommands, StepAndStopBytesThroughTheConfigurationCommand) {
  // KvrM4 parameters and an empty program feed BuildConfigCommand.
  ModelParameterTable mp = InitialModelParameters();
  ModelParameterColumn(KvrM4, 1, mp);
  const CompiledProgram program{};
  const StepRecordSources sources{program};
  struct Case {
    CalibrationCommand command;
    std::uint8_t action;
    std::uint8_t point;
    std::uint8_t low;
    std::uint8_t high;
  };
  // The value goes low byte first: 320 = 0x0140 gives 0x40, 0x01, and 64000 = 0xFA00 gives 0x00,
  // 0xFA. A stop carries ActionStop and step code 0.
  const Case cases[] = {
      {{CalibrationCommand::Step, 131, 320}, ActionCalibrate, 131, 0x40, 0x01},
      {{CalibrationCommand::Step, 154, 64000}, ActionCalibrate, 154, 0x00, 0xFA},
      {{CalibrationCommand::Step, 172, 0}, ActionCalibrate, 172, 0, 0},
      {{CalibrationCommand::Stop, 0, 0}, ActionStop, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.point});
    RangeState ranges;
    const auto bytes = BuildConfigCommand(CalibrationConfigArgs(c.command), sources, mp, 1, ranges);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], c.action);
    for (int i : {3, 4, 5, 6, 7, 8}) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << i;
    EXPECT_EQ(bytes[9], c.point);
    EXPECT_EQ(bytes[10], c.low);
    EXPECT_EQ(bytes[11], c.high);
    // Every limit is 0.0, a set limit: all 0, none 0xFF.
    for (int i = 12; i < 24; ++i) EXPECT_EQ(bytes[static_cast<std::size_t>(i)], 0) << i;
  }
}

TEST(CalibrationCommands, InputsAreTakenFromTheMastersData) {
  // A linked master in slot 0 with model KvrM3, and a slave in slot 1 at mode 146.
  LinkState link;
  link.AnalyzerLinked[0] = 1;
  link.AnalyzerMode[0] = 145;
  link.AnalyzerModel[0] = KvrM3;
  link.AnalyzerMode[1] = 146;  // a slave's data plays no part
  link.ParallelCount = 1;
  // Runs after the model is set, and the test then expects KvrM3's fine current LSB: the
  // 0.00166666667 the points test divides by.
  UpdateModelParameters(link);
  link.PotentialInputVoltageAvg[0] = 0.25;
  link.PotentialInputRange[0] = 1;
  link.OutputCurrentAvg[0] = -3.5;
  link.OutputCurrentRange[0] = 1;
  link.RawChannelAverage[0][RawUv] = 11;
  link.RawChannelAverage[0][RawUbat] = 22;
  link.RawChannelAverage[0][RawTobj] = 33;
  link.StatusFlags[0][FlagObjectConnected] = 1;
  link.StatusFlags[0][FlagNoObjectSensor] = 1;
  link.StatusFlags[0][FlagRelayUbat] = 1;
  link.StatusFlags[0][FlagRelayPotential] = 1;
  // Every input must come from slot 0 and from the language passed in.
  const CalibrationInputs in = CalibrationInputsFromLink(link, platform::UiLanguage::Russian);
  EXPECT_TRUE(in.MasterLinked);
  EXPECT_EQ(in.MasterMode, 145);
  EXPECT_EQ(in.MasterModel, KvrM3);
  EXPECT_EQ(in.ModelParameters[ModelFineCurrentLsb], 0.00166666667);
  EXPECT_EQ(in.Readings.PotentialInputVoltageAvg, 0.25);
  EXPECT_EQ(in.Readings.PotentialInputRange, 1);
  EXPECT_EQ(in.Readings.OutputCurrentAvg, -3.5);
  EXPECT_EQ(in.Readings.OutputCurrentRange, 1);
  EXPECT_EQ(in.Readings.RawUv, 11u);
  EXPECT_EQ(in.Readings.RawUbat, 22u);
  EXPECT_EQ(in.Readings.RawTobj, 33u);
  EXPECT_EQ(in.Readings.FlagObjectConnected, 1);
  EXPECT_EQ(in.Readings.FlagNoObjectSensor, 1);
  EXPECT_EQ(in.Readings.FlagRelayUbat, 1);
  EXPECT_EQ(in.Readings.FlagRelayPotential, 1);
  EXPECT_EQ(in.Language, platform::UiLanguage::Russian);
}

}  // namespace
