// Status frames: what a new frame changes, which frames are new, the
// averaging rings and the end-of-test handling of the master.

#include <gtest/gtest.h>

#include "link/analyzers.h"
#include "link_test_support.h"

namespace {

using namespace station;
using linktest::B;
using linktest::Frame;
using linktest::LinkBench;
using linktest::MakeFrame;
using linktest::Put16;
using linktest::Put24;
using linktest::Seal;
using linktest::SealedFrame;

class StatusFrames : public ::testing::Test {
 protected:
  void Take(int n, Frame f) { bench.ReceiveAndParse(n, {{0, B(f)}}); }
  LinkBench bench;
  LinkState& link = bench.link;
};

Frame RichFrame() {
  Frame f = MakeFrame(KvrM1, 65538, 10);
  f[9] = 0x08;   // flag 6, Object connected
  f[15] = 0x08;  // flag 18
  f[12] = 0x01;  // flag 45
  for (int c = 0; c < 23; ++c) Put16(&f[RawChannelOffset(c)], 100 + c);
  Put16(&f[58], 2982);      // Object temperature, 25 degrees Celsius
  Put16(&f[30], 0xC123);    // potential input: fine, negative, 291
  Put16(&f[32], 0x4100);    // output current: fine, 256
  Put24(&f[62], 3);         // cycle
  Put24(&f[69], 0x010203);  // stabilisation
  Put24(&f[72], 1000);      // ESR voltage step code
  Put24(&f[75], 400);       // ESR current step code
  f[78] = 0x34;
  f[79] = 0x52;             // ESR 18048
  Put16(&f[81], 1);
  Put16(&f[83], 2);
  Put16(&f[85], 3);
  f[87] = 5;                // step
  Put16(&f[88], 0x4D20);    // Object voltage: fine, 3360
  Put16(&f[90], 0x83E8);    // Object current: coarse, negative, 1000
  Put24(&f[112], 500);      // records waiting
  Put24(&f[115], 1000);     // operating time
  return Seal(f);
}

TEST_F(StatusFrames, ANewFrameFillsTheArrays) {
  Take(2, RichFrame());
  EXPECT_EQ(link.AnalyzerModel[2], KvrM1);
  EXPECT_EQ(link.FrameTimestamp[2], 65538);
  EXPECT_EQ(link.PrevFrameTimestamp[2], 65538);
  EXPECT_EQ(link.AnalyzerMode[2], 10);
  for (int k = 0; k < 46; ++k) EXPECT_EQ(link.StatusFlags[2][k], (k == 6 || k == 18 || k == 45) ? 1 : 0) << k;
  for (int c = 0; c < 23; ++c) {
    if (c != RawTobj) {
      EXPECT_EQ(link.RawChannelAverage[2][c], static_cast<unsigned>((100 + c) >> 5)) << c;
    }
  }
  EXPECT_EQ(link.ObjectTemperatureRaw[2], 2982);
  EXPECT_EQ(link.RawChannelAverage[2][RawTobj], 2982u >> 5);
  EXPECT_DOUBLE_EQ(link.PotentialInputVoltageAvg[2], -0.0909375 / 32);
  EXPECT_EQ(link.PotentialInputRange[2], 1);
  EXPECT_DOUBLE_EQ(link.OutputCurrentAvg[2], 0.64 / 32);
  EXPECT_EQ(link.OutputCurrentRange[2], 1);
  EXPECT_EQ(link.AnalyzerCycle[2], 3);
  EXPECT_EQ(link.StabilizationParam[2], 0x010203);
  EXPECT_EQ(link.EsrDeltaUCode[2], 1000);
  EXPECT_DOUBLE_EQ(link.EsrDeltaU[2], 0.3125);
  EXPECT_EQ(link.EsrDeltaICode[2], 400);
  EXPECT_DOUBLE_EQ(link.EsrDeltaI[2], 1.0);
  EXPECT_EQ(link.EsrCode[2], 18048);
  EXPECT_DOUBLE_EQ(link.Esr[2], 18048 * 9.5367e-07);
  EXPECT_EQ(link.FlashWriteErrors[2], 1);
  EXPECT_EQ(link.FlashReadErrors[2], 2);
  EXPECT_EQ(link.FlashCrcErrors[2], 3);
  EXPECT_EQ(link.AnalyzerStep[2], 5);
  EXPECT_DOUBLE_EQ(link.ObjectVoltage[2], 1.05);
  EXPECT_EQ(link.ObjectVoltageRange[2], 1);
  EXPECT_DOUBLE_EQ(link.ObjectVoltageAvg[2], 1.05 / 32);
  EXPECT_DOUBLE_EQ(link.ObjectCurrent[2], -9.375);
  EXPECT_EQ(link.ObjectCurrentRange[2], 0);
  EXPECT_DOUBLE_EQ(link.ObjectCurrentAvg[2], -9.375 / 32);
  EXPECT_EQ(link.RecordsWaiting[2], 500);
  EXPECT_EQ(link.RecordsWaitingMax[2], 500u);
  EXPECT_DOUBLE_EQ(link.OperatingHours[2], 14.913080889);
  EXPECT_EQ(link.MeanFrameInterval[2], 0.0);
  EXPECT_EQ(link.AnalyzerLinked[2], 1);
  // Nothing of another analyzer moved.
  EXPECT_EQ(link.AnalyzerMode[0], 0);
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
}

TEST_F(StatusFrames, RecognisedOnlyWithTypeModelAndEveryCheckWord) {
  for (std::uint8_t model : {25, 30, 255}) {
    Frame f = MakeFrame(model, 10, 1);
    Take(0, Seal(f));
    EXPECT_EQ(link.AnalyzerLinked[0], 0) << int(model);
  }
  Frame f = SealedFrame(KvrM4, 10, 1);
  f[126] ^= 1;
  Take(0, f);
  EXPECT_EQ(link.AnalyzerLinked[0], 0);
  EXPECT_TRUE(bench.sender.sent.empty());
  Take(0, SealedFrame(KvrM4, 10, 1));
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
  EXPECT_EQ(link.AnalyzerModel[0], KvrM4);
}

TEST_F(StatusFrames, ARepeatLinksAndIsAnsweredButChangesNothing) {
  Take(1, SealedFrame(KvrM1, 500, 10));
  link.AnalyzerLinked[1] = 0;
  link.ReplyTimeoutTicks[1] = 77;
  link.ReconnectAttempts[1] = 3;
  Frame same = MakeFrame(KvrM2, 500, 20);
  Put24(&same[112], 9);
  Take(1, Seal(same));
  EXPECT_EQ(link.AnalyzerMode[1], 10);
  EXPECT_EQ(link.AnalyzerModel[1], KvrM1);
  EXPECT_EQ(link.RecordsWaiting[1], 0);
  EXPECT_EQ(link.AnalyzerLinked[1], 1);
  EXPECT_EQ(link.ReplyTimeoutTicks[1], 0);
  EXPECT_EQ(link.ReconnectAttempts[1], 0);
  EXPECT_EQ(bench.sender.sent.size(), 2u);
}

TEST_F(StatusFrames, AClockThatGoesBackIsARestart) {
  // Frames at 1000 and 1153: 153 ticks of the analyzers' clock, which
  // counts 152.587890625 ticks a second, about one second apart.
  Take(0, SealedFrame(KvrM1, 1000, 10));
  Take(0, SealedFrame(KvrM1, 1153, 10));
  const double interval = 153 / 152.587890625;
  EXPECT_DOUBLE_EQ(link.MeanFrameInterval[0], interval / 32);

  // The analyzer restarted: its clock starts again from a small value. It is
  // taken as new, not frozen as a repeat; no interval can be formed across
  // the restart, so the last one counts again.
  Take(0, SealedFrame(KvrM2, 10, 0));
  EXPECT_EQ(link.AnalyzerMode[0], 0);
  EXPECT_EQ(link.AnalyzerModel[0], KvrM2);
  EXPECT_EQ(link.PrevFrameTimestamp[0], 10);
  EXPECT_DOUBLE_EQ(link.MeanFrameInterval[0], 2 * interval / 32);

  // An equal clock is still a repeat.
  Take(0, SealedFrame(KvrM2, 10, 1));
  EXPECT_EQ(link.AnalyzerMode[0], 0);

  Take(0, SealedFrame(KvrM2, 163, 1));
  EXPECT_EQ(link.AnalyzerMode[0], 1);
  EXPECT_DOUBLE_EQ(link.MeanFrameInterval[0], 3 * interval / 32);
  EXPECT_TRUE(IsNewFrame(link, 0, 162));
  EXPECT_FALSE(IsNewFrame(link, 0, 163));
}

TEST_F(StatusFrames, ClockZeroBeforeAnyFrameIsARepeat) {
  Take(0, SealedFrame(KvrM1, 0, 10));
  EXPECT_EQ(link.AnalyzerMode[0], 0);
  EXPECT_EQ(link.AnalyzerModel[0], ModelNone);
  EXPECT_EQ(link.AnalyzerLinked[0], 1);
}

TEST_F(StatusFrames, TheFrameIntervalIsPerAnalyzer) {
  Take(0, SealedFrame(KvrM1, 1000, 1));
  Take(0, SealedFrame(KvrM1, 2000, 1));
  Take(3, SealedFrame(KvrM1, 5000, 1));
  EXPECT_EQ(link.MeanFrameInterval[3], 0.0);  // its own first frame: no interval yet
  EXPECT_GT(link.MeanFrameInterval[0], 0.0);
}

TEST_F(StatusFrames, ObjectValuesNotAvailableKeepTheOldOnes) {
  Take(0, RichFrame());
  link.GroupValuesValid = 1;
  Frame f = RichFrame();
  Put24(&f[2], 2);  // a later clock
  Put16(&f[88], 0xFFFF);
  Take(0, Seal(f));
  EXPECT_DOUBLE_EQ(link.ObjectVoltage[0], 1.05);
  EXPECT_EQ(link.ObjectVoltageRange[0], 1);
  EXPECT_DOUBLE_EQ(link.ObjectVoltageAvg[0], 1.05 / 32);  // the ring took nothing
  EXPECT_DOUBLE_EQ(link.ObjectCurrentAvg[0], 2 * -9.375 / 32);
  EXPECT_EQ(link.GroupValuesValid, 0);

  link.GroupValuesValid = 1;
  Put24(&f[2], 3);
  Put16(&f[88], 0x4D20);
  Put16(&f[90], 0xFFFF);
  Take(0, Seal(f));
  EXPECT_DOUBLE_EQ(link.ObjectCurrent[0], -9.375);
  EXPECT_EQ(link.GroupValuesValid, 0);
}

TEST_F(StatusFrames, MeansReachTheirLevelAfter32FramesAndTheSensorlessTemperatureIsZeroCelsius) {
  for (int i = 1; i <= 32; ++i) {
    Frame f = MakeFrame(KvrM1, i, 1);
    f[9] = 0x01;  // no Object sensor
    Put16(&f[58], 2982);
    Put16(&f[16], 65535);  // raw channel 0 at its largest: the 32-bit sum holds 32 of them
    Put16(&f[88], 3200);   // coarse 5 V
    Take(0, Seal(f));
    if (i == 1) {
      EXPECT_EQ(link.RawChannelAverage[0][RawTobj], 2732u >> 5);
    }
  }
  EXPECT_EQ(link.ObjectTemperatureRaw[0], 2982);
  EXPECT_EQ(link.RawChannelAverage[0][RawTobj], 2732u);
  EXPECT_EQ(link.RawChannelAverage[0][RawUoutCode], 65535u);
  EXPECT_DOUBLE_EQ(link.ObjectVoltageAvg[0], 5.0);
}

TEST_F(StatusFrames, RecordsWaitingKeepsItsRunningMaximum) {
  struct Step {
    unsigned waiting, max;
  };
  std::int64_t clock = 1;
  for (auto s : {Step{500, 500}, Step{300, 500}, Step{0, 0}, Step{200, 200}, Step{0xFFFFFF, 0xFFFFFF}}) {
    Frame f = MakeFrame(KvrM1, clock++, 10);
    Put24(&f[112], s.waiting);
    Take(1, Seal(f));
    EXPECT_EQ(link.RecordsWaiting[1], static_cast<int>(s.waiting));
    EXPECT_EQ(link.RecordsWaitingMax[1], s.max);
  }
}

TEST_F(StatusFrames, AFrameIsConvertedWithThePreviousCycleTable) {
  Frame f = MakeFrame(KvrM2, 1, 1);
  Put16(&f[88], 0x0100);  // coarse 256
  Take(0, Seal(f));
  EXPECT_DOUBLE_EQ(link.ObjectVoltage[0], 256 * 0.0015625);  // still the KVR-M1 table
  UpdateModelParameters(link);                                // end of the link cycle
  Put24(&f[2], 1);
  Take(0, Seal(f));
  EXPECT_DOUBLE_EQ(link.ObjectVoltage[0], 256 * 0.00375);
}

// ---- the master's frames, for the end of a test -------------------------------------

class MasterFrames : public StatusFrames {
 protected:
  // A frame of analyzer n with a later clock each time.
  void Send(std::uint8_t mode, unsigned waiting = 0, int n = 0) {
    Frame f = MakeFrame(KvrM1, ++clock, mode);
    Put24(&f[112], waiting);
    Take(n, Seal(f));
  }
  std::int64_t clock = 100;
  const std::vector<station::MasterStatus>& reported = bench.hooks.masterFrames;
};

TEST_F(MasterFrames, EveryNewMasterFrameTellsWhetherItIsIdleAndHoldsRecords) {
  Send(10);               // running
  Send(ModeIdle, 5);      // idle but records left
  Send(2);                // test complete
  Send(ModeIdle);         // idle, nothing left
  ASSERT_EQ(reported.size(), 4u);
  const std::vector<std::pair<bool, bool>> expected = {{false, false}, {true, true}, {false, false}, {true, false}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reported[i].Idle, expected[i].first) << i;
    EXPECT_EQ(reported[i].HoldsRecords, expected[i].second) << i;
  }
}

TEST_F(MasterFrames, OnlyNewMasterFramesCount) {
  Send(ModeIdle, 0, 1);  // a slave
  Send(10, 0, 1);        // a slave leaving idle
  EXPECT_TRUE(reported.empty());
  Send(10);
  ASSERT_EQ(reported.size(), 1u);
  // A repeat of the master (same clock) reporting idle does nothing.
  Take(0, SealedFrame(KvrM1, clock, ModeIdle));
  EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
