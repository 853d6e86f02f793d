#include "Underpinnings/ObjectFramework/ObjectClass.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

RAMReference TableEntry(Address table, ClassNumber classNumber) {
  if (table.IsNil()) return nilObject;
  uint32_t count = Board::Load32(table) & kClassTableCountMask;
  if (classNumber.Value() - 1 >= count) return nilObject;
  return RAMReference(Board::Load32(table + 4 * classNumber.Value()));
}

}  // namespace

ClassNumber Object_ClassNumberOfObject(RAMReference object) {
  uint32_t hops = 0;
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

uint32_t Object_FixedSizeByClassNumber(ClassNumber classNumber) {
  RAMReference abbreviatedClass = Object_AbbreviatedClassFromNumber(classNumber);
  if (!IsUsableReference(abbreviatedClass)) return 0;
  Address format = Locator::Of(abbreviatedClass).DereferenceIfIndirect();
  if (format.IsNil()) return 0;
  return 4 * uint32_t(Board::Load8(format));
}
