// The V.27ter scrambler 1 + x^-6 + x^-7, its descrambler and the guard
// against repeating line patterns they share. Bytes carry bits in line
// order from the least significant bit. A scrambler state is the register
// of the last 16 line bits (the newest byte in the upper half) and a signed
// guard count, at an offset of the block.
#pragma once

#include <cstdint>

namespace v27 {
// The guard's two forms: the transmitter inverts a scrambler input bit, the
// receiver the matching descrambled bit.
inline constexpr uint32_t kGuardTransmit = 0;
inline constexpr uint32_t kGuardReceive = 1;
inline constexpr uint16_t kScramblerReset = 0xB800;
}  // namespace v27

void V27ScramblerInit(uint32_t state);
// n bytes scrambled in place on the state at that offset.
void V27Scrambler(uint32_t n, uint8_t* bytes, uint32_t state);
// The mask of bits to invert in the line byte, given the 16 line bits
// before it; the count carries from byte to byte.
uint8_t RepeatPatternDetector(uint32_t form, uint8_t lineByte, uint16_t previous, int32_t* count);
void V27DescramblerInit();
void V27Descrambler(uint32_t n, uint8_t* bytes);
