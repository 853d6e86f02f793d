// ObjectRangeList (class 1345) and ObjectRangeListWithFlags (1346): a
// collection of object references kept as runs of consecutive locators
// (8 bytes apart), each run its first reference and its length, so that the
// thousands of objects of a package cost a few entries. Runs stay in the
// order they were added; they are never merged or sorted. Indexed from 1.
//
// Fields: objectList (a non-owning ObjectList of each run's first
// reference), rangeList (an IntegerList of the run lengths, parallel to it);
// the flagged variant adds flagList (an IntegerList of one flag word per
// run). A flagged walk visits a run only when (flags AND mask) = mask, so a
// mask of 0 visits every run.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kObjectRangeListClass{1345};
inline constexpr ClassNumber kObjectRangeListWithFlagsClass{1346};

namespace object_range_list_fields {
inline constexpr uint32_t kObjectList = 0;
inline constexpr uint32_t kRangeList = 4;
inline constexpr uint32_t kFlagList = 8;
inline constexpr uint32_t kFixedWords = 2;
inline constexpr uint32_t kFlaggedFixedWords = 3;
}  // namespace object_range_list_fields

// Provisional numbers of the lists' own operations, until the system's are
// known (the object store uses them by name only so far). Count, At, Each
// and Init are the collections' own; HasElements and EachAfter are
// HasIndexing's, which reach the elements through Count and At (native
// callers walk the runs directly with the functions below).
inline constexpr OperationNumber kAddOneLastOperation{0x1390};             // (reference)
inline constexpr OperationNumber kEachObjectRangeOperation{0x1391};        // (function, parameter)
inline constexpr OperationNumber kAddRangeLastOperation{0x1392};           // (first, length)
inline constexpr OperationNumber kRangeCountOperation{0x1393};
inline constexpr OperationNumber kRemoveObjectRangeOperation{0x1394};      // (first)
inline constexpr OperationNumber kEachObjectRangeWithFlagsOperation{0x1395};  // (mask, function, parameter)
inline constexpr OperationNumber kAddRangeWithFlagsLastOperation{0x1396};  // (first, length, flags)
inline constexpr OperationNumber kEachWithFlagsOperation{0x1397};          // (mask, function, parameter)
inline constexpr OperationNumber kAddOneWithFlagsLastOperation{0x1398};    // (reference, flags)

// Walk callbacks; a non-zero answer ends the walk and becomes its answer.
using RangeElementFunction = uint32_t (*)(RAMReference element, void* parameter);
using ObjectRangeFunction = uint32_t (*)(RAMReference first, uint32_t length, void* parameter);
using FlaggedObjectRangeFunction = uint32_t (*)(RAMReference first, uint32_t length, uint32_t flags,
                                                void* parameter);
using FlaggedElementFunction = uint32_t (*)(RAMReference element, uint32_t flags, void* parameter);

// Makes the lists near the object (the flagged class also its flag list).
void ObjectRangeList_Init(RAMReference self);
// Flagged lists give the run flags 0.
void ObjectRangeList_AddRangeLast(RAMReference self, RAMReference first, uint32_t length);
void ObjectRangeList_AddOneLast(RAMReference self, RAMReference object);
// For a reader that announces locators one at a time: when the last run
// ends just before `first`, it grows by `length` and the answer is true;
// otherwise nothing changes (the list's own operations never merge runs).
bool ObjectRangeList_JoinLastRange(RAMReference self, RAMReference first, uint32_t length);
uint32_t ObjectRangeList_Count(RAMReference self);
uint32_t ObjectRangeList_RangeCount(RAMReference self);
bool ObjectRangeList_HasElements(RAMReference self);
// Nil for 0 and past the last run.
RAMReference ObjectRangeList_At(RAMReference self, uint32_t index);
uint32_t ObjectRangeList_Each(RAMReference self, RangeElementFunction function, void* parameter);
// As Each, leaving out the first `after` elements.
uint32_t ObjectRangeList_EachAfter(RAMReference self, uint32_t after, RangeElementFunction function,
                                   void* parameter);
uint32_t ObjectRangeList_EachObjectRange(RAMReference self, ObjectRangeFunction function, void* parameter);
// Removes the run that starts with `first` (from the object and range
// lists; a flagged list's flags are left as they are).
void ObjectRangeList_RemoveObjectRange(RAMReference self, RAMReference first);

// Removes one element (the first run holding it): its run shrinks, or
// splits in two around it, the part after it keeping the run's flags; a
// run of one goes. A reference the list does not hold changes nothing.
void ObjectRangeList_Remove(RAMReference self, RAMReference object);

void ObjectRangeListWithFlags_AddRangeWithFlagsLast(RAMReference self, RAMReference first, uint32_t length,
                                                    uint32_t flags);
void ObjectRangeListWithFlags_AddOneWithFlagsLast(RAMReference self, RAMReference object, uint32_t flags);
uint32_t ObjectRangeListWithFlags_EachObjectRangeWithFlags(RAMReference self, uint32_t mask,
                                                           FlaggedObjectRangeFunction function, void* parameter);
uint32_t ObjectRangeListWithFlags_EachWithFlags(RAMReference self, uint32_t mask, FlaggedElementFunction function,
                                                void* parameter);

void InstallObjectRangeListRoutines();
