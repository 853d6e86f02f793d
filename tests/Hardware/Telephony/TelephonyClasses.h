// The telephone's system classes as the image defines them, for the worlds
// of these tests: each operation's routine found by its "Class_Operation"
// name, the automatic accessors at the fields the class headers give.
#pragma once

#include <utility>
#include <vector>

#include "../Servers/ServerWorld.h"
#include "Hardware/Telephony/HasPhoneEvents.h"
#include "Hardware/Telephony/LandLineCircuit.h"
#include "Hardware/Telephony/LandLineCircuitOstra.h"
#include "Hardware/Telephony/PhoneAudioList.h"
#include "Hardware/Telephony/ModemDialer.h"
#include "Hardware/Telephony/PhoneCircuit.h"
#include "Hardware/Telephony/PhoneDialer.h"
#include "Hardware/Telephony/PhoneEventClient.h"
#include "Hardware/Telephony/PhoneResource.h"
#include "Hardware/Telephony/PhoneServer.h"

namespace telephony_classes {

using server_world::Native;
using Named = std::vector<std::pair<OperationNumber, const char*>>;

// Each pair becomes one entry through Native, in the order of the list. Nothing is sorted here, so
// a caller may append accessors to the result; Sorted is applied once, when the finished list goes
// into DefineClass.
inline std::vector<MethodEntry> Natives(const Named& named) {
  std::vector<MethodEntry> entries;
  for (const auto& [operation, name] : named) entries.push_back(Native(operation, name));
  return entries;
}

// PhoneResource (680) over Server, PhoneEventClient (681), HasPhoneEvents
// (682).
inline void DefineResourceClasses(ClusterWorld& world) {
  namespace rop = phone_resource_operations;
  namespace eop = phone_event_operations;
  // The precedence runs from the class itself to its most general ancestor: 680, then Server
  // (211), then 1, which ends each list in these functions. Where two classes list the same
  // operation, the one nearer the front is the more specific, so the order of the numbers decides
  // which routine a subclass runs.
  world.classes.DefineClass(
      kPhoneResourceClass,
      {.precedence = {680, 211, 1},
       .operations = server_world::ServerWorld::Sorted(Natives({
           {rop::kAllocateResource, "PhoneResource_AllocateResource"},
           {rop::kDeallocateResource, "PhoneResource_DeallocateResource"},
           {rop::kResetAllocationPriority, "PhoneResource_ResetAllocationPriority"},
           {rop::kClientAllocated, "PhoneResource_ClientAllocated"},
           {rop::kClientSuspended, "PhoneResource_ClientSuspended"},
           {rop::kResetResource, "PhoneResource_ResetResource"},
           {rop::kCanAllocateResource, "PhoneResource_CanAllocateResource"},
           {rop::kMakeClientActive, "PhoneResource_MakeClientActive"},
           {rop::kMakeClientSuspended, "PhoneResource_MakeClientSuspended"},
           {rop::kResourceHardwareAvailable, "PhoneResource_ResourceHardwareAvailable"},
           {rop::kInitResourceHardware, "PhoneResource_InitResourceHardware"},
           {rop::kReleaseResourceHardware, "PhoneResource_ReleaseResourceHardware"},
       }))});
  world.SetFixedWords(kPhoneResourceClass, phone_resource_fields::kFixedWords);
  // The receiving side of the phone events. Subclasses replace only the actions they care about:
  // the audio list and PhoneServer take AudioAction, PhoneServer also HookswitchAction, and
  // LandLinePhoneServer takes RingAction. ConnectAction and EndCallerID stay with these base
  // routines for all the classes defined here.
  world.classes.DefineClass(kPhoneEventClientClass,
                            {.precedence = {681, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {eop::kRingAction, "PhoneEventClient_RingAction"},
                                 {eop::kConnectAction, "PhoneEventClient_ConnectAction"},
                                 {eop::kHookswitchAction, "PhoneEventClient_HookswitchAction"},
                                 {eop::kAudioAction, "PhoneEventClient_AudioAction"},
                                 {eop::kEndCallerID, "PhoneEventClient_EndCallerID"},
                             }))});
  // The sending side: it keeps the clients and has a trigger for each of the five actions above.
  // Its precedence leaves out 681, so a class that both sends and receives has to list both, as
  // PhoneAudioList does. No offset is given here, because the place of its field depends on the
  // class it is mixed into.
  world.classes.DefineClass(kHasPhoneEventsClass,
                            {.precedence = {682, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {eop::kAddEventClient, "HasPhoneEvents_AddEventClient"},
                                 {eop::kRemoveEventClient, "HasPhoneEvents_RemoveEventClient"},
                                 {eop::kEachEventClient, "HasPhoneEvents_EachEventClient"},
                                 {eop::kTriggerRingAction, "HasPhoneEvents_TriggerRingAction"},
                                 {eop::kTriggerConnectAction, "HasPhoneEvents_TriggerConnectAction"},
                                 {eop::kTriggerHookswitchAction, "HasPhoneEvents_TriggerHookswitchAction"},
                                 {eop::kTriggerAudioAction, "HasPhoneEvents_TriggerAudioAction"},
                                 {eop::kTriggerEndCallerID, "HasPhoneEvents_TriggerEndCallerID"},
                             }))});
}

// Where the event clients' field of HasPhoneEvents lies in a circuit and in
// an audio list.
inline constexpr uint32_t kCircuitEventsOffset = _PhoneCircuit_fixedOffset_ - 4;
// The same step of 4 back as for the circuit, but from the audio list's own constant. The two
// classes lay out their fields separately, so each passes its own offset in mixinOffsets and
// neither constant can stand in for the other.
inline constexpr uint32_t kAudioListEventsOffset = _PhoneAudioList_fixedOffset_ - 4;

// PhoneCircuit (683), PhoneAudioList (684), PhoneServer (651),
// LandLinePhoneServer (690), PhoneServerOstra (1253), over the classes
// above.
inline void DefinePhoneClasses(ClusterWorld& world) {
  using telephony_fields::FlagGetter;
  using telephony_fields::FlagSetter;
  using server_world::Getter;
  using server_world::Setter;
  namespace cop = phone_circuit_operations;
  namespace cf = phone_circuit_fields;
  // These six operations run a routine. ResetResource belongs to the resource operations:
  // PhoneResource has an entry for it too, and this one takes its place for circuits because 683
  // stands before 680.
  std::vector<MethodEntry> circuit = Natives({
      {cop::kConnected, "PhoneCircuit_Connected"},
      {cop::kSetConnected, "PhoneCircuit_SetConnected"},
      {phone_resource_operations::kResetResource, "PhoneCircuit_ResetResource"},
      {cop::kSnoozeRing, "PhoneCircuit_SnoozeRing"},
      {cop::kHandlesRings, "PhoneCircuit_HandlesRings"},
      {cop::kHardwareHookswitchLevel, "PhoneCircuit_HardwareHookswitchLevel"},
  });
  // Each row holds the getter's operation, the setter's operation and the one flag both work on,
  // so five rows give ten entries. The two operations have the same type, so swapping them in a
  // row would still compile and would make the read operation write.
  for (const auto& [get, set, flag] : std::vector<std::tuple<OperationNumber, OperationNumber, telephony_fields::Flag>>{
           {cop::kHookswitch, cop::kSetHookswitch, cf::kHookswitch},
           {cop::kIsRinging, cop::kSetIsRinging, cf::kIsRinging},
           {cop::kRingEvents, cop::kSetRingEvents, cf::kRingEvents},
           {cop::kCallerIDDetectionOn, cop::kSetCallerIDDetectionOn, cf::kCallerIDDetectionOn},
           {cop::kConnectEvents, cop::kSetConnectEvents, cf::kConnectEvents}}) {
    circuit.push_back(FlagGetter(get, flag));
    circuit.push_back(FlagSetter(set, flag));
  }
  // The caller's name and number are whole fields rather than flags, so they use the general
  // Getter and Setter, each pair on a single field.
  circuit.push_back(Getter(cop::kCallerIDName, cf::kCallerIDName));
  circuit.push_back(Setter(cop::kSetCallerIDName, cf::kCallerIDName));
  circuit.push_back(Getter(cop::kCallerIDNumber, cf::kCallerIDNumber));
  circuit.push_back(Setter(cop::kSetCallerIDNumber, cf::kCallerIDNumber));
  // By now the list holds 6 routines, 10 flag accessors and 4 field accessors in the order they
  // were added, hence the Sorted. HasPhoneEvents (682) comes after the whole resource chain 680,
  // 211 in the precedence, and its mixin offset tells where its client field lies within a
  // circuit.
  world.classes.DefineClass(kPhoneCircuitClass, {.precedence = {683, 680, 211, 682, 1},
                                                 .operations = server_world::ServerWorld::Sorted(circuit),
                                                 .mixinOffsets = {{kHasPhoneEventsClass, kCircuitEventsOffset}}});
  world.SetFixedWords(kPhoneCircuitClass, cf::kFixedWords);

  namespace lop = phone_audio_list_operations;
  // AudioAction replaces the routine of PhoneEventClient and AddEventClient that of
  // HasPhoneEvents. Removing clients, visiting them and triggering events still run the
  // HasPhoneEvents routines.
  std::vector<MethodEntry> list = Natives({
      {lop::kSetAudioEvents, "PhoneAudioList_SetAudioEvents"},
      {phone_event_operations::kAudioAction, "PhoneAudioList_AudioAction"},
      {phone_event_operations::kAddEventClient, "PhoneAudioList_AddEventClient"},
      {lop::kPreferredAudio, "PhoneAudioList_PreferredAudio"},
      {lop::kSelectAudio, "PhoneAudioList_SelectAudio"},
      {lop::kDeselectAll, "PhoneAudioList_DeselectAll"},
  });
  // Only the getter is automatic. Setting the same property goes through the
  // PhoneAudioList_SetAudioEvents routine above, so a setter added here would give that operation
  // a second entry.
  list.push_back(FlagGetter(lop::kAudioEvents, phone_audio_list_fields::kAudioEvents));
  // The list is both a client (681) and a sender (682) of phone events, but not a resource: 680
  // and 211 are absent. Only the sender's part is given an offset.
  world.classes.DefineClass(kPhoneAudioListClass, {.precedence = {684, 681, 682, 1},
                                                   .operations = server_world::ServerWorld::Sorted(list),
                                                   .mixinOffsets = {{kHasPhoneEventsClass, kAudioListEventsOffset}}});
  world.SetFixedWords(kPhoneAudioListClass, phone_audio_list_fields::kFixedWords);

  namespace sop = phone_server_operations;
  namespace sf = phone_server_fields;
  // Hookswitch, volume, muting, ringing and connection are routines here even where they read like
  // plain properties. The two event actions at the middle of the list replace those of
  // PhoneEventClient.
  std::vector<MethodEntry> server = Natives({
      {sop::kHookswitch, "PhoneServer_Hookswitch"},
      {sop::kSetHookswitch, "PhoneServer_SetHookswitch"},
      {sop::kDialDigit, "PhoneServer_DialDigit"},
      {sop::kRelinquishCall, "PhoneServer_RelinquishCall"},
      {sop::kDialNumber, "PhoneServer_DialNumber"},
      {sop::kVolume, "PhoneServer_Volume"},
      {sop::kSetVolume, "PhoneServer_SetVolume"},
      {sop::kCanSleep, "PhoneServer_CanSleep"},
      {sop::kSetHolding, "PhoneServer_SetHolding"},
      {sop::kAnswerCall, "PhoneServer_AnswerCall"},
      {sop::kCanReboot, "PhoneServer_CanReboot"},
      {sop::kIsRinging, "PhoneServer_IsRinging"},
      {sop::kPoweringDown, "PhoneServer_PoweringDown"},
      {sop::kMainBatteryIsLow, "PhoneServer_MainBatteryIsLow"},
      {sop::kMuted, "PhoneServer_Muted"},
      {sop::kSetMuted, "PhoneServer_SetMuted"},
      {sop::kConnected, "PhoneServer_Connected"},
      {phone_event_operations::kHookswitchAction, "PhoneServer_HookswitchAction"},
      {phone_event_operations::kAudioAction, "PhoneServer_AudioAction"},
      {sop::kCanInitiateCall, "PhoneServer_CanInitiateCall"},
      {sop::kInitiateCall, "PhoneServer_InitiateCall"},
      {sop::kStartCall, "PhoneServer_StartCall"},
      {sop::kStopCall, "PhoneServer_StopCall"},
      {sop::kAllocateResources, "PhoneServer_AllocateResources"},
      {sop::kDeallocateResources, "PhoneServer_DeallocateResources"},
      {sop::kResetPhone, "PhoneServer_ResetPhone"},
      {sop::kAlternateDialer, "PhoneServer_AlternateDialer"},
  });
  // The active flag is automatic both ways, while holding gets only a getter, since SetHolding is
  // one of the routines above. The circuit is a whole field with both accessors.
  server.push_back(FlagGetter(sop::kActive, sf::kActive));
  server.push_back(FlagSetter(sop::kSetActive, sf::kActive));
  server.push_back(FlagGetter(sop::kHolding, sf::kHolding));
  server.push_back(Getter(sop::kCircuit, sf::kCircuit));
  server.push_back(Setter(sop::kSetCircuit, sf::kCircuit));
  // In spite of its name, this class has neither Server (211) nor PhoneResource (680) in its
  // precedence: it is an event client and nothing more. Without HasPhoneEvents among its ancestors
  // it needs no mixin offset.
  world.classes.DefineClass(kPhoneServerClass,
                            {.precedence = {651, 681, 1}, .operations = server_world::ServerWorld::Sorted(server)});
  world.SetFixedWords(kPhoneServerClass, sf::kFixedWords);
  // RelinquishCall replaces PhoneServer's routine. RingAction replaces PhoneEventClient's
  // directly, as PhoneServer has no entry for it. SuspendClient and ResumeClient first appear
  // here: they are resource operations answered by the client of a resource, and PhoneResource
  // itself lists neither.
  world.classes.DefineClass(kLandLinePhoneServerClass,
                            {.precedence = {690, 651, 681, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {sop::kRelinquishCall, "LandLinePhoneServer_RelinquishCall"},
                                 {phone_event_operations::kRingAction, "LandLinePhoneServer_RingAction"},
                                 {phone_resource_operations::kSuspendClient, "LandLinePhoneServer_SuspendClient"},
                                 {phone_resource_operations::kResumeClient, "LandLinePhoneServer_ResumeClient"},
                             }))});
  // The same count as for PhoneServer, so the land line's server has no fixed fields of its own;
  // the same holds for the Ostra class below.
  world.SetFixedWords(kLandLinePhoneServerClass, sf::kFixedWords);
  // Only the two client operations differ from the land line's server. Any other operation is
  // looked for further along the precedence: DialDigit, for example, is in neither 1253 nor 690
  // and is found at 651, while RelinquishCall already stops at 690.
  world.classes.DefineClass(kPhoneServerOstraClass,
                            {.precedence = {1253, 690, 651, 681, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {phone_resource_operations::kSuspendClient, "PhoneServerOstra_SuspendClient"},
                                 {phone_resource_operations::kResumeClient, "PhoneServerOstra_ResumeClient"},
                             }))});
  world.SetFixedWords(kPhoneServerOstraClass, sf::kFixedWords);
}

// PhoneDialer (652) and ModemDialer (689), over PhoneResource.
inline void DefineDialerClasses(ClusterWorld& world) {
  namespace dop = phone_dialer_operations;
  namespace rop = phone_resource_operations;
  // ResetResource replaces PhoneResource's routine. The three hardware operations, available, init
  // and release, are not listed, so a plain PhoneDialer runs those of PhoneResource.
  std::vector<MethodEntry> dialer = Natives({
      {dop::kDialDigit, "PhoneDialer_DialDigit"},
      {dop::kDialNumber, "PhoneDialer_DialNumber"},
      {dop::kDialingMethod, "PhoneDialer_DialingMethod"},
      {dop::kSetDialingMethod, "PhoneDialer_SetDialingMethod"},
      {rop::kResetResource, "PhoneDialer_ResetResource"},
      {dop::kPlayDTMFStr, "PhoneDialer_PlayDTMFStr"},
      {dop::kCheckDialTone, "PhoneDialer_CheckDialTone"},
      {dop::kDialNumberCommon, "PhoneDialer_DialNumberCommon"},
  });
  // The dialing flag can be read and written through accessors, but the semaphore has only a
  // getter, so no operation defined here sets that field.
  dialer.push_back(telephony_fields::FlagGetter(dop::kDialing, phone_dialer_fields::kDialing));
  dialer.push_back(telephony_fields::FlagSetter(dop::kSetDialing, phone_dialer_fields::kDialing));
  dialer.push_back(server_world::Getter(dop::kDialSemaphore, phone_dialer_fields::kDialSemaphore));
  world.classes.DefineClass(kPhoneDialerClass,
                            {.precedence = {652, 680, 211, 1}, .operations = server_world::ServerWorld::Sorted(dialer)});
  world.SetFixedWords(kPhoneDialerClass, phone_dialer_fields::kFixedWords);
  // The modem's dialer replaces the dialing method, the dial tone check, DialNumberCommon and the
  // three hardware routines. DialNumber, DialDigit, PlayDTMFStr and ResetResource remain
  // PhoneDialer's, so a change to those reaches both classes.
  world.classes.DefineClass(kModemDialerClass,
                            {.precedence = {689, 652, 680, 211, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {dop::kDialingMethod, "ModemDialer_DialingMethod"},
                                 {dop::kSetDialingMethod, "ModemDialer_SetDialingMethod"},
                                 {dop::kDialNumberCommon, "ModemDialer_DialNumberCommon"},
                                 {dop::kCheckDialTone, "ModemDialer_CheckDialTone"},
                                 {rop::kResourceHardwareAvailable, "ModemDialer_ResourceHardwareAvailable"},
                                 {rop::kInitResourceHardware, "ModemDialer_InitResourceHardware"},
                                 {rop::kReleaseResourceHardware, "ModemDialer_ReleaseResourceHardware"},
                             }))});
  world.SetFixedWords(kModemDialerClass, phone_dialer_fields::kFixedWords);
}

// LandLineCircuit (687) and its device layer LandLineCircuitOstra (1252),
// over PhoneCircuit.
inline void DefineLandLineClass(ClusterWorld& world) {
  namespace lop = land_line_circuit_operations;
  namespace cop = phone_circuit_operations;
  namespace rop = phone_resource_operations;
  // SetHookswitch replaces the automatic flag setter of PhoneCircuit, while the getter stays
  // automatic: reading looks at the flag, writing runs a routine. TriggerConnectAction replaces
  // the one of HasPhoneEvents, at the far end of the precedence; the other triggers are left as
  // they are.
  std::vector<MethodEntry> line = Natives({
      {lop::kHardwareConnectedLevel, "LandLineCircuit_HardwareConnectedLevel"},
      {lop::kHookControl, "LandLineCircuit_HookControl"},
      {cop::kSetHookswitch, "LandLineCircuit_SetHookswitch"},
      {cop::kSetConnected, "LandLineCircuit_SetConnected"},
      {rop::kResetResource, "LandLineCircuit_ResetResource"},
      {phone_event_operations::kTriggerConnectAction, "LandLineCircuit_TriggerConnectAction"},
      {cop::kSnoozeRing, "LandLineCircuit_SnoozeRing"},
      {lop::kContinueRingAction, "LandLineCircuit_ContinueRingAction"},
      {rop::kResourceHardwareAvailable, "LandLineCircuit_ResourceHardwareAvailable"},
      {rop::kInitResourceHardware, "LandLineCircuit_InitResourceHardware"},
      {rop::kReleaseResourceHardware, "LandLineCircuit_ReleaseResourceHardware"},
  });
  // This flag comes from the land line's own fields, unlike the ring and connect event flags,
  // which PhoneCircuit defines.
  line.push_back(telephony_fields::FlagGetter(lop::kHookswitchEvents, land_line_circuit_fields::kHookswitchEvents));
  line.push_back(telephony_fields::FlagSetter(lop::kSetHookswitchEvents, land_line_circuit_fields::kHookswitchEvents));
  // The offset is the one PhoneCircuit uses, since it is derived from PhoneCircuit's layout. It
  // must be repeated in each circuit class and must agree, because the same HasPhoneEvents
  // routines work on the field in all of them.
  world.classes.DefineClass(kLandLineCircuitClass,
                            {.precedence = {687, 683, 680, 211, 682, 1},
                             .operations = server_world::ServerWorld::Sorted(line),
                             .mixinOffsets = {{kHasPhoneEventsClass, kCircuitEventsOffset}}});
  world.SetFixedWords(kLandLineCircuitClass, land_line_circuit_fields::kFixedWords);
  // SetRingEvents and SetConnectEvents turn from PhoneCircuit's automatic setters into routines,
  // while their getters and SetHookswitchEvents stay automatic. ResetResource now has entries at
  // 1252, 687, 683 and 680, and the first of these is the one that applies.
  world.classes.DefineClass(kLandLineCircuitOstraClass,
                            {.precedence = {1252, 687, 683, 680, 211, 682, 1},
                             .operations = server_world::ServerWorld::Sorted(Natives({
                                 {lop::kHardwareConnectedLevel, "LandLineCircuitOstra_HardwareConnectedLevel"},
                                 {rop::kResetResource, "LandLineCircuitOstra_ResetResource"},
                                 {cop::kSetRingEvents, "LandLineCircuitOstra_SetRingEvents"},
                                 {cop::kSetConnectEvents, "LandLineCircuitOstra_SetConnectEvents"},
                             })),
                             .mixinOffsets = {{kHasPhoneEventsClass, kCircuitEventsOffset}}});
  // The device layer has the land line's fixed words, so it changes behaviour only and adds no
  // fields.
  world.SetFixedWords(kLandLineCircuitOstraClass, land_line_circuit_fields::kFixedWords);
}

}  // namespace telephony_classes
