/*
 * Checks the conversion of decimal text to 32-bit fixed-point numbers with 16 and with 8 fraction
 * bits, against a table of expected bit patterns.
 */
#include "Tools/CommonTools/ClassCompiler/NumberConversion.h"

#include <gtest/gtest.h>

namespace {

// Reading stops at the first character that does not fit, so "1e" gives 1. Negative values are
// two's complement: -1.5 times 256 is -384, or 0xFFFFFE80.
TEST(NumberConversion, FixedPoint) {
  struct Case {
    const char* text;
    uint32_t fixed;
    uint32_t smallFixed;
  } cases[] = {
      {"1", 0x10000, 0x100},
      {"-32768.0", 0x80000000u, 0xFF800000u},
      {"-32768", 0x80000000u, 0xFF800000u},
      {"0.5", 0x8000, 0x80},
      {" -1.5", 0xFFFE8000u, 0xFFFFFE80u},
      {"2.5e1xyz", 0x190000, 0x1900},
      {"1e", 0x10000, 0x100},
      {".25", 0x4000, 0x40},
      {"abc", 0, 0},
      {"", 0, 0},
      {"0.00390625", 0x100, 1},
      {"0.001953125", 0x80, 1},  // half of 1/256: away from zero
      {"-0.001953125", 0xFFFFFF80u, 0xFFFFFFFFu},
      {"65536", 0, 0x1000000},  // only the low 32 bits remain
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fixedFromText(c.text), c.fixed) << c.text;
    EXPECT_EQ(smallFixedFromText(c.text), c.smallFixed) << c.text;
  }
}

}  // namespace
