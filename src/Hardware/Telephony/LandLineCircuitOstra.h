// LandLineCircuitOstra: the land line on the device's I/O controller.
//   HardwareConnectedLevel  true off hook or when the system says a line is
//                  always there; otherwise pin 8 of the I/O controller's
//                  pins (mask 0x100), the pin whose interrupt watches the
//                  line's presence
//   ResetResource  pin 8 made an input, then the land line's reset
//   SetRingEvents  in supervisor mode, both ring latches cleared (a 1
//                  written to each) and bit 0 of both ring interrupt
//                  enables set or cleared; then the flag is stored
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

void InstallLandLineCircuitOstraRoutines();
