/*
 * Serves an object's bytes from a window refilled at the missed offset, so forward reading costs
 * one tracked read per 128 bytes, while stepping back before the window reloads it.
 */
#include "Hardware/SoundObjects/LocalTrackedObjectCache.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/BlockTracker.h"

uint8_t LocalTrackedObjectCache::GetByteAt(uint32_t offset) {
  if (offset >= limit_) return fill_;
  if (baseOffset_ == kEmpty || offset < baseOffset_ || offset - baseOffset_ >= kWindowBytes) ReloadLocalBuffer(offset);
  return Board::Load8(window_ + (offset - baseOffset_));
}

void LocalTrackedObjectCache::ReloadLocalBuffer(uint32_t offset) {
  baseOffset_ = offset;
  // GetByteAt has already refused offsets at or past the limit, so the subtraction cannot wrap:
  // with a limit of 200, a miss at 128 reads 72 bytes.
  BlockTracker(Address(tracker_)).ReadTrackedBytes(offset, std::min(kWindowBytes, limit_ - offset), window_);
}
