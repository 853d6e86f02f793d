// The directory's checks and dump (simulator build): every finding is a
// note in the debug log; the walks never follow a link they have not first
// found in range.
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/FreeBlockCheck.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

namespace {

// Adds to a local named findings, which the calling function must have. The do/while makes it one
// statement, so that it can stand between an if and its else.
#define DIRECTORY_FINDING(...)                     \
  do {                                             \
    NoteDebugMessageLocation(__FILE__, __LINE__);  \
    DebugNote(__VA_ARGS__);                        \
    ++findings;                                    \
  } while (false)

}  // namespace

// Each entry is checked against its page and its neighbours, then the tree against the marked
// entries, then each cluster's chain. Nothing is repaired and no finding ends the check, so one
// damaged word can count several times. A heap without a directory answers 0.
uint32_t LocatorPageDirectory::CheckConsistency() const {
  if constexpr (!kSimulatorBuild) return 0;
  if (!HasDirectory()) return 0;
  uint32_t findings = 0;
  int32_t count = int32_t(NumLocatorPages());
  auto inRange = [&](int32_t index) { return index >= 0 && index < count; };
  uint32_t freePages = 0;
  for (int32_t index = 0; index < count; ++index) {
    PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
    if (entry.InFreeTree()) {
      ++freePages;
      // The flags must equal inFreeTree exactly, so a further flag is a finding too. The locator
      // checks below are skipped, because a free page serves the tree and its locators mean
      // nothing.
      if (!entry.Cluster().IsNil() || entry.Flags() != PageDirectoryEntry::inFreeTree || entry.NumFree() != 0 ||
          entry.FirstFree() != -1 || entry.NextClusterPageIndex() != -1 || entry.PrevClusterPageIndex() != -1 ||
          entry.SourceLocalReference() != 0)
        DIRECTORY_FINDING("locator page: bad free tree page at index %d ", int(index));
      continue;
    }
    LocatorPage page = LocatorFromPageIndex(index);
    uint32_t linked = 0;
    bool seen[kLocatorsPerPage] = {};
    // A slot met twice is a bad link, so seen ends the walk of a looping list. The break skips
    // ++linked, which leaves the number of good slots: with numFree 5 and a bad third slot, linked
    // is 2 and the count mismatch is reported as well.
    for (int32_t slot = entry.FirstFree(); slot != -1; ++linked) {
      if (slot < 0 || slot >= int32_t(kLocatorsPerPage) || seen[slot] ||
          !LocatorPage::IsFreeLocator(page.LocatorAt(uint32_t(slot)))) {
        DIRECTORY_FINDING("locator page: bad link in locator free list in page at index %d ", int(index));
        break;
      }
      seen[slot] = true;
      // The next index sits above the low bits, a word of 24 giving slot 3. Being signed, the word
      // keeps its sign through the shift: -8 gives -1 and ends the list.
      slot = int32_t(page.LocatorAt(uint32_t(slot)).Data()) >> Locator::freeLinkPos;
    }
    if (linked != entry.NumFree())
      DIRECTORY_FINDING("locator page: free locator count mismatch in page at index %d ", int(index));
    // Catches a free locator that is missing from the list and from numFree alike, which the
    // comparison of counts cannot show.
    uint32_t unlinked = 0;
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot)
      if (!seen[slot] && LocatorPage::IsFreeLocator(page.LocatorAt(slot))) ++unlinked;
    if (unlinked != 0)
      DIRECTORY_FINDING("locator page: %d unlinked free locators in page at index %d ", int(unlinked), int(index));
    int32_t next = entry.NextClusterPageIndex();
    if (next != -1 && (!inRange(next) || PageDirectoryEntryFromIndex(next).PrevClusterPageIndex() != index))
      DIRECTORY_FINDING("locator page: next entry link mismatch in entry at index %d ", int(index));
    int32_t prev = entry.PrevClusterPageIndex();
    if (prev != -1 && (!inRange(prev) || PageDirectoryEntryFromIndex(prev).NextClusterPageIndex() != index))
      DIRECTORY_FINDING("locator page: previous entry link mismatch in entry at index %d ", int(index));
  }

  // The tree: sound, and its runs cover exactly the marked pages.
  if (!validate()) {
    DIRECTORY_FINDING("Bad free locator page tree");
  } else {
    // A node stands for a whole run, so page counts are added, not nodes: runs of 3 and 5 pages
    // against 9 marked entries report 1. A negative number means that the tree holds more pages
    // than are marked.
    uint32_t inTree = 0;
    for (LocatorPage node = rootNode() ? extremeNode(rootNode(), leftSide) : LocatorPage(); node;
         node = nextNode(node))
      inTree += node.NumPages();
    if (inTree != freePages)
      DIRECTORY_FINDING("locator page: %d mysteriously unaccounted locator pages", int(freePages) - int(inTree));
  }

  // Each cluster's chain, from its head: the crowded pages come first.
  for (int32_t index = 0; index < count; ++index) {
    PageDirectoryEntry head = PageDirectoryEntryFromIndex(index);
    BlockClusterFields fields(head.Cluster());
    // Only the page that its cluster names as first passes, so a chain is checked once, from its
    // head. HasRecord() is asked before a field of the record is read.
    if (head.InFreeTree() || !fields.HasRecord() || fields.FirstPageIndex() != index) continue;
    int32_t firstUncrowded = fields.FirstUncrowdedPageIndex();
    bool beforeUncrowded = true;
    bool found = firstUncrowded == -1;
    int32_t steps = 0;
    int32_t last = nullPageIndex;
    // steps bounds the walk when the links form a loop; an index out of range, -1 included, ends
    // it.
    for (int32_t page = index; inRange(page) && steps <= count; ++steps) {
      PageDirectoryEntry entry = PageDirectoryEntryFromIndex(page);
      last = page;
      if (entry.Cluster() != head.Cluster())
        DIRECTORY_FINDING("locator page: page at index %d in the chain of cluster %.8lx belongs to %.8lx ", int(page),
                          Long(head.Cluster().Value()), Long(entry.Cluster().Value()));
      // The switch comes before the flag is compared, so this page itself must be uncrowded. In a
      // chain 4, 7, 9 with firstUncrowded 7, page 4 must be crowded, 7 and 9 not. With
      // firstUncrowded -1 the switch never comes, and the whole chain must be crowded.
      if (page == firstUncrowded) {
        beforeUncrowded = false;
        found = true;
      }
      if (entry.Crowded() && entry.NumFree() != 0)
        DIRECTORY_FINDING("locator page: crowded page at index %d with a free locator ", int(page));
      else if (entry.Crowded() != beforeUncrowded)
        DIRECTORY_FINDING("locator page: incorrect crowded flag setting in page at index %d ", int(page));
      page = entry.NextClusterPageIndex();
    }
    if (last != fields.LastPageIndex())
      DIRECTORY_FINDING("cluster %.8lx chain ends at page %d, its lastPageIndex is %d", Long(head.Cluster().Value()),
                        int(last), int(fields.LastPageIndex()));
    if (!found)
      DIRECTORY_FINDING("cluster %.8lx does not contain its firstUncrowdedPageIndex page",
                        Long(head.Cluster().Value()));
  }
  return findings;
}

#undef DIRECTORY_FINDING

// The tests go from the reference's bits to its place in the locator array and then to the block
// header; each guards the reads of the next, so their order matters. Outside the simulator build
// the answer is true.
bool LocatorPageDirectory::HandleConsistencyCheck(RAMReference handle) const {
  if constexpr (!kSimulatorBuild) return true;
  auto fail = [](const char* format, uint32_t a, uint32_t b) {
    NoteDebugMessageLocation(__FILE__, __LINE__);
    DebugNote(format, Long(a), Long(b));
    return false;
  };
  if (handle.IsNil()) return fail("consistency check failed: nil handle passed", 0, 0);
  // The low three bits must be 4: 0x1004 passes, 0x1000 does not.
  if ((handle.Value() & 7) != 4) return fail("consistency check failed: bad handle passed : %.8lx", handle.Value(), 0);
  Locator locator = Locator::Of(handle);
  if (LocatorIndex(locator) < 0)
    return fail("consistency check failed: bad handle passed, out of locator page bounds : %.8lx", handle.Value(), 0);
  // Only this kind is followed to its block, whose header must name the same handle; other kinds
  // pass once they are in range.
  if (locator.Kind() == Locator::kFastDispatchedRAM) {
    MovableBlock block = MovableBlock::FromData(locator.BlockPointer());
    if (block.Header().Handle() != handle)
      return fail("consistency check failed: handle does not point to block header : %.8lx, block %.8lx",
                  handle.Value(), block.GetAddress().Value());
  }
  return true;
}

// Levels add up: totals at any level, the transient cluster from 2, a group of lines per cluster
// from 3, a line per directory entry from 4.
void LocatorPageDirectory::HeapDump(uint32_t level) const {
  if constexpr (!kSimulatorBuild) return;
  if (!HasDirectory()) return;
  LocatorStatisticParams total;
  LocatorStatistics(&total);
  // Without a cluster set, numPages is taken off the page count to get the used pages; the cluster
  // reports below print it as it is.
  DebugWarning("total: used pages %d, used locators %d, ROM locators %d, deleted locators %d",
               int(NumLocatorPages() - total.numPages), int(total.numUsed), int(total.numROMLocators),
               int(total.numDeleted));
  RAMHeap heap = Heap();
  if (level >= 2) {
    LocatorStatisticParams transient;
    transient.cluster = heap.FindTransientCluster();
    if (!transient.cluster.IsNil()) LocatorStatistics(&transient);
    DebugWarning("transient cluster: used pages %d, used locators %d, deleted locators %d", int(transient.numPages),
                 int(transient.numUsed), int(transient.numDeleted));
  }
  if (level >= 3) {
    for (int32_t index = 0; index < int32_t(NumLocatorPages()); ++index) {
      PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
      BlockClusterFields fields(entry.Cluster());
      if (!fields.HasRecord() || fields.FirstPageIndex() != index) continue;
      LocatorStatisticParams params;
      params.cluster = entry.Cluster();
      LocatorStatistics(&params);
      DebugWarning("locators for cluster        %.8lx", Long(params.cluster.Value()));
      DebugWarning("number total                %ld", Long(params.numClusterLocators));
      DebugWarning("number of pages             %ld", Long(params.numPages));
      DebugWarning("number of used locators     %ld", Long(params.numUsed));
      DebugWarning("number of free locators     %ld", Long(params.numFree));
      DebugWarning("number of deleted locators  %ld", Long(params.numDeleted));
      DebugWarning("number of reserved locators %ld", Long(params.numReserved));
    }
  }
  if (level >= 4) {
    for (int32_t index = 0; index < int32_t(NumLocatorPages()); ++index) {
      PageDirectoryEntry entry = PageDirectoryEntryFromIndex(index);
      DebugWarning(
          "locator page: cluster %.8lx, index %d, free %d, first free %d, next page index %d, prev page index %d ",
          Long(entry.Cluster().Value()), int(index), int(entry.NumFree()), int(entry.FirstFree()),
          int(entry.NextClusterPageIndex()), int(entry.PrevClusterPageIndex()));
    }
  }
}
