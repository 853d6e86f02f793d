// The warm re-initialisation of the system controller and both card-slot
// modules, as a full restart needs it before the boot runs again.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Platform/Board/DeviceRegisters.h"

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
