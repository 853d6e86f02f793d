// The words of the frozen package encoding that the tools read and write:
// the stream header, the attribute header word and the heap object header
// word, with the bit fields of each. All of them are big-endian words.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/FrozenFormatKinds.h"

// Attribute flags (bits 24 to 27 of the attribute header).
constexpr uint32_t kHeapIsLittleEndianPos = 24;
constexpr uint32_t kAddressingStructurePos = 24;
constexpr uint32_t kAddressingHeapKindPos = 25;
constexpr uint32_t kCodeTypePos = 24;
constexpr uint32_t kCodeIsForDebugSystemPos = 27;

// The attribute header word: tag, flags, length of what follows it.
struct FrozenAttributeHeader {
  uint32_t word;
  uint32_t AttributeTag() const { return word >> 28; }
  uint32_t Flags() const { return (word >> 24) & 0xF; }
  uint32_t AttributeLengthInBytes() const { return word & 0xFFFFFF; }
  bool Bit(uint32_t position) const { return (word >> position) & 1; }
  static uint32_t Make(uint32_t tag, uint32_t flagBits, uint32_t length) {
    return tag << 28 | (flagBits & 0x0F000000) | (length & 0xFFFFFF);
  }
};

// The highest unattached locator kind (an early-deleted locator).
constexpr uint32_t kLocatorEarlyDeleted = 3;

// The heap object header word.
struct FrozenObjectHeader {
  uint32_t word;
  uint32_t FrozenKind() const { return word >> 30; }
  uint32_t FrozenGeneration() const { return (word >> 28) & 3; }
  bool FrozenExtraIsList() const { return (word >> 27) & 1; }
  uint32_t FrozenSharingState() const { return (word >> 25) & 3; }
  bool Named() const { return (word >> 24) & 1; }
  bool ProhibitWrites() const { return (word >> 23) & 1; }
  uint32_t FrozenClassNumber() const { return word & kFrozenClassNumberMask; }
};

// How reading a package ended. A bad stream or object header is fatal for
// the tools; a refused package broke one of the reader's checks of its
// contents and is not used.
enum class FrozenReadStatus { kRead, kBadSegmentHeader, kBadFrozenObjectHeader, kRefused };

// What the readers of the attributes pass along: the first failure wins.
struct FrozenReadState {
  FrozenReadStatus status = FrozenReadStatus::kRead;
  const char* text = nullptr;  // the failed check, or the fatal message
  bool ok() const { return status == FrozenReadStatus::kRead; }
  bool fail(FrozenReadStatus why, const char* message) {
    if (ok()) {
      status = why;
      text = message;
    }
    return false;
  }
  bool refuse(const char* check) { return fail(FrozenReadStatus::kRefused, check); }
};
