// A cluster instance: an instance whose class is an "ObjectCluster". It
// owns pages of locators in the locator pages of its source heap (and, for
// a persistent cluster, of its shadow heap), and a persistent cluster
// keeps the names of its objects in its name dictionaries.
//
// A heap's pages are found through its page directory (the word 12 bytes
// into the heap): the directory's "locatorPageArray" is page 0 and its
// "pageDirectoryArray" a handle of the array of page directory entries,
// which chain the cluster's pages from its "firstPageIndex" on. Walks are
// bounded: a page seen twice in one chain ends it, as does an index past
// the largest a 16-bit entry can hold.
#pragma once

#include <cstddef>
#include <vector>

#include "Tools/CommonTools/Debugger/PeerglassInstance.h"

class PeerglassCluster : public PeerglassInstance {
 public:
  PeerglassCluster(PeerglassTarget* target, PeerglassUint32 classNumber, PeerglassAddress address);

  PeerglassInstance* Clone() const override;
  PeerglassCluster* AsCluster() override { return this; }
  int Name(char* buffer, std::size_t length) override;
  PeerglassCluster* OwningCluster() override { return this; }

  // Visits the object locators of the cluster's pages (not unattached, not
  // indirect, not of class 0); a callback answering 0 ends the current
  // page. A roster without a RAM heap has no pages to walk. With the
  // generation filter, committed and pristine locators
  // found in the cluster's committed and pristine tables are skipped. -1
  // when the page list cannot be read.
  int EachLocator(bool generationFilter, PeerglassEachLocatorMethod callback, void* userData);
  // The name the cluster's dictionaries give the object of the reference,
  // cut to the buffer's length; its length, 0 for none.
  int NameOf(PeerglassUint32 reference, char* buffer, std::size_t length);

 private:
  // The heap of the cluster's roster field ("sourceRoster", "shadowRoster").
  bool HeapOfRoster(const char* heapName, PeerglassAddress* heap);
  int EachLocatorOfHeap(PeerglassAddress heap, bool generationFilter, PeerglassEachLocatorMethod callback,
                        void* userData);
  // A place in a sorted table from which ascending references are sought.
  struct TableCursor {
    std::vector<PeerglassUint32>::const_iterator at, end;
    bool Holds(PeerglassUint32 reference);
  };
  TableCursor CursorFrom(const std::vector<PeerglassUint32>& table, PeerglassUint32 reference) const;
  void ReadFilterTables();
  int NameInDictionary(PeerglassUint32 dictionary, PeerglassUint32 reference, char* buffer, std::size_t length);

  bool tablesRead = false;
  std::vector<PeerglassUint32> committedTable;
  std::vector<PeerglassUint32> pristineTable;
};
