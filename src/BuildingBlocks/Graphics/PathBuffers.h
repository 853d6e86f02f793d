// The scratch buffers of the path code, one set for the whole system: a
// locked block of 480 bytes cut into 15 slots of 32 bytes for small
// requests (the sort's pending ranges), and up to three cached large blocks
// of at least 1000 bytes each. A request the pool cannot serve takes a
// locked buffer of its own. Path operations never wait or yield, so no
// other actor runs between a buffer's taking and its release.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

inline constexpr uint32_t kMaxSmallPathBuffers = 15;
inline constexpr uint32_t kSmallPathBufferSize = 32;
inline constexpr uint32_t kMaxBigPathBuffers = 3;
inline constexpr uint32_t kMinBigPathBufferSize = 1000;

Address NewPathBuffer(int32_t size);
void DestroyPathBuffer(Address buffer);

// How many locked buffers the pool has asked for since the program started.
uint32_t PathBufferLockedBuffersTaken();

// Forgets the pool without freeing it (its blocks lay in a world that is
// gone: a new boot, or a test's new world).
void ResetPathBuffers();
