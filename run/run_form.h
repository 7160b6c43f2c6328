#pragma once
// Form side of test runs: Start, Stop and the choice of the result file, the
// closing of the result files when the window closes, what the logger reads
// of the Tasks page, and the result memo views. (The logger itself runs in
// the station cycle, station/station_cycle.h.)

#include <array>
#include <string>

#include "run/logger.h"
#include "run/result_files.h"

class TMF;

void BStartClick(TMF& MF);
void B_Ch1StopClick(TMF& MF);
void B_Ch1FileClick(TMF& MF);

// The window's part of its close (TMF::FormClose): the result files
// committed and closed (station::CommitAndCloseResultFiles) with the
// controls as they stand and a failure shown; it is all on disk before this
// returns.
void CloseResultFilesOnFormClose(TMF& MF);

// The controls the logger reads, as they stand now.
station::RecorderSettings RecorderSettingsOf(TMF& MF);
// The texts of the six limit edits in header order (station::HeaderLimit):
// EditUObjMn, EditUObjMx, EditICHMx, EditIDCHMx, EditTObjMn, EditTObjMx.
std::array<std::string, 6> LimitTextsOf(const TMF& MF);
// The texts of the controls a result file header is made of (address,
// object, cycle count, limits, recording period, time format, language).
station::ResultHeaderInputs ResultHeaderTextsOf(TMF& MF);
// All inputs of a result file header as they stand now: the texts, the
// master's model, the parallel count, the step descriptions, and the date
// and time for the CLK start line.
station::ResultHeaderInputs ResultHeaderInputsOf(TMF& MF);
// Date and time now in the computer's short date and long time forms, from
// the run's clock: the CLK start line and the end-of-test note use it.
std::string ResultDateTimeTextNow(TMF& MF);
// Brings the result memo views (MemoRwRz0, Memo_Ch1ClkRz) up to their line
// lists: a view shows the lines added since it was last brought up, or its
// list anew once the list was cleared or replaced. Costs the same for any
// number of lines (the views read the lists where they are).
void SyncResultMemos(TMF& MF);
