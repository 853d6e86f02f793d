#include "Underpinnings/MemoryManager/LocatorPage.h"

#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

int32_t LocatorPage::InitPage() const {
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
    LocatorAt(slot).MakeFree(slot + 1 < kLocatorsPerPage ? int32_t(slot + 1) : -1);
  return 0;
}

void LocatorPage::InitPageToUnattached(Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation) const {
  TAVEL_CHECK_TEXT(kind != Locator::kFree, "kind != Locator::kFree");
  uint32_t flags = (uint32_t(generation) << Locator::generationPos) | Locator::kFreeLocatorFlags;
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = LocatorAt(slot);
    locator.SetFlagsAndClass(flags);
    locator.SetData(uint32_t(kind));
  }
}

void LocatorPage::LocatorStatistics(LocatorStatisticParams* params) const {
  for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
    Locator locator = LocatorAt(slot);
    Locator::ObjectKind kind = locator.Kind();
    uint32_t low = locator.Data() & 7;
    if (kind == Locator::kFastDispatchedROM)
      ++params->numROMLocators;
    else if (kind == Locator::kUnattached && low == uint32_t(Locator::kFree))
      ++params->numFree;
    else if (kind == Locator::kUnattached && low == uint32_t(Locator::kDeleted))
      ++params->numDeleted;
    else if (kind == Locator::kUnattached && low == uint32_t(Locator::kReserved))
      ++params->numReserved;
    else
      ++params->numUsed;
  }
}
