#pragma once
// The guided calibration of the master analyzer (analyzer 0): one state
// machine driven by a tick at the end of every link cycle and by the
// operator's actions in the calibration group of the Settings page.
//
// - CalibrationState is the procedure's data (held in the Station object,
//   never stored in the settings) together with the screen it shows; the
//   screen is kept between ticks because some phases leave parts of it as
//   they were (the progress list while the master is away).
// - ProcessCalibrationTick takes a plain snapshot of what it reads
//   (CalibrationInputsFromLink makes one from the link), redraws the screen
//   and names the one command, if any, to send to the master.
// - The handlers change the state and name the command of the action.
// - A command goes out through the link's configuration command:
//   SendConfigCommand(link, CalibrationConfigArgs(command), sources, sender).
//
// The procedure's texts are Russian in every interface language; the four
// captions of the group (the group box, the password caption, Start, Abort)
// follow the interface language and are decided here only.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calibration/calibration_points.h"
#include "link/analyzers.h"
#include "link/protocol.h"
#include "platform/colors.h"
#include "program/step_texts.h"

namespace station {

// The access code typed into EditPASSWORD, compared as text, character for
// character. It is an operator interlock, not a secret; it is never stored
// or logged, and neither is what the operator types.
inline constexpr std::string_view kCalibrationAccessCode = "7314";

// The text the reference entry starts every Measure step with.
inline constexpr std::string_view kCalibEntryStart = "0";

// What one control of the group shows.
struct CalibControl {
  std::string text;  // caption or text (UTF-8)
  bool visible = false;
  bool enabled = true;
  platform::Color color = platform::clBlack;  // font colour
  friend bool operator==(const CalibControl&, const CalibControl&) = default;
};

// The calibration group as the form paints it; member names are the
// controls' object names.
struct CalibrationScreen {
  CalibControl GroupBoxCl;
  CalibControl LabelPASSWORD;
  CalibControl EditPASSWORD;  // text unused: the form keeps what is typed
  // The password field is emptied (and kept empty) while this is set.
  bool ClearPassword = false;
  CalibControl ButtonClStart;
  CalibControl ButtonClAbort;
  std::array<CalibControl, kCalibLabelCount> PointLabels;  // display order, see CalibLabel()
  CalibControl LabelExtPS;
  CalibControl LabelExtPSPrm;
  CalibControl LabelTrueAV;
  CalibControl LabelTrueAVRng;
  std::array<CalibControl, kCalibPictureCount> Pictures;  // PanelClUBNC, PanelClUV, PanelClUBAT, PanelClI, PanelClTOBJ
  CalibControl ButtonClEn;
  CalibControl LabelClSt;
  CalibControl LabelClStVl;
  CalibControl LabelClStVlUnts;
  CalibControl LabelClRslt;
  CalibControl LabelClVl;
  CalibControl LabelClRsltUnts;
  CalibControl LabelClRsltTrue;
  CalibControl EditClVlTrue;  // text: the reference entry; colour red while refused
  CalibControl LabelClRsltTrueUnts;
  CalibControl ButtonClAcpt;
  CalibControl LabelVlSt;
  CalibControl ButtonClNext;
  CalibControl LabelClEnd;
  CalibControl LabelClDev;
  CalibControl LabelClRstDev;
  CalibControl LabelClRstDevUnts;
  friend bool operator==(const CalibrationScreen&, const CalibrationScreen&) = default;
};

// The group as the form is built.
CalibrationScreen InitialCalibrationScreen();

struct CalibrationState {
  std::uint8_t CalibActive = 0;   // the procedure runs
  std::uint8_t CalibStep = kCalibFirstStep;
  std::uint16_t CalibRefValue = 0;  // the entry's code at the last tick of a Measure step
  std::uint8_t CalibAccepted = 0;   // "Принять" pressed in the current step
  // The code "Принять" sent; re-sends of the step carry it, not the live entry.
  std::uint16_t CalibAcceptedValue = 0;
  // The text of the reference entry EditClVlTrue.
  std::string EntryText{kCalibEntryStart};
  CalibrationScreen Screen = InitialCalibrationScreen();
};

// Where the procedure stands.
enum class CalibPhase : std::uint8_t { Unavailable, Ready, Running };

// What the tick reads, all of the master.
struct CalibrationInputs {
  bool MasterLinked = false;
  std::int32_t ParallelCount = 1;
  std::uint8_t MasterMode = 0;
  std::uint8_t MasterModel = ModelNone;
  ModelParameterTable ModelParameters{};
  CalibMasterReadings Readings;
  platform::UiLanguage Language = platform::UiLanguage::English;
};
CalibrationInputs CalibrationInputsFromLink(const LinkState& link, platform::UiLanguage language);

// A command to the master: a calibration step with its reference code, or
// the stop.
struct CalibrationCommand {
  enum Kind : std::uint8_t { Step, Stop } kind = Step;
  std::uint8_t code = 0;    // the step code (Step)
  std::uint16_t value = 0;  // the reference code (Step)
  friend bool operator==(const CalibrationCommand&, const CalibrationCommand&) = default;
};
// The configuration command's arguments: to the master, action calibrate
// with the step code and value (or stop with 0 and 0), every limit 0.0.
ConfigArgs CalibrationConfigArgs(const CalibrationCommand& command);

CalibPhase CalibrationPhase(const CalibrationState& state, const CalibrationInputs& in);

// The calibration's part of every link cycle, run last in it, whether or not
// the master is linked: redraws the screen and names the command to send.
// While a step runs, its command is named on every tick until the master
// reports the step's code; while no procedure runs and the linked master
// still reports a calibration code (130..172), the stop is named on every
// tick until it leaves them.
std::optional<CalibrationCommand> ProcessCalibrationTick(CalibrationState& state, const CalibrationInputs& in);

// ---- The operator's actions ----------------------------------------------------

// Start ("Начать"): starts at the first step when the password text equals
// the access code exactly; any other text does nothing at all.
std::optional<CalibrationCommand> ButtonClStartClick(CalibrationState& state, std::string_view password);
// "Подключено!": the point's Measure step.
std::optional<CalibrationCommand> ButtonClEnClick(CalibrationState& state);
// "Принять": sends the reference entry as it stands now and latches it for
// the step's re-sends. Does nothing outside a running Measure step or while
// the entry is refused.
std::optional<CalibrationCommand> ButtonClAcptClick(CalibrationState& state, const CalibrationInputs& in);
// "Откалибровано!": the next step; at the last Measure step the stop, and
// the End step.
std::optional<CalibrationCommand> ButtonClNextClick(CalibrationState& state);
// Abort ("Прервать"; "Завершить" on the End step): the procedure ends and the
// stop goes out; the tick repeats it until the master leaves calibration.
std::optional<CalibrationCommand> ButtonClAbortClick(CalibrationState& state);
// A point label: that point's Prepare step (its command only while running).
std::optional<CalibrationCommand> CalibPointLabelClick(CalibrationState& state, CalibPoint point);
// The operator edited the reference entry.
void EditClVlTrueChange(CalibrationState& state, std::string_view text);
// Stop of a test run: the procedure ends (the run's own stop goes to every
// linked analyzer).
void StopCalibration(CalibrationState& state);

}  // namespace station
