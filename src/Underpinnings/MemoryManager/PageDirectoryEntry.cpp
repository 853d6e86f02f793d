/*
 * Fills a page's directory entry, preparing the page's locators where needed so that free count
 * and list head agree with them. The setters funnel into SetFieldsButFlags, and flags are stored
 * after the other fields.
 */
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"

void PageDirectoryEntry::SetFieldsButFlags(RAMReference cluster, uint32_t numFree, int32_t firstFree, int32_t next,
                                           int32_t prev) const {
  SetCluster(cluster);
  SetNumFree(numFree);
  SetFirstFree(firstFree);
  SetNextClusterPageIndex(next);
  SetPrevClusterPageIndex(prev);
  SetSourceLocalReference(0);
}

void PageDirectoryEntry::SetFields(RAMReference cluster, uint32_t numFree, int32_t firstFree, int32_t next,
                                   int32_t prev) const {
  SetFieldsButFlags(cluster, numFree, firstFree, next, prev);
  SetFlags(0);
}

void PageDirectoryEntry::InitPage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev) const {
  // page.InitPage() runs as an argument, so the locators are free before the entry changes; it
  // answers the list head.
  SetFields(cluster, kLocatorsPerPage, page.InitPage(), next, prev);
}

void PageDirectoryEntry::InitPage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev,
                                  Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation) const {
  PreparePage(page, cluster, next, prev, kind, generation);
  // Until this store, a page taken from the free tree still reads as free.
  SetFlags(0);
}

void PageDirectoryEntry::PreparePage(LocatorPage page, RAMReference cluster, int32_t next, int32_t prev,
                                     Locator::UnattachedLocatorKind kind, Locator::GenerationKind generation) const {
  if (kind == Locator::kFree) {
    SetFieldsButFlags(cluster, kLocatorsPerPage, page.InitPage(), next, prev);
    return;
  }
  // The entry reads as full; with kNone the locators keep their contents.
  SetFieldsButFlags(cluster, 0, -1, next, prev);
  if (kind != Locator::kNone) page.InitPageToUnattached(kind, generation);
}

void PageDirectoryEntry::InitFree() const {
  SetFields(nilObject, 0, -1, -1, -1);
  // SetFields has just cleared the flags, so inFreeTree ends as the only one set.
  SetFlags(inFreeTree);
}

void PageDirectoryEntry::LinkFreeLocators(LocatorPage page) const {
  // From the top down, so that each free locator links to the next higher.
  int32_t next = -1;
  uint32_t count = 0;
  for (int32_t slot = kLocatorsPerPage - 1; slot >= 0; --slot) {
    Locator locator = page.LocatorAt(uint32_t(slot));
    if (!LocatorPage::IsFreeLocator(locator)) continue;
    // With slots 3, 7 and 9 free, 9 gets -1, 7 gets 9 and 3 gets 7; the head ends as 3.
    locator.MakeFree(next);
    next = slot;
    ++count;
  }
  // With no free locator this stores count 0 and head -1.
  SetNumFree(count);
  SetFirstFree(next);
}
