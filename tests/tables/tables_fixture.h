#pragma once
// Tables loaded from file texts written in the tests.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tables/table_files.h"

namespace station::test {

// A table of the kind loaded from the text (its file's bytes); the load
// must succeed.
inline ProfileTable LoadedTable(TableKind kind, std::string_view text) {
  ProfileTable t;
  t.FileName = "/tables/profile.csv";
  const auto failure = LoadTableFromBytes(t, kind, text, platform::UiLanguage::English);
  EXPECT_FALSE(failure.has_value()) << (failure ? failure->Message.English : "");
  return t;
}

}  // namespace station::test
