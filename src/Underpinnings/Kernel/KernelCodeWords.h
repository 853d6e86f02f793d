// Code words of the routines that Underpinnings/Kernel enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The intrinsics of Actor and Scheduler (the kernel enters the routines).
inline constexpr CodeWord kActor_FailSoon = SystemCode(330);
inline constexpr CodeWord kActor_CurrentExceptionReason = SystemCode(331);
inline constexpr CodeWord kActor_SetCurrentExceptionReason = SystemCode(332);
inline constexpr CodeWord kScheduler_DestroyCurrentActor = SystemCode(333);
// Actor's operations in slot order, then its class operations and its
// other intrinsics (ActorCode(0) to ActorCode(30)); Scheduler's PermitInput.
inline constexpr CodeWord kActorFirst = SystemCode(1100);
constexpr CodeWord ActorCode(uint32_t slot) { return kActorFirst + slot; }
inline constexpr CodeWord kScheduler_PermitInput = SystemCode(1131);
// Scheduler's operations, RunNext and DispatchPendingSemaphores.
inline constexpr CodeWord kSchedulerFirst = SystemCode(1720);
constexpr CodeWord SchedulerCode(uint32_t slot) { return kSchedulerFirst + slot; }
inline constexpr CodeWord kActor_CallWithStack = SystemCode(2040);
// Timer's operations in slot order (TimerCode(0) to (9)), its class
// operations, its intrinsics, the rollover's run-soon work, then
// RTCRolloverWatcher's and the system object's routines (Kernel/Timer and
// Runtime/System enter them).
inline constexpr CodeWord kTimerFirst = SystemCode(2100);
constexpr CodeWord TimerCode(uint32_t slot) { return kTimerFirst + slot; }
// UserActor's Main, Init and ResetClass, the idle timer's function, then
// the high boot (Kernel/UserActor and Boot/DeviceIndependent/HiBoot enter
// them).
inline constexpr CodeWord kUserActorFirst = SystemCode(2832);
constexpr CodeWord UserActorCode(uint32_t slot) { return kUserActorFirst + slot; }
// The random numbers, delays and idle step of Utilities (the kernel enters
// the routines).
inline constexpr CodeWord kUtilities_ShortRandom = SystemCode(3380);
inline constexpr CodeWord kUtilities_InclusiveRandomBetween = SystemCode(3381);
inline constexpr CodeWord kUtilities_ReseedRandom = SystemCode(3382);
inline constexpr CodeWord kUtilities_RandomBelow = SystemCode(3383);
inline constexpr CodeWord kUtilities_DelayMilliseconds = SystemCode(3384);
inline constexpr CodeWord kUtilities_SyncDelayMilliseconds = SystemCode(3385);
inline constexpr CodeWord kUtilities_IdleNow = SystemCode(3386);
inline constexpr CodeWord kUtilities_PermitIdle = SystemCode(3387);
inline constexpr CodeWord kUtilities_PermitRedraw = SystemCode(3388);
inline constexpr CodeWord kObject_SetObjectSize = SystemCode(684);
inline constexpr CodeWord kObject_RecycleUnusedEphemerals = SystemCode(5612);
// BlockCluster's operations, in slot order, then its class operation.
inline constexpr CodeWord kBlockClusterFirst = SystemCode(760);
constexpr CodeWord BlockClusterCode(uint32_t slot) { return kBlockClusterFirst + slot; }
// The root class's defaults.
inline constexpr CodeWord kObject_AnswerTrue = SystemCode(900);
// FixedList's operations, in slot order (the kernel enters the routines).
inline constexpr CodeWord kFixedListFirst = SystemCode(800);
constexpr CodeWord FixedListCode(uint32_t slot) { return kFixedListFirst + slot; }
// The number and data lists' routines: eight code words per list class, in
// the order of NumberListKind, each slot the same kind of routine (the
// kernel enters them).
inline constexpr CodeWord kNumberListsFirst = SystemCode(1160);
enum NumberListKind : uint32_t {
  kIntegerListRoutines,
  kShortIntegerListRoutines,
  kByteListRoutines,
  kDataListRoutines,
  kClassNumberListRoutines,
  kOperationNumberListRoutines,
  kClassOperationNumberListRoutines,
  kIntrinsicNumberListRoutines,
};
enum NumberListSlot : uint32_t {
  kListValueAtSlot,
  kListAddValueAtSlot,
  kListAddValueLastSlot,
  kListReplaceValueAtSlot,
  kListFindValueSlot,
  kListWordFormatSlot,
  kListStrideSlot,
  kListOwnSlot,  // the one operation of the class's own (MakeValid, Init)
};
constexpr CodeWord NumberListCode(NumberListKind kind, NumberListSlot slot) {
  return kNumberListsFirst + 8 * uint32_t(kind) + uint32_t(slot);
}
// The chained hash tables' routines, one code word per slot of HashTable's
// own routines, then the subclasses' (the kernel enters them).
inline constexpr CodeWord kHashTableFirst = SystemCode(1900);
enum HashTableSlot : uint32_t {
  kHashTableAddHashEntrySlot,
  kHashTableRemoveHashEntryForKeySlot,
  kHashTableRemoveHashEntriesForKeySlot,
  kHashTableFindMatchingHashEntrySlot,
  kHashTableEachHashEntrySlot,
  kHashTableEachMatchingHashEntrySlot,
  kHashTableComputeHashFromKeySlot,
  kHashTableComputeHashFromHashEntrySlot,
  kHashTableKeyMatchesHashEntrySlot,
  kHashTableShouldEnlargeHashTableSlot,
  kHashTableShouldShrinkHashTableSlot,
  kHashTableReadHashEntryAtSlot,
  kHashTableReadHashEntryHeaderAtSlot,
  kHashTableWriteHashEntryAtSlot,
  kHashTableWriteHashEntryHeaderAtSlot,
  kHashTableCreateHashEntriesListSlot,
  kHashTableRehashTableSlot,
  kHashTableInitSlot,
  // The subclasses' overrides.
  kRenumberableHashTableInitSlot = 32,
  kRenumberableHashTableBytesStoredSeparatelySlot,
  kRenumberableHashTableRehashTableSlot,
  kRenumberableHashTableWriteHashEntryHeaderAtSlot,
  kRenumberableKeyHashTableFinishRenumberingSlot,
  kObjectKeyHashTableComputeHashFromKeySlot,
  kObjectKeyHashTableReadHashEntryAtSlot,
  kObjectKeyHashTableWriteHashEntryAtSlot,
  kObjectValueHashTableReadHashEntryAtSlot,
  kObjectValueHashTableWriteHashEntryAtSlot,
  kClassNumberKeyHashTableInitSlot,
  kClassNumberKeyHashTableBytesStoredSeparatelySlot,
  kClassNumberKeyHashTableReadHashEntryAtSlot,
  kClassNumberKeyHashTableWriteHashEntryAtSlot,
  kClassNumberKeyHashTableWriteHashEntryHeaderAtSlot,
  kClassNumberKeyHashTableRehashTableSlot,
};
constexpr CodeWord HashTableCode(HashTableSlot slot) { return kHashTableFirst + uint32_t(slot); }
// ObjectList's operations and intrinsics, in slot order (the kernel enters
// the routines).
inline constexpr CodeWord kObjectListFirst = SystemCode(1500);
constexpr CodeWord ObjectListCode(uint32_t slot) { return kObjectListFirst + slot; }
inline constexpr CodeWord kObjectListIntrinsicsFirst = SystemCode(1540);
constexpr CodeWord ObjectListIntrinsicCode(uint32_t slot) { return kObjectListIntrinsicsFirst + slot; }
// The iteration and indexing mixins: HasCount, HasIterator and HasIndexing
// in slot order, one after the other.
inline constexpr CodeWord kHasIndexingFirst = SystemCode(1560);
constexpr CodeWord HasIndexingCode(uint32_t slot) { return kHasIndexingFirst + slot; }
// Collection, Set, ConcatenatedList, InfiniteList and HasSortKeys.
inline constexpr CodeWord kListVariantsFirst = SystemCode(1600);
constexpr CodeWord ListVariantCode(uint32_t slot) { return kListVariantsFirst + slot; }
// SortedList, AlphabeticalList and NumericalList.
inline constexpr CodeWord kSortedListFirst = SystemCode(1640);
constexpr CodeWord SortedListCode(uint32_t slot) { return kSortedListFirst + slot; }
// The closed hash tables', the text heap's and Buffer's operations, in slot
// order (the kernel enters the routines); Buffer's two class operations
// follow its operation.
inline constexpr CodeWord kClosedObjectHashTableFirst = SystemCode(1400);
constexpr CodeWord ClosedObjectHashTableCode(uint32_t slot) { return kClosedObjectHashTableFirst + slot; }
inline constexpr CodeWord kClosedShadowedHashTableFirst = SystemCode(1420);
constexpr CodeWord ClosedShadowedHashTableCode(uint32_t slot) { return kClosedShadowedHashTableFirst + slot; }
inline constexpr CodeWord kTextHeapFirst = SystemCode(1440);
constexpr CodeWord TextHeapCode(uint32_t slot) { return kTextHeapFirst + slot; }
inline constexpr CodeWord kBufferFirst = SystemCode(1450);
constexpr CodeWord BufferCode(uint32_t slot) { return kBufferFirst + slot; }
// Cachable's Copying (the kernel enters it).
inline constexpr CodeWord kCachable_Copying = SystemCode(3095);
// The numerals (the kernel enters the routines): Math's intrinsics by slot,
// FloatingPoint's, then the number formatter's operations in slot order and
// its intrinsic.
inline constexpr CodeWord kMathFirst = SystemCode(3300);
constexpr CodeWord MathCode(uint32_t slot) { return kMathFirst + slot; }
inline constexpr CodeWord kFloatingPointFirst = SystemCode(3340);
constexpr CodeWord FloatingPointCode(uint32_t slot) { return kFloatingPointFirst + slot; }
inline constexpr CodeWord kNumberFormatterFirst = SystemCode(3360);
constexpr CodeWord NumberFormatterCode(uint32_t slot) { return kNumberFormatterFirst + slot; }
// The dictionaries' operations: Dictionary's and IdentityDictionary's from
// 0, SimpleObjectDictionary's from 10 (the kernel enters the routines).
inline constexpr CodeWord kDictionaryFirst = SystemCode(3400);
constexpr CodeWord DictionaryCode(uint32_t slot) { return kDictionaryFirst + slot; }
// The indexed collection's, the keyed cache's, the shared buffer's and
// Condition's operations in slot order (the kernel enters the routines).
inline constexpr CodeWord kIndexedCollectionFirst = SystemCode(3420);
constexpr CodeWord IndexedCollectionCode(uint32_t slot) { return kIndexedCollectionFirst + slot; }
inline constexpr CodeWord kCacheFirst = SystemCode(3440);
constexpr CodeWord CacheCode(uint32_t slot) { return kCacheFirst + slot; }
inline constexpr CodeWord kSharedBufferFirst = SystemCode(3460);
constexpr CodeWord SharedBufferCode(uint32_t slot) { return kSharedBufferFirst + slot; }
inline constexpr CodeWord kConditionFirst = SystemCode(3390);
constexpr CodeWord ConditionCode(uint32_t slot) { return kConditionFirst + slot; }
}  // namespace SystemRoutineCode
