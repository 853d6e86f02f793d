// Code words of the routines that Underpinnings/FrozenObjects enters in the native code
// table.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace SystemRoutineCode {
// The object range lists' operations (ObjectRangeList's in slot order,
// then ObjectRangeListWithFlags' own).
inline constexpr CodeWord kObjectRangeListFirst = SystemCode(2420);
enum ObjectRangeListSlot : uint32_t {
  kObjectRangeListCountSlot,
  kObjectRangeListAtSlot,
  kObjectRangeListAddOneLastSlot,
  kObjectRangeListEachSlot,
  kObjectRangeListInitSlot,
  kObjectRangeListEachObjectRangeSlot,
  kObjectRangeListAddRangeLastSlot,
  kObjectRangeListRangeCountSlot,
  kObjectRangeListRemoveObjectRangeSlot,
  kObjectRangeListWithFlagsEachObjectRangeWithFlagsSlot,
  kObjectRangeListWithFlagsAddRangeWithFlagsLastSlot,
  kObjectRangeListWithFlagsEachWithFlagsSlot,
  kObjectRangeListWithFlagsAddOneWithFlagsLastSlot,
};
constexpr CodeWord ObjectRangeListCode(ObjectRangeListSlot slot) { return kObjectRangeListFirst + uint32_t(slot); }
// HasIndexing's Remove, which the object range lists answer themselves
// (outside the lists' block).
inline constexpr CodeWord kObjectRangeList_Remove = SystemCode(7400);
// Flattener's operations (Init, Finalize), then its class operations.
inline constexpr CodeWord kFlattenerFirst = SystemCode(3020);
enum FlattenerSlot : uint32_t {
  kFlattenerInitSlot,
  kFlattenerFinalizeSlot,
  kFlattenerReadFrozenObjectListSlot,
  kFlattenerReadFrozenObjectListWithoutHeaderSlot,
  kFlattenerReadFrozenObjectListWithFailAnnouncementsSlot,
  kFlattenerReadFrozenObjectListWithoutHeaderWithFailAnnouncementsSlot,
  kFlattenerReadFrozenPackageSlot,
  kFlattenerReadFrozenPackageWithoutHeaderSlot,
  kFlattenerReadFrozenPackageWithFailAnnouncementsSlot,
  kFlattenerReadFrozenPackageWithoutHeaderWithFailAnnouncementsSlot,
  kFlattenerReadFrozenObjectSlot,
};
constexpr CodeWord FlattenerCode(FlattenerSlot slot) { return kFlattenerFirst + uint32_t(slot); }
// Flattener's class operations that write.
inline constexpr CodeWord kFlattenerWriterFirst = SystemCode(6110);
enum FlattenerWriterSlot : uint32_t {
  kFlattenerWriteFrozenObjectListSlot,
  kFlattenerWriteFrozenObjectListWithFailAnnouncementsSlot,
  kFlattenerWriteFrozenObjectOwnedListSlot,
  kFlattenerWriteFrozenPackageSlot,
  kFlattenerWriteFrozenPackageWithFailAnnouncementsSlot,
  kFlattenerWriteFrozenObjectSlot,
};
constexpr CodeWord FlattenerWriterCode(FlattenerWriterSlot slot) { return kFlattenerWriterFirst + uint32_t(slot); }
}  // namespace SystemRoutineCode
