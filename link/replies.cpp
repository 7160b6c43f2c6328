// The parse of one receive: status frames, log blocks, the one reply; and
// the commands sent to an analyzer.

#include <algorithm>

#include "link/analyzers.h"

namespace station {

namespace {

// The sum of the bytes a candidate's first check word covers, kept as the
// scan moves on: the window slides byte by byte instead of being summed
// afresh, so a receive full of would-be frames costs one pass.
class WindowSum {
 public:
  explicit WindowSum(int length) : length_(length) {}
  std::uint32_t At(const std::array<std::uint8_t, kReceiveBufferSize>& buf, int p) {
    if (start_ >= 0 && p >= start_ && p - start_ < length_) {
      for (int i = start_; i < p; ++i) sum_ -= buf[static_cast<std::size_t>(i)];
      for (int i = start_ + length_; i < p + length_; ++i) sum_ += buf[static_cast<std::size_t>(i)];
    } else {
      sum_ = ByteSum(std::span<const std::uint8_t>(buf.data() + p, static_cast<std::size_t>(length_)));
    }
    start_ = p;
    return sum_;
  }

 private:
  int length_;
  int start_ = -1;
  std::uint32_t sum_ = 0;
};

// Whether the item of itemSize bytes at p carries its five check words. Only
// positions whose whole item lies inside the buffer are examined.
bool ChecksumsAt(const std::array<std::uint8_t, kReceiveBufferSize>& buf, int p, int itemSize, int checksumStart,
                 WindowSum& window) {
  if (p < 0 || p + itemSize > kReceiveBufferSize) return false;
  return FrameChecksumsMatch(std::span<const std::uint8_t>(buf.data() + p, static_cast<std::size_t>(itemSize)),
                             checksumStart, window.At(buf, p));
}

void MarkLinked(LinkState& link, int n) {
  link.AnalyzerLinked[n] = 1;
  link.ReconnectAttempts[n] = 0;
  link.ReplyTimeoutTicks[n] = 0;
}

void SendReply(LinkState& link, int n, const LinkPorts& ports) {
  const ReplyInputs in = ports.hooks.Reply(n);
  if (n == 0 && in.DurableAcknowledgement) link.AckedLogBlock[0] = *in.DurableAcknowledgement;
  const ReplyTables& tables = in.Tables;
  double value = 0.0;
  switch (link.AnalyzerMode[n]) {
    case 30: case 31: value = tables.TableI.Value; break;
    case 32: case 33: value = tables.TableP.Value; break;
    case 34: value = tables.TableR.Value; break;
    default: break;
  }
  const ParallelRunView run = ports.hooks.ParallelRun();
  if (run.Active) {
    SendModeCommand(link, n, run.Mode, run.Setpoint, ports.sender);
    return;
  }
  PollArgs args;
  args.AckedBlock = static_cast<std::uint16_t>(link.AckedLogBlock[n]);
  args.CurrentTableRunning = tables.TableI.Running;
  args.PowerTableRunning = tables.TableP.Running;
  args.ResistanceTableRunning = tables.TableR.Running;
  args.Value = value;
  SendPollCommand(link, n, args, ports.sender);
}

void TakeStatusFrame(LinkState& link, int n, int p, const LinkPorts& ports) {
  const std::span<const std::uint8_t, kStatusFrameSize> frame(link.ReceiveBuffer.data() + p, kStatusFrameSize);
  if (IsNewFrame(link, n, FrameClock(frame))) {
    DecodeStatusFrame(link, n, frame);
    if (n == 0) ports.hooks.MasterFrame(MasterStatusOf(link));
  }
  // A repeat changes nothing but still links and is answered.
  MarkLinked(link, n);
}

// Hands each record of an accepted master block to the logger, in order,
// with the number the block is acknowledged with.
void DecodeLogBlock(const LinkState& link, const std::array<std::uint8_t, kLogBlockSize>& block,
                    ILinkHooks& hooks) {
  const int count = std::min<int>(block[1], kLogRecordSlots);
  for (int j = 0; j < count; ++j) {
    const std::span<const std::uint8_t, kLogRecordSize> record(block.data() + 2 + kLogRecordSize * j,
                                                               kLogRecordSize);
    hooks.LogMeasurementRecord(DecodeLogRecord(record, link.ModelParameters), link.LastLogBlockNumber[0]);
  }
}

void TakeLogBlock(LinkState& link, int n, int p, const LinkPorts& ports) {
  // Work on a copy: the logger runs in between records and must not see the
  // block change under it.
  std::array<std::uint8_t, kLogBlockSize> block;
  std::copy_n(link.ReceiveBuffer.begin() + p, kLogBlockSize, block.begin());

  // Accepted: the same block as the last one seen (from any analyzer) with
  // the repeat bytes changed. Byte 499 and the check words are not compared.
  const auto& copy = link.LastLogBlockCopy;
  const bool accepted = std::equal(block.begin(), block.begin() + 497, copy.begin()) &&
                        !(block[497] == copy[497] && block[498] == copy[498]) &&
                        block[500] == copy[500] && block[501] == copy[501];
  link.LastLogBlockCopy = block;

  if (n != 0) {
    // A slave is acknowledged one valid block behind; its records are not logged.
    link.AckedLogBlock[n] = link.LastLogBlockNumber[n];
  } else if (accepted) {
    // The records are acknowledged with LastLogBlockNumber[0], still the
    // number stored at the block's previous arrival.
    DecodeLogBlock(link, block, ports.hooks);
  }
  link.LastLogBlockNumber[n] = static_cast<std::int16_t>(GetLE16(block.data() + 500));
  MarkLinked(link, n);
  ports.hooks.ExecuteTables();
}

}  // namespace

bool IsNewFrame(const LinkState& link, int n, std::int64_t clock) {
  // An equal clock is a repeat. A lower clock means the analyzer restarted
  // (or another one answers at its address): taking it as a repeat would
  // freeze every value while the analyzer still shows as linked.
  return clock != link.PrevFrameTimestamp[n];
}

void DecodeStatusFrame(LinkState& link, int n, std::span<const std::uint8_t, kStatusFrameSize> frame) {
  const std::uint8_t* f = frame.data();
  const ModelParameterTable& mp = link.ModelParameters;

  link.AnalyzerModel[n] = f[1];
  const std::int64_t clock = FrameClock(frame);
  link.FrameTimestamp[n] = clock;
  const std::int64_t prev = link.PrevFrameTimestamp[n];
  // No interval after a time-out, at the first frame or after a restart: the
  // last one stays in force.
  if (prev != 0 && clock > prev) link.FrameInterval[n] = static_cast<double>(clock - prev) * kDeviceTickSeconds;
  link.PrevFrameTimestamp[n] = clock;
  link.MeanFrameInterval[n] = link.FrameIntervalRing[n].Add(link.FrameInterval[n]);

  link.AnalyzerMode[n] = f[7];
  link.StatusFlags[n] = FrameStatusFlags(frame);

  const RangedValue potential = DecodeRangedValue(GetLE16(f + 30), mp[ModelFineVoltageLsb], mp[ModelVoltageLsb]);
  link.PotentialInputRange[n] = potential.fine;
  link.PotentialInputVoltageAvg[n] = link.PotentialInputVoltageRing[n].Add(potential.value);
  const RangedValue output = DecodeRangedValue(GetLE16(f + 32), mp[ModelFineCurrentLsb], mp[ModelCurrentLsb]);
  link.OutputCurrentRange[n] = output.fine;
  link.OutputCurrentAvg[n] = link.OutputCurrentRing[n].Add(output.value);

  for (int c = 0; c < kRawChannelCount; ++c) {
    std::uint16_t sample = GetLE16(f + RawChannelOffset(c));
    if (c == RawTobj) {
      link.ObjectTemperatureRaw[n] = sample;
      // Without a sensor the mean moves toward 0 degrees Celsius.
      if (link.StatusFlags[n][FlagNoObjectSensor]) sample = 2732;
    }
    link.RawChannelAverage[n][c] = link.RawChannelRing[n][c].Add(sample);
  }

  link.AnalyzerCycle[n] = static_cast<std::int32_t>(GetLE24(f + 62));
  link.StabilizationParam[n] = static_cast<std::int32_t>(GetLE24(f + 69));
  link.EsrDeltaUCode[n] = static_cast<std::int32_t>(GetLE24(f + 72));
  link.EsrDeltaU[n] = link.EsrDeltaUCode[n] * mp[ModelFineVoltageLsb];
  link.EsrDeltaICode[n] = static_cast<std::int32_t>(GetLE24(f + 75));
  link.EsrDeltaI[n] = link.EsrDeltaICode[n] * mp[ModelFineCurrentLsb];
  link.EsrCode[n] = EsrCodeFromFrame(frame);
  link.Esr[n] = link.EsrCode[n] * mp[ModelResistanceLsb];
  link.FlashWriteErrors[n] = GetLE16(f + 81);
  link.FlashReadErrors[n] = GetLE16(f + 83);
  link.FlashCrcErrors[n] = GetLE16(f + 85);
  link.AnalyzerStep[n] = f[87];

  // 0xFFFF: no value this time; the previous one stays, the group values of
  // this cycle are not to be used.
  const std::uint16_t objectVoltage = GetLE16(f + 88);
  if (objectVoltage == 0xFFFF) {
    link.GroupValuesValid = 0;
  } else {
    const RangedValue v = DecodeRangedValue(objectVoltage, mp[ModelFineVoltageLsb], mp[ModelVoltageLsb]);
    link.ObjectVoltage[n] = v.value;
    link.ObjectVoltageRange[n] = v.fine;
    link.ObjectVoltageAvg[n] = link.ObjectVoltageRing[n].Add(v.value);
  }
  const std::uint16_t objectCurrent = GetLE16(f + 90);
  if (objectCurrent == 0xFFFF) {
    link.GroupValuesValid = 0;
  } else {
    const RangedValue i = DecodeRangedValue(objectCurrent, mp[ModelFineCurrentLsb], mp[ModelCurrentLsb]);
    link.ObjectCurrent[n] = i.value;
    link.ObjectCurrentRange[n] = i.fine;
    link.ObjectCurrentAvg[n] = link.ObjectCurrentRing[n].Add(i.value);
  }

  link.RecordsWaiting[n] = static_cast<std::int32_t>(GetLE24(f + 112));
  if (link.RecordsWaiting[n] == 0) link.RecordsWaitingMax[n] = 0;
  if (static_cast<std::uint32_t>(link.RecordsWaiting[n]) > link.RecordsWaitingMax[n]) {
    link.RecordsWaitingMax[n] = static_cast<std::uint32_t>(link.RecordsWaiting[n]);
  }
  // Units of 8192 ticks of 6.5536 ms.
  link.OperatingHours[n] = GetLE24(f + 115) * 0.014913080889;
}

MasterStatus MasterStatusOf(const LinkState& link) {
  MasterStatus master;
  master.Idle = link.AnalyzerMode[0] == ModeIdle;
  master.HoldsRecords = link.RecordsWaiting[0] != 0;
  return master;
}

void ParseAnalyzerReplies(LinkState& link, int n, const LinkPorts& ports) {
  if (n < 0 || n >= kAnalyzerCount) return;
  if (link.ReceivedCount < kStatusFrameSize) return;  // also nothing received or an error

  const int limit = std::min<int>(link.ReceivedCount, kScanLimit);
  WindowSum frameWindow(kFrameChecksumStart);
  WindowSum blockWindow(kBlockChecksumStart);

  bool replied = false;
  auto replyOnce = [&] {
    if (replied) return;
    replied = true;
    SendReply(link, n, ports);
  };
  // Every position the tests read lies inside the buffer: p < kScanLimit for
  // a frame test, p < kScanLimit + 127 for a block test (see the static
  // assertion beside kScanLimit).
  const std::uint8_t* buf = link.ReceiveBuffer.data();
  for (int p = 0; p < limit; ++p) {
    // Type and model bytes first; the check words only for a candidate.
    if (buf[p] == kStatusFrameType && IsModelCode(buf[p + 1]) &&
        ChecksumsAt(link.ReceiveBuffer, p, kStatusFrameSize, kFrameChecksumStart, frameWindow)) {
      TakeStatusFrame(link, n, p, ports);
      replyOnce();
      p += kStatusFrameSize - 1;  // the block test looks at the frame's last byte
    }
    // Until the master's model is known no block of any analyzer counts.
    if (buf[p] == kLogBlockType && link.ModelKnown && IsModelCode(buf[p + 499]) &&
        ChecksumsAt(link.ReceiveBuffer, p, kLogBlockSize, kBlockChecksumStart, blockWindow)) {
      TakeLogBlock(link, n, p, ports);
      replyOnce();
      p += kLogBlockSize - 1;
    }
  }
}

void SendPollCommand(const LinkState& link, int n, const PollArgs& args, IAnalyzerSender& sender) {
  if (n < 0 || n >= kAnalyzerCount) return;
  const std::uint8_t voltageRange = link.PotentialInputRange[n] == 1 ? RangeFineVoltage : 0;
  const std::uint8_t currentRange = link.OutputCurrentRange[n] == 1 ? RangeFineCurrent : 0;
  const auto command = BuildPollCommand(link.ModelParameters, link.ParallelCount, args, voltageRange, currentRange);
  sender.SendToAnalyzer(n, command);
}

void SendModeCommand(const LinkState& link, int n, std::uint8_t mode, double setpoint, IAnalyzerSender& sender) {
  if (n < 0 || n >= kAnalyzerCount) return;
  const auto command = BuildModeCommand(link.ModelParameters, link.ParallelCount, link.Ranges.StepVoltageRange,
                                        mode, setpoint);
  sender.SendToAnalyzer(n, command);
}

std::array<std::uint8_t, kConfigCommandSize> SendConfigCommand(LinkState& link, const ConfigArgs& args,
                                                               const StepRecordSources& src,
                                                               IAnalyzerSender& sender) {
  const auto command = BuildConfigCommand(args, src, link.ModelParameters, link.ParallelCount, link.Ranges);
  if (args.Analyzer >= 0 && args.Analyzer < kAnalyzerCount) sender.SendToAnalyzer(args.Analyzer, command);
  return command;
}

}  // namespace station
