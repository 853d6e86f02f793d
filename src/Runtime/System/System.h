// The system object (class System, 82; the one object iSystem): so far only
// what the clock needs of it, the count of the real-time counter's rollovers
// since the clock was set, which outlives a boot in the object, and the
// booting and shuttingDown flags the bring-up sets (automatic accessors).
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
// Automatic accessors of two of the flags: the bring-up sets booting and
// clears shuttingDown once the dispatcher is on.
inline constexpr OperationNumber kSetShuttingDownOperation{0x585};
inline constexpr OperationNumber kBootingOperation{0x586};
inline constexpr OperationNumber kSetBootingOperation{0x587};

class SystemFields {
 public:
  // The first flag word; its first byte holds, from the most significant
  // bit, soundEffects, everCalibrated, shuttingDown and booting.
  static constexpr uint32_t flagsOffset = 0;
  static constexpr uint8_t kShuttingDownBit = 0x20;
  static constexpr uint8_t kBootingBit = 0x10;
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
