// The writer's output over a stream object of the system: every write is
// sent to the stream by dispatch (the streams lie above the core).
#pragma once

#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/ObjectFramework/References.h"

class StreamOutput final : public FrozenOutput {
 public:
  explicit StreamOutput(RAMReference stream) : stream_(stream) {}

  void WriteWord(uint32_t word) override;
  void WriteHalfword(uint16_t halfword) override;
  void WriteByte(uint8_t byte) override;
  void WriteBytes(const uint8_t* bytes, uint32_t count) override;
  void WriteTextAsUnicode(RAMReference text) override;

 private:
  RAMReference stream_;
};
