// The card slots on this board's hardware: each slot's Tundrel I/O module,
// whose edge interrupts report the slot's events.
#pragma once

#include <cstdint>

// Registers slot 1's or 2's event handler for its Tundrel edge interrupts,
// called for both slots by the exception server's set-up. The slots'
// hardware layer that owns those handlers is not on this board yet: until
// it is, this registers nothing and the entries keep their initial handler.
void InstallSlotInterruptHandlers(uint32_t slot);
