// The frozen form: the byte format in which packages and lists of loose
// objects leave and enter an object world (package files, the desktop link,
// beams, mail). Everything in it outside object data is a big-endian word;
// attributes and frozen objects begin on 4-byte boundaries.
//
// This header holds the format's constants and small value views of its
// header words; the reader (Flattener.h) and the writers use them.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/FrozenFormatKinds.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"

// The second word of a stream of loose objects (a package's is
// kFrozenPackageTag) and the version word, which every stream carries.
inline constexpr uint32_t kFrozenObjectListTag = 0x54434F4F;
inline constexpr uint32_t kFlattenerVersion = 152;

// Bounds the sender cannot pass.
inline constexpr uint32_t kMaxReferenceRangeSize = 10000;
inline constexpr uint32_t kMaxImportCount = 5000;
inline constexpr uint32_t kMaxFrozenObjectLength = 0xFFFFFF;

enum AddressingInfoStructures : uint8_t { kAddressingListKind = 0, kAddressingRangeKind = 1 };

// One attribute header word: tag in bits 28-31, flags in 24-27, the length
// of the content after the word in 0-23.
class FrozenAttributeHeader {
 public:
  constexpr explicit FrozenAttributeHeader(uint32_t word) : word_(word) {}
  static constexpr FrozenAttributeHeader Make(uint32_t tag, uint32_t flags, uint32_t length) {
    return FrozenAttributeHeader((tag & 0xF) << 28 | (flags & 0xF) << 24 | (length & 0xFFFFFF));
  }

  constexpr uint32_t Word() const { return word_; }
  constexpr uint32_t Tag() const { return word_ >> 28; }
  constexpr uint32_t Flags() const { return (word_ >> 24) & 0xF; }
  constexpr uint32_t Length() const { return word_ & 0xFFFFFF; }
  // Only the all-zero word ends a stream; a tag-0 word with other bits set
  // is an empty attribute.
  constexpr bool EndsStream() const { return word_ == 0; }

  // Object addressing table (tag 5).
  constexpr AddressingInfoStructures AddressingStructure() const {
    return static_cast<AddressingInfoStructures>((word_ >> 24) & 1);
  }
  constexpr FrozenHeapKinds HeapKind() const { return static_cast<FrozenHeapKinds>((word_ >> 25) & 3); }
  // Heap (tag 6): the object data is little-endian.
  constexpr bool HeapIsLittleEndian() const { return (word_ >> 24) & 1; }
  // Code (tag 7).
  constexpr uint32_t CodeType() const { return (word_ >> 24) & 7; }
  constexpr bool CodeForDebugSystem() const { return (word_ >> 27) & 1; }

 private:
  uint32_t word_;
};

inline constexpr uint32_t kHeapIsLittleEndianMask = 1u << 24;
inline constexpr uint32_t kCodeForDebugSystemMask = 1u << 27;

inline constexpr uint32_t kFrozenExtraIsListPos = 27;
inline constexpr uint32_t kFrozenNamedPos = 24;
inline constexpr uint32_t kFrozenProhibitWritesPos = 23;
// The unattached kind a kind-1 frozen object must carry: a deleted object.
inline constexpr uint32_t kFrozenDeletedUnattachedKind = 1;

// The header word of one frozen object.
class FrozenObjectHeader {
 public:
  constexpr explicit FrozenObjectHeader(uint32_t word) : word_(word) {}
  struct Fields {
    uint32_t kind = kFrozenFastDispatchedRAMKind;
    uint32_t generation = kFrozenNoGeneration;
    bool extraIsList = false;
    uint32_t sharing = 0;  // SharedStateType of the block header
    bool named = false;
    bool prohibitWrites = false;
    uint32_t classNumber = 0;  // the unattached kind for kind 1
  };
  static constexpr FrozenObjectHeader Make(const Fields& f) {
    return FrozenObjectHeader((f.kind & 3) << 30 | (f.generation & 3) << 28 |
                              uint32_t(f.extraIsList) << kFrozenExtraIsListPos | (f.sharing & 3) << 25 |
                              uint32_t(f.named) << kFrozenNamedPos |
                              uint32_t(f.prohibitWrites) << kFrozenProhibitWritesPos |
                              (f.classNumber & kFrozenClassNumberMask));
  }

  constexpr uint32_t Word() const { return word_; }
  constexpr uint32_t Kind() const { return word_ >> 30; }
  constexpr uint32_t Generation() const { return (word_ >> 28) & 3; }
  constexpr bool ExtraIsList() const { return (word_ >> kFrozenExtraIsListPos) & 1; }
  constexpr uint32_t Sharing() const { return (word_ >> 25) & 3; }
  constexpr bool Named() const { return (word_ >> kFrozenNamedPos) & 1; }
  constexpr bool ProhibitWrites() const { return (word_ >> kFrozenProhibitWritesPos) & 1; }
  constexpr uint32_t ClassNumber() const { return word_ & kFrozenClassNumberMask; }
  // Kind 1 keeps the unattached kind where the class number would be.
  constexpr uint32_t UnattachedKind() const { return word_ & kFrozenClassNumberMask; }
  // A named object carries its name unless it is a package's pristine one.
  constexpr bool CarriesName() const { return Named() && Generation() != kFrozenPackagePristineGeneration; }

 private:
  uint32_t word_;
};

// Sizes of the format's padded pieces, in bytes.
constexpr uint32_t FrozenPadding(uint32_t bytes) { return (4 - (bytes & 3)) & 3; }
constexpr uint32_t FrozenPadded(uint32_t bytes) { return bytes + FrozenPadding(bytes); }
// Two length bytes and their characters.
constexpr uint32_t AlignedStringPairSize(uint32_t first, uint32_t second) {
  return FrozenPadded(2 + first + second);
}
// A 16-bit count and that many 16-bit characters.
constexpr uint32_t CountedUnicodeSize(uint32_t characters) { return FrozenPadded(2 + 2 * characters); }
// An abbreviated class after its class number: the count byte and the
// format nibbles, two to a byte.
constexpr uint32_t FrozenAbbreviationSize(uint32_t fixedWords) {
  return FrozenPadded(1 + (fixedWords + 1) / 2);
}

// The nibble that ends a list of word formats; 0 to 14 are WordFormat values.
inline constexpr uint32_t kFrozenFormatEndSentinel = 15;

// The word format a frozen nibble names; false for the end sentinel.
constexpr bool FrozenNibbleWordFormat(uint32_t nibble, WordFormat& format) {
  if (nibble > weakObjectWord) return false;
  format = static_cast<WordFormat>(nibble);
  return true;
}

// The step between consecutive components of the kind in a range: 8 for
// references (consecutive locators), 1 for numbers.
constexpr uint32_t FrozenComponentStep(uint32_t kind) { return kind == dkLocator ? 8 : 1; }
