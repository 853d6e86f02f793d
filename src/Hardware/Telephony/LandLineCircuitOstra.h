// LandLineCircuitOstra: the land line on the device's I/O controller.
//   HardwareConnectedLevel  true off hook or when the system says a line is
//                  always there; otherwise pin 8 of the I/O controller's
//                  pins (mask 0x100), the pin whose interrupt watches the
//                  line's presence
//   ResetResource  pin 8 made an input, then the land line's reset
//   SetRingEvents  in supervisor mode, both ring latches cleared (a 1
//                  written to each) and bit 0 of both ring interrupt
//                  enables set or cleared; then the flag is stored
//   SetConnectEvents  turning on first sets connected from the hardware;
//                  on a line interface of type 1 the pin's interrupt is
//                  enabled on both edges (ConnectInterrupt) or disabled;
//                  then the flag is stored
//   ReinitializeClass  the land line's, then each device circuit of
//                  iPhoneCircuits gets a zeroed ring parameters record in a
//                  locked block, and the ring interrupt is registered with it
// ConnectInterrupt asks for ChangedConnectState soon: connect events off,
// the phone-connect-detect timer run once after 1000 ms with
// CheckLineConnectState, which triggers ConnectAction when the pin no
// longer agrees with Connected and turns connect events on again.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kLandLineCircuitOstraClass{1252};
// The line-presence pin of the I/O controller.
inline constexpr uint32_t kLinePresencePin = 0x100;

bool LandLineCircuitOstra_HardwareConnectedLevel(RAMReference self);
void LandLineCircuitOstra_ResetResource(RAMReference self);

void LandLineCircuitOstra_SetRingEvents(RAMReference self, bool on);

void LandLineCircuitOstra_SetConnectEvents(RAMReference self, bool on);
void LandLineCircuitOstra_ReinitializeClass();
void LandLineCircuitOstra_ConnectInterrupt(RAMReference self);
void LandLineCircuitOstra_ChangedConnectState(RAMReference self);
void LandLineCircuitOstra_CheckLineConnectState(RAMReference self);

inline constexpr uint32_t kConnectSettleMilliseconds = 1000;
// The pin interrupt's edge values and the pin's number.
inline constexpr uint32_t kBothEdges = 3;
inline constexpr uint32_t kNoEdges = 0;
inline constexpr uint32_t kLinePresencePinNumber = 8;
inline constexpr OperationNumber kEnableCorraIOInterruptOperation{16346};

void InstallLandLineCircuitOstraRoutines();
