// The monitor's formatting, character output and line editor, through the
// console on an in-process line.
#include "monitor/istdio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "monitor/ConsoleLines.h"

namespace {

using namespace monitortest;

class IstdioTest : public ::testing::Test, public ConsoleFixture {};

std::string Format(const char* format, uint32_t value) {
  char text[128];
  const int produced = Monitor::sprintf(text, format, value);
  EXPECT_EQ(produced, int(std::string(text).size())) << format;
  return text;
}

TEST_F(IstdioTest, IntegerConversionsAndTheDefaultRadix) {
  struct Case {
    const char* format;
    uint32_t radix;
    uint32_t value;
    const char* expected;
  };
  const Case cases[] = {
      {"%08v", 16, 0x1234, "00001234"},
      {"%08v", 10, 0x1234, "0000004660"},
      {"%08v", 8, 0x1234, "00000011064"},
      {"%.4v", 16, 0xAB, "  ab"},  // no width: the precision is the width
      {"%04.4v", 16, 0xFFFFFFFF, "ffff"},
      {"%v", 0, 255, "ff"},  // no radix chosen: 16
      {"%d", 16, 0x80000000, "-2147483648"},
      {"%D", 16, 0xFFFFFFFF, "-1"},
      {"%5d", 16, 42, "   42"},
      {"%-5d|", 16, 42, "42   |"},
      {"%05u", 16, 42, "00042"},
      {"%u", 16, 0xFFFFFFFF, "4294967295"},
      {"%o", 16, 8, "10"},
      {"%x", 16, 0xBEEF, "beef"},
      {"%08X", 16, 0xBEEF, "0000BEEF"},
      {"%lx", 16, 0x10, "10"},
      {"%.2x", 16, 0x1234, "34"},
      {"%.0x", 16, 0x1234, "1234"},
      {"%.8x", 16, 0x1234, "1234"},
      {"%c", 16, 0x141, "A"},
      {"%3c", 16, 'z', "  z"},
      {"100%%", 16, 0, "100%"},
      {"%q", 16, 0, "q"},
  };
  for (const Case& c : cases) {
    Monitor::default_base = c.radix;
    EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format << " radix " << c.radix;
  }
  EXPECT_EQ(Monitor::default_base, 16u) << "a %v with no radix selects 16";
}

TEST_F(IstdioTest, TextAndFloatingConversions) {
  char text[64];
  Monitor::sprintf(text, "%-6s|%.1s|%s|%3s", "ab", "ab", static_cast<const char*>(nullptr), "abcd");
  EXPECT_STREQ(text, "ab    |a|<NULL>|abcd");
  Monitor::sprintf(text, "%f|%.1f|%-7.2e|", 1.5, 2.25, 1000.0);
  EXPECT_STREQ(text, "    1.500|      2.2|1.00e+03|");
  EXPECT_EQ(Monitor::sprintf(text, ""), 0);
  EXPECT_STREQ(text, "");
}

TEST_F(IstdioTest, SprintnPadsWithZerosAndSignsNegativeRadixes) {
  struct Case {
    uint32_t value;
    int32_t radix;
    int32_t width;
    const char* expected;
  };
  const Case cases[] = {{0x1F, 16, 4, "001f"}, {0xFFFFFFFF, -10, 0, "-1"}, {0xFFFFFFFF, 10, 0, "4294967295"},
                        {5, -10, 3, "005"},    {0xFFFFFFFB, -10, 3, "-05"}, {0, 8, 0, "0"}};
  for (const Case& c : cases) {
    char text[40] = {};
    char* end = Monitor::sprintn(c.value, c.radix, c.width, text);
    EXPECT_EQ(std::string(text, end), c.expected) << c.value << " radix " << c.radix;
  }
}

TEST_F(IstdioTest, FormattingKeepsTheCallersInterruptState) {
  MaskAllInterrupts();
  const ProcessorModeBits before = CurrentProcessorMode();
  Monitor::printf("x");
  EXPECT_EQ(CurrentProcessorMode(), before);
}

TEST_F(IstdioTest, OutputExpandsTabsAndTranslatesNewlines) {
  EXPECT_EQ(Monitor::printf("abc\tx\n\ty\n"), 9) << "characters formatted, not sent";
  EXPECT_EQ(a.TakeSent(), "abc     x\r\n        y\r\n");
  Monitor::puts(nullptr);
  Monitor::putc('\n', Monitor::stdout);  // unchanged
  EXPECT_EQ(a.TakeSent(), "<NULL>\n");
  for (int c : {int('a'), int('\b'), int('\t'), int('\n'), int('\f'), int('\r'), 1, 0x7F, 0xFF}) Monitor::showchar(c);
  EXPECT_EQ(a.TakeSent(), "a\\b\\t\\n\\f\\r\\001\\177\\377");
}

TEST_F(IstdioTest, TheLineEditor) {
  struct Case {
    const char* name;
    std::string typed;
    std::string line;
    std::string echo;
  };
  const Case cases[] = {
      {"plain", "dump 100\r", "dump 100", "dump 100\r\n"},
      {"newline ends too", "ab\n", "ab", "ab\r\n"},
      {"backspace and delete", "abc\b\x7F" "d\r", "ad", "abc\b \b\b \bd\r\n"},
      {"backspace on an empty line", "\bx\r", "x", "x\r\n"},
      {"control-U", "ab\x15" "cd\r", "cd", "ab^U\r\n? cd\r\n"},
      {"control-U on an empty line", "\x15" "cd\r", "cd", "cd\r\n"},
      {"tab is a space", "a\tb\r", "a b", "a b\r\n"},
      {"control-V quotes", "a\x16\x01" "b\r", "a\x01" "b", "a\\001b\r\n"},
      {"other control characters ring", "a\x02" "b\r", "ab", "a\ab\r\n"},
  };
  for (const Case& c : cases) {
    a.Type(c.typed);
    char buffer[Monitor::kLineBufferSize];
    ASSERT_EQ(Monitor::gets(buffer), buffer) << c.name;
    EXPECT_EQ(std::string(buffer), c.line) << c.name;
    EXPECT_EQ(a.TakeSent(), c.echo) << c.name;
  }
}

TEST_F(IstdioTest, TheLineHoldsAtMost125Characters) {
  a.Type(std::string(126, 'x') + "\r");
  char buffer[Monitor::kLineBufferSize];
  Monitor::gets(buffer);
  EXPECT_EQ(std::string(buffer), std::string(125, 'x'));
  EXPECT_EQ(a.TakeSent(), std::string(125, 'x') + "\a\r\n");
}

TEST_F(IstdioTest, ControlPEndsTheLineForHistoryAndEditLineContinuesAText) {
  char buffer[Monitor::kLineBufferSize];
  a.Type("ab\x10");
  EXPECT_EQ(Monitor::gets(buffer), nullptr);
  EXPECT_EQ(std::string(buffer), "\x10");
  a.TakeSent();

  std::strcpy(buffer, "dump");
  a.Type(" 10\r");
  EXPECT_EQ(Monitor::edit_line(buffer), buffer);
  EXPECT_EQ(std::string(buffer), "dump 10");
  EXPECT_EQ(a.TakeSent(), "dump 10\r\n");
}

TEST_F(IstdioTest, SingleCharacterReads) {
  a.Type("\xC1\xC2");
  EXPECT_EQ(Monitor::getchar(), 0x41) << "seven bits";
  EXPECT_EQ(Monitor::getc(Monitor::stdin), 0xC2) << "all eight";
  EXPECT_EQ(Monitor::getcnow(), 0) << "nothing waiting";
  a.Type("z");
  Monitor::scandevs();
  EXPECT_EQ(Monitor::getcnow(), 'z');
  EXPECT_EQ(Monitor::icb[0].icb_flags & Monitor::F_NBLOCK, 0u);
}

}  // namespace
