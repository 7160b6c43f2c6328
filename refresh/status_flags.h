#pragma once
// The alarm triggers and status flags of the State page: for each of the
// 33 flag rows its state label, its caption, the StatusFlags row it shows
// and how a state reads, and the display of the viewed analyzer's flags.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "link/analyzers.h"
#include "platform/colors.h"
#include "refresh/form_view.h"

namespace station {

enum class FlagKind : std::uint8_t {
  Alarm,           // set: "FIRED" red; clear: "NOT" green
  InstantStepEnd,  // an alarm that "Disable" (ChckBFstStpEndDis) switches off
  Sensor,          // the Object temperature sensor; set: missing
  Relay,           // set: "ON" green; clear: "OFF" red
};

struct FlagRow {
  std::string_view stateLabel;
  std::string_view captionLabel;
  int row;  // StatusFlags row
  FlagKind kind;
  platform::Bilingual caption;
};

// The 28 alarm rows, then the 5 status rows, top to bottom.
inline constexpr int kAlarmRowCount = 28;
inline constexpr int kFlagRowCount = 33;
extern const std::array<FlagRow, kFlagRowCount> kFlagRows;

// What a state label shows; unset parts stay as they are.
struct FlagDisplay {
  std::optional<std::string_view> text;
  std::optional<platform::Color> color;
  bool operator==(const FlagDisplay&) const = default;
};

// The state of one flag row. A linked analyzer's states are shown only in a
// language; an analyzer that is not linked shows "?" in black in any
// language. The instant step completion row reads "DISABLED" in black while
// `instantEndDisabled`, linked or not.
FlagDisplay FlagState(FlagKind kind, bool set, bool linked, bool instantEndDisabled, platform::UiLanguage lang);

// The 33 state labels for analyzer `viewed` (an index outside 0..19 shows
// the master).
void StatusFlagsView(const LinkState& link, int viewed, bool instantEndDisabled, platform::UiLanguage lang, FormView& view);

}  // namespace station
