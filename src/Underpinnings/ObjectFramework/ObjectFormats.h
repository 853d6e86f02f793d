// The declared shape of every word of an object, which the walkers of object
// words (collector, copier, renumbering, byte-order conversion) follow
// instead of knowing each class.
//
// A class keeps the format of its fixed part (one WordFormat per word) in its
// abbreviated class; the format of an object's extra part is derived per
// object (ExtraFormat.h) as runs of like elements.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr IntrinsicNumber kFixedFormatIntrinsic{0x225};

// The format of one 32-bit word, or of the elements of a run. Only 0 to 14
// fit the nibbles of a fixed format or an extra-list header; 16 to 21
// describe the parts of class objects and tables.
enum WordFormat : uint8_t {
  unstructuredWord = 0,
  halfwordsWord = 1,
  halfwordTwoBytesWord = 2,
  twoBytesHalfwordWord = 3,
  integerWord = 4,
  firstWordOfDoublewordWord = 5,
  secondWordOfDoublewordWord = 6,
  strongPointerWord = 7,
  weakPointerWord = 8,
  classNumberWord = 9,
  operationNumberWord = 10,
  classOperationNumberWord = 11,
  intrinsicNumberWord = 12,
  strongObjectWord = 13,
  weakObjectWord = 14,
  classNumber16Bits = 16,
  classNumber20Bits = 17,
  classOperationNumber20Bits = 18,
  objectOperationNumber16Bits = 19,
  objectOperationNumber20Bits = 20,
  intrinsicOperationNumber20Bits = 21,
  unspecifiedChunk = 22,
};
inline constexpr uint32_t kWordFormatCount = 23;

// The kind of component a word of each format holds (dkNone: none).
extern const DynamicInterchangeKind kObjectWordFormatToDynamicKind[kWordFormatCount];

// The kind of component a format holds; dkNone for a value past the table.
DynamicInterchangeKind DynamicKindOfWordFormat(uint32_t format);
// Bytes of one element of a run of the format; 0 for a format no run may have.
uint32_t RunElementSize(uint32_t format);
// The format that holds a component of the kind: `referenceFormat` for
// references, the number formats for the other kinds, 0 otherwise.
WordFormat WordFormatFromDynamicInterchangeKind(uint32_t kind, WordFormat referenceFormat);

// Where a component sits in a word of a format: a halfword at the word's
// address (width 16) or the whole word (32), shifted and masked.
struct ComponentBits {
  uint32_t width;
  uint32_t shift;
  uint32_t mask;  // of the value after the shift
};
constexpr ComponentBits ComponentBitsOf(WordFormat format) {
  switch (format) {
    case classNumber16Bits:
    case objectOperationNumber16Bits: return {16, 0, 0xFFFF};
    case classNumber20Bits: return {32, 12, 0xFFFFF};
    case classOperationNumber20Bits:
    case objectOperationNumber20Bits:
    case intrinsicOperationNumber20Bits: return {32, 0, 0xFFFFF};
    default: return {32, 0, 0xFFFFFFFF};
  }
}
// The word with the component's bits replaced; the bits beside it keep
// their values.
constexpr uint32_t PlaceComponent(ComponentBits bits, uint32_t word, uint32_t value) {
  uint32_t placed = bits.mask << bits.shift;
  return (word & ~placed) | ((value << bits.shift) & placed);
}

inline constexpr uint32_t kMaxFixedFormatWords = 64;

struct ObjectFixedFormat {
  int32_t numWords = 0;
  WordFormat wordFormats[kMaxFixedFormatWords] = {};
};

// Unpacks a stored fixed format: a byte of word count, then two formats to a
// byte, the even word's in the high nibble. `available` is how many bytes
// the store holds; nibbles past it read as unstructuredWord, and a count
// above 64 is cut to 64 so that the record is never overrun.
void ExtractFixedFormat(Address data, uint32_t available, ObjectFixedFormat& format);

// FixedFormat (0x225): the fixed format of the class, from its abbreviated
// class; an empty format when the number names none.
void Object_FixedFormat(ClassNumber classNumber, ObjectFixedFormat& format);

struct ExtraFormatRun {
  uint32_t count = 0;   // elements
  uint16_t offset = 0;  // of the first element, from the extra data proper
  uint8_t stride = 0;   // bytes from one element to the next
  WordFormat format = unstructuredWord;

  friend constexpr bool operator==(const ExtraFormatRun&, const ExtraFormatRun&) = default;
};

inline constexpr int32_t kMaxExtraFormatRuns = 24;

struct ObjectExtraFormat {
  uint8_t hasExtraList = 0;
  int32_t extraOffset = 0;  // of the extra data proper, from the start of the fields
  int32_t numRuns = 0;
  ExtraFormatRun runs[kMaxExtraFormatRuns] = {};
};

// Both formats of one object, as a walker takes them.
struct ObjectWordsFormat {
  ObjectFixedFormat fixedFormat;
  ObjectExtraFormat extraFormat;
};
