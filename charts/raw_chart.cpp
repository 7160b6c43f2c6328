/*
 * Turns the scanned result memos into the raw chart. A kPairViews row names the quantities a pair
 * shows. PlanRedraw measures the scans and fixes the axes, time unit, thinning stride, pixel grids
 * and a key; Draw then feeds lines through CycleRun and RawPairPoints into the PointReducers of
 * charts.RawPlot, resuming where it stopped. A drawing whose key differs is thrown away and begun
 * again. BuildRawChart reads and draws everything in one call and fills the model; AdvanceRawChart
 * does the same a budget of lines at a time. In both, the scans are read before each plan.
 */
#include "charts/raw_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "charts/time_axis.h"
#include "platform/text.h"

namespace station {

namespace {

using Q = RawQuantity;
using std::nullopt;

// Rows by pair index: the left and right Y quantities, the X quantity (none means time), whether X
// is negated, and the chart title. PlanRedraw gives a time axis to every index up to
// RawChartPair::RT, whatever the row holds.
constexpr std::array<RawPairView, kRawChartPairCount> kPairViews = {{
    {"U(t), I(t)", Q::U, Q::I, nullopt, false, {"Graphs U(t), I(t).", "Графики U(t), I(t)."}},
    {"U(t), P(t)", Q::U, Q::P, nullopt, false, {"GraphsU(t), P(t).", "Графики U(t), P(t)."}},
    {"U(t), R(t)", Q::U, Q::R, nullopt, false, {"Graphs U(t), R(t).", "Графики U(t), R(t)."}},
    {"U(t), ESR(t)", Q::U, Q::Esr, nullopt, false, {"Graphs U(t), ESR(t).", "Графики U(t), ESR(t)."}},
    {"U(t), Q(t)", Q::U, Q::Q, nullopt, false, {"Graphs U(t), Q(t).", "Графики U(t), Q(t)."}},
    {"U(t), E(t)", Q::U, Q::E, nullopt, false, {"Graphs U(t), E(t).", "Графики U(t), E(t)."}},
    {"I(t), ESR(t)", Q::I, Q::Esr, nullopt, false, {"Graphs I(t), ESR(t).", "Графики I(t), ESR(t)."}},
    {"T(t), ESR(t)", Q::T, Q::Esr, nullopt, false, {"Graphs T(t), ESR(t).", "Графики T(t), ESR(t)."}},
    {"P(t), I(t)", Q::P, Q::I, nullopt, false, {"Graphs P(t), I(t).", "Графики P(t), I(t)."}},
    {"R(t), I(t)", Q::R, Q::I, nullopt, false, {"Graphs R(t), I(t).", "Графики R(t), I(t)."}},
    {"Q(t), I(t)", Q::Q, Q::I, nullopt, false, {"Graphs Q(t), I(t).", "Графики Q(t), I(t)."}},
    {"E(t), I(t)", Q::E, Q::I, nullopt, false, {"Graphs E(t), I(t).", "Графики E(t), I(t)."}},
    {"U(t), T(t)", Q::U, Q::T, nullopt, false, {"Graphs U(t), T(t).", "Графики U(t), T(t)."}},
    {"I(t), T(t)", Q::I, Q::T, nullopt, false, {"Graphs I(t), T(t).", "Графики I(t), T(t)."}},
    {"P(t), T(t)", Q::P, Q::T, nullopt, false, {"Graphs P(t), T(t).", "Графики P(t), T(t)."}},
    {"R(t), T(t)", Q::R, Q::T, nullopt, false, {"Graphs R(t), T(t).", "Графики R(t), T(t)."}},
    {"ESR(U)", nullopt, Q::Esr, Q::U, false, {"Graph ESR(U)", "График ESR(U)"}},
    {"ESR(I)", nullopt, Q::Esr, Q::I, false, {"GraphESR(I)", "График ESR(I)"}},
    {"ESR(T)", nullopt, Q::Esr, Q::T, false, {"Graph ESR(T)", "График ESR(T)"}},
    {"U(Q)", Q::U, nullopt, Q::Q, false, {"Graph U(Q)", "График U(Q)"}},
    {"U(E)", Q::U, nullopt, Q::E, false, {"Graph U(E)", "График U(E)"}},
    {"U(-Q)", Q::U, nullopt, Q::Q, true, {"Graph U(-Q)", "График U(-Q)"}},
    {"U(-E)", Q::U, nullopt, Q::E, true, {"Graph U(-E)", "График U(-E)"}},
    {"U(I)", Q::U, nullopt, Q::I, false, {"Graph U(I)", "График U(I)"}},
    {"I(U)", Q::I, nullopt, Q::U, false, {"Graph I(U)", "График I(U)"}},
}};

// "Current, А" ends in the Cyrillic letter in English too; both temperature
// titles end in the Latin C; "А·ч" and "Вт·ч" use the middle dot.
constexpr std::array<platform::Bilingual, 8> kAxisTitles = {{
    {"Voltage, V", "Напряжение, В"},
    {"Current, А", "Ток, А"},
    {"Power, W", "Мощность, Вт"},
    {"Resistance, Ohm", "Сопротивление, Ом"},
    {"Temperature, \u00B0C", "Температура, \u00B0C"},
    {"Charge, Ah", "Заряд, А\u00B7ч"},
    {"Energy, Wh", "Энергия, Вт\u00B7ч"},
    {"ESR, Ohm", "ESR, Ом"},
}};

// Index 0 is never read: RawThinLimitOfIndex gives none for it, meaning no thinning.
constexpr std::array<std::int32_t, 6> kThinLimits = {0, 5000, 2000, 1000, 500, 200};

std::size_t Row(RawQuantity q) { return static_cast<std::size_t>(q); }

// A quantity of one line; P = |U| x I follows the sign of I, R = |U / I| is
// defined only while discharging with U above 0.
std::optional<double> QuantityValue(RawQuantity q, const RawLineQuantities& l) {
  switch (q) {
    case Q::U: return l.u;
    case Q::I: return l.i;
    // Example: U 12 and I -2 give P -24 and R 6; a zero ESR counts as no value, so it draws no
    // point.
    case Q::P: return std::fabs(l.u) * l.i;
    case Q::R:
      if (l.u > 0 && l.i < 0) return std::fabs(l.u / l.i);
      return nullopt;
    case Q::T: return l.temperature;
    case Q::Q: return l.q;
    case Q::E: return l.e;
    case Q::Esr:
      if (l.esr != 0.0) return l.esr;
      return nullopt;
  }
  return nullopt;
}

std::optional<ChartPoint> SeriesPoint(std::optional<RawQuantity> y, std::optional<double> x,
                                      const RawLineQuantities& l) {
  if (!y || !x) return nullopt;
  const auto value = QuantityValue(*y, l);
  // A missing or non-finite X or Y drops only that series' point; the other series of the pair may
  // still get one.
  if (!value || !std::isfinite(*x) || !std::isfinite(*value)) return nullopt;
  return ChartPoint{*x, *value};
}

ChartAxis RangeAxis(const RawRange& r) { return MakeChartAxis(r.min, r.max, (r.max - r.min) / 12); }

std::optional<std::string> InLanguage(const platform::Bilingual& text, platform::UiLanguage language) {
  if (language == platform::UiLanguage::None) return nullopt;
  return std::string(text(language));
}

// The line's quantities for the point adder: charge and energy joined
// over the steps, or the step's own for U(-Q) and U(-E).
RawLineQuantities LineQuantities(const RawLineValues& v, const CycleRun& run, bool ownSteps, double offset) {
  RawLineQuantities line;
  line.u = v.u;
  line.i = v.i;
  line.temperature = v.temperature;
  line.esr = v.esr;
  // Joined Q and E come from run.charge and run.energy, which Advance accumulates only while
  // drawing; time is elapsed plus the pass's offset.
  line.q = ownSteps ? v.q : run.charge;
  line.e = ownSteps ? v.e : run.energy;
  line.time = run.elapsed + offset;
  return line;
}

// Brings a memo's measure up to its scan's values.
const RawMeasure& Measure(RawMeasure& m, const RawMemoScan& scan) {
  // A scan read again (reads changed) or shortened restarts the measure; otherwise only the values
  // added since upTo are advanced, so repeated plans cost only the new lines.
  if (m.reads != scan.reads || m.upTo > scan.values.size()) {
    m = RawMeasure{};
    m.reads = scan.reads;
  }
  for (; m.upTo < scan.values.size(); ++m.upTo) {
    // count counts the lines whose elapsed time stayed finite; charge and energy are not summed
    // here.
    if (m.run.Advance(scan.values[m.upTo], false)) ++m.count;
  }
  return m;
}

// One memo drawn onto one series set from an offset.
struct PassPlan {
  int scan = 0;
  int set = 0;
};

// Everything a redraw decides before its points: the axes, the span and
// the time unit, the thinning, and the drawing's key.
struct RedrawPlan {
  const RawPairView* view = nullptr;
  RawCycleMode mode = RawCycleMode::CurrentCycle;
  RawChartAxes axes;
  std::optional<ChartAxis> bottom;
  double span = 0;
  double divisor = 1;
  std::vector<PassPlan> passes;
  RawPlotKey key;
};

RedrawPlan PlanRedraw(ChartState& charts, const RawChartInputs& in) {
  RedrawPlan plan;
  plan.view = RawPairViewOf(in.pair);
  plan.mode = RawCycleModeOfIndex(in.cycleMode);
  if (plan.view) {
    plan.axes = SetupRawChartAxes(*plan.view, charts.RawChartRanges, in.language, charts.RawChartObjectName);
    plan.bottom = plan.axes.bottom;
  }

  // The span and the lines of each series set.
  const RawMeasure& cur = Measure(charts.RawMeasures[0], charts.RawScans[0]);
  std::array<std::int64_t, 2> count{};
  double span = 0;
  switch (plan.mode) {
    case RawCycleMode::CurrentCycle:
      count[0] = cur.count;
      span = std::max(0.0, cur.run.elapsed);
      plan.passes = {{0, 0}};
      break;
    case RawCycleMode::PreviousThenCurrent: {
      const RawMeasure& prev = Measure(charts.RawMeasures[1], charts.RawScans[1]);
      count[0] = prev.count + cur.count;
      span = std::max(0.0, prev.run.elapsed + cur.run.elapsed);
      // Both passes draw into set 0, previous first, so the current cycle continues the same
      // series.
      plan.passes = {{1, 0}, {0, 0}};
      break;
    }
    case RawCycleMode::CurrentOverPrevious: {
      const RawMeasure& prev = Measure(charts.RawMeasures[1], charts.RawScans[1]);
      count[0] = cur.count;
      count[1] = prev.count;
      // The two cycles share one axis from zero, so the longer span sets it.
      span = std::max({0.0, cur.run.elapsed, prev.run.elapsed});
      plan.passes = {{0, 0}, {1, 1}};
      break;
    }
  }
  if (!std::isfinite(span)) span = 0;
  plan.span = span;

  // The time axis, for the views over time (and no selection).
  if (in.pair <= static_cast<int>(RawChartPair::RT)) {
    // The time unit is picked from the span, and the bottom axis is set to span / divisor.
    const RawTimeUnit unit = RawTimeUnitOfSpan(span);
    plan.divisor = unit.divisor;
    plan.bottom = ScaleRawChartTimeAxis(span / plan.divisor);
    plan.bottom->title = InLanguage(unit.title, in.language);
  }

  RawPlotKey& key = plan.key;
  key.pair = in.pair;
  key.mode = static_cast<int>(plan.mode);
  key.divisor = plan.divisor;
  if (const auto limit = RawThinLimitOfIndex(in.thinLimit)) {
    key.thinning = true;
    key.stride = {RawThinStride(count[0], *limit), RawThinStride(count[1], *limit)};
  }
  key.markers = in.points;
  // Grids need in.resolution, a pair view and a bottom axis; without them every point is kept.
  if (in.resolution && plan.view && plan.bottom) {
    const auto grid = [&](const ChartAxis& y) {
      return PixelGrid{plan.bottom->min, plan.bottom->max, in.resolution->columns,
                       y.min,            y.max,            in.resolution->rows};
    };
    key.leftGrid = grid(plan.axes.left);
    key.rightGrid = grid(plan.axes.right);
  }
  // Reads and, in the joined mode, the previous memo's length are part of the key. A change
  // restarts the drawing, so the current cycle's offset always comes from the whole previous one.
  key.reads = {charts.RawScans[0].reads, charts.RawScans[1].reads};
  if (plan.mode == RawCycleMode::PreviousThenCurrent) key.previousValues = charts.RawScans[1].values.size();
  return plan;
}

// The cells a series (L0, R0, L1, R1) is reduced to; none: every point kept.
const std::optional<PixelGrid>& GridOf(const RawPlotKey& key, std::size_t series) {
  // Example: R0 and R1 use the right axis's grid, L0 and L1 the left one's.
  return series == SeriesR0 || series == SeriesR1 ? key.rightGrid : key.leftGrid;
}

// Draws on from where the drawing stands, at most `budget` lines; true when
// every line is drawn. A drawing of another key starts over.
bool Draw(ChartState& charts, const RedrawPlan& plan, std::size_t budget) {
  RawPlotState& plot = charts.RawPlot;
  if (!plan.view) return true;
  if (plot.key != plan.key) {
    plot = RawPlotState{};
    plot.key = plan.key;
    // The series drawn share the chart's points.
    const int sets = plan.mode == RawCycleMode::CurrentOverPrevious ? 2 : 1;
    // Example: U(t), I(t) over the previous cycle has 4 series; without markers, each may keep
    // 1000 points.
    const int series = sets * ((plan.view->left ? 1 : 0) + (plan.view->right ? 1 : 0));
    const std::size_t most = MostPointsPerSeries(series, plan.key.markers);
    for (std::size_t k = 0; k < plot.series.size(); ++k) {
      // A series with no grid keeps its default reducer, which keeps every point.
      if (const auto& grid = GridOf(plan.key, k)) plot.series[k] = PointReducer(*grid, plan.key.markers, most);
    }
  }
  const bool ownSteps = plan.view->negatedX;  // U(-Q), U(-E): the step's own Q and E
  for (std::size_t p = 0; p < plan.passes.size(); ++p) {
    const PassPlan& pass = plan.passes[p];
    RawPlotPass& at = plot.passes[p];
    const RawMemoScan& scan = charts.RawScans[static_cast<std::size_t>(pass.scan)];
    // The current cycle after the previous one starts where that one ended.
    if (plan.mode == RawCycleMode::PreviousThenCurrent && p == 1 && at.consumed == 0) {
      at.offset = plot.passes[0].offset + plot.passes[0].run.elapsed;
    }
    const int set = pass.set;
    for (; at.consumed < scan.values.size(); ++at.consumed) {
      // Every line examined, skipped ones too, uses the budget; returning leaves consumed at the
      // undrawn line for the next call.
      if (budget == 0) return false;
      --budget;
      const RawLineValues& v = scan.values[at.consumed];
      if (!v.plottable || !at.run.Advance(v, true)) continue;
      if (plan.key.thinning) {
        // The countdown is per set and survives the change of pass, so in the joined mode thinning
        // runs on across both cycles. With stride 2 it draws one line, skips two, then draws
        // again.
        std::int32_t& countdown = plot.countdown[static_cast<std::size_t>(set)];
        if (countdown != 0) {
          --countdown;
          continue;
        }
        countdown = plan.key.stride[static_cast<std::size_t>(set)];
      }
      const RawPointPair points =
          RawPairPoints(*plan.view, LineQuantities(v, at.run, ownSteps, at.offset), plan.divisor);
      if (points.left) plot.series[set == 0 ? SeriesL0 : SeriesL1].Add(*points.left);
      if (points.right) plot.series[set == 0 ? SeriesR0 : SeriesR1].Add(*points.right);
    }
  }
  return true;
}

}  // namespace

const RawPairView* RawPairViewOf(int pairIndex) {
  if (pairIndex < 0 || pairIndex >= kRawChartPairCount) return nullptr;
  return &kPairViews[static_cast<std::size_t>(pairIndex)];
}

RawCycleMode RawCycleModeOfIndex(int index) {
  // Out-of-range indexes fall back to the current cycle alone.
  if (index < 0 || index > 2) return RawCycleMode::CurrentCycle;
  return static_cast<RawCycleMode>(index);
}

std::optional<std::int32_t> RawThinLimitOfIndex(int index) {
  if (index < 1 || index > 5) return nullopt;
  return kThinLimits[static_cast<std::size_t>(index)];
}

std::int32_t RawThinStride(std::int64_t count, std::int32_t limit) {
  if (count <= 0 || limit < 0) return 0;
  // Example: 12000 lines with limit 5000 give 12000 / 5001 = 2; drawing one line in three leaves
  // 4000.
  const std::int64_t k = count / (static_cast<std::int64_t>(limit) + 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(k, INT32_MAX));
}

RawPointPair RawPairPoints(const RawPairView& view, const RawLineQuantities& line, double timeDivisor) {
  // A zero divisor is taken as 1, so time stays finite.
  if (timeDivisor == 0.0) timeDivisor = 1.0;
  std::optional<double> x;
  if (!view.x) {
    x = line.time / timeDivisor;
  } else if (const auto value = QuantityValue(*view.x, line)) {
    // A negated X shows only negative values, as their magnitude: Q -1.5 gives X 1.5, while Q of 0
    // or above gives no point.
    if (!view.negatedX) {
      x = *value;
    } else if (*value < 0) {
      x = -*value;
    }
  }
  return {SeriesPoint(view.left, x, line), SeriesPoint(view.right, x, line)};
}

std::string ChartObjectPrefix(std::string_view objectName, platform::UiLanguage language) {
  if (objectName.empty()) return {};
  // An empty object name adds nothing; every language other than English gets the Russian prefix.
  std::string prefix = language == platform::UiLanguage::English ? "Object: " : "Объект: ";
  return prefix.append(platform::ShownText(objectName)).append(". ");
}

RawChartAxes SetupRawChartAxes(const RawPairView& view, const RawChartRangeRows& ranges, platform::UiLanguage language,
                               std::string_view objectName) {
  // A view over another quantity has one Y quantity, on both vertical axes.
  const RawQuantity leftAxis = view.left.value_or(view.right.value_or(RawQuantity::U));
  const RawQuantity rightAxis = view.right.value_or(leftAxis);
  RawChartAxes axes;
  axes.left = RangeAxis(ranges[Row(leftAxis)]);
  axes.right = RangeAxis(ranges[Row(rightAxis)]);
  if (view.x) axes.bottom = RangeAxis(ranges[Row(*view.x)]);
  // With no language only the ranges are set; no titles are given.
  if (language == platform::UiLanguage::None) return axes;

  axes.title = ChartObjectPrefix(objectName, language) + std::string(view.title(language));
  axes.left.title = InLanguage(kAxisTitles[Row(leftAxis)], language);
  axes.right.title = InLanguage(kAxisTitles[Row(rightAxis)], language);
  if (axes.bottom) axes.bottom->title = InLanguage(kAxisTitles[Row(*view.x)], language);
  return axes;
}

RawChartModel BuildRawChart(ChartState& charts, const RawChartInputs& in) {
  // All lines are read and drawn at once; the plan comes after the read because it measures the
  // scans.
  ReadRawChartLines(charts, in, SIZE_MAX);
  const RedrawPlan plan = PlanRedraw(charts, in);
  Draw(charts, plan, SIZE_MAX);

  RawChartModel model;
  if (plan.view) {
    model.title = plan.axes.title;
    model.left = plan.axes.left;
    model.right = plan.axes.right;
  }
  model.bottom = plan.bottom;
  model.markersVisible = in.points;
  model.field = charts.RawChartColors[RawColorField];
  model.grid = charts.RawChartColors[RawColorGrid];
  model.span = plan.span;
  if (plan.view) {
    const auto colorOf = [&](std::optional<RawQuantity> q) -> std::optional<platform::Color> {
      if (!q) return nullopt;
      return charts.RawChartColors[Row(*q)];
    };
    model.series[SeriesL0].color = model.series[SeriesL1].color = colorOf(plan.view->left);
    model.series[SeriesR0].color = model.series[SeriesR1].color = colorOf(plan.view->right);
    // Each of the four series gets its reducer's points, which are empty for a series with nothing
    // added.
    for (std::size_t k = 0; k < model.series.size(); ++k) model.series[k].points = charts.RawPlot.series[k].Points();
  }
  // Holds off RawChartRedrawDue until CountDownRawRedrawThrottle has run the throttle back to
  // zero.
  charts.RawRedrawThrottle = kRawRedrawThrottleTicks;
  return model;
}

bool AdvanceRawChart(ChartState& charts, const RawChartInputs& in, std::size_t budget) {
  // Reading must finish before drawing, and false means call again; the same budget applies first
  // to the read and then to the draw.
  if (!ReadRawChartLines(charts, in, budget)) return false;
  return Draw(charts, PlanRedraw(charts, in), budget);
}

bool CycleRun::Advance(const RawLineValues& v, bool drawing) {
  // Time going back marks a new step whose times count from zero: prevTime 100 followed by 5 adds
  // 5, not -95.
  const bool sameStep = v.time >= prevTime;
  const double next = elapsed + (sameStep ? v.time - prevTime : v.time);
  // A non-finite sum rejects the line and leaves the run unchanged, prevTime included.
  if (!std::isfinite(next)) return false;
  elapsed = next;
  if (drawing) {
    if (sameStep) {
      charge += v.q - prevCharge;
      energy += v.e - prevEnergy;
      prevCharge = v.q;
      prevEnergy = v.e;
    } else {
      // At a new step nothing is added; since the previous values restart at zero, the step's next
      // line adds its whole Q and E.
      prevCharge = 0;
      prevEnergy = 0;
    }
  }
  prevTime = v.time;
  return true;
}

bool ReadRawChartLines(ChartState& charts, const RawChartInputs& in, std::size_t budget) {
  if (!UpdateRawMemoScan(charts.RawScans[0], in.current.lines, in.current.cycle, in.current.generation, budget)) {
    return false;
  }
  // The previous memo is read only in the modes that draw it.
  if (RawCycleModeOfIndex(in.cycleMode) == RawCycleMode::CurrentCycle) return true;
  return UpdateRawMemoScan(charts.RawScans[1], in.previous.lines, in.previous.cycle, in.previous.generation, budget);
}

void CountDownRawRedrawThrottle(ChartState& charts) {
  // Stops at zero, so extra ticks do nothing.
  if (charts.RawRedrawThrottle != 0) --charts.RawRedrawThrottle;
}

bool RawChartRedrawDue(const ChartState& charts, bool graphsPageActive) {
  return graphsPageActive && charts.RawRedrawThrottle == 0;
}

}  // namespace station
