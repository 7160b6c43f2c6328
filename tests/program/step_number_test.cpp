#include <gtest/gtest.h>

#include "program/step_number.h"

namespace station {
namespace {

TEST(StepRowNumber, AcceptsPlainDecimals) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"0", 0.0},       {"10", 10.0},    {"-10", -10.0}, {"+2", 2.0},        {"14.4", 14.4},
      {"0.15", 0.15},   {".5", 0.5},     {"5.", 5.0},    {"-.5", -0.5},      {"00012", 12.0},
      {"28147497", 28147497.0},          {"-0", 0.0},    {"1.7976931348623157", 1.7976931348623157},
  };
  for (const Case& c : cases) {
    const auto v = ParseStepRowNumber(c.text);
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
  }
}

TEST(StepRowNumber, RefusesEverythingElse) {
  // Restored texts come unfiltered from settings and program files: nothing
  // but a plain decimal may pass, least of all a value that is not finite.
  const char* cases[] = {"",     "-",     "+",     ".",     "-.",    "1.2.3", "1,5",  " 1",   "1 ",
                         "1e3",  "1E3",   "0x10",  "$10",   "nan",   "NaN",   "inf",  "-inf", "infinity",
                         "--1",  "+-1",   "1-",    "12a",   "a12",   "1.5V",  "\t1",  "١",
                         // too large for a double
                         "1000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
                         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000"};
  for (const char* text : cases) EXPECT_FALSE(ParseStepRowNumber(text).has_value()) << text;
}

}  // namespace
}  // namespace station
