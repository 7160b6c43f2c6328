#pragma once
// The texts of the analyzers' operating modes (DeviceMode codes) and how a
// mode is put on a label: the State page's LabelDiMd shows the viewed
// analyzer's mode, the control panel's LabelCh1Mode the group's. The two
// labels share the table and differ only in the Russian texts of codes 0
// and 2.
//
// Qt-free.

#include <cstdint>
#include <optional>
#include <string_view>

#include "link/model_parameters.h"
#include "platform/colors.h"
#include "refresh/form_view.h"

namespace station {

enum class ModeLabel : std::uint8_t { StatePage, ControlPanel };

struct DeviceModeEntry {
  std::string_view en;
  std::string_view ru;
  // The control panel's Russian text where it differs from `ru`.
  std::optional<std::string_view> ruControlPanel;
  // None: the label keeps its font colour (codes 3 and 4).
  std::optional<platform::Color> color;

  std::string_view Text(platform::UiLanguage lang, ModeLabel where) const;
};

// The entry of a mode code; null for a code without one (6..9, 36..69,
// 96..129, 173..199, 227..253), whose display is left as it was.
const DeviceModeEntry* DeviceModeText(std::uint8_t code);

// Puts the text of `code` in `lang` on the label, and its colour unless the
// entry keeps it; nothing for a code without an entry or for
// platform::UiLanguage::None.
void ApplyDeviceMode(ControlWrite& label, std::uint8_t code, platform::UiLanguage lang, ModeLabel where);

}  // namespace station
