// PhoneCircuit: the telephone line, a PhoneResource (its holder takes the
// line) that raises line events (HasPhoneEvents). Its flags and the
// caller's identity have automatic accessors: Hookswitch (true = off hook;
// the setter stores the bit, no line action), IsRinging, RingEvents (ring
// detection on), ConnectEvents (line-presence detection on),
// CallerIDName, CallerIDNumber, CallerIDDetectionOn.
//   SetConnected   stores the connected bit
//   Connected      true when the system asks for the line always to read
//                  as present, else the connected bit
//   SnoozeRing     the ring is over: isRinging cleared
//   ResetResource  on hook, not ringing, then the resource's own reset
//   HandlesRings   true; HardwareHookswitchLevel false (no hook of its own)
//   ResetClass     ResetResource to every circuit of iPhoneCircuits (one
//                  object or a list)
#pragma once

#include <cstdint>

#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneCircuit.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneCircuitClass{683};

namespace phone_circuit_operations {
inline constexpr OperationNumber kHookswitch = operation_Hookswitch;
inline constexpr OperationNumber kSetHookswitch = operation_SetHookswitch;
inline constexpr OperationNumber kIsRinging = operation_IsRinging;
inline constexpr OperationNumber kSetIsRinging = operation_SetIsRinging;
inline constexpr OperationNumber kRingEvents = operation_RingEvents;
inline constexpr OperationNumber kSetRingEvents = operation_SetRingEvents;
inline constexpr OperationNumber kConnected = operation_Connected;
inline constexpr OperationNumber kSetConnected = operation_SetConnected;
inline constexpr OperationNumber kCallerIDName = operation_CallerIDName;
inline constexpr OperationNumber kSetCallerIDName = operation_SetCallerIDName;
inline constexpr OperationNumber kCallerIDNumber = operation_CallerIDNumber;
inline constexpr OperationNumber kSetCallerIDNumber = operation_SetCallerIDNumber;
inline constexpr OperationNumber kCallerIDDetectionOn = operation_CallerIDDetectionOn;
inline constexpr OperationNumber kSetCallerIDDetectionOn = operation_SetCallerIDDetectionOn;
inline constexpr OperationNumber kConnectEvents = operation_ConnectEvents;
inline constexpr OperationNumber kSetConnectEvents = operation_SetConnectEvents;
inline constexpr OperationNumber kSnoozeRing = operation_SnoozeRing;
inline constexpr OperationNumber kHandlesRings = operation_HandlesRings;
inline constexpr OperationNumber kHardwareHookswitchLevel = operation_HardwareHookswitchLevel;
// The system's setting that a line always reads as present.
inline constexpr OperationNumber kAlwaysReportPhonelineConnected = OperationNumber{20240};
}  // namespace phone_circuit_operations

namespace phone_circuit_fields {
using telephony_fields::Flag;
inline constexpr Flag kHookswitch = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_hookswitch_fixedOffset_);
inline constexpr Flag kIsRinging = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_isRinging_fixedOffset_);
inline constexpr Flag kRingEvents = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_ringEvents_fixedOffset_);
inline constexpr Flag kConnected = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_connected_fixedOffset_);
inline constexpr uint32_t kCallerIDName = _PhoneCircuit_callerIDName_fixedOffset_;
inline constexpr uint32_t kCallerIDNumber = _PhoneCircuit_callerIDNumber_fixedOffset_;
inline constexpr Flag kCallerIDDetectionOn = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_callerIDDetectionOn_fixedOffset_);
inline constexpr Flag kConnectEvents = TAVEL_TELEPHONY_FLAG(_PhoneCircuit_connectEvents_fixedOffset_);
inline constexpr uint32_t kFixedWords = (_PhoneCircuit_fixedOffset_ + _PhoneCircuit_leafSize_) / 4;
}  // namespace phone_circuit_fields

// The circuits of the device: one object or an ObjectList of them.
extern RAMReference iPhoneCircuits;

bool PhoneCircuit_Connected(RAMReference self);
void PhoneCircuit_SnoozeRing(RAMReference self);
void PhoneCircuit_ResetResource(RAMReference self);
void PhoneCircuit_ResetClass();

void InstallPhoneCircuitRoutines();
