/*
 * Works on lists straight through their heap blocks, without sending any operation. Lengthening a
 * list follows one order: the block grows, the new words are filled in, and the header's count is
 * stored last. Shortening stores the smaller count before the block is cut, so the count does not
 * cover words outside the block. Resizing can move a block, so the data address is taken again
 * before any store that follows it.
 */
#include "Underpinnings/Kernel/ObjectListBlocks.h"

#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"

using namespace BlockHeaderBits;

namespace {

constexpr uint32_t kHeaderSize = 4;

// The address holds only until the block moves, so it must not be kept across a call that may
// resize or allocate.
Address ListData(RAMReference handle) { return Locator::Of(handle).BlockPointer(); }

// The reference and its locator kind are tested before the header is read, because only then is
// there a block header of the expected form in front of the data.
bool IsList(RAMReference handle) {
  if (!IsUsableReference(handle) || Locator::Of(handle).Kind() != Locator::kFastDispatchedRAM) return false;
  return CommonHeader::OfData(ListData(handle)).ExtraIsListBlock();
}

uint32_t HeaderWord(RAMReference handle) { return Board::Load32(ListData(handle)); }

// Replaces the whole word, so callers that mean to keep the format pass the old one back in. A
// count beyond 24 bits is cut to its low bits.
void SetHeader(RAMReference handle, uint32_t format, uint32_t count) {
  Board::Store32(ListData(handle), (format << kObjectListFormatPos) | (count & kObjectListCountMask));
}

uint32_t FormatOf(uint32_t header) { return (header >> kObjectListFormatPos) & 0xF; }

}  // namespace

RAMReference ObjectListNew(RAMHeap heap, RAMReference clusterBlock, ClassNumber classNumber, uint32_t wordFormat,
                           std::initializer_list<uint32_t> words) {
  LocatorPageDirectory directory = DirectoryOf(heap);
  int32_t locatorIndex = directory.HasDirectory() ? directory.LocatorIndex(Locator::Of(clusterBlock)) : -1;
  if (locatorIndex < 0) return nilObject;  // not a locator of this heap
  // The page that holds the given block's locator names the cluster, and the new list is made to
  // belong to the same one.
  RAMReference cluster =
      directory.PageDirectoryEntryFromIndex(locatorIndex / int32_t(kLocatorsPerPage)).Cluster();
  uint32_t flags = extraIsListMask;
  // Both object formats, weak as well as strong, mark the block as holding references; integer
  // words do not.
  if (wordFormat == kStrongObjectWordFormat || wordFormat == kWeakObjectWordFormat) flags |= hasReferencesMask;
  RAMReference list =
      heap.NewRelocatableBlock(kHeaderSize + 4 * uint32_t(words.size()), flags, cluster, classNumber);
  if (list.IsNil()) return list;
  // The count stays 0 although the words are placed. Three words make a 16-byte block, and
  // ObjectListSetCount with 3 later brings them into the list unchanged.
  SetHeader(list, wordFormat, 0);
  Address element = ListData(list) + kHeaderSize;
  for (uint32_t word : words) {
    Board::Store32(element, word);
    element += 4;
  }
  return list;
}

bool ObjectListAddLast(RAMHeap heap, RAMReference handle, RAMReference reference) {
  if (!IsList(handle)) return false;
  uint32_t header = HeaderWord(handle);
  uint32_t count = header & kObjectListCountMask;
  // A failure here leaves the list untouched. With a count of 2 the block grows to 16 bytes, the
  // reference goes to offset 12, and the count becomes 3.
  if (!heap.SetRelocatableBlockLength(handle, kHeaderSize + 4 * (count + 1))) return false;
  Board::Store32(ListData(handle) + kHeaderSize + 4 * count, reference.Value());
  SetHeader(handle, FormatOf(header), count + 1);
  return true;
}

bool ObjectListRemove(RAMHeap heap, RAMReference handle, RAMReference reference) {
  if (!IsList(handle)) return false;
  uint32_t header = HeaderWord(handle);
  uint32_t count = header & kObjectListCountMask;
  Address elements = ListData(handle) + kHeaderSize;
  uint32_t found = 0;
  while (found < count && Board::Load32(elements + 4 * found) != reference.Value()) ++found;
  if (found == count) return false;
  // Removing A from A, B, C leaves B, C, C; the lower count then hides the repeated last word.
  for (uint32_t index = found; index + 1 < count; ++index)
    Board::Store32(elements + 4 * index, Board::Load32(elements + 4 * (index + 1)));
  SetHeader(handle, FormatOf(header), count - 1);
  heap.SetRelocatableBlockLength(handle, kHeaderSize + 4 * (count - 1));
  return true;
}

// The words kept so far form the front of the list, and each word is compared with them. From 5,
// 7, 5, 9 the second 5 is skipped and 9 moves to the third place, giving a count of 3 and an
// answer of 1.
uint32_t ObjectListRemoveRepeats(RAMHeap heap, RAMReference handle) {
  if (!IsList(handle)) return 0;
  uint32_t header = HeaderWord(handle);
  uint32_t count = header & kObjectListCountMask;
  Address elements = ListData(handle) + kHeaderSize;
  uint32_t kept = 0;
  for (uint32_t index = 0; index < count; ++index) {
    uint32_t word = Board::Load32(elements + 4 * index);
    bool seen = false;
    for (uint32_t k = 0; k < kept && !seen; ++k) seen = Board::Load32(elements + 4 * k) == word;
    if (seen) continue;
    if (kept != index) Board::Store32(elements + 4 * kept, word);
    ++kept;
  }
  if (kept == count) return 0;
  SetHeader(handle, FormatOf(header), kept);
  heap.SetRelocatableBlockLength(handle, kHeaderSize + 4 * kept);
  return count - kept;
}

uint32_t ObjectListCount(RAMReference handle) {
  return IsList(handle) ? HeaderWord(handle) & kObjectListCountMask : 0;
}

// The handle must already be a list, as this is not tested. The format is stored only along with a
// changed count.
void ObjectListSetCount(RAMReference handle, uint32_t count, uint32_t wordFormat) {
  uint32_t wanted = kHeaderSize + 4 * count;
  uint32_t length = MovableBlock::FromData(ListData(handle)).LogicalLength();
  if (wanted > length) {
    if (!MainRAMHeap().SetRelocatableBlockLength(handle, wanted)) OutOfMainHeapMemory();
    Address data = ListData(handle);
    // Added bytes are cleared before the count covers them, so new elements read as nil.
    for (uint32_t offset = length; offset < wanted; ++offset) Board::Store8(data + offset, 0);
  }
  uint32_t old = HeaderWord(handle) & kObjectListCountMask;
  if (count != old) SetHeader(handle, wordFormat, count);
}

uint32_t ObjectListAt(RAMReference handle, uint32_t index) {
  if (index == 0 || index > ObjectListCount(handle)) return 0;
  return Board::Load32(ListData(handle) + kHeaderSize + 4 * (index - 1));
}

// If the function removes the current element, the next one takes its index and is passed over by
// this walk.
uint32_t ObjectListEach(RAMReference handle, uint32_t (*function)(RAMReference element, void* parameters),
                        void* parameters) {
  // The count and the data are read again after each call: the function
  // may change the list or move memory.
  for (uint32_t index = 1; index <= ObjectListCount(handle); ++index) {
    RAMReference element(ObjectListAt(handle, index));
    if (element.IsNil()) continue;
    if (uint32_t result = function(element, parameters)) return result;
  }
  return 0;
}
