/*
 * Builds 64-bit multiplication and shifts from two 32-bit halves; the shifts split by count
 * because C++ leaves shifting a 32-bit word by 32 or more undefined.
 */
#include "Underpinnings/Numbers/Doubleword.h"

#include "Underpinnings/Numbers/BigNumbers.h"

namespace {

// The magnitude of a negative count, without overflowing for the most
// negative one; anything from 64 on shifts everything out alike.
int32_t reversedCount(int32_t n) { return n < -63 ? 64 : -n; }

}  // namespace

Doubleword& Doubleword::operator*=(const Doubleword& other) {
  // Copied most significant word first, as mulBigNumUnsigned expects; the copies also let a number
  // be multiplied by itself.
  const uint32_t a[2] = {static_cast<uint32_t>(high), low};
  const uint32_t b[2] = {static_cast<uint32_t>(other.high), other.low};
  uint32_t product[2];
  mulBigNumUnsigned(a, b, product, 2, 2, 2);
  high = static_cast<int32_t>(product[0]);
  low = product[1];
  return *this;
}

Doubleword& Doubleword::operator<<=(int32_t n) {
  if (n < 0) return *this >>= reversedCount(n);
  const uint32_t h = static_cast<uint32_t>(high);
  if (n >= 64) {
    high = 0;
    low = 0;
  } else if (n >= 32) {
    high = static_cast<int32_t>(low << (n - 32));
    low = 0;
  } else if (n > 0) {
    // With n = 4, the top 4 bits of low become the bottom 4 of high. A count of 0 must not get
    // here: low would be shifted by 32.
    high = static_cast<int32_t>((h << n) | (low >> (32 - n)));
    low <<= n;
  }
  return *this;
}

Doubleword& Doubleword::operator>>=(int32_t n) {
  if (n < 0) return *this <<= reversedCount(n);
  if (n >= 64) {
    high >>= 31;
    low = static_cast<uint32_t>(high);
  } else if (n >= 32) {
    // Taken before high is overwritten by its sign.
    low = static_cast<uint32_t>(high >> (n - 32));
    high >>= 31;
  } else if (n > 0) {
    low = (low >> n) | (static_cast<uint32_t>(high) << (32 - n));
    high >>= n;
  }
  return *this;
}
