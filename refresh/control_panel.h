#pragma once
// The control panel under the pages, always in view: the group's mode, the
// cycle and step being run, the Object's voltage, current and temperature
// with their ranges, and whether the Object is connected; with the captions
// of the panel, of Start and Stop and of the two preview buttons of the
// Results page.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/analyzers.h"
#include "refresh/form_view.h"
#include "run/parallel_run_state.h"

namespace station {

// A measuring range of the master's model: the caption's number and unit
// letter, the decimals of the value, and (current) the value from which
// the value is written after a blank.
struct VoltageRange {
  std::string_view volts;  // "24", the number of "Voltage @24V:"
  int decimals;
};
struct CurrentRange {
  int fullScale;  // A, of one analyzer
  int decimals;
  double blankFrom;
};
// None for a code that is not a model.
std::optional<VoltageRange> ObjectVoltageRange(std::uint8_t model, bool fine);
std::optional<CurrentRange> ObjectCurrentRange(std::uint8_t model, bool fine);

extern const std::array<NamedCaption, 10> kControlPanelCaptions;

// The panel; `run` gives the cycle and step of a PC-driven run (0 before
// any run and after Stop). The group's mode 253 (a slave of another model than the
// master's, so Start stays disabled) has no mode text; the panel then shows
// "?" in black rather than the text of the mode before.
void ControlPanelView(const LinkState& link, const ParallelRunState& run, platform::UiLanguage lang, FormView& view);

}  // namespace station
