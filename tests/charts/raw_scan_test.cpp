// Reading a result memo for the raw chart, and keeping what was read so
// that a redraw during a run reads only the lines added since.
#include "charts/raw_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "result_lines.h"

namespace {

using namespace station;
using chart_test::RawMemo;
using chart_test::RawValues;

RawMemoScan Fresh(const std::vector<std::string>& lines, std::int32_t cycle) {
  RawMemoScan scan;
  UpdateRawMemoScan(scan, lines, cycle, 99);
  return scan;
}

std::vector<RawValues> Ramp(int from, int to) {
  std::vector<RawValues> v;
  for (int k = from; k < to; ++k) v.push_back({static_cast<double>(k), 3.0 + k * 0.001, -1, 25, 0.01, -0.001 * k});
  return v;
}

TEST(ColumnHeading, TheLastOfTheFirst68LinesCounts) {
  const std::string heading = ColumnHeading(ResultFileKind::Raw, TimeFormat::Seconds);
  std::vector<std::string> lines(70, "x");
  EXPECT_EQ(ColumnHeadingIndex(lines), std::nullopt);
  lines[68] = heading;
  EXPECT_EQ(ColumnHeadingIndex(lines), std::nullopt);
  lines[3] = heading;
  lines[67] = heading;
  EXPECT_EQ(ColumnHeadingIndex(lines), 67u);
  lines[67] = "  Cycle";
  EXPECT_EQ(ColumnHeadingIndex(lines), 3u);
  EXPECT_EQ(ColumnHeadingIndex({}), std::nullopt);
}

TEST(RawMemoScan, FieldsAreCutByCharactersNotBytes) {
  // A line with letters beyond ASCII before its numbers (a mode name in
  // Cyrillic) still reads its fields at their character positions.
  std::string line = chart_test::RawLine(3, {12.5, 3.25, -1.5, 25, 0.05, -0.5, -1});
  line.replace(11, 4, "РАЗР");
  const RawMemoScan scan = Fresh({"Объект: ячейка", ColumnHeading(ResultFileKind::Raw, TimeFormat::Seconds), line}, 3);
  ASSERT_EQ(scan.values.size(), 1u);
  const RawLineValues& v = scan.values[0];
  EXPECT_TRUE(v.plottable);
  EXPECT_EQ(v.time, 12.5);
  EXPECT_EQ(v.u, 3.25);
  EXPECT_EQ(v.i, -1.5);
  EXPECT_EQ(v.temperature, 25);
  EXPECT_EQ(v.esr, 0.05);
  EXPECT_EQ(v.q, -0.5);
  EXPECT_EQ(v.e, -1);
}

TEST(RawMemoScan, AddedLinesAreReadAloneAndGiveWhatAFreshReadGives) {
  std::vector<std::string> memo = RawMemo(3, Ramp(0, 100));
  RawMemoScan scan;
  UpdateRawMemoScan(scan, memo, 3, 1);
  ASSERT_EQ(scan.values.size(), 100u);

  const std::vector<std::string> more = RawMemo(3, Ramp(100, 250));
  memo.insert(memo.end(), more.begin() + 3, more.end());
  // A line already read is changed in place: the next read does not go back
  // to it, which shows that only the added lines are read.
  const std::string first = memo[3];
  memo[3] = chart_test::RawLine(3, {0, 9});
  UpdateRawMemoScan(scan, memo, 3, 1);
  ASSERT_EQ(scan.values.size(), 250u);
  EXPECT_EQ(scan.values[0].u, 3.0);
  memo[3] = first;
  EXPECT_EQ(scan.values, Fresh(memo, 3).values);
}

TEST(RawMemoScan, ReplacedLinesAreReadAnew) {
  struct Case {
    const char* what;
    std::vector<std::string> next;
    std::int32_t cycle;
    std::uint64_t generation;
  };
  const std::vector<std::string> memo = RawMemo(3, Ramp(0, 50));
  std::vector<std::string> otherLast = memo;
  otherLast.back() = chart_test::RawLine(3, {49, 7});
  std::vector<std::string> minutes = RawMemo(3, Ramp(0, 50), TimeFormat::Minutes);
  std::vector<std::string> headingLater(memo.begin(), memo.begin() + 2);  // no heading yet
  std::vector<std::string> longer = RawMemo(4, Ramp(0, 60));
  for (Case& c : std::vector<Case>{
           {"another generation", memo, 3, 2},
           {"the last line read is another", otherLast, 3, 1},
           {"fewer lines", std::vector<std::string>(memo.begin(), memo.begin() + 20), 3, 1},
           {"another cycle", longer, 4, 1},
           {"another time heading", minutes, 3, 1},
       }) {
    RawMemoScan scan;
    UpdateRawMemoScan(scan, memo, 3, 1);
    UpdateRawMemoScan(scan, c.next, c.cycle, c.generation);
    EXPECT_EQ(scan.values, Fresh(c.next, c.cycle).values) << c.what;
  }

  // Lines that came before their heading are read again once it arrives.
  RawMemoScan scan;
  std::vector<std::string> growing = {"Model: test", "Object: cell", chart_test::RawLine(3, {1, 3})};
  UpdateRawMemoScan(scan, growing, 3, 1);
  EXPECT_TRUE(scan.values.empty());
  growing.push_back(ColumnHeading(ResultFileKind::Raw, TimeFormat::Seconds));
  growing.push_back(chart_test::RawLine(3, {2, 3}));
  UpdateRawMemoScan(scan, growing, 3, 1);
  EXPECT_EQ(scan.values.size(), 2u);
}

TEST(RawMemoScan, AMemoReadInPartsGivesWhatOneReadGives) {
  std::vector<std::string> memo = RawMemo(3, Ramp(0, 1000));
  RawMemoScan scan;
  int calls = 1;
  while (!UpdateRawMemoScan(scan, memo, 3, 1, 128)) {
    ++calls;
    // Lines the recorder adds between two parts are read as well.
    if (calls == 4) {
      const std::vector<std::string> more = RawMemo(3, Ramp(1000, 1100));
      memo.insert(memo.end(), more.begin() + 3, more.end());
    }
  }
  EXPECT_EQ(calls, 9);  // 1103 lines, 128 at a time
  EXPECT_EQ(scan.values, Fresh(memo, 3).values);
  // Read whole, nothing is left for the next call.
  EXPECT_TRUE(UpdateRawMemoScan(scan, memo, 3, 1, 0));

  // Replaced half-way, the memo is read anew from its first line.
  RawMemoScan replaced;
  EXPECT_FALSE(UpdateRawMemoScan(replaced, memo, 3, 1, 500));
  const std::vector<std::string> other = RawMemo(4, Ramp(0, 300));
  EXPECT_TRUE(UpdateRawMemoScan(replaced, other, 4, 2, 500));
  EXPECT_EQ(replaced.values, Fresh(other, 4).values);
}

}  // namespace
