// A frozen stream in host bytes: what a writer writes, collected, and a
// reader's input over such bytes, which fails as a stream that ends short
// does (with iStreamError) when read past its end.
#pragma once

#include <cstdint>
#include <vector>

#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/ObjectFramework/References.h"

class HostBytesOutput final : public FrozenOutput {
 public:
  void WriteWord(uint32_t w) override;
  void WriteHalfword(uint16_t h) override;
  void WriteByte(uint8_t b) override { bytes.push_back(b); }
  void WriteBytes(const uint8_t* from, uint32_t count) override { bytes.insert(bytes.end(), from, from + count); }
  void WriteTextAsUnicode(RAMReference text) override;
  std::vector<uint8_t> bytes;
};

class HostBytesInput final : public FrozenInput {
 public:
  explicit HostBytesInput(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint32_t ReadWord() override;
  uint16_t ReadHalfword() override;
  uint8_t ReadByte() override { return Next(); }
  void ReadBytes(uint8_t* into, uint32_t count) override;
  void SkipBytes(uint32_t count) override;
  uint32_t CountReadPending() override { return uint32_t(bytes_.size() - position_); }

 private:
  uint8_t Next();
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};
