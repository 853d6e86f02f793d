// The ROM image's head: written, read back, and against bytes set down by
// hand from its layout.
#include "monitor/HostedInit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// j 0xBFC0001C, two nops, "ZUZ MONITOR ", a zero word.
const Monitor::RomHead kHandWritten = {0x0B, 0xF0, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0,  'Z', 'U',
                                       'Z',  ' ',  'M',  'O',  'N', 'I', 'T', 'O', 'R', ' ', 0, 0, 0, 0};

TEST(HostedInitTest, TheHeadJumpsOverItselfToTheBootCode) {
  EXPECT_EQ(Monitor::EncodeRomHead(), kHandWritten);
  std::string error;
  EXPECT_EQ(Monitor::DecodeRomHead(kHandWritten.data(), kHandWritten.size(), Monitor::kResetAddress, error),
            std::optional<uint32_t>(0xBFC0001C));
  // Another base: the jump follows it.
  const Monitor::RomHead other = Monitor::EncodeRomHead(0x9FC00000);
  EXPECT_EQ(Monitor::DecodeRomHead(other.data(), other.size(), 0x9FC00000, error), std::optional<uint32_t>(0x9FC0001C));
}

TEST(HostedInitTest, BytesThatAreNoHeadAreRefusedWithTheirReason) {
  struct Case {
    const char* what;
    uint32_t offset;
    uint8_t byte;
    const char* error;
  };
  const Case cases[] = {
      {"another tag", 12, 'X', "the ROM image has no monitor tag"},
      {"the trailing space of the tag", 23, 0, "the ROM image has no monitor tag"},
      {"a delay slot that is not a nop", 7, 1, "the ROM head's filler words are not zero"},
      {"a last word that is not zero", 27, 1, "the ROM head's filler words are not zero"},
      {"no jump (jal)", 0, 0x0F, "the ROM head does not jump over itself"},
      {"a jump into the head", 3, 0x03, "the ROM head does not jump over itself"},
  };
  for (const Case& c : cases) {
    Monitor::RomHead head = kHandWritten;
    head[c.offset] = c.byte;
    std::string error;
    EXPECT_FALSE(Monitor::DecodeRomHead(head.data(), head.size(), Monitor::kResetAddress, error)) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
  std::string error;
  EXPECT_FALSE(Monitor::DecodeRomHead(kHandWritten.data(), 27, Monitor::kResetAddress, error));
  EXPECT_EQ(error, "the ROM image is shorter than its 28-byte head");
}

}  // namespace
