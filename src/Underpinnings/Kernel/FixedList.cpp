#include "Underpinnings/Kernel/FixedList.h"

#include <array>
#include <memory>

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/EarlyVolumeProxy.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectExtraListFormat.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Utilities/ByteCopying.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotFindIndex;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCannotFindElement;
// System globals: a restart forgets the cache, since the reference it
// holds may name another list (of another stride) in the next world.
TAVEL_SYSTEM_GLOBAL constinit RAMReference lastSelf;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastStride = 0;
TAVEL_SYSTEM_GLOBAL constinit uint32_t lastSelfClass = 0;
TAVEL_SYSTEM_GLOBAL constinit FixedListStrideEntry earlierStrides[kEarlierStrideEntries] = {};

namespace {

// Sends an operation to the list itself, so that overrides are honoured.
uint32_t Send(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(self.Value(), operation, arguments));
}
uint32_t CountOf(RAMReference self) { return Send(self, kCountOperation); }

void WarnWith(RAMReference exception) {
  if (!exception.IsNil()) Warn(exception);
}

Address DataOf(RAMReference self) { return Locator::Of(self).DereferenceIfIndirect(); }
bool IsMarked(RAMReference self) {
  Address data = DataOf(self);
  return !data.IsNil() && CommonHeader::OfData(data).ExtraIsListBlock();
}
Address HeaderWordOf(RAMReference self) { return DataOf(self) + Object_FixedSize(self); }
// The header word in a block whose locator's flags are `flags`, when the
// block is marked as a list, else nil.
Address MarkedHeaderWordIn(Address data, uint32_t flags) {
  if (data.IsNil() || !CommonHeader::OfData(data).ExtraIsListBlock()) return kNilAddress;
  return data + Object_FixedSizeByClassNumber(ClassNumber(flags & Locator::classMask));
}

// The header word of a list already marked as one, else nil: IsMarked and
// HeaderWordOf with the locator dereferenced once, as every count needs.
Address MarkedHeaderWordOf(RAMReference self) {
  // Without a read hitch (the common case) the locator's one read gives the
  // block and the class the walk would find.
  if (IsUsableReference(self)) {
    const Locator locator = Locator::Of(self);
    const uint32_t flags = locator.FlagsAndClass();
    if ((flags & Locator::readHitchMask) == 0) [[likely]] return MarkedHeaderWordIn(locator.BlockPointer(), flags);
  }
  Address data = DataOf(self);
  if (data.IsNil() || !CommonHeader::OfData(data).ExtraIsListBlock()) return kNilAddress;
  return data + Object_FixedSize(self);
}

// The count's word of a marked list reached directly with neither hitch
// set, else nil. Closing an edit's bracket on such a list sends no notice,
// so nothing between the bracket's opening and the count's store can move
// the block: the word found before the edit is the one to store to after it.
Address CountWordKeptThroughEdit(RAMReference self) {
  if (!IsUsableReference(self)) return kNilAddress;
  const Locator locator = Locator::Of(self);
  const uint32_t flags = locator.FlagsAndClass();
  return (flags & Locator::hitchesMask) != 0 ? kNilAddress : MarkedHeaderWordIn(locator.BlockPointer(), flags);
}

// The class selector that dispatch finds for the list (indexicals
// followed): a list whose class changed is asked its stride again.
uint32_t ClassSelectorOf(RAMReference self) {
  Locator locator = Locator::Of(self);
  uint32_t selector = locator.FlagsAndClass() & Locator::classSelectorMask;
  if (selector != 0 || locator.Kind() != Locator::kIndirect) return selector;
  RAMReference direct = locator.DirectIDIfIndirect();
  return IsUsableReference(direct) ? Locator::Of(direct).FlagsAndClass() & Locator::classSelectorMask : 0;
}

// A list larger than the header can count, or whose bytes do not fit in 32
// bits, cannot be represented: refuse it before anything changes.
uint32_t CheckedListBytes(uint64_t count, uint32_t stride) {
  uint64_t bytes = count * uint64_t(stride);
  if (count > kMaxListCount || bytes > 0xFFFFFFFFu) FailCannotAllocateMemory();
  return uint32_t(bytes);
}

// Marks the block as a list: the extra data moves up behind a new header.
void MarkAsList(RAMReference self, uint32_t count) {
  uint32_t format = Send(self, kInitialListWordFormatOperation) & ObjectExtraListFormat::wordsFormatMask;
  uint32_t size = Object_ObjectSize(self);
  uint32_t fixed = Object_FixedSize(self);
  // A block smaller than its class's fields, or larger than any block can
  // be (a damaged class or header), has no extra data to move: refuse it
  // before anything changes.
  if (fixed > size || size > kLargestMovableBlock) FailBadObjectFormat();
  ObjectMethod(self.Value(), kSetObjectSizeOperation, Arguments(size + 4));
  // The move below writes up to the new end: only into a block that grew.
  if (Object_ObjectSize(self) != size + 4) FailBadObjectFormat();
  Address data = DataOf(self);
  CopyBytesWithoutDispatching(data + fixed, data + fixed + 4, size - fixed);
  Board::Store32(data + fixed, (format << ObjectExtraListFormat::wordsFormatPos) | count);
  CommonHeader::OfData(data).SetExtraIsListBlock(true);
}

// Stores a count in a header word, keeping its format and class bits.
void StoreCountAt(Address header, uint32_t count) {
  uint32_t word = Board::Load32(header) & ~ObjectExtraListFormat::numElementsMask;
  Board::Store32(header, word | (count & ObjectExtraListFormat::numElementsMask));
}
// Stores a count: a marked block keeps its format and class bits; an
// unmarked one is marked only by a non-zero count.
void StoreCount(RAMReference self, uint32_t count) {
  if (Address header = MarkedHeaderWordOf(self); !header.IsNil()) {
    StoreCountAt(header, count);
  } else if (count != 0) {
    MarkAsList(self, count);
  }
}

// New elements start as zero bytes; whole aligned words are stored as words.
void ZeroElements(Address from, uint32_t length) {
  if (from.Value() % 4 == 0 && length % 4 == 0)
    ZeroLongs(from, length / 4);
  else
    ZeroMem(from, length);
}

Address ElementAddress(RAMReference self, uint32_t index, uint32_t stride) {
  return Object_PeekExtra(self) + (index - 1) * stride;
}

void LoadBytes(Address from, uint8_t* to, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) to[i] = Board::Load8(from + i);
}
void StoreBytes(const uint8_t* from, Address to, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) Board::Store8(to + i, from[i]);
}
bool SameBytes(Address stored, const uint8_t* element, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (Board::Load8(stored + i) != element[i]) return false;
  return true;
}
uint32_t WordOf(const uint8_t* bytes) {
  return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | bytes[3];
}

// A copy of one element: 32 bytes on the stack, more from the host heap.
class ElementBuffer {
 public:
  explicit ElementBuffer(uint32_t stride) {
    if (stride > local_.size()) heap_ = std::make_unique<uint8_t[]>(stride);
  }
  uint8_t* Bytes() { return heap_ ? heap_.get() : local_.data(); }

 private:
  std::array<uint8_t, 32> local_{};
  std::unique_ptr<uint8_t[]> heap_;
};

void ExchangeBytes(Address a, Address b, uint32_t length) {
  if (a.Value() % 4 == 0 && b.Value() % 4 == 0 && length % 4 == 0) {
    for (uint32_t i = 0; i < length; i += 4) {
      uint32_t word = Board::Load32(a + i);
      Board::Store32(a + i, Board::Load32(b + i));
      Board::Store32(b + i, word);
    }
    return;
  }
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = Board::Load8(a + i);
    Board::Store8(a + i, Board::Load8(b + i));
    Board::Store8(b + i, byte);
  }
}

}  // namespace

namespace {

// The cache's entry of the list, the most recent once found; false when
// the cache does not hold it.
bool CachedStride(RAMReference self, uint32_t selector, uint32_t& stride) {
  if (lastSelf == self && lastSelfClass == selector) {
    stride = lastStride;
    return true;
  }
  uint32_t last = 0;
  while (last < kEarlierStrideEntries &&
         (earlierStrides[last].list != self || earlierStrides[last].classSelector != selector))
    ++last;
  if (last == kEarlierStrideEntries) return false;
  stride = earlierStrides[last].stride;
  for (uint32_t i = last; i > 0; --i) earlierStrides[i] = earlierStrides[i - 1];
  earlierStrides[0] = {lastSelf, lastSelfClass, lastStride};
  lastSelf = self;
  lastSelfClass = selector;
  lastStride = stride;
  return true;
}

}  // namespace

uint32_t FixedListStride(RAMReference self) {
  if (!IsUsableReference(self)) return Send(self, kStrideOperation);
  const uint32_t selector = ClassSelectorOf(self);
  uint32_t stride;
  if (CachedStride(self, selector, stride)) return stride;
  // A newly asked list becomes the most recent; the others move down a
  // place, the oldest falling out.
  stride = Send(self, kStrideOperation);
  for (uint32_t i = kEarlierStrideEntries - 1; i > 0; --i) earlierStrides[i] = earlierStrides[i - 1];
  earlierStrides[0] = {lastSelf, lastSelfClass, lastStride};
  lastSelf = self;
  lastSelfClass = selector;
  lastStride = stride;
  return stride;
}

bool FixedListKnownStride(RAMReference self, uint32_t& stride) {
  return IsUsableReference(self) && CachedStride(self, ClassSelectorOf(self), stride);
}

void ForgetFixedListStride(RAMReference self) {
  if (lastSelf == self) {
    lastSelf = nilObject;
    lastStride = 0;
    lastSelfClass = 0;
  }
  for (FixedListStrideEntry& entry : earlierStrides)
    if (entry.list == self) entry = {};
}

Address FixedListHeaderWord(RAMReference self) { return MarkedHeaderWordOf(self); }

Address FixedListElements(RAMReference self, Address header) {
  if (IsUsableReference(self) && (Locator::Of(self).FlagsAndClass() & Locator::readHitchMask) == 0) [[likely]]
    return header + 4;
  return Object_PeekExtra(self);
}

void FixedListMarkAsList(RAMReference self) {
  if (!IsMarked(self)) MarkAsList(self, 0);
}

uint32_t FixedList_Count(RAMReference self) {
  Address header = MarkedHeaderWordOf(self);
  return header.IsNil() ? 0 : Board::Load32(header) & ObjectExtraListFormat::numElementsMask;
}

void FixedList_SetCount(RAMReference self, uint32_t newCount) {
  uint32_t count = CountOf(self);
  if (newCount == count) return;
  TAVEL_CHECK_TEXT(newCount < kMaxSaneListSize, "newCount < kMaxSaneListSize");
  uint32_t stride = FixedListStride(self);
  uint32_t bytes = CheckedListBytes(newCount, stride);
  if (newCount < count) {
    StoreCount(self, newCount);
    Object_SetExtraSize(self, bytes);
    return;
  }
  Object_SetExtraSize(self, bytes);
  // A resize that answered without growing the block (a damaged class's
  // routine) leaves no room for the new elements: the zeroing and the
  // count would land on whatever follows the block.
  if (Object_ExtraSize(self) < bytes) FailBadObjectFormat();
  ZeroElements(Object_PeekExtra(self) + count * stride, bytes - count * stride);
  StoreCount(self, newCount);
}

namespace {

// The block of a list in RAM reached with neither hitch, and its locator's
// flags; nil for any other list.
Address PlainBlockOf(RAMReference self, uint32_t& flags) {
  if (!IsUsableReference(self)) return kNilAddress;
  const Locator locator = Locator::Of(self);
  flags = locator.FlagsAndClass();
  if (Locator::KindOf(flags) != Locator::kFastDispatchedRAM || (flags & Locator::hitchesMask) != 0) return kNilAddress;
  return locator.BlockPointer();
}

}  // namespace

bool FixedListReadPlain(RAMReference self, PlainList& plain) {
  uint32_t flags = 0;
  const Address data = PlainBlockOf(self, flags);
  if (data.IsNil()) return false;
  plain.list = self;
  plain.flags = flags;
  plain.fixedSize = Object_FixedSizeByClassNumber(ClassNumber(flags & Locator::classMask));
  plain.marked = CommonHeader::OfData(data).ExtraIsListBlock();
  plain.count =
      plain.marked ? Board::Load32(data + plain.fixedSize) & ObjectExtraListFormat::numElementsMask : 0;
  return true;
}

void FixedListGrowPlain(const PlainList& plain, uint32_t newCount, ObjectSizeSetter setSize) {
  const RAMReference self = plain.list;
  TAVEL_CHECK_TEXT(newCount < kMaxSaneListSize, "newCount < kMaxSaneListSize");
  const uint32_t stride = FixedListStride(self);
  const uint32_t bytes = CheckedListBytes(newCount, stride);
  const uint32_t header = plain.marked ? 4 : 0;
  // Growing never shrinks: a block already long enough (room left by
  // removals, or a damaged object whose class gives a smaller size than its
  // block holds) keeps its length; cutting a damaged one would free what
  // may still be in use.
  const Address before = Locator::Of(self).BlockPointer();
  if (before.IsNil() || MovableBlock::FromData(before).LogicalLength() < plain.fixedSize + header + bytes)
    setSize(self, plain.fixedSize + header + bytes);
  // The block may have moved. A resize that reached other code (a
  // cluster's own override) may have changed the list: read it afresh.
  const Locator locator = Locator::Of(self);
  const Address data = locator.BlockPointer();
  if (locator.FlagsAndClass() != plain.flags || data.IsNil() ||
      CommonHeader::OfData(data).ExtraIsListBlock() != plain.marked) {
    if (Object_ExtraSize(self) < bytes) FailBadObjectFormat();
    ZeroElements(Object_PeekExtra(self) + plain.count * stride, bytes - plain.count * stride);
    StoreCount(self, newCount);
    return;
  }
  // As in SetCount: only into a block that grew.
  if (MovableBlock::FromData(data).LogicalLength() < plain.fixedSize + header + bytes) FailBadObjectFormat();
  ZeroElements(data + plain.fixedSize + header + plain.count * stride, bytes - plain.count * stride);
  if (!plain.marked) {
    MarkAsList(self, newCount);
    return;
  }
  StoreCountAt(data + plain.fixedSize, newCount);
}

namespace {

// The index and the number of old elements as ReplaceElementsAt checks
// them, before it asks for the count.
bool ReplacementIndexValid(uint32_t index, uint32_t numberOld) {
  if (index == 0) {
    TAVEL_CHECK_TEXT(false, "index 0 passed to ReplaceElementsAt");
    return false;
  }
  if (uint64_t(index - 1) + numberOld > 0xFFFFFFFFu) {
    TAVEL_CHECK_TEXT(false, "overflow in numOldElements passed to ReplaceElementsAt");
    return false;
  }
  return true;
}

// The count after replacing numberOld elements from start (0-based) of
// count with numberNew: the elements past the old ones are kept, a start
// past the count leaves zero elements between.
uint64_t ReplacedCount(uint32_t start, uint32_t numberOld, uint32_t numberNew, uint32_t count) {
  const uint32_t end = start + numberOld;
  return uint64_t(start) + (end >= count ? 0 : count - end) + numberNew;
}

// The replacement's moves and stores in an extra part opened for it.
void MoveElements(Address extra, uint32_t stride, uint32_t start, uint32_t numberOld, uint32_t numberNew,
                  const uint8_t* elements, uint32_t count) {
  uint32_t end = start + numberOld;
  uint32_t keep = 0;
  if (end >= count) {
    end = count;
  } else {
    keep = count - end;
  }
  const uint32_t newCount = uint32_t(ReplacedCount(start, numberOld, numberNew, count));
  if (start > count) {
    ZeroMem(extra + count * stride, (start - count) * stride);
  } else if (newCount != count && keep > 0) {
    CopyBytesWithoutDispatching(extra + end * stride, extra + (end + newCount - count) * stride, keep * stride);
  }
  if (numberNew > 0) {
    if (elements != nullptr) {
      StoreBytes(elements, extra + start * stride, numberNew * stride);
    } else {
      ZeroMem(extra + start * stride, numberNew * stride);
    }
  }
}

void ReplaceCountedElements(RAMReference self, uint32_t start, uint32_t numberOld, uint32_t numberNew,
                            const uint8_t* elements, uint32_t count) {
  uint32_t stride = FixedListStride(self);
  // Read after the stride, which may have sent Stride.
  ListInPlace list;
  bool inPlace = FixedListReadInPlace(self, list);
  // A count beyond what the block holds (a damaged list) is taken as what
  // it holds, so that no move of the elements reaches past the block.
  if (stride != 0) {
    const uint32_t held = (inPlace ? FixedListExtraSizeInPlace(list) : Object_ExtraSize(self)) / stride;
    if (count > held) count = held;
  }
  const uint64_t wantedCount = ReplacedCount(start, numberOld, numberNew, count);
  uint32_t newBytes = CheckedListBytes(wantedCount, stride);
  uint32_t newCount = uint32_t(wantedCount);

  // Grow first, with slack, so that a failure leaves the list as it was.
  // A list that does not grow keeps its extra part as it is, so its size is
  // read only when the count rises.
  if (newCount > count) {
    const uint32_t extraSize = inPlace ? FixedListExtraSizeInPlace(list) : Object_ExtraSize(self);
    if (extraSize < newBytes) {
      uint64_t grown = uint64_t(extraSize) + uint64_t(kListGrowthElements) * stride;
      Object_SetExtraSize(self, grown < newBytes || grown > 0xFFFFFFFFu ? newBytes : uint32_t(grown));
      // The block may have moved; one that did not grow (a damaged class's
      // resize) has no room for the new elements.
      inPlace = FixedListReadInPlace(self, list);
      if ((inPlace ? FixedListExtraSizeInPlace(list) : Object_ExtraSize(self)) < newBytes) FailBadObjectFormat();
    }
  }
  // Nothing from the reading on sends, allocates or reaches an interrupt
  // point: the block found is the one to edit.
  if (inPlace) {
    FixedListReplaceInPlace(list, stride, start, numberOld, numberNew, elements, count);
    return;
  }

  Address extra = Object_BeginModifyExtra(self);
  const Address countWord = CountWordKeptThroughEdit(self);
  MoveElements(extra, stride, start, numberOld, numberNew, elements, count);
  Object_EndModifyExtra(self);
  if (countWord.IsNil()) {
    StoreCount(self, newCount);
  } else {
    StoreCountAt(countWord, newCount);
  }
}

}  // namespace

bool FixedListReadInPlace(RAMReference self, ListInPlace& list) {
  uint32_t flags = 0;
  const Address fields = PlainBlockOf(self, flags);
  const Address header = MarkedHeaderWordIn(fields, flags);
  if (header.IsNil()) return false;
  list = {self, fields, header, Board::Load32(header) & ObjectExtraListFormat::numElementsMask};
  return true;
}

uint32_t FixedListExtraSizeInPlace(const ListInPlace& list) {
  // As Object_ExtraSize: what lies past the fixed part and the header word.
  const uint32_t notExtra = list.Elements() - list.fields;
  const uint32_t length = MovableBlock::FromData(list.fields).LogicalLength();
  return length > notExtra ? length - notExtra : 0;
}

void FixedListReplaceInPlace(const ListInPlace& list, uint32_t stride, uint32_t start, uint32_t numberOld,
                             uint32_t numberNew, const uint8_t* elements, uint32_t count) {
  const Address extra = list.Elements();
  Object_BeginModifyFound(list.fields);
  MoveElements(extra, stride, start, numberOld, numberNew, elements, count);
  Object_EndModifyFound(list.fields);
  StoreCountAt(list.header, uint32_t(ReplacedCount(start, numberOld, numberNew, count)));
}

void FixedList_ReplaceElementsAt(RAMReference self, uint32_t index, uint32_t numberOld, uint32_t numberNew,
                                 const uint8_t* elements) {
  if (!ReplacementIndexValid(index, numberOld)) return;
  const uint32_t start = index - 1;
  ReplaceCountedElements(self, start, numberOld, numberNew, elements, CountOf(self));
}

void FixedList_ReplaceElementsAtWithin(RAMReference self, uint32_t index, uint32_t numberOld, uint32_t numberNew,
                                       const uint8_t* elements, uint32_t count) {
  if (!ReplacementIndexValid(index, numberOld)) return;
  ReplaceCountedElements(self, index - 1, numberOld, numberNew, elements, count);
}

void FixedList_Stabilize(RAMReference self) {
  uint32_t count = CountOf(self);
  if (count == 0 && IsMarked(self)) {
    uint32_t format = (Board::Load32(HeaderWordOf(self)) >> ObjectExtraListFormat::wordsFormatPos) &
                      ObjectExtraListFormat::wordsFormatMask;
    if (format == (Send(self, kInitialListWordFormatOperation) & ObjectExtraListFormat::wordsFormatMask)) {
      CommonHeader::OfData(DataOf(self)).SetExtraIsListBlock(false);
    }
  }
  Object_SetExtraSize(self, CheckedListBytes(count, FixedListStride(self)));
}

uint32_t FixedList_FindElementAfter(RAMReference self, const uint8_t* element, uint32_t after) {
  uint32_t count = CountOf(self);
  if (count < after) {
    WarnWith(iCannotFindIndex);
    return 0;
  }
  uint32_t stride = FixedListStride(self);
  if (count == after) return 0;
  Address at = ElementAddress(self, after + 1, stride);
  uint32_t sought = stride == 4 ? WordOf(element) : 0;
  for (uint32_t index = after + 1; index <= count; ++index, at = at + stride) {
    if (stride == 4 ? Board::Load32(at) == sought : SameBytes(at, element, stride)) return index;
  }
  return 0;
}

void FixedList_RemoveElement(RAMReference self, const uint8_t* element) {
  uint32_t index = Send(self, kFindElementOperation, Arguments(element));
  if (index == 0) {
    WarnWith(iCannotFindElement);
    return;
  }
  Send(self, kRemoveAtOperation, Arguments(index));
}

void FixedList_AddUniqueElement(RAMReference self, const uint8_t* element) {
  if (Send(self, kFindElementOperation, Arguments(element)) != 0) return;
  Send(self, kAddElementLastOperation, Arguments(element));
}

void FixedList_ElementsAt(RAMReference self, uint32_t index, uint32_t number, uint8_t* buffer) {
  uint32_t count = CountOf(self);
  uint32_t stride = FixedListStride(self);
  uint64_t bytes = uint64_t(number) * stride;
  if (index == 0 || index > count || count - (index - 1) < number) {
    // Filled before the warning: a handler of it unwinds past this frame.
    for (uint64_t i = 0; i < bytes; ++i) buffer[i] = 0;
    WarnWith(iCannotFindIndex);
    return;
  }
  LoadBytes(ElementAddress(self, index, stride), buffer, uint32_t(bytes));
}

uint32_t FixedList_ValueAt(RAMReference self, uint32_t index) {
  if (!IsMarked(self) || index - 1 >= CountOf(self)) {
    WarnWith(iCannotFindIndex);
    return 0;
  }
  uint32_t stride = FixedListStride(self);
  if (stride == 4) return Board::Load32(ElementAddress(self, index, stride));
  if (stride == 1) return Board::Load8(ElementAddress(self, index, stride));
  ElementBuffer buffer(stride);
  Send(self, kElementAtOperation, Arguments(index, buffer.Bytes()));
  // The buffer starts zeroed, so a shorter element leaves the word's low bytes 0.
  return WordOf(buffer.Bytes());
}

void FixedList_ReplaceElementAt(RAMReference self, uint32_t index, const uint8_t* element) {
  if (index == 0) {
    TAVEL_CHECK_TEXT(false, "index 0 passed to ReplaceElementAt");
    return;
  }
  uint32_t stride = FixedListStride(self);
  if (index <= CountOf(self) && (stride == 4 || stride == 1)) {
    Object_BeginModifyExtra(self);
    StoreBytes(element, ElementAddress(self, index, stride), stride);
    Object_EndModifyExtra(self);
    return;
  }
  Send(self, kReplaceElementsAtOperation, Arguments(index, 1, 1, element));
}

void FixedList_SwapElements(RAMReference self, uint32_t first, uint32_t second, uint32_t number) {
  if (first == second) return;
  if (first == 0 || second == 0) {
    TAVEL_CHECK_TEXT(false, "index 0 passed to SwapElements");
    return;
  }
  uint32_t count = CountOf(self);
  if (number == 0) return;
  if (uint64_t(first) + number - 1 > count || uint64_t(second) + number - 1 > count) {
    TAVEL_CHECK_TEXT(false, "index > count passed to SwapElements");
    return;
  }
  uint32_t stride = FixedListStride(self);
  Object_BeginModifyExtra(self);
  ExchangeBytes(ElementAddress(self, first, stride), ElementAddress(self, second, stride), number * stride);
  Object_EndModifyExtra(self);
}

void FixedList_Reverse(RAMReference self) {
  uint32_t count = CountOf(self);
  if (count < 2) return;
  uint32_t stride = FixedListStride(self);
  if (stride == 4) {
    Object_BeginModifyExtra(self);
    for (uint32_t i = 1, j = count; i < j; ++i, --j)
      ExchangeBytes(ElementAddress(self, i, 4), ElementAddress(self, j, 4), 4);
    Object_EndModifyExtra(self);
    return;
  }
  for (uint32_t i = 1, j = count; i < j; ++i, --j) Send(self, kSwapElementsOperation, Arguments(i, j, 1));
}

uint32_t FixedList_EachElementAfter(RAMReference self, ElementFunction function, void* parameters, uint32_t after) {
  uint32_t count = CountOf(self);
  if (count <= after) return 0;
  uint32_t stride = FixedListStride(self);
  ElementBuffer buffer(stride);
  for (uint32_t index = after + 1; index <= count; ++index) {
    // The callback may have moved the block or removed elements: locate the
    // extra data afresh and never read past the elements still there.
    if (index > CountOf(self)) break;
    LoadBytes(ElementAddress(self, index, stride), buffer.Bytes(), stride);
    if (uint32_t result = function(buffer.Bytes(), parameters)) return result;
  }
  return 0;
}

void FixedList_Finalize(RAMReference self) {
  ForgetFixedListStride(self);
  InheritedObjectMethod(kFixedListClass, self.Value(), kFinalizeOperation);
}

void FixedList_Init(RAMReference self, const NewFixedListParameters* parameters) {
  // A new list may take the locator of one that went without Finalize (a
  // reader's tables are destroyed and their locators given back): the
  // stride cache must not answer for it with the old list's stride.
  ForgetFixedListStride(self);
  InheritedObjectMethod(kFixedListClass, self.Value(), kInitOperation, Arguments(0));
  if (parameters != nullptr) Send(self, kSetCountOperation, Arguments(parameters->initialEntries));
}

namespace {

using namespace native_routine_table;
ArgumentWord Forward(ArgumentWord self, OperationNumber operation, const ArgumentWords& arguments) {
  return ObjectMethod(self, operation, arguments);
}

using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {FixedListCode(0), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return FixedList_Count(Ref(s)); }},
    {FixedListCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_SetCount(Ref(s), W(a.words[0]));
       return 0;
     }},
    {FixedListCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 4; }},
    {FixedListCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kFindElementAfterOperation, Arguments(a.words[0], 0));
     }},
    {FixedListCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kElementsAtOperation, Arguments(a.words[0], 1, a.words[1]));
     }},
    {FixedListCode(5),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       TAVEL_CHECK_TEXT(false, "this code should never be reached");
       return 0;
     }},
    {FixedListCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ArgumentWord(CountOf(Ref(s))) * FixedListStride(Ref(s));
     }},
    {FixedListCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FixedList_Stabilize(Ref(s));
       return 0;
     }},
    {FixedListCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Forward(s, kAddElementLastOperation, a); }},
    {FixedListCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kAddElementAtOperation, Arguments(1, a.words[0]));
     }},
    {FixedListCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kAddElementAtOperation, Arguments(CountOf(Ref(s)) + 1, a.words[0]));
     }},
    {FixedListCode(11),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_AddUniqueElement(Ref(s), HostPointer<const uint8_t*>(a.words[0]));
       return 0;
     }},
    {FixedListCode(12),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_RemoveElement(Ref(s), HostPointer<const uint8_t*>(a.words[0]));
       return 0;
     }},
    {FixedListCode(13),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kReplaceElementsAtOperation, Arguments(a.words[0], 0, 1, a.words[1]));
     }},
    {FixedListCode(14),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kEachElementAfterOperation, Arguments(a.words[0], a.words[1], 0));
     }},
    {FixedListCode(15),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return FixedList_ValueAt(Ref(s), W(a.words[0])); }},
    {FixedListCode(16),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kReplaceElementsAtOperation, Arguments(a.words[0], 1, 0, 0));
     }},
    {FixedListCode(17),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_ReplaceElementAt(Ref(s), W(a.words[0]), HostPointer<const uint8_t*>(a.words[1]));
       return 0;
     }},
    {FixedListCode(18),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FixedList_Reverse(Ref(s));
       return 0;
     }},
    {FixedListCode(19),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FixedList_EachElementAfter(Ref(s), HostPointer<ElementFunction>(a.words[0]),
                                         HostPointer<void*>(a.words[1]), W(a.words[2]));
     }},
    {FixedListCode(20),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_ElementsAt(Ref(s), W(a.words[0]), W(a.words[1]), HostPointer<uint8_t*>(a.words[2]));
       return 0;
     }},
    {FixedListCode(21),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kReplaceElementsAtOperation, Arguments(a.words[0], 0, a.words[1], a.words[2]));
     }},
    {FixedListCode(22),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Forward(s, kReplaceElementsAtOperation, Arguments(a.words[0], a.words[1], 0, 0));
     }},
    {FixedListCode(23),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_ReplaceElementsAt(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]),
                                   HostPointer<const uint8_t*>(a.words[3]));
       return 0;
     }},
    {FixedListCode(24),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       FixedList_SwapElements(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]));
       return 0;
     }},
    {FixedListCode(25), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {FixedListCode(26), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {FixedListCode(27),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Forward(s, kSetCountOperation, Arguments(0)); }},
    {FixedListCode(28),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       FixedList_Finalize(Ref(s));
       return 0;
     }},
    {FixedListCode(29),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // -1 (a script's word or a native one) asks for no parameters.
       const auto* parameters = reinterpret_cast<const NewFixedListParameters*>(a.words[0]);
       if (a.words[0] == ArgumentWord(-1) || a.words[0] == 0xFFFFFFFFu) parameters = nullptr;
       FixedList_Init(Ref(s), parameters);
       return 0;
     }},
    {FixedListCode(30),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return FixedList_FindElementAfter(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"FixedList_Count", FixedListCode(0)},
    {"FixedList_SetCount", FixedListCode(1)},
    {"FixedList_Stride", FixedListCode(2)},
    {"FixedList_FindElement", FixedListCode(3)},
    {"FixedList_ElementAt", FixedListCode(4)},
    {"FixedList_Compact", FixedListCode(5)},
    {"FixedList_ExtraSizeActuallyUsed", FixedListCode(6)},
    {"FixedList_Stabilize", FixedListCode(7)},
    {"FixedList_AddElement", FixedListCode(8)},
    {"FixedList_AddElementFirst", FixedListCode(9)},
    {"FixedList_AddElementLast", FixedListCode(10)},
    {"FixedList_AddUniqueElement", FixedListCode(11)},
    {"FixedList_RemoveElement", FixedListCode(12)},
    {"FixedList_AddElementAt", FixedListCode(13)},
    {"FixedList_EachElement", FixedListCode(14)},
    {"FixedList_ValueAt", FixedListCode(15)},
    {"FixedList_RemoveAt", FixedListCode(16)},
    {"FixedList_ReplaceElementAt", FixedListCode(17)},
    {"FixedList_Reverse", FixedListCode(18)},
    {"FixedList_EachElementAfter", FixedListCode(19)},
    {"FixedList_ElementsAt", FixedListCode(20)},
    {"FixedList_AddElementsAt", FixedListCode(21)},
    {"FixedList_RemoveElementsAt", FixedListCode(22)},
    {"FixedList_ReplaceElementsAt", FixedListCode(23)},
    {"FixedList_SwapElements", FixedListCode(24)},
    {"FixedList_InitialListWordFormat", FixedListCode(25)},
    {"FixedList_Dense", FixedListCode(26)},
    {"FixedList_Clear", FixedListCode(27)},
    {"FixedList_Finalize", FixedListCode(28)},
    {"FixedList_Init", FixedListCode(29)},
    {"FixedList_FindElementAfter", FixedListCode(30)},
};

}  // namespace

void InstallFixedListRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}

// The plain functions ------------------------------------------------------------------------

namespace {

// The word at `offset` of the block, when the handle leads to a block
// marked as a list that is long enough to hold it.
bool ReadListWord(RAMReference handle, uint32_t offset, uint32_t& word) {
  if (!IsUsableReference(handle) || Locator::Of(handle).Kind() != Locator::kFastDispatchedRAM) return false;
  Address data = Locator::Of(handle).BlockPointer();
  if (data.IsNil()) return false;
  MovableBlock block = MovableBlock::FromData(data);
  if (!block.Header().ExtraIsListBlock()) return false;
  uint32_t length = block.LogicalLength();
  if (offset > length || length - offset < 4) return false;
  word = Board::Load32(data + offset);
  return true;
}

}  // namespace

uint32_t ListCount(RAMReference handle, uint32_t headerOffset) {
  uint32_t header = 0;
  return ReadListWord(handle, headerOffset, header) ? header & kMaxListCount : 0;
}

uint32_t ListAt(RAMReference handle, uint32_t index, uint32_t headerOffset) {
  if (index == 0 || index > ListCount(handle, headerOffset)) return 0;
  // A count that claims more words than the block holds reads 0 beyond it.
  uint32_t word = 0;
  uint64_t offset = uint64_t(headerOffset) + 4ull * index;
  if (offset > 0xFFFFFFFFull || !ReadListWord(handle, uint32_t(offset), word)) return 0;
  return word;
}

uint32_t EarlyFixedListCount(EarlyVolumeProxy& volume, RAMReference object, uint32_t headerOffset) {
  ObjectExtraListFormat format;
  EarlyExtraListFormat(volume, object, headerOffset, format);
  return format.numElements;
}
