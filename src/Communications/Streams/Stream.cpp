#include "Communications/Streams/Stream.h"

#include <algorithm>

#include "Underpinnings/Kernel/StreamServices.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

constexpr uint32_t kChunkBytes = 256;
constexpr uint32_t kChunkCharacters = 256;

uint32_t ReadOf(RAMReference self, uint8_t* bytes, uint32_t count) {
  return uint32_t(ObjectMethod(self.Value(), kStreamReadOperation, Arguments(bytes, count)));
}

void WriteOf(RAMReference self, const uint8_t* bytes, uint32_t count) {
  ObjectMethod(self.Value(), kStreamWriteOperation, Arguments(bytes, count));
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

void Stream_WriteWord(RAMReference self, uint32_t word) {
  const uint8_t b[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8), uint8_t(word)};
  WriteOf(self, b, 4);
}

void Stream_WriteHalfword(RAMReference self, uint16_t halfword) {
  const uint8_t b[2] = {uint8_t(halfword >> 8), uint8_t(halfword)};
  WriteOf(self, b, 2);
}

void Stream_WriteByte(RAMReference self, uint8_t byte) { WriteOf(self, &byte, 1); }

void Stream_WriteTextAsUnicode(RAMReference self, RAMReference text) {
  std::u16string characters = TextCharacters(text);
  uint8_t chunk[2 * kChunkCharacters];
  for (size_t at = 0; at < characters.size(); at += kChunkCharacters) {
    uint32_t n = uint32_t(std::min<size_t>(characters.size() - at, kChunkCharacters));
    for (uint32_t i = 0; i < n; ++i) {
      chunk[2 * i] = uint8_t(characters[at + i] >> 8);
      chunk[2 * i + 1] = uint8_t(characters[at + i]);
    }
    WriteOf(self, chunk, 2 * n);
  }
}
