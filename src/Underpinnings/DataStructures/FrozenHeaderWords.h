// Views of the two header words of the frozen form, an attribute's and a
// frozen object's, for the system's reader and writers and for the kit's
// tools alike: the bit fields of each word are laid out here only.
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/FrozenFormatKinds.h"

// Bits of an attribute's flags (bits 24-27 of its header word): the heap's
// byte order, and the code's debug-system mark above its 3-bit type.
inline constexpr uint32_t kHeapIsLittleEndianFlag = 1;
inline constexpr uint32_t kCodeForDebugSystemFlag = 8;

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
  constexpr bool HeapIsLittleEndian() const { return Flags() & kHeapIsLittleEndianFlag; }
  // Code (tag 7).
  constexpr uint32_t CodeType() const { return (word_ >> 24) & 7; }
  constexpr bool CodeForDebugSystem() const { return Flags() & kCodeForDebugSystemFlag; }

 private:
  uint32_t word_;
};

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
