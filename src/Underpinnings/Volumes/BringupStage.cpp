/*
 * Keeps two kinds of bring-up stage: the system's, a byte at a fixed board address, and each
 * volume's, a bit field within its heap's flags.
 */
#include "Underpinnings/Volumes/BringupStage.h"

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

namespace {
BringupStage::StageWatcher gStageWatcher = nullptr;
}  // namespace

void BringupStage::WatchSystemStages(StageWatcher watcher) { gStageWatcher = watcher; }

void BringupStage::SetSystemStage(SystemBringupStage stage) {
  if constexpr (kSimulatorBuild) {
    // In simulator builds a stage must be higher than the current one; setting the same stage
    // again is reported too, except kInitial, which starts over from anywhere.
    if (!(SystemStage() < stage || stage == SystemBringupStage::kInitial))
      ReportFailedCheck(__FILE__, __LINE__, "BringupStage::stage < stage || stage == kInitial");
  }
  Board::Store8(Board::kBringupStageAddress, uint8_t(stage));
  if (stage == SystemBringupStage::kInitial) SetBootTookKeptHeap(false);
  // Called after the store, so a watcher that asks SystemStage gets the new stage.
  if (gStageWatcher != nullptr) gStageWatcher(stage);
}

SystemBringupStage BringupStage::SystemStage() {
  return SystemBringupStage(Board::Load8(Board::kBringupStageAddress));
}

void BringupStage::SetVolumeStage(Heap heap, VolumeBringupStage stage) {
  if constexpr (kSimulatorBuild) {
    if ((uint32_t(stage) & ~kBringupStageM) != 0)
      ReportFailedCheck(__FILE__, __LINE__, "((ulong)stage & ~kBringupStageM) == 0");
  }
  uint32_t flags = heap.Flags();
  // Only these bits change; the heap's other flags are written back as read.
  uint32_t field = kBringupStageM << kBringupStagePos;
  heap.SetFlags((flags & ~field) | ((uint32_t(stage) << kBringupStagePos) & field));
}

VolumeBringupStage BringupStage::VolumeStage(Heap heap) {
  return VolumeBringupStage((heap.Flags() >> kBringupStagePos) & kBringupStageM);
}
