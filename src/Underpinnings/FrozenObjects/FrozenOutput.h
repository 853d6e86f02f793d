// The writer's view of the stream it fills: the typed writes of a stream,
// big-endian, each passing the stream's own failure on.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

class FrozenOutput {
 public:
  virtual ~FrozenOutput() = default;
  virtual void WriteWord(uint32_t word) = 0;
  virtual void WriteHalfword(uint16_t halfword) = 0;
  virtual void WriteByte(uint8_t byte) = 0;
  // Bytes of a host buffer of the caller.
  virtual void WriteBytes(const uint8_t* bytes, uint32_t count) = 0;
  // The text's characters, 16 bits each, without a count.
  virtual void WriteTextAsUnicode(RAMReference text) = 0;
};
