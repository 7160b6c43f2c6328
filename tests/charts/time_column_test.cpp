/*
 * Tests ParseTimeColumnByHeading, which reads a time field in the unit its column heading names,
 * and TimeFormatOfHeading, which finds that unit from the heading. An unreadable field under a
 * known heading gives none, while any unknown heading reads every field as 0. The second test
 * takes each of the five recorder formats, cuts the time column's heading out of a Raw heading
 * line, and checks that the heading is recognised and that what FormatTimeColumn writes reads
 * back.
 */
#include "charts/time_column.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "run/result_files.h"

namespace {

using namespace station;

TEST(TimeColumnByHeading, ReadsEveryFormUnderItsOwnHeading) {
  struct Case {
    const char* text;
    const char* heading;
    std::optional<double> seconds;
  };
  for (const Case& c : {
           // Units scale the number: "1.50" under Time,m is 1.5 × 60 = 90 s, "0.25" under Time,d
           // is 0.25 × 86400 = 21600 s, and "01:02:03.45" is 3600 + 120 + 3.45 = 3723.45 s.
           Case{"        12.5", "      Time,s", 12.5},
           Case{"        1.50", "      Time,m", 90},
           Case{"     1.50000", "      Time,h", 5400},
           Case{"        0.25", "      Time,d", 21600},
           Case{" 01:02:03.45", "        Time", 3723.45},
           Case{" 123:04:05.6", "        Time", 443045.6},
           Case{" 12345:06:07", "        Time", 44442367},
           Case{"  0:00:00.00", "        Time", 0},  // a true 0 is a time, not a failure
           Case{"        0.00", "      Time,s", 0},
           Case{"       -5.00", "      Time,s", -5},
           // Unreadable fields under a known heading: none, never 0.
           Case{"            ", "        Time", std::nullopt},
           Case{"            ", "      Time,s", std::nullopt},
           Case{"", "      Time,s", std::nullopt},
           Case{"        12,5", "      Time,s", std::nullopt},
           Case{"  1:2x:45.75", "        Time", std::nullopt},  // minutes not digits: not the hours alone
           Case{"     5025.75", "        Time", std::nullopt},
           Case{"  1:23:45.75", "      Time,s", std::nullopt},
           Case{"      1e305", "      Time,d", std::nullopt},  // days beyond any finite number of seconds
           // An unknown heading reads every field as 0.
           Case{"        12.5", "       Drt,s", 0},
           Case{"        12.5", "     Time,s ", 0},
           Case{"        12.5", "            ", 0},
           Case{"garbage", "Time", 0},
       }) {
    const auto got = ParseTimeColumnByHeading(c.text, c.heading);
    // Presence is compared first, so an empty result is never dereferenced below.
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << '"' << c.text << "\" under \"" << c.heading << '"';
    if (got) {
      EXPECT_DOUBLE_EQ(*got, *c.seconds) << '"' << c.text << '"';
    }
  }
}

TEST(TimeColumnByHeading, KnowsTheHeadingOfEveryFormTheRecorderWrites) {
  for (int f = 0; f < 5; ++f) {
    const auto format = TimeFormatFromIndex(f);
    // Takes the slice at 16, 27 of the heading line, where the time column's heading sits.
    const std::string heading = LineColumns(ColumnHeading(ResultFileKind::Raw, format), 16, 27);
    EXPECT_EQ(TimeFormatOfHeading(heading), format) << heading;
    // And what the recorder writes under it reads back.
    const auto seconds = ParseTimeColumnByHeading(FormatTimeColumn(5025.75, format), heading);
    ASSERT_TRUE(seconds.has_value()) << heading;
    // Formats round, so the tolerance is 0.01: 5025.75 s in hours is 1.39604 to five places, which
    // reads back as about 5025.744 s.
    EXPECT_NEAR(*seconds, 5025.75, 0.01) << heading;
  }
  // A CLK heading, or a Raw heading with no time format, names no time format.
  EXPECT_EQ(TimeFormatOfHeading(LineColumns(ColumnHeading(ResultFileKind::Clk, TimeFormat::Seconds), 16, 27)),
            std::nullopt);
  EXPECT_EQ(TimeFormatOfHeading(LineColumns(ColumnHeading(ResultFileKind::Raw, std::nullopt), 16, 27)),
            std::nullopt);
}

}  // namespace
