// Locked buffers: blocks of the main RAM heap that never move, with no
// cluster or class, for native code that needs a fixed address for a while
// (a copy of a script's byte codes, an entry being walked).
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr IntrinsicNumber kNewLockedBufferIntrinsic{0x105};
inline constexpr IntrinsicNumber kNewLockedBufferWithoutReferencesIntrinsic{0x211};
inline constexpr IntrinsicNumber kDestroyLockedBufferIntrinsic{0xee};

// The buffer's address; fails with iCannotAllocateMemory (naming the main
// heap's container) when the main heap cannot give the size. The first
// kind is scanned for references by the collector, the second not.
Address NewLockedBuffer(uint32_t size);
Address NewLockedBufferWithoutReferences(uint32_t size);
// Nil does nothing.
void DestroyLockedBuffer(Address buffer);
