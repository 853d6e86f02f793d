/*
 * Decodes compact signed numbers from simulated memory one byte at a time, so alignment does not
 * matter. The short form is settled in getBNum and longer ones go on to getLargeBNum, both moving
 * the caller's pointer as they read. skipBNum works on its own copy of the pointer and must give
 * the same lengths as the decoder for each valid form.
 */
#include "Utilities/BNums.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"

namespace {

constexpr uint8_t kLargestSmallBNum = 0xEF;

uint8_t nextByte(Address& pointer) {
  const uint8_t byte = Board::Load8(pointer);
  pointer += 1;
  return byte;
}

void reportNotABNum() {
  if constexpr (kSimulatorBuild) ReportFailedCheck(__FILE__, __LINE__, "This code should never be reached");
}

// The next count bytes as a big-endian number, sign-extended from its top bit.
int32_t readSigned(Address& pointer, int32_t count) {
  uint32_t value = 0;
  for (int32_t i = 0; i < count; ++i) value = value << 8 | nextByte(pointer);
  // Flipping the sign bit and subtracting it extends the sign: bytes FF FE give 0xFFFE, then
  // 0x7FFE - 0x8000 = -2. With four bytes the unsigned arithmetic wraps to the same pattern.
  const uint32_t sign = uint32_t(1) << (8 * count - 1);
  return static_cast<int32_t>((value ^ sign) - sign);
}

}  // namespace

int32_t getBNum(Address& pointer) {
  const uint8_t first = nextByte(pointer);
  return first <= kLargestSmallBNum ? first : getLargeBNum(first, pointer);
}

int32_t getLargeBNum(uint8_t first, Address& pointer) {
  if (first <= kLargestSmallBNum) return first;  // a one-byte form handed over after all
  switch (first) {
    case 0xF8: return readSigned(pointer, 2);
    case 0xF9: return readSigned(pointer, 3);
    case 0xFA: return readSigned(pointer, 4);
    case 0xFB:
      pointer += 4;  // the high word of the 64-bit form is not used
      return readSigned(pointer, 4);
    default: break;
  }
  if (first >= 0xF0 && first <= 0xF7) {
    // The three bits run from -4 to 3, so this form covers -1024 to 1023: F7 FF is -1 * 256 + 255
    // = -1.
    const int32_t high = static_cast<int32_t>(((first & 7u) ^ 4u) - 4u);
    return high * 256 + nextByte(pointer);
  }
  reportNotABNum();
  return 0;
}

Address skipBNum(Address pointer) {
  const uint8_t first = Board::Load8(pointer);
  if (first <= kLargestSmallBNum) return pointer + 1;
  if (first <= 0xF7) return pointer + 2;
  switch (first) {
    case 0xF8: return pointer + 3;
    case 0xF9: return pointer + 4;
    case 0xFA: return pointer + 5;
    case 0xFB: return pointer + 9;
    default: break;
  }
  reportNotABNum();
  return pointer + 2;
}
