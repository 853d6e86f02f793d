/*
 * Gives hardware servers their default answers and enforces the instance limit when one is
 * initialised. Server_Init asks the object itself for both counts through dispatch, so a subclass
 * sets its own limit by overriding Instances or MaxInstances. Past the limit it raises one shared
 * failure object, made on first need and kept in a global.
 */
#include "Hardware/Servers/Server.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotAllocateServer;

// While the object exists, repeated failures raise the same one, so it can be recognised by
// comparing with iCannotAllocateServer.
RAMReference CannotAllocateServer() {
  if (!Object_HasObject(iCannotAllocateServer.Value())) {
    iCannotAllocateServer = Object_NewTransient(kObjectClass, 0);
    // A transient object of main RAM: a locator compaction renumbers it.
    RegisterLocatorCompactionException(&iCannotAllocateServer);
  }
  return iCannotAllocateServer;
}

uint32_t Server_Instances(RAMReference) { return 0; }
uint32_t Server_MaxInstances(RAMReference) { return 1; }
bool Server_Enabled(RAMReference) { return false; }
void Server_SetEnabled(RAMReference, bool) {}
void Server_ReleaseHardware(RAMReference) {}
bool Server_InitHardware(RAMReference) { return false; }

void Server_Init(RAMReference self, ArgumentWord) {
  const uint32_t instances = uint32_t(ObjectMethod(self.Value(), kInstancesOperation));
  const uint32_t limit = uint32_t(ObjectMethod(self.Value(), kMaxInstancesOperation));
  // With the base answers, 0 against 1 passes; a subclass that reports 1 instance under the same
  // limit fails.
  if (instances >= limit) Fail(CannotAllocateServer());
  // The lookup starts above Server, which keeps this method from calling itself; the caller's
  // parameters are not passed on.
  InheritedObjectMethod(kServerClass, self.Value(), kInitOperation, Arguments(0));
}

namespace {

using namespace native_routine_table;
using namespace hardware_server_code_words;

const NamedRoutine kRoutines[] = {
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Server_Instances(Ref(s)); }, "Server_Instances"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Server_MaxInstances(Ref(s)); }, "Server_MaxInstances"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Server_Enabled(Ref(s)) ? 1 : 0; }, "Server_Enabled"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word carries the boolean, so 0x100 counts as false.
       Server_SetEnabled(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     },
     "Server_SetEnabled"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Server_ReleaseHardware(Ref(s));
       return 0;
     },
     "Server_ReleaseHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Server_InitHardware(Ref(s)) ? 1 : 0; },
     "Server_InitHardware"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Server_Init(Ref(s), a.words[0]);
       return 0;
     },
     "Server_Init"},
};

}  // namespace

void InstallServerRoutines() { InstallNamedRoutines(kRoutines, kServerFirst); }
