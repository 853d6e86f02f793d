// The system's reset test points: the 40 named places in the memory
// manager, the volume code and the card code where a developer can make the
// simulated device reset (the debug menu lists them in name order).
// InitResetPoints empties the list and registers them in the order below at
// every boot; their counts survive it.
#pragma once

#include <cstdint>

#include "Platform/Board/ResetPoint.h"

enum class SystemResetPoint : uint32_t {
  kWritingVolumeImportTableEntry = 1,
  kRenumberingPass0After,
  kRenumberingPass1After,
  kRenumberingPass2After,
  kRenumberingPass3After,
  kRenumberingPass0,
  kRenumberingPass1,
  kRenumberingPass2,
  kRenumberingPass3,
  kCompactingLocatorPages,
  kLocatorReferencesMarked,
  kLocatorReferenceRenumbering,
  // The same name: marking one main-RAM reference.
  kLocatorReferenceRenumberingOne,
  kCompactingLocatorPagesInClusters,
  // The same name: the second place of the compaction.
  kCompactingLocatorPagesAgain,
  kMarkingLocatorReferencesForCompaction,
  kMarkingExceptions,
  kResetingVolumeImportTableEntries,
  kLocatorCompactingInClusters,
  kUpdatingFreeLocators,
  kRebuildingClusterLists,
  kBackupInitializationPart1,
  kBackupInitializationPart2,
  kBackupInitializationPart3,
  kBackupHeap,
  kBackupFinishingPart1,
  kBackupFinishingPart2,
  kBackupFinishingPart3,
  kRestoreInitialization,
  kRestoreHeap,
  kRestoreFinished,
  kPCCardIntegrated,
  kPCCardPackagesActivated,
  kAddingClusterPages,
  kDeletingClusterPage,
  kAllocatingLocatorPages,
  kShrinkingEmergencyBuffer,
  kGrowingEmergencyBuffer,
  kDestroyingClusterObject,
  kRemovingClusterFromClusterList,
};
inline constexpr uint32_t kSystemResetPointCount = 40;

const char* SystemResetPointName(SystemResetPoint which);

// The point, its list registered again first when it is not in the list (a
// test emptied it).
ResetPoint& TheResetPoint(SystemResetPoint which);
inline void PassResetPoint(SystemResetPoint which) { TheResetPoint(which).Pass(); }

void InitResetPoints();
