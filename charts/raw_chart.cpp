#include "charts/raw_chart.h"

#include <algorithm>
#include <cmath>

#include "charts/time_axis.h"

namespace station {

namespace {

using Q = RawQuantity;
using std::nullopt;

constexpr std::array<RawPairView, kRawChartPairCount> kPairViews = {{
    {"U(t), I(t)", Q::U, Q::I, nullopt, false, Q::U, Q::I, nullopt, {"Graphs U(t), I(t).", "Графики U(t), I(t)."}},
    {"U(t), P(t)", Q::U, Q::P, nullopt, false, Q::U, Q::P, nullopt, {"GraphsU(t), P(t).", "Графики U(t), P(t)."}},
    {"U(t), R(t)", Q::U, Q::R, nullopt, false, Q::U, Q::R, nullopt, {"Graphs U(t), R(t).", "Графики U(t), R(t)."}},
    {"U(t), ESR(t)", Q::U, Q::Esr, nullopt, false, Q::U, Q::Esr, nullopt,
     {"Graphs U(t), ESR(t).", "Графики U(t), ESR(t)."}},
    {"U(t), Q(t)", Q::U, Q::Q, nullopt, false, Q::U, Q::Q, nullopt, {"Graphs U(t), Q(t).", "Графики U(t), Q(t)."}},
    {"U(t), E(t)", Q::U, Q::E, nullopt, false, Q::U, Q::E, nullopt, {"Graphs U(t), E(t).", "Графики U(t), E(t)."}},
    {"I(t), ESR(t)", Q::I, Q::Esr, nullopt, false, Q::I, Q::Esr, nullopt,
     {"Graphs I(t), ESR(t).", "Графики I(t), ESR(t)."}},
    {"T(t), ESR(t)", Q::T, Q::Esr, nullopt, false, Q::T, Q::Esr, nullopt,
     {"Graphs T(t), ESR(t).", "Графики T(t), ESR(t)."}},
    {"P(t), I(t)", Q::P, Q::I, nullopt, false, Q::P, Q::I, nullopt, {"Graphs P(t), I(t).", "Графики P(t), I(t)."}},
    {"R(t), I(t)", Q::R, Q::I, nullopt, false, Q::R, Q::I, nullopt, {"Graphs R(t), I(t).", "Графики R(t), I(t)."}},
    {"Q(t), I(t)", Q::Q, Q::I, nullopt, false, Q::Q, Q::I, nullopt, {"Graphs Q(t), I(t).", "Графики Q(t), I(t)."}},
    {"E(t), I(t)", Q::E, Q::I, nullopt, false, Q::E, Q::I, nullopt, {"Graphs E(t), I(t).", "Графики E(t), I(t)."}},
    {"U(t), T(t)", Q::U, Q::T, nullopt, false, Q::U, Q::T, nullopt, {"Graphs U(t), T(t).", "Графики U(t), T(t)."}},
    {"I(t), T(t)", Q::I, Q::T, nullopt, false, Q::I, Q::T, nullopt, {"Graphs I(t), T(t).", "Графики I(t), T(t)."}},
    {"P(t), T(t)", Q::P, Q::T, nullopt, false, Q::P, Q::T, nullopt, {"Graphs P(t), T(t).", "Графики P(t), T(t)."}},
    {"R(t), T(t)", Q::R, Q::T, nullopt, false, Q::R, Q::T, nullopt, {"Graphs R(t), T(t).", "Графики R(t), T(t)."}},
    {"ESR(U)", nullopt, Q::Esr, Q::U, false, Q::Esr, Q::Esr, Q::U, {"Graph ESR(U)", "График ESR(U)"}},
    {"ESR(I)", nullopt, Q::Esr, Q::I, false, Q::Esr, Q::Esr, Q::I, {"GraphESR(I)", "График ESR(I)"}},
    {"ESR(T)", nullopt, Q::Esr, Q::T, false, Q::Esr, Q::Esr, Q::T, {"Graph ESR(T)", "График ESR(T)"}},
    {"U(Q)", Q::U, nullopt, Q::Q, false, Q::U, Q::U, Q::Q, {"Graph U(Q)", "График U(Q)"}},
    {"U(E)", Q::U, nullopt, Q::E, false, Q::U, Q::U, Q::E, {"Graph U(E)", "График U(E)"}},
    {"U(-Q)", Q::U, nullopt, Q::Q, true, Q::U, Q::U, Q::Q, {"Graph U(-Q)", "График U(-Q)"}},
    {"U(-E)", Q::U, nullopt, Q::E, true, Q::U, Q::U, Q::E, {"Graph U(-E)", "График U(-E)"}},
    {"U(I)", Q::U, nullopt, Q::I, false, Q::U, Q::U, Q::I, {"Graph U(I)", "График U(I)"}},
    {"I(U)", Q::I, nullopt, Q::U, false, Q::I, Q::I, Q::U, {"Graph I(U)", "График I(U)"}},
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

constexpr std::array<std::int32_t, 6> kThinLimits = {0, 5000, 2000, 1000, 500, 200};

std::size_t Row(RawQuantity q) { return static_cast<std::size_t>(q); }

// A quantity of one line; P = |U| x I follows the sign of I, R = |U / I| is
// defined only while discharging with U above 0.
std::optional<double> QuantityValue(RawQuantity q, const RawLineQuantities& l) {
  switch (q) {
    case Q::U: return l.u;
    case Q::I: return l.i;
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
  if (!value || !std::isfinite(*x) || !std::isfinite(*value)) return nullopt;
  return ChartPoint{*x, *value};
}

ChartAxis RangeAxis(const RawRange& r) { return MakeChartAxis(r.min, r.max, (r.max - r.min) / 12); }

std::optional<std::string> InLanguage(const platform::Bilingual& text, platform::UiLanguage language) {
  if (language == platform::UiLanguage::None) return nullopt;
  return std::string(text(language));
}

// The running sums of a cycle scan: elapsed time S over the steps, and for
// drawing the charge and energy joined over the steps.
struct CycleRun {
  double elapsed = 0;
  double prevTime = 0;
  double charge = 0, energy = 0;
  double prevCharge = 0, prevEnergy = 0;

  // A time that went back starts a new step: its own time counts from 0
  // and its charge and energy from the step's start. False (the sums
  // untouched) when the new elapsed time would not be a finite number.
  bool Advance(const RawLineValues& v, bool drawing) {
    const bool sameStep = v.time >= prevTime;
    const double next = elapsed + (sameStep ? v.time - prevTime : v.time);
    if (!std::isfinite(next)) return false;
    elapsed = next;
    if (drawing) {
      if (sameStep) {
        charge += v.q - prevCharge;
        energy += v.e - prevEnergy;
        prevCharge = v.q;
        prevEnergy = v.e;
      } else {
        prevCharge = 0;
        prevEnergy = 0;
      }
    }
    prevTime = v.time;
    return true;
  }
};

struct Measured {
  double duration = 0;
  std::int64_t count = 0;
};

Measured MeasureCycle(const RawMemoScan& scan) {
  Measured m;
  CycleRun run;
  for (const RawLineValues& v : scan.values) {
    if (!run.Advance(v, false)) continue;
    ++m.count;
  }
  m.duration = run.elapsed;
  return m;
}

// Thinning and the series of one redraw.
struct Plotter {
  const RawPairView* view = nullptr;
  double divisor = 1;
  bool thinning = false;
  std::array<std::int32_t, 2> stride{};
  std::array<std::int32_t, 2> countdown{};
  std::array<ChartSeries, 4>* series = nullptr;

  void Add(int set, const RawLineQuantities& line) {
    if (thinning) {
      if (countdown[set] != 0) {
        --countdown[set];
        return;
      }
      countdown[set] = stride[set];
    }
    const RawPointPair points = RawPairPoints(*view, line, divisor);
    if (points.left) (*series)[set == 0 ? SeriesL0 : SeriesL1].points.push_back(*points.left);
    if (points.right) (*series)[set == 0 ? SeriesR0 : SeriesR1].points.push_back(*points.right);
  }

  // Draws one cycle on a set from offset seconds; returns offset plus its
  // drawn duration.
  double Plot(const RawMemoScan& scan, int set, double offset) {
    const bool ownSteps = view->negatedX;  // U(-Q), U(-E): the step's own Q and E
    CycleRun run;
    for (const RawLineValues& v : scan.values) {
      if (!v.plottable || !run.Advance(v, true)) continue;
      RawLineQuantities line;
      line.u = v.u;
      line.i = v.i;
      line.temperature = v.temperature;
      line.esr = v.esr;
      line.q = ownSteps ? v.q : run.charge;
      line.e = ownSteps ? v.e : run.energy;
      line.time = run.elapsed + offset;
      Add(set, line);
    }
    return offset + run.elapsed;
  }
};

}  // namespace

const RawPairView* RawPairViewOf(int pairIndex) {
  if (pairIndex < 0 || pairIndex >= kRawChartPairCount) return nullptr;
  return &kPairViews[static_cast<std::size_t>(pairIndex)];
}

platform::Bilingual RawQuantityAxisTitle(RawQuantity q) { return kAxisTitles[Row(q)]; }

RawCycleMode RawCycleModeOfIndex(int index) {
  if (index < 0 || index > 2) return RawCycleMode::CurrentCycle;
  return static_cast<RawCycleMode>(index);
}

std::optional<std::int32_t> RawThinLimitOfIndex(int index) {
  if (index < 1 || index > 5) return nullopt;
  return kThinLimits[static_cast<std::size_t>(index)];
}

std::int32_t RawThinStride(std::int64_t count, std::int32_t limit) {
  if (count <= 0 || limit < 0) return 0;
  const std::int64_t k = count / (static_cast<std::int64_t>(limit) + 1);
  return static_cast<std::int32_t>(std::min<std::int64_t>(k, INT32_MAX));
}

RawPointPair RawPairPoints(const RawPairView& view, const RawLineQuantities& line, double timeDivisor) {
  if (timeDivisor == 0.0) timeDivisor = 1.0;
  std::optional<double> x;
  if (!view.x) {
    x = line.time / timeDivisor;
  } else if (const auto value = QuantityValue(*view.x, line)) {
    if (!view.negatedX) {
      x = *value;
    } else if (*value < 0) {
      x = -*value;
    }
  }
  return {SeriesPoint(view.left, x, line), SeriesPoint(view.right, x, line)};
}

RawChartAxes SetupRawChartAxes(const RawPairView& view, const RawChartRangeRows& ranges, platform::UiLanguage language,
                               std::string_view objectName) {
  RawChartAxes axes;
  axes.left = RangeAxis(ranges[Row(view.leftAxis)]);
  axes.right = RangeAxis(ranges[Row(view.rightAxis)]);
  if (view.bottomAxis) axes.bottom = RangeAxis(ranges[Row(*view.bottomAxis)]);
  if (language == platform::UiLanguage::None) return axes;

  std::string prefix;
  if (!objectName.empty()) {
    prefix = language == platform::UiLanguage::English ? "Object: " : "Объект: ";
    prefix.append(objectName).append(". ");
  }
  axes.title = prefix + std::string(view.title(language));
  axes.left.title = InLanguage(kAxisTitles[Row(view.leftAxis)], language);
  axes.right.title = InLanguage(kAxisTitles[Row(view.rightAxis)], language);
  if (axes.bottom) axes.bottom->title = InLanguage(kAxisTitles[Row(*view.bottomAxis)], language);
  return axes;
}

RawChartModel BuildRawChart(ChartState& charts, const RawChartInputs& in) {
  RawChartModel model;
  const RawPairView* view = RawPairViewOf(in.pair);

  // Titles and the axes of the quantities.
  if (view) {
    RawChartAxes axes = SetupRawChartAxes(*view, charts.RawChartRanges, in.language, charts.RawChartObjectName);
    model.title = std::move(axes.title);
    model.left = std::move(axes.left);
    model.right = std::move(axes.right);
    model.bottom = std::move(axes.bottom);
  }

  // Markers, colours, background and grid.
  model.markersVisible = in.points;
  model.field = charts.RawChartColors[RawColorField];
  model.grid = charts.RawChartColors[RawColorGrid];
  if (view) {
    const auto colorOf = [&](std::optional<RawQuantity> q) -> std::optional<platform::Color> {
      if (!q) return nullopt;
      return charts.RawChartColors[Row(*q)];
    };
    model.series[SeriesL0].color = model.series[SeriesL1].color = colorOf(view->left);
    model.series[SeriesR0].color = model.series[SeriesR1].color = colorOf(view->right);
  }

  // Read the memos the mode draws and measure the span.
  const RawCycleMode mode = RawCycleModeOfIndex(in.cycleMode);
  RawMemoScan& current = charts.RawScans[0];
  RawMemoScan& previous = charts.RawScans[1];
  UpdateRawMemoScan(current, in.current.lines, in.current.cycle, in.current.generation);
  if (mode != RawCycleMode::CurrentCycle) {
    UpdateRawMemoScan(previous, in.previous.lines, in.previous.cycle, in.previous.generation);
  }
  std::array<std::int64_t, 2> count{};
  double span = 0;
  const Measured cur = MeasureCycle(current);
  switch (mode) {
    case RawCycleMode::CurrentCycle:
      count[0] = cur.count;
      span = std::max(0.0, cur.duration);
      break;
    case RawCycleMode::PreviousThenCurrent: {
      const Measured prev = MeasureCycle(previous);
      count[0] = prev.count + cur.count;
      span = std::max(0.0, prev.duration + cur.duration);
      break;
    }
    case RawCycleMode::CurrentOverPrevious: {
      const Measured prev = MeasureCycle(previous);
      count[0] = cur.count;
      count[1] = prev.count;
      span = std::max({0.0, cur.duration, prev.duration});
      break;
    }
  }
  if (!std::isfinite(span)) span = 0;
  model.span = span;

  // The time axis, for the views over time (and no selection).
  double divisor = 1;
  if (in.pair <= static_cast<int>(RawChartPair::RT)) {
    const RawTimeUnit unit = RawTimeUnitOfSpan(span);
    divisor = unit.divisor;
    model.bottom = ScaleRawChartTimeAxis(span / divisor);
    model.bottom->title = InLanguage(unit.title, in.language);
  }

  // Thinning and the points.
  if (view) {
    Plotter plot;
    plot.view = view;
    plot.divisor = divisor;
    plot.series = &model.series;
    if (const auto limit = RawThinLimitOfIndex(in.thinLimit)) {
      plot.thinning = true;
      plot.stride = {RawThinStride(count[0], *limit), RawThinStride(count[1], *limit)};
    }
    for (int set = 0; set < 2; ++set) {
      const std::int64_t most = count[set] / (plot.stride[set] + std::int64_t{1}) + 1;
      if (view->left) model.series[set == 0 ? SeriesL0 : SeriesL1].points.reserve(static_cast<std::size_t>(most));
      if (view->right) model.series[set == 0 ? SeriesR0 : SeriesR1].points.reserve(static_cast<std::size_t>(most));
    }
    switch (mode) {
      case RawCycleMode::CurrentCycle:
        plot.Plot(current, 0, 0);
        break;
      case RawCycleMode::PreviousThenCurrent:
        plot.Plot(current, 0, plot.Plot(previous, 0, 0));
        break;
      case RawCycleMode::CurrentOverPrevious:
        plot.Plot(current, 0, 0);
        plot.Plot(previous, 1, 0);
        break;
    }
  }

  charts.RawRedrawThrottle = kRawRedrawThrottleTicks;
  return model;
}

void CountDownRawRedrawThrottle(ChartState& charts) {
  if (charts.RawRedrawThrottle != 0) --charts.RawRedrawThrottle;
}

bool RawChartRedrawDue(const ChartState& charts, bool graphsPageActive) {
  return graphsPageActive && charts.RawRedrawThrottle == 0;
}

}  // namespace station
