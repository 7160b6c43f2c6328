#pragma once
// The main of a benchmark that runs on the main window (offscreen): one
// QApplication, the window built in an empty working directory (it reads
// and writes its settings there), the benchmarks registered on it and run;
// the process ends with 1 when one of them reported a wrong result
// (tests/support/benchmark_main.h).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "app/main_form.h"
#include "platform/messages.h"
#include "tests/support/benchmark_main.h"

// The application class may be one derived from QApplication (one that
// times its events, say).
template <typename Application = QApplication>
int RunWindowBenchmarks(int argc, char** argv, const std::function<void(TMF&)>& registerBenchmarks) {
  Application app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  QTemporaryDir dir;
  const QString previous = QDir::currentPath();
  QDir::setCurrent(dir.path());
  int status = 1;
  {
    platform::MessageRecorder messages;
    TMF MF(TMF::Options{&messages});
    registerBenchmarks(MF);
    benchmark::Initialize(&argc, argv);
    if (!benchmark::ReportUnrecognizedArguments(argc, argv)) status = benchcheck::RunBenchmarks();
  }
  QDir::setCurrent(previous);
  return status;
}
