/*
 * Hands out and takes back scratch buffers by size: requests up to one slot go to the small block,
 * larger ones to the cached blocks, and what neither can serve gets a locked buffer of its own. A
 * buffer carries no mark of its origin, so the release works it out from the address. The in-use
 * flags, block sizes and block count are shared by both directions and must change together.
 */
#include "BuildingBlocks/Graphics/PathBuffers.h"

#include <algorithm>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"

TAVEL_SYSTEM_GLOBAL constinit Address gSmallPathBuffers;
TAVEL_SYSTEM_GLOBAL constinit bool gSmallPathBuffersInUse[kMaxSmallPathBuffers];
TAVEL_SYSTEM_GLOBAL constinit Address gBigPathBuffers[kMaxBigPathBuffers];
TAVEL_SYSTEM_GLOBAL constinit uint32_t gBigPathBufferSize[kMaxBigPathBuffers];
TAVEL_SYSTEM_GLOBAL constinit bool gBigPathBuffersInUse[kMaxBigPathBuffers];
TAVEL_SYSTEM_GLOBAL constinit uint32_t gNumBigPathBuffers;

namespace {

// How many locked buffers the pool asked for (host state, for tests and
// benchmarks).
uint32_t lockedBuffersTaken = 0;

Address Locked(uint32_t size) {
  ++lockedBuffersTaken;
  return NewLockedBuffer(size);
}

Address TakeSmall(int32_t size) {
  for (uint32_t i = 0; i < kMaxSmallPathBuffers; ++i) {
    if (gSmallPathBuffersInUse[i]) continue;
    gSmallPathBuffersInUse[i] = true;
    return gSmallPathBuffers + kSmallPathBufferSize * i;
  }
  return Locked(uint32_t(std::max(size, 0)));
}

Address TakeBig(uint32_t size) {
  for (uint32_t i = 0; i < gNumBigPathBuffers; ++i) {
    // First fit, not best fit: a 1500-byte request passes over a free 1000-byte block and, while
    // the table has room, adds a cached block of 1500.
    if (gBigPathBuffersInUse[i] || gBigPathBufferSize[i] < size) continue;
    gBigPathBuffersInUse[i] = true;
    return gBigPathBuffers[i];
  }
  if (gNumBigPathBuffers == kMaxBigPathBuffers) return Locked(size);
  uint32_t i = gNumBigPathBuffers;
  uint32_t blockSize = std::max(size, kMinBigPathBufferSize);
  gBigPathBuffers[i] = Locked(blockSize);
  gBigPathBufferSize[i] = blockSize;
  gBigPathBuffersInUse[i] = true;
  gNumBigPathBuffers = i + 1;
  return gBigPathBuffers[i];
}

}  // namespace

Address NewPathBuffer(int32_t size) {
  if (gSmallPathBuffers.IsNil()) gSmallPathBuffers = Locked(kMaxSmallPathBuffers * kSmallPathBufferSize);
  if (size <= int32_t(kSmallPathBufferSize)) return TakeSmall(size);
  return TakeBig(uint32_t(size));
}

void DestroyPathBuffer(Address buffer) {
  // The subtraction is unsigned, so an address below the block wraps to a large offset. Inside the
  // block, offset 70 gives slot 70 / 32 = 2.
  uint32_t offset = buffer.Value() - gSmallPathBuffers.Value();
  if (!gSmallPathBuffers.IsNil() && buffer.Value() >= gSmallPathBuffers.Value() &&
      offset < kMaxSmallPathBuffers * kSmallPathBufferSize) {
    uint32_t i = offset / kSmallPathBufferSize;
    gSmallPathBuffersInUse[i] = false;
    return;
  }
  for (uint32_t i = 0; i < gNumBigPathBuffers; ++i) {
    if (gBigPathBuffers[i] != buffer) continue;
    // The block itself stays allocated for the next large request; only its flag is cleared.
    gBigPathBuffersInUse[i] = false;
    return;
  }
  // Found in neither pool, so this buffer was taken for one request and is freed outright.
  DestroyLockedBuffer(buffer);
}

void ResetPathBuffers() {
  gSmallPathBuffers = kNilAddress;
  gNumBigPathBuffers = 0;
  for (uint32_t i = 0; i < kMaxSmallPathBuffers; ++i) gSmallPathBuffersInUse[i] = false;
  for (uint32_t i = 0; i < kMaxBigPathBuffers; ++i) {
    gBigPathBuffers[i] = kNilAddress;
    gBigPathBufferSize[i] = 0;
    gBigPathBuffersInUse[i] = false;
  }
}

uint32_t PathBufferLockedBuffersTaken() { return lockedBuffersTaken; }
