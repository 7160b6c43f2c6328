#pragma once
// The station's plain state: one object, held by the main form, that owns the
// state structs of every subsystem. Functions take what they need of it by
// reference; there is no other module-level data.
//
// Qt-free: core code and core tests use it without a window.

#include <cstdint>
#include <string>

#include "calibration/calibration.h"
#include "charts/chart_state.h"
#include "link/analyzers.h"
#include "program/compiled_program.h"
#include "program/program_file_state.h"
#include "refresh/refresh_state.h"
#include "run/run_state.h"
#include "tables/table_state.h"

namespace station {

// Main window and settings: the window position kept between runs and the
// settings file's directory.
struct MainWindowState {
  // The process's working directory, taken once when the settings are first
  // read; the settings file lives there for the whole run.
  std::string SettingsDir;
  // Screen position applied at the first activation of the window; stored in
  // the settings file, 10 and 10 when the file does not set them.
  std::int32_t SavedFormTop = 10;
  std::int32_t SavedFormLeft = 10;
  // 1 until the first activation has applied the saved position; not stored.
  std::uint8_t RestorePositionPending = 1;
};

struct Station {
  MainWindowState MainWindow;
  LinkState Link;                 // analyzer link
  CompiledProgram Program;        // step editor
  ProgramFileState ProgramFile;   // program files
  RefreshState Refresh;           // main form refresh: the run parameters
  RunState Run;                   // test runs and result recording
  TableState Tables;              // profile tables
  ChartState Charts;              // charts and result viewer
  CalibrationState Calibration;   // calibration of the master (never stored)
};

}  // namespace station
