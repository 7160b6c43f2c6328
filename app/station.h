#pragma once
// The station's plain state: one object, held by the main form, that owns the
// state structs of every subsystem. Functions take what they need of it by
// reference; there is no other module-level data.
//
// Qt-free: core code and core tests use it without a window.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

// Data of other subsystems that the start-up and the close of the main window
// read or write. Each field carries the name its owner gives it and moves into
// the owner's own state struct when that subsystem is built.
struct NeighbourData {
  // Test runs and result recording: the result file names restored from the
  // settings file, and the line lists that the two result memos show.
  std::string RawFileName;
  std::string ClkFileName;
  std::vector<std::string> MemoRwRz0;      // RAW lines of the current cycle
  std::vector<std::string> Memo_Ch1ClkRz;  // CLK lines
  std::int32_t RawMemoCycle = -1;
  std::uint8_t ParallelRunActive = 0;

  // Analyzer link: the group state the close question reads, and the copy of
  // the last log block that the start-up clears.
  std::uint8_t GroupLinked = 0;
  std::uint8_t GroupMode = 0;
  std::array<std::uint8_t, 512> LastLogBlockCopy{};

  // Tables: whether the analyzers' work depends on table values the PC sends.
  std::uint8_t ProgramUsesTables = 0;

  // Charts: the object names in the titles of the two charts.
  std::string RawChartObjectName;
  std::string AnalysisObjectName;
};

struct Station {
  MainWindowState MainWindow;
  NeighbourData Neighbours;
};

}  // namespace station
