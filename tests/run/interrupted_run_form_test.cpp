// The whole test of tests/run/whole_run_form_test.cpp broken in the middle,
// each time ending with every record the analyzer logged once in the files:
// the station process killed and started again in the same folder, the link
// to the analyzer cut for seconds, and the result folder out of reach for a
// while (renamed away, a file in its place: the station can neither create
// nor open a file there, whoever runs the test).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/run/whole_run_fixture.h"

extern char** environ;

namespace {

using namespace wholerun;

constexpr const char* kFolderVariable = "STATION_TEST_FOLDER";
constexpr const char* kMasterVariable = "STATION_TEST_MASTER";

// The first life of the killed station: run as a process of its own by the
// test below (this binary again, with the folder and the master's address
// in the environment). It prepares and starts the test in that folder and
// runs until it is killed.
TEST(StationProcess, DISABLED_StartsATestAndRunsUntilKilled) {
  const char* folder = std::getenv(kFolderVariable);
  const char* master = std::getenv(kMasterVariable);
  if (folder == nullptr || master == nullptr) GTEST_SKIP() << "run by the test of a killed station";
  ASSERT_TRUE(QDir::setCurrent(QString::fromUtf8(folder)));
  QApplication::setQuitOnLastWindowClosed(false);
  platform::MessageRecorder messages;
  TMF MF(TMF::Options{&messages});
  PrepareStation(MF, master);
  ASSERT_TRUE(ChooseResultFile(MF, ResultsFolder() + "/cell.txt"));
  ASSERT_TRUE(PressStart(MF));
  std::printf("started\n");
  std::fflush(stdout);
  RunUntil([] { return false; }, 120);
  ADD_FAILURE() << "not killed";
}

// This binary again, running only the first life, its output into `log`.
pid_t SpawnStation(const std::string& folder, const std::string& master, const std::string& log) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  env.push_back(std::string(kFolderVariable) + "=" + folder);
  env.push_back(std::string(kMasterVariable) + "=" + master);
  std::vector<std::string> args = {"/proc/self/exe", "--gtest_also_run_disabled_tests",
                                   "--gtest_filter=StationProcess.DISABLED_StartsATestAndRunsUntilKilled"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(out, STDERR_FILENO);
    // Nothing of this process's sockets and files goes with it.
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  return pid;
}

class InterruptedRunTest : public WholeRunFixture {};

TEST_F(InterruptedRunTest, AStationKilledMidRunGoesOnInTheSameFilesWhenStartedAgain) {
  const std::string folder = QDir::currentPath().toStdString();
  const std::string log = folder + "/first-life.log";
  const pid_t pid = SpawnStation(folder, Master(), log);
  ASSERT_GT(pid, 0);
  // Killed mid-run (in cycle 1's discharge, about), while lines are being
  // written.
  const bool midRun = RunUntil(
      [&] {
        return Analyzer([](fake::FakeAnalyzer& a) {
          return a.counters().config_commands == 1 && a.counters().records_released >= 60;
        });
      },
      30);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(midRun) << runtest::ReadBytes(log);
  ASSERT_TRUE(WIFSIGNALED(status)) << runtest::ReadBytes(log);

  // Started again in the same folder: the settings name the run, Auto links
  // the master again, and the run goes on.
  OpenWindow();
  EXPECT_EQ(MF->Station.Run.Files.RawFileName, CycleFile(1));
  ASSERT_TRUE(RunToTheEnd(60)) << "the test did not end";
  EXPECT_TRUE(messages.entries.empty()) << messages.entries.front().text;
  EXPECT_EQ(Analyzer([](fake::FakeAnalyzer& a) { return a.counters().config_commands; }), 1u);
  ExpectEveryRecordOnce();
}

TEST_F(InterruptedRunTest, ALinkCutForSecondsLosesNoRecord) {
  ASSERT_TRUE(OpenWindowAndStart());
  ASSERT_TRUE(RunUntil([&] { return Analyzer([](fake::FakeAnalyzer& a) { return a.counters().records_released >= 20; }); },
                       20));
  // The connection reset and refused: the station times out and tries
  // again every second while the analyzer goes on logging.
  ASSERT_TRUE(server.SetListening(0, false));
  ASSERT_TRUE(RunUntil([&] { return MF->Station.Link.AnalyzerLinked[0] == 0; }, 10));
  RunUntil([] { return false; }, 1.5);
  EXPECT_GT(Analyzer([](fake::FakeAnalyzer& a) { return a.records_waiting(); }), 40u);
  ASSERT_TRUE(server.SetListening(0, true));
  ASSERT_TRUE(RunToTheEnd(60)) << "the test did not end";
  EXPECT_TRUE(messages.entries.empty()) << messages.entries.front().text;
  EXPECT_GE(server.accepted(0), 2u);
  ExpectEveryRecordOnce();
}

TEST_F(InterruptedRunTest, AResultFolderOutOfReachHoldsTheRecordsInTheAnalyzerUntilItIsBack) {
  ASSERT_TRUE(OpenWindowAndStart());
  // Out of reach from the start of cycle 2 (not recorded) on: cycle 3's
  // file cannot be made.
  ASSERT_TRUE(RunUntil([&] { return Analyzer([](fake::FakeAnalyzer& a) { return a.cycle() == 2; }); }, 20));
  const std::string results = ResultsFolder();
  const std::string away = results + ".away";
  ASSERT_EQ(::rename(results.c_str(), away.c_str()), 0);
  std::ofstream(results) << "not a folder";
  ASSERT_TRUE(RunUntil([&] { return !messages.entries.empty(); }, 20)) << "no failure told";
  // Nothing is acknowledged while the lines cannot be written: the records
  // stay in the analyzer.
  const auto released = Analyzer([](fake::FakeAnalyzer& a) { return a.counters().records_released; });
  RunUntil([] { return false; }, 1.5);
  EXPECT_EQ(Analyzer([](fake::FakeAnalyzer& a) { return a.counters().records_released; }), released);
  EXPECT_GT(Analyzer([](fake::FakeAnalyzer& a) { return a.records_waiting(); }), 20u);
  ASSERT_EQ(::unlink(results.c_str()), 0);
  ASSERT_EQ(::rename(away.c_str(), results.c_str()), 0);

  ASSERT_TRUE(RunToTheEnd(60)) << "the test did not end";
  ASSERT_EQ(messages.entries.size(), 1u);
  EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Post);
  EXPECT_EQ(messages.entries[0].text, "  The RAW file of the measurement results could not be prepared!");
  ExpectEveryRecordOnce();
}

}  // namespace
