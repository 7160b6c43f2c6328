// The link cycle on scripted sockets: its order, the parallel count, one
// reply per cycle that heard an analyzer, the reply time-outs, the group
// aggregation and the guard against a nested cycle.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/link/link_cycle_support.h"

namespace linkcycletest {
namespace {

using station::KvrM1;
using station::KvrM2;
using station::LinkState;

// ---- Order -----------------------------------------------------------------------

TEST(LinkCycle, RunsTablesFirstReceivesThenHandsOverAndCommitsLast) {
  ScriptedLink s;
  s.Group({2});
  // A frame makes the master's model known; a block in the next cycle is
  // then valid, and its second arrival (same receive) is logged.
  s.sockets.Queue(0, FrameBytes(KvrM1, 100, 1));
  std::vector<std::uint8_t> modeSeenByTables;
  std::vector<std::uint8_t> modelKnownAtSupervise;
  s.hooks.onTables = [&] { modeSeenByTables.push_back(s.link.GroupMode); };
  s.hooks.onSupervise = [&] { modelKnownAtSupervise.push_back(s.link.ModelKnown); };
  s.Cycle();
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"tables", "supervise", "calibration", "commit"}));
  EXPECT_EQ(modelKnownAtSupervise, std::vector<std::uint8_t>{1}) << "the table follows the model before the run";
  EXPECT_EQ(s.sockets.receives[0], 1);
  EXPECT_EQ(s.sockets.receives[2], 1) << "a group slave is read";
  EXPECT_EQ(s.sockets.receives[1], 0) << "a slave outside the group is not";
  // Slave 2 is not linked: the group is not.
  EXPECT_EQ(s.link.GroupMode, station::ModeNoConnection);

  auto block = linktest::MakeBlock(KvrM1, 9, 1);
  linktest::Seal(block);
  const auto again = linktest::Resent(block, 1);
  s.sockets.Queue(0, Cat({FrameBytes(KvrM1, 200, 1), linktest::B(block), linktest::B(again)}));
  s.hooks.calls.clear();
  s.Cycle();
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"tables", "tables", "log", "tables", "supervise",
                                                      "calibration", "commit"}));
  // Both table runs of the second cycle still saw the first cycle's mode.
  EXPECT_EQ(modeSeenByTables, (std::vector<std::uint8_t>{0, 254, 254, 254}));
}

TEST(LinkCycle, ParallelCountAndMinimumDurationsFollowTheBoxesNotTheLinks) {
  struct Case {
    bool prll;
    std::vector<int> boxes;
    int count;
    double minDuration;
  };
  const Case cases[] = {
      {false, {}, 1, 0.19999999},
      {false, {1, 5}, 1, 0.19999999},  // boxes without "Parallel work" count for nothing
      {true, {}, 1, 0.19999999},
      {true, {1}, 2, 0.99999999},
      {true, {3, 19}, 3, 0.99999999},  // neither slave linked
  };
  for (const Case& c : cases) {
    ScriptedLink s;
    s.controls.CheckB_Prll = c.prll;
    for (int n : c.boxes) s.controls.CheckB_IP[static_cast<std::size_t>(n)] = true;
    s.Cycle();
    SCOPED_TRACE(testing::Message() << "prll " << c.prll << " boxes " << c.boxes.size());
    EXPECT_EQ(s.link.ParallelCount, c.count);
    EXPECT_EQ(s.link.ModelParameters[station::ModelMinStepDuration], c.minDuration);
    EXPECT_EQ(s.link.ModelParameters[station::ModelMinImpulseDuration], c.minDuration);
    int slavesRead = 0;
    for (int n = 1; n < kAnalyzerCount; ++n) slavesRead += s.sockets.receives[static_cast<std::size_t>(n)];
    EXPECT_EQ(slavesRead, c.count - 1);
    EXPECT_EQ(s.sockets.receives[0], 1) << "the master is read in every cycle";
  }
}

// ---- Replies ---------------------------------------------------------------------

TEST(LinkCycle, AnswersOnceInEachCycleThatHeardTheAnalyzerAndNeverOtherwise) {
  ScriptedLink s;
  s.Group({4});
  auto cycleSends = [&](int n) {
    const int before = s.sockets.SentTo(n);
    s.Cycle();
    return s.sockets.SentTo(n) - before;
  };
  // Many frames in one receive: one reply; the last frame's mode stands.
  s.sockets.Queue(0, Cat({FrameBytes(KvrM1, 10, 1), FrameBytes(KvrM1, 11, 1), FrameBytes(KvrM1, 12, 17)}));
  s.sockets.Queue(4, FrameBytes(KvrM1, 10, 1));
  EXPECT_EQ(cycleSends(0), 1);
  EXPECT_EQ(s.link.AnalyzerMode[0], 17);
  EXPECT_EQ(s.sockets.SentTo(4), 1);
  // Nothing waiting.
  EXPECT_EQ(cycleSends(0), 0);
  // Fewer than 128 bytes, then the rest of that frame: both halves are lost.
  const Bytes frame = FrameBytes(KvrM1, 20, 1);
  s.sockets.Queue(0, Bytes(frame.begin(), frame.begin() + 100));
  EXPECT_EQ(cycleSends(0), 0);
  s.sockets.Queue(0, Bytes(frame.begin() + 100, frame.end()));
  EXPECT_EQ(cycleSends(0), 0);
  EXPECT_EQ(s.link.FrameTimestamp[0], 12);
  // Garbage alone: nothing; a frame behind garbage in the same receive: one.
  Bytes garbage(3000);
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 1);
  s.sockets.Queue(0, garbage);
  EXPECT_EQ(cycleSends(0), 0);
  s.sockets.Queue(0, Cat({garbage, FrameBytes(KvrM1, 30, 1)}));
  EXPECT_EQ(cycleSends(0), 1);
  EXPECT_EQ(s.link.FrameTimestamp[0], 30);
  // Every reply is an 8-byte poll.
  for (const auto& sent : s.sockets.sent) EXPECT_EQ(sent.bytes.size(), 8u);
}

TEST(LinkCycle, EveryReceiveStartsFromAZeroBuffer) {
  ScriptedLink s;
  s.sockets.Queue(0, FrameBytes(KvrM1, 1, 1));
  s.Cycle();  // the model is known: blocks count from now on
  // A frame and a valid block; then a receive that repeats only the frame
  // and the block's first two bytes. Left-over bytes behind them would make
  // the same block valid again (and, differing in its repeat bytes, logged).
  auto block = linktest::MakeBlock(KvrM1, 3, 1, 7);
  linktest::Seal(block);
  s.sockets.Queue(0, Cat({FrameBytes(KvrM1, 2, 1), linktest::B(block)}));
  s.Cycle();
  ASSERT_EQ(s.link.LastLogBlockNumber[0], 3);
  const Bytes head = linktest::B(block);
  s.sockets.Queue(0, Cat({FrameBytes(KvrM1, 3, 1), Bytes(head.begin(), head.begin() + 2)}));
  const auto tablesBefore = std::count(s.hooks.calls.begin(), s.hooks.calls.end(), "tables");
  s.Cycle();
  EXPECT_EQ(std::count(s.hooks.calls.begin(), s.hooks.calls.end(), "tables"), tablesBefore + 1)
      << "no block seen: only the cycle's own table run";
  EXPECT_TRUE(s.hooks.records.empty());
}

// ---- Reply time-outs ---------------------------------------------------------------

TEST(LinkCycle, MasterIsUnlinkedExactlyAtTheTimeOutAndAgainEveryCycleAfter) {
  for (const bool pcDriven : {false, true}) {
    SCOPED_TRACE(pcDriven ? "PC-driven run" : "no run");
    const int limit = pcDriven ? 100 : 250;
    ScriptedLink s;
    s.hooks.run.Active = pcDriven;
    s.sockets.Queue(0, FrameBytes(KvrM2, 500, 13));
    s.Cycle();  // cycle k
    ASSERT_EQ(s.link.AnalyzerLinked[0], 1);
    s.link.AckedLogBlock[0] = 42;
    s.Cycles(limit - 1);  // k + 1 .. k + limit - 1
    EXPECT_EQ(s.link.AnalyzerLinked[0], 1);
    EXPECT_EQ(s.link.AnalyzerModel[0], KvrM2);
    s.Cycle();  // k + limit
    EXPECT_EQ(s.link.AnalyzerLinked[0], 0);
    EXPECT_EQ(s.link.AnalyzerModel[0], station::ModelNone);
    EXPECT_EQ(s.link.PrevFrameTimestamp[0], 0);
    EXPECT_EQ(s.link.AckedLogBlock[0], 0);
    EXPECT_EQ(s.link.AnalyzerMode[0], 13) << "the mode and values stay";
    EXPECT_EQ(s.link.ReplyTimeoutTicks[0], limit);
    // The model table keeps the last known model.
    EXPECT_EQ(s.link.ModelParameters[station::ModelMaxCurrent], 75.00001);
    // Repeated every cycle; the socket is never touched.
    s.link.AckedLogBlock[0] = 7;
    s.Cycle();
    EXPECT_EQ(s.link.AckedLogBlock[0], 0);
    EXPECT_EQ(s.sockets.closes[0], 0);
    // The next frame, even with a lower clock, is new again.
    s.sockets.Queue(0, FrameBytes(KvrM2, 400, 1));
    s.Cycle();
    EXPECT_EQ(s.link.AnalyzerLinked[0], 1);
    EXPECT_EQ(s.link.AnalyzerMode[0], 1);
  }
}

TEST(LinkCycle, FirstCycleUnlinksTheMasterUnlessItIsHeardInIt) {
  ScriptedLink silent;
  silent.link.AnalyzerLinked[0] = 1;  // as if linked before
  silent.Cycle();
  EXPECT_EQ(silent.link.AnalyzerLinked[0], 0);
  EXPECT_EQ(silent.link.AnalyzerModel[1], 0) << "slaves start at model 0 and count from 0";
  EXPECT_EQ(silent.link.ReplyTimeoutTicks[1], 1);

  ScriptedLink heard;
  heard.sockets.Queue(0, FrameBytes(KvrM1, 1, 1));
  heard.Cycle();
  EXPECT_EQ(heard.link.AnalyzerLinked[0], 1);
  EXPECT_EQ(heard.link.ReplyTimeoutTicks[0], 1);
}

TEST(LinkCycle, SlaveOutsideTheGroupIsNotReadAndTimesOutFromItsLastFrame) {
  ScriptedLink s;
  s.Group({6});
  s.sockets.Queue(6, FrameBytes(KvrM1, 5, 1));
  s.Cycle();  // cycle k
  ASSERT_EQ(s.link.AnalyzerLinked[6], 1);
  s.controls.CheckB_IP[6] = false;
  s.sockets.Queue(6, FrameBytes(KvrM1, 6, 1));  // never read now
  s.Cycles(249);
  EXPECT_EQ(s.link.AnalyzerLinked[6], 1);
  s.Cycle();
  EXPECT_EQ(s.link.AnalyzerLinked[6], 0);
  EXPECT_EQ(s.sockets.receives[6], 1);
}

TEST(LinkCycle, MasterTimeOutEmptiesTheGroupValuesFromTheNextCycle) {
  ScriptedLink s;
  s.sockets.Queue(0, FrameBytes(KvrM1, 1, 1));
  s.Cycle();
  s.link.ObjectVoltage[0] = 3.5;  // as the frame would have left them
  s.link.ObjectCurrent[0] = 2.0;
  s.Cycles(249);
  EXPECT_EQ(s.link.GroupVoltage, 3.5);
  s.Cycle();  // the time-out cycle: step 10 still saw the master linked
  EXPECT_EQ(s.link.AnalyzerLinked[0], 0);
  EXPECT_EQ(s.link.GroupVoltage, 3.5);
  EXPECT_EQ(s.link.GroupCurrent, 2.0);
  s.Cycle();
  EXPECT_EQ(s.link.GroupVoltage, 0.0);
  EXPECT_EQ(s.link.GroupCurrent, 0.0);
  EXPECT_EQ(s.link.GroupMode, station::ModeNoConnection);
}

// ---- Group --------------------------------------------------------------------------

struct Member {
  int n;
  bool linked;
  std::uint8_t mode;
  std::uint8_t model = KvrM1;
};

struct GroupCase {
  const char* name;
  bool prll;
  std::vector<int> boxes;
  std::vector<Member> members;  // index 0 is the master
  std::uint8_t forced;
  std::uint8_t mode;
  std::uint8_t linked;
  std::uint8_t sameModel;
};

LinkState GroupState(const GroupCase& c, station::LinkControls& controls) {
  LinkState link;
  controls.CheckB_Prll = c.prll;
  for (int n : c.boxes) controls.CheckB_IP[static_cast<std::size_t>(n)] = true;
  for (const Member& m : c.members) {
    link.AnalyzerLinked[static_cast<std::size_t>(m.n)] = m.linked ? 1 : 0;
    link.AnalyzerMode[static_cast<std::size_t>(m.n)] = m.mode;
    link.AnalyzerModel[static_cast<std::size_t>(m.n)] = m.model;
  }
  return link;
}

TEST(LinkCycleGroup, ModeBySuccessiveOverrides) {
  const GroupCase cases[] = {
      {"parallel off: linked slaves in alarm do not count", false, {2, 3},
       {{0, true, 1}, {2, true, 210}, {3, true, 10, KvrM2}}, 0, 1, 1, 1},
      {"parallel off, master silent", false, {}, {{0, false, 1}}, 0, 254, 0, 1},
      {"two slaves ticked, neither linked", true, {2, 5}, {{0, true, 1}}, 0, 254, 0, 1},
      {"...and a master alarm", true, {2, 5}, {{0, true, 220}}, 0, 220, 0, 1},
      {"...or a forced state", true, {2, 5}, {{0, true, 1}}, 226, 226, 0, 1},
      {"slave 7 in alarm wins over slave 3", true, {3, 7},
       {{0, true, 1}, {3, true, 10}, {7, true, 205}}, 0, 205, 1, 1},
      {"the higher slave decides: mixed", true, {3, 7},
       {{0, true, 1}, {3, true, 205}, {7, true, 10}}, 0, 4, 1, 1},
      {"master alarm over a differing slave", true, {3},
       {{0, true, 220}, {3, true, 10}}, 0, 220, 1, 1},
      {"...and a slave of another model", true, {3, 4},
       {{0, true, 220}, {3, true, 10}, {4, true, 220, KvrM2}}, 0, 253, 1, 0},
      {"...and a forced state", true, {3, 4},
       {{0, true, 220}, {3, true, 10}, {4, true, 220, KvrM2}}, 226, 226, 1, 0},
      {"an unlinked slave of another model is no mismatch", true, {3},
       {{0, true, 1}, {3, false, 1, KvrM2}}, 0, 254, 0, 1},
      {"master silent, a linked slave differs from its stale mode", true, {3},
       {{0, false, 1}, {3, true, 10}}, 0, 4, 0, 1},
      {"master silent, a linked slave in alarm", true, {3},
       {{0, false, 1}, {3, true, 230}}, 0, 230, 0, 1},
      {"all alike", true, {1, 19},
       {{0, true, 12}, {1, true, 12}, {19, true, 12}}, 0, 12, 1, 1},
  };
  for (const GroupCase& c : cases) {
    SCOPED_TRACE(c.name);
    station::LinkControls controls;
    LinkState link = GroupState(c, controls);
    link.GroupValuesValid = 1;
    station::AggregateGroup(link, controls,
                            station::ParallelRunView{.Mode = station::ModePcWaiting, .ForcedState = c.forced});
    EXPECT_EQ(link.GroupMode, c.mode);
    EXPECT_EQ(link.GroupLinked, c.linked);
    EXPECT_EQ(link.GroupSameModel, c.sameModel);
    EXPECT_EQ(link.GroupValuesValid, 0) << "no group mode here is the run's waiting mode 70";
  }
}

TEST(LinkCycleGroup, ValuesAreValidOnlyWhileTheGroupModeIsTheRunsMode) {
  station::LinkControls controls;
  LinkState link;
  link.AnalyzerLinked[0] = 1;
  link.AnalyzerMode[0] = 75;
  link.GroupValuesValid = 1;
  station::AggregateGroup(link, controls, station::ParallelRunView{.Mode = 75});
  EXPECT_EQ(link.GroupValuesValid, 1);
  station::AggregateGroup(link, controls, station::ParallelRunView{.Mode = 76});
  EXPECT_EQ(link.GroupValuesValid, 0);
  // Once cleared (by a frame without a value) it stays cleared for the cycle.
  station::AggregateGroup(link, controls, station::ParallelRunView{.Mode = 75});
  EXPECT_EQ(link.GroupValuesValid, 0);
}

TEST(LinkCycleGroup, VoltageAndTemperatureAreTheMastersAndLinkedGroupSlavesAddCurrent) {
  station::LinkControls controls;
  controls.CheckB_Prll = true;
  controls.CheckB_IP[2] = controls.CheckB_IP[3] = controls.CheckB_IP[8] = true;
  LinkState link;
  for (int n : {0, 2, 3, 5, 8}) {
    link.ObjectVoltage[n] = 10.0 + n;
    link.ObjectVoltageAvg[n] = 20.0 + n;
    link.ObjectCurrent[n] = 1.0 + n;
    link.ObjectCurrentAvg[n] = 0.5 + n;
    link.ObjectTemperatureRaw[n] = 2982 + n;
    link.RawChannelAverage[n][station::RawTobj] = 2932u + static_cast<unsigned>(n);
    link.RecordsWaiting[n] = 100 * (n + 1);
    link.StatusFlags[n][station::FlagObjectConnected] = 1;
  }
  link.AnalyzerLinked[0] = link.AnalyzerLinked[2] = link.AnalyzerLinked[3] = 1;
  link.AnalyzerLinked[5] = 1;  // linked, box unticked: not in the group
  // Slave 8: ticked, not linked.
  station::AggregateGroup(link, controls, {});
  EXPECT_EQ(link.GroupVoltage, 10.0);
  EXPECT_EQ(link.GroupVoltageAvg, 20.0);
  EXPECT_DOUBLE_EQ(link.GroupCurrent, 1.0 + 3.0 + 4.0);
  EXPECT_DOUBLE_EQ(link.GroupCurrentAvg, 0.5 + 2.5 + 3.5);
  EXPECT_DOUBLE_EQ(link.GroupTemperature, 2982 * 0.1 - 273.2);
  EXPECT_DOUBLE_EQ(link.GroupTemperatureAvg, 2932 * 0.1 - 273.2);
  EXPECT_EQ(link.SlaveRecordsWaiting, 300 + 400) << "the master's own records are not counted";
  EXPECT_EQ(link.GroupLinked, 0) << "slave 8";
  EXPECT_EQ(link.ObjectConnected, 0) << "slave 8";

  link.AnalyzerLinked[8] = 1;
  station::AggregateGroup(link, controls, {});
  EXPECT_EQ(link.GroupLinked, 1);
  EXPECT_EQ(link.ObjectConnected, 1);
  link.StatusFlags[3][station::FlagObjectConnected] = 0;
  station::AggregateGroup(link, controls, {});
  EXPECT_EQ(link.ObjectConnected, 0);

  // A master that is not linked gives no group values at all.
  link.AnalyzerLinked[0] = 0;
  station::AggregateGroup(link, controls, {});
  EXPECT_EQ(link.GroupVoltage, 0.0);
  EXPECT_EQ(link.GroupCurrent, 0.0);
  EXPECT_EQ(link.GroupTemperature, 0.0);
  EXPECT_EQ(link.SlaveRecordsWaiting, 0);
  EXPECT_EQ(link.ObjectConnected, 0);
}

// ---- Guard ----------------------------------------------------------------------------

TEST(LinkCycle, ACycleStartedInsideACycleDoesNothing) {
  ScriptedLink s;
  bool nested = true;
  bool runningInside = false;
  s.hooks.onSupervise = [&] {
    runningInside = s.runner.Running();
    nested = s.Cycle();
  };
  EXPECT_TRUE(s.Cycle());
  EXPECT_FALSE(nested);
  EXPECT_TRUE(runningInside);
  EXPECT_FALSE(s.runner.Running());
  EXPECT_EQ(s.sockets.receives[0], 1);
  EXPECT_EQ(s.hooks.calls, (std::vector<std::string>{"tables", "supervise", "calibration", "commit"}));
  EXPECT_TRUE(s.Cycle()) << "the next cycle runs";
}

}  // namespace
}  // namespace linkcycletest
