// The software modem's dial strings, dialer timings, transmit level,
// asynchronous framing and rate texts, against values written out by hand.
#include "Communications/Modems/SoftwareModemDialing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// With tone dialling the string starts "WT", with pulse dialling "WP", and a blind call drops the
// "W". In these rows digits, commas, "*", "#", "+", "<", "$" and the letters a to d survive, while
// spaces, brackets, hyphens, ">" and capitals are dropped, so "abcdE" ends as "abcd". An empty
// number still yields its prefixes.
TEST(SoftwareModemDialingTest, TheDialStringKeepsTheDialableCharactersBehindItsPrefixes) {
  struct Case {
    const char* number;
    bool tone;
    bool blind;
    const char* dialed;
  };
  const Case cases[] = {
      {"(555) 123-4567", true, false, "WT5551234567"},
      {"(555) 123-4567", true, true, "T5551234567"},
      {"(555) 123-4567", false, false, "WP5551234567"},
      {"9,,1-800 FLOWERS", true, false, "WT9,,1800"},
      {"*67 #12 +44 <$> abcdE", true, false, "WT*67#12+44<$abcd"},
      {"", true, false, "WT"},
  };
  for (const Case& c : cases) EXPECT_EQ(SoftModemDialString(c.number, c.tone, c.blind), c.dialed) << c.number;

  // Only the first 100 characters are looked at, but all their digits go
  // out: 100 digits and the two prefixes make 102 bytes.
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += char('0' + i % 10);
  // The "999" stands at positions 101 to 103, so a limit applied to the output or set a few
  // characters too high would change this result.
  EXPECT_EQ(SoftModemDialString(hundred + "999", true, false), "WT" + hundred);
}

TEST(SoftwareModemDialingTest, TheDialersTimingsGoBySpeedAndCountry) {
  struct Case {
    uint32_t speed;
    bool japan;
    uint32_t breakTime, makeTime, digitTime;
  };
  // Speeds 0 and 1 share a row of values, and speeds above 3 (7 and 9 here) give the same as 3.
  // Break and make times are 0 outside Japan, and from speed 3 the digit time is 65 in Japan but
  // 60 elsewhere.
  const Case cases[] = {
      {0, true, 66, 33, 210}, {1, true, 66, 33, 210}, {2, true, 33, 13, 100}, {3, true, 33, 13, 65}, {7, true, 33, 13, 65},
      {0, false, 0, 0, 210},  {1, false, 0, 0, 210},  {2, false, 0, 0, 100},  {3, false, 0, 0, 60},  {9, false, 0, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.speed << (c.japan ? " +81" : ""));
    const SoftModemTimings timings = SoftModemDialTimings(c.speed, c.japan);
    EXPECT_EQ(timings.breakTime, c.breakTime);
    EXPECT_EQ(timings.makeTime, c.makeTime);
    EXPECT_EQ(timings.digitTime, c.digitTime);
    // One digit time is expected in both fields, so the table has no column of its own for the gap
    // between digits.
    EXPECT_EQ(timings.interDigitTime, c.digitTime);
    EXPECT_EQ(timings.pauseTime, 0u);
    EXPECT_EQ(timings.signalWaitTimeout, 5000u);
  }
}

TEST(SoftwareModemDialingTest, JapanLowersTheTransmitLevelBy256ToAtMost5120) {
  // The subtraction comes before the cap: 9000 - 256 = 8744 is cut to 5120, while 5376 - 256 lands
  // on 5120 exactly. 100 - 256 would be negative and gives 0.
  const std::pair<int32_t, int32_t> japan[] = {{4096, 3840}, {5376, 5120}, {9000, 5120}, {256, 0}, {100, 0}};
  for (const auto& [level, sent] : japan) EXPECT_EQ(SoftModemTransmitLevel(level, true), sent) << level;
  EXPECT_EQ(SoftModemTransmitLevel(9000, false), 9000);
  EXPECT_TRUE(IsJapanCountryCode("+81"));
  EXPECT_FALSE(IsJapanCountryCode("+1"));
  // The whole code must match; "+81" as a mere prefix is not enough.
  EXPECT_FALSE(IsJapanCountryCode("+810"));
}

TEST(SoftwareModemDialingTest, TheSerialFormatGivesTheAsynchronousFraming) {
  // In these rows the low bits 8, 4, 2 and 1 of the format give 3, 2, 1 and 0 in the two lowest
  // framing bits, and 0x200 with none of them set also gives 3. The two rows without 0x200 are the
  // ones with 0x10 in the framing.
  const std::pair<uint32_t, uint32_t> cases[] = {{0x218, 0x03}, {0x28, 0x1B}, {0x41, 0x14}, {0x214, 0x02},
                                                 {0x212, 0x01}, {0x211, 0x00}, {0x200, 0x03}, {0x268, 0x0B}};
  for (const auto& [format, framing] : cases) EXPECT_EQ(SoftModemAsyncFraming(format), framing) << std::hex << format;
}

TEST(SoftwareModemDialingTest, EveryRateBitHasItsTextAndOtherValuesNone) {
  // A value must be exactly one known bit: 0x3 contains 0x2, yet it has no text.
  const std::pair<uint32_t, const char*> cases[] = {
      {0x2, "75"},       {0x4, "300"},      {0x10, "1200"},     {0x20, "2400"},     {0x100, "9600"},
      {0x400, "14400"},  {0x1000, "19200"}, {0x10000, "28800"}, {0x40000, "33600"}, {0x80000, "36000"},
      {0x3, ""},         {0x0, ""},         {0x1, ""},          {0x100000, ""},
  };
  // The empty rows expect a pointer to "", since EXPECT_STREQ treats a null pointer as different
  // from an empty string.
  for (const auto& [bit, text] : cases) EXPECT_STREQ(SoftModemRateString(bit), text) << std::hex << bit;
}

}  // namespace

namespace {

TEST(SoftwareModemDialingTest, TheDialRecordIsThirteenBigEndianWordsWrittenOutByHand) {
  // The pointer is made up and is only written out as a number, never read through here. Its bytes
  // all differ below the top two, so swapped halves or a wrong byte order would show.
  const char* dial = reinterpret_cast<const char*>(uintptr_t(0x0000123456789ABCull));
  uint8_t record[kSoftModemDialRecordBytes];
  SoftModemDialRecord(record, dial, SoftModemDialTimings(0, true), 0x01020304);
  const uint8_t expected[kSoftModemDialRecordBytes] = {
      0x00, 0x00, 0x00, 0x20,  // dial
      0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC,  // the string's address
      0x00, 0x00, 0x00, 0x42,  // break 66
      0x00, 0x00, 0x00, 0x21,  // make 33
      0x00, 0x00, 0x00, 0xD2,  // digit 210
      0x00, 0x00, 0x00, 0xD2,  // inter-digit 210
      0x00, 0x00, 0x00, 0x00,  // pause
      0x00, 0x00, 0x13, 0x88,  // signal wait 5000
      0x00, 0x00, 0x00, 0x0F,  // detector set-up
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no detectors
      0x01, 0x02, 0x03, 0x04,  // hook handler
  };
  // Vectors make the comparison go by content; two arrays given to EXPECT_EQ would be compared as
  // pointers.
  EXPECT_EQ(std::vector<uint8_t>(record, record + sizeof record), std::vector<uint8_t>(expected, expected + sizeof expected));
}

}  // namespace
