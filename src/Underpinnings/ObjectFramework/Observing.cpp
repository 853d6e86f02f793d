#include "Underpinnings/ObjectFramework/Observing.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"

TAVEL_SYSTEM_GLOBAL constinit ChangeNoticeRecord gChangeNotices;

namespace {

struct ObservedList {
  uint32_t count = 0;
  uint32_t ids[kObservedListCapacity] = {};
};
TAVEL_SYSTEM_GLOBAL constinit ObservedList gObservedList;

}  // namespace

bool InObservedList(RAMReference object) {
  for (uint32_t i = 0; i < gObservedList.count && i < kObservedListCapacity; ++i)
    if (gObservedList.ids[i] == object.Value()) return true;
  return false;
}

bool AddToObservedList(RAMReference object) {
  if (object.IsNil() || InObservedList(object)) return true;
  if (gObservedList.count >= kObservedListCapacity) return false;
  gObservedList.ids[gObservedList.count++] = object.Value();
  return true;
}

void RemoveFromObservedList(RAMReference object) {
  uint32_t n = gObservedList.count < kObservedListCapacity ? gObservedList.count : kObservedListCapacity;
  for (uint32_t i = 0; i < n; ++i) {
    if (gObservedList.ids[i] != object.Value()) continue;
    gObservedList.ids[i] = gObservedList.ids[n - 1];
    gObservedList.ids[n - 1] = 0;
    gObservedList.count = n - 1;
    return;
  }
}

void Object_DoNoticeChange(RAMReference object) {
  ++gChangeNotices.count;
  gChangeNotices.lastObject = object;
}

bool Object_IsObserved(RAMReference object) {
  if (!IsUsableReference(object)) return false;
  Locator locator = Locator::Of(object);
  if (locator.Kind() == Locator::kFastDispatchedROM) return InObservedList(object);
  if (!locator.WriteHitch()) return false;
  Address data = locator.DereferenceIfIndirect();
  return !data.IsNil() && MovableBlock::FromData(data).Header().Observed();
}

void Object_NoticeChange(RAMReference object) {
  if (Object_IsObserved(object)) Object_DoNoticeChange(object);
}
