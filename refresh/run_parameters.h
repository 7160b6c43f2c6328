#pragma once
// The run parameters and the enabling of the Tasks page's task controls,
// Start and Stop: which controls the operator may use in the group's
// present state, the parse of the cycle count, recording period, -dU
// threshold and Object limits into the values a test takes to the
// analyzers, and whether the program may be started.
//
// The run parameters follow the operator's edits only while the group is
// ready (the limits while it is linked) and freeze once a test runs.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/model_parameters.h"
#include "refresh/form_view.h"
#include "refresh/refresh_state.h"

namespace station {

// The group's state as the task controls see it.
enum class GroupState {
  Ready,            // linked, idle, no slave records waiting
  IdleWithRecords,  // linked and idle, slaves still hold records
  Busy,             // linked, not idle (a test or another mode runs)
  NotLinked,        // the group is not linked
};
GroupState GroupStateOf(bool groupLinked, std::uint8_t groupMode, std::int32_t slaveRecordsWaiting);

// Items of the recording period list (codes 0 to 15).
inline constexpr int kRawPeriodCount = 16;
// Item of the -dU unit list that stands for millivolts.
inline constexpr int kMillivoltItem = 1;

// The cycle count of Edit_ClkSt: 1 to 16777214; none for anything else
// (0, "", not a number, negative, 16777215 or more).
std::optional<std::uint32_t> ParseCycleCount(std::string_view text);

// The -dU threshold in volts from EditdU and the item index of ComboBdU
// (1: the text is in millivolts); none when it is not a number, lies
// outside [ModelMinDeltaU, ModelMaxDeltaU] or the unit list has no item
// selected.
std::optional<double> ParseDeltaU(std::string_view text, int unitIndex, const ModelParameterTable& mp);

// The six limits from their edits, in the order UMin, UMax, ICHMax,
// IDCHMax, TMin, TMax: an empty edit is LimitNotSet; a rejected one 0.
// Currents count by their magnitude. UMax must exceed the UMin stored
// before it; temperatures lie in [-40, 100] and must not be sent as -1
// degree, which the configuration command cannot tell from "no limit".
struct LimitsParse {
  RunLimitValues values{};
  std::array<bool, kRunLimitCount> rejected{};
  bool AnyRejected() const;
};
LimitsParse ParseRunLimits(const std::array<std::string, kRunLimitCount>& texts, const ModelParameterTable& mp);

// What the run parameters are computed from.
struct RunParameterInputs {
  bool GroupLinked = false;
  std::uint8_t GroupMode = ModeNoConnection;
  std::int32_t SlaveRecordsWaiting = 0;
  bool AnyAnalyzerLinked = false;  // AnalyzerLinked of any of the 20 analyzers
  ModelParameterTable ModelParameters{};
  bool RawFileChosen = false;   // RawFileName is not ""
  bool ClkFileChecked = false;  // CheckB_Ch1ResF
  std::string CycleCountText;   // Edit_ClkSt
  int RawPeriodIndex = 0;       // ComboB_Ch1RAWPrd, -1 for no selection
  std::string DeltaUText;       // EditdU
  int DeltaUUnitIndex = 0;      // ComboBdU, -1 for no selection
  std::string ObjectName;       // Edit_ObjName
  // EditUObjMn, EditUObjMx, EditICHMx, EditIDCHMx, EditTObjMn, EditTObjMx
  std::array<std::string, kRunLimitCount> LimitTexts;
};

// The values a pass stores; unset ones keep what the last pass stored.
struct RunParameterValues {
  bool ProgramValid = false;
  std::optional<std::uint32_t> PresetCycles;
  std::optional<std::uint8_t> RawPeriodCode;
  std::optional<double> MinusDUThreshold;
  std::optional<RunLimitValues> RunLimits;
};

// The limit edits by RunLimit.
extern const std::array<std::string_view, kRunLimitCount> kLimitEditNames;

// The task controls, limits, Start, Stop and saving options after a pass.
// `programValid` is what the step rows left of ProgramValid. Start is
// enabled only while the group is linked, the program and every run
// parameter are valid and no slave holds records; while the group is not
// linked it is disabled, so that no test is started that no analyzer would
// receive.
RunParameterValues RunParametersView(const RunParameterInputs& in, bool programValid, FormView& view);

}  // namespace station
