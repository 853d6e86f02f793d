// The class list: the list object (class ClassList, 1101) that maps class
// numbers to class objects. classListPtr (ObjectGlobals.h) points at its
// first word, an extra-list header (element format 13, strongObjectWord)
// whose low 24 bits count the entries; word n is the class object of class
// number n, or nil. largestClassNumber is the highest class number entered;
// the dispatcher's cache keys are made with it, and it only grows while the
// system runs.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kClassListClass{1101};
inline constexpr ClassNumber kDirectDispatchListClass{1108};
inline constexpr ClassNumber kTracksMemoryManagerMovesClass{1310};
inline constexpr uint32_t kClassListHeader = 0x0D000000;  // element format 13, no entries

inline constexpr OperationNumber kCountOperation{0xb};
inline constexpr OperationNumber kMoveMemoryBlockOperation{0x1272};
inline constexpr OperationNumber kResetEachClassOperation{0x11c4};
inline constexpr OperationNumber kResetEachSystemClassOperation{0x11d3};
inline constexpr OperationNumber kReinitializeEachSystemClassOperation{0x11d4};
inline constexpr ClassOperationNumber kReinitializeClassOperation{0x16};
inline constexpr ClassOperationNumber kResetClassOperation{0x17};

extern uint32_t largestClassNumber;
// The system package's class count (its classes are numbers 1 to it), set
// by the bring-up from the system cluster.
extern uint32_t systemClassCount;

uint32_t ClassListCount();
// The class object of the number, or nil (no check beyond the count).
RAMReference ClassListEntry(ClassNumber classNumber);
// Not 0, not beyond the list's count, and the entry not nil.
bool ClassReadyForDispatching(ClassNumber classNumber);
// The class object's fields; fails with iClassNotInstalled when the number
// is beyond the list or its entry is nil.
ClassObject ClassPointerFromClassList(ClassNumber classNumber);

// The walks over classes: class operation ResetClass (0x17) or
// ReinitializeClass (0x16) dispatched on every class in the range whose
// class object has that class method. The system's classes are numbers 1 to
// `systemClassCount`.
void ClassList_ResetEachClass();
void ClassList_ResetEachSystemClass(uint32_t systemClassCount);
void ClassList_ReinitializeEachSystemClass(uint32_t systemClassCount);

// MoveMemoryBlock (0x1272) of ClassList and DirectDispatchList: the list's
// block moved from `oldAddress` to `newAddress`; the global pointer into it
// follows.
void ClassList_MoveMemoryBlock(Address oldAddress, Address newAddress);
void DirectDispatchList_MoveMemoryBlock(Address oldAddress, Address newAddress);
