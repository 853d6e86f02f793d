// The system object (class System, 82; the one object iSystem): so far only
// what the clock needs of it, the count of the real-time counter's rollovers
// since the clock was set, which outlives a boot in the object.
//
// Its own fields begin with a word of flags, then masterVolume, gravity,
// complainLevel, extendCount, hopDelay, majorVersion, minorVersion,
// manufacturer, hardwareVersion, securityMode, securityLock, and at word 12
// clockRollovers (then vendorROMLevel, largeTelecardSize, lastFreeMemory and
// a word of memory flags: 17 words). Its superclass HasMemoryStatus adds no
// fields so far.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSystemClass{82};
inline constexpr OperationNumber kClockRolledOverOperation{0x797};

class SystemFields {
 public:
  static constexpr uint32_t clockRolloversOffset = 48;
  static constexpr uint32_t fieldWords = 17;
};

// The system object, nil until it exists.
extern RAMReference iSystem;

// 0 for nil.
uint32_t System_ClockRollovers(RAMReference self);
void System_SetClockRollovers(RAMReference self, uint32_t rollovers);
// clockRollovers plus 1.
void System_ClockRolledOver(RAMReference self);

void InstallSystemRoutines();
