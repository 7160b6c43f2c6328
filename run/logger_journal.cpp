/*
 * Keeps the logger's committed state in a two-slot file on disk. EncodeJournalSnapshot writes a
 * JournalSnapshot field by field in a fixed order, and DecodeJournalSnapshot reads the same order
 * back. Decoding rejects leftover bytes and a ring position out of range. LoggerJournal::Write
 * wraps the payload in a 65536-byte slot with a sequence number, length and CRC-32, picks the slot
 * by the sequence's parity, and syncs it. Read returns the decodable slot with the higher
 * sequence. OpenFor keeps one descriptor per path and learns the newest sequence from the file,
 * and Remove closes and deletes it.
 */
#include "run/logger_journal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

#include "platform/files.h"

namespace station {

namespace {

// Every slot starts with these bytes, and ReadSlot refuses a slot without them.
constexpr std::string_view kMagic = "RSTATE01";
// Slots sit at offsets 0 and 65536, so a payload may take at most 65536 - 24 bytes.
constexpr std::size_t kSlotSize = 65536;
// Slot: magic (8), sequence (8), payload length (4), check sum (4), payload.
constexpr std::size_t kSlotHeader = 24;

// Builds the reflected table of the common CRC-32 at compile time, one entry per byte value.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// The running value starts and ends with all bits inverted, and each byte picks a table entry with
// the low 8 bits of value XOR byte.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Plain little-endian fields.
class Writer {
 public:
  // Copies the value's bytes as they lie in memory, which is why T must be trivially copyable.
  template <typename T>
  void Put(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    char buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));
    out.append(buf, sizeof(T));
  }
  void PutText(const std::string& s) {
    Put(static_cast<std::uint32_t>(s.size()));
    out += s;
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  template <typename T>
  bool Get(T& v) {
    // pos_ never passes the size, so the subtraction cannot wrap; on short input v stays unchanged
    // and false is returned.
    if (in_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(&v, in_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool GetText(std::string& s) {
    std::uint32_t n = 0;
    // A stored length larger than the bytes left fails here instead of reading past the end.
    if (!Get(n) || in_.size() - pos_ < n) return false;
    s.assign(in_.data() + pos_, n);
    pos_ += n;
    return true;
  }
  bool AtEnd() const { return pos_ == in_.size(); }

 private:
  std::string_view in_;
  std::size_t pos_ = 0;
};

// One field order serves both encoding and decoding, and it stops at the first visitor that
// returns false; adding a field here changes the file format.
template <typename Visitor>
bool VisitTotals(CycleTotals& t, Visitor&& v) {
  return v(t.Duration) && v(t.TaSum) && v(t.TaCount) && v(t.EsrASum) && v(t.EsrACount) && v(t.Qch) && v(t.Qdch) &&
         v(t.Ech) && v(t.Edch) && v(t.CSum) && v(t.CCount) && v(t.EsrCSum) && v(t.EsrCCount) && v(t.EsrDSum) &&
         v(t.EsrDCount);
}

struct Slot {
  std::uint64_t sequence = 0;
  std::string payload;
};

// Slot `index` of the file's bytes; none when it is missing, cut short or
// damaged.
std::optional<Slot> ReadSlot(std::string_view file, int index) {
  // Example: index 1 starts at 65536, so the file needs at least 65560 bytes for its header.
  const std::size_t at = static_cast<std::size_t>(index) * kSlotSize;
  if (file.size() < at + kSlotHeader || file.substr(at, kMagic.size()) != kMagic) return std::nullopt;
  Slot slot;
  std::uint32_t length = 0;
  std::uint32_t crc = 0;
  Reader header(file.substr(at + kMagic.size(), kSlotHeader - kMagic.size()));
  // These reads cannot fail, because the view holds exactly the 16 header bytes after the magic.
  header.Get(slot.sequence);
  header.Get(length);
  header.Get(crc);
  // Both bounds are checked before substr, so a damaged length cannot claim bytes past the slot or
  // the file.
  if (length > kSlotSize - kSlotHeader || file.size() - at - kSlotHeader < length) return std::nullopt;
  slot.payload = file.substr(at + kSlotHeader, length);
  if (Crc32(slot.payload) != crc) return std::nullopt;
  return slot;
}

}  // namespace

std::string JournalFileName(std::string_view base) { return std::string(base) + "-STATE.dat"; }

std::string EncodeJournalSnapshot(const JournalSnapshot& s) {
  Writer w;
  const LoggerState& g = s.Logger;
  for (const std::uint8_t code : g.StageEsrCodes) w.Put(code);
  // A copy, because VisitTotals takes its totals by non-const reference.
  CycleTotals totals = g.Totals;
  VisitTotals(totals, [&w](auto& field) {
    w.Put(field);
    return true;
  });
  w.PutText(g.StageStateCode);
  w.Put(g.PrevStageEndVoltage);
  w.Put(g.PrevStageEndCurrent);
  w.Put(g.RecentRecordsPos);
  w.Put(g.PrevRecordCycle);
  for (const RecentRecord& r : g.RecentRecords) {
    w.Put(r.cycle);
    w.Put(r.step);
    w.Put(r.mode);
    w.Put(static_cast<std::uint8_t>(r.used ? 1 : 0));
    w.Put(r.stepTime);
    w.Put(r.esr);
    w.Put(r.voltage);
    w.Put(r.current);
    w.Put(r.temperature);
  }
  w.Put(g.PrevRecordTime);
  w.Put(s.StageCharge);
  w.Put(s.StageEnergy);
  w.Put(s.CycleLogged);
  w.Put(s.RawMemoCycle);
  w.Put(s.PrevRawMemoCycle);
  w.PutText(s.RawFileName);
  w.PutText(s.ClkFileName);
  w.PutText(s.RunRawFile);
  w.Put(s.RawFileSize);
  w.Put(s.ClkFileSize);
  return std::move(w.out);
}

std::optional<JournalSnapshot> DecodeJournalSnapshot(std::string_view bytes) {
  Reader r(bytes);
  JournalSnapshot s;
  LoggerState& g = s.Logger;
  bool ok = true;
  // Each read is chained onto ok, so nothing more is read after the first failure.
  for (std::uint8_t& code : g.StageEsrCodes) ok = ok && r.Get(code);
  ok = ok && VisitTotals(g.Totals, [&r](auto& field) { return r.Get(field); });
  ok = ok && r.GetText(g.StageStateCode) && r.Get(g.PrevStageEndVoltage) && r.Get(g.PrevStageEndCurrent) &&
       r.Get(g.RecentRecordsPos) && r.Get(g.PrevRecordCycle);
  for (RecentRecord& rec : g.RecentRecords) {
    std::uint8_t used = 0;
    ok = ok && r.Get(rec.cycle) && r.Get(rec.step) && r.Get(rec.mode) && r.Get(used) && r.Get(rec.stepTime) &&
         r.Get(rec.esr) && r.Get(rec.voltage) && r.Get(rec.current) && r.Get(rec.temperature);
    rec.used = used != 0;
  }
  ok = ok && r.Get(g.PrevRecordTime) && r.Get(s.StageCharge) && r.Get(s.StageEnergy) && r.Get(s.CycleLogged) &&
       r.Get(s.RawMemoCycle) && r.Get(s.PrevRawMemoCycle) && r.GetText(s.RawFileName) && r.GetText(s.ClkFileName) &&
       r.GetText(s.RunRawFile) && r.Get(s.RawFileSize) && r.Get(s.ClkFileSize) && r.AtEnd();
  // A position outside 0..527 would index past the ring, so such a snapshot is refused.
  if (!ok || g.RecentRecordsPos >= kRecentRecordCount) return std::nullopt;
  return s;
}

LoggerJournal::~LoggerJournal() { Close(); }

// Resetting sequence_ makes the next OpenFor learn it again from the file.
void LoggerJournal::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
  sequence_ = 0;
  folderSyncDue_ = false;
}

bool LoggerJournal::OpenFor(const std::string& path) {
  // Same open path: the descriptor and the known sequence are kept.
  if (fd_ >= 0 && path_ == path) return true;
  Close();
  if (path.empty()) return false;
  // Checked before the O_CREAT open, so the folder sync is due only when this open made the file.
  const bool existed = ::access(path.c_str(), F_OK) == 0;
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  path_ = path;
  folderSyncDue_ = !existed;
  std::string file;
  // A file with no intact slot leaves the sequence at 0.
  platform::ReadWholeFile(path, file);
  for (int i = 0; i < 2; ++i) {
    if (const auto slot = ReadSlot(file, i)) sequence_ = std::max(sequence_, slot->sequence);
  }
  return true;
}

bool LoggerJournal::Write(const std::string& path, const JournalSnapshot& snapshot) {
  const std::string payload = EncodeJournalSnapshot(snapshot);
  if (payload.size() > kSlotSize - kSlotHeader || !OpenFor(path)) return false;
  // Parity picks the slot. Example: the newest is 7 in slot 1, so 8 goes into slot 0, and 7 stays
  // readable while 8 is written.
  const std::uint64_t sequence = sequence_ + 1;
  Writer slot;
  slot.out = kMagic;
  slot.Put(sequence);
  slot.Put(static_cast<std::uint32_t>(payload.size()));
  slot.Put(Crc32(payload));
  slot.out += payload;
  const off_t at = static_cast<off_t>(sequence % 2) * static_cast<off_t>(kSlotSize);
  // On any failure the file is closed and sequence_ is not advanced, so the next Write reopens it
  // and rereads the sequence.
  if (::lseek(fd_, at, SEEK_SET) != at || !platform::WriteAll(fd_, slot.out) || !sync_(fd_)) {
    Close();
    return false;
  }
  sequence_ = sequence;
  if (folderSyncDue_) {
    // A file just made is only found after a crash once its folder is synced.
    platform::SyncDirectory(platform::DirectoryOf(path));
    folderSyncDue_ = false;
  }
  return true;
}

std::optional<JournalSnapshot> LoggerJournal::Read(const std::string& path) {
  std::string file;
  if (path.empty() || !platform::ReadWholeFile(path, file)) return std::nullopt;
  std::optional<JournalSnapshot> best;
  std::uint64_t bestSequence = 0;
  // A slot that passes its check sum but does not decode is skipped, so the older slot can win.
  for (int i = 0; i < 2; ++i) {
    const auto slot = ReadSlot(file, i);
    if (!slot) continue;
    auto decoded = DecodeJournalSnapshot(slot->payload);
    if (decoded && (!best || slot->sequence > bestSequence)) {
      best = std::move(decoded);
      bestSequence = slot->sequence;
    }
  }
  return best;
}

void LoggerJournal::Remove(const std::string& path) {
  // Closing first makes a later Write to the same path create a new file instead of writing to the
  // deleted one.
  Close();
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace station
