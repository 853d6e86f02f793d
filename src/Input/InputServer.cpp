#include "Input/InputServer.h"

#include "Input/Input.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iInputServerList;

using namespace list_support;

void InputServer_Init(RAMReference self, uint32_t parameters) {
  InheritedObjectMethod(kInputServerClass, self.Value(), kInputInitOperation, Arguments(parameters));
  if (!Object_HasObject(iInputServerList.Value())) iInputServerList = ObjectList_NewNonOwningList();
  Send(iInputServerList, kAddUniqueOperation, Arguments(self.Value()));
}

void InputServer_Finalize(RAMReference self) {
  if (Object_HasObject(iInputServerList.Value())) {
    // Not Remove: a server that never joined is no warning.
    uint32_t index = Send(iInputServerList, kSearchOperation, Arguments(self.Value()));
    if (index != 0) Send(iInputServerList, kRemoveAtOperation, Arguments(index));
  }
  InheritedObjectMethod(kInputServerClass, self.Value(), kInputFinalizeOperation);
}

void PollInputServers() {
  if (!Object_HasObject(iInputServerList.Value())) return;
  // By index, re-reading the count: a server's Poll may add or drop servers.
  for (uint32_t i = 1; i <= CountOf(iInputServerList); ++i) Send(AtOf(iInputServerList, i), kPollOperation);
}
