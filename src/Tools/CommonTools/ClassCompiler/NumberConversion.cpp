/*
 * Converts decimal text to fixed point by scaling a double, rounding it and keeping the low 32
 * bits. The extent of the number is found by hand first, so strtod is given plain decimal text
 * only.
 */
#include "Tools/CommonTools/ClassCompiler/NumberConversion.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// The decimal number at the start of the text (only that form: no
// hexadecimal, infinities or names); 0 when there is none.
double readDecimal(const char* text) {
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  const char* start = p;
  if (*p == '+' || *p == '-') ++p;
  const char* digits = p;
  while (isDigit(*p)) ++p;
  bool any = p != digits;
  if (*p == '.') {
    ++p;
    const char* fraction = p;
    while (isDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return 0;
  // An exponent counts only when a digit follows: "2e+" reads as 2.
  if (*p == 'e' || *p == 'E') {
    const char* exponent = p + 1;
    if (*exponent == '+' || *exponent == '-') ++exponent;
    if (isDigit(*exponent)) {
      p = exponent;
      while (isDigit(*p)) ++p;
    }
  }
  return std::strtod(std::string(start, p).c_str(), nullptr);
}

uint32_t scaled(const char* text, double scale) {
  double value = readDecimal(text) * scale;
  value = std::trunc(value >= 0 ? value + 0.5 : value - 0.5);
  // An exponent too large for a double, as in "1e999", gives infinity and ends as 0.
  if (!std::isfinite(value)) return 0;
  double low = std::fmod(value, 4294967296.0);
  // Brings negative values into two's complement: -1.5 in 16.16 is -98304, which becomes
  // 4294868992, or 0xFFFE8000.
  if (low < 0) low += 4294967296.0;
  return static_cast<uint32_t>(low);
}

}  // namespace

uint32_t fixedFromText(const char* text) {
  if (std::strcmp(text, "-32768.0") == 0) return 0x80000000u;
  return scaled(text, 65536.0);
}

uint32_t smallFixedFromText(const char* text) { return scaled(text, 256.0); }
