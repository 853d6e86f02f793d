// LandLineCircuit: the PhoneCircuit of the handheld's telephone line.
//   SetHookswitch(offHook)  only on a change: going on hook turns ring
//                  events on, puts the modem's hook down, waits 300 ms and
//                  turns line-presence detection on again; going off hook
//                  turns it off and lifts the hook; then the bit is stored
//   HookControl    the modem's hook, when the modem has hardware
//   HardwareConnectedLevel  true off hook or when the system says a line is
//                  always there; the device layer reads the line's pin
//                  otherwise (false here)
//   SetConnected   only on a change; a line that comes, while memory is
//                  not out and the pen was calibrated, plays iOrvikSound,
//                  takes back iNoPhoneLine and posts
//                  iPhoneLineConnectedTrigger
//   TriggerConnectAction  SetConnected from the hardware, a change noticed,
//                  then the clients' ConnectAction
//   ContinueRingAction  a ring goes on: iIncomingCallTrigger posted, a
//                  change noticed, the ring timer restarted for 8000 ms;
//                  when it runs out with the line on hook the ring is
//                  snoozed and the panel's call stopped
//   SnoozeRing     caller identity detection off, the ring timer stopped,
//                  not ringing
//   ResourceHardwareAvailable, Init..., Release...  the modem's port
//   ResetResource  the circuit's reset, a check of the line soon (connected
//                  from the hardware, detection on), ring events on
//   ReinitializeClass  each circuit of iPhoneCircuits gets its timers when
//                  it has none, and no caller identity timer
#pragma once

#include <cstdint>

#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "LandLineCircuit.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kLandLineCircuitClass{687};

namespace land_line_circuit_operations {
inline constexpr OperationNumber kHardwareConnectedLevel = operation_HardwareConnectedLevel;
inline constexpr OperationNumber kHookControl = operation_HookControl;
inline constexpr OperationNumber kHookswitchEvents = operation_HookswitchEvents;
inline constexpr OperationNumber kSetHookswitchEvents = operation_SetHookswitchEvents;
inline constexpr OperationNumber kContinueRingAction = operation_ContinueRingAction;
// What the circuit asks of its timers, of triggers, announcements, sounds
// and the system.
inline constexpr OperationNumber kRunSoonIn{0x3e5};
inline constexpr OperationNumber kStopTimer{0x8c6};
inline constexpr OperationNumber kPostTrigger{210};
inline constexpr OperationNumber kRetract{0x3ee};
inline constexpr OperationNumber kPlaySound{146};
inline constexpr OperationNumber kOutOfMemory{2060};
}  // namespace land_line_circuit_operations

namespace land_line_circuit_fields {
inline constexpr telephony_fields::Flag kHookswitchEvents =
    TAVEL_TELEPHONY_FLAG(_LandLineCircuit_hookswitchEvents_fixedOffset_);
inline constexpr uint32_t kPhoneConnectDetectTimer = _LandLineCircuit_phoneConnectDetectTimer_fixedOffset_;
inline constexpr uint32_t kCallerIDTimer = _LandLineCircuit_callerIDTimer_fixedOffset_;
inline constexpr uint32_t kRingTimer = _LandLineCircuit_ringTimer_fixedOffset_;
inline constexpr uint32_t kRingParameters = _LandLineCircuit_ringParameters_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_LandLineCircuit_fixedOffset_ + _LandLineCircuit_leafSize_) / 4;
}  // namespace land_line_circuit_fields

inline constexpr uint32_t kOnHookSettleMilliseconds = 300;
inline constexpr uint32_t kRingTimeOutMilliseconds = 8000;

// The trigger of an incoming call, the trigger of a line plugged in, and
// the announcement that no line is there.
extern RAMReference iIncomingCallTrigger;
extern RAMReference iPhoneLineConnectedTrigger;
namespace phone_server_indexicals {
extern RAMReference iNoPhoneLine;
}  // namespace phone_server_indexicals

void LandLineCircuit_SetHookswitch(RAMReference self, bool offHook);
void LandLineCircuit_HookControl(RAMReference self, bool offHook);
bool LandLineCircuit_HardwareConnectedLevel(RAMReference self);
void LandLineCircuit_SetConnected(RAMReference self, bool connected);
uint32_t LandLineCircuit_TriggerConnectAction(RAMReference self);
void LandLineCircuit_ContinueRingAction(RAMReference self);
// The ring timer's work: no ring for the time-out.
void LandLineCircuit_IncomingCallTimeOut(RAMReference self);
void LandLineCircuit_SnoozeRing(RAMReference self);
void LandLineCircuit_ResetResource(RAMReference self);
void LandLineCircuit_ReinitializeClass();

void InstallLandLineCircuitRoutines();
