// The warm re-initialisation of the system controller and both card-slot
// modules, as a full restart needs it before the boot runs again.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The controller's registers the re-initialisation writes, as offsets in
// its block.
namespace OstraRegister {
inline constexpr uint32_t kSibSoundHold = 120;
inline constexpr uint32_t kSibTelHold = 124;
inline constexpr uint32_t kSibDMA = 144;
inline constexpr uint32_t kUartAControl1 = 176;
inline constexpr uint32_t kUartBControl1 = 200;
inline constexpr uint32_t kInterrupt1Enable = 280;
inline constexpr uint32_t kInterrupt6Enable = 300;
inline constexpr uint32_t kIoControl = 384;
inline constexpr uint32_t kMfioDataOutput = 388;
inline constexpr uint32_t kMfioDirection = 392;
inline constexpr uint32_t kMfioSelect = 400;
inline constexpr uint32_t kIoPowerDown = 404;
inline constexpr uint32_t kMfioPowerDown = 408;
inline constexpr uint32_t kMasterClock = 448;
}  // namespace OstraRegister

// interrupt6Enable's bit that arms the monitor's serial fast path.
inline constexpr uint32_t kSerialFastPathArmed = 0x800;

// A card-slot module at `module`: outputs and directions to their rest
// state, its four interrupt enables off, its control word 5.
void InitializeTundrel(Address module);

// Both modules and the controller's pins, clock, serial ports and sound
// holds set again, every interrupt source of interrupt1 to interrupt5
// disabled, serial port A's pending events cleared and the monitor's
// serial fast path armed. Only the warm form exists: a cold start gets its
// set-up from the boot monitor, so the flag does not change the sequence.
void InitializeOstra(uint32_t warmRestart);
