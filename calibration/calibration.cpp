/*
 * Runs the analyzer calibration procedure as a plain screen model plus commands for the master
 * analyzer. CalibrationState holds whether a procedure runs, the current step code, the operator's
 * entry and accepted value, and a CalibControl record (text, visible, enabled, colour) for each
 * control. ProcessCalibrationTick is called with inputs from CalibrationInputsFromLink; it decides
 * the phase, redraws the screen for the current step and may return a Step or Stop command. The
 * click handlers move the step and return a command at once. CalibrationConfigArgs turns either
 * command into configuration arguments, and the tick re-sends the step until the master's mode
 * reports it.
 */
#include "calibration/calibration.h"

namespace station {

namespace {

using platform::clBlack;
using platform::clFuchsia;
using platform::clGreen;
using platform::clRed;

constexpr platform::Bilingual kGroupCaption{" Calibrating the Analyzer ", " Калибровка Прибора "};
constexpr platform::Bilingual kPasswordCaption{"Calibration password:", "Пароль калибровки:"};
constexpr platform::Bilingual kStartCaption{"Start", "Начать"};
constexpr platform::Bilingual kAbortCaption{"Abort", "Прервать"};

// The bool overload only toggles visibility and keeps the text. The text overload replaces the
// text and also shows the control.
void Show(CalibControl& c, bool visible) { c.visible = visible; }
void Show(CalibControl& c, std::string_view text) {
  c.text = std::string(text);
  c.visible = true;
}
void SetCaption(CalibControl& c, const platform::Bilingual& caption, platform::UiLanguage language) {
  // With no interface language the text stays as it is, for example the English caption
  // InitialCalibrationScreen set.
  if (language != platform::UiLanguage::None) c.text = std::string(caption(language));
}

std::string LabelText(std::string_view mark, int index) {
  std::string text(mark);
  text += CalibLabel(index).name;
  return text;
}

// The step screen's controls that the Unavailable, Ready and End screens hide
// (LabelVlSt is handled by each of them on its own).
void HideStepControls(CalibrationScreen& v) {
  for (CalibControl* c : {&v.LabelExtPS, &v.LabelExtPSPrm, &v.LabelTrueAV, &v.LabelTrueAVRng, &v.ButtonClEn,
                          &v.LabelClSt, &v.LabelClStVl, &v.LabelClStVlUnts, &v.LabelClRslt, &v.LabelClVl,
                          &v.LabelClRsltUnts, &v.LabelClRsltTrue, &v.EditClVlTrue, &v.LabelClRsltTrueUnts,
                          &v.ButtonClAcpt, &v.ButtonClNext, &v.LabelClDev, &v.LabelClRstDev, &v.LabelClRstDevUnts,
                          &v.LabelClEnd}) {
    c->visible = false;
  }
  for (CalibControl& p : v.Pictures) p.visible = false;
}

// Every change of the step forgets an earlier "Принять": a re-send of the new
// step carries only what the operator accepts there.
void MoveTo(CalibrationState& s, std::uint8_t code) {
  // Every step change goes through here so that CalibAccepted and CalibAcceptedValue never outlive
  // the step they were accepted in.
  s.CalibStep = code;
  s.CalibAccepted = 0;
  s.CalibAcceptedValue = 0;
}

CalibrationCommand StepCommand(std::uint8_t code, std::uint16_t value = 0) {
  return CalibrationCommand{CalibrationCommand::Step, code, value};
}
constexpr CalibrationCommand kStopCommand{CalibrationCommand::Stop, 0, 0};

// A model text, or the label's previous text for an unknown model.
void ShowModelText(CalibControl& c, const ModelTexts& texts, std::optional<int> column) {
  // The column picks one model's entry. Without a column the previous text stays, but the label is
  // still shown.
  if (column) c.text = std::string(texts[static_cast<std::size_t>(*column)]);
  c.visible = true;
}

// Marks every point done and renames Abort to the finish caption. The end step is re-sent only
// while the master reports another mode.
std::optional<CalibrationCommand> EndScreen(CalibrationState& s, const CalibrationInputs& in) {
  CalibrationScreen& v = s.Screen;
  for (int i = 0; i < kCalibLabelCount; ++i) {
    v.PointLabels[static_cast<std::size_t>(i)].text = LabelText(kMarkDone, i);
    v.PointLabels[static_cast<std::size_t>(i)].color = clBlack;
  }
  v.ButtonClStart.enabled = false;
  HideStepControls(v);
  v.LabelVlSt.visible = false;
  Show(v.LabelClEnd, kCalibDoneText);
  v.ButtonClAbort.text = std::string(kCalibFinishCaption);
  v.ButtonClAbort.enabled = true;
  if (in.MasterMode != kCalibEndStep) return StepCommand(kCalibEndStep);
  return std::nullopt;
}

std::optional<CalibrationCommand> StepScreen(CalibrationState& s, const CalibrationInputs& in) {
  const auto step = CalibStepOf(s.CalibStep);
  // An unknown step code leaves the screen untouched and sends nothing.
  if (!step) return std::nullopt;
  if (step->kind == CalibStepKind::End) return EndScreen(s, in);

  CalibrationScreen& v = s.Screen;
  const CalibPointInfo& point = CalibPointData(step->point);
  const auto column = CalibModelColumn(in.MasterModel);
  const CalibStepKind kind = step->kind;

  // Progress list.
  for (int i = 0; i < kCalibLabelCount; ++i) {
    CalibControl& label = v.PointLabels[static_cast<std::size_t>(i)];
    // With currentLabel 2, labels 0 and 1 get the done mark, label 2 the current mark in fuchsia,
    // and the rest the ahead mark.
    const std::string_view mark = i < step->currentLabel ? kMarkDone : i == step->currentLabel ? kMarkCurrent : kMarkAhead;
    label.text = LabelText(mark, i);
    label.color = i == step->currentLabel ? clFuchsia : clBlack;
  }

  // Instructions.
  const bool hasSupply = !point.supply[0].empty();
  if (kind == CalibStepKind::Prepare) {
    Show(v.LabelExtPS, point.externalSupply);
    if (hasSupply) {
      ShowModelText(v.LabelExtPSPrm, point.supply, column);
    } else {
      Show(v.LabelExtPSPrm, false);
    }
    Show(v.LabelTrueAV, point.instrument);
    ShowModelText(v.LabelTrueAVRng, point.expected, column);
  } else {
    const bool measure = kind == CalibStepKind::Measure;
    Show(v.LabelExtPS, false);
    if (measure && point.supplyInMeasure) {
      ShowModelText(v.LabelExtPSPrm, point.supply, column);
    } else {
      Show(v.LabelExtPSPrm, false);
    }
    Show(v.LabelTrueAV, false);
    if (measure && point.expectedInMeasure) {
      ShowModelText(v.LabelTrueAVRng, point.expected, column);
    } else {
      Show(v.LabelTrueAVRng, false);
    }
  }

  // Picture and "Подключено!".
  for (int p = 0; p < kCalibPictureCount; ++p) {
    // Only the picture whose index equals point.picture is shown. An index outside the range shows
    // none.
    v.Pictures[static_cast<std::size_t>(p)].visible = p == static_cast<int>(point.picture);
  }
  Show(v.ButtonClEn, kind == CalibStepKind::Prepare);

  auto showReading = [&] {
    Show(v.LabelClRslt, kCalibResultCaption);
    // When no reading text can be made, the label keeps its previous reading.
    if (auto reading = CalibReadingText(point, in.MasterModel, in.ModelParameters, in.Readings)) {
      v.LabelClVl.text = std::move(*reading);
    }
    Show(v.LabelClVl, true);
    Show(v.LabelClRsltUnts, CalibReadingUnit(point.reading));
  };

  switch (kind) {
    case CalibStepKind::Prepare:
      for (CalibControl* c : {&v.LabelClSt, &v.LabelClStVl, &v.LabelClStVlUnts, &v.LabelClRslt, &v.LabelClVl,
                              &v.LabelClRsltUnts, &v.LabelClRsltTrue, &v.EditClVlTrue, &v.LabelClRsltTrueUnts,
                              &v.ButtonClAcpt, &v.LabelVlSt, &v.ButtonClNext}) {
        c->visible = false;
      }
      // Every Measure step starts from "0".
      s.EntryText = std::string(kCalibEntryStart);
      v.EditClVlTrue.text = s.EntryText;
      break;
    case CalibStepKind::Measure: {
      Show(v.LabelClSt, false);
      Show(v.LabelClStVl, false);
      Show(v.LabelClStVlUnts, false);
      showReading();
      Show(v.LabelClRsltTrue, CalibInstrumentCaption(point.reading));
      Show(v.EditClVlTrue, s.EntryText);
      // Re-checked on every tick from the stored entry, so the edit's red colour and the Accept
      // button follow typing. CalibRefValue takes the check's code even when it is rejected.
      const CalibEntryCheck check = CheckCalibEntry(point, s.EntryText, in.MasterModel, in.ModelParameters, in.Readings);
      v.EditClVlTrue.color = check.accepted ? clBlack : clRed;
      s.CalibRefValue = check.code;
      Show(v.LabelClRsltTrueUnts, CalibReadingUnit(point.reading));
      Show(v.ButtonClAcpt, true);
      v.ButtonClAcpt.enabled = check.accepted;
      Show(v.ButtonClNext, true);
      // LabelVlSt stays as "Принять" left it.
      break;
    }
    case CalibStepKind::Setter:
      Show(v.LabelClSt, true);
      Show(v.LabelClStVl, CalibSetterText(point, in.ModelParameters));
      Show(v.LabelClStVlUnts, CalibReadingUnit(point.reading));
      showReading();
      for (CalibControl* c : {&v.LabelClRsltTrue, &v.EditClVlTrue, &v.LabelClRsltTrueUnts, &v.ButtonClAcpt}) {
        c->visible = false;
      }
      Show(v.LabelVlSt, true);
      Show(v.ButtonClNext, true);
      break;
    case CalibStepKind::End: break;
  }

  // None of these controls is used outside the End screen, so every other step hides them.
  for (CalibControl* c : {&v.LabelClDev, &v.LabelClRstDev, &v.LabelClRstDevUnts, &v.LabelClEnd}) c->visible = false;
  v.ButtonClAbort.enabled = true;

  // Re-send until the master reports the step. Only a value the operator
  // accepted in this Measure step goes with it.
  if (in.MasterMode != s.CalibStep) {
    // After Accept, this repeats the accepted value with the step until the master switches. A
    // Measure step without an acceptance, and every Prepare or Setter step, sends 0.
    const bool carriesValue = kind == CalibStepKind::Measure && s.CalibAccepted == 1;
    return StepCommand(s.CalibStep, carriesValue ? s.CalibAcceptedValue : std::uint16_t{0});
  }
  return std::nullopt;
}

}  // namespace

// Starts with English captions, and the first tick with a known language replaces them. Only the
// group box, the password, Start and Abort are shown; Start and Abort start out disabled.
CalibrationScreen InitialCalibrationScreen() {
  CalibrationScreen v;
  auto shown = [](std::string_view text, bool enabled = true) {
    return CalibControl{std::string(text), true, enabled, clBlack};
  };
  auto hidden = [](std::string_view text = {}, platform::Color color = clBlack) {
    return CalibControl{std::string(text), false, true, color};
  };
  v.GroupBoxCl = shown(kGroupCaption.en);
  v.LabelPASSWORD = shown(kPasswordCaption.en);
  v.EditPASSWORD = shown({}, false);
  v.ButtonClStart = shown(kStartCaption.en, false);
  v.ButtonClAbort = shown(kAbortCaption.en, false);
  for (int i = 0; i < kCalibLabelCount; ++i) v.PointLabels[static_cast<std::size_t>(i)] = hidden(LabelText(kMarkAhead, i));
  v.LabelExtPS = hidden(kCalibExternalSupplyText);
  v.LabelExtPSPrm = hidden();
  v.LabelTrueAV = hidden();
  v.LabelTrueAVRng = hidden();
  for (CalibControl& p : v.Pictures) p = hidden();
  v.ButtonClEn = hidden(kCalibConnectedCaption);
  v.LabelClSt = hidden(kCalibSetValueCaption);
  v.LabelClStVl = hidden();
  v.LabelClStVlUnts = hidden();
  v.LabelClRslt = hidden(kCalibResultCaption);
  v.LabelClVl = hidden();
  v.LabelClRsltUnts = hidden();
  v.LabelClRsltTrue = hidden();
  v.EditClVlTrue = hidden(kCalibEntryStart);
  v.LabelClRsltTrueUnts = hidden();
  v.ButtonClAcpt = hidden(kCalibAcceptCaption);
  v.LabelVlSt = hidden(kCalibWaitText, clRed);
  v.ButtonClNext = hidden(kCalibCalibratedCaption);
  v.LabelClEnd = hidden({}, clGreen);
  v.LabelClDev = hidden();
  v.LabelClRstDev = hidden();
  v.LabelClRstDevUnts = hidden();
  return v;
}

CalibrationInputs CalibrationInputsFromLink(const LinkState& link, platform::UiLanguage language) {
  CalibrationInputs in;
  // Index 0 of every per-analyzer array is the master. Calibration reads only its values.
  in.MasterLinked = link.AnalyzerLinked[0] == 1;
  in.ParallelCount = link.ParallelCount;
  in.MasterMode = link.AnalyzerMode[0];
  in.MasterModel = link.AnalyzerModel[0];
  in.ModelParameters = link.ModelParameters;
  CalibMasterReadings& r = in.Readings;
  r.PotentialInputVoltageAvg = link.PotentialInputVoltageAvg[0];
  r.PotentialInputRange = link.PotentialInputRange[0];
  r.OutputCurrentAvg = link.OutputCurrentAvg[0];
  r.OutputCurrentRange = link.OutputCurrentRange[0];
  r.RawUv = link.RawChannelAverage[0][RawUv];
  r.RawUbat = link.RawChannelAverage[0][RawUbat];
  r.RawTobj = link.RawChannelAverage[0][RawTobj];
  r.FlagObjectConnected = link.StatusFlags[0][FlagObjectConnected];
  r.FlagNoObjectSensor = link.StatusFlags[0][FlagNoObjectSensor];
  r.FlagRelayUbat = link.StatusFlags[0][FlagRelayUbat];
  r.FlagRelayPotential = link.StatusFlags[0][FlagRelayPotential];
  in.Language = language;
  return in;
}

ConfigArgs CalibrationConfigArgs(const CalibrationCommand& command) {
  const bool step = command.kind == CalibrationCommand::Step;
  // A Stop carries zero point and value whatever the command held.
  ConfigArgs a = ZeroConfigArgs(0, step ? ActionCalibrate : ActionStop);
  a.CalibPoint = step ? command.code : std::uint8_t{0};
  a.CalibValue = step ? command.value : std::uint16_t{0};
  return a;
}

CalibPhase CalibrationPhase(const CalibrationState& s, const CalibrationInputs& in) {
  // Calibration is offered only with the master linked and exactly one analyzer in parallel work.
  if (!in.MasterLinked || in.ParallelCount != 1) return CalibPhase::Unavailable;
  return s.CalibActive == 1 ? CalibPhase::Running : CalibPhase::Ready;
}

std::optional<CalibrationCommand> ProcessCalibrationTick(CalibrationState& s, const CalibrationInputs& in) {
  CalibrationScreen& v = s.Screen;

  // Password field; losing the master or parallel work drops the procedure.
  if (in.MasterLinked && in.ParallelCount == 1) {
    // The password field is shown only while no procedure runs, and ClearPassword asks for it to
    // be emptied once the master is lost.
    const bool idle = s.CalibActive == 0;
    v.EditPASSWORD.enabled = idle;
    v.EditPASSWORD.visible = idle;
    v.LabelPASSWORD.visible = idle;
    v.ClearPassword = false;
  } else {
    v.LabelPASSWORD.visible = false;
    v.EditPASSWORD.visible = false;
    v.EditPASSWORD.enabled = false;
    v.ClearPassword = true;
    s.CalibActive = 0;
  }

  // The group's captions, in the interface language (the End screen names
  // Abort "Завершить").
  SetCaption(v.GroupBoxCl, kGroupCaption, in.Language);
  SetCaption(v.LabelPASSWORD, kPasswordCaption, in.Language);
  SetCaption(v.ButtonClStart, kStartCaption, in.Language);
  SetCaption(v.ButtonClAbort, kAbortCaption, in.Language);

  // A master left in a calibration step with no procedure running (after
  // Abort or Stop, a procedure dropped by parallel work, or a link that came
  // back) is stopped, again on every tick until it leaves the calibration
  // codes: a Setter step can drive the full current.
  std::optional<CalibrationCommand> stop;
  // Decided before the phase. Both the Unavailable and Ready branches return it, while in Running
  // CalibActive is 1, so it stays empty.
  if (in.MasterLinked && s.CalibActive == 0 && IsCalibrationMode(in.MasterMode)) stop = kStopCommand;

  switch (CalibrationPhase(s, in)) {
    case CalibPhase::Unavailable:
      // The progress list and LabelVlSt stay as they were.
      v.ButtonClStart.enabled = false;
      v.ButtonClStart.visible = true;
      HideStepControls(v);
      v.ButtonClAbort.enabled = false;
      return stop;
    case CalibPhase::Ready:
      for (int i = 0; i < kCalibLabelCount; ++i) {
        // Hides the progress list and resets to the first step, so Start always begins a fresh
        // procedure whatever step was left or clicked before.
        v.PointLabels[static_cast<std::size_t>(i)] = CalibControl{LabelText(kMarkAhead, i), false, true, clBlack};
      }
      HideStepControls(v);
      v.LabelVlSt.visible = false;
      v.ButtonClAbort.enabled = false;
      MoveTo(s, kCalibFirstStep);
      // Idle, or an alarm above 200.
      v.ButtonClStart.enabled = in.MasterMode == ModeIdle || in.MasterMode > ModeObjectFault;
      v.ButtonClStart.visible = true;
      return stop;
    case CalibPhase::Running:
      break;
  }

  // The End screen, drawn after this, replaces the Abort caption that SetCaption set just above.
  v.ButtonClNext.text = std::string(kCalibCalibratedCaption);
  v.ButtonClStart.visible = false;
  for (CalibControl& label : v.PointLabels) label.visible = true;
  return StepScreen(s, in);
}

std::optional<CalibrationCommand> ButtonClStartClick(CalibrationState& s, std::string_view password) {
  // A wrong password changes nothing and sends nothing.
  if (password != kCalibrationAccessCode) return std::nullopt;
  s.CalibActive = 1;
  MoveTo(s, kCalibFirstStep);
  return StepCommand(kCalibFirstStep);
}

std::optional<CalibrationCommand> ButtonClEnClick(CalibrationState& s) {
  if (s.CalibActive == 0) return std::nullopt;
  // From a Prepare step, Connected moves to the next code; the tick then draws that step and
  // re-sends it until the master reports it.
  MoveTo(s, static_cast<std::uint8_t>(s.CalibStep + 1));
  return StepCommand(s.CalibStep);
}

std::optional<CalibrationCommand> ButtonClAcptClick(CalibrationState& s, const CalibrationInputs& in) {
  if (s.CalibActive == 0) return std::nullopt;
  const auto step = CalibStepOf(s.CalibStep);
  // Accept acts only in a Measure step, and the entry must pass the same check the tick applies.
  if (!step || step->kind != CalibStepKind::Measure) return std::nullopt;
  // The entry as it stands now, not as the last tick saw it.
  const CalibEntryCheck check =
      CheckCalibEntry(CalibPointData(step->point), s.EntryText, in.MasterModel, in.ModelParameters, in.Readings);
  if (!check.accepted) return std::nullopt;
  s.CalibRefValue = check.code;
  s.CalibAccepted = 1;
  s.CalibAcceptedValue = check.code;
  s.Screen.LabelVlSt.visible = true;
  return StepCommand(s.CalibStep, check.code);
}

std::optional<CalibrationCommand> ButtonClNextClick(CalibrationState& s) {
  if (s.CalibActive == 0) return std::nullopt;
  // After the last Measure step, Stop is sent at once. The procedure stays active, so the next
  // tick's End screen then sends the end step until the master reports it.
  if (s.CalibStep == kCalibLastMeasureStep) {
    MoveTo(s, kCalibEndStep);
    return kStopCommand;
  }
  MoveTo(s, static_cast<std::uint8_t>(s.CalibStep + 1));
  return StepCommand(s.CalibStep);
}

std::optional<CalibrationCommand> ButtonClAbortClick(CalibrationState& s) {
  // Sends Stop even with no procedure running. Later ticks repeat Stop while the master stays in a
  // calibration mode.
  StopCalibration(s);
  return kStopCommand;
}

std::optional<CalibrationCommand> CalibPointLabelClick(CalibrationState& s, CalibPoint point) {
  // The step moves even when idle, but then nothing is sent and the Ready phase resets it on the
  // next tick.
  MoveTo(s, CalibPrepareCode(point));
  if (s.CalibActive == 0) return std::nullopt;
  return StepCommand(s.CalibStep);
}

void EditClVlTrueChange(CalibrationState& s, std::string_view text) {
  // Only stores the text. The tick and Accept do the checking.
  s.EntryText = std::string(text);
  s.Screen.EditClVlTrue.text = s.EntryText;
}

void StopCalibration(CalibrationState& s) {
  // The step code is kept; the Ready phase moves it back to the first step.
  s.CalibActive = 0;
  s.CalibAccepted = 0;
  s.CalibAcceptedValue = 0;
}

}  // namespace station
