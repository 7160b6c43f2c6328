// Run together with the number and formatting tests in a QApplication under
// LC_ALL=ru_RU.UTF-8: QApplication switches the C library to the user's
// locale, where printf and strtod use ",". The conversions of the system
// must not notice.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "platform/numbers.h"
#include "run/formatting.h"

namespace {

TEST(RussianLocale, CLibraryUsesACommaButTheSystemsConversionsDoNot) {
  ASSERT_NE(QCoreApplication::instance(), nullptr);
  const std::string point = std::localeconv()->decimal_point;
  if (point != ",") {
    GTEST_SKIP() << "The locale ru_RU.UTF-8 is not installed (decimal point \"" << point
                 << "\"): the number tests ran, but not under a comma locale. "
                    "scripts/test-all generates it when run as root.";
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", 1.5);
  EXPECT_STREQ(buf, "1,5");  // the trap is live in this process

  EXPECT_EQ(platform::FixedPointText(1.5, 1), "1.5");
  EXPECT_EQ(station::FormatFixed6(-3.14159), " -3.14");
  EXPECT_EQ(station::FormatTimeColumn(5025.75, station::TimeFormat::Minutes), "     83.7625");
  EXPECT_EQ(platform::ParseReal("1.5"), 1.5);
  EXPECT_EQ(platform::ParseNumber("1.5"), 1.5);
  EXPECT_FALSE(platform::ParseNumber("1,5").has_value());
  EXPECT_FALSE(platform::ParseReal("1,5").has_value());
}

}  // namespace
