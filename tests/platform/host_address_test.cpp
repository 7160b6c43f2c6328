// The computer's own host name and address as the operating system gives
// them.

#include "platform/host_address.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(HostAddress, DottedAddressesAndTheSystemsAnswers) {
  for (const char* yes : {"0.0.0.0", "127.0.0.1", "255.255.255.255"}) EXPECT_TRUE(IsDottedIPv4(yes)) << yes;
  for (const char* no : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "0x7f.0.0.1", "a.b.c.d", " 1.2.3.4"}) {
    EXPECT_FALSE(IsDottedIPv4(no)) << no;
  }
  EXPECT_EQ(FirstIPv4Address("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(FirstIPv4Address("localhost"), "127.0.0.1");
  const auto name = LocalHostName();
  if (name) {
    EXPECT_FALSE(name->empty());
    EXPECT_LE(name->size(), 256u);
  }
}

}  // namespace
