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
inline constexpr IntrinsicNumber kInternalMallocIntrinsic{0x255};
inline constexpr IntrinsicNumber kInternalFreeIntrinsic{0x256};
inline constexpr IntrinsicNumber kInternalBlockSizeIntrinsic{0x257};

// The buffer's address; fails with iCannotAllocateMemory (naming the main
// heap's container) when the main heap cannot give the size. The first
// kind is scanned for references by the collector, the second not.
Address NewLockedBuffer(uint32_t size);
Address NewLockedBufferWithoutReferences(uint32_t size);
// Nil does nothing.
void DestroyLockedBuffer(Address buffer);

// The allocator native code calls: a buffer with references, or nil for a
// size of 0 and when the main heap cannot give the size (no failure).
Address InternalMalloc(uint32_t size);
// Nil does nothing.
void InternalFree(Address buffer);
// The usable bytes of the buffer (its physical length less its header);
// 0 for nil.
uint32_t InternalBlockSize(Address buffer);
