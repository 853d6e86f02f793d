/*
 * Computes rounded-up logarithms by repeated multiplication, reverses bytes in place and ends the
 * tool on a failed allocation.
 */
#include "Tools/CommonTools/Shared/BitsAndBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int32_t ceilLog(uint32_t x, uint32_t base) {
  if (x == 0) return -1;
  int32_t n = 0;
  // 64 bits wide, because for x above 2^31 the power reaches 2^32, which would wrap to 0 in 32
  // bits and never end the loop.
  uint64_t power = 1;
  while (power < x) {
    power *= base;
    ++n;
  }
  return n;
}

void reverseBytes(void* address, int count) {
  auto* bytes = static_cast<unsigned char*>(address);
  std::reverse(bytes, bytes + count);
}

}  // namespace

int32_t ceilLog2(uint32_t x) { return ceilLog(x, 2); }
int32_t ceilLog10(uint32_t x) { return ceilLog(x, 10); }
int32_t ceilLog16(uint32_t x) { return ceilLog(x, 16); }

// 0x80000001 has the logarithm 32, and a shift by 32 is undefined, so that case is ruled out
// first.
bool isPowerOfTwo(uint32_t x) { return x != 0 && ceilLog2(x) < 32 && x == (1u << ceilLog2(x)); }

void swapHalfwordBytes(void* address) { reverseBytes(address, 2); }
void swapWordBytes(void* address) { reverseBytes(address, 4); }
void swapDoublewordBytes(void* address) { reverseBytes(address, 8); }

void checkAllocation(const void* pointer) {
  if (pointer) return;
  std::fputs("Insufficient memory to complete operation.\n", stderr);
  std::exit(3);
}
