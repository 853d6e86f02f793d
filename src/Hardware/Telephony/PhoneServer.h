// PhoneServer: what owns a telephone call. It hears its circuit's and its
// audio list's line events (a PhoneEventClient) and holds the circuit, a
// dialer and one audio path with priority 2 while a call runs; the call
// holds a sleep access and refuses a reboot.
//   CanInitiateCall  dialer, preferred audio and circuit can each be taken;
//                    else iTelephoneLineInUse is announced and it is false
//   InitiateCall     takes the dialer, turns ring events off, StartCall,
//                    asks the dialer for dial tone (the answer is not
//                    used) and dials the number when there is one; a
//                    resource in use is announced and ends there, any
//                    other failure hangs up and is raised again
//   AnswerCall       takes the circuit (or raises its priority to 2), ring
//                    events off, SnoozeRing, StartCall
//   StartCall        AccessSleep, AllocateResources, off hook, monitoring
//                    on, not holding, active; a failure hangs up and is
//                    raised again
//   StopCall(hangUp) the audio silenced, on hook when asked, waits for a
//                    dial in progress, the audio's volume back (50 is kept
//                    when there is no audio), monitoring off and sounds
//                    stopped, then DeallocateResources, ReleaseSleep, idle;
//                    the dial semaphore is released before any failure is
//                    raised again
//   AudioAction      during a call, moves to the list's preferred audio
//                    with the old one's monitoring state
//   HookswitchAction the hardware's hook against active: off hook answers
//                    a ring or starts a call without a number, on hook
//                    stops the call
//   CanSleep, PoweringDown, MainBatteryIsLow  the power manager's questions
//   ResetPhone       the server hears its circuit and audio list, idle;
//                    ResetClass does it for every server of
//                    iPhoneServerList
// LandLinePhoneServer: RelinquishCall tells the phone panel
// StopIncomingCall first; RingAction answers a ring while ring events are
// on (the circuit goes on ringing, the panel starts an incoming call) and
// otherwise answers itself, which ends the circuit's walk.
// PhoneServerOstra: the device's server.
#pragma once

#include <cstdint>

#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneServer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneServerClass{651};
inline constexpr ClassNumber kLandLinePhoneServerClass{690};
inline constexpr ClassNumber kPhoneServerOstraClass{1253};

namespace phone_server_operations {
inline constexpr OperationNumber kHookswitch = operation_Hookswitch;
inline constexpr OperationNumber kSetHookswitch = operation_SetHookswitch;
inline constexpr OperationNumber kDialDigit = operation_DialDigit;
inline constexpr OperationNumber kRelinquishCall = operation_RelinquishCall;
inline constexpr OperationNumber kDialNumber = operation_DialNumber;
inline constexpr OperationNumber kVolume = operation_Volume;
inline constexpr OperationNumber kSetVolume = operation_SetVolume;
inline constexpr OperationNumber kCanSleep = OperationNumber{17963};
inline constexpr OperationNumber kActive = operation_Active;
inline constexpr OperationNumber kSetActive = operation_SetActive;
inline constexpr OperationNumber kHolding = operation_Holding;
inline constexpr OperationNumber kSetHolding = operation_SetHolding;
inline constexpr OperationNumber kAnswerCall = operation_AnswerCall;
inline constexpr OperationNumber kCanReboot = OperationNumber{1881};
inline constexpr OperationNumber kCircuit = operation_Circuit;
inline constexpr OperationNumber kSetCircuit = operation_SetCircuit;
inline constexpr OperationNumber kIsRinging = operation_IsRinging;
inline constexpr OperationNumber kPoweringDown = OperationNumber{2666};
inline constexpr OperationNumber kMainBatteryIsLow = operation_MainBatteryIsLow;
inline constexpr OperationNumber kMuted = operation_Muted;
inline constexpr OperationNumber kSetMuted = operation_SetMuted;
inline constexpr OperationNumber kConnected = operation_Connected;
inline constexpr OperationNumber kCanInitiateCall = operation_CanInitiateCall;
inline constexpr OperationNumber kInitiateCall = operation_InitiateCall;
inline constexpr OperationNumber kStartCall = operation_StartCall;
inline constexpr OperationNumber kStopCall = operation_StopCall;
inline constexpr OperationNumber kAllocateResources = operation_AllocateResources;
inline constexpr OperationNumber kDeallocateResources = operation_DeallocateResources;
inline constexpr OperationNumber kResetPhone = operation_ResetPhone;
inline constexpr OperationNumber kAlternateDialer = operation_AlternateDialer;
// The sleep access a call holds (CanPreventSleep's).
inline constexpr OperationNumber kAccessSleep = OperationNumber{17957};
inline constexpr OperationNumber kReleaseSleep = OperationNumber{17958};
inline constexpr OperationNumber kReleasePowerAndSleep = OperationNumber{17959};
// What a call asks of the power confirmation window, a rule and iPower.
inline constexpr OperationNumber kPerformWithConfirmationFancy{13888};
inline constexpr OperationNumber kRuleEnabled{859};
inline constexpr OperationNumber kSetWakeUpEventEnabled{19328};
}  // namespace phone_server_operations

// What the server asks of a dialer and of the circuit's land line.
namespace phone_dialer_operations {
inline constexpr OperationNumber kDialNumber = operation_DialNumber;
inline constexpr OperationNumber kDialDigit = operation_DialDigit;
inline constexpr OperationNumber kDialingMethod = OperationNumber{19150};
inline constexpr OperationNumber kCheckDialTone = OperationNumber{20007};
inline constexpr OperationNumber kDialSemaphore = OperationNumber{20268};
inline constexpr OperationNumber kContinueRingAction = OperationNumber{20272};
}  // namespace phone_dialer_operations

// What the server tells the phone application's panel.
namespace phone_panel_operations {
inline constexpr OperationNumber kStartIncomingCall = OperationNumber{20269};
inline constexpr OperationNumber kStopIncomingCall = OperationNumber{20270};
inline constexpr OperationNumber kStopPhoneCall = OperationNumber{20271};
}  // namespace phone_panel_operations

namespace phone_server_fields {
inline constexpr telephony_fields::Flag kActive = TAVEL_TELEPHONY_FLAG(_PhoneServer_active_fixedOffset_);
inline constexpr telephony_fields::Flag kHolding = TAVEL_TELEPHONY_FLAG(_PhoneServer_holding_fixedOffset_);
inline constexpr uint32_t kDialer = _PhoneServer_dialer_fixedOffset_;
inline constexpr uint32_t kCircuit = _PhoneServer_circuit_fixedOffset_;
inline constexpr uint32_t kAudioList = _PhoneServer_audioList_fixedOffset_;
inline constexpr uint32_t kAudio = _PhoneServer_audio_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PhoneServer_fixedOffset_ + _PhoneServer_leafSize_) / 4;
}  // namespace phone_server_fields

// The priority with which a phone server takes each resource.
inline constexpr uint32_t kPhoneServerPriority = 2;
// The wake-up event of a ring.
inline constexpr uint32_t kRingWakeUpEvent = 13;

// The indexicals the phone server reads (nil until the image binds them).
extern RAMReference iPhoneServerList;
extern RAMReference iPhonePanel;
extern RAMReference iCallRingRule;
extern RAMReference iCallAnnounceRule;
extern RAMReference iPowerConfirmationWindow;
extern RAMReference iModemOffPrompt;
extern RAMReference iBatteryWithLightning;
extern RAMReference iShutDownPowerHogsChoices;
namespace phone_server_indexicals {
// Announcement and sound whose names layers above share.
extern RAMReference iTelephoneLineInUse;
extern RAMReference iSwallowSound;
}  // namespace phone_server_indexicals

bool PhoneServer_CanInitiateCall(RAMReference self);
void PhoneServer_InitiateCall(RAMReference self, RAMReference number, RAMReference semaphore);
void PhoneServer_AnswerCall(RAMReference self);
void PhoneServer_StartCall(RAMReference self);
void PhoneServer_StopCall(RAMReference self, bool hangUp);
void PhoneServer_AllocateResources(RAMReference self);
void PhoneServer_DeallocateResources(RAMReference self);
void PhoneServer_RelinquishCall(RAMReference self);
uint32_t PhoneServer_DialNumber(RAMReference self, RAMReference number, RAMReference semaphore);
void PhoneServer_DialDigit(RAMReference self, uint32_t character);
void PhoneServer_SetHolding(RAMReference self, bool holding);
uint32_t PhoneServer_AudioAction(RAMReference self, RAMReference source);
uint32_t PhoneServer_HookswitchAction(RAMReference self, RAMReference source);
bool PhoneServer_CanSleep(RAMReference self, bool askUser);
void PhoneServer_PoweringDown(RAMReference self);
void PhoneServer_MainBatteryIsLow(RAMReference self);
void PhoneServer_ResetPhone(RAMReference self);
void PhoneServer_ResetClass();
void LandLinePhoneServer_RelinquishCall(RAMReference self);
uint32_t LandLinePhoneServer_RingAction(RAMReference self, RAMReference circuit);

void InstallPhoneServerRoutines();
