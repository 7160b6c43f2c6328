// The viewed analyzer's memory, clock, frame period and operating hours:
// the fill and the download progress at and around their ends, the memory
// flags in both languages, the frame period that keeps its last text at
// 100 s or more, and the unlinked display.

#include "refresh/memory_clock.h"

#include <gtest/gtest.h>

#include "tests/refresh/shown_controls.h"

namespace station {
namespace {

using platform::clBlack;
using platform::clGreen;
using platform::clRed;

TEST(DownloadProgress, TruncatedPercentOfTheRecordsAlreadyFetched) {
  const struct {
    std::int32_t waiting;
    std::uint32_t most;
    int percent;
  } cases[] = {
      {0, 1000, 0},   {0, 0, 0},        {250, 1000, 75}, {1000, 1000, 0}, {2, 3, 33},  // not 34
      {1, 3, 66},     {5, 0, 0},        {1, 270336, 99}, {999, 1000, 0},  {1, 1000, 99},
      // Beyond what the link keeps: still within the bar's range.
      {1001, 1000, 0}, {-5, 10, 100},
  };
  for (const auto& c : cases) EXPECT_EQ(DownloadProgress(c.waiting, c.most), c.percent) << c.waiting << "/" << c.most;
}

class MemoryClockTest : public ::testing::Test {
 protected:
  void SetUp() override { link.AnalyzerLinked[0] = 1; }
  void Pass(platform::UiLanguage lang, int viewed = 0) {
    FormView view;
    MemoryAndClockView(link, viewed, lang, view);
    shown.Apply(view);
  }
  void Flag(int row, bool on) { link.StatusFlags[0][static_cast<std::size_t>(row)] = on ? 1 : 0; }

  LinkState link;
  test::ShownControls shown;
};

TEST_F(MemoryClockTest, RecordsAndFill) {
  const struct {
    std::int32_t waiting;
    std::uint32_t most;
    const char* fill;
    int bar;
  } cases[] = {
      {0, 5000, "0.0", 0},        {1, 1, "0.0", 0},           {135168, 270336, "50.0", 50},
      {270336, 270336, "100.0", 0}, {250, 1000, "0.1", 75},
  };
  for (const auto& c : cases) {
    link.RecordsWaiting[0] = c.waiting;
    link.RecordsWaitingMax[0] = c.most;
    Pass(platform::UiLanguage::None);  // the counts do not wait for a language
    EXPECT_EQ(shown.Text("LabelEEKpCnt"), std::to_string(c.waiting));
    EXPECT_EQ(shown.Text("LabelEEKpCntPnt"), c.fill) << c.waiting;
    EXPECT_EQ(shown["ProgressBarEEKp"].position, c.bar) << c.waiting;
  }
}

TEST_F(MemoryClockTest, MemoryFlagsInBothLanguages) {
  Pass(platform::UiLanguage::English);
  const char* const labels[] = {"LabelFLASHKp80Pnt", "LabelFLASHKpOvf", "LabelFLASHKpBftOvf", "LabelFLASHAl"};
  const char* const clear[] = {"NOT", "NOT", "NOT", "NORMAL"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(shown.Text(labels[k]), clear[k]);
    EXPECT_EQ(shown[labels[k]].font_color, clGreen);
  }
  Flag(FlagMemoryHalfFull, true);
  Flag(FlagMemoryOverflow, true);
  Flag(FlagBufferOverflow, true);
  Flag(FlagMemoryFault, true);
  Pass(platform::UiLanguage::Russian);
  const char* const set[] = {"ЕСТЬ", "ПРОИЗОШЛО", "ПРОИЗОШЛО", "ОТКАЗ"};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(shown.Text(labels[k]), set[k]);
    EXPECT_EQ(shown[labels[k]].font_color, clRed);
  }
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("LabelFLASHKp80Pnt"), "YES");
  EXPECT_EQ(shown.Text("LabelFLASHKpOvf"), "HAPPENED");
  EXPECT_EQ(shown.Text("LabelFLASHAl"), "FAILURE");
  // No language: the flags stay as they were.
  Flag(FlagMemoryFault, false);
  Pass(platform::UiLanguage::None);
  EXPECT_EQ(shown.Text("LabelFLASHAl"), "FAILURE");
  EXPECT_EQ(shown.Text("LabelFLASHKpOvf"), "HAPPENED");
}

TEST_F(MemoryClockTest, ClockFramePeriodAndHours) {
  link.FrameTimestamp[0] = 1099511627775;  // the largest 40-bit clock
  link.MeanFrameInterval[0] = 0.2;
  link.OperatingHours[0] = 12.34;
  Pass(platform::UiLanguage::English);
  EXPECT_EQ(shown.Text("Label_DTime"), "1099511627775");
  EXPECT_EQ(shown.Text("LabelPntTmStp"), "200.0");
  EXPECT_EQ(shown.Text("Label_OPERTime"), "12.3");

  // A period of 100 s or more leaves the last text; just under it shows.
  const struct {
    double seconds;
    const char* shown;
  } periods[] = {{100.0, "200.0"}, {250.0, "200.0"}, {99.99, "99990.0"}, {100.0, "99990.0"}, {0.0, "0.0"}};
  for (const auto& p : periods) {
    link.MeanFrameInterval[0] = p.seconds;
    Pass(platform::UiLanguage::English);
    EXPECT_EQ(shown.Text("LabelPntTmStp"), p.shown) << p.seconds;
  }
}

TEST_F(MemoryClockTest, NotLinkedShowsQuestionMarksAndAnEmptyBar) {
  link.RecordsWaiting[0] = 250;
  link.RecordsWaitingMax[0] = 1000;
  Flag(FlagMemoryHalfFull, true);
  Pass(platform::UiLanguage::English);
  ASSERT_EQ(shown["ProgressBarEEKp"].position, 75);
  link.AnalyzerLinked[0] = 0;
  Pass(platform::UiLanguage::Russian);
  for (const char* label : {"LabelEEKpCnt", "LabelEEKpCntPnt", "Label_DTime", "LabelPntTmStp", "Label_OPERTime"}) {
    EXPECT_EQ(shown.Text(label), "?") << label;
  }
  for (const char* label : {"LabelFLASHKp80Pnt", "LabelFLASHKpOvf", "LabelFLASHKpBftOvf", "LabelFLASHAl"}) {
    EXPECT_EQ(shown.Text(label), "?") << label;
    EXPECT_EQ(shown[label].font_color, clBlack) << label;
  }
  EXPECT_EQ(shown["ProgressBarEEKp"].position, 0);
}

TEST_F(MemoryClockTest, ShowsTheViewedAnalyzer) {
  link.AnalyzerLinked[6] = 1;
  link.RecordsWaiting[6] = 42;
  link.RecordsWaiting[0] = 7;
  Pass(platform::UiLanguage::English, 6);
  EXPECT_EQ(shown.Text("LabelEEKpCnt"), "42");
  Pass(platform::UiLanguage::English, 99);  // no such analyzer: the master
  EXPECT_EQ(shown.Text("LabelEEKpCnt"), "7");
}

}  // namespace
}  // namespace station
