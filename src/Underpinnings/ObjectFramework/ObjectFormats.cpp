/*
 * Maps word formats to component kinds and element sizes, and unpacks the fixed format a class
 * stores. Object_FixedFormat finds the stored bytes, in the early class data or else in the
 * abbreviated class, and hands them to ExtractFixedFormat with a limit on what may be read. The
 * two tables are indexed by WordFormat value, so they must follow the order of that enumeration,
 * including its gap at 15.
 */
#include "Underpinnings/ObjectFramework/ObjectFormats.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

const DynamicInterchangeKind kObjectWordFormatToDynamicKind[kWordFormatCount] = {
    dkNone,       dkNone,       dkNone,      dkNone,     dkNone,     dkNone,
    dkNone,       dkNone,       dkNone,      dkClass,    dkOperation, dkClassOperation,
    dkIntrinsic,  dkLocator,    dkLocator,   dkNone,     dkClass,    dkClass,
    dkClassOperation, dkOperation, dkOperation, dkIntrinsic, dkNone,
};

namespace {

// Format 5 covers a whole doubleword, 8 bytes, so format 6 has no run size of its own.
constexpr uint8_t kRunElementSizes[kWordFormatCount] = {
    0, 2, 0, 0, 4, 8, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 2, 4, 4, 2, 4, 4, 0,
};

}  // namespace

DynamicInterchangeKind DynamicKindOfWordFormat(uint32_t format) {
  return format < kWordFormatCount ? kObjectWordFormatToDynamicKind[format] : dkNone;
}

uint32_t RunElementSize(uint32_t format) { return format < kWordFormatCount ? kRunElementSizes[format] : 0; }

// Loses the width: a class kind gives classNumberWord even if it came from a 16-bit or 20-bit
// format.
WordFormat WordFormatFromDynamicInterchangeKind(uint32_t kind, WordFormat referenceFormat) {
  switch (kind) {
    case dkLocator: return referenceFormat;
    case dkClass: return classNumberWord;
    case dkOperation: return operationNumberWord;
    case dkClassOperation: return classOperationNumberWord;
    case dkIntrinsic: return intrinsicNumberWord;
    default: return unstructuredWord;
  }
}

// The record is cleared first, so a store of no bytes gives an empty format.
void ExtractFixedFormat(Address data, uint32_t available, ObjectFixedFormat& format) {
  format = ObjectFixedFormat();
  if (available == 0) return;
  uint32_t numWords = Board::Load8(data);
  TAVEL_CHECK(numWords <= kMaxFixedFormatWords);
  numWords = std::min(numWords, kMaxFixedFormatWords);
  format.numWords = int32_t(numWords);
  // An odd count fills the format of one word beyond it, still inside the record.
  uint32_t bytes = (numWords + 1) / 2;
  // Bytes 03 D4 90 give three words: strongObjectWord, integerWord and classNumberWord, with
  // format 3 left 0. A store that ends early leaves the remaining formats 0 but keeps the count.
  for (uint32_t i = 0; i < bytes && 1 + i < available; ++i) {
    uint8_t pair = Board::Load8(data + 1 + i);
    format.wordFormats[2 * i] = WordFormat(pair >> 4);
    format.wordFormats[2 * i + 1] = WordFormat(pair & 0xF);
  }
}

void Object_FixedFormat(ClassNumber classNumber, ObjectFixedFormat& format) {
  // A count byte and at most 64 nibbles.
  constexpr uint32_t kLongestStoredFormat = 1 + kMaxFixedFormatWords / 2;
  // The early data comes without a size, so the longest possible one is the limit and the count
  // byte decides how much is read.
  if (Address early = Object_EarlyAbbreviatedClassData(classNumber); !early.IsNil()) {
    ExtractFixedFormat(early, kLongestStoredFormat, format);
    return;
  }
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(classNumber);
  uint32_t size = Object_ObjectSize(abbreviated);
  if (size == 0) {
    format = ObjectFixedFormat();
    return;
  }
  // An abbreviated class has no fixed fields: its extra data starts its block.
  ExtractFixedFormat(PeekFlavor(abbreviated), size, format);
}
