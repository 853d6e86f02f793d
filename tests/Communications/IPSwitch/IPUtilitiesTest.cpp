// Dotted-decimal text to addresses and back.
#include "Communications/IPSwitch/IPUtilities.h"

#include <gtest/gtest.h>

namespace {

TEST(IPUtilitiesTest, TextToIPAddress) {
  struct Case {
    const char* text;
    uint32_t address;
  } cases[] = {
      {" 10 . 0 . 0 . 1", 0x0A000001},
      {"1.2.3.4", 0x01020304},
      {"1.2.3.4.", 0x01020304},
      {"1..3.4", 0x01000304},
      {"\t192.168.0.1", 0xC0A80001},
      {"255.255.255.255", 0xFFFFFFFF},
      {"0.0.0.0", 0},
      {"256.1.1.1", 0},
      {"1.2.3.256", 0},
      {"1.2.3.0004", 0x01020304},    // leading zeros are digits like any
      {"1.2.3.99999999999", 0},      // a long part is too big, not wrapped
      {"1.2.3", 0},
      {"1.2.3.4.5", 0},
      {"1.2.3.4x", 0},
      {"a.b.c.d", 0},
      {"", 0},
      {"1.2.3.4        9", 0x01020304},  // the 16th character is not looked at
      {"1.2.3.4       9", 0x01020331},   // the 15th is, and blanks inside a part are skipped
  };
  for (const Case& c : cases) EXPECT_EQ(TextToIPAddress(c.text), c.address) << '"' << c.text << '"';
}

TEST(IPUtilitiesTest, IPAddressToTextAndBack) {
  EXPECT_EQ(IPAddressToText(0xC0A80001), "192.168.0.1");
  EXPECT_EQ(IPAddressToText(0), "0.0.0.0");
  EXPECT_EQ(IPAddressToText(0xFFFFFFFF), "255.255.255.255");
  for (uint32_t a : {0x0A000202u, 0x7F000001u, 0x01020304u, 0xC0000201u})
    EXPECT_EQ(TextToIPAddress(IPAddressToText(a)), a);
}

}  // namespace
