/*
 * Runs a telephone call by coordinating a dialer, a circuit and an audio path, each a shared
 * resource the server must hold while it uses it. Outgoing and answered calls both pass through
 * StartCall, which takes the resources and goes off hook; StopCall undoes this and also serves as
 * the cleanup after a failure. The active flag and the current audio field tell the event handlers
 * whether there is a call to end, move or protect from sleep. Steps are sent to the server itself
 * as operations, so subclasses can replace them. The end installs the routines and binds the
 * global objects to their names.
 */
#include "Hardware/Telephony/PhoneServer.h"

#include "Hardware/Servers/HardwareServersCodeWords.h"
#include "Hardware/SoundObjects/CorraSoundIn.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/PhoneAudioList.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/SoftModemDrivers.h"
#include "Hardware/Telephony/TelephonyCodeWords.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/PowerStandIn.h"
#include "Underpinnings/Kernel/Semaphore/Semaphore.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"

// These objects are looked up by name: kIndexicals below pairs each global with its name, and
// installation registers the pairs.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneServerList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhonePanel;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCallRingRule;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCallAnnounceRule;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPowerConfirmationWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iModemOffPrompt;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBatteryWithLightning;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iShutDownPowerHogsChoices;
namespace phone_server_indexicals {
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTelephoneLineInUse;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iSwallowSound;
}  // namespace phone_server_indexicals

namespace {

namespace f = phone_server_fields;
namespace op = phone_server_operations;
namespace rop = phone_resource_operations;
namespace cop = phone_circuit_operations;
namespace aop = phone_audio_operations;
namespace dop = phone_dialer_operations;
namespace pop = phone_panel_operations;
using telephony_fields::Read;
using telephony_fields::Write;

using telephony_fields::Present;
using telephony_fields::SendIfThere;
using telephony_fields::Yes;

// Turns each argument into a 32-bit word and cuts the answer to 32 bits. The target is not tested
// here; where it may be missing, callers test with Present or use SendIfThere.
template <class... Words>
uint32_t Send(RAMReference target, OperationNumber operation, Words... words) {
  return uint32_t(ObjectMethod(target.Value(), operation, Arguments(uint32_t(words)...)));
}

RAMReference Dialer(RAMReference self) { return ReadReferenceField(self, f::kDialer); }
RAMReference Circuit(RAMReference self) { return ReadReferenceField(self, f::kCircuit); }
RAMReference AudioList(RAMReference self) { return ReadReferenceField(self, f::kAudioList); }
RAMReference Audio(RAMReference self) { return ReadReferenceField(self, f::kAudio); }
bool Active(RAMReference self) { return Read(self, f::kActive); }

RAMReference PreferredAudio(RAMReference self) {
  return Present(AudioList(self)) ? RAMReference(Send(AudioList(self), phone_audio_list_operations::kPreferredAudio))
                                  : nilObject;
}
bool Holds(RAMReference resource, RAMReference self) {
  return Yes(Send(resource, rop::kClientAllocated, self.Value()));
}
// Raises the in-use failure when the holder's priority is not below the server's, and also when
// the server itself holds the resource already. Code that may run while holding it needs
// TakeOrRaise or a Holds test.
void Take(RAMReference resource, RAMReference self) {
  Send(resource, rop::kAllocateResource, self.Value(), kPhoneServerPriority);
}
// Takes the resource, or raises the priority the server holds it with.
void TakeOrRaise(RAMReference resource, RAMReference self) {
  // A server that waits in the suspended list does not count as holding, so it goes to Take and
  // gets the failure there. The last argument makes the reset fail too if the server ends up
  // without the resource.
  if (Holds(resource, self))
    Send(resource, rop::kResetAllocationPriority, self.Value(), kPhoneServerPriority, 1u);
  else
    Take(resource, self);
}
// A resource that is not there counts as one that cannot be taken.
bool CanTake(RAMReference resource, RAMReference self) {
  return Present(resource) && Yes(Send(resource, rop::kCanAllocateResource, self.Value(), kPhoneServerPriority));
}
// The shared object exists only once the failure has been raised, so until then no exception can
// match it.
bool IsResourceInUse(RAMReference exception) {
  return Present(iPhoneResourceInUse) && exception.Value() == iPhoneResourceInUse.Value();
}
void AnnounceLineInUse() { SendIfThere(phone_server_indexicals::iTelephoneLineInUse, kAnnounceOperation); }
void KillSounds() { IntrinsicIfEntered(memory_reports::kKillSoundsIntrinsic); }

}  // namespace

bool PhoneServer_CanInitiateCall(RAMReference self) {
  // Stops at the first resource that is not available, so the user hears one announcement however
  // many are missing. Nothing is taken here; InitiateCall must still be ready for a refusal.
  if (CanTake(Dialer(self), self) && CanTake(PreferredAudio(self), self) && CanTake(Circuit(self), self)) return true;
  AnnounceLineInUse();
  return false;
}

// Failures are caught so that a busy resource ends in an announcement and all others in a cleanup
// before they go on to the caller. Try answers nil when the block ran to its end.
void PhoneServer_InitiateCall(RAMReference self, RAMReference number, RAMReference semaphore) {
  const RAMReference failure = Try([&] {
    // The dialer comes first, so that a refusal here leaves circuit and audio untouched.
    Take(Dialer(self), self);
    // Ring events go off before StartCall takes the line off hook, and the dial tone is checked
    // only after it.
    Send(Circuit(self), cop::kSetRingEvents, 0u);
    Send(self, op::kStartCall);
    Send(Dialer(self), dop::kCheckDialTone);
    // Without a number the line is opened but nothing is dialled, which is how HookswitchAction
    // uses this function.
    if (Present(number)) Send(self, op::kDialNumber, number.Value(), semaphore.Value());
    Commit();
  });
  if (failure.IsNil()) return;
  // No StopCall is needed here: a refused dialer means nothing was started, and a refusal inside
  // StartCall has already been through its own StopCall.
  if (IsResourceInUse(failure)) {
    AnnounceLineInUse();
    return;
  }
  // Other failures from StartCall have been through StopCall once before they arrive here, so
  // StopCall must bear a second run on a call already ended.
  Send(self, op::kStopCall, 1u);
  Fail(failure);
}

void PhoneServer_AnswerCall(RAMReference self) {
  const RAMReference circuit = Circuit(self);
  // Taken before the ring is touched. AllocateResources, reached through StartCall, asks for the
  // circuit again, finds it held and only resets the priority.
  TakeOrRaise(circuit, self);
  Send(circuit, cop::kSetRingEvents, 0u);
  Send(circuit, cop::kSnoozeRing);
  Send(self, op::kStartCall);
}

// Takes the resources before the hookswitch moves, and sets the active flag last, once every step
// has worked. A failure at any point hangs up, gives back what was taken and is raised again for
// the caller.
void PhoneServer_StartCall(RAMReference self) {
  const RAMReference failure = Try([&] {
    // Paired with ReleaseSleep in StopCall.
    Send(self, op::kAccessSleep);
    Send(self, op::kAllocateResources);
    Send(Circuit(self), cop::kSetHookswitch, 1u);
    // Audio is read here and not earlier, because AllocateResources has only just filled the
    // field.
    Send(Audio(self), aop::kSetMonitoring, 1u);
    Send(self, op::kSetHolding, 0u);
    Send(self, op::kSetActive, 1u);
    Commit();
  });
  if (failure.IsNil()) return;
  Send(self, op::kStopCall, 1u);
  Fail(failure);
}

// Must not run while the server holds the preferred audio, since a plain Take would be refused.
void PhoneServer_AllocateResources(RAMReference self) {
  TakeOrRaise(Circuit(self), self);
  const RAMReference audio = PreferredAudio(self);
  // No audio path the call could use: as taken by someone else.
  if (!Present(audio)) Fail(PhoneResourceInUse());
  Take(audio, self);
  Send(AudioList(self), phone_audio_list_operations::kSetAudioEvents, 1u);
  // Written once the audio is really held, so a refusal leaves the field as it was.
  WriteReferenceField(self, f::kAudio, audio);
}

// Order matters: silence the audio, hang up, wait for a dial to finish, restore the volume, then
// give everything back. With hangUp false the hookswitch is left as it is.
void PhoneServer_StopCall(RAMReference self, bool hangUp) {
  const RAMReference audio = Audio(self);
  // Saved because the volume goes to 0 during the hang-up: a setting of 70 is put back as 70 for
  // the next call. The 50 is never sent, since without an audio nothing is restored.
  const uint32_t volume = Present(audio) ? Send(audio, aop::kVolume) : 50;
  Send(self, op::kSetVolume, 0u);
  if (hangUp) Send(Circuit(self), cop::kSetHookswitch, 0u);
  // A dial in progress ends first.
  const RAMReference semaphore = Present(Dialer(self)) ? RAMReference(Send(Dialer(self), dop::kDialSemaphore)) : nilObject;
  // Kept until the resources are given back, so the dialer is not released in the middle of a
  // dial.
  if (Present(semaphore)) Send(semaphore, kAccessOperation);
  if (Present(audio)) {
    Send(audio, aop::kSetVolume, volume);
    Send(audio, aop::kSetMonitoring, 0u);
    KillSounds();
  }
  // A failure is held back here so that the semaphore is released before it goes on to the caller.
  const RAMReference failure = Try([&] {
    Send(self, op::kDeallocateResources);
    Send(self, op::kReleaseSleep);
    Send(self, op::kSetActive, 0u);
    Commit();
  });
  if (Present(semaphore)) Send(semaphore, kReleaseOperation);
  if (!failure.IsNil()) Fail(failure);
}

// Releasing a resource the server does not hold leaves other clients' claims alone, so this also
// suits a call that got only part of its resources. The audio field is not cleared and still names
// the last audio afterwards.
void PhoneServer_DeallocateResources(RAMReference self) {
  SendIfThere(AudioList(self), phone_audio_list_operations::kSetAudioEvents, 0u);
  for (const RAMReference resource : {Audio(self), Circuit(self), Dialer(self)})
    SendIfThere(resource, rop::kDeallocateResource, self.Value());
}

// Only silences the ring; it neither takes the circuit nor moves the hookswitch.
void PhoneServer_RelinquishCall(RAMReference self) { SendIfThere(Circuit(self), cop::kSnoozeRing); }

namespace {

// Takes the dialer when the server does not hold it yet, and tells the
// audio a dial runs around the dialer's work.
template <class Dial>
void Dialling(RAMReference self, Dial&& dial) {
  const RAMReference dialer = Dialer(self);
  // Tested first because taking a resource one already holds is refused. The dialer stays held
  // afterwards, so further digits skip this step until DeallocateResources.
  if (!Holds(dialer, self)) Take(dialer, self);
  // The flag is the reverse of a zero test: method 0 gives 1, any other method gives 0. It is read
  // once, so the start and end messages carry the same value.
  const uint32_t tonesOnly = Send(dialer, dop::kDialingMethod) == 0 ? 1 : 0;
  SendIfThere(Audio(self), aop::kDialingInProgress, 1u, tonesOnly);
  dial(dialer);
  SendIfThere(Audio(self), aop::kDialingInProgress, 0u, tonesOnly);
}

}  // namespace

uint32_t PhoneServer_DialNumber(RAMReference self, RAMReference number, RAMReference semaphore) {
  Dialling(self, [&](RAMReference dialer) { Send(dialer, dop::kDialNumber, number.Value(), semaphore.Value()); });
  return 0;
}

void PhoneServer_DialDigit(RAMReference self, uint32_t character) {
  Dialling(self, [&](RAMReference dialer) { Send(dialer, dop::kDialDigit, character); });
}

void PhoneServer_SetHolding(RAMReference self, bool holding) {
  // An unchanged state sends nothing to the audio. StartCall relies on this: when the server was
  // not holding, its SetHolding 0 leaves the monitoring it has just turned on.
  if (holding == Read(self, f::kHolding)) return;
  SendIfThere(Audio(self), aop::kSetMonitoring, holding ? 1u : 0u);
  Write(self, f::kHolding, holding);
}

// Moves a running call to the audio path that is now preferred. Outside a call it does nothing, as
// the audio field may still name the path of the last one.
uint32_t PhoneServer_AudioAction(RAMReference self, RAMReference) {
  if (!Active(self)) return 0;
  const RAMReference preferred = PreferredAudio(self);
  const RAMReference audio = Audio(self);
  // Without an audio to move to, the call keeps the one it has.
  if (!Present(preferred) || (Present(audio) && Object_DirectID(audio) == Object_DirectID(preferred))) return 0;
  uint32_t monitoring = 0;
  if (Present(audio)) {
    // The old path's monitoring state is carried over to the new one; with no old path it is 0.
    monitoring = Yes(Send(audio, aop::kMonitoring)) ? 1 : 0;
    Send(audio, aop::kSetMonitoring, 0u);
    // Given back before the new path is taken, so the server holds one audio at a time.
    Send(audio, rop::kDeallocateResource, self.Value());
  }
  Take(preferred, self);
  Send(preferred, aop::kSetMonitoring, monitoring);
  WriteReferenceField(self, f::kAudio, preferred);
  return 0;
}

uint32_t PhoneServer_HookswitchAction(RAMReference self, RAMReference) {
  const RAMReference circuit = Circuit(self);
  // The real level is compared with the active flag, so an event that only confirms the present
  // state changes nothing. On hook during a call stops it; off hook without one answers a ringing
  // line or else opens a new call without a number.
  const bool offHook = Yes(Send(circuit, cop::kHardwareHookswitchLevel));
  if (offHook == Active(self)) return 0;
  if (!offHook)
    Send(self, op::kStopCall, 1u);
  else if (Yes(Send(circuit, cop::kIsRinging)))
    Send(self, op::kAnswerCall);
  else
    Send(self, op::kInitiateCall, 0u, 0u);
  return 0;
}

// An active call answers false even when the user is asked: the window is handed the server and
// the operation kReleasePowerAndSleep, and this attempt to sleep is refused either way.
bool PhoneServer_CanSleep(RAMReference self, bool askUser) {
  if (!Active(self)) return true;
  // A window already on screen is not opened a second time by repeated requests.
  if (askUser && Present(iPowerConfirmationWindow) &&
      !Yes(Send(iPowerConfirmationWindow, system_services::kOnScreenOperation)))
    Send(iPowerConfirmationWindow, op::kPerformWithConfirmationFancy, iModemOffPrompt.Value(),
         self.Value(), op::kReleasePowerAndSleep.Value(), phone_server_indexicals::iSwallowSound.Value(),
         iBatteryWithLightning.Value(), iShutDownPowerHogsChoices.Value(), 1u);
  return false;
}

void PhoneServer_PoweringDown(RAMReference self) {
  if (Active(self)) SendIfThere(iPhonePanel, pop::kStopPhoneCall, 1u);
  const RAMReference circuit = Circuit(self);
  // A circuit that does not handle rings gives no reason to wake, so the rules are not consulted.
  if (!Present(circuit) || !Yes(Send(circuit, cop::kHandlesRings))) return;
  const auto enabled = [](RAMReference rule) {
    return Yes(SendIfThere(rule, op::kRuleEnabled));
  };
  // One enabled rule is enough, and a rule that is missing counts as not enabled. With neither
  // enabled the wake-up setting is left as it stands.
  if (enabled(iCallRingRule) || enabled(iCallAnnounceRule))
    SendIfThere(iPower, op::kSetWakeUpEventEnabled, kRingWakeUpEvent, 1u, 0u);
}

void PhoneServer_MainBatteryIsLow(RAMReference self) {
  if (Active(self)) SendIfThere(iPhonePanel, pop::kStopPhoneCall, 1u);
}

// Joins the circuit and the audio list as an event client, which is how the ring, hookswitch and
// audio events reach this server. The active flag is written straight to the field, without
// sending SetActive.
void PhoneServer_ResetPhone(RAMReference self) {
  SendIfThere(Circuit(self), phone_event_operations::kAddEventClient, self.Value(), 0u);
  SendIfThere(AudioList(self), phone_event_operations::kAddEventClient, self.Value(), 0u);
  Write(self, f::kActive, false);
}

void PhoneServer_ResetClass() {
  telephony_fields::EachOf(iPhoneServerList, [](RAMReference server) { Send(server, op::kResetPhone); });
}

void LandLinePhoneServer_RelinquishCall(RAMReference self) {
  SendIfThere(iPhonePanel, pop::kStopIncomingCall);
  PhoneServer_RelinquishCall(self);
}

uint32_t LandLinePhoneServer_RingAction(RAMReference self, RAMReference circuit) {
  // With ring events off, as InitiateCall and AnswerCall leave them, the answer is the server
  // itself and not 0, which ends the walk before later clients hear the ring.
  if (!Yes(Send(circuit, cop::kRingEvents))) return self.Value();
  Send(circuit, dop::kContinueRingAction);
  SendIfThere(iPhonePanel, pop::kStartIncomingCall, 0u, 0u);
  Send(circuit, cop::kSetIsRinging, 1u);
  return 0;
}

namespace {

using namespace native_routine_table;
using hardware_server_code_words::NamedRoutine;

// Tests the low byte only, so 0x100 counts as off.
bool On(ArgumentWord word) { return (word & 0xFF) != 0; }

// Wraps a routine that takes only the object; OfClass below does the same for one that takes not
// even that.
template <void (*Action)(RAMReference)>
ArgumentWord Plain(ArgumentWord s, A, uint32_t) {
  Action(Ref(s));
  return 0;
}
template <void (*Action)()>
ArgumentWord OfClass(ArgumentWord, A, uint32_t) {
  Action();
  return 0;
}
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// What the server forwards to its circuit or its current audio; 0 when it
// has none.
template <uint32_t Operation>
ArgumentWord ToCircuit(ArgumentWord s, A, uint32_t) {
  // The operation is part of the template as a plain number, so one line in the table is enough
  // for each forwarded call.
  return SendIfThere(Circuit(Ref(s)), OperationNumber(Operation));
}
template <uint32_t Operation>
ArgumentWord ToAudio(ArgumentWord s, A a, uint32_t) {
  // The first argument word goes along with every operation, for Volume and Muted as well as for
  // their setters.
  return SendIfThere(Audio(Ref(s)), OperationNumber(Operation), a.words[0]);
}

const NamedRoutine kRoutines[] = {
    {&ToCircuit<op::kHookswitch.Value()>, "PhoneServer_Hookswitch"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Writes the circuit's field directly, whereas StartCall and StopCall send the circuit
       // kSetHookswitch.
       if (const RAMReference circuit = Circuit(Ref(s)); Present(circuit))
         Write(circuit, phone_circuit_fields::kHookswitch, On(a.words[0]));
       return 0;
     },
     "PhoneServer_SetHookswitch"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneServer_DialDigit(Ref(s), W(a.words[0]));
       return 0;
     },
     "PhoneServer_DialDigit"},
    {&Plain<PhoneServer_RelinquishCall>, "PhoneServer_RelinquishCall"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PhoneServer_DialNumber(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
     },
     "PhoneServer_DialNumber"},
    {&ToAudio<aop::kVolume.Value()>, "PhoneServer_Volume"},
    {&ToAudio<aop::kSetVolume.Value()>, "PhoneServer_SetVolume"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhoneServer_CanSleep(Ref(s), On(a.words[0])) ? 1 : 0; },
     "PhoneServer_CanSleep"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneServer_SetHolding(Ref(s), On(a.words[0]));
       return 0;
     },
     "PhoneServer_SetHolding"},
    {&Plain<PhoneServer_AnswerCall>, "PhoneServer_AnswerCall"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Active(Ref(s)) ? 0 : 1; }, "PhoneServer_CanReboot"},
    {&ToCircuit<cop::kIsRinging.Value()>, "PhoneServer_IsRinging"},
    {&Plain<PhoneServer_PoweringDown>, "PhoneServer_PoweringDown"},
    {&Plain<PhoneServer_MainBatteryIsLow>, "PhoneServer_MainBatteryIsLow"},
    {&ToAudio<aop::kMuted.Value()>, "PhoneServer_Muted"},
    {&ToAudio<aop::kSetMuted.Value()>, "PhoneServer_SetMuted"},
    {&ToCircuit<cop::kConnected.Value()>, "PhoneServer_Connected"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhoneServer_HookswitchAction(Ref(s), Ref(a.words[0])); },
     "PhoneServer_HookswitchAction"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return PhoneServer_AudioAction(Ref(s), Ref(a.words[0])); },
     "PhoneServer_AudioAction"},
    {[](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneServer_CanInitiateCall(Ref(s)) ? 1 : 0; },
     "PhoneServer_CanInitiateCall"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneServer_InitiateCall(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     },
     "PhoneServer_InitiateCall"},
    {&Plain<PhoneServer_StartCall>, "PhoneServer_StartCall"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PhoneServer_StopCall(Ref(s), On(a.words[0]));
       return 0;
     },
     "PhoneServer_StopCall"},
    {&Plain<PhoneServer_AllocateResources>, "PhoneServer_AllocateResources"},
    {&Plain<PhoneServer_DeallocateResources>, "PhoneServer_DeallocateResources"},
    {&Plain<PhoneServer_ResetPhone>, "PhoneServer_ResetPhone"},
    {&Nothing, "PhoneServer_AlternateDialer"},
    {&OfClass<PhoneServer_ResetClass>, "PhoneServer_ResetClass"},
    {&Plain<LandLinePhoneServer_RelinquishCall>, "LandLinePhoneServer_RelinquishCall"},
    {[](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return LandLinePhoneServer_RingAction(Ref(s), Ref(a.words[0]));
     },
     "LandLinePhoneServer_RingAction"},
    // Suspension and return of a resource ask nothing of a land-line server.
    {&Nothing, "LandLinePhoneServer_SuspendClient"},
    {&Nothing, "LandLinePhoneServer_ResumeClient"},
    {&Nothing, "PhoneServerOstra_SuspendClient"},
    {&Nothing, "PhoneServerOstra_ResumeClient"},
};

// The names must match those the image uses; a global that is to be bound needs a line here.
const ImageIndexical kIndexicals[] = {
    {"iPhoneServerList", &iPhoneServerList},
    {"iPhoneCircuits", &iPhoneCircuits},
    {"iPhonePanel", &iPhonePanel},
    {"iCallRingRule", &iCallRingRule},
    {"iCallAnnounceRule", &iCallAnnounceRule},
    {"iPowerConfirmationWindow", &iPowerConfirmationWindow},
    {"iModemOffPrompt", &iModemOffPrompt},
    {"iBatteryWithLightning", &iBatteryWithLightning},
    {"iShutDownPowerHogsChoices", &iShutDownPowerHogsChoices},
    {"iTelephoneLineInUse", &phone_server_indexicals::iTelephoneLineInUse},
    {"iSwallowSound", &phone_server_indexicals::iSwallowSound},
};

}  // namespace

// The microphone cannot record while the first phone server holds the
// line (a call under way or ringing) or the line monitor runs.
static bool TelephoneHoldsSoundHardware() {
  // Only the first server is asked; with no server in the list the line monitor alone decides.
  const RAMReference first = telephony_fields::NthOf(iPhoneServerList, 1);
  if (telephony_fields::Present(first) &&
      (Active(first) || Yes(Send(first, op::kIsRinging))))
    return true;
  return LineMonitorActive();
}

void InstallPhoneServerRoutines() {
  hardware_server_code_words::InstallNamedRoutines(kRoutines, telephony_code_words::kPhoneServerFirst);
  // Passes the function and not its result, so sound input can ask for the state at the time it
  // needs it.
  sound_input::SetTelephoneHoldsSoundHardware(&TelephoneHoldsSoundHardware);
  RegisterImageIndexicals(kIndexicals);
}
