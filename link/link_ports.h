#pragma once
// What the analyzer link calls outside itself while it parses a receive:
// the socket that takes a reply, the neighbours it hands work to (profile
// tables, the measurement logger, the PC-driven run) and the result files it
// closes at the end of a test. The link cycle wires real implementations in;
// tests wire recorders.

#include <cstdint>
#include <span>
#include <string>

#include "link/model_parameters.h"
#include "link/measurement_record.h"

namespace station {

// Sends bytes on analyzer n's socket (0 master, 1..19 slaves) in one call.
// A socket that is not connected takes nothing; nothing is reported back.
class IAnalyzerSender {
 public:
  virtual ~IAnalyzerSender() = default;
  virtual void SendToAnalyzer(int n, std::span<const std::uint8_t> bytes) = 0;
};

// One profile table as a reply reads it.
struct TableReplyValue {
  bool Running = false;
  double Value = 0.0;  // the executed value: A, W or ohm
};
struct ReplyTables {
  TableReplyValue TableI;
  TableReplyValue TableP;
  TableReplyValue TableR;
};

// The PC-driven run as a reply reads it.
struct ParallelRunReply {
  bool Active = false;                  // ParallelRunActive
  std::uint8_t Mode = ModePcWaiting;    // ParallelRunMode
  double Setpoint = 0.0;                // ParallelRunSetpoint
};

class ILinkHooks {
 public:
  virtual ~ILinkHooks() = default;
  // ExecuteCurrentTable, ExecutePowerTable, ExecuteResistanceTable, in this
  // order; run after every valid log block.
  virtual void ExecuteTables() = 0;
  // Handles one record of an accepted master block completely before it
  // returns; acknowledges the block by setting AckedLogBlock[0].
  virtual void LogMeasurementRecord(const MeasurementRecord& record) = 0;
  // Read when a reply is built.
  virtual ReplyTables TablesForReply() = 0;
  virtual ParallelRunReply ParallelRun() = 0;
};

// The result files and memos as the end-of-test handling sees them. Memo
// lines always go in; a file line goes to the file only while it is open
// (with CR LF, write failures ignored, no file reopened).
class IResultFilesPort {
 public:
  virtual ~IResultFilesPort() = default;
  virtual bool HoldResultFiles() const = 0;
  virtual void ClearHoldResultFiles() = 0;
  virtual std::string PendingEndNote() const = 0;
  virtual void ClearPendingEndNote() = 0;
  // MemoRwRz0, and RawFile when open.
  virtual void AppendRawResultLine(const std::string& line) = 0;
  // Memo_Ch1ClkRz, and ClkFile when open.
  virtual void AppendClkResultLine(const std::string& line) = 0;
  // RawFileName, PrevRawFile and ClkFileName := "".
  virtual void ClearResultFileNames() = 0;
  // Edit_ObjName, RawChartObjectName and AnalysisObjectName := "".
  virtual void ClearObjectNames() = 0;
  // Closes RawFile and ClkFile where open and marks both closed.
  virtual void CloseResultFiles() = 0;
};

struct LinkPorts {
  IAnalyzerSender& sender;
  ILinkHooks& hooks;
  IResultFilesPort& resultFiles;
};

}  // namespace station
