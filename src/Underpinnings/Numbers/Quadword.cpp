#include "Underpinnings/Numbers/Quadword.h"

#include "Underpinnings/Numbers/BigNumbers.h"

namespace {

// Computed in unsigned arithmetic: the magnitude of INT32_MIN is 2^31.
uint32_t magnitude(int32_t n) { return 0u - static_cast<uint32_t>(n); }

Quadword extended(const Doubleword& d) {
  const uint32_t sign = d.high < 0 ? 0xFFFFFFFF : 0;
  return Quadword{{sign, sign, static_cast<uint32_t>(d.high), d.low}};
}

// words += addend + carryIn, word by word from the least significant.
void addWithCarry(uint32_t* words, const uint32_t* addend, uint32_t carryIn) {
  uint32_t carry = carryIn;
  for (int i = 3; i >= 0; --i) {
    const uint32_t sum = words[i] + addend[i];
    const uint32_t withCarry = sum + carry;
    carry = (sum < words[i]) | (withCarry < sum);
    words[i] = withCarry;
  }
}

}  // namespace

Quadword& Quadword::neg() {
  const uint32_t zero[4] = {0, 0, 0, 0};
  for (uint32_t& word : words) word = ~word;
  addWithCarry(words, zero, 1);
  return *this;
}

Quadword& Quadword::operator+=(int32_t n) { return n < 0 ? *this -= magnitude(n) : *this += static_cast<uint32_t>(n); }

Quadword& Quadword::operator+=(uint32_t n) {
  const uint32_t addend[4] = {0, 0, 0, n};
  addWithCarry(words, addend, 0);
  return *this;
}

Quadword& Quadword::operator+=(const Doubleword& d) { return *this += extended(d); }

Quadword& Quadword::operator+=(const Quadword& q) {
  addWithCarry(words, q.words, 0);
  return *this;
}

Quadword& Quadword::operator-=(int32_t n) { return n < 0 ? *this += magnitude(n) : *this -= static_cast<uint32_t>(n); }

Quadword& Quadword::operator-=(uint32_t n) { return *this -= Quadword{{0, 0, 0, n}}; }

Quadword& Quadword::operator-=(const Doubleword& d) { return *this -= extended(d); }

// Subtraction as addition of the complement with a carry in of 1.
Quadword& Quadword::operator-=(const Quadword& q) {
  const uint32_t complement[4] = {~q.words[0], ~q.words[1], ~q.words[2], ~q.words[3]};
  addWithCarry(words, complement, 1);
  return *this;
}

Quadword& Quadword::operator*=(const Quadword& q) {
  // The product must not overlap its operands, and q may be this very one.
  const Quadword a = *this, b = q;
  mulBigNumUnsigned(a.words, b.words, words, 4, 4, 4);
  return *this;
}
