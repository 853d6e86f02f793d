// Method entries and method lists: how a class says which code answers
// each operation number.
//
// A method entry is 8 bytes:
//   word 0  bits 24-31 code kind, bits 20-23 reserved (0), bits 0-19 the
//           operation (class-operation, intrinsic) number
//   word 1  the code word, whose meaning the kind gives:
//           0..37  automatic getter (even) or setter (odd) of a field: bits
//                  0-11 the field's byte offset, bits 12-31 the class number
//                  of the mixin declaring it or 0
//           0x40   scripted method: the 1-based index of the script in the
//                  class object's script list
//           0x41   native method: the code word (NativeCode.h)
//           Kinds 38..0x3F are accessors without a routine; 0x41 and up are
//           all native.
//
// A stored method list (MethodData), word-aligned in a class object or a
// patch block:
//   header   bit 31 tinyOperationNumbers (every number fits in 16 bits),
//            bits 16-30 numMethods, bits 0-15 sizeOfHintData (a multiple of 4)
//   hint     when sizeOfHintData is not 0: u16 minOperationNumber, u16
//            maxOperationNumber, u16 largestBitArrayIndex, then one bit per
//            number from the minimum to largestBitArrayIndex (bit d in byte
//            d / 8, from the most significant bit), zero-padded
//   entries  numMethods entries in strictly ascending number
//
// The transfer records that hand a class's parts to the class-object
// builder are host records, each starting with its 32-bit count.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

enum CodeKind : uint8_t {
  kFirstAccessorWithoutRoutineKind = 38,
  kScriptedMethodKind = 0x40,
  kNativeMethodKind = 0x41,
};

struct MethodEntry {
  static constexpr uint32_t codeKindPos = 24;
  static constexpr uint32_t operationNumberMask = 0x000FFFFF;
  static constexpr uint32_t size = 8;

  uint32_t word0 = 0;
  uint32_t codeAddress = 0;

  static constexpr MethodEntry Make(uint8_t kind, uint32_t number, uint32_t code) {
    return MethodEntry{(uint32_t(kind) << codeKindPos) | (number & operationNumberMask), code};
  }
  constexpr uint8_t CodeKind() const { return uint8_t(word0 >> codeKindPos); }
  constexpr uint32_t Number() const { return word0 & operationNumberMask; }

  static MethodEntry Load(Address entry) { return {Board::Load32(entry), Board::Load32(entry + 4)}; }
};

// Orders entries by the low 20 bits of their first word.
bool CompareMethodEntries(const MethodEntry& a, const MethodEntry& b);

// Transfer records.
inline constexpr uint32_t maxSuperclasses = 64;
inline constexpr uint32_t maxImmediateSuperclasses = 16;
inline constexpr uint32_t maxTransferMethods = 256;
inline constexpr uint32_t maxMixinOffsets = 64;
inline constexpr uint32_t maxScripts = 256;

struct SuperclassList {
  uint32_t numClasses = 0;
  ClassNumber classes[maxSuperclasses];
};
struct ImmediateSuperclassList {
  uint32_t numClasses = 0;
  ClassNumber classes[maxImmediateSuperclasses];
};
struct MethodList {
  uint32_t numMethods = 0;
  MethodEntry methods[maxTransferMethods];
};
struct MixinFieldsOffset {
  ClassNumber mixinClass;
  uint32_t offset = 0;
};
struct MixinFieldOffsetsList {
  uint32_t numOffsets = 0;
  MixinFieldsOffset offsets[maxMixinOffsets];
};
struct ScriptList {
  uint32_t numScripts = 0;
  StorableReference scripts[maxScripts];
};

// A view of a stored method list.
class MethodData : public RecordView {
 public:
  static constexpr uint32_t tinyOperationNumbersMask = 0x80000000;
  static constexpr uint32_t numMethodsPos = 16;
  static constexpr uint32_t numMethodsMask = 0x7FFF;
  static constexpr uint32_t sizeOfHintDataMask = 0xFFFF;
  static constexpr uint32_t hintBitArrayOffset = 6;  // within the hint
  // The header word; the hint (SizeOfHintData bytes) and the entries follow.
  static constexpr RecordField<uint32_t> headerOffset{0};

  using RecordView::RecordView;

  uint32_t Header() const { return Word(headerOffset); }
  bool TinyOperationNumbers() const { return (Header() & tinyOperationNumbersMask) != 0; }
  uint32_t NumMethods() const { return (Header() >> numMethodsPos) & numMethodsMask; }
  uint32_t SizeOfHintData() const { return Header() & sizeOfHintDataMask; }
  Address Hint() const { return address_ + headerOffset.End(); }
  Address Entries() const { return Hint() + SizeOfHintData(); }
  Address Entry(uint32_t index) const { return Entries() + MethodEntry::size * index; }
  // Bytes from the header to the end of the last entry.
  uint32_t StoredSize() const { return headerOffset.End() + SizeOfHintData() + MethodEntry::size * NumMethods(); }

  static constexpr uint32_t MakeHeader(bool tiny, uint32_t numMethods, uint32_t sizeOfHintData) {
    return (tiny ? tinyOperationNumbersMask : 0) | ((numMethods & numMethodsMask) << numMethodsPos) |
           (sizeOfHintData & sizeOfHintDataMask);
  }
};

static_assert(RecordFieldsFit(4, MethodData::headerOffset) && MethodData::headerOffset.End() == 4);

// The entry for the number, or nil. A hint rejects numbers outside its range
// and numbers whose bit is clear without reading any entry; a list of tiny
// numbers never holds a number above 0xFFFF.
Address SearchMethodList(MethodData list, uint32_t number);

// Whether a list stored `offset` bytes into an object of `objectSize` bytes
// is one the search may read: the offset below kMaxMethodListOffset and
// word-aligned, a hint that is a multiple of 4 and has room for its three
// numbers, and header, hint and entries inside the object. A class object
// from a package may be damaged; a list that fails is treated as holding no
// methods in every build (the simulator build also reports the check).
inline constexpr uint32_t kMaxMethodListOffset = 6000;
bool MethodListIsSound(uint32_t offset, uint32_t objectSize, MethodData list);
