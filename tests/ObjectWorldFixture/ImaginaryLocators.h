// Imaginary locators stand for the objects of volumes that are absent (an
// import whose exporter is not there); an import entry holds such a
// locator's reference. The heap keeps their pages in its volume cluster's
// chain, so that every walk over the pages that have a cluster (the page
// walk of the heap, the collector's sweep, locator compaction's page list,
// the backup's writer of used pages) sees them.
//
// For the tests of those walks: MakeImports stands in for the imports of an
// absent volume, and ImportsResolve tells whether each of them still names
// an imaginary locator on a page the walks see, after whatever the test did
// to the heap (a compaction, a backup and restore) has mapped each old
// reference to its new one.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

// The references of `count` imaginary locators, nil on shortage.
inline std::vector<RAMReference> MakeImports(RAMHeap heap, uint32_t count) {
  Locator first = heap.AllocateImaginaryLocators(count);
  std::vector<RAMReference> imports;
  if (first.IsNil()) return imports;
  for (uint32_t index = 0; index < count; ++index)
    imports.push_back(Locator(first.GetAddress() + Locator::size * index).Reference());
  return imports;
}

namespace ImaginaryLocatorsDetail {

struct Seen {
  std::vector<int32_t> pages;
};

inline bool NotePage(LocatorPage, int32_t index, void* raw) {
  static_cast<Seen*>(raw)->pages.push_back(index);
  return true;
}

}  // namespace ImaginaryLocatorsDetail

// Whether every import (mapped by `renumbered`, the identity when none is
// given) is an imaginary locator on a page that the heap's page walk visits
// and that belongs to a cluster whose own locator is attached.
inline bool ImportsResolve(RAMHeap heap, const std::vector<RAMReference>& imports,
                           const std::function<RAMReference(RAMReference)>& renumbered = {}) {
  LocatorPageDirectory directory = DirectoryOf(heap);
  ImaginaryLocatorsDetail::Seen seen;
  directory.EachPageInHeap(&ImaginaryLocatorsDetail::NotePage, &seen);
  for (RAMReference import : imports) {
    RAMReference now = renumbered ? renumbered(import) : import;
    Locator locator = Locator::Of(now);
    int32_t index = directory.LocatorIndex(locator);
    if (index < 0) return false;
    if (locator.Kind() != Locator::kUnattached || (locator.Data() & 7) != uint32_t(Locator::kImaginary)) return false;
    int32_t page = index / int32_t(kLocatorsPerPage);
    bool visited = false;
    for (int32_t walked : seen.pages) visited = visited || walked == page;
    if (!visited) return false;
    RAMReference owner = directory.PageDirectoryEntryFromIndex(page).Cluster();
    if (Locator::Of(owner).Kind() != Locator::kFastDispatchedRAM) return false;
  }
  return true;
}
