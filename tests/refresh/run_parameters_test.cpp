// The run parameters: the checks of each field, the enabling of the task
// controls, Start and Stop in every state of the group, and the values
// stored (or kept) by a pass. A KVR-M1 master: -dU 0.005 V to 1 V, voltage
// limits 0 to 24 V, current limits 0 to 150 A.

#include "refresh/run_parameters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "link/analyzers.h"
#include "platform/colors.h"

namespace station {
namespace {

using platform::clWindow;
using platform::clYellow;
using platform::InvalidFieldColor;

ModelParameterTable KvrM1Parameters() {
  LinkState link;
  link.AnalyzerModel[0] = KvrM1;
  UpdateModelParameters(link);
  return link.ModelParameters;
}

TEST(RunParameters, CycleCount) {
  const struct {
    const char* text;
    std::optional<std::uint32_t> count;
  } cases[] = {
      {"1", 1u},
      {"10", 10u},
      {"16777214", 16777214u},
      {"16777215", std::nullopt},
      {"0", std::nullopt},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"4294967295", std::nullopt},
      {"1.5", std::nullopt},
      {"1e3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseCycleCount(c.text), c.count) << '"' << c.text << '"';
}

TEST(RunParameters, DeltaUThreshold) {
  const ModelParameterTable mp = KvrM1Parameters();
  const struct {
    const char* text;
    int unit;
    std::optional<double> volts;
  } cases[] = {
      {"5", 1, 0.005},
      {"0.005", 0, 0.005},
      {"1", 0, 1.0},
      {"1000", 1, 1.0},
      {"1.1", 0, std::nullopt},
      {"4", 1, std::nullopt},
      {"", 0, std::nullopt},
      {"", 1, std::nullopt},
      {"-5", 1, std::nullopt},
      {"nan", 0, std::nullopt},
      {"0,5", 0, std::nullopt},
      // A unit list with nothing selected leaves the unit unknown.
      {"0.5", -1, std::nullopt},
      {"0.5", 2, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto v = ParseDeltaU(c.text, c.unit, mp);
    ASSERT_EQ(v.has_value(), c.volts.has_value()) << '"' << c.text << "\" unit " << c.unit;
    if (v) {
      EXPECT_DOUBLE_EQ(*v, *c.volts) << c.text;
    }
  }
}

TEST(RunParameters, Limits) {
  const ModelParameterTable mp = KvrM1Parameters();
  constexpr double N = LimitNotSet;
  const struct {
    std::array<std::string, 6> texts;  // UMin, UMax, ICHMax, IDCHMax, TMin, TMax
    std::array<double, 6> values;
    std::array<bool, 6> rejected;
  } cases[] = {
      // Empty limits are not set and reject nothing.
      {{"", "", "", "", "", ""}, {N, N, N, N, N, N}, {}},
      {{"10", "14.4", "20", "30", "-40", "100"}, {10, 14.4, 20, 30, -40, 100}, {}},
      // UMax must exceed UMin; with UMin empty only its range counts.
      {{"10", "10", "", "", "", ""}, {10, 0, N, N, N, N}, {false, true}},
      {{"", "10", "", "", "", ""}, {N, 10, N, N, N, N}, {}},
      // A rejected UMin stores 0, which UMax must then exceed.
      {{"abc", "5", "", "", "", ""}, {0, 5, N, N, N, N}, {true, false}},
      {{"25", "24.1", "", "", "", ""}, {0, 0, N, N, N, N}, {true, true}},
      // Currents count by their magnitude.
      {{"", "", "-20", "-150", "", ""}, {N, N, 20, 150, N, N}, {}},
      {{"", "", "150.5", "-151", "", ""}, {N, N, 0, 0, N, N}, {false, false, true, true}},
      // Temperatures: -40 to 100; TMax is not compared with TMin.
      {{"", "", "", "", "90", "-10"}, {N, N, N, N, 90, -10}, {}},
      {{"", "", "", "", "-40.5", "100.1"}, {N, N, N, N, 0, 0}, {false, false, false, false, true, true}},
      // A limit the wire would carry as -1 degree reads there as "no
      // limit": refused.
      {{"", "", "", "", "-1", "-1.2"}, {N, N, N, N, 0, 0}, {false, false, false, false, true, true}},
      {{"", "", "", "", "-1.5", "-0.5"}, {N, N, N, N, 0, -0.5}, {false, false, false, false, true, false}},
      {{"", "", "", "", "-1.6", "-0.4"}, {N, N, N, N, -1.6, -0.4}, {}},
  };
  for (const auto& c : cases) {
    const LimitsParse got = ParseRunLimits(c.texts, mp);
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(got.values[i], c.values[i]) << "limit " << i << " of \"" << c.texts[i] << '"';
      EXPECT_EQ(got.rejected[i], c.rejected[i]) << "limit " << i << " of \"" << c.texts[i] << '"';
    }
  }
}

// A ready group with a valid program and valid run parameters.
RunParameterInputs ReadyInputs() {
  RunParameterInputs in;
  in.GroupLinked = true;
  in.GroupMode = ModeIdle;
  in.SlaveRecordsWaiting = 0;
  in.AnyAnalyzerLinked = true;
  in.ModelParameters = KvrM1Parameters();
  in.RawFileChosen = true;
  in.ClkFileChecked = true;
  in.CycleCountText = "10";
  in.RawPeriodIndex = 4;
  in.DeltaUText = "5";
  in.DeltaUUnitIndex = 1;
  in.ObjectName = "Cell 1";
  in.LimitTexts = {"10", "14.4", "", "", "", ""};
  return in;
}

std::optional<bool> Enabled(const FormView& view, std::string_view name) {
  const ControlWrite* w = view.Find(name);
  return w != nullptr ? w->enabled : std::nullopt;
}
std::optional<platform::Color> Color(const FormView& view, std::string_view name) {
  const ControlWrite* w = view.Find(name);
  return w != nullptr ? w->color : std::nullopt;
}

TEST(RunParameters, EnablingInEveryStateOfTheGroup) {
  enum Column { Ready, IdleRecords, Busy, NotLinkedSomeLinked, NoneLinked };
  constexpr std::optional<bool> on = true, off = false, kept = std::nullopt;
  const struct {
    Column column;
    std::optional<bool> task, resF, clk, limits, saving, stop, start;
  } cases[] = {
      {Ready, on, off, on, on, on, off, on},
      {IdleRecords, off, off, off, on, on, kept, off},
      {Busy, off, off, off, off, off, on, off},
      // Start is off too while the group is not linked: a Start after a
      // link loss would start a test no analyzer receives.
      {NotLinkedSomeLinked, off, off, off, off, off, kept, off},
      {NoneLinked, off, off, off, off, off, off, off},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    RunParameterInputs in = ReadyInputs();
    switch (c.column) {
      case Ready:
        break;
      case IdleRecords:
        in.SlaveRecordsWaiting = 12;
        break;
      case Busy:
        in.GroupMode = 30;
        break;
      case NotLinkedSomeLinked:
        in.GroupLinked = false;
        in.GroupMode = ModeNoConnection;
        break;
      case NoneLinked:
        in.GroupLinked = false;
        in.GroupMode = ModeNoConnection;
        in.AnyAnalyzerLinked = false;
        break;
    }
    FormView view;
    const RunParameterValues out = RunParametersView(in, true, view);
    for (const char* name : {"Edit_ClkSt", "Edit_ObjName", "ComboB_Ch1RAWPrd", "B_PrgLoadCh1", "B_PrgSaveCh1",
                             "B_Ch1File", "EditdU", "ComboBdU"}) {
      EXPECT_EQ(Enabled(view, name), c.task) << name;
    }
    EXPECT_EQ(Enabled(view, "CheckB_Ch1ResF"), c.resF);
    EXPECT_EQ(Enabled(view, "ComboBCLK"), c.clk);
    for (std::string_view name : kLimitEditNames) EXPECT_EQ(Enabled(view, name), c.limits) << name;
    for (const char* name : {"ComboB_TmFrmt", "ComboB_HdClk", "CheckB_RSvLg"}) EXPECT_EQ(Enabled(view, name), c.saving);
    EXPECT_EQ(Enabled(view, "B_Ch1Stop"), c.stop);
    EXPECT_EQ(Enabled(view, "BStart"), c.start);
    // An idle group's fields stay valid, yet waiting slave records keep
    // Start off (and refuse every step row in the pass).
    EXPECT_EQ(out.ProgramValid, c.column == Ready || c.column == IdleRecords);
    // Cycle count, period and -dU are taken only from a ready group, the
    // limits while it is linked.
    EXPECT_EQ(out.PresetCycles.has_value(), c.column == Ready);
    EXPECT_EQ(out.RawPeriodCode.has_value(), c.column == Ready);
    EXPECT_EQ(out.MinusDUThreshold.has_value(), c.column == Ready);
    EXPECT_EQ(out.RunLimits.has_value(), c.column == Ready || c.column == IdleRecords || c.column == Busy);
    if (c.column != Ready) {
      EXPECT_FALSE(Color(view, "Edit_ClkSt")) << "keeps its colour";
      EXPECT_EQ(Color(view, "EditdU"), clWindow);
    }
    if (c.column == NotLinkedSomeLinked || c.column == NoneLinked) {
      for (std::string_view name : kLimitEditNames) EXPECT_EQ(Color(view, name), clWindow) << name;
    }
  }
}

TEST(RunParameters, StartFollowsProgramFileNameAndEveryField) {
  const struct {
    const char* what;
    bool programValid;
    void (*change)(RunParameterInputs&);
    std::array<const char*, 2> painted;  // the controls painted InvalidFieldColor
  } cases[] = {
      {"all valid", true, [](RunParameterInputs&) {}, {}},
      {"a rejected or empty step program", false, [](RunParameterInputs&) {}, {}},
      {"no result file", true, [](RunParameterInputs& in) { in.RawFileChosen = false; }, {}},
      {"no object name", true, [](RunParameterInputs& in) { in.ObjectName.clear(); }, {}},
      {"cycle count 0", true, [](RunParameterInputs& in) { in.CycleCountText = "0"; }, {"Edit_ClkSt"}},
      {"empty -dU", true, [](RunParameterInputs& in) { in.DeltaUText.clear(); }, {"EditdU"}},
      {"no recording period", true, [](RunParameterInputs& in) { in.RawPeriodIndex = -1; }, {"ComboB_Ch1RAWPrd"}},
      {"no -dU unit", true, [](RunParameterInputs& in) { in.DeltaUUnitIndex = -1; }, {"EditdU", "ComboBdU"}},
      {"UMax not above UMin", true, [](RunParameterInputs& in) { in.LimitTexts[1] = "10"; }, {"EditUObjMx"}},
      {"TMin -1", true, [](RunParameterInputs& in) { in.LimitTexts[4] = "-1"; }, {"EditTObjMn"}},
      {"TMax -1", true, [](RunParameterInputs& in) { in.LimitTexts[5] = "-1"; }, {"EditTObjMx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RunParameterInputs in = ReadyInputs();
    c.change(in);
    FormView view;
    const RunParameterValues out = RunParametersView(in, c.programValid, view);
    const bool valid = c.programValid && c.painted[0] == nullptr && in.RawFileChosen && !in.ObjectName.empty();
    EXPECT_EQ(out.ProgramValid, valid);
    EXPECT_EQ(Enabled(view, "BStart"), valid);
    for (const char* name : {"Edit_ClkSt", "EditdU", "ComboB_Ch1RAWPrd", "ComboBdU", "EditUObjMn", "EditUObjMx",
                             "EditICHMx", "EditIDCHMx", "EditTObjMn", "EditTObjMx"}) {
      bool bad = false;
      for (const char* painted : c.painted) bad = bad || (painted != nullptr && std::string_view(name) == painted);
      EXPECT_EQ(Color(view, name) == InvalidFieldColor, bad) << name;
    }
  }
}

TEST(RunParameters, ValuesStoredByAReadyGroup) {
  RunParameterInputs in = ReadyInputs();
  in.CycleCountText = "16777214";
  in.RawPeriodIndex = 15;
  in.LimitTexts = {"", "10", "-20", "", "90", "-10"};
  FormView view;
  RunParameterValues out = RunParametersView(in, true, view);
  EXPECT_TRUE(out.ProgramValid);
  EXPECT_EQ(out.PresetCycles, 16777214u);
  EXPECT_EQ(out.RawPeriodCode, 15);
  ASSERT_TRUE(out.MinusDUThreshold);
  EXPECT_DOUBLE_EQ(*out.MinusDUThreshold, 0.005);
  EXPECT_EQ(out.RunLimits, (RunLimitValues{LimitNotSet, 10, 20, LimitNotSet, 90, -10}));
  EXPECT_EQ(Color(view, "Edit_ClkSt"), clWindow);
  EXPECT_EQ(Color(view, "EditdU"), clYellow);
  // Accepted and empty limits alike are yellow.
  for (std::string_view name : kLimitEditNames) EXPECT_EQ(Color(view, name), clYellow) << name;

  // Rejected fields store 0; a list without a selection stores code 0,
  // never the 255 its index would give.
  in.CycleCountText = "-1";
  in.RawPeriodIndex = -1;
  in.DeltaUText = "";
  in.LimitTexts = {"30", "", "", "", "", ""};
  view.Clear();
  out = RunParametersView(in, true, view);
  EXPECT_FALSE(out.ProgramValid);
  EXPECT_EQ(out.PresetCycles, 0u);
  EXPECT_EQ(out.RawPeriodCode, 0);
  EXPECT_EQ(out.MinusDUThreshold, 0.0);
  EXPECT_EQ(out.RunLimits, (RunLimitValues{0, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet, LimitNotSet}));
}

TEST(RunParameters, ClkFileBoxIsLockedOnceAResultFileIsChosen) {
  RunParameterInputs in = ReadyInputs();
  in.RawFileChosen = false;
  in.ClkFileChecked = false;
  FormView view;
  EXPECT_FALSE(RunParametersView(in, true, view).ProgramValid);
  EXPECT_EQ(Enabled(view, "CheckB_Ch1ResF"), true);
  EXPECT_EQ(Enabled(view, "ComboBCLK"), false);
  EXPECT_EQ(Enabled(view, "BStart"), false);
  in.RawFileChosen = true;
  view.Clear();
  RunParametersView(in, true, view);
  EXPECT_EQ(Enabled(view, "CheckB_Ch1ResF"), false);
}

}  // namespace
}  // namespace station
