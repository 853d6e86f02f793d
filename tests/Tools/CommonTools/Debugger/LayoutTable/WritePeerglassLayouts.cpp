// Writes the layout table a debugger host answers the library's layout
// questions from: one line per expression, its text and its value, taken
// from the record views of the system's stored records (their field offsets
// and sizes), so that the table follows the records when they change.
//
//     WritePeerglassLayouts <table>
//
// A line "&RAMHeap::firstBlock 60" answers the offset the library asks as
// "&RAMHeap::firstBlock"; a line "sizeof(Locator) 8" the size it asks so.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using Entries = std::vector<std::pair<std::string, uint32_t>>;

Entries Layouts() {
  return {
      // The main RAM heap and the heap record it begins with.
      {"&RAMHeap::firstBlock", RAMHeap::firstBlockOffset},
      {"&RAMHeap::freeSpace", RAMHeap::freeSpaceOffset},
      {"&RAMHeap::heapEnd", Heap::heapEndOffset},
      {"&RAMHeap::locatorArray", Heap::locatorArrayOffset},
      {"&RAMHeap::locatorArrayLength", Heap::locatorArrayLengthOffset},
      {"&Heap::pageDirectory", Heap::pageDirectoryOffset},
      // Volume rosters, the ROM ones with their page indirections.
      {"&VolumeRoster::nextRoster", VolumeRoster::nextRosterOffset},
      {"&VolumeRoster::heap", VolumeRoster::heapOffset},
      {"&VolumeRoster::heapBegin", VolumeRoster::heapBeginOffset},
      {"&VolumeRoster::heapEnd", VolumeRoster::heapEndOffset},
      {"&ROMVolumeRoster::volumeBase", ROMVolumeRoster::volumeBaseOffset},
      {"&ROMVolumeRoster::heapBegin", ROMVolumeRoster::heapBeginOffset},
      {"&ROMVolumeRoster::heapEnd", ROMVolumeRoster::heapEndOffset},
      {"&ROMVolumeRoster::nextROMRoster", ROMVolumeRoster::nextROMRosterOffset},
      {"&ROMVolumeRoster::pageIndirectionArray", ROMVolumeRoster::pageIndirectionArrayOffset},
      // A heap's locator pages and their directory.
      {"&LocatorPageDirectory::locatorPageArray", LocatorPageSupply::locatorPageArrayOffset},
      {"&LocatorPageDirectory::pageDirectoryArray", LocatorPageSupply::pageDirectoryArrayOffset},
      {"&PageDirectoryEntry::nextClusterPageIndex", PageDirectoryEntry::nextClusterPageIndexOffset},
      // Blocks and subheaps.
      {"&BlockHeader::flagsAndLength", BlockHeader::flagsAndLengthOffset},
      {"&Subheap::availableSpace", Subheap::availableSpaceOffset},
      // The allocatable headers have no record views: their last 8 bytes
      // are the flags word and the handle, right before the data.
      {"&SmallMovableHeader::handle", kSmallHeaderSize - 4},
      {"&LargeMovableHeader::flags", kLargeHeaderSize - 8},
      {"&LargeMovableHeader::handle", kLargeHeaderSize - 4},
      {"&LargeNonrelocatableHeader::flags", kLargeHeaderSize - 8},
      // A hash table slot begins with its key word.
      {"&HashTableEntry::entryBitsAndKey", 0},
      // Sizes.
      {"sizeof(Locator)", Locator::size},
      {"sizeof(PageDirectoryEntry)", PageDirectoryEntry::size},
      {"sizeof(HashTableEntry)", HashTableEntry::size},
      {"sizeof(Subheap)", Subheap::recordSize},
      {"sizeof(SmallMovableHeader)", kSmallHeaderSize},
      {"sizeof(LargeMovableHeader)", kLargeHeaderSize},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: WritePeerglassLayouts <table>\n");
    return 2;
  }
  std::ofstream out(argv[1], std::ios::trunc);
  for (const auto& [expression, value] : Layouts()) out << expression << ' ' << value << '\n';
  out.close();
  if (!out) {
    std::fprintf(stderr, "WritePeerglassLayouts: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
