/*
 * Reads big or small items from a range of board memory, with every read and skip passing through
 * one bounds check that also advances the position.
 */
#include "Underpinnings/FrozenObjects/MemoryInput.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

Address MemoryInput::Take(uint32_t count) {
  // Subtracting avoids the overflow that adding `count` to the position could cause. With 10 bytes
  // and position 8, asking for 4 fails since 4 exceeds 2, and the input is left at its end.
  if (count > count_ - position_) {
    position_ = count_;
    Fail(iStreamError);
  }
  const Address at = start_ + position_;
  position_ += count;
  return at;
}

uint32_t MemoryInput::ReadWord() { return Board::Load32(Take(4)); }
uint16_t MemoryInput::ReadHalfword() { return Board::Load16(Take(2)); }
uint8_t MemoryInput::ReadByte() { return Board::Load8(Take(1)); }

void MemoryInput::ReadBytes(uint8_t* into, uint32_t count) {
  const Address from = Take(count);
  for (uint32_t i = 0; i < count; ++i) into[i] = Board::Load8(from + i);
}

void MemoryInput::SkipBytes(uint32_t count) { Take(count); }
