// How far the system has come up: one process-wide stage, kept in a byte of
// the system globals block and started again at kInitial by every boot, and
// per RAM heap a volume stage in bits 4 and 5 of the heap's flags word.
// Readers compare "at or past", so stages that no code sets (2 and 7) are
// harmless to skip.
#pragma once

#include <cstdint>

#include "Underpinnings/MemoryManager/Heap.h"

enum class SystemBringupStage : uint8_t {
  kInitial = 0,
  kMemoryManagerReady = 1,
  kHeapsIntegrated = 2,
  kVolumeProxiesReady = 3,
  kLocatorAllocationReady = 4,
  kComponentRangesAssigned = 5,
  kLimitedSystemDispatch = 6,
  kObjectsRenumbered = 7,
  kVolumesIntegrated = 8,
  kDispatcherOn = 9,
  kShadowingOn = 10,
  kLocatorsCompacted = 11,
  kUserActorReady = 12,
  kPackagesReinitialized = 13,
  kFull = 14,
};

enum class VolumeBringupStage : uint8_t {
  kHeapInitial = 0,
  kReady = 1,
  kHeapIntegrated = 2,
};

class BringupStage {
 public:
  static constexpr uint32_t kBringupStagePos = 4;
  static constexpr uint32_t kBringupStageM = 3;

  // The only writer of the system stage. The simulator build checks that the
  // stage only moves forward, or starts again at kInitial.
  static void SetSystemStage(SystemBringupStage stage);
  static SystemBringupStage SystemStage();
  // A host-side watcher told of every SetSystemStage (tests record the
  // order); nullptr for none. Not a system global: restarts keep it.
  using StageWatcher = void (*)(SystemBringupStage stage);
  static void WatchSystemStages(StageWatcher watcher);

  static bool LimitedDispatchingOn() { return AtLeast(SystemBringupStage::kLimitedSystemDispatch); }
  static bool VolumesIntegrated() { return AtLeast(SystemBringupStage::kVolumesIntegrated); }
  static bool DispatcherOn() { return AtLeast(SystemBringupStage::kDispatcherOn); }
  static bool ShadowingOn() { return AtLeast(SystemBringupStage::kShadowingOn); }
  static bool UserActorReady() { return AtLeast(SystemBringupStage::kUserActorReady); }
  static bool PackagesReinitialized() { return AtLeast(SystemBringupStage::kPackagesReinitialized); }
  static bool FullyUp() { return AtLeast(SystemBringupStage::kFull); }

  // Replaces bits 4 and 5 of the heap's flags word, leaving the others.
  static void SetVolumeStage(Heap heap, VolumeBringupStage stage);
  static VolumeBringupStage VolumeStage(Heap heap);

 private:
  static bool AtLeast(SystemBringupStage stage) { return SystemStage() >= stage; }
};
