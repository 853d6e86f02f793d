#include "monitor/HostedInit.h"

#include <cstring>

namespace Monitor {

namespace {

void PutWord(RomHead& head, uint32_t offset, uint32_t word) {
  for (uint32_t i = 0; i < 4; ++i) head[offset + i] = uint8_t(word >> (24 - 8 * i));
}

uint32_t GetWord(const uint8_t* bytes, uint32_t offset) {
  return uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 | uint32_t(bytes[offset + 2]) << 8 |
         bytes[offset + 3];
}

}  // namespace

RomHead EncodeRomHead(uint32_t romBase) {
  RomHead head{};
  PutWord(head, 0, JumpInstruction(romBase + kRomHeadSize));
  std::memcpy(head.data() + kRomHeadTagOffset, kRomHeadTag, sizeof kRomHeadTag - 1);
  return head;
}

std::optional<uint32_t> DecodeRomHead(const uint8_t* bytes, size_t length, uint32_t romBase, std::string& error) {
  if (length < kRomHeadSize) {
    error = "the ROM image is shorter than its 28-byte head";
    return std::nullopt;
  }
  if (std::memcmp(bytes + kRomHeadTagOffset, kRomHeadTag, sizeof kRomHeadTag - 1) != 0) {
    error = "the ROM image has no monitor tag";
    return std::nullopt;
  }
  if (GetWord(bytes, 4) != 0 || GetWord(bytes, 8) != 0 || GetWord(bytes, 24) != 0) {
    error = "the ROM head's filler words are not zero";
    return std::nullopt;
  }
  const uint32_t jump = GetWord(bytes, 0);
  const uint32_t target = (romBase & 0xF0000000u) | (jump & 0x03FFFFFFu) << 2;
  if ((jump >> 26) != 2 || target < romBase + kRomHeadSize) {
    error = "the ROM head does not jump over itself";
    return std::nullopt;
  }
  return target;
}

}  // namespace Monitor
