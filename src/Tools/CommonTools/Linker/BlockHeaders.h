// The headers written before each block of the image.
//
// System image: the memory manager's header, one word for blocks of up to
// 254 doublewords (flags OR doublewords + 1), three words for longer ones
// ((doublewords + 2) OR 0x40000000, 0, flags); the flags carry the unused
// bytes of the last doubleword in bits 8 to 11. The back-reference word
// that follows is not part of it.
//
// Package: the frozen header word and the length word, both big-endian
// whatever the heap's byte order.
#pragma once

#include <cstdint>

class ByteWeb;

// What a block's header tells of it.
struct BlockFlags {
  bool hasReferences = false;
  bool extraIsList = false;
  bool prohibitsWrites = false;
  bool named = false;
  bool isTracked = false;
  uint32_t sharingState = 0;  // 0 modifiable, 1 shared, 2 owned by shared
};

constexpr uint32_t kMaxRelocatableBlockBytes = 0x1FFFFFEF;
constexpr uint32_t kMaxLengthCorrectionBytes = 15;
// The longest block whose header is one word, in doublewords.
constexpr uint32_t kMaxSmallHeaderDoublewords = 254;

// The header flags of the system image's form, without the length.
uint32_t blockHeaderFlags(uint32_t length, const BlockFlags& flags);
void writeBlockHeader(ByteWeb& web, uint32_t length, const BlockFlags& flags);

// The frozen header word of a package block (kind 2, generation 3).
uint32_t frozenHeaderWord(uint32_t classNumber, const BlockFlags& flags);
void writeFrozenBlockHeader(ByteWeb& web, uint32_t length, uint32_t classNumber, const BlockFlags& flags);
