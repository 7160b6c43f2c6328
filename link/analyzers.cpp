// The model parameter table, the averaging rings and the receive buffer.

#include "link/analyzers.h"

#include <algorithm>

namespace station {

namespace {

// Entries 1..25 per model, for one analyzer, with the decimals exactly as the
// analyzers' makers give them. Columns: KVR-M1, KVR-M2, KVR-M3, KVR-M4.
struct ModelRow {
  ModelParameter entry;
  enum Scale { None, TimesN, DividedByN } scale;
  double value[4];
};

constexpr ModelRow kModelRows[] = {
    {ModelMinCurrent, ModelRow::TimesN, {3.999999, 1.999999, 2.499999, 1.499999}},
    {ModelMaxCurrent, ModelRow::TimesN, {150.0001, 75.00001, 100.0001, 50.00001}},
    {ModelMinPower, ModelRow::TimesN, {9.999999, 9.999999, 3.999999, 3.999999}},
    {ModelMaxPower, ModelRow::TimesN, {1750.001, 1750.001, 650.0001, 650.0001}},
    {ModelMinResistance, ModelRow::DividedByN, {0.0099999, 0.0399999, 0.0149999, 0.0599999}},
    {ModelMaxResistance, ModelRow::DividedByN, {2.500001, 10.00001, 3.750001, 15.00001}},
    {ModelMinVoltage, ModelRow::None, {0.999999, 0.999999, 0.999999, 0.999999}},
    {ModelMaxVoltage, ModelRow::None, {24.00001, 56.00001, 24.00001, 48.00001}},
    {ModelMinDeltaU, ModelRow::None, {0.0049999, 0.0099999, 0.0049999, 0.0099999}},
    {ModelMaxDeltaU, ModelRow::None, {1.000001, 2.000001, 1.000001, 2.000001}},
    {ModelMinVoltageLimit, ModelRow::None, {0, 0, 0, 0}},
    {ModelMaxVoltageLimit, ModelRow::None, {24, 56, 24, 48}},
    {ModelMinCurrentLimit, ModelRow::None, {0, 0, 0, 0}},
    {ModelMaxCurrentLimit, ModelRow::TimesN, {150, 75, 100, 50}},
    {ModelCurrentFullScale, ModelRow::TimesN, {150, 75, 100, 50}},
    {ModelFineCurrentFullScale, ModelRow::TimesN, {40, 20, 26.66667, 13.3333333}},
    {ModelVoltageFullScale, ModelRow::None, {25, 60, 25, 50}},
    {ModelFineVoltageFullScale, ModelRow::None, {5, 12, 5, 10}},
    {ModelBusVoltageFullScale, ModelRow::None, {27, 54, 27, 54}},
    {ModelVoltageLsb, ModelRow::None, {0.0015625, 0.00375, 0.0015625, 0.003125}},
    {ModelFineVoltageLsb, ModelRow::None, {0.0003125, 0.00075, 0.0003125, 0.000625}},
    {ModelCurrentLsb, ModelRow::None, {0.009375, 0.0046875, 0.00625, 0.003125}},
    {ModelFineCurrentLsb, ModelRow::None, {0.0025, 0.00125, 0.00166666667, 0.0008333}},
    {ModelBusVoltageLsb, ModelRow::None, {0.00675, 0.0162, 0.00675, 0.0135}},
    {ModelResistanceLsb, ModelRow::None, {9.5367e-07, 4.577637e-06, 1.43051e-06, 5.72205e-06}},
};
static_assert(std::size(kModelRows) == 25);

}  // namespace

double Ring32::Add(double sample) {
  index = (index + 1) & 31;
  slot[static_cast<std::size_t>(index)] = sample;
  // The sum of all 32 slots, formed afresh each time (a running sum would
  // drift); four partial sums let the additions overlap.
  double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
  for (std::size_t i = 0; i < slot.size(); i += 4) {
    s0 += slot[i];
    s1 += slot[i + 1];
    s2 += slot[i + 2];
    s3 += slot[i + 3];
  }
  return ((s0 + s1) + (s2 + s3)) * 0.03125;
}

std::uint32_t RawRing32::Add(std::uint16_t sample) {
  index = (index + 1) & 31;
  std::uint16_t& s = slot[static_cast<std::size_t>(index)];
  // The integer sum is kept as it goes: exactly the sum of the 32 slots.
  sum = sum - s + sample;
  s = sample;
  return sum >> 5;
}

bool ModelParameterColumn(std::uint8_t model, int parallelCount, ModelParameterTable& table) {
  if (!IsModelCode(model)) return false;
  const int column = model - KvrM1;
  const double n = parallelCount;
  for (const ModelRow& row : kModelRows) {
    double v = row.value[column];
    if (row.scale == ModelRow::TimesN) v *= n;
    if (row.scale == ModelRow::DividedByN) v /= n;
    table[static_cast<std::size_t>(row.entry)] = v;
  }
  return true;
}

ModelParameterTable InitialModelParameters() {
  ModelParameterTable table{};
  ModelParameterColumn(KvrM1, 1, table);
  table[ModelMinStepDuration] = kMinDurationOneAnalyzer;
  table[ModelMinImpulseDuration] = kMinDurationOneAnalyzer;
  return table;
}

void UpdateModelParameters(LinkState& link) {
  if (link.ParallelCount < 1) link.ParallelCount = 1;
  // An unknown model (none reported, timed out, disconnected) freezes the
  // table at the last known model and parallel count.
  if (ModelParameterColumn(link.AnalyzerModel[0], link.ParallelCount, link.ModelParameters)) {
    link.ModelKnown = 1;
  }
}

void ClearReceiveBuffer(LinkState& link) { link.ReceiveBuffer.fill(0); }

std::span<std::uint8_t, kReceiveCapacity> ReceiveArea(LinkState& link) {
  return std::span<std::uint8_t, kReceiveCapacity>(link.ReceiveBuffer.data(), kReceiveCapacity);
}

}  // namespace station
