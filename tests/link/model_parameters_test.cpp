// The model parameter table per model and parallel count, and how it follows
// the master.

#include <gtest/gtest.h>

#include "link/analyzers.h"

namespace {

using namespace station;

// The table as the analyzers' makers give it, entries 1..25, columns KVR-M1..M4.
constexpr double kExpected[26][4] = {
    {0, 0, 0, 0},
    {3.999999, 1.999999, 2.499999, 1.499999},
    {150.0001, 75.00001, 100.0001, 50.00001},
    {9.999999, 9.999999, 3.999999, 3.999999},
    {1750.001, 1750.001, 650.0001, 650.0001},
    {0.0099999, 0.0399999, 0.0149999, 0.0599999},
    {2.500001, 10.00001, 3.750001, 15.00001},
    {0.999999, 0.999999, 0.999999, 0.999999},
    {24.00001, 56.00001, 24.00001, 48.00001},
    {0.0049999, 0.0099999, 0.0049999, 0.0099999},
    {1.000001, 2.000001, 1.000001, 2.000001},
    {0, 0, 0, 0},
    {24, 56, 24, 48},
    {0, 0, 0, 0},
    {150, 75, 100, 50},
    {150, 75, 100, 50},
    {40, 20, 26.66667, 13.3333333},
    {25, 60, 25, 50},
    {5, 12, 5, 10},
    {27, 54, 27, 54},
    {0.0015625, 0.00375, 0.0015625, 0.003125},
    {0.0003125, 0.00075, 0.0003125, 0.000625},
    {0.009375, 0.0046875, 0.00625, 0.003125},
    {0.0025, 0.00125, 0.00166666667, 0.0008333},
    {0.00675, 0.0162, 0.00675, 0.0135},
    {9.5367e-07, 4.577637e-06, 1.43051e-06, 5.72205e-06},
};

// Rows 1 to 4 and 14 to 16 scale with the parallel count. For example, KVR-M1 row 2 is 150.0001,
// so with two analyzers it becomes 300.0002, which WorkedValues checks.
bool TimesN(int e) { return (e >= 1 && e <= 4) || (e >= 14 && e <= 16); }
// Rows 5 and 6 are divided by the parallel count instead. For example, KVR-M3 row 6 is 3.750001,
// so with three analyzers it becomes 3.750001 / 3.
bool DividedByN(int e) { return e == 5 || e == 6; }

TEST(ModelParameters, EveryModelAndParallelCount) {
  // The column index model - KvrM1 only works if the four model constants are consecutive. A fresh
  // LinkState for each case keeps an earlier model's table from carrying over.
  for (int model = KvrM1; model <= KvrM4; ++model) {
    for (int n : {1, 2, 3}) {
      LinkState link;
      link.AnalyzerModel[0] = static_cast<std::uint8_t>(model);
      link.ParallelCount = n;
      UpdateModelParameters(link);
      EXPECT_EQ(link.ModelKnown, 1);
      for (int e = 1; e <= 25; ++e) {
        double want = kExpected[e][model - KvrM1];
        if (TimesN(e)) want *= n;
        if (DividedByN(e)) want /= n;
        // Exactly the written decimals scaled, not a rounder neighbour.
        EXPECT_EQ(link.ModelParameters[e], want) << "model " << model << " N " << n << " entry " << e;
      }
      // Min step duration keeps its constructed value whatever the model and count.
      EXPECT_EQ(link.ModelParameters[ModelMinStepDuration], 0.19999999);  // not touched here
    }
  }
}

TEST(ModelParameters, WorkedValues) {
  LinkState link;
  link.AnalyzerModel[0] = KvrM3;
  link.ParallelCount = 3;
  UpdateModelParameters(link);
  // KVR-M3 row 16 is 26.66667, and times 3 that gives 80.00001. EXPECT_DOUBLE_EQ allows for
  // rounding in that product.
  EXPECT_DOUBLE_EQ(link.ModelParameters[ModelFineCurrentFullScale], 80.00001);
  EXPECT_DOUBLE_EQ(link.ModelParameters[ModelMaxResistance], 3.750001 / 3);
  EXPECT_EQ(link.ModelParameters[ModelCurrentFullScale], 300);
  EXPECT_EQ(link.ModelParameters[ModelVoltageLsb], 0.0015625);  // LSBs are never scaled

  // Reusing the same link shows that a later update replaces the whole table with the new model
  // and count.
  link.AnalyzerModel[0] = KvrM1;
  link.ParallelCount = 2;
  UpdateModelParameters(link);
  EXPECT_DOUBLE_EQ(link.ModelParameters[ModelMaxCurrent], 300.0002);
  EXPECT_DOUBLE_EQ(link.ModelParameters[ModelMaxResistance], 1.2500005);
}

TEST(ModelParameters, BeforeAnyFrame) {
  LinkState link;
  EXPECT_EQ(link.ModelKnown, 0);
  // Before any frame the table holds the unscaled KVR-M1 column. Only the master's slot starts at
  // ModelNone, and only slot 0 starts with a 250-tick reply time-out.
  EXPECT_EQ(link.ModelParameters[ModelMaxCurrent], 150.0001);
  EXPECT_EQ(link.ModelParameters[ModelMinStepDuration], 0.19999999);
  EXPECT_EQ(link.ModelParameters[ModelMinImpulseDuration], 0.19999999);
  EXPECT_EQ(link.AnalyzerModel[0], ModelNone);
  EXPECT_EQ(link.AnalyzerModel[1], 0);
  EXPECT_EQ(link.ReplyTimeoutTicks[0], 250);
  EXPECT_EQ(link.ReplyTimeoutTicks[19], 0);
  // No model yet: the update keeps the KVR-M1 column and ModelKnown stays 0.
  UpdateModelParameters(link);
  EXPECT_EQ(link.ModelKnown, 0);
  EXPECT_EQ(link.ModelParameters[ModelFineVoltageLsb], 0.0003125);
}

TEST(ModelParameters, FreezesAtTheLastKnownModel) {
  LinkState link;
  link.AnalyzerModel[0] = KvrM2;
  link.ParallelCount = 2;
  UpdateModelParameters(link);
  const ModelParameterTable m2 = link.ModelParameters;

  // The master times out: no model; the parallel count changes meanwhile.
  link.AnalyzerModel[0] = ModelNone;
  link.ParallelCount = 3;
  UpdateModelParameters(link);
  EXPECT_EQ(link.ModelParameters, m2);
  EXPECT_EQ(link.ModelKnown, 1);

  // Values outside the model range also leave the frozen table unchanged.
  for (std::uint8_t odd : {0, 25, 30, 254}) {
    link.AnalyzerModel[0] = odd;
    UpdateModelParameters(link);
    EXPECT_EQ(link.ModelParameters, m2) << int(odd);
  }
}

TEST(ModelParameters, ParallelCountBelowOneIsCorrected) {
  LinkState link;
  link.AnalyzerModel[0] = KvrM4;
  // A parallel count of zero or below is set to 1 before scaling. So KVR-M4 max current stays at
  // the unscaled 50.00001.
  link.ParallelCount = 0;
  UpdateModelParameters(link);
  EXPECT_EQ(link.ParallelCount, 1);
  EXPECT_EQ(link.ModelParameters[ModelMaxCurrent], 50.00001);
  link.ParallelCount = -5;
  UpdateModelParameters(link);
  EXPECT_EQ(link.ParallelCount, 1);
}

}  // namespace
