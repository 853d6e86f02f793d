// NumberParts: the decimal form of a number, through which integers,
// fixed-point values and doubles reach the number formatter and come back
// from it. `decimalNumber` holds ASCII digits as 16-bit characters: first
// the integral digits (most significant first, no leading zeros but a
// single 0), then the fraction digits, then the exponent digits.
//
// Native callers pass it by host pointer (an out-record), so it is a plain
// record and never stored in simulated memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct NumberParts {
  static constexpr uint32_t kCapacity = 100;

  uint8_t notANumber = 0;
  uint8_t infinity = 0;
  uint8_t mantissaNegative = 0;
  uint8_t exponentNegative = 0;
  uint32_t integralLength = 0;
  uint32_t fractionalLength = 0;
  uint32_t exponentLength = 0;
  std::array<uint16_t, kCapacity> decimalNumber{};

  // Zeroes the flags and the lengths (the digits are left as they are).
  void Clear() {
    notANumber = infinity = mantissaNegative = exponentNegative = 0;
    integralLength = fractionalLength = exponentLength = 0;
  }
  uint32_t Length() const { return integralLength + fractionalLength + exponentLength; }
  // Appends one digit character to the record; false when it is full.
  bool Append(uint16_t digit) {
    if (Length() >= kCapacity) return false;
    decimalNumber[Length()] = digit;
    return true;
  }
  // The three runs of digits, as characters.
  std::u16string Integral() const { return Run(0, integralLength); }
  std::u16string Fraction() const { return Run(integralLength, fractionalLength); }
  std::u16string Exponent() const { return Run(integralLength + fractionalLength, exponentLength); }

 private:
  std::u16string Run(uint32_t start, uint32_t count) const {
    std::u16string run;
    for (uint32_t i = start; i < start + count && i < kCapacity; ++i) run.push_back(char16_t(decimalNumber[i]));
    return run;
  }
};
