// The reader's input over a range of memory (a card's common memory, say):
// reads move a position through [start, start + count), and a read past the
// end fails with iStreamError after consuming what there was, as a stream
// does when it ends short. The position can be read and set again, so that a
// caller can look at the next bytes and step back.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"

class MemoryInput final : public FrozenInput {
 public:
  MemoryInput(Address start, uint32_t count) : start_(start), count_(count) {}

  uint32_t ReadWord() override;
  uint16_t ReadHalfword() override;
  uint8_t ReadByte() override;
  void ReadBytes(uint8_t* into, uint32_t count) override;
  void SkipBytes(uint32_t count) override;
  uint32_t CountReadPending() override { return count_ - position_; }

  uint32_t Position() const { return position_; }
  // Clamped to the range's end.
  void SetPosition(uint32_t position) { position_ = position < count_ ? position : count_; }

 private:
  // Fails, at the end, when fewer than count bytes are left.
  Address Take(uint32_t count);

  Address start_;
  uint32_t count_;
  uint32_t position_ = 0;
};
