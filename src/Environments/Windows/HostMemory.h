// Host memory for the simulated device, inside the system's address space:
// the one block a run can have is the main RAM window (AddressSpaceLayout.h),
// committed readable and writable from its start.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

// The block's address, or nil when the size is 0, does not fit the window,
// or the window's block is already taken.
Address AllocateHostMemory(uint32_t size);
// Gives the window's block back (nothing for any other address).
void ReleaseHostMemory(Address block);
