#include "Utilities/BitOperations.h"

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

uint8_t FlipBit(Address byte, uint32_t bit, bool set) {
  const uint8_t mask = uint8_t(1u << (bit & 7));
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  const uint8_t old = Board::Load8(byte);
  Board::Store8(byte, set ? uint8_t(old | mask) : uint8_t(old & ~mask));
  RestoreMode(previous);
  return uint8_t(old & mask);
}

}  // namespace

uint8_t TestAndSetBit(Address byte, uint32_t bit) { return FlipBit(byte, bit, true); }
uint8_t TestAndClearBit(Address byte, uint32_t bit) { return FlipBit(byte, bit, false); }
