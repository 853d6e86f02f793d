// The emergency buffer: reserve memory between the locator array and the
// first block. The locator array grows into it from below and the first
// subheap gives memory to it from above, so it moves at both ends. Its
// length keeps one of three levels: L + 4096 normally (L = M + 32768, M the
// main heap's extra 32768), M + 4096 after the first shortage released the
// low-on-memory level, 4096 after the second released the out-of-memory
// level.
#include "Underpinnings/MemoryManager/RAMHeap.h"

namespace {

constexpr uint32_t kLevelSpan = 32768;
// The free block asked of compaction when the buffer must grow: the growth
// and a subheap's overhead.
constexpr uint32_t kCompactionSlack = 48;
// A buffer this much above its minimum is shrunk back.
constexpr uint32_t kOversizedBy = 6144;
// What a recovered low-on-memory level needs beyond L.
constexpr uint32_t kRecoveryMargin = 36864;

}  // namespace

Address RAMHeap::GrabEmergencyBuffer(uint32_t length) const {
  if (EmergencyBufferInUse() || EmergencyBufferLength() < length) return kNilAddress;
  SetEmergencyBufferInUse(true);
  return EmergencyBuffer();
}

bool RAMHeap::ResizeEmergencyBuffer(uint32_t length) const {
  length = (length + 7) & ~7u;  // the first block stays on 8 bytes
  uint32_t current = EmergencyBufferLength();
  // Only growth moves memory; a buffer already that long needs nothing.
  if (length <= current) return true;
  Subheap moved = MoveSubheapTop(Subheap(FirstBlock()), length - current);
  if (moved.IsNil()) return false;
  SetFirstBlock(moved.GetAddress());
  SetFreeSpace(FreeSpace() - (length - current));
  UpdateFirstBlockOffsetInVolumeHeader();
  SetEmergencyBufferLength(FirstBlock() - EmergencyBuffer());
  return true;
}

bool RAMHeap::ResizeWithOneRetry(uint32_t length) const {
  if (ResizeEmergencyBuffer(length)) return true;
  FullCompactAndFreeBlockLookup(length + kCompactionSlack);
  return ResizeEmergencyBuffer(length);
}

void RAMHeap::ShrinkEmergencyBuffer(uint32_t length) const {
  length = (length + 7) & ~7u;
  uint32_t current = EmergencyBufferLength();
  if (EmergencyBufferInUse() || length >= current) return;
  Address space = EmergencyBuffer() + length;
  uint32_t gain = CoalesceSubheaps(Subheap(), Subheap(FirstBlock()), space, current - length);
  SetFirstBlock(space);
  UpdateFirstBlockOffsetInVolumeHeader();
  SetEmergencyBufferLength(length);
  SetFreeSpace(FreeSpace() + gain);
}

bool RAMHeap::GrowEmergencyBufferIfNeeded(uint32_t length) const {
  uint32_t needed = length + MinimalEmergencyBufferLength();
  if (needed <= EmergencyBufferLength()) return true;
  if (ResizeEmergencyBuffer(needed + kEmergencyBufferSlack)) return true;
  FullCompactAndFreeBlockLookup(length + kEmergencyBufferSlack + kCompactionSlack);
  needed = length + MinimalEmergencyBufferLength();
  if (needed <= EmergencyBufferLength()) return true;
  return ResizeEmergencyBuffer(needed + kEmergencyBufferSlack);
}

void RAMHeap::RightsizeEmergencyBuffer() const {
  uint32_t minimal = MinimalEmergencyBufferLength();
  if (EmergencyBufferLength() >= minimal + kOversizedBy) ShrinkEmergencyBuffer(minimal + kEmergencyBufferSlack);
}

Address RAMHeap::GetPagesFromEmergencyBuffer(uint32_t bytes) const {
  if (EmergencyBufferInUse() || !GrowEmergencyBufferIfNeeded(bytes)) return kNilAddress;
  Address pages = EmergencyBuffer();
  SetEmergencyBuffer(pages + bytes);
  SetEmergencyBufferLength(EmergencyBufferLength() - bytes);
  SetLocatorArrayLength(LocatorArrayLength() + bytes);
  UpdateLocatorArraySizeInVolumeHeader();
  return pages;
}

void RAMHeap::ReturnPagesToEmergencyBuffer(uint32_t bytes) const {
  SetEmergencyBuffer(EmergencyBuffer() - bytes);
  SetEmergencyBufferLength(EmergencyBufferLength() + bytes);
  SetLocatorArrayLength(LocatorArrayLength() - bytes);
  UpdateLocatorArraySizeInVolumeHeader();
}

bool RAMHeap::LowOnMemoryBufferAvailable() const { return EmergencyBufferLength() >= ExtraReserve() + kLevelSpan; }

// A buffer already past the level needs nothing (never a wrapped count).
uint32_t RAMHeap::BytesNeededToRecoverLowOnMemoryBuffer() const {
  const uint32_t level = ExtraReserve() + kLevelSpan + kRecoveryMargin;
  return EmergencyBufferLength() < level ? level - EmergencyBufferLength() : 0;
}

bool RAMHeap::CanAllocateLowOnMemoryBuffer() const {
  return int64_t(FreeSpace()) + PurgeableSpace() >= int64_t(ExtraReserve()) + kLevelSpan + kRecoveryMargin -
                                                        int64_t(EmergencyBufferLength());
}

bool RAMHeap::AllocateLowOnMemoryBuffer() const {
  uint32_t level = ExtraReserve() + kLevelSpan;
  if (!ResizeWithOneRetry(level + kEmergencyBufferSlack)) return false;
  SetMinimalEmergencyBufferLength(level);
  return true;
}

void RAMHeap::ReleaseLowOnMemoryBuffer() const {
  ShrinkEmergencyBuffer(ExtraReserve() + kEmergencyBufferSlack);
  SetMinimalEmergencyBufferLength(ExtraReserve());
}

bool RAMHeap::OutOfMemoryBufferAvailable() const { return EmergencyBufferLength() >= ExtraReserve(); }

bool RAMHeap::CanAllocateOutOfMemoryBuffer() const {
  int64_t reserve = ExtraReserve();
  return int64_t(FreeSpace()) + PurgeableSpace() >=
         reserve + reserve / 4 + kEmergencyBufferSlack - int64_t(EmergencyBufferLength());
}

bool RAMHeap::AllocateOutOfMemoryBuffer() const {
  if (!ResizeWithOneRetry(ExtraReserve() + kEmergencyBufferSlack)) return false;
  SetMinimalEmergencyBufferLength(ExtraReserve());
  return true;
}

void RAMHeap::ReleaseOutOfMemoryBuffer() const {
  if (MinimalEmergencyBufferLength() == 0) return;
  ShrinkEmergencyBuffer(kEmergencyBufferSlack);
  SetMinimalEmergencyBufferLength(0);
}
