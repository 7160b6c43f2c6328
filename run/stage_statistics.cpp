// Stage ends and cycle ends of the measurement logger: the CLK step line of
// every finished stage, the cycle totals and the CLK summary of every cycle.
// Everything is read back from the fixed columns of the RAW lines already in
// MemoRwRz0.

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/numbers.h"
#include "platform/text.h"
#include "run/logger.h"

namespace station {

namespace {

// The states whose stages give no transition resistance: init, charge and
// discharge CV, scanning U (the analyzer's own codes only).
constexpr std::array<std::string_view, 5> kNoTransitionStates = {"0", "12", "16", "18", "19"};

// A text cut or padded with blanks on the right to exactly `width`
// characters, so that a copied field keeps every later column in place.
std::string Field(std::string text, int width) {
  const std::int64_t n = platform::CharLength(text);
  if (n > width) return platform::CharLeft(text, width);
  text.append(static_cast<std::size_t>(width - n), ' ');
  return text;
}

double Mean(double sum, std::int32_t count) { return count != 0 ? sum / count : 0.0; }

void ShiftEsrCodes(LoggerState& g, EsrCodes next) {
  g.StageEsrCodes[2] = g.StageEsrCodes[0];
  g.StageEsrCodes[3] = g.StageEsrCodes[1];
  g.StageEsrCodes[0] = next.Period;
  g.StageEsrCodes[1] = next.Pulse;
}

// A line of the finished stage: a result line of the same cycle, step and
// state as the stage's last line.
bool IsStageLine(const std::string& line, const std::string& mnemonic, const std::string& cycleAndStep) {
  return ResultLineCycle(line).has_value() && LineColumns(line, 12, 15) == mnemonic &&
         LineColumns(line, 1, 11) == cycleAndStep;
}

}  // namespace

std::string ClkStepLine(const std::string& lastRawLine, const StageLineValues& v) {
  return Field(LineColumns(lastRawLine, 1, 41), 41) + FormatOneDecimal6(v.Ta) + FormatFixed9(v.EsrA) +
         FormatFixed8(v.Charge) + FormatFixed8(v.Energy) + FormatFixed9(v.C) + FormatFixed9(v.EsrC) +
         FormatFixed9(v.EsrD);
}

std::string CycleSummaryLine(const std::string& stepLine, const CycleTotals& t, const std::string& lastRawLine,
                             std::optional<TimeFormat> format) {
  const double ilk = std::clamp(t.Duration != 0 ? (t.Qch + t.Qdch) / t.Duration : 0.0, -9999.9, 9999.9);
  const double efq = std::clamp(t.Qch != 0 ? -t.Qdch / t.Qch * 100 : 0.0, -99.9, 999.9);
  const double efe = std::clamp(t.Ech != 0 ? -t.Edch / t.Ech * 100 : 0.0, -99.9, 999.9);
  return Field(LineColumns(stepLine, 1, 8), 8) + "   GNRL" + FormatHoursColumn(t.Duration, format) +
         Field(LineColumns(lastRawLine, 28, 41), 14) + FormatOneDecimal6(Mean(t.TaSum, t.TaCount)) +
         FormatFixed9(Mean(t.EsrASum, t.EsrACount)) + FormatFixed8(t.Qdch) + FormatFixed8(t.Edch) +
         FormatFixed9(Mean(t.CSum, t.CCount)) + FormatFixed9(Mean(t.EsrCSum, t.EsrCCount)) +
         FormatFixed9(Mean(t.EsrDSum, t.EsrDCount)) + FormatFixed6(ilk) + FormatOneDecimal6(efq) +
         FormatOneDecimal6(efe);
}

void AppendClkLine(RecordingContext& c, const std::string& line) {
  RunState& run = c.Run;
  run.Memo_Ch1ClkRz.Append(line);
  if (!run.Files.ClkFileName.empty()) run.Output.ClkFile.AppendLine(run.Files.ClkFileName, line);
}

void ProcessStageEnd(RecordingContext& c, const StageStartRecord& record, const std::string& prevMnemonic) {
  RunState& run = c.Run;
  LoggerState& g = run.Logger;
  // Without the CLK data file a stage end only restarts charge and energy.
  if (!c.Settings.ClkChosen) {
    run.StageCharge = 0;
    run.StageEnergy = 0;
    return;
  }
  const platform::LineList& memo = run.MemoRwRz0;
  const std::string lastLine = memo.LastLine();
  const EsrCodes next = EsrCodesOfStep(c.Program, record.Step);
  if (!ResultLineCycle(lastLine)) {
    // No stage has finished (the memo ends with the heading of a header):
    // nothing to write, but the stage that begins gets its ESR codes, so
    // that the first transition of a run takes its own step's averaging
    // off its current.
    ShiftEsrCodes(g, next);
    run.StageCharge = 0;
    run.StageEnergy = 0;
    return;
  }

  // 2. The stage's lines: upward from the last line while they belong to it.
  const std::string cycleAndStep = LineColumns(lastLine, 1, 11);
  const std::int64_t last = memo.Count() - 1;
  std::int64_t first = last;
  while (first > 0 && IsStageLine(memo.Line(first - 1), prevMnemonic, cycleAndStep)) --first;
  const std::string& firstLine = memo.Line(first);
  const std::optional<TimeFormat> format = c.Settings.Format;

  // 3, 4. End points and the 90 % and 10 % voltage points. A column that
  // cannot be read leaves what it feeds at 0; the rest goes on.
  const std::optional<double> uFirst = ColumnNumber(firstLine, 28, 34);
  const std::optional<double> iFirstAveraged = ColumnNumber(firstLine, 35, 41);
  const std::optional<double> uLast = ColumnNumber(lastLine, 28, 34);
  const double tEnd = ParseTimeColumn(LineColumns(lastLine, 16, 27), format) / 3600;
  const bool voltagePoints = uFirst && uLast;
  double u90 = 0;
  double u10 = 0;
  if (voltagePoints) {
    u90 = *uLast + 0.9 * (*uFirst - *uLast);
    u10 = *uLast + 0.1 * (*uFirst - *uLast);
  }
  double t90 = 0;
  double t10 = 0;
  bool taken90 = false;
  bool taken10 = false;

  // 5, 6. One pass: time-weighted means of T and ESR over the lines where
  // they are not 0, and the crossing of the two voltage points.
  double tPrev = 0;
  double esrArea = 0;
  double esrTime = 0;
  double tempArea = 0;
  double tempTime = 0;
  for (std::int64_t i = first; i <= last; ++i) {
    const std::string& line = memo.Line(i);
    const double t = ParseTimeColumn(LineColumns(line, 16, 27), format) / 3600;
    const double dt = t - tPrev;
    tPrev = t;
    const std::optional<double> u = ColumnNumber(line, 28, 34);
    const double temperature = ColumnNumber(line, 42, 47).value_or(0.0);
    const std::optional<double> esr = ColumnNumber(line, 48, 56);
    if (esr && *esr != 0) {
      esrArea += dt * *esr;
      esrTime += dt;
    }
    if (temperature != 0) {
      tempArea += dt * temperature;
      tempTime += dt;
    }
    if (voltagePoints && u) {
      if (!taken90 && *u < u90) {
        u90 = *u;
        t90 = t;
        taken90 = true;
      }
      if (!taken10 && *u < u10) {
        u10 = *u;
        t10 = t;
        taken10 = true;
      }
    }
  }
  StageLineValues v;
  v.EsrA = esrTime != 0 ? esrArea / esrTime : 0;
  v.Ta = tempTime != 0 ? tempArea / tempTime : 0;

  // 7, 8. Mean current and, for a constant-current discharge, capacitance.
  const double iMean = tEnd != 0 ? run.StageCharge / tEnd : 0;
  if (prevMnemonic == "DCCC" && voltagePoints && u90 - u10 != 0) v.C = (t90 - t10) * iMean / (u90 - u10) * 3600;

  // 9. Transition resistance from the previous stage's end to this stage's
  // first line, on currents with the ESR averaging taken off.
  const double iPrev = CurrentFromEsrPeriodAverage(g.StageEsrCodes[2], g.StageEsrCodes[3], g.PrevStageEndCurrent);
  std::optional<double> iFirst;
  if (iFirstAveraged) iFirst = CurrentFromEsrPeriodAverage(g.StageEsrCodes[0], g.StageEsrCodes[1], *iFirstAveraged);
  ShiftEsrCodes(g, next);
  if (uFirst && iFirst) {
    const double dI = *iFirst - iPrev;
    const double dU = *uFirst - g.PrevStageEndVoltage;
    if (dI > 0) v.EsrC = std::fabs(dU / dI);
    if (dI < 0) v.EsrD = std::fabs(dU / dI);
  }
  if (std::find(kNoTransitionStates.begin(), kNoTransitionStates.end(), g.StageStateCode) !=
      kNoTransitionStates.end()) {
    v.EsrC = 0;
    v.EsrD = 0;
  }
  g.StageStateCode = std::to_string(record.Mode);

  // 10. The step line; its end point is the next stage's start.
  v.Charge = run.StageCharge;
  v.Energy = run.StageEnergy;
  const std::string stepLine = ClkStepLine(lastLine, v);
  if (const auto u = ColumnNumber(stepLine, 28, 34)) g.PrevStageEndVoltage = *u;
  if (const auto i = ColumnNumber(stepLine, 35, 41)) g.PrevStageEndCurrent = *i;

  // 11. Writing, decided by the CLK memo as it stands before this stage end.
  const std::string lastClk = run.Memo_Ch1ClkRz.LastLine();
  const std::string stepCycle = LineColumns(stepLine, 1, 8);
  const std::optional<std::int32_t> cycleNumber = platform::ParseInteger(stepCycle);
  run.CycleLogged =
      cycleNumber && IsCycleLogged(c.Settings.CycleLogging, run.PresetCycles, static_cast<std::uint32_t>(*cycleNumber))
          ? 1
          : 0;
  // The cycle's summary is written already (the stage after a test end).
  if (LineColumns(lastClk, 1, 8) == stepCycle && LineColumns(lastClk, 12, 15) == "GNRL") run.CycleLogged = 0;
  if (c.Settings.ClkLineMode == 0 && run.CycleLogged != 0) {
    if (stepCycle != LineColumns(lastClk, 1, 8)) AppendClkLine(c, "");
    AppendClkLine(c, stepLine);
  }

  // 12. The cycle's totals; each statistic counts only beyond its threshold.
  CycleTotals& t = g.Totals;
  t.Duration += ParseTimeColumn(LineColumns(stepLine, 16, 27), format) / 3600;
  if (v.Ta > 0.09 || v.Ta < -0.09) {
    t.TaSum += v.Ta;
    ++t.TaCount;
  }
  if (v.EsrA > 9e-7) {
    t.EsrASum += v.EsrA;
    ++t.EsrACount;
  }
  if (v.C > 0.009) {
    t.CSum += v.C;
    ++t.CCount;
  }
  if (v.EsrC > 9e-7) {
    t.EsrCSum += v.EsrC;
    ++t.EsrCCount;
  }
  if (v.EsrD > 9e-7) {
    t.EsrDSum += v.EsrD;
    ++t.EsrDCount;
  }

  // 13. Charge and energy count from 0 in the next stage.
  run.StageCharge = 0;
  run.StageEnergy = 0;

  // 14. The cycle ends with its last stage, and the test with a test end.
  if (LineColumns(record.Head, 1, 8) != stepCycle || LineColumns(record.Head, 12, 15) == "TEND") {
    ProcessCycleEnd(c, stepLine);
  }
}

void ProcessCycleEnd(RecordingContext& c, const std::string& stepLine) {
  RunState& run = c.Run;
  CycleTotals& totals = run.Logger.Totals;
  const std::string line = CycleSummaryLine(stepLine, totals, run.MemoRwRz0.LastLine(), c.Settings.Format);
  if (run.CycleLogged != 0) AppendClkLine(c, line);
  totals = CycleTotals{};
  c.Host.ArmAnalysisRedrawTimer(2000);
}

}  // namespace station
