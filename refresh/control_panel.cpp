/*
 * Builds the always-visible control panel as a FormView from the link state and the PC-driven run
 * state. It sets the group's mode, the cycle and step, the Object's voltage, current and
 * temperature with their range captions, the connection state, and the panel's captions. Ranges
 * come from per-model tables, indexed by the master's (index 0) model and its coarse/fine range
 * flag. The current range is one analyzer's full scale times ParallelCount. With no UI language,
 * the language-dependent texts are not written at all, so those labels keep their earlier text.
 */
#include "refresh/control_panel.h"

#include "link/protocol.h"
#include "platform/numbers.h"
#include "refresh/device_modes.h"
#include "refresh/value_texts.h"

namespace station {

namespace {

using platform::clBlack;
using platform::clFuchsia;
using platform::clGreen;

constexpr std::string_view kNoValue = " ?";
constexpr platform::Bilingual kVoltageCaption{"Voltage:", "Напряжение:"};
constexpr platform::Bilingual kCurrentCaption{"Current:", "Ток:"};
// The range captions; the Russian unit letters В and А are Cyrillic.
constexpr platform::Bilingual kVoltageRangeStart{"Voltage @", "Напряжение @"};
constexpr platform::Bilingual kVoltageRangeEnd{"V:", "В:"};
constexpr platform::Bilingual kCurrentRangeStart{"Current @", "Ток @"};
constexpr platform::Bilingual kCurrentRangeEnd{"A:", "А:"};
// The degree sign and a Latin C, in both languages.
constexpr std::string_view kDegrees = " \u00B0C";
constexpr platform::Bilingual kConnected{"CONNECTED", "ПОДКЛЮЧЕН"};
constexpr platform::Bilingual kDisconnected{"DISCONNECTED", "ОТКЛЮЧЕН"};

constexpr int kVoltagePrecision = 10;
constexpr int kCurrentPrecision = 18;
constexpr int kTemperaturePrecision = 15;

// By model KVR-M1..M4: coarse, fine.
constexpr VoltageRange kVoltageRanges[4][2] = {
    {{"24", 2}, {"5", 3}}, {{"56", 2}, {"12", 2}}, {{"24", 2}, {"5", 3}}, {{"48", 2}, {"10", 2}}};
// The full scales as the panel names them (27 A and 13 A for the fine
// ranges of the KVR-M3 and KVR-M4).
constexpr CurrentRange kCurrentRanges[4][2] = {{{150, 1, -0.1}, {40, 2, -0.01}},
                                               {{75, 1, -0.1}, {20, 2, -0.01}},
                                               {{100, 1, -0.1}, {27, 2, -0.01}},
                                               {{50, 1, -0.1}, {13, 2, -0.01}}};

// A blank goes before the number when value >= blankFrom. With blankFrom 0, 12.5 gives " 12.5…"
// and -0.5 gives "-0.5…". For a current with blankFrom -0.1, -0.05 also gets the blank, so values
// that small do not shift the text.
std::string Signed(double value, double blankFrom, int decimals, int precision, std::string_view unit) {
  std::string text = value >= blankFrom ? " " : "";
  text += platform::FixedPointText(value, decimals, precision);
  text += unit;
  return text;
}

}  // namespace

const std::array<NamedCaption, 10> kControlPanelCaptions = {{
    {"GroupBxCtrl", {" Control ", " Управление "}},
    {"LabelCtrlMd", {"Mode:", "Режим:"}},
    {"LabelCtrlCycle", {"Cycle:", "Цикл:"}},
    {"LabelCtrlStp", {"Step:", "Шаг:"}},
    {"LabelCtrlT", {"Temperature:", "Температура:"}},
    {"LabelCtrlOj", {"Object:", "Объект:"}},
    {"BStart", {"Start", "Пуск"}},
    {"B_Ch1Stop", {"Stop", "Стоп"}},
    {"RadioB_RAWRzPreview", {"Show RAW-results file", "Показать файл результатов RAW"}},
    {"RadioB_ClkRzPreview", {"Show CLK-results file", "Показать файл результатов по циклам"}},
}};

// The table row is model - KvrM1 and the column is fine; the lookup relies on IsModelCode
// admitting only the four codes from KvrM1 up. Example: KvrM1 + 1 with fine set gives {"12", 2},
// shown as "Voltage @12V:".
std::optional<VoltageRange> ObjectVoltageRange(std::uint8_t model, bool fine) {
  if (!IsModelCode(model)) return std::nullopt;
  return kVoltageRanges[model - KvrM1][fine ? 1 : 0];
}

std::optional<CurrentRange> ObjectCurrentRange(std::uint8_t model, bool fine) {
  if (!IsModelCode(model)) return std::nullopt;
  return kCurrentRanges[model - KvrM1][fine ? 1 : 0];
}

void ControlPanelView(const LinkState& link, const ParallelRunState& run, platform::UiLanguage lang, FormView& view) {
  const bool language = lang != platform::UiLanguage::None;
  const bool masterLinked = link.AnalyzerLinked[0] != 0;
  const bool groupLinked = link.GroupLinked != 0;
  const auto& masterFlags = link.StatusFlags[0];
  const std::uint8_t model = link.AnalyzerModel[0];

  // The group's mode.
  ControlWrite& mode = view["LabelCh1Mode"];
  // An unlinked group clears the mode text; in the mismatch case without a language nothing is
  // written, so the label keeps its text.
  if (!groupLinked) {
    mode.text = "";
  } else if (link.GroupMode == ModeModelMismatch) {
    if (language) {
      mode.text = std::string(kUnknownValue);
      mode.font_color = clBlack;
    }
  } else {
    ApplyDeviceMode(mode, link.GroupMode, lang, ModeLabel::ControlPanel);
  }

  SetCaptions(view, lang, kControlPanelCaptions);

  // Cycle and step: the master's alone, or the PC-driven run's while
  // analyzers work as one.
  std::optional<std::int64_t> cycle;
  std::optional<std::int64_t> step;
  // With fewer than two analyzers the master's own counters are shown. The step is shown one
  // higher than stored, so a stored step 0 reads "1". An idle or unlinked source leaves the
  // optionals empty, which shows kUnknownValue.
  if (link.ParallelCount < 2) {
    if (masterLinked && link.AnalyzerMode[0] != ModeIdle) {
      cycle = link.AnalyzerCycle[0];
      step = static_cast<std::int64_t>(link.AnalyzerStep[0]) + 1;
    }
  } else if (groupLinked && link.GroupMode != ModeIdle) {
    cycle = run.ParallelRunCycle;
    step = static_cast<std::int64_t>(run.ParallelRunStep) + 1;
  }
  view["LabelCh1ClkNm"].text = cycle ? std::to_string(*cycle) : std::string(kUnknownValue);
  view["LabelCh1StpNm"].text = step ? std::to_string(*step) : std::string(kUnknownValue);

  // The Object's voltage at the master's potential inputs.
  if (language) {
    // If the model code is unknown while the relay flag is set, neither LabelURng nor LabelUObj is
    // written.
    if (masterLinked && masterFlags[FlagRelayPotential] != 0) {
      if (const auto range = ObjectVoltageRange(model, link.ObjectVoltageRange[0] != 0)) {
        view["LabelURng"].text = std::string(kVoltageRangeStart(lang)) + std::string(range->volts) +
                                 std::string(kVoltageRangeEnd(lang));
        view["LabelUObj"].text =
            Signed(link.GroupVoltageAvg, 0.0, range->decimals, kVoltagePrecision, kVoltUnit(lang));
      }
    } else {
      view["LabelUObj"].text = std::string(kNoValue);
      view["LabelURng"].text = std::string(kVoltageCaption(lang));
    }
  }

  // The group's current: the range of one analyzer times the analyzers.
  if (language) {
    if (groupLinked) {
      if (const auto range = ObjectCurrentRange(model, link.ObjectCurrentRange[0] != 0)) {
        // Widened to 64 bits before multiplying. Example: KVR-M3 fine (27 A) with 3 analyzers
        // gives "Current @81A:".
        const std::int64_t fullScale = static_cast<std::int64_t>(range->fullScale) * link.ParallelCount;
        view["LabelIRng"].text = std::string(kCurrentRangeStart(lang)) + std::to_string(fullScale) +
                                 std::string(kCurrentRangeEnd(lang));
        view["LabelIObj"].text =
            Signed(link.GroupCurrentAvg, range->blankFrom, range->decimals, kCurrentPrecision, kAmpereUnit(lang));
      }
    } else {
      view["LabelIObj"].text = std::string(kNoValue);
      view["LabelIRng"].text = std::string(kCurrentCaption(lang));
    }
  }

  // The Object's temperature at the master's sensor.
  view["LabelObjT"].text = masterLinked && masterFlags[FlagNoObjectSensor] == 0
                               ? Signed(link.GroupTemperatureAvg, 0.0, 1, kTemperaturePrecision, kDegrees)
                               : std::string(kNoValue);

  ControlWrite& object = view["LabelObjState"];
  // An unlinked master shows "?" in black in every language. Once linked, the colour is set even
  // without a language: fuchsia when connected, green when not.
  if (!masterLinked) {
    object.text = std::string(kUnknownValue);
    object.font_color = clBlack;
  } else {
    const bool connected = link.ObjectConnected != 0;
    if (language) object.text = std::string(connected ? kConnected(lang) : kDisconnected(lang));
    object.font_color = connected ? clFuchsia : clGreen;
  }
}

}  // namespace station
