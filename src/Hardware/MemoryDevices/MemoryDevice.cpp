#include "Hardware/MemoryDevices/MemoryDevice.h"

#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

bool MemoryDevice_LowOnMemory(RAMReference self) { return ::MemoryDevice_LowOnMemory(self.Value()); }

void MemoryDevice_SetContainsNewObjects(RAMReference self, bool contains) {
  ::MemoryDevice_SetContainsNewObjects(self.Value(), contains);
}

namespace {

TAVEL_SYSTEM_GLOBAL constinit StoreroomShelfRecord gShelves;

}  // namespace

void StorageCard_CreateStoreroomShelfForCard(RAMReference self, RAMReference slot) {
  ++gShelves.created;
  gShelves.lastCard = self;
  gShelves.lastSlot = slot;
  const RAMReference shelf = Object_NewTransient(kStoreroomShelfClass, 0);
  ObjectMethod(self.Value(), kStorageCardSetShelfOperation, Arguments(shelf.Value()));
}

StoreroomShelfRecord StoreroomShelfCalls() { return gShelves; }
void ResetStoreroomShelfRecord() { gShelves = {}; }

namespace {

using namespace native_routine_table;

const Routine kRoutines[] = {
    {SystemRoutineCode::kMemoryDevice_LowOnMemory,
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return MemoryDevice_LowOnMemory(Ref(self)) ? 1 : 0; }},
    {SystemRoutineCode::kMemoryDevice_SetContainsNewObjects,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       MemoryDevice_SetContainsNewObjects(Ref(self), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
    {SystemRoutineCode::kStorageCard_CreateStoreroomShelfForCard,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       StorageCard_CreateStoreroomShelfForCard(Ref(self), Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

void InstallMemoryDeviceRoutines() { RegisterSystemRoutines(kRoutines); }
