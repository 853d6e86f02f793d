/*
 * Keeps an object's registration with iIPSwitch in step with its lifetime. One template makes the
 * four lifetime routines: its arguments choose the inherited operation and whether Register adds
 * or removes the object. The event routines share one empty default.
 */
#include "Communications/IPSwitch/WantsNetworkEvents.h"

#include "Communications/DataLinks/DataLinkServer.h"
#include "Communications/IPSwitch/IPSwitch.h"
#include "Communications/IPSwitch/IPSwitchCodeWords.h"
#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

using namespace native_routine_table;
using hardware_server_code_words::InstallNamedRoutines;
using hardware_server_code_words::NamedRoutine;

// When there is no iIPSwitch object nothing is sent, and the inherited step still runs.
void Register(ArgumentWord self, bool registering) {
  if (Object_HasObject(iIPSwitch.Value()))
    ObjectMethod(iIPSwitch.Value(), ip_switch_operations::kRegisterForNetworkEvents,
                 Arguments(uint32_t(self), registering ? 1u : 0u));
}

// Registers (or unregisters) the object, then the inherited step.
template <uint32_t Operation, bool Registering>
ArgumentWord RegisterThenInherited(ArgumentWord s, A a, uint32_t) {
  Register(s, Registering);
  // The caller's arguments are passed on as they came, and the inherited result becomes this
  // routine's result.
  return InheritedObjectMethod(kWantsNetworkEventsClass, s, OperationNumber(Operation), a);
}
// The template takes plain numbers, so the operations are unwrapped here and wrapped in
// OperationNumber again for the inherited call.
constexpr uint32_t kReinitialize = operation_Reinitialize.Value();
constexpr uint32_t kFinalize = operation_Finalize.Value();
constexpr uint32_t kCopying = operation_Copying.Value();
constexpr uint32_t kInit = operation_Init.Value();

ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

const NamedRoutine kRoutines[] = {
    {&Nothing, "WantsNetworkEvents_ProviderUp"},
    {&Nothing, "WantsNetworkEvents_ProviderDown"},
    {&Nothing, "WantsNetworkEvents_DataLinkUp"},
    {&Nothing, "WantsNetworkEvents_DataLinkDown"},
    {&RegisterThenInherited<kReinitialize, true>, "WantsNetworkEvents_Reinitialize"},
    {&RegisterThenInherited<kFinalize, false>, "WantsNetworkEvents_Finalize"},
    {&RegisterThenInherited<kCopying, true>, "WantsNetworkEvents_Copying"},
    {&RegisterThenInherited<kInit, true>, "WantsNetworkEvents_Init"},
};

}  // namespace

void InstallWantsNetworkEventsRoutines() {
  InstallNamedRoutines(kRoutines, ip_switch_code_words::kWantsNetworkEventsFirst);
}
