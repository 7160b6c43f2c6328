#pragma once
// The current, power and resistance profile tables: each table's file, its
// lines, its statistics, its multipliers and its execution state.

#include <cstdint>
#include <string>

#include "link/model_parameters.h"
#include "platform/colors.h"
#include "platform/text_files.h"

namespace station {

// Which of the three tables: also the index of the table's start request in
// ParallelTableStart.
enum class TableKind : std::uint8_t { Current = 0, Power = 1, Resistance = 2 };

struct ProfileTable {
  std::string FileName;       // full path of the table file; "" when no table is open
  double ExecProgress = 0;    // executed part of the table in per mille, 0..1000
  double LoadProgress = 0;    // percent of the lines checked by the last load
  double Min = NoValue;       // smallest value of the data lines, as written
  double Max = NoValue;       // largest value of the data lines, as written
  double Duration = NoValue;  // time of the last data line minus that of the first, s
  double FirstTime = 0;       // time of the first data line: the zero of the table's time, s
  double FirstValue = 0;      // value of the first data line, as written
  double ValueMultiplier = 1.0;
  double TimeMultiplier = 1.0;
  double ExecMin = 0;          // smaller of Min and Max times ValueMultiplier
  double ExecMax = 0;          // larger of the two
  double ExecDuration = 0;     // Duration times TimeMultiplier, s
  std::uint8_t Loaded = 0;     // the lines hold a table that passed every check
  double Elapsed = 0;          // seconds since the table was last started, never below 0
  double Value = 0;            // the executed value: A, W or ohm
  // The monotonic clock's reading at the last start, s. The table's time
  // never follows the wall clock, so a clock change cannot move a profile.
  double StartTime = 0;
  std::uint8_t Running = 0;    // the table is being executed

  // The table's lines as the file holds them (MemoTblI, MemoTblP, MemoTblR
  // show them): line 0 is the heading, lines 1..Count-1 the points. The
  // executor reads its points from here at every evaluation.
  platform::LineList Lines;

  // The last execution stopped on a failure (a line that cannot be read or
  // a value outside the analyzer's range), not at its end: a PC-driven run
  // that sees the table stopped aborts its step instead of going on.
  // Cleared when the table is armed again, loaded or closed.
  std::uint8_t Failed = 0;
  // The failure came while the table's start flag or start request was
  // raised: the table is not armed again until both have dropped, so a
  // raised flag gives one failure and one message, not one every cycle.
  std::uint8_t ArmBlocked = 0;

  // What the table's result label (LabelAnRsltTblI, ...) shows: written by
  // the loader, the close and the executor only.
  std::string ResultText = "?";
  platform::Color ResultColor = platform::clBlack;

  friend bool operator==(const ProfileTable&, const ProfileTable&) = default;
};

struct TableState {
  ProfileTable TableI;  // current, A
  ProfileTable TableP;  // power, W
  ProfileTable TableR;  // resistance, ohm
  // The analyzers' work depends on table values the PC sends; not stored.
  std::uint8_t ProgramUsesTables = 0;

  friend bool operator==(const TableState&, const TableState&) = default;
};

inline ProfileTable& TableOf(TableState& tables, TableKind kind) {
  return kind == TableKind::Current ? tables.TableI : kind == TableKind::Power ? tables.TableP : tables.TableR;
}
inline const ProfileTable& TableOf(const TableState& tables, TableKind kind) {
  return kind == TableKind::Current ? tables.TableI : kind == TableKind::Power ? tables.TableP : tables.TableR;
}

}  // namespace station
