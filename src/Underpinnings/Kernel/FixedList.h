// The fixed list: an object's extra data read as a list of elements of one
// size (the stride), behind the extra-list header word (count in bits 0-23,
// word format in bits 24-27, class bits in 28-31). Indices count from 1;
// 0 means none.
//
// Every operation reaches the others through the dispatcher, so a subclass
// that overrides Stride, Count, InitialListWordFormat or ReplaceElementsAt
// changes them all. Insertion, removal and replacement all rest on
// ReplaceElementsAt. Element arguments are host pointers to stride bytes
// in memory order (the order the elements are stored in).
//
// A block is marked as a list the first time a non-zero count is stored;
// only Stabilize removes the mark again.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/ClassList.h"  // kCountOperation
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "FixedList.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"  // kExtraSizeActuallyUsedOperation

class EarlyVolumeProxy;

inline constexpr ClassNumber kFixedListClass = FixedList_;

inline constexpr OperationNumber kSetCountOperation = operation_SetCount;
inline constexpr OperationNumber kStrideOperation = operation_Stride;
inline constexpr OperationNumber kFindElementOperation = operation_FindElement;
inline constexpr OperationNumber kElementAtOperation = operation_ElementAt;
inline constexpr OperationNumber kCompactOperation = operation_Compact;
inline constexpr OperationNumber kStabilizeOperation = operation_Stabilize;
inline constexpr OperationNumber kAddElementOperation = operation_AddElement;
inline constexpr OperationNumber kAddElementFirstOperation = operation_AddElementFirst;
inline constexpr OperationNumber kAddElementLastOperation = operation_AddElementLast;
inline constexpr OperationNumber kAddUniqueElementOperation = operation_AddUniqueElement;
inline constexpr OperationNumber kRemoveElementOperation = operation_RemoveElement;
inline constexpr OperationNumber kAddElementAtOperation = operation_AddElementAt;
inline constexpr OperationNumber kEachElementOperation = operation_EachElement;
inline constexpr OperationNumber kValueAtOperation = operation_ValueAt;
inline constexpr OperationNumber kRemoveAtOperation = operation_RemoveAt;
inline constexpr OperationNumber kReplaceElementAtOperation = operation_ReplaceElementAt;
inline constexpr OperationNumber kReverseOperation = operation_Reverse;
inline constexpr OperationNumber kEachElementAfterOperation = operation_EachElementAfter;
inline constexpr OperationNumber kElementsAtOperation = operation_ElementsAt;
inline constexpr OperationNumber kAddElementsAtOperation = operation_AddElementsAt;
inline constexpr OperationNumber kRemoveElementsAtOperation = operation_RemoveElementsAt;
inline constexpr OperationNumber kReplaceElementsAtOperation = operation_ReplaceElementsAt;
inline constexpr OperationNumber kSwapElementsOperation = operation_SwapElements;
inline constexpr OperationNumber kInitialListWordFormatOperation = operation_InitialListWordFormat;
inline constexpr OperationNumber kDenseOperation = operation_Dense;
inline constexpr OperationNumber kClearOperation{0x103b};
inline constexpr OperationNumber kFinalizeOperation = operation_Finalize;
inline constexpr OperationNumber kFindElementAfterOperation = operation_FindElementAfter;

// The most elements the header's count can hold.
inline constexpr uint32_t kMaxListCount = 0x00FFFFFF;
// Above this SetCount is reported as insane in the simulator build.
inline constexpr uint32_t kMaxSaneListSize = 1000000;
// How many elements of room a growing insertion adds.
inline constexpr uint32_t kListGrowthElements = 8;

// Init's parameter record.
struct NewFixedListParameters {
  uint32_t initialEntries = 0;
};

// A walk callback: gets a copy of the element; non-zero ends the walk.
using ElementFunction = uint32_t (*)(uint8_t* element, void* parameters);

// The warnings of list reads (nil until bound at bring-up; an unbound one
// is not raised).
extern RAMReference iCannotFindIndex;
extern RAMReference iCannotFindElement;

// The stride cache: the last list whose stride was asked, and that stride,
// with the class it was asked of; behind them the few lists asked before,
// most recent first (the scheduler's ready list and a semaphore's waiting
// list take turns). An entry holds only while the list keeps its class.
struct FixedListStrideEntry {
  RAMReference list;
  uint32_t classSelector = 0;
  uint32_t stride = 0;
};
inline constexpr uint32_t kEarlierStrideEntries = 3;
extern RAMReference lastSelf;
extern uint32_t lastStride;
extern uint32_t lastSelfClass;
extern FixedListStrideEntry earlierStrides[kEarlierStrideEntries];
// Drops whatever the cache holds for the list (a new or finalized one).
void ForgetFixedListStride(RAMReference self);

// FixedList's own methods (callers send the operations instead).
uint32_t FixedList_Count(RAMReference self);
void FixedList_SetCount(RAMReference self, uint32_t newCount);
uint32_t FixedList_FindElementAfter(RAMReference self, const uint8_t* element, uint32_t after);
void FixedList_Stabilize(RAMReference self);
void FixedList_RemoveElement(RAMReference self, const uint8_t* element);
void FixedList_AddUniqueElement(RAMReference self, const uint8_t* element);
uint32_t FixedList_EachElementAfter(RAMReference self, ElementFunction function, void* parameters, uint32_t after);
uint32_t FixedList_ValueAt(RAMReference self, uint32_t index);
void FixedList_ReplaceElementAt(RAMReference self, uint32_t index, const uint8_t* element);
void FixedList_Reverse(RAMReference self);
void FixedList_ElementsAt(RAMReference self, uint32_t index, uint32_t number, uint8_t* buffer);
void FixedList_ReplaceElementsAt(RAMReference self, uint32_t index, uint32_t numberOld, uint32_t numberNew,
                                 const uint8_t* elements);
// ReplaceElementsAt for a caller that has just read the list's count
// through its own Count routine: the same edit without sending Count.
void FixedList_ReplaceElementsAtWithin(RAMReference self, uint32_t index, uint32_t numberOld, uint32_t numberNew,
                                       const uint8_t* elements, uint32_t count);
void FixedList_SwapElements(RAMReference self, uint32_t first, uint32_t second, uint32_t number);
void FixedList_Finalize(RAMReference self);
void FixedList_Init(RAMReference self, const NewFixedListParameters* parameters);

// The stride of the list, through the cache.
uint32_t FixedListStride(RAMReference self);
// The address of the list's header word; nil when the block is not marked
// as a list.
Address FixedListHeaderWord(RAMReference self);
// The first element's address of a list whose header word was just found
// (FixedListHeaderWord, not nil): the word after the header when the list
// has no read hitch, else where its extra part is read from.
Address FixedListElements(RAMReference self, Address header);
// Marks the block as a list of no elements when it is not one yet.
void FixedListMarkAsList(RAMReference self);

// The stride the cache holds for the list, without asking it: false when
// the cache does not know it (FixedListStride would send Stride).
bool FixedListKnownStride(RAMReference self, uint32_t& stride);

// A list marked as one, in RAM and reached with neither hitch, read once
// for a whole edit: its block, its header word and its count as Count's
// own routine reads them. It holds only while nothing can move the block
// or change the list: no send that an override may take, no allocation, no
// interrupt point.
struct ListInPlace {
  RAMReference list;
  Address fields;
  Address header;
  uint32_t count = 0;
  Address Elements() const { return header + 4; }
};
// False, with nothing read, for any other list.
bool FixedListReadInPlace(RAMReference self, ListInPlace& list);
// Of a list read in place: the word at the index (from 1, within the
// count) of a list of words.
inline uint32_t FixedListWordInPlace(const ListInPlace& list, uint32_t index) {
  return Board::Load32(list.Elements() + 4 * (index - 1));
}
// ReplaceElementsAt of a list just read in place, whose stride is
// `stride`, without growing: `count` is what the caller's Count answered,
// and the new count must fit in the extra part as it is. The modify
// bracket opens and closes on the block found; the count is stored in the
// header word found.
void FixedListReplaceInPlace(const ListInPlace& list, uint32_t stride, uint32_t start, uint32_t numberOld,
                             uint32_t numberNew, const uint8_t* elements, uint32_t count);
// The size of the extra part (the header word not included) of a list
// read in place.
uint32_t FixedListExtraSizeInPlace(const ListInPlace& list);

// A list in RAM read and written without a hitch, as one growth reads it
// once: its locator's flags, its fixed size, its block's list mark and
// its count (what Count's own routine answers).
struct PlainList {
  RAMReference list;
  uint32_t flags = 0;
  uint32_t fixedSize = 0;
  bool marked = false;
  uint32_t count = 0;
};
// False, with nothing read, for a list that is not such a list.
bool FixedListReadPlain(RAMReference self, PlainList& plain);
// What sends the list's object size: the work of SetObjectSize's own routine.
using ObjectSizeSetter = void (*)(RAMReference object, uint32_t newSize);
// SetCount's growth to `newCount` (more than plain.count, read just
// before) for a list whose Count, SetCount and SetObjectSize reach their
// own routines: `setSize` stands for the SetObjectSize send.
void FixedListGrowPlain(const PlainList& plain, uint32_t newCount, ObjectSizeSetter setSize);

// Enters the routines of FixedList's operations.
void InstallFixedListRoutines();

// Plain functions for code that runs before anything is dispatched. A
// handle is a relocatable block's reference; `headerOffset` is where the
// list's header word lies in the block (an object's fixed size).
//
// The count: 0 when the block is not marked as a list or is too short to
// hold the header word.
uint32_t ListCount(RAMReference handle, uint32_t headerOffset);
// The word `index` words after the header (from 1); 0 for 0, past the
// count, or past the block's end.
uint32_t ListAt(RAMReference handle, uint32_t index, uint32_t headerOffset);
// The count of an object's list read through the proxy of the volume being
// integrated; `headerOffset` is the object's fixed size.
uint32_t EarlyFixedListCount(EarlyVolumeProxy& volume, RAMReference object, uint32_t headerOffset);
