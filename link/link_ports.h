#pragma once
// What the analyzer link meets outside itself while it parses a receive:
// the socket that takes a reply, and the hooks through which it hands on
// what it has seen (a table run, a measurement record, a new frame of the
// master) and reads what a reply carries. The link decides nothing for its
// neighbours. The station cycle (station/station_cycle.h) wires the real
// subsystems in; tests wire recorders (tests/support/link_hooks.h).

#include <cstdint>
#include <optional>
#include <span>

#include "link/measurement_record.h"
#include "link/model_parameters.h"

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

// The PC-driven run as the link reads it: the replies, the group mode and
// the reply time-outs.
struct ParallelRunView {
  bool Active = false;                // ParallelRunActive
  std::uint8_t Mode = ModePcWaiting;  // ParallelRunMode
  double Setpoint = 0.0;              // ParallelRunSetpoint
  std::uint8_t ForcedState = 0;       // ParallelRunForcedState (0: none)
};

// What the reply to one analyzer carries besides the link's own data.
struct ReplyInputs {
  ReplyTables Tables;
  // For the master: the newest block whose records are now safe on disk;
  // the reply acknowledges it (and AckedLogBlock[0] keeps it).
  std::optional<std::int16_t> DurableAcknowledgement;
};

// What a new status frame of the master says about the test in progress.
struct MasterStatus {
  bool Idle = false;          // its mode is ModeIdle
  bool HoldsRecords = false;  // RecordsWaiting[0] is not 0
};

class ILinkHooks {
 public:
  virtual ~ILinkHooks() = default;
  // ExecuteCurrentTable, ExecutePowerTable, ExecuteResistanceTable, in this
  // order; at the start of every cycle and after every valid log block.
  virtual void ExecuteTables() = 0;
  // One record of an accepted log block of the master, in block order;
  // `block` is the number the block is acknowledged with once the record is
  // logged (LastLogBlockNumber[0] as the block finds it).
  virtual void LogMeasurementRecord(const MeasurementRecord& record, std::int16_t block) = 0;
  // A new status frame of the master, after it was decoded.
  virtual void MasterFrame(const MasterStatus& master) = 0;
  // The PC-driven run; read when a reply is built and once by every cycle.
  virtual ParallelRunView ParallelRun() = 0;
  // Read when the reply to analyzer n is built.
  virtual ReplyInputs Reply(int n) = 0;
};

struct LinkPorts {
  IAnalyzerSender& sender;
  ILinkHooks& hooks;
};

}  // namespace station
