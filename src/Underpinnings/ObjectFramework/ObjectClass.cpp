/*
 * Finds the class of an object and reads the two tables indexed by class number, remembering the
 * fixed sizes read from the abbreviated class list. An object's locator gives the class number,
 * TableEntry turns a number into an entry, and FixedSizeFromList reads the size from the entry's
 * first byte. The remembered sizes depend on the list, its entries and their bytes, so the setters
 * here end by forgetting them.
 */
#include "Underpinnings/ObjectFramework/ObjectClass.h"

#include <algorithm>
#include <iterator>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/World.h"

alignas(8) TAVEL_SYSTEM_GLOBAL constinit uint16_t knownFixedSizes[kKnownFixedSizeCount] = {};
TAVEL_SYSTEM_GLOBAL constinit uint64_t knownFixedSizesEpoch = 0;
TAVEL_SYSTEM_GLOBAL constinit EarlyAbbreviatedClassSource earlyAbbreviatedClassSource = nullptr;

namespace {

RAMReference TableEntry(Address table, ClassNumber classNumber) {
  if (table.IsNil()) return nilObject;
  uint32_t count = Board::Load32(table) & kClassTableCountMask;
  // The subtraction wraps for class number 0 to 0xFFFFFFFF, above any 24-bit count, so one compare
  // refuses both 0 and numbers past the end. With a count of 5, number 5 gives 4 and passes, and
  // number 6 gives 5 and does not.
  if (classNumber.Value() - 1 >= count) return nilObject;
  return RAMReference(Board::Load32(table + 4 * classNumber.Value()));
}

}  // namespace

ClassNumber Object_ClassNumberOfObject(RAMReference object) {
  uint32_t hops = 0;
  // The hop limit ends a ring of indexicals, which then answers class number 0.
  for (RAMReference step = object; IsUsableReference(step) && hops <= kMaxIndexicalChain; ++hops) {
    Locator locator = Locator::Of(step);
    uint32_t flags = locator.FlagsAndClass();
    int32_t selector = Locator::ClassSelectorOf(flags);
    if (selector > 0) return ClassNumber(uint32_t(selector));
    if (selector < 0) return MakeClassIDUsable(locator.GetAddress(), ClassID(uint32_t(selector)));
    if (Locator::KindOf(flags) != Locator::kIndirect) break;
    step = RAMReference(locator.Data());
  }
  return ClassNumber();
}

RAMReference Object_Class(RAMReference object) {
  return Object_ClassFromNumber(Object_ClassNumberOfObject(object));
}

RAMReference Object_ClassFromNumber(ClassNumber classNumber) { return TableEntry(classListPtr, classNumber); }

RAMReference Object_AbbreviatedClassFromNumber(ClassNumber classNumber) {
  if (!IsUsableReference(abbreviatedClassList)) return nilObject;
  return TableEntry(Locator::Of(abbreviatedClassList).DereferenceIfIndirect(), classNumber);
}

namespace {

uint32_t FixedSizeFromList(ClassNumber classNumber) {
  if (Address early = Object_EarlyAbbreviatedClassData(classNumber); !early.IsNil())
    return 4 * uint32_t(Board::Load8(early));
  RAMReference abbreviatedClass = Object_AbbreviatedClassFromNumber(classNumber);
  if (!IsUsableReference(abbreviatedClass)) return 0;
  Address format = Locator::Of(abbreviatedClass).DereferenceIfIndirect();
  if (format.IsNil()) return 0;
  return 4 * uint32_t(Board::Load8(format));
}

}  // namespace

uint32_t Object_FindFixedSizeByClassNumber(ClassNumber classNumber) {
  if (classNumber.Value() >= kKnownFixedSizeCount) return FixedSizeFromList(classNumber);
  // The whole table goes stale at once, so it is emptied before the new epoch is noted; otherwise
  // sizes of the old epoch would pass as current.
  if (knownFixedSizesEpoch != ~DispatchEpoch()) {
    std::fill(std::begin(knownFixedSizes), std::end(knownFixedSizes), uint16_t(0));
    knownFixedSizesEpoch = ~DispatchEpoch();
  }
  uint32_t size = FixedSizeFromList(classNumber);
  // A size is a multiple of 4 and at most 4 x 255 = 1020, so it fits and bit 0 is free to mean
  // "looked up". A first byte of 3 gives 12, is kept as 13 and read back as 12; a size of 0 is
  // kept as 1, apart from the 0 of an unknown one.
  knownFixedSizes[classNumber.Value()] = uint16_t(size | 1);
  return size;
}

void Object_ForgetFixedSizes() { knownFixedSizesEpoch = 0; }

void Object_SetAbbreviatedClassList(RAMReference list) {
  abbreviatedClassList = list;
  Object_ForgetFixedSizes();
}

void Object_SetEarlyAbbreviatedClassSource(EarlyAbbreviatedClassSource source) {
  earlyAbbreviatedClassSource = source;
  Object_ForgetFixedSizes();
}

Address Object_EarlyAbbreviatedClassData(ClassNumber classNumber) {
  // A usable list takes precedence, so a source left set has no effect once the list exists.
  if (earlyAbbreviatedClassSource == nullptr || IsUsableReference(abbreviatedClassList)) return kNilAddress;
  return earlyAbbreviatedClassSource(classNumber);
}

void Object_SetAbbreviatedClassEntry(ClassNumber classNumber, RAMReference abbreviated) {
  if (!IsUsableReference(abbreviatedClassList)) return;
  Address table = Locator::Of(abbreviatedClassList).DereferenceIfIndirect();
  if (table.IsNil() || classNumber.Value() - 1 >= (Board::Load32(table) & kClassTableCountMask)) return;
  Board::Store32(table + 4 * classNumber.Value(), abbreviated.Value());
  Object_ForgetFixedSizes();
}

void Object_StoreFixedFormatBytes(RAMReference abbreviated, uint32_t offset, const uint8_t* bytes, uint32_t count) {
  Address data = Locator::Of(abbreviated).DereferenceIfIndirect();
  if (data.IsNil()) return;
  for (uint32_t i = 0; i < count; ++i) Board::Store8(data + offset + i, bytes[i]);
  // Byte 0 is the word count that the remembered sizes come from, so a write here can change a
  // size.
  Object_ForgetFixedSizes();
}
