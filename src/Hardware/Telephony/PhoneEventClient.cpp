/*
 * Gives the five line-event operations their default bodies and makes them available to the
 * dispatcher as native routines. Event turns each plain function into the call shape of the table,
 * kRoutines pairs it with its name, and the install function hands the whole table over in one
 * call.
 */
#include "Hardware/Telephony/PhoneEventClient.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

uint32_t PhoneEventClient_RingAction(RAMReference, RAMReference) { return 0; }
uint32_t PhoneEventClient_ConnectAction(RAMReference, RAMReference) { return 0; }
uint32_t PhoneEventClient_HookswitchAction(RAMReference, RAMReference) { return 0; }
uint32_t PhoneEventClient_AudioAction(RAMReference, RAMReference) { return 0; }
uint32_t PhoneEventClient_EndCallerID(RAMReference, RAMReference) { return 0; }

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// The action is a template argument, so each one gets its own wrapper with a plain address that
// fits the table. The third parameter goes unused.
template <uint32_t (*Action)(RAMReference, RAMReference)>
ArgumentWord Event(ArgumentWord s, A a, uint32_t) {
  return Action(Ref(s), Ref(a.words[0]));
}

const NamedRoutine kRoutines[] = {
    {&Event<PhoneEventClient_RingAction>, "PhoneEventClient_RingAction"},
    {&Event<PhoneEventClient_ConnectAction>, "PhoneEventClient_ConnectAction"},
    {&Event<PhoneEventClient_HookswitchAction>, "PhoneEventClient_HookswitchAction"},
    {&Event<PhoneEventClient_AudioAction>, "PhoneEventClient_AudioAction"},
    {&Event<PhoneEventClient_EndCallerID>, "PhoneEventClient_EndCallerID"},
};

}  // namespace

void InstallPhoneEventClientRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneEventClientFirst);
}
