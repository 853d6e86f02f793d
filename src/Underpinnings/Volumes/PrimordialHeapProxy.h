// A proxy on a RAM volume image for work on its heap before any heap object
// exists: it reads the image's header and heap information, and moves the
// heap's own pointers (the page directory's cluster words, the locators'
// block pointers, the blocks' back references, the volume roots and the
// cluster list) from the base they were written for to the address where
// the volume lies now. The header's internal bases always tell which move
// is under way: internalBase2 the base the pointers were written for,
// internalBase1 the base they are being written for; equal at rest. A reset
// in the middle of a move leaves them so, and the next attachment finishes
// the move before it starts another.
//
// The replay of a pending atomic write and the completion of an interrupted
// overlapped move check their destinations against the bounds kept here.
//
// The image may be damaged: its stored offsets, heap fields and block
// pointers never lead to a read or a write outside the image or outside
// committed memory. A header or heap that does not fit leaves initOK false.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Volumes/RelocationVolumeProxy.h"

class RAMHeap;

class PrimordialHeapProxy : public RelocationVolumeProxy {
 public:
  // Reads the header with the version check: the heap information must give
  // both internal bases and the size, and every root must lie in one of the
  // two ranges; the heap fields come from it.
  explicit PrimordialHeapProxy(Address image);

  Address HeapLocatorsStart() const { return heapLocatorsStart; }
  uint32_t NHeapPages() const { return nHeapPages; }
  Address FirstBlock() const { return firstBlock; }
  uint32_t HeapSize() const { return heapSize; }
  uint32_t LocatorArrayLength() const { return locatorArrayLength; }
  // The roots as current addresses.
  Address PageDirectory() const { return pageDirectory; }
  Address StorageVolumeCluster() const { return storageVolumeCluster; }
  Address ClusterList() const { return clusterList; }

  // Whether [address, address + length) lies in the locator array.
  bool InsideLocatorArray(Address address, uint32_t length) const {
    return heapLocatorsStart <= address && length <= locatorArrayLength &&
           address - heapLocatorsStart <= locatorArrayLength - length;
  }
  // Whether [address, address + length) lies in the blocks area: from the
  // first block to the end of the image.
  bool InsideBlocksArea(Address address, uint32_t length) const {
    Address end = VolumeImageEnd();
    return firstBlock <= address && address <= end && length <= end - address;
  }
  // Whether [address, address + length] lies inside the heap as it is now:
  // [heapLocatorsStart, heapLocatorsStart + heapSize].
  bool InsideHeap(Address address, uint32_t length) const {
    Address end = heapLocatorsStart + heapSize;
    return heapLocatorsStart <= address && address <= end && length <= end - address;
  }

  // The block a handle (the current address of a locator's block-pointer
  // word) leads to, as a current address; nil for a nil word, a pointer in
  // neither range, or a handle outside the locator array.
  Address PrimordialDereferenceHandle(Address handle) const;
  // Calls the operation with (page, directory entry) for each page whose
  // entry names a cluster, in page order; none when the directory does not
  // lie in the heap.
  using PageOperation = void (PrimordialHeapProxy::*)(Address page, Address entry);
  void PrimordialEachPageInHeap(PageOperation operation);
  // The first element of the list in the extra data of the block the handle
  // leads to, and their count; nil and 0 when the block's extra data is no
  // list. (Renumber checks first that the elements lie in the heap.)
  Address PrimordialDereferenceClusterList(Address handle, uint32_t* count) const;

  // Stores range 1's and range 2's bases into the header's internal bases.
  void WriteVolumeBases() const;
  // Moves one page's pointers from range 2 to range 1.
  void RenumberPageBase2ToBase1(Address page, Address entry);
  // Finishes the move from range 2 to range 1, if one is under way.
  void RenumberBase2ToBase1();
  // Finishes an interrupted move, then moves the heap's pointers to the
  // image's own address, through a free intermediate base when the old and
  // the new range overlap. With no free range (a damaged size), or heap
  // structures that do not fit the image, nothing is written and initOK
  // becomes false.
  void Renumber();

 private:
  // Whether the page directory and the cluster list lie where they may be
  // read and written.
  bool HeapStructuresFit() const;
  // Whether the directory's entries for every page lie in the heap.
  bool DirectoryFits(Address directory) const;
  // A root word as a current address: nil for 0 or outside both ranges.
  Address RootNow(uint32_t word) const;
  // The heap's end as it is now.
  Address HeapEnd() const { return heapLocatorsStart + heapSize; }

  Address heapInfo;
  Address volumeRoots;
  Address heapLocatorsStart;
  uint32_t nHeapPages = 0;
  Address firstBlock;
  uint32_t heapSize = 0;
  uint32_t locatorArrayLength = 0;
  Address pageDirectory;
  Address storageVolumeCluster;
  Address clusterList;
};

// The fields of a new RAM volume's header besides its address and size.
struct RAMVolumeHeaderFields {
  uint32_t heapStart;     // the locator area's offset from the volume start
  uint32_t locatorsSize;  // bytes of locator pages
  uint32_t blocksOffset;  // the first block's offset from the locator area
  uint32_t heapSize;      // bytes from the locator area to the heap's end
  uint32_t pageDirectory;
  uint32_t storageVolumeCluster;
  uint32_t clusterList;
};

// The header of a new RAM volume (240 bytes from `header`, which starts on
// an 8-byte boundary): version 372/372, the heap information with all four
// bases the header's own address, the roots, and a shutdown state of
// kUnknownShutdown with both tracking records zero.
inline constexpr uint32_t kRAMVolumeHeaderSize = 240;
void WriteRAMVolumeHeader(Address header, uint32_t volumeSize, const RAMVolumeHeaderFields& fields);
// Writes the header of the heap's volume from the heap as it is, and tells
// the heap where the header words lie that it keeps current itself: the
// locator array's size, the first block's offset, the shutdown state and
// the two tracking records.
void InitRAMVolumeHeader(Address header, uint32_t volumeSize, RAMHeap heap, RAMReference storageVolumeCluster);
