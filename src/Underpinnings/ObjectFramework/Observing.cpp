#include "Underpinnings/ObjectFramework/Observing.h"

#include "Platform/Board/SystemGlobals.h"

TAVEL_SYSTEM_GLOBAL constinit ChangeNoticeRecord gChangeNotices;

void Object_DoNoticeChange(RAMReference object) {
  ++gChangeNotices.count;
  gChangeNotices.lastObject = object;
}
