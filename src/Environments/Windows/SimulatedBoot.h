// The simulator's own device-independent boot. Every power-on of the
// simulated device runs it: it puts the system's globals back to their
// start values, hands the system its RAM from one host block kept for the
// whole run, and starts the object runtime and the high boot:
//
//   1. the reset points of the simulator build are registered;
//   2. the bring-up stage is kInitial;
//   3. warm when the vault says the device booted before and a shutdown
//      reason is recorded; a cold boot clears the card slots' reintegration
//      flags;
//   4. ResetSystemGlobals;
//   5. the exception framework's check suppression is cleared;
//   6. the boot's try stack (3840 bytes);
//   7. the first boot of the run allocates the RAM block, later boots
//      reuse it; without it the run ends with the "Fatal Exit" box;
//   8. end = block + RAM size - 1024: the end of dynamic RAM, and the
//      debug log's message buffer from there to the block's end;
//   9. InitObjectRuntime from the block's start rounded up to 256 bytes
//      to the end, with the warm flag, which it may clear;
//  10. the high boot with the warm flag as the runtime left it.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

void BootSimulatedDevice();

// The RAM size a run's first boot allocates: 4 MB with the RAM-size flag
// set, 2 MB with it clear.
uint32_t SimulatedRAMSize();

// The card slots' check state, then every system global takes its start
// value again (the units' tables among them: the pending semaphores, the
// crosshair words, the view globals).
void ResetSystemGlobals();

// The block the first boot allocated (nil before), and its size.
Address SimulatedRAMBlock();
uint32_t SimulatedRAMBlockSize();
// A new run: the next boot allocates the block again, of this size.
void ForgetSimulatedRAMBlock(uint32_t size);
// What the last boot handed the object runtime.
struct SimulatedRAMRange {
  Address start;
  uint32_t size = 0;
};
SimulatedRAMRange LastSimulatedRAMRange();

// Thrown by a boot that cannot have its RAM, after the box was shown; the
// power-on gives up.
struct SimulatedRAMUnavailable {};

// The object runtime's start-up as the boot calls it; a test may put its own
// in its place (nullptr: the runtime's own).
using SimulatedInitObjectRuntime = void (*)(Address mainRAM, uint32_t mainRAMSize, uint8_t* warmBoot);
void SetSimulatedInitObjectRuntime(SimulatedInitObjectRuntime routine);
