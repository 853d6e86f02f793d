/*
 * Gives access to the class list by class number, runs reset and reinitialize operations over the
 * classes in it, and keeps the list pointers right when their memory blocks move. The count in the
 * list's first word bounds the reset of all classes, while the system class variants take their
 * bound from the caller. Lookups go through Object_ClassFromNumber.
 */
#include "Underpinnings/ObjectFramework/ClassList.h"

#include "Platform/Board/SystemGlobals.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"

TAVEL_SYSTEM_GLOBAL constinit uint32_t largestClassNumber = 0;
// Beside largestClassNumber, so that a restart gives both their load-time
// values together (0 and 0 agree: slot 9 holds no routine then).
TAVEL_SYSTEM_GLOBAL constinit uint32_t inlineDispatchClassLimit = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t systemClassCount = 0;

// Before the list exists the count is 0, so resetting each class then does nothing.
uint32_t ClassListCount() {
  return classListPtr.IsNil() ? 0 : Board::Load32(classListPtr) & kClassTableCountMask;
}

RAMReference ClassListEntry(ClassNumber classNumber) { return Object_ClassFromNumber(classNumber); }

bool ClassReadyForDispatching(ClassNumber classNumber) {
  return !classNumber.IsZero() && !ClassListEntry(classNumber).IsNil();
}

// Unlike ClassListEntry, never answers nil: a class without a usable object fails as not
// installed. The locator is expected to be fast dispatched or to have both hitch bits set.
ClassObject ClassPointerFromClassList(ClassNumber classNumber) {
  TAVEL_CHECK_TEXT(!classListPtr.IsNil(), "classListPtr != nil");
  TAVEL_CHECK_TEXT(!classNumber.IsZero(), "classNumber != 0");
  RAMReference classObject = ClassListEntry(classNumber);
  if (!IsUsableReference(classObject)) FailClassNotInstalled();
  Locator locator = Locator::Of(classObject);
  uint32_t flags = locator.FlagsAndClass();
  TAVEL_CHECK_TEXT(Locator::KindOf(flags) == Locator::kFastDispatchedRAM ||
                       Locator::KindOf(flags) == Locator::kFastDispatchedROM ||
                       (flags & Locator::hitchesMask) == Locator::hitchesMask,
                   "(locator)->Fast() || ((locator)->ReadHitch() && (locator)->WriteHitch())");
  ClassObject view = ClassObject::Of(classObject);
  TAVEL_CHECK_TEXT(!view.IsNil(), "classPtr != nil");
  if (view.IsNil()) FailClassNotInstalled();
  return view;
}

namespace {

// Goes up from 1, as 0 is no class number, to `last` inclusive. Numbers without a class object are
// skipped, and so are classes that lack the class method.
void DispatchOnEachClass(uint32_t last, ClassOperationNumber operation) {
  for (uint32_t n = 1; n <= last; ++n) {
    RAMReference classObject = ClassListEntry(ClassNumber(n));
    if (classObject.IsNil() || !ClassWithFields_HasClassMethod(classObject, operation)) continue;
    ClassMethod(ClassNumber(n), operation);
  }
}

}  // namespace

void ClassList_ResetEachClass() { DispatchOnEachClass(ClassListCount(), kResetClassOperation); }

// The parameter hides the global of the same name; the caller's count is the one used.
void ClassList_ResetEachSystemClass(uint32_t systemClassCount) {
  DispatchOnEachClass(systemClassCount, kResetClassOperation);
}

void ClassList_ReinitializeEachSystemClass(uint32_t systemClassCount) {
  DispatchOnEachClass(systemClassCount, kReinitializeClassOperation);
}

// Shifts the pointer by the distance moved, so it may point inside the block: for a move from
// 0x1000 to 0x1800, 0x1010 becomes 0x1810.
void ClassList_MoveMemoryBlock(Address oldAddress, Address newAddress) {
  classListPtr = classListPtr + (newAddress - oldAddress);
  AdvanceDispatchEpoch();
}

void DirectDispatchList_MoveMemoryBlock(Address oldAddress, Address newAddress) {
  directDispatchObjectListPtr = directDispatchObjectListPtr + (newAddress - oldAddress);
  AdvanceDispatchEpoch();
}
