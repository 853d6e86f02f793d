#include "Hardware/MemoryDevices/CopyToContainerDevice.h"

#include <cstdint>
#include <vector>

#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Underpinnings/FrozenObjects/FrozenInput.h"
#include "Underpinnings/FrozenObjects/FrozenObjectWriter.h"
#include "Underpinnings/FrozenObjects/FrozenOutput.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

class BytesOutput final : public FrozenOutput {
 public:
  void WriteWord(uint32_t w) override {
    const uint8_t b[4] = {uint8_t(w >> 24), uint8_t(w >> 16), uint8_t(w >> 8), uint8_t(w)};
    WriteBytes(b, 4);
  }
  void WriteHalfword(uint16_t h) override {
    const uint8_t b[2] = {uint8_t(h >> 8), uint8_t(h)};
    WriteBytes(b, 2);
  }
  void WriteByte(uint8_t b) override { bytes.push_back(b); }
  void WriteBytes(const uint8_t* from, uint32_t count) override { bytes.insert(bytes.end(), from, from + count); }
  void WriteTextAsUnicode(RAMReference text) override {
    for (char16_t c : TextCharacters(text)) WriteHalfword(uint16_t(c));
  }
  std::vector<uint8_t> bytes;
};

// Reads the bytes in order; a read past the end fails as a stream that
// ends short does, after taking what there was.
class BytesInput final : public FrozenInput {
 public:
  explicit BytesInput(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  uint32_t ReadWord() override {
    uint8_t b[4];
    ReadBytes(b, 4);
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
  }
  uint16_t ReadHalfword() override {
    uint8_t b[2];
    ReadBytes(b, 2);
    return uint16_t(b[0] << 8 | b[1]);
  }
  uint8_t ReadByte() override {
    uint8_t b;
    ReadBytes(&b, 1);
    return b;
  }
  void ReadBytes(uint8_t* into, uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) into[i] = Next();
  }
  void SkipBytes(uint32_t count) override {
    for (uint32_t i = 0; i < count; ++i) Next();
  }
  uint32_t CountReadPending() override { return uint32_t(bytes_.size() - position_); }

 private:
  uint8_t Next() {
    if (position_ >= bytes_.size()) Fail(iStreamError);
    return bytes_[position_++];
  }
  const std::vector<uint8_t>& bytes_;
  size_t position_ = 0;
};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

}  // namespace

RAMReference CopyToContainerDevice(RAMReference package, RAMReference target) {
  if (!Exists(package) || !Exists(target) || !MemoryDevice_HandlesCopying(target)) return nilObject;
  const RAMHeap heap = MemoryDevice_WritableHeap(target);
  if (heap.IsNil()) return nilObject;
  BytesOutput written;
  RAMReference copy;
  const RAMReference failure = Try([&] {
    Flattener_WriteFrozenPackage(written, package, true);
    BytesInput input(written.bytes);
    copy = Flattener_ReadFrozenPackage(input, heap);
  });
  return failure.IsNil() ? copy : nilObject;
}
