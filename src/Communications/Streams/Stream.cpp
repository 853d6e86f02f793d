#include "Communications/Streams/Stream.h"

#include <algorithm>

#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

constexpr uint32_t kChunkBytes = 256;
constexpr uint32_t kChunkCharacters = 256;

uint32_t ReadOf(RAMReference self, uint8_t* bytes, uint32_t count) {
  return uint32_t(ObjectMethod(self.Value(), kStreamReadOperation, Arguments(bytes, count)));
}

}  // namespace

void Stream_ReadBytes(RAMReference self, uint8_t* bytes, uint32_t count) {
  if (ReadOf(self, bytes, count) != count) Fail(iStreamError);
}

uint32_t Stream_ReadWord(RAMReference self) {
  uint8_t b[4];
  Stream_ReadBytes(self, b, 4);
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

uint16_t Stream_ReadHalfword(RAMReference self) {
  uint8_t b[2];
  Stream_ReadBytes(self, b, 2);
  return uint16_t(b[0] << 8 | b[1]);
}

uint8_t Stream_ReadByte(RAMReference self) {
  uint8_t b;
  Stream_ReadBytes(self, &b, 1);
  return b;
}

void Stream_SkipBytes(RAMReference self, uint32_t count) {
  uint8_t chunk[kChunkBytes];
  while (count != 0) {
    uint32_t n = std::min(count, kChunkBytes);
    Stream_ReadBytes(self, chunk, n);
    count -= n;
  }
}

RAMReference Stream_ReadTextAsUnicode(RAMReference self, uint32_t characterCount) {
  RAMReference text = nilObject;
  uint8_t chunk[2 * kChunkCharacters];
  while (characterCount != 0) {
    uint32_t n = std::min(characterCount, kChunkCharacters);
    Stream_ReadBytes(self, chunk, 2 * n);
    if (text.IsNil()) text = RAMReference(uint32_t(Intrinsic(kNewTextIntrinsic)));
    for (uint32_t i = 0; i < n; ++i) {
      uint32_t character = uint32_t(chunk[2 * i]) << 8 | chunk[2 * i + 1];
      ObjectMethod(text.Value(), kAppendCharacterOperation, Arguments(character));
    }
    characterCount -= n;
  }
  return text;
}
