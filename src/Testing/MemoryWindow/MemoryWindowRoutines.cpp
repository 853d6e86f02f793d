/*
 * Binds the memory window's image objects to their names and installs the native routines of its
 * classes, all through one call.
 */
#include "Testing/MemoryWindow/MemoryWindowRoutines.h"

#include "Testing/MemoryWindow/HeapStatisticsCache.h"
#include "Testing/MemoryWindow/MasterWasteList.h"
#include "Testing/MemoryWindow/MemoryValueItems.h"
#include "Testing/MemoryWindow/MemoryWindow.h"
#include "Testing/MemoryWindow/MemoryWindowBoxes.h"
#include "Testing/MemoryWindow/MemoryWindowDisplayItem.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {
// Each name is paired with the address of its variable, so that registration can reach the
// variable itself; display items, for example, send their questions to iMemoryWindow.
const ImageIndexical kIndexicals[] = {
    {"iMemoryWindow", &iMemoryWindow},         {"iMasterWasteLists", &iMasterWasteLists},
    {"iScrollingContainer", &iScrollingContainer}, {"iNotAvailable", &iNotAvailable},
    {"iMemoryWindowButton", &iMemoryWindowButton},
};
}  // namespace

void EnterMemoryWindowRoutines() {
  RegisterImageIndexicals(kIndexicals);
  InstallHeapStatisticsCacheRoutines();
  InstallMasterWasteListRoutines();
  InstallMemoryWindowBoxesRoutines();
  InstallMemoryWindowDisplayItemRoutines();
  InstallMemoryValueItemsRoutines();
  InstallMemoryWindowRoutines();
}
