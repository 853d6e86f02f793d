// The locator page supply: the part of a heap's page directory that owns the
// locator array (contiguous 256-byte pages, directly followed by the heap's
// emergency buffer) and the directory block (16 bytes per page), and hands
// out runs of consecutive pages.
//
// Every maximal run of free pages is one node of a red-black tree whose
// nodes are the runs' first pages themselves (LocatorPage.h), ordered by
// (page count, address); a request takes the best fit, and when none fits
// the array grows into the emergency buffer. Released pages coalesce with
// their free neighbours; a free run at the end of the array can be given
// back to the emergency buffer. The tree is only an index: it is rebuilt
// from the directory's inFreeTree flags whenever a heap is attached.
//
// The record is embedded in the heap record (24 bytes):
//   +0  root of the free-page tree   +4  nTreeNodes
//   +8  heap                         +12 numLocatorPages
//   +16 locatorPageArray             +20 pageDirectoryArray (block handle)
#pragma once

#include <cstdint>

#include "Underpinnings/DataStructures/AbstractSearchTree.h"
#include "Underpinnings/MemoryManager/HeapTreeNode.h"
#include "Underpinnings/MemoryManager/LocatorPage.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"

class ResetPoint;

// The simulator build passes this point ("allocating locator pages") before
// the array grows, so that a test can force a reset there.
ResetPoint& AllocatingLocatorPagesResetPoint();

// The callback of a page walk: true to go on.
using EachPageFunction = bool (*)(LocatorPage page, int32_t pageIndex, void* params);

class LocatorPageSupply
    : public AbstractSearchTree<LocatorPageSupply, LocatorPage, LocatorPage, HeapTreeRecord<LocatorPage>> {
 public:
  // The free-page tree's record comes first.
  static constexpr RecordField<Address> heapOffset{HeapTreeRecord<LocatorPage>::size};
  static constexpr RecordField<uint32_t> numLocatorPagesOffset{heapOffset.End()};
  static constexpr RecordField<Address> locatorPageArrayOffset{numLocatorPagesOffset.End()};
  static constexpr RecordField<uint32_t> pageDirectoryArrayOffset{locatorPageArrayOffset.End()};
  static constexpr uint32_t size = pageDirectoryArrayOffset.End();

  explicit LocatorPageSupply(Address record) : AbstractSearchTree(HeapTreeRecord<LocatorPage>(record)) {}
  Address GetAddress() const { return RecordAddress(); }

  // Fields ---------------------------------------------------------------------------------
  RAMHeap Heap() const { return RAMHeap(Address(Board::Load32(GetAddress() + heapOffset))); }
  uint32_t NumLocatorPages() const { return Board::Load32(GetAddress() + numLocatorPagesOffset); }
  Address LocatorPageArray() const { return Address(Board::Load32(GetAddress() + locatorPageArrayOffset)); }
  RAMReference PageDirectoryArray() const {
    return RAMReference(Board::Load32(GetAddress() + pageDirectoryArrayOffset));
  }
  bool HasDirectory() const { return !PageDirectoryArray().IsNil(); }

  // Set-up ---------------------------------------------------------------------------------
  // A brand-new heap: no pages, no directory, an empty tree.
  void SetUp(RAMHeap heap, Address locatorArray);
  // An existing heap's arrays; the caller rebuilds the tree.
  void AttachPageDirectory(RAMHeap heap, Address locatorArray, uint32_t locatorArrayLength,
                           RAMReference directoryHandle);
  // The tree anew from the directory; without onlyMarked, the pages of
  // clusters whose own locator is unattached become free too.
  void RebuildFreePageTree(bool onlyMarked);

  // Runs of pages ------------------------------------------------------------------------------
  // The first page of n consecutive pages, or -1 (directory, page count and
  // tree then unchanged).
  int32_t AcquireConsecutivePages(uint32_t nPages);
  void ReleaseConsecutivePages(int32_t pageIndex, uint32_t nPages);
  // Shrinks the array by its trailing free run.
  void ReturnFreePagesToEmergencyBuffer();
  void ReturnFreePagesToEmergencyBuffer(int32_t pageIndex, uint32_t count);

  // Walks in index order; a callback may release the page it is given.
  bool EachPageInHeap(EachPageFunction function, void* params) const;
  bool EachPageInHeap(EachPageFunction functionForFree, void* paramsForFree, EachPageFunction functionForUsed,
                      void* paramsForUsed) const;

  // Index arithmetic ---------------------------------------------------------------------------
  int32_t PageIndexFromLocator(Locator locator) const {
    return int32_t((locator.GetAddress() - LocatorPageArray()) / kLocatorPageSize);
  }
  LocatorPage LocatorFromPageIndex(int32_t pageIndex) const {
    return LocatorPage(LocatorPageArray() + kLocatorPageSize * uint32_t(pageIndex));
  }
  PageDirectoryEntry PageDirectoryEntryFromIndex(int32_t pageIndex) const {
    return PageDirectoryEntry(DirectoryBase() + PageDirectoryEntry::size * uint32_t(pageIndex));
  }
  // Where the directory block's entries start now (the block moves).
  Address DirectoryBase() const { return Locator::Of(PageDirectoryArray()).BlockPointer(); }

  // The tree -------------------------------------------------------------------------------------
  InsertionPosition<LocatorPage> findInsertionPosition(LocatorPage node) const;
  // The best-fitting run: the fewest pages of at least n, lowest address
  // among equals; nil when none.
  LocatorPage FindConsecutiveFreePages(uint32_t nPages) const;
  void InitFreePageEntries(int32_t pageIndex, uint32_t nPages) const;
  // Files the run [page, page + n) as one node.
  void AddFreePageRangeNode(int32_t pageIndex, uint32_t nPages);
  LocatorPage FreePageRoot() const { return rootNode(); }

 protected:
  void SetHeap(RAMHeap heap) const { Board::Store32(GetAddress() + heapOffset, heap.GetAddress().Value()); }
  void SetNumLocatorPages(uint32_t count) const { Board::Store32(GetAddress() + numLocatorPagesOffset, count); }
  void SetLocatorPageArray(Address array) const {
    Board::Store32(GetAddress() + locatorPageArrayOffset, array.Value());
  }
  void SetPageDirectoryArray(RAMReference handle) const {
    Board::Store32(GetAddress() + pageDirectoryArrayOffset, handle.Value());
  }
  void SetNTreeNodes(uint32_t count) const { this->SetCount(count); }
};
static_assert(RecordFieldsFit(LocatorPageSupply::size, HeapTreeRecord<LocatorPage>::rootOffset,
                              HeapTreeRecord<LocatorPage>::nodeCountOffset, LocatorPageSupply::heapOffset,
                              LocatorPageSupply::numLocatorPagesOffset, LocatorPageSupply::locatorPageArrayOffset,
                              LocatorPageSupply::pageDirectoryArrayOffset));
static_assert(LocatorPageSupply::heapOffset == 8 && LocatorPageSupply::numLocatorPagesOffset == 12 &&
              LocatorPageSupply::locatorPageArrayOffset == 16 && LocatorPageSupply::pageDirectoryArrayOffset == 20 &&
              LocatorPageSupply::size == 24);
