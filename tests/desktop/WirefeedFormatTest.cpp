#include <cstdio>
#include <gtest/gtest.h>

#include "desktop/Wirefeed/FastLoad.h"
#include "desktop/Wirefeed/WirefeedOptions.h"

namespace {

using namespace wirefeed;

TEST(WirefeedNumberTest, ReadsEveryNotation) {
  struct Case {
    const char* text;
    std::optional<uint32_t> value;
  };
  const Case cases[] = {
      {"$b3c40000", 0xB3C40000}, {"0xB3C40000", 0xB3C40000}, {"0Xb3c40000", 0xB3C40000},
      {"3015966720", 0xB3C40000}, {"0b101", 5},             {"017", 15},
      {"0", 0},                   {"-1", 0xFFFFFFFF},       {"-$10", 0xFFFFFFF0},
      {"4294967295", 0xFFFFFFFF}, {"12x", std::nullopt},    {"", std::nullopt},
      {"$", std::nullopt},        {"0x", std::nullopt},     {"08", std::nullopt},
      {"0b2", std::nullopt},      {"4294967296", std::nullopt}, {"x1", std::nullopt},
      {"--1", std::nullopt},      {" 1", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(WirefeedOptionsTest, ComparesOptionsWithoutCase) {
  WirefeedOptions o;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"-SYSROM", "-Delay", "3", "-Port", "com1", "-CARD2", "-P", "-base", "$100",
                                "-ZeroTerm", "-Reboot", "-Debug", "-Politely", "-speed", "57600", "image.bin"},
                               o, error))
      << error;
  EXPECT_TRUE(o.systemRom);
  EXPECT_EQ(o.flashDelaySeconds, 3u);
  EXPECT_EQ(o.port, "com1");
  EXPECT_EQ(o.cardSlot, 2);
  EXPECT_TRUE(o.timingReport);
  EXPECT_EQ(o.base, 0x100u);
  EXPECT_TRUE(o.zeroTerminator && o.reboot && o.verbose && o.politely);
  EXPECT_EQ(o.newSpeed, 57600u);
  EXPECT_EQ(o.baud, 38400u);  // raised only once the device confirms
  EXPECT_EQ(o.dataFile, "image.bin");
}

// The frame header for the 10-byte file at 0xB3C40000: its buffer is the 10
// bytes and 0x40000 more, 0x4000A bytes, announced as 0x4000C.
TEST(FastLoadTest, HeaderBytesAsWrittenOut) {
  const std::array<uint8_t, 9> expected = {0x53, 0xB3, 0xC4, 0x00, 0x00, 0x00, 0x04, 0x00, 0x0C};
  EXPECT_EQ(FastLoadHeader(0xB3C40000, LoadLength(0x4000A, false)), expected);
  const std::array<uint8_t, 9> terminated = {0x53, 0x00, 0x10, 0x00, 0x00, 0x00, 0x04, 0x00, 0x10};
  EXPECT_EQ(FastLoadHeader(0x100000, LoadLength(0x4000A, true)), terminated);
}

TEST(FastLoadTest, LengthPadsToWordsAndTheTerminator) {
  EXPECT_EQ(LoadLength(10, false), 12u);  // two padding bytes
  EXPECT_EQ(LoadLength(10, true), 16u);   // six
  EXPECT_EQ(LoadLength(12, false), 12u);
  EXPECT_EQ(LoadLength(12, true), 16u);
  EXPECT_EQ(LoadLength(0, false), 0u);
}

TEST(FastLoadTest, LaneSumsPerByteLane) {
  const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};  // the last three go to lanes 0, 1, 2
  EXPECT_EQ(LaneSums(bytes, sizeof bytes), (std::array<uint16_t, 4>{6, 8, 10, 4}));
  std::vector<uint8_t> ones(1032, 0xFF);  // 258 x 0xFF per lane = 0x100FE
  EXPECT_EQ(LaneSums(ones.data(), ones.size()), (std::array<uint16_t, 4>{0x00FE, 0x00FE, 0x00FE, 0x00FE}));
}

TEST(FastLoadTest, EstimatesTheTransferTime) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.2f", TransferSeconds(0x4000A, 38400, 1, 'N'));
  EXPECT_STREQ(text, "116.06");
  EXPECT_DOUBLE_EQ(TransferSeconds(9600, 9600, 1, 'E'), 18.0);
  EXPECT_DOUBLE_EQ(TransferSeconds(9600, 9600, 2, 'n'), 18.0);
}

TEST(FastLoadTest, RecognisesTheMonitorBlock) {
  struct Case {
    std::array<uint32_t, 4> words;
    bool monitor;
  };
  const Case cases[] = {
      {{0x0BF00088, 0, 1, 2}, true},
      {{0x08F00088, 0, 0, 0}, true},
      {{0x08F00007, 0, 0x5A555A20, 0}, true},
      {{0x08F00007, 0, 0, 0x5A555A20}, true},
      {{0x08F00088, 1, 0, 0}, false},
      {{0x08F00007, 0, 0, 0}, false},
      {{0x08F00007, 0, 0x5A555A21, 0}, false},
      {{0x0BF00007, 0, 0x5A555A20, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CarriesMonitorSignature(c.words), c.monitor) << std::hex << c.words[0];
}

// The monitor's ROM head: a jump, two no-operation words, "ZUZ MONITOR ".
TEST(FastLoadTest, ReadsTheWordsOfARomHead) {
  const uint8_t head[] = {0x08, 0xF0, 0x00, 0x07, 0, 0, 0, 0, 0, 0, 0, 0, 'Z', 'U', 'Z', ' ', 'M', 'O'};
  auto words = LeadingWords(head, sizeof head);
  EXPECT_EQ(words, (std::array<uint32_t, 4>{0x08F00007, 0, 0, 0x5A555A20}));
  EXPECT_TRUE(CarriesMonitorSignature(words));
  EXPECT_EQ(LeadingWords(head, 5), (std::array<uint32_t, 4>{0x08F00007, 0, 0, 0}));
}

}  // namespace
