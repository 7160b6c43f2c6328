#include "refresh/run_parameters.h"

#include <cmath>

#include "link/protocol.h"
#include "platform/colors.h"
#include "platform/numbers.h"
#include "run/result_files.h"

namespace station {

namespace {

using platform::clWindow;
using platform::clYellow;
using platform::InvalidFieldColor;

constexpr double kMinTemperatureLimit = -40;
constexpr double kMaxTemperatureLimit = 100;

// The controls that only a ready group may use.
constexpr std::string_view kReadyOnly[] = {"Edit_ClkSt",   "Edit_ObjName", "ComboB_Ch1RAWPrd", "B_PrgLoadCh1",
                                           "B_PrgSaveCh1", "B_Ch1File",    "EditdU",           "ComboBdU"};
// The saving options, usable while the group is idle.
constexpr std::string_view kSavingOptions[] = {"ComboB_TmFrmt", "ComboB_HdClk", "CheckB_RSvLg"};

bool Within(double v, double lo, double hi) { return v >= lo && v <= hi; }

}  // namespace

const std::array<std::string_view, kRunLimitCount> kLimitEditNames = {"EditUObjMn", "EditUObjMx", "EditICHMx",
                                                                      "EditIDCHMx", "EditTObjMn", "EditTObjMx"};

GroupState GroupStateOf(bool groupLinked, std::uint8_t groupMode, std::int32_t slaveRecordsWaiting) {
  if (!groupLinked) return GroupState::NotLinked;
  if (groupMode != ModeIdle) return GroupState::Busy;
  return slaveRecordsWaiting == 0 ? GroupState::Ready : GroupState::IdleWithRecords;
}

std::optional<std::uint32_t> ParseCycleCount(std::string_view text) {
  const auto n = platform::ParseInteger(text);
  if (!n) return std::nullopt;
  // Taken as an unsigned count: a negative entry is far above the largest.
  const auto count = static_cast<std::uint32_t>(*n);
  if (count < 1 || count > kMaxPresetCycles) return std::nullopt;
  return count;
}

std::optional<double> ParseDeltaU(std::string_view text, int unitIndex, const ModelParameterTable& mp) {
  // A unit list without a selection leaves the value's unit unknown.
  if (unitIndex < 0 || unitIndex > kMillivoltItem) return std::nullopt;
  auto v = platform::ParseNumber(text);
  if (!v) return std::nullopt;
  if (unitIndex == kMillivoltItem) *v *= 0.001;
  if (!Within(*v, mp[ModelMinDeltaU], mp[ModelMaxDeltaU])) return std::nullopt;
  return v;
}

bool LimitsParse::AnyRejected() const {
  for (bool r : rejected) {
    if (r) return true;
  }
  return false;
}

LimitsParse ParseRunLimits(const std::array<std::string, kRunLimitCount>& texts, const ModelParameterTable& mp) {
  LimitsParse out;
  for (int k = 0; k < kRunLimitCount; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const std::string& text = texts[i];
    if (text.empty()) {
      out.values[i] = LimitNotSet;
      continue;
    }
    std::optional<double> v = platform::ParseNumber(text);
    bool ok = v.has_value();
    if (ok) {
      switch (static_cast<HeaderLimit>(k)) {
        case LimitUMin:
          ok = Within(*v, mp[ModelMinVoltageLimit], mp[ModelMaxVoltageLimit]);
          break;
        case LimitUMax:
          // Above the UMin stored just before: a valid UMin, 0 for a
          // rejected one; LimitNotSet for an empty one, which any voltage
          // within the limits exceeds.
          ok = Within(*v, mp[ModelMinVoltageLimit], mp[ModelMaxVoltageLimit]) && *v > out.values[LimitUMin];
          break;
        case LimitIchMax:
        case LimitIdchMax:
          *v = std::fabs(*v);
          ok = Within(*v, mp[ModelMinCurrentLimit], mp[ModelMaxCurrentLimit]);
          break;
        case LimitTMin:
        case LimitTMax:
          ok = Within(*v, kMinTemperatureLimit, kMaxTemperatureLimit) &&
               TemperatureLimitByte(*v) != kTemperatureLimitNotSet;
          break;
      }
    }
    out.rejected[i] = !ok;
    out.values[i] = ok ? *v : 0.0;
  }
  return out;
}

RunParameterValues RunParametersView(const RunParameterInputs& in, bool programValid, FormView& view) {
  RunParameterValues out;
  bool valid = programValid;
  const GroupState group = GroupStateOf(in.GroupLinked, in.GroupMode, in.SlaveRecordsWaiting);
  const bool ready = group == GroupState::Ready;
  const bool idle = ready || group == GroupState::IdleWithRecords;

  // Task controls and the run parameters of a ready group.
  for (std::string_view name : kReadyOnly) view[name].enabled = ready;
  view["CheckB_Ch1ResF"].enabled = ready && !in.RawFileChosen;
  view["ComboBCLK"].enabled = ready && in.ClkFileChecked;
  if (ready) {
    view["B_Ch1Stop"].enabled = false;

    // A recording period list without a selection is refused like an empty
    // edit: its index would reach the analyzer as code 255.
    const bool periodChosen = in.RawPeriodIndex >= 0 && in.RawPeriodIndex < kRawPeriodCount;
    out.RawPeriodCode = static_cast<std::uint8_t>(periodChosen ? in.RawPeriodIndex : 0);
    view["ComboB_Ch1RAWPrd"].color = periodChosen ? clWindow : InvalidFieldColor;
    valid = valid && periodChosen;

    const auto cycles = ParseCycleCount(in.CycleCountText);
    view["Edit_ClkSt"].color = cycles ? clWindow : InvalidFieldColor;
    out.PresetCycles = cycles.value_or(0);
    valid = valid && cycles.has_value();

    const auto du = ParseDeltaU(in.DeltaUText, in.DeltaUUnitIndex, in.ModelParameters);
    view["EditdU"].color = du ? clYellow : InvalidFieldColor;
    view["ComboBdU"].color =
        in.DeltaUUnitIndex >= 0 && in.DeltaUUnitIndex <= kMillivoltItem ? clWindow : InvalidFieldColor;
    out.MinusDUThreshold = du.value_or(0.0);
    valid = valid && du.has_value();

    // An object name is required (blanks count as one); so is a result file.
    valid = valid && !in.ObjectName.empty() && in.RawFileChosen;
  } else {
    // The cycle count keeps its colour, and every value its last value.
    view["EditdU"].color = clWindow;
    view["ComboBdU"].color = clWindow;
    view["ComboB_Ch1RAWPrd"].color = clWindow;
  }

  // The limit edits: editable while the group is idle.
  for (std::string_view name : kLimitEditNames) {
    ControlWrite& w = view[name];
    w.enabled = idle;
    if (!idle) w.color = clWindow;
  }
  valid = valid && idle;

  // The limits and Start, while the group is linked.
  if (in.GroupLinked) {
    const LimitsParse limits = ParseRunLimits(in.LimitTexts, in.ModelParameters);
    for (int k = 0; k < kRunLimitCount; ++k) {
      const auto i = static_cast<std::size_t>(k);
      view[kLimitEditNames[i]].color = limits.rejected[i] ? InvalidFieldColor : clYellow;
    }
    out.RunLimits = limits.values;
    valid = valid && !limits.AnyRejected();
    view["BStart"].enabled = valid && in.SlaveRecordsWaiting == 0;
  } else {
    view["BStart"].enabled = false;
  }

  // Stop and the saving options.
  if (!in.AnyAnalyzerLinked) view["B_Ch1Stop"].enabled = false;
  if (group == GroupState::Busy) view["B_Ch1Stop"].enabled = true;
  for (std::string_view name : kSavingOptions) view[name].enabled = idle;

  out.ProgramValid = valid;
  return out;
}

}  // namespace station
