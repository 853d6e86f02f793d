#include "Underpinnings/ObjectFramework/Observing.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"

TAVEL_SYSTEM_GLOBAL constinit ChangeNoticeRecord gChangeNotices;

void Object_DoNoticeChange(RAMReference object) {
  ++gChangeNotices.count;
  gChangeNotices.lastObject = object;
}

bool Object_IsObserved(RAMReference object) {
  if (!IsUsableReference(object)) return false;
  Locator locator = Locator::Of(object);
  if (!locator.WriteHitch()) return false;
  Address data = locator.DereferenceIfIndirect();
  return !data.IsNil() && MovableBlock::FromData(data).Header().Observed();
}

void Object_NoticeChange(RAMReference object) {
  if (Object_IsObserved(object)) Object_DoNoticeChange(object);
}
