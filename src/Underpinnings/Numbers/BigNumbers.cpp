#include "Underpinnings/Numbers/BigNumbers.h"

#include "Underpinnings/Debugging/DebugLog.h"

namespace {

// Digit i of an n-word number, counted from the least significant.
uint32_t digitAt(const uint32_t* words, int32_t n, int32_t i) {
  uint32_t word = words[n - 1 - i / 2];
  return (i & 1) ? word >> 16 : word & 0xFFFF;
}

void setDigit(uint32_t* words, int32_t n, int32_t i, uint32_t digit) {
  uint32_t& word = words[n - 1 - i / 2];
  word = (i & 1) ? (word & 0x0000FFFF) | (digit << 16) : (word & 0xFFFF0000) | digit;
}

// Adds digit * b into the result from digit position `at`, then carries
// upwards as far as the result reaches.
void addScaledDigits(uint32_t digit, const uint32_t* b, int32_t bWords, uint32_t* result, int32_t resultWords,
                     int32_t at) {
  const int32_t resultDigits = 2 * resultWords;
  int32_t count = 2 * bWords;
  if (count > resultDigits - at) count = resultDigits - at;
  uint32_t carry = 0;
  int32_t k = at;
  // At most 0xFFFF + 0xFFFF * 0xFFFF + 0xFFFF = 0xFFFFFFFF: no overflow.
  for (int32_t j = 0; j < count; ++j, ++k) {
    uint32_t t = digitAt(result, resultWords, k) + digit * digitAt(b, bWords, j) + carry;
    setDigit(result, resultWords, k, t & 0xFFFF);
    carry = t >> 16;
  }
  for (; carry != 0 && k < resultDigits; ++k) {
    uint32_t t = digitAt(result, resultWords, k) + carry;
    setDigit(result, resultWords, k, t & 0xFFFF);
    carry = t >> 16;
  }
}

}  // namespace

void mulBigNumUnsigned(const uint32_t* a, const uint32_t* b, uint32_t* result, int32_t aWords, int32_t bWords,
                       int32_t resultWords) {
  if (resultWords <= 0) return;
  for (int32_t i = 0; i < resultWords; ++i) result[i] = 0;
  if (aWords <= 0 || bWords <= 0) return;
  const int32_t aDigits = 2 * aWords;
  for (int32_t i = 0; i < aDigits && i < 2 * resultWords; ++i) {
    uint32_t digit = digitAt(a, aWords, i);
    if (digit != 0) addScaledDigits(digit, b, bWords, result, resultWords, i);
  }
}

uint16_t divModBigNumUnsigned(uint32_t* number, uint16_t divisor, int32_t words) {
  if (divisor == 0) {
    if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "divisor != 0");
    return 0;
  }
  if (divisor == 1 || words <= 0) return 0;
  // The remainder stays below the divisor, so remainder * 65536 + digit
  // fits 32 bits.
  uint32_t remainder = 0;
  for (int32_t i = 2 * words - 1; i >= 0; --i) {
    remainder = (remainder << 16) | digitAt(number, words, i);
    setDigit(number, words, i, remainder / divisor);
    remainder %= divisor;
  }
  return static_cast<uint16_t>(remainder);
}
