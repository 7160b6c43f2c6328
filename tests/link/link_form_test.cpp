// The form's link: its LinkCycle against two simulated analyzers on port
// 5003 of loopback addresses of the test's own, the Connect and Disconnect buttons,
// the Auto box with the reconnection timer's handler, and the slave boxes.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/main_form.h"
#include "link/link_cycle.h"
#include "link/link_form.h"
#include "station/station_form.h"
#include "platform/messages.h"
#include "platform/text_files.h"
#include "tests/fake_analyzer/fake_server.h"

namespace {

TEST(LinkForm, TheFormsCycleLinksAnalyzersAndItsButtonsAndBoxesWork) {
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  {
    fake::FakeAnalyzerServer server(fake::kAnalyzerPort);
    loopback::AddressBlock addresses(2);
    server.Add(addresses.Take(0));
    server.Add(addresses.Take(1));
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;

    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    // The first start in an empty folder reports the missing settings file.
    messages.entries.clear();
    const auto& link = MF.Station.Link;
    // The refresh pass decides which row controls the operator may use;
    // here every one is usable.
    for (int n = 0; n < 2; ++n) {
      MF.Edit_IP[static_cast<std::size_t>(n)]->setText(QString::fromStdString(server.address(n)));
      MF.BConnect_IP[static_cast<std::size_t>(n)]->setEnabled(true);
      MF.BDisconnect_IP[static_cast<std::size_t>(n)]->setEnabled(true);
    }
    MF.CheckB_Prll->setEnabled(true);
    MF.CheckB_IP[1]->setEnabled(true);

    // Link cycles at 10 ms, the simulators on the same clock.
    auto cyclesUntil = [&](const std::function<bool()>& done) {
      for (int i = 0; i < 300 && !done(); ++i) {
        server.Pump(server.Now());
        LinkCycle(MF);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      return done();
    };
    auto linked = [&](int n) { return [&, n] { return link.AnalyzerLinked[static_cast<std::size_t>(n)] == 1; }; };
    auto unlinked = [&](int n) { return [&, n] { return link.AnalyzerLinked[static_cast<std::size_t>(n)] == 0; }; };

    // Connect: the master links and is answered, and the operator's
    // Connect saves the settings with the address it used.
    MF.BConnect_IP[0]->click();
    platform::LineList saved;
    ASSERT_TRUE(saved.LoadFile(MF.Station.MainWindow.SettingsDir + "/Settings.bin"));
    EXPECT_EQ(saved.Count(), 5048);
    EXPECT_EQ(saved.Line(0), server.address(0));
    ASSERT_TRUE(cyclesUntil(linked(0)));
    EXPECT_EQ(link.AnalyzerModel[0], station::KvrM1);
    EXPECT_TRUE(cyclesUntil([&] { return server.device(0).counters().polls > 0; }));

    // A slave in parallel work: ticking the boxes counts it in.
    MF.CheckB_Prll->setChecked(true);
    MF.CheckB_IP[1]->setChecked(true);
    MF.BConnect_IP[1]->click();
    ASSERT_TRUE(cyclesUntil(linked(1)));
    EXPECT_EQ(link.ParallelCount, 2);
    EXPECT_TRUE(cyclesUntil([&] { return link.GroupLinked == 1; }));
    // Unticking its box resets it and closes its connection.
    MF.CheckB_IP[1]->setChecked(false);
    EXPECT_EQ(link.AnalyzerLinked[1], 0);
    EXPECT_TRUE(cyclesUntil([&] { return !server.connected(1); }));
    EXPECT_EQ(link.ParallelCount, 1);

    // Disconnect closes the master's connection.
    MF.BDisconnect_IP[0]->click();
    EXPECT_EQ(link.AnalyzerLinked[0], 0);
    EXPECT_TRUE(cyclesUntil([&] { return !server.connected(0); }));
    EXPECT_TRUE(cyclesUntil(unlinked(0)));

    // Auto: the reconnection tick opens the connection again.
    MF.CheckBAuto_IP[0]->setChecked(true);
    TimerConnectTimer(MF);
    ASSERT_TRUE(cyclesUntil(linked(0)));
    EXPECT_EQ(server.accepted(0), 2u);

    // A command of another subsystem goes out on the same sockets.
    station::ConfigArgs stop;
    stop.Action = station::ActionStop;
    const station::CompiledProgram program;
    station::SendConfigCommand(MF.Station.Link, stop, station::StepRecordSources{program}, AnalyzerSockets(MF));
    EXPECT_TRUE(cyclesUntil([&] { return server.device(0).counters().config_commands == 1; }));

    // Give up: the tick unticks the Auto box, whose handler zeroes the
    // counter, and posts one message.
    MF.BDisconnect_IP[0]->click();
    ASSERT_TRUE(server.SetListening(0, false));
    MF.Station.Link.ReconnectAttempts[0] = 301;
    TimerConnectTimer(MF);
    EXPECT_FALSE(MF.CheckBAuto_IP[0]->isChecked());
    EXPECT_EQ(link.ReconnectAttempts[0], 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, platform::MessageRecorder::Entry::Kind::Post);
    EXPECT_EQ(messages.entries[0].text, "  It was not possible to establish connection with the Analyzer!");
  }
  QDir::setCurrent(previous);
}

}  // namespace
