#pragma once
// Shared helpers of the step editor tests: model tables, contexts and rows.

#include <gtest/gtest.h>

#include <string>

#include "program/step_rows.h"

namespace station::test {

using namespace row_colors;

// Unit item indexes by list.
namespace unit {
inline constexpr int kA = 0, A = 1, mA = 2;
inline constexpr int kW = 0, W = 1, mW = 2;
inline constexpr int mOhm = 0, Ohm = 1;
inline constexpr int V = 0, mV = 1;
inline constexpr int s = 0, min = 1, h = 2, day = 3;
inline constexpr int Vs = 0, mVs = 1, uVs = 2;        // voltage rate
inline constexpr int kAs = 0, As = 1, mAs = 2;        // current rate
inline constexpr int kWs = 0, Ws = 1, mWs = 2;        // power rate
inline constexpr int mRs = 0, Ohms = 1;               // resistance rate
inline constexpr int empty2 = 2, empty3 = 3;          // empty items
inline constexpr int none = -1;                       // nothing selected
}  // namespace unit

// Entries 1..8 of the model parameter table for one analyzer of
// KVR-M1..M4. The link keeps the station's own table; these are written out
// independently so that a misread entry there does not hide here.
inline constexpr double kColumns[4][8] = {
    {3.999999, 150.0001, 9.999999, 1750.001, 0.0099999, 2.500001, 0.999999, 24.00001},
    {1.999999, 75.00001, 9.999999, 1750.001, 0.0399999, 10.00001, 0.999999, 56.00001},
    {2.499999, 100.0001, 3.999999, 650.0001, 0.0149999, 3.750001, 0.999999, 24.00001},
    {1.499999, 50.00001, 3.999999, 650.0001, 0.0599999, 15.00001, 0.999999, 48.00001}};

// The model parameter entries the editor reads, for a master model and a
// number of analyzers working as one (current and power times N,
// resistance divided by N).
inline ModelParameterTable ModelTable(ModelCode model, int n) {
  const int column = model >= KvrM1 && model <= KvrM4 ? model - KvrM1 : 0;
  ModelParameterTable t{};
  for (int e = 1; e <= 8; ++e) t[e] = kColumns[column][e - 1];
  for (int e : {ModelMinCurrent, ModelMaxCurrent, ModelMinPower, ModelMaxPower}) t[e] *= n;
  for (int e : {ModelMinResistance, ModelMaxResistance}) t[e] /= n;
  t[ModelMinStepDuration] = n == 1 ? 0.19999999 : 0.99999999;
  t[ModelMinImpulseDuration] = t[ModelMinStepDuration];
  return t;
}

// A linked, idle group of `n` analyzers of `model`.
inline EditorContext MakeContext(ModelCode model = KvrM1, int n = 1, platform::UiLanguage lang = platform::UiLanguage::English) {
  EditorContext ctx;
  ctx.language = lang;
  ctx.GroupLinked = true;
  ctx.GroupMode = ModeIdle;
  ctx.SlaveRecordsWaiting = 0;
  ctx.ParallelCount = n;
  ctx.ModelParameters = ModelTable(model, n);
  ctx.MasterModel = model;
  ctx.EditdUText = "10";
  ctx.ComboBdUText = "mV";
  return ctx;
}

inline void SetModel(EditorContext& ctx, ModelCode model, int n) {
  ctx.ParallelCount = n;
  ctx.ModelParameters = ModelTable(model, n);
  ctx.MasterModel = model;
}

// A loaded profile table with scaled statistics.
inline ProfileTableView LoadedTable(double exec_min, double exec_max, double duration, double first = 1.0,
                                    double multiplier = 1.0) {
  ProfileTableView t;
  t.Loaded = true;
  t.ExecMin = exec_min;
  t.ExecMax = exec_max;
  t.ExecDuration = duration;
  t.FirstValue = first;
  t.ValueMultiplier = multiplier;
  return t;
}

struct Field {
  std::string text;
  int unit = 0;
};

// The type item index of a step type in a row's list.
inline int TypeIndex(int row, StepTypeCode code) {
  for (int i = 0; i < TypeItemCount(row); ++i) {
    if (TypeCodeOfItem(row, i) == code) return i;
  }
  ADD_FAILURE() << "row " << row << " has no item for type " << int(code);
  return -1;
}

// Puts a type and three values on a row's inputs (design items kept).
inline void SetRow(RowInputs& in, int row, StepTypeCode code, const Field& f1 = {}, const Field& f2 = {},
                   const Field& f3 = {}) {
  in.type.index = TypeIndex(row, code);
  const Field* f[3] = {&f1, &f2, &f3};
  for (int i = 0; i < 3; ++i) {
    in.edit[i] = f[i]->text;
    in.unit[i].index = f[i]->unit;
  }
}

inline RowInputs MakeRow(int row, StepTypeCode code, const Field& f1 = {}, const Field& f2 = {},
                         const Field& f3 = {}) {
  RowInputs in = DesignStepRow(row).in;
  SetRow(in, row, code, f1, f2, f3);
  return in;
}

// One call for a row whose previous row is a shown Nop.
inline StepRowOutput CompileRow(int row, const RowInputs& in, const EditorContext& ctx, const RowInputs* next = nullptr) {
  return UpdateStepRow(row, PrevTypeCombo{true, "Nop"}, in, next ? *next : in, ctx);
}

inline std::optional<RowColor> ColorOf(const StepRowOutput& out, RowControl c) { return out.view[c].color; }

}  // namespace station::test
