/*
 * Keeps the hook, connection and ring state of a land-line circuit in the circuit's own flag
 * fields and timers. Many steps go out as operations on the circuit object rather than as direct
 * calls, so a subclass such as LandLineCircuitOstra can answer with its own version. A ring
 * restarts the ring timer, whose time-out leads to SnoozeRing; a reset queues a check of the line
 * that sets the connection first and then turns its watching on. ReinitializeClass has to give the
 * circuit its timers before a ring can time out.
 */
#include "Hardware/Telephony/LandLineCircuit.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/ModemDialer.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/PhoneServer.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Timer.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Utilities/QualityAssurance/SerialWatcher.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iIncomingCallTrigger;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneLineConnectedTrigger;
namespace phone_server_indexicals {
TAVEL_SYSTEM_GLOBAL constinit RAMReference iNoPhoneLine;
}  // namespace phone_server_indexicals

namespace {

namespace f = land_line_circuit_fields;
namespace cf = phone_circuit_fields;
namespace op = land_line_circuit_operations;
namespace cop = phone_circuit_operations;
using telephony_fields::Read;
using telephony_fields::Write;

// The offsets are the places of the first two entries in kRoutines, which is installed counting
// from kLandLineCircuitFirst. Moving those entries would make the timer or the run-soon list call
// the wrong routine.
constexpr CodeWord kIncomingCallTimeOutCode = telephony_code_words::kLandLineCircuitFirst + 0;
constexpr CodeWord kBootCheckCircuitCode = telephony_code_words::kLandLineCircuitFirst + 1;
// What the timer and the run-soon list call, by their transition vectors.
constexpr TransitionVector kIncomingCallTimeOut{kIncomingCallTimeOutCode, 0};

using telephony_fields::Present;
using telephony_fields::SendIfThere;
using telephony_fields::Yes;
void Send(RAMReference self, OperationNumber operation, uint32_t word) {
  ObjectMethod(self.Value(), operation, Arguments(word));
}
RAMReference RingTimer(RAMReference self) { return ReadReferenceField(self, f::kRingTimer); }
bool SystemFlag(OperationNumber operation) { return Yes(SendIfThere(iSystem, operation)); }
// With no system object the answer is false, so SetConnected announces nothing then.
bool EverCalibrated() {
  if (!Present(iSystem)) return false;
  return (ReadByteField(iSystem, SystemFields::flagsOffset.offset) & SystemFields::kEverCalibratedBit) != 0;
}

}  // namespace

// Off hook the stored bit alone decides, so a line that goes away during a call does not show in
// this answer.
bool LandLineCircuit_HardwareConnectedLevel(RAMReference self) {
  return Read(self, cf::kHookswitch) || SystemFlag(cop::kAlwaysReportPhonelineConnected);
}

// The circuit itself is not used: the message goes to the modem in iModem.
void LandLineCircuit_HookControl(RAMReference, bool offHook) {
  if (Yes(SendIfThere(iModem, modem_operations_for_phone::kHasModemHardware)))
    SendIfThere(iModem, cop::kSetHookswitch, offHook ? 1u : 0u);
}

void LandLineCircuit_SetHookswitch(RAMReference self, bool offHook) {
  // A repeated call ends here, which also spares the caller the 300 ms wait below.
  if (offHook == Read(self, cf::kHookswitch)) return;
  if (!offHook) {
    Send(self, cop::kSetRingEvents, 1);
    Send(self, op::kHookControl, 0);
    // The line settles before its presence is watched again.
    DelayMilliseconds(kOnHookSettleMilliseconds);
    Send(self, cop::kSetConnectEvents, 1);
  } else {
    // Detection goes off before the hook lifts, so the line's own reaction to the hook is not
    // taken for a line that was unplugged.
    Send(self, cop::kSetConnectEvents, 0);
    Send(self, op::kHookControl, 1);
  }
  // Stored last, so the operations sent above still find the old hook state. On the way to on
  // hook, a HardwareConnectedLevel asked from within SetConnectEvents therefore still answers
  // true.
  Write(self, cf::kHookswitch, offHook);
}

void LandLineCircuit_SetConnected(RAMReference self, bool connected) {
  if (connected == Read(self, cf::kConnected)) return;
  Write(self, cf::kConnected, connected);
  // The flag is already stored at this point, so a skipped announcement never loses the state. A
  // line that goes away changes the flag and nothing more.
  if (!connected || SystemFlag(op::kOutOfMemory) || !EverCalibrated()) return;
  SendIfThere(iOrvikSound, op::kPlaySound);
  SendIfThere(phone_server_indexicals::iNoPhoneLine, op::kRetract);
  SendIfThere(iPhoneLineConnectedTrigger, op::kPostTrigger, 0u);
}

uint32_t LandLineCircuit_TriggerConnectAction(RAMReference self) {
  // The flag is set before both notices, so an observer or client that reads it finds the new
  // state. Asking the level through the object lets a device class read its pin.
  Send(self, cop::kSetConnected, Yes(uint32_t(ObjectMethod(self.Value(), op::kHardwareConnectedLevel))) ? 1 : 0);
  Object_NoticeChange(self);
  return HasPhoneEvents_Trigger(self, phone_event_operations::kConnectAction);
}

void LandLineCircuit_ContinueRingAction(RAMReference self) {
  SendIfThere(iIncomingCallTrigger, op::kPostTrigger, 0u);
  Object_NoticeChange(self);
  const RAMReference timer = RingTimer(self);
  // Without a timer the trigger and the notice have still gone out; the ring just gets no
  // time-out.
  if (!Present(timer)) return;
  // Stopping first gives each ring a full period of its own. With rings at 0 and 6000 ms, the
  // time-out comes at 14000 ms and not at 8000.
  SendIfThere(timer, op::kStopTimer);
  ObjectMethod(timer.Value(), op::kRunSoonIn,
               Arguments(kRingTimeOutMilliseconds, 1u, &kIncomingCallTimeOut, self.Value()));
}

void LandLineCircuit_IncomingCallTimeOut(RAMReference self) {
  // This runs from the timer, so by now the circuit may be gone or the call answered. Off hook
  // means a call in progress, which must not be stopped.
  if (!Present(self) || Read(self, cf::kHookswitch)) return;
  ObjectMethod(self.Value(), cop::kSnoozeRing);
  SendIfThere(iPhonePanel, phone_panel_operations::kStopPhoneCall, 1u);
}

void LandLineCircuit_SnoozeRing(RAMReference self) {
  Write(self, cf::kCallerIDDetectionOn, false);
  // A ring snoozed early must not reach the time-out later, since that would snooze again and stop
  // the panel's call.
  SendIfThere(RingTimer(self), op::kStopTimer);
  PhoneCircuit_SnoozeRing(self);
}

void LandLineCircuit_ResetResource(RAMReference self) {
  PhoneCircuit_ResetResource(self);
  // The check is queued rather than made here, so it runs apart from the reset. It carries only a
  // code word and the circuit, and that routine must be installed by then.
  Semaphore_RunSoon(true, TransitionVector{kBootCheckCircuitCode, 0}, self.Value());
  Send(self, cop::kSetRingEvents, 1);
}

void LandLineCircuit_ReinitializeClass() {
  telephony_fields::EachOf(iPhoneCircuits, [](RAMReference circuit) {
    // Just the missing timers are made, so a second run keeps those a circuit already has and does
    // not replace one that may be running.
    for (const uint32_t timer : {f::kPhoneConnectDetectTimer, f::kRingTimer})
      if (!Present(ReadReferenceField(circuit, timer)))
        WriteReferenceField(circuit, timer, Object_NewTransient(kTimerClass, 0));
    WriteReferenceField(circuit, f::kCallerIDTimer, nilObject);
  });
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Only the low byte of an argument word carries the truth value: 0x101 is true, 0x100 is false.
bool On(ArgumentWord word) { return (word & 0xFF) != 0; }

// Each entry adapts a plain function to the native call form: the first word is the object, the
// argument words follow, and a routine with nothing to tell returns 0.
const NamedRoutine kRoutines[] = {
    // The ring timer's and the run-soon list's work first: their code words
    // are fixed above.
    {[](ArgumentWord parameters, A, uint32_t) -> ArgumentWord {
       LandLineCircuit_IncomingCallTimeOut(Ref(parameters));
       return 0;
     },
     "LandLineCircuit_IncomingCallTimeOut"},
    {[](ArgumentWord parameters, A, uint32_t) -> ArgumentWord {
       const RAMReference circuit = Ref(parameters);
       // The circuit may have gone between the reset and this deferred call.
       if (!Present(circuit)) return 0;
       Send(circuit, cop::kSetConnected,
            Yes(uint32_t(ObjectMethod(circuit.Value(), op::kHardwareConnectedLevel))) ? 1 : 0);
       Send(circuit, cop::kSetConnectEvents, 1);
       return 0;
     },
     "LandLineCircuit_BootCheckCircuitSoon"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LandLineCircuit_HardwareConnectedLevel(Ref(s)) ? 1 : 0; },
     "LandLineCircuit_HardwareConnectedLevel"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuit_HookControl(Ref(s), On(a.words[0]));
       return 0;
     },
     "LandLineCircuit_HookControl"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuit_SetHookswitch(Ref(s), On(a.words[0]));
       return 0;
     },
     "LandLineCircuit_SetHookswitch"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       LandLineCircuit_SetConnected(Ref(s), On(a.words[0]));
       return 0;
     },
     "LandLineCircuit_SetConnected"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LandLineCircuit_ResetResource(Ref(s));
       return 0;
     },
     "LandLineCircuit_ResetResource"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return LandLineCircuit_TriggerConnectAction(Ref(s)); },
     "LandLineCircuit_TriggerConnectAction"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LandLineCircuit_SnoozeRing(Ref(s));
       return 0;
     },
     "LandLineCircuit_SnoozeRing"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       LandLineCircuit_ContinueRingAction(Ref(s));
       return 0;
     },
     "LandLineCircuit_ContinueRingAction"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord { return ModemPortFree() ? 1 : 0; },
     "LandLineCircuit_ResourceHardwareAvailable"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The port is opened before the inherited work, whose result is the answer. Release also
       // deals with the port first.
       OpenModemPortWhenFree();
       return PhoneResource_InitResourceHardware(Ref(s)) ? 1 : 0;
     },
     "LandLineCircuit_InitResourceHardware"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CloseModemPortWhenInUse();
       PhoneResource_ReleaseResourceHardware(Ref(s));
       return 0;
     },
     "LandLineCircuit_ReleaseResourceHardware"},
    {[](ArgumentWord, A, uint32_t) -> ArgumentWord {
       LandLineCircuit_ReinitializeClass();
       return 0;
     },
     "LandLineCircuit_ReinitializeClass"},
};

const ImageIndexical kIndexicals[] = {
    {"iIncomingCallTrigger", &iIncomingCallTrigger},
    {"iPhoneLineConnectedTrigger", &iPhoneLineConnectedTrigger},
    {"iNoPhoneLine", &phone_server_indexicals::iNoPhoneLine},
};

}  // namespace

void InstallLandLineCircuitRoutines() {
  // Has to run before a timer or the run-soon list uses the fixed code words, as those are all
  // they hold to find the routine.
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kLandLineCircuitFirst);
  RegisterImageIndexicals(kIndexicals);
}
