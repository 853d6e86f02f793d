// The extra-list header word of an object whose extra part is a list, and
// its unpacked form. The word is the first word of the extra part:
//   bits  0-23  numElements        how many elements the list holds
//   bits 24-27  wordsFormat        the WordFormat of the elements (0: none declared)
//   bits 28-31  classSpecificBits  free for the class's own use
#pragma once

#include <cstdint>

struct ObjectExtraListFormat {
  uint32_t numElements = 0;
  uint32_t wordsFormat = 0;
  uint32_t classSpecificBits = 0;

  static constexpr uint32_t numElementsMask = 0x00FFFFFF;
  static constexpr uint32_t wordsFormatPos = 24;
  static constexpr uint32_t wordsFormatMask = 0xF;
  static constexpr uint32_t classSpecificBitsPos = 28;
  static constexpr uint32_t classSpecificBitsMask = 0xF;

  static constexpr ObjectExtraListFormat Unpack(uint32_t headerWord) {
    return {headerWord & numElementsMask, (headerWord >> wordsFormatPos) & wordsFormatMask,
            (headerWord >> classSpecificBitsPos) & classSpecificBitsMask};
  }

  friend constexpr bool operator==(const ObjectExtraListFormat&, const ObjectExtraListFormat&) = default;
};

static_assert(ObjectExtraListFormat::Unpack(0xA5123456) == ObjectExtraListFormat{0x123456, 5, 0xA});
