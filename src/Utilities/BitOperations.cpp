/*
 * Sets or clears one bit as an uninterrupted read and store, and answers its former state. The
 * four public functions differ only in the direction of the flip and in where the byte lives; the
 * shared template receives the memory access as a pair of callables.
 */
#include "Utilities/BitOperations.h"

#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

template <class Load, class Store>
uint8_t FlipBit(uint32_t bit, bool set, Load load, Store store) {
  // Only the low three bits of the number count: bit 11 selects bit 3 of the same byte.
  const uint8_t mask = uint8_t(1u << (bit & 7));
  const ProcessorModeBits previous = SetSupervisorMode();
  MaskAllInterrupts();
  const uint8_t old = load();
  store(set ? uint8_t(old | mask) : uint8_t(old & ~mask));
  RestoreMode(previous);
  // Clearing bit 1 of 0x0A stores 0x08 and answers 2.
  return uint8_t(old & mask);
}

uint8_t FlipBit(Address byte, uint32_t bit, bool set) {
  return FlipBit(
      bit, set, [byte] { return Board::Load8(byte); }, [byte](uint8_t value) { Board::Store8(byte, value); });
}

uint8_t FlipBit(uint8_t& byte, uint32_t bit, bool set) {
  return FlipBit(
      bit, set, [&byte] { return byte; }, [&byte](uint8_t value) { byte = value; });
}

}  // namespace

uint8_t TestAndSetBit(Address byte, uint32_t bit) { return FlipBit(byte, bit, true); }
uint8_t TestAndClearBit(Address byte, uint32_t bit) { return FlipBit(byte, bit, false); }
uint8_t TestAndSetBit(uint8_t& byte, uint32_t bit) { return FlipBit(byte, bit, true); }
uint8_t TestAndClearBit(uint8_t& byte, uint32_t bit) { return FlipBit(byte, bit, false); }
