// Connections on scripted sockets: the reset, Connect and Disconnect, the
// boxes, and the reconnection tick with its attempt counter and give-up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/link/link_cycle_support.h"

namespace linkcycletest {
namespace {

using platform::MessageRecorder;
using station::KvrM1;
using station::KvrM2;
using platform::UiLanguage;

// Each test gets its own scripted link. rows is built over s.link, so s must stay declared before
// rows. Tick passes the fixture's language, so a test that changes it before ticking sees messages
// in that language.
struct Connections : ::testing::Test {
  ScriptedLink s;
  FakeRows rows{s.link};
  MessageRecorder messages;
  UiLanguage language = UiLanguage::English;

  void Tick() { station::ReconnectionTick(s.link, s.sockets, rows, language, messages); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
  // Puts a nonzero value in every field that ExpectReset checks, so a reset shows in each one.
  // AnalyzerMode is left alone so a test can check that a reset does not touch it.
  void MarkLinked(int n) {
    s.link.AnalyzerLinked[static_cast<std::size_t>(n)] = 1;
    s.link.AnalyzerModel[static_cast<std::size_t>(n)] = KvrM1;
    s.link.AckedLogBlock[static_cast<std::size_t>(n)] = 12;
    s.link.PrevFrameTimestamp[static_cast<std::size_t>(n)] = 5000;
    s.link.ReconnectAttempts[static_cast<std::size_t>(n)] = 17;
  }
  void ExpectReset(int n) {
    const auto i = static_cast<std::size_t>(n);
    EXPECT_EQ(s.link.AnalyzerLinked[i], 0);
    EXPECT_EQ(s.link.AnalyzerModel[i], station::ModelNone);
    EXPECT_EQ(s.link.AckedLogBlock[i], 0);
    EXPECT_EQ(s.link.PrevFrameTimestamp[i], 0);
    EXPECT_EQ(s.link.ReconnectAttempts[i], 0);
  }
};

// ---- Reset, Connect, Disconnect ----------------------------------------------------

TEST_F(Connections, ResetClosesOnlyWhenAskedOrLinked) {
  // Linked, so the reset closes the socket even though the last argument asks for no close.
  MarkLinked(3);
  station::ResetAnalyzerLink(s.link, s.sockets, 3, false);
  ExpectReset(3);
  EXPECT_EQ(s.sockets.closes[3], 1);
  EXPECT_EQ(s.link.AnalyzerMode[3], 0) << "the mode and values are not touched";

  // The first reset cleared AnalyzerLinked, so without the flag nothing is closed. With the flag
  // the socket is closed again, giving 2 closes.
  station::ResetAnalyzerLink(s.link, s.sockets, 3, false);  // not linked now
  EXPECT_EQ(s.sockets.closes[3], 1);
  station::ResetAnalyzerLink(s.link, s.sockets, 3, true);
  EXPECT_EQ(s.sockets.closes[3], 2);
  // Indices 20 and -1 are outside the analyzers and touch no socket, so the log still holds only
  // the two closes.
  station::ResetAnalyzerLink(s.link, s.sockets, 20, true);  // no such analyzer
  station::ResetAnalyzerLink(s.link, s.sockets, -1, true);
  EXPECT_EQ(s.sockets.log.size(), 2u);
}

// The old device clock must not survive a reset: a restarted analyzer, or
// another one now at this address, whose clock is not above it would
// otherwise send only repeats, and stay linked with no model and frozen
// values.
TEST_F(Connections, AfterDisconnectAndConnectTheNextAnalyzerIsDecodedFromItsFirstFrame) {
  s.sockets.Queue(0, FrameBytes(KvrM1, 90000, 1));
  s.Cycle();
  ASSERT_EQ(s.link.AnalyzerModel[0], KvrM1);
  // Disconnect clears PrevFrameTimestamp. The frame queued next repeats clock 90000, so it can
  // only be decoded if that value really was cleared.
  station::DisconnectAnalyzer(s.link, s.sockets, 0, false, language, messages);
  station::ConnectAnalyzer(s.link, s.sockets, 0, "127.0.0.1");
  // Another analyzer, KVR-M2, in the middle of a step, whose clock happens to
  // equal the one last seen.
  s.sockets.Queue(0, FrameBytes(KvrM2, 90000, 13));
  s.Cycle();
  EXPECT_EQ(s.link.AnalyzerLinked[0], 1);
  EXPECT_EQ(s.link.AnalyzerModel[0], KvrM2);
  EXPECT_EQ(s.link.AnalyzerMode[0], 13);
  // The model parameters follow the newly seen KvrM2 as well.
  EXPECT_EQ(s.link.ModelParameters[station::ModelMaxCurrent], 75.00001);

  // The same for a slave unticked and ticked again.
  s.Group({4});
  s.sockets.Queue(4, FrameBytes(KvrM2, 777, 1));
  s.Cycle();
  // Unticking the slave box resets slave 4, so its second frame at the same clock 777 is decoded
  // again.
  s.controls.CheckB_IP[4] = false;
  station::SlaveBoxChanged(s.link, s.sockets, 4, false);
  s.controls.CheckB_IP[4] = true;
  s.sockets.Queue(4, FrameBytes(KvrM2, 777, 17));
  s.Cycle();
  EXPECT_EQ(s.link.AnalyzerModel[4], KvrM2);
  EXPECT_EQ(s.link.AnalyzerMode[4], 17);
  EXPECT_EQ(s.link.GroupMode, station::ModeMixed) << "not the model mismatch of a slave without a model";
}

// Connect only opens, on port 5003. The values set by MarkLinked stay as they were, and the
// attempt counter stays at 0.
TEST_F(Connections, ConnectOpensWithoutClosingAndLeavesTheLinkAlone) {
  MarkLinked(0);
  station::ConnectAnalyzer(s.link, s.sockets, 0, "192.168.1.20");
  EXPECT_EQ(s.sockets.log, std::vector<std::string>{"open 0 192.168.1.20:5003"});
  EXPECT_EQ(s.link.ReconnectAttempts[0], 0);
  EXPECT_EQ(s.link.AnalyzerLinked[0], 1);
  EXPECT_EQ(s.link.PrevFrameTimestamp[0], 5000);
}

// The table shows a question only when all of these hold: the analyzer is linked, usesTables is
// set, the language is known, and the mode is one like 2, 20 or 129 rather than 1 or 130. The
// reset happens when no question is asked or when the answer is yes.
TEST_F(Connections, DisconnectAsksOnlyWhileTheAnalyzerRunsOnTheTables) {
  struct Case {
    bool linked;
    std::uint8_t mode;
    bool usesTables;
    UiLanguage language;
    bool answer;
    bool asked;
    bool reset;
  };
  const Case cases[] = {
      {true, 2, true, UiLanguage::English, true, true, true},
      {true, 129, true, UiLanguage::English, false, true, false},
      {true, 20, true, UiLanguage::Russian, false, true, false},
      {true, 1, true, UiLanguage::English, false, false, true},
      {true, 130, true, UiLanguage::English, false, false, true},
      {true, 20, false, UiLanguage::English, false, false, true},  // nothing sets the tables flag yet
      {false, 20, true, UiLanguage::English, false, false, true},
      {true, 20, true, UiLanguage::None, false, false, true},  // no language: nothing to ask
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " linked " << c.linked << " tables "
                                    << c.usesTables << " " << testing::PrintToString(c.language));
    // A fresh link and recorder for each case, so closes and entries from earlier cases do not add
    // up.
    ScriptedLink t;
    MessageRecorder m;
    m.default_answer = c.answer;
    t.link.AnalyzerLinked[5] = c.linked ? 1 : 0;
    t.link.AnalyzerMode[5] = c.mode;
    t.link.AckedLogBlock[5] = 9;
    const bool done = station::DisconnectAnalyzer(t.link, t.sockets, 5, c.usesTables, c.language, m);
    EXPECT_EQ(done, c.reset);
    EXPECT_EQ(m.entries.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(t.sockets.closes[5], c.reset ? 1 : 0);
    EXPECT_EQ(t.link.AckedLogBlock[5], c.reset ? 0 : 9);
    int others = 0;
    // Only analyzer 5's socket may be closed, whatever the case.
    for (int n = 0; n < kAnalyzerCount; ++n) others += n == 5 ? 0 : t.sockets.closes[static_cast<std::size_t>(n)];
    EXPECT_EQ(others, 0);
  }
  MessageRecorder m;
  s.link.AnalyzerLinked[0] = 1;
  s.link.AnalyzerMode[0] = 31;
  // This first call disconnects, so the second finds the analyzer unlinked and asks nothing.
  // Relinking then yields the Russian text, so exactly two texts are recorded.
  station::DisconnectAnalyzer(s.link, s.sockets, 0, true, UiLanguage::English, m);
  station::DisconnectAnalyzer(s.link, s.sockets, 0, true, UiLanguage::English, m);  // no longer linked
  s.link.AnalyzerLinked[0] = 1;
  station::DisconnectAnalyzer(s.link, s.sockets, 0, true, UiLanguage::Russian, m);
  EXPECT_EQ(m.Texts(), (std::vector<std::string>{
                           "The operation of the Analyzer according to the tables is impossible without connecting "
                           "to a PC. Do you want to continue disconnecting?",
                           "Работа прибора по таблицам невозможна без подключения к ПК. Продолжить разъединение?"}));
}

// ---- Boxes -------------------------------------------------------------------------------

TEST_F(Connections, BoxesTickedDoNothingUntickedReset) {
  // Changing the Auto box clears that row's attempt counter.
  s.link.ReconnectAttempts[7] = 30;
  station::AutoBoxChanged(s.link, 7);
  EXPECT_EQ(s.link.ReconnectAttempts[7], 0);

  // Ticking, as the settings load does: nothing.
  MarkLinked(2);
  MarkLinked(9);
  // Ticking the boxes, as the settings load does, opens and closes nothing and keeps the links.
  station::SlaveBoxChanged(s.link, s.sockets, 2, true);
  station::ParallelBoxChanged(s.link, s.sockets, true);
  EXPECT_TRUE(s.sockets.log.empty());
  EXPECT_EQ(s.link.AnalyzerLinked[2], 1);

  // Unticking slave 2 closes its socket (it was linked); slave 3 was not.
  station::SlaveBoxChanged(s.link, s.sockets, 2, false);
  station::SlaveBoxChanged(s.link, s.sockets, 3, false);
  ExpectReset(2);
  EXPECT_EQ(s.sockets.log, std::vector<std::string>{"close 2"});
  EXPECT_EQ(s.link.AnalyzerLinked[9], 1);
  // Row 0 is the master. A slave-box change on it does nothing, so the log keeps its single entry.
  station::SlaveBoxChanged(s.link, s.sockets, 0, false);  // the master has no slave box
  EXPECT_EQ(s.sockets.log.size(), 1u);

  // "Parallel work" unticked resets every slave, closing the linked ones.
  MarkLinked(0);
  station::ParallelBoxChanged(s.link, s.sockets, false);
  ExpectReset(9);
  EXPECT_EQ(s.sockets.log, (std::vector<std::string>{"close 2", "close 9"}));
  EXPECT_EQ(s.link.AnalyzerLinked[0], 1);
}

// ---- Reconnection tick --------------------------------------------------------------------

TEST_F(Connections, MasterWithAutoIsReopenedEveryTickUntilLinked) {
  // With Auto off, a tick does nothing even though an address is set.
  rows.address[0] = "127.0.0.1";
  Tick();
  EXPECT_TRUE(s.sockets.log.empty()) << "Auto unticked";
  rows.autoBox[0] = true;
  // Each tick closes and then reopens the master and adds one to its counter: two ticks give four
  // log entries and a count of 2.
  Ticks(2);
  EXPECT_EQ(s.sockets.log, (std::vector<std::string>{"close 0", "open 0 127.0.0.1:5003", "close 0",
                                                     "open 0 127.0.0.1:5003"}));
  EXPECT_EQ(s.link.ReconnectAttempts[0], 2);
  // Linked by a frame: the counter returns to 0 and the socket is left alone.
  s.sockets.Queue(0, FrameBytes(KvrM1, 1, 1));
  s.Cycle();
  EXPECT_EQ(s.link.ReconnectAttempts[0], 0);
  // Once linked, five ticks leave the socket untouched.
  s.sockets.log.clear();
  Ticks(5);
  EXPECT_TRUE(s.sockets.log.empty());
  // The address is taken afresh at every attempt.
  s.link.AnalyzerLinked[0] = 0;
  // The tick reads the row's address at every attempt, so the new address is used at once.
  rows.address[0] = "127.0.0.2";
  Tick();
  EXPECT_EQ(s.sockets.log, (std::vector<std::string>{"close 0", "open 0 127.0.0.2:5003"}));
}

TEST_F(Connections, MasterGivesUpAfter301AttemptsWithOneMessage) {
  for (const int parallelCount : {1, 3}) {
    SCOPED_TRACE(parallelCount);
    ScriptedLink t;
    FakeRows r(t.link);
    MessageRecorder m;
    r.autoBox[0] = true;
    t.link.ParallelCount = parallelCount;
    // Set only so the test can show that the give-up clears it.
    t.link.ReplyTimeoutTicks[0] = 250;
    for (int tick = 0; tick < 301; ++tick) station::ReconnectionTick(t.link, t.sockets, r, UiLanguage::English, m);
    // 301 ticks give 301 close-then-open attempts, with no message yet.
    EXPECT_EQ(t.sockets.opens[0], 301);
    EXPECT_EQ(t.link.ReconnectAttempts[0], 301);
    EXPECT_TRUE(m.entries.empty());
    station::ReconnectionTick(t.link, t.sockets, r, UiLanguage::English, m);  // the 302nd
    EXPECT_EQ(t.sockets.opens[0], 301);
    // The 302nd tick neither closes nor opens. It unticks Auto, clears the counter and the reply
    // timeout, and posts exactly one message.
    EXPECT_EQ(t.sockets.closes[0], 301) << "the socket of the last attempt stays open";
    EXPECT_FALSE(r.autoBox[0]);
    EXPECT_EQ(t.link.ReconnectAttempts[0], 0);
    EXPECT_EQ(t.link.ReplyTimeoutTicks[0], 0);
    ASSERT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(m.entries[0].kind, MessageRecorder::Entry::Kind::Post) << "raised inside a timer: queued";
    EXPECT_EQ(m.entries[0].text,
              parallelCount > 1 ? "  It was not possible to establish communication with the master Analyzer!"
                                : "  It was not possible to establish connection with the Analyzer!");
    // Nothing more: Auto is unticked.
    for (int tick = 0; tick < 5; ++tick) station::ReconnectionTick(t.link, t.sockets, r, UiLanguage::English, m);
    EXPECT_EQ(m.entries.size(), 1u);
    EXPECT_EQ(t.sockets.opens[0], 301);
    // Ticking Auto again starts over from 0.
    r.autoBox[0] = true;
    // AutoBoxChanged clears the counter, so the next tick is attempt 1 and open number 302.
    station::AutoBoxChanged(t.link, 0);
    station::ReconnectionTick(t.link, t.sockets, r, UiLanguage::English, m);
    EXPECT_EQ(t.link.ReconnectAttempts[0], 1);
    EXPECT_EQ(t.sockets.opens[0], 302);
  }
}

// Row 0 is called the master only when parallelCount is above 1. Row n is numbered n+1 with two
// digits, so 9 gives №10. No language gives an empty text.
TEST_F(Connections, GiveUpMessagesNameTheRowInBothLanguages) {
  struct Case {
    int n;
    int parallelCount;
    UiLanguage language;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, UiLanguage::English, "  It was not possible to establish connection with the Analyzer!"},
      {0, 2, UiLanguage::English, "  It was not possible to establish communication with the master Analyzer!"},
      {0, 1, UiLanguage::Russian, "  Установить связь с Прибором не удалось!"},
      {0, 2, UiLanguage::Russian, "  Установить связь с ведущим Прибором не удалось!"},
      {1, 2, UiLanguage::English, "  It was not possible to establish connection with the Analyzer №02!"},
      {1, 2, UiLanguage::Russian, "  Установить связь с Прибором №02 не удалось!"},
      {9, 2, UiLanguage::English, "  It was not possible to establish connection with the Analyzer №10!"},
      {19, 20, UiLanguage::English, "  It was not possible to establish connection with the Analyzer №20!"},
      {19, 20, UiLanguage::Russian, "  Установить связь с Прибором №20 не удалось!"},
      {0, 1, UiLanguage::None, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(station::GiveUpMessage(c.n, c.parallelCount, c.language), c.text)
        << c.n << " " << testing::PrintToString(c.language);
  }
}

TEST_F(Connections, GroupSlavesWithAutoAreReconnectedAndGiveUpOneByOne) {
  rows.parallel = true;
  s.link.ParallelCount = 3;
  for (int n : {1, 19}) {
    rows.slave[static_cast<std::size_t>(n)] = true;
    rows.autoBox[static_cast<std::size_t>(n)] = true;
    rows.address[static_cast<std::size_t>(n)] = "127.0.0." + std::to_string(n + 1);
  }
  rows.slave[5] = true;  // ticked, Auto off: never reconnected
  // Starting at 100, slave 19 reaches 301 after 201 opens and gives up at tick 202. Slave 1 gives
  // up at tick 302, so its message comes second.
  s.link.ReconnectAttempts[19] = 100;  // slave 19 started later
  language = UiLanguage::Russian;
  Ticks(302);
  EXPECT_EQ(s.sockets.opens[5], 0);
  EXPECT_EQ(s.sockets.opens[1], 301);
  EXPECT_FALSE(rows.autoBox[1]);
  // Slave 19 gave up first, at its 202nd tick.
  EXPECT_EQ(messages.Texts(), (std::vector<std::string>{"  Установить связь с Прибором №20 не удалось!",
                                                        "  Установить связь с Прибором №02 не удалось!"}));
  EXPECT_FALSE(rows.autoBox[19]);
  EXPECT_EQ(s.sockets.opens[19], 201);
  EXPECT_EQ(s.sockets.opens[0], 0) << "the master's Auto is unticked";
}

TEST_F(Connections, WithoutParallelWorkEveryTickResetsEverySlave) {
  // Every row has its slave box and Auto ticked except the master's Auto, but parallel work is
  // off.
  rows.autoBox.fill(true);
  rows.slave.fill(true);
  rows.autoBox[0] = false;
  MarkLinked(4);
  MarkLinked(11);
  Tick();
  ExpectReset(4);
  ExpectReset(11);
  // Only the linked slaves, 4 and 11, are closed. The other slaves are reset without a close.
  EXPECT_EQ(s.sockets.log, (std::vector<std::string>{"close 4", "close 11"}));
  // No slave is ever opened, and a slave linked again meanwhile is reset
  // at the next tick.
  MarkLinked(4);
  Tick();
  EXPECT_EQ(s.sockets.log, (std::vector<std::string>{"close 4", "close 11", "close 4"}));
  // Slaves never get a reconnection attempt while parallel work is off.
  for (int n = 1; n < kAnalyzerCount; ++n) EXPECT_EQ(s.sockets.opens[static_cast<std::size_t>(n)], 0);
}

TEST_F(Connections, UntickedSlavesAreResetAtEveryTickEvenInParallelWork) {
  rows.parallel = true;
  rows.slave[2] = true;
  // Slave 2's box is ticked and it keeps its link. Slave 3's box is unticked, so it is reset and
  // closed even in parallel work.
  MarkLinked(2);
  MarkLinked(3);  // box unticked
  Tick();
  EXPECT_EQ(s.link.AnalyzerLinked[2], 1);
  ExpectReset(3);
  EXPECT_EQ(s.sockets.log, std::vector<std::string>{"close 3"});
}

TEST_F(Connections, DisconnectWhileAutoIsTickedRestartsTheAttemptsAtTheNextTick) {
  rows.autoBox[0] = true;
  rows.address[0] = "10.1.1.1";
  Ticks(40);
  EXPECT_EQ(s.link.ReconnectAttempts[0], 40);
  // Disconnect clears the counter of 40. The next tick starts again at 1 and makes open number 41.
  station::DisconnectAnalyzer(s.link, s.sockets, 0, false, language, messages);
  EXPECT_EQ(s.link.ReconnectAttempts[0], 0);
  Tick();
  EXPECT_EQ(s.link.ReconnectAttempts[0], 1);
  EXPECT_EQ(s.sockets.opens[0], 41);
}

TEST_F(Connections, AGiveUpInNoKnownLanguageStillUnticksAutoButShowsNothing) {
  rows.autoBox[0] = true;
  // At 301 the next tick gives up at once.
  s.link.ReconnectAttempts[0] = 301;
  language = UiLanguage::None;
  Tick();
  EXPECT_FALSE(rows.autoBox[0]);
  EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
}  // namespace linkcycletest
