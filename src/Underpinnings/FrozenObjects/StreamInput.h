// The reader's input over a stream object of the system: every read is
// sent to the stream by dispatch (the streams lie above the core), and a
// short read fails with the stream's own exception.
#pragma once

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/ObjectFramework/References.h"

class StreamInput final : public FrozenInput {
 public:
  explicit StreamInput(RAMReference stream) : stream_(stream) {}

  uint32_t ReadWord() override;
  uint16_t ReadHalfword() override;
  uint8_t ReadByte() override;
  void ReadBytes(uint8_t* into, uint32_t count) override;
  void SkipBytes(uint32_t count) override;
  uint32_t CountReadPending() override;

 private:
  RAMReference stream_;
};
