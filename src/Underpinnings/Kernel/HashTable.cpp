#include "Underpinnings/Kernel/HashTable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTableKeyProbe.h"
#include "Underpinnings/Kernel/KnownSends.h"
#include "Underpinnings/Kernel/ListGrowth.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/RuntimeFailure.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Utilities/ByteCopying.h"

// HashEntryAccess -----------------------------------------------------------------------------

uint32_t HashEntryAccess::Word(uint32_t offset) const {
  return copy_ != nullptr ? LoadEntryWord(copy_ + offset) : Board::Load32(stored_ + offset);
}
void HashEntryAccess::SetWord(uint32_t offset, uint32_t value) const {
  if (copy_ != nullptr)
    StoreEntryWord(copy_ + offset, value);
  else
    Board::Store32(stored_ + offset, value);
}
uint8_t HashEntryAccess::Byte(uint32_t offset) const {
  return copy_ != nullptr ? copy_[offset] : Board::Load8(stored_ + offset);
}
void HashEntryAccess::SetByte(uint32_t offset, uint8_t value) const {
  if (copy_ != nullptr)
    copy_[offset] = value;
  else
    Board::Store8(stored_ + offset, value);
}
void HashEntryAccess::CopyTo(uint8_t* destination, uint32_t count) const {
  for (uint32_t i = 0; i < count; ++i) destination[i] = Byte(i);
}

namespace {


// Fields and sends ----------------------------------------------------------------------------

RAMReference Entries(RAMReference self) { return ReadReferenceField(self, HashTableFields::hashEntriesOffset); }
uint32_t EntrySize(RAMReference self) { return ReadWordField(self, HashTableFields::hashEntrySizeOffset); }
uint32_t LgCount(RAMReference self) { return ReadWordField(self, HashTableFields::lgCountOffset); }
uint32_t EntryCount(RAMReference self) { return ReadWordField(self, HashTableFields::entryCountOffset); }
uint32_t FirstFree(RAMReference self) { return ReadWordField(self, HashTableFields::firstFreeEntryOffset); }
void SetEntryCount(RAMReference self, uint32_t count) {
  WriteWordField(self, HashTableFields::entryCountOffset, count);
}
void SetFirstFree(RAMReference self, uint32_t index) {
  WriteWordField(self, HashTableFields::firstFreeEntryOffset, index);
}
// A damaged table can give a head count of 2^32 or more: the mask is then
// every bit (shifting by 32 or more is no number), and the slots past the
// stored heads read as empty chains.
uint32_t Mask(RAMReference self) {
  const uint32_t lg = LgCount(self);
  return lg >= 32 ? 0xFFFFFFFFu : (1u << lg) - 1;
}
// The slots that hold a head: the mask's, but never more than are stored.
uint32_t StoredSlots(RAMReference self) {
  return uint32_t(std::min<uint64_t>(uint64_t(Mask(self)) + 1, Object_ExtraSize(self) / 4));
}

uint32_t Count(RAMReference list) { return uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation)); }
void SetCount(RAMReference list, uint32_t count) {
  TAVEL_OBJECT_METHOD(list.Value(), kSetCountOperation, Arguments(count));
}

uint32_t SlotOfKey(RAMReference self, const uint8_t* key) {
  return (uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kComputeHashFromKeyOperation, Arguments(HostWord(key)))) &
          Mask(self)) +
         1;
}
uint32_t SlotOfEntry(RAMReference self, const uint8_t* entry) {
  return (uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kComputeHashFromHashEntryOperation, Arguments(HostWord(entry)))) &
          Mask(self)) +
         1;
}
bool KeyMatches(RAMReference self, const uint8_t* key, const uint8_t* entry) {
  return TAVEL_OBJECT_METHOD(self.Value(), kKeyMatchesHashEntryOperation, Arguments(HostWord(key), HostWord(entry))) !=
         0;
}
bool ReadEntry(RAMReference self, uint32_t index, uint8_t* buffer, uint32_t* link) {
  return TAVEL_OBJECT_METHOD(self.Value(), kReadHashEntryAtOperation,
                             Arguments(index, HostWord(buffer), HostWord(link))) != 0;
}
bool ReadHeader(RAMReference self, uint32_t index, uint32_t* link) {
  return TAVEL_OBJECT_METHOD(self.Value(), kReadHashEntryHeaderAtOperation, Arguments(index, HostWord(link))) != 0;
}
void WriteEntry(RAMReference self, uint32_t index, const uint8_t* entry) {
  TAVEL_OBJECT_METHOD(self.Value(), kWriteHashEntryAtOperation, Arguments(index, HostWord(entry)));
}
void WriteHeader(RAMReference self, uint32_t index, uint32_t link, bool deleted) {
  TAVEL_OBJECT_METHOD(self.Value(), kWriteHashEntryHeaderAtOperation, Arguments(index, link, uint32_t(deleted)));
}
void Rehash(RAMReference self, uint32_t size, uint32_t* tracked) {
  TAVEL_OBJECT_METHOD(self.Value(), kRehashTableOperation, Arguments(size, HostWord(tracked)));
}

// The chain heads are the table's own list of words. A damaged table can
// count more heads (or have a wider mask) than its block holds: a slot
// past the stored heads reads as an empty chain, and storing it fails as a
// bad object format rather than writing over the next block in the heap.
bool SlotStored(RAMReference self, uint32_t slot) { return slot != 0 && slot <= Object_ExtraSize(self) / 4; }
uint32_t HeadOf(RAMReference self, uint32_t slot) {
  return SlotStored(self, slot) ? Board::Load32(Object_PeekExtra(self) + 4 * (slot - 1)) : 0;
}
void SetHead(RAMReference self, uint32_t slot, uint32_t index) {
  if (!SlotStored(self, slot)) FailBadObjectFormat();
  Address heads = Object_BeginModifyExtra(self);
  Board::Store32(heads + 4 * (slot - 1), index);
  Object_EndModifyExtra(self);
}

uint32_t EntriesStride(RAMReference entries) { return ReadWordField(entries, kDataListStrideOffset); }
// The bytes an entry of the stride stores after its header word.
uint32_t StoredBytes(uint32_t stride) { return stride > 4 ? stride - 4 : 0; }

// An entry buffer: on the stack up to 48 bytes, otherwise on the host heap.
class EntryBuffer {
 public:
  explicit EntryBuffer(uint32_t size) {
    if (size > kHashEntryBufferSize) large_.resize(size);
  }
  uint8_t* Bytes() { return large_.empty() ? small_.data() : large_.data(); }

 private:
  std::array<uint8_t, kHashEntryBufferSize> small_{};
  std::vector<uint8_t> large_;
};

// The walks, additions and rehashes fasten the table while they work on
// it. A failure that escapes leaves it on the fastened stack until an
// enclosing fastened region is cut back, so nothing unfastens on the way
// out (and nothing may be stored while a power loss unwinds).

// Unlinks entry `index` (whose link is `link`) from its chain after
// `previous` (0: it is the slot's first), puts it at the head of the free
// list and counts it out.
void RemoveFromChain(RAMReference self, uint32_t slot, uint32_t previous, uint32_t index, uint32_t link) {
  if (previous == 0) {
    SetHead(self, slot, link);
  } else {
    uint32_t ignored = 0;
    bool previousDeleted = ReadHeader(self, previous, &ignored);
    WriteHeader(self, previous, link, previousDeleted);
  }
  WriteHeader(self, index, FirstFree(self), true);
  SetFirstFree(self, index);
  SetEntryCount(self, EntryCount(self) - 1);
}

// The callback asked for a removal; false when it already removed the
// entry itself, which the walk must not do again.
bool MayRemove(RAMReference self, uint32_t index) {
  uint32_t ignored = 0;
  bool deleted = ReadHeader(self, index, &ignored);
  TAVEL_CHECK_TEXT(!deleted, "function deleted the entry, but then returned an action code that said to delete it again");
  return !deleted;
}

// Carries out what the callback answered for entry `index` and steps to
// the next entry of the chain; false when the walk is to end.
bool Follow(RAMReference self, uint32_t slot, uint32_t& previous, uint32_t& index, uint32_t link, uint32_t result,
            bool& removed) {
  if ((result & erRemoveStop) != 0) {
    if (MayRemove(self, index)) {
      RemoveFromChain(self, slot, previous, index, link);
      removed = true;
    }
  } else {
    previous = index;
  }
  index = link;
  return (result & erContinue) != 0;
}

void ShrinkAfterRemovals(RAMReference self) {
  uint32_t size = uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kShouldShrinkHashTableOperation));
  if (size != kKeepHashTableSize) Rehash(self, size, nullptr);
}

// The links of a damaged table (one read from a damaged image) may lead
// back into a chain, or out of the entries: no walk visits more entries
// than the table has room for, nor one beyond them. A walk that meets such
// a link ends there and answers that it did not run to the end.
class ChainBound {
 public:
  explicit ChainBound(uint32_t room) : room_(room) {}
  bool Admits(uint32_t index) { return ++visits_ <= room_ && index <= room_; }

 private:
  uint32_t room_;
  uint32_t visits_ = 0;
};

// How many entries a walk may visit: the entries list's count, or none
// when the list's entries at its stride do not fit in its block (a damaged
// stride or count would have the walk read far beyond it).
uint32_t WalkRoom(RAMReference entries) {
  const uint32_t count = Count(entries);
  return uint64_t(count) * EntriesStride(entries) <= Object_ExtraSize(entries) ? count : 0;
}

// The walk through the table's operations, over a copy of each entry.
// Without a key every chain is walked.
bool GeneralWalk(RAMReference self, const uint8_t* key, bool modify, HashEntryFunction function, void* parameters) {
  uint32_t firstSlot = 1, lastSlot = StoredSlots(self);
  // A keyed walk reads its one chain's head once; nothing stores between.
  uint32_t keyedHead = 0;
  HashTableKeyProbe probe(key != nullptr ? self : nilObject);
  uint32_t keyWord = key != nullptr ? LoadEntryWord(key) : 0;
  if (key != nullptr) {
    firstSlot = lastSlot = probe.Applies() ? (probe.Hash(key) & Mask(self)) + 1 : SlotOfKey(self, key);
    keyedHead = HeadOf(self, firstSlot);
    if (keyedHead == 0) return true;
  }
  uint32_t depth = FastenObject(self);
  RAMReference entries = Entries(self);
  const uint32_t room = WalkRoom(entries);
  // The reads copy an entry's stored bytes whatever the table's entry size
  // (with room, the stride lies within the list's block).
  EntryBuffer buffer(room != 0 ? std::max(EntrySize(self), StoredBytes(EntriesStride(entries))) : EntrySize(self));
  bool removed = false, completed = true;
  ChainBound bound(room);
  for (uint32_t slot = firstSlot; slot <= lastSlot && completed; ++slot) {
    uint32_t previous = 0;
    for (uint32_t index = key != nullptr ? keyedHead : HeadOf(self, slot); index != 0;) {
      if (!bound.Admits(index)) {
        completed = false;
        break;
      }
      uint32_t link = 0;
      bool deleted;
      bool passed;
      if (key != nullptr && probe.Applies()) {
        // Only the entry that matches is read whole, as the table reads it.
        passed = !probe.KeyMatches(index, keyWord, deleted, link) || deleted;
        if (!passed) probe.Read(index, keyWord, buffer.Bytes());
      } else {
        deleted = ReadEntry(self, index, buffer.Bytes(), &link);
        passed = deleted || (key != nullptr && !KeyMatches(self, key, buffer.Bytes()));
      }
      if (passed) {
        previous = index;
        index = link;
        continue;
      }
      uint32_t result = function(index, HashEntryAccess(buffer.Bytes()), parameters);
      probe.Forget();
      if (modify && (result & erRemoveStop) == 0) WriteEntry(self, index, buffer.Bytes());
      if (!Follow(self, slot, previous, index, link, result, removed)) {
        completed = false;
        break;
      }
    }
  }
  if (removed) ShrinkAfterRemovals(self);
  UnfastenObject(depth);
  return completed;
}

// The walk along the key's chain in the entries list's own memory; the
// callback gets the stored bytes, open for modification when `modify` is
// set, so it may change the entry in place. The list is closed again
// whenever the walk itself changes the table.
bool FastWalk(RAMReference self, const uint8_t* key, bool modify, HashEntryFunction function, void* parameters) {
  uint32_t slot = SlotOfKey(self, key);
  uint32_t head = HeadOf(self, slot);
  if (head == 0) return true;
  uint32_t depth = FastenObject(self);
  RAMReference entries = Entries(self);
  uint32_t stride = EntriesStride(entries);
  EntryBuffer buffer(stride);
  bool removed = false, completed = true;
  ChainBound bound(WalkRoom(entries));
  uint32_t previous = 0;
  for (uint32_t index = head; index != 0;) {
    if (!bound.Admits(index)) {
      completed = false;
      break;
    }
    Address header = HashEntryAddress(entries, index);
    uint32_t word = Board::Load32(header);
    uint32_t link = word & kHashEntryLinkMask;
    for (uint32_t i = 0; i + 4 < stride; ++i) buffer.Bytes()[i] = Board::Load8(header + 4 + i);
    if ((word & kHashEntryDeletedBit) != 0 || !KeyMatches(self, key, buffer.Bytes())) {
      previous = index;
      index = link;
      continue;
    }
    uint32_t result;
    if (modify) {
      Address stored = Object_BeginModifyExtra(entries) + (index - 1) * stride + 4;
      result = function(index, HashEntryAccess(stored), parameters);
      Object_EndModifyExtra(entries);
    } else {
      result = function(index, HashEntryAccess(header + 4), parameters);
    }
    if (!Follow(self, slot, previous, index, link, result, removed)) {
      completed = false;
      break;
    }
  }
  if (removed) ShrinkAfterRemovals(self);
  UnfastenObject(depth);
  return completed;
}

uint32_t SignificantBits(uint32_t value) {
  uint32_t bits = 0;
  for (; value != 0; value >>= 1) ++bits;
  return bits;
}

uint32_t PercentFull(RAMReference self) {
  return uint32_t((uint64_t(EntryCount(self)) * 100) >> LgCount(self));
}

// The callbacks of the key operations.
uint32_t RemoveOne(uint32_t, HashEntryAccess, void*) { return erRemoveStop; }
uint32_t RemoveAll(uint32_t, HashEntryAccess, void*) { return erRemoveContinue; }
struct CopyOut {
  uint8_t* buffer;
  uint32_t size;
};
uint32_t CopyFirst(uint32_t, HashEntryAccess entry, void* parameters) {
  auto* out = static_cast<CopyOut*>(parameters);
  entry.CopyTo(out->buffer, out->size);
  return erStop;
}

bool EachMatching(RAMReference self, const uint8_t* key, bool modify, bool slowOnly, HashEntryFunction function,
                  void* parameters) {
  return TAVEL_OBJECT_METHOD(self.Value(), kEachMatchingHashEntryOperation,
                             Arguments(HostWord(key), uint32_t(modify), uint32_t(slowOnly),
                                       reinterpret_cast<ArgumentWord>(function), HostWord(parameters))) != 0;
}

// FindMatchingHashEntry through the sends: the first match copied out.
void SentFindFirst(RAMReference self, const uint8_t* key, uint8_t* buffer) {
  CopyOut out{buffer, EntrySize(self)};
  EachMatching(self, key, false, false, &CopyFirst, &out);
}

}  // namespace

Address HashEntryAddress(RAMReference entries, uint32_t index) {
  return Object_PeekExtra(entries) + (index - 1) * EntriesStride(entries);
}

uint32_t IdealHashTableLgCount(uint32_t entryCount) { return 4 + SignificantBits(entryCount / 16); }

void HashTable_Init(RAMReference self, const NewHashTableParameters* parameters) {
  NewHashTableParameters p = parameters != nullptr ? *parameters : NewHashTableParameters{};
  InheritedObjectMethod(kHashTableClass, self.Value(), kInitOperation, Arguments(kNoInitParameters));
  uint32_t lgCount =
      p.initialLgTableSize == 0 || p.initialLgTableSize == kKeepHashTableSize ? kDefaultLgCount : p.initialLgTableSize;
  TAVEL_CHECK_TEXT(lgCount < 31, "new size leaves bit 31 of the head count clear");
  WriteWordField(self, HashTableFields::lgCountOffset, lgCount);
  SetCount(self, 1u << lgCount);
  WriteWordField(self, HashTableFields::hashEntrySizeOffset, p.entrySize != 0 ? p.entrySize : kDefaultHashEntrySize);
  TAVEL_OBJECT_METHOD(self.Value(), kCreateHashEntriesListOperation);
  uint16_t minimum = p.minPercentFull != 0 ? p.minPercentFull : kDefaultMinPercentFull;
  uint16_t maximum = p.maxPercentFull != 0 ? p.maxPercentFull : kDefaultMaxPercentFull;
  TAVEL_CHECK_TEXT(minimum < 50, "minPercentFull < 50");
  TAVEL_CHECK_TEXT(maximum >= 100, "maxPercentFull >= 100");
  WriteHalfwordField(self, HashTableFields::minPercentFullOffset, minimum);
  WriteHalfwordField(self, HashTableFields::maxPercentFullOffset, maximum);
}

void HashTable_CreateHashEntriesList(RAMReference self) {
  uint32_t separate = uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kHashTableEntryBytesStoredSeparatelyOperation));
  NewDataListParameters parameters{0, 4 + EntrySize(self) - separate};
  RAMReference entries = Object_NewNear(kDataListClass, self, HostWord(&parameters));
  WriteReferenceField(self, HashTableFields::hashEntriesOffset, entries);
}

namespace {
constinit ListGrowth gKnownEntriesListSends;

// The sends that link an entry into its chain, as an addition and a rehash
// make them once the entry is written: the entry's hash, its header and
// (after an addition) the size adviser. While they reach the
// system's own routines, with the key hashed as the entry's first word, or
// as an object key with the header written by the renumberable table's
// routine (which only adds to HashTable's for a deleted entry), the work
// of HashTable's routines runs directly. Each is asked again before its
// step: the step before may have reached other code (a notice of the
// change).
using namespace SystemRoutineCode;
constexpr KnownSend kFirstWordLinkSends[] = {
    {kComputeHashFromHashEntryOperation, HashTableCode(kHashTableComputeHashFromHashEntrySlot)},
    {kComputeHashFromKeyOperation, HashTableCode(kHashTableComputeHashFromKeySlot)},
    {kWriteHashEntryHeaderAtOperation, HashTableCode(kHashTableWriteHashEntryHeaderAtSlot)},
    {kShouldEnlargeHashTableOperation, HashTableCode(kHashTableShouldEnlargeHashTableSlot)},
};
constexpr KnownSend kObjectKeyLinkSends[] = {
    {kComputeHashFromHashEntryOperation, HashTableCode(kHashTableComputeHashFromHashEntrySlot)},
    {kComputeHashFromKeyOperation, HashTableCode(kObjectKeyHashTableComputeHashFromKeySlot)},
    {kWriteHashEntryHeaderAtOperation, HashTableCode(kRenumberableHashTableWriteHashEntryHeaderAtSlot)},
    {kWriteHashEntryHeaderAtOperation, HashTableCode(kHashTableWriteHashEntryHeaderAtSlot),
     kRenumberableHashTableClass},
    {kShouldEnlargeHashTableOperation, HashTableCode(kHashTableShouldEnlargeHashTableSlot)},
};
constinit KnownSends gKnownFirstWordLinkSends{kFirstWordLinkSends};
constinit KnownSends gKnownObjectKeyLinkSends{kObjectKeyLinkSends};

enum class LinkSends { kSent, kFirstWord, kObjectKey };
LinkSends KnownLinkSends(RAMReference self) {
  if (gKnownObjectKeyLinkSends.Hold(self)) return LinkSends::kObjectKey;
  if (gKnownFirstWordLinkSends.Hold(self)) return LinkSends::kFirstWord;
  return LinkSends::kSent;
}

uint32_t LinkSlot(RAMReference self, const uint8_t* entry, LinkSends known) {
  if (known == LinkSends::kSent) return SlotOfEntry(self, entry);
  const uint32_t key = LoadEntryWord(entry);
  return ((known == LinkSends::kObjectKey ? ObjectKeyHash(key) : key) & Mask(self)) + 1;
}

// Links live entry `index` to the head of its slot.
void WriteLiveHeader(RAMReference self, uint32_t index, uint32_t slot, LinkSends known) {
  if (known == LinkSends::kSent)
    WriteHeader(self, index, HeadOf(self, slot), false);
  else
    HashTable_WriteHashEntryHeaderAt(self, index, HeadOf(self, slot), false);
}

// An object-key table's write of a new entry: its own routine, and the
// inherited write it ends with HashTable's. While these and the link sends
// hold, the rest of the entry and its header are stored together.
constexpr KnownSend kObjectKeyWriteSends[] = {
    {kWriteHashEntryAtOperation, HashTableCode(kObjectKeyHashTableWriteHashEntryAtSlot)},
    {kWriteHashEntryAtOperation, HashTableCode(kHashTableWriteHashEntryAtSlot), kObjectKeyHashTableClass},
};
constinit KnownSends gKnownObjectKeyWriteSends{kObjectKeyWriteSends};

bool ObjectKeyWritesKnown(RAMReference self) {
  return gKnownObjectKeyWriteSends.Hold(self) && gKnownObjectKeyLinkSends.Hold(self);
}

// The stored bytes of new entry `index` after its key, then its header
// linking it to `next`, in one modify bracket of an entries list read in
// place (with neither hitch, closing the bracket sends no notice): the
// stores the write and the header write make, in their order. False, with
// nothing stored, for any other list.
bool WriteRestAndLink(RAMReference self, uint32_t index, const uint8_t* rest, uint32_t next) {
  const RAMReference entries = Entries(self);
  ListInPlace found;
  if (!FixedListReadInPlace(entries, found) || index == 0 || index > found.count) return false;
  const uint32_t stride = EntriesStride(entries);
  const Address header = found.Elements() + (index - 1) * stride;
  Object_BeginModifyFound(found.fields);
  Board::WriteBytes(header + 4, rest, StoredBytes(stride));
  Board::Store32(header, next & kHashEntryLinkMask);
  Object_EndModifyFound(found.fields);
  return true;
}

// Writes new entry `index` and links it to the head of its slot; answers
// the slot.
uint32_t WriteAndLinkNewEntry(RAMReference self, uint32_t index, const uint8_t* entry) {
  if (ObjectKeyWritesKnown(self)) {
    ObjectKeyHashTable_WriteKey(self, index, entry);
    // Asked again: the side list's growth may have reached other code.
    if (ObjectKeyWritesKnown(self)) {
      const uint32_t slot = LinkSlot(self, entry, LinkSends::kObjectKey);
      if (WriteRestAndLink(self, index, entry + 4, HeadOf(self, slot))) return slot;
    }
    ObjectKeyHashTable_WriteRest(self, index, entry);
  } else {
    WriteEntry(self, index, entry);
  }
  const LinkSends known = KnownLinkSends(self);
  const uint32_t slot = LinkSlot(self, entry, known);
  WriteLiveHeader(self, index, slot, known);
  return slot;
}

// A rehash's link of an entry kept at its index: the header store of
// WriteHashEntryHeaderAt and the head store of SetHead, made on the
// entries list and the table read in place once. With neither hitch set
// on either, closing the brackets sends no notice and nothing between two
// links runs other code, so the blocks found stay where they are until
// Forget (after any step that took a send).
class InPlaceRelink {
 public:
  explicit InPlaceRelink(RAMReference self) : self_(self) {}

  // False, with nothing stored, when the lists are not read in place.
  bool Link(uint32_t index, uint32_t slot) {
    if (!read_ && !Read()) return false;
    if (slot == 0 || slot > storedHeads_) return false;
    const Address head = heads_.Elements() + 4 * (slot - 1);
    const uint32_t next = Board::Load32(head);
    Object_BeginModifyFound(entries_.fields);
    Board::Store32(entries_.Elements() + (index - 1) * stride_, next & kHashEntryLinkMask);
    Object_EndModifyFound(entries_.fields);
    Object_BeginModifyFound(heads_.fields);
    Board::Store32(head, index);
    Object_EndModifyFound(heads_.fields);
    return true;
  }
  void Forget() { read_ = false; }

 private:
  bool Read() {
    const RAMReference entries = Entries(self_);
    if (!FixedListReadInPlace(entries, entries_) || !FixedListReadInPlace(self_, heads_)) return false;
    stride_ = EntriesStride(entries);
    storedHeads_ = Object_ExtraSize(self_) / 4;
    read_ = true;
    return true;
  }

  RAMReference self_;
  bool read_ = false;
  ListInPlace entries_, heads_;
  uint32_t stride_ = 0;
  uint32_t storedHeads_ = 0;
};

// Reads entry `index` for a rehash, through the probe while it stands in
// for the read's sends, else by the sends (after which the probe and the
// relink read their lists again).
bool ReadForRehash(RAMReference self, HashTableKeyProbe& probe, InPlaceRelink& relink, uint32_t index,
                   uint8_t* buffer, uint32_t& link) {
  bool deleted = false;
  if (probe.Applies() && probe.ReadEntry(index, buffer, link, deleted)) return deleted;
  deleted = ReadEntry(self, index, buffer, &link);
  probe.Forget();
  relink.Forget();
  return deleted;
}

}  // namespace

uint32_t HashTable_AddHashEntry(RAMReference self, const uint8_t* entry) {
  uint32_t depth = FastenObject(self);
  uint32_t index = FirstFree(self);
  if (index != 0) {
    uint32_t link = 0;
    ReadHeader(self, index, &link);
    SetFirstFree(self, link);
  } else {
    index = gKnownEntriesListSends.GrowByOne(Entries(self));
  }
  // The entry is complete before it is linked in, and counted before it
  // is reachable: a power loss on the way loses only this addition and at
  // worst leaves the count one too high (which the next resize corrects),
  // never too low, where a walk of a table counted empty would skip a live
  // entry and the last removal would wrap the count.
  const uint32_t slot = WriteAndLinkNewEntry(self, index, entry);
  SetEntryCount(self, EntryCount(self) + 1);
  SetHead(self, slot, index);
  uint32_t size = KnownLinkSends(self) != LinkSends::kSent
                      ? HashTable_ShouldEnlargeHashTable(self)
                      : uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kShouldEnlargeHashTableOperation));
  if (size != kKeepHashTableSize) Rehash(self, size, &index);
  UnfastenObject(depth);
  return index;
}

uint32_t HashTable_ShouldEnlargeHashTable(RAMReference self) {
  if (PercentFull(self) > ReadHalfwordField(self, HashTableFields::maxPercentFullOffset))
    return IdealHashTableLgCount(EntryCount(self));
  return kKeepHashTableSize;
}

uint32_t HashTable_ShouldShrinkHashTable(RAMReference self) {
  if (LgCount(self) < 5) return kKeepHashTableSize;
  if (PercentFull(self) < ReadHalfwordField(self, HashTableFields::minPercentFullOffset))
    return IdealHashTableLgCount(EntryCount(self));
  return kKeepHashTableSize;
}

void HashTable_RehashTable(RAMReference self, uint32_t newLgCount, uint32_t* trackedIndex) {
  uint32_t depth = FastenObject(self);
  bool resized = newLgCount != kKeepHashTableSize;
  if (resized) {
    TAVEL_CHECK_TEXT(newLgCount < 31, "new size leaves bit 31 of the head count clear");
    WriteWordField(self, HashTableFields::lgCountOffset, newLgCount);
    SetCount(self, 1u << newLgCount);
  }
  ZeroMem(Object_BeginModifyExtra(self), 4 * StoredSlots(self));
  Object_EndModifyExtra(self);
  SetFirstFree(self, 0);

  RAMReference entries = Entries(self);
  uint32_t count = Count(entries);
  EntryBuffer buffer(EntrySize(self));
  bool tracking = trackedIndex != nullptr;
  uint32_t position = 1;
  HashTableKeyProbe probe(self);
  InPlaceRelink relink(self);
  for (uint32_t index = 1; index <= count; ++index) {
    uint32_t link = 0;
    if (ReadForRehash(self, probe, relink, index, buffer.Bytes(), link)) {
      // In place a deleted entry keeps its place but leaves the free list.
      if (!resized) ++position;
      continue;
    }
    if (tracking && *trackedIndex == index) {
      *trackedIndex = position;
      tracking = false;
    }
    if (position != index) {
      TAVEL_OBJECT_METHOD(self.Value(), kHashEntryIndexChangedOperation,
                          Arguments(HostWord(buffer.Bytes()), index, position));
      WriteEntry(self, position, buffer.Bytes());
      probe.Forget();
      relink.Forget();
    }
    LinkSends known = KnownLinkSends(self);
    uint32_t slot = LinkSlot(self, buffer.Bytes(), known);
    // A link through the sends finds the relink unread: its answer changed
    // only through code that an earlier step reached, after which the
    // relink was forgotten.
    if (known == LinkSends::kSent || !relink.Link(position, slot)) {
      WriteLiveHeader(self, position, slot, known);
      SetHead(self, slot, position);
      probe.Forget();
    }
    ++position;
  }
  TAVEL_CHECK_TEXT(!tracking, "tracked index was found");
  if (resized) {
    SetEntryCount(self, position - 1);
    SetCount(entries, position - 1);
  }
  UnfastenObject(depth);
}

bool HashTable_EachHashEntry(RAMReference self, bool modify, HashEntryFunction function, void* parameters) {
  if (EntryCount(self) == 0) return true;
  return GeneralWalk(self, nullptr, modify, function, parameters);
}

bool HashTable_EachMatchingHashEntry(RAMReference self, const uint8_t* key, bool modify, bool slowOnly,
                                     HashEntryFunction function, void* parameters) {
  if (EntryCount(self) == 0) return true;
  bool fast = !slowOnly && TAVEL_OBJECT_METHOD(self.Value(), kFastHashEntryAccessOperation) != 0;
  return fast ? FastWalk(self, key, modify, function, parameters)
              : GeneralWalk(self, key, modify, function, parameters);
}

bool HashTable_ReadHashEntryAt(RAMReference self, uint32_t index, uint8_t* buffer, uint32_t* link) {
  RAMReference entries = Entries(self);
  uint32_t stride = EntriesStride(entries);
  // A call whose words are not what the operation takes (a damaged method
  // list sends another operation's here) reads nothing: an index outside
  // the entries, or no buffer, answers a deleted entry.
  if (index == 0 || stride == 0 || uint64_t(index) * stride > Object_ExtraSize(entries) || buffer == nullptr) {
    if (link != nullptr) *link = 0;
    return true;
  }
  Address header = Object_PeekExtra(entries) + (index - 1) * stride;
  uint32_t word = Board::Load32(header);
  // A damaged stride wider than an entry reads no more than the caller's
  // entry buffer holds.
  Board::ReadBytes(header + 4, buffer, std::min(StoredBytes(stride), EntrySize(self)));
  if (link != nullptr) *link = word & kHashEntryLinkMask;
  return (word & kHashEntryDeletedBit) != 0;
}

bool HashTable_ReadHashEntryHeaderAt(RAMReference self, uint32_t index, uint32_t* link) {
  uint32_t word = Board::Load32(HashEntryAddress(Entries(self), index));
  if (link != nullptr) *link = word & kHashEntryLinkMask;
  return (word & kHashEntryDeletedBit) != 0;
}

// Whether entry `index` lies within the entries list's stored bytes. A
// damaged table (a free-list link or count past its entries) would have a
// write land in whatever block follows the list: it fails as a bad object
// format instead.
bool EntryStored(RAMReference entries, uint32_t stride, uint32_t index) {
  return index != 0 && stride != 0 && uint64_t(index) * stride <= Object_ExtraSize(entries);
}

void HashTable_WriteHashEntryAt(RAMReference self, uint32_t index, const uint8_t* entry) {
  RAMReference entries = Entries(self);
  uint32_t stride = EntriesStride(entries);
  if (!EntryStored(entries, stride, index)) FailBadObjectFormat();
  Address stored = Object_BeginModifyExtra(entries) + (index - 1) * stride + 4;
  // Word stores, first byte first: the bytes land in the order a byte at
  // a time would store them. A damaged stride wider than an entry takes no
  // more than the caller's entry holds.
  Board::WriteBytes(stored, entry, std::min(StoredBytes(stride), EntrySize(self)));
  Object_EndModifyExtra(entries);
}

void HashTable_WriteHashEntryHeaderAt(RAMReference self, uint32_t index, uint32_t link, bool deleted) {
  RAMReference entries = Entries(self);
  if (!EntryStored(entries, EntriesStride(entries), index)) FailBadObjectFormat();
  Address header = Object_BeginModifyExtra(entries) + (index - 1) * EntriesStride(entries);
  Board::Store32(header, (deleted ? kHashEntryDeletedBit : 0) | (link & kHashEntryLinkMask));
  Object_EndModifyExtra(entries);
}

bool EarlyHashEntryDeleted(EarlyVolumeProxy& volume, RAMReference entries, uint32_t fixedSize, uint32_t stride,
                           uint32_t count, uint32_t index) {
  if (index == 0 || index > count) return false;
  // The list's header word lies behind the fixed part; entry 1 after it.
  uint64_t offset = uint64_t(fixedSize) + 4 + uint64_t(index - 1) * stride;
  if (offset + 4 > EarlyObjectSize(volume, entries)) return false;
  return (volume.EarlyReadWordField(entries, uint32_t(offset)) & kHashEntryDeletedBit) != 0;
}

namespace {

using namespace hash_table_detail;
using namespace native_routine_table;

using namespace SystemRoutineCode;

// The walks' function comes in an argument word. A damaged method table
// that sends another operation here (finding an entry, with a key and an
// entry buffer) hands over the caller's record instead: a function never
// lies in the callers' frames (the stack above this one) or in the
// system's memory, and the call fails as a bad object format rather than
// jumping there. Only the stack above is taken: below the running frame a
// program's code can lie near the stack (a 32-bit emulated target loads
// it there).
HashEntryFunction WalkFunction(ArgumentWord word) {
  const uintptr_t at = uintptr_t(word);
  const char here = 0;
  const uintptr_t stack = reinterpret_cast<uintptr_t>(&here);
  constexpr uintptr_t kCallersReach = uintptr_t(1) << 20;
  bool record = at == 0 || (at >= stack && at - stack < kCallersReach);
#if TAVEL_SPACE_IN_ONE_RESERVATION
  record = record || (at >= Board::kMemoryBaseAddress && at - Board::kMemoryBaseAddress < (uintptr_t(1) << 32));
#endif
  if (record) FailBadObjectFormat();
  return reinterpret_cast<HashEntryFunction>(word);
}

const Routine kRoutines[] = {
    {HashTableCode(kHashTableAddHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTable_AddHashEntry(Ref(s), HostPointer<const uint8_t*>(a.words[0]));
     }},
    {HashTableCode(kHashTableRemoveHashEntryForKeySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EachMatching(Ref(s), HostPointer<const uint8_t*>(a.words[0]), false, false, &RemoveOne, nullptr);
       return 0;
     }},
    {HashTableCode(kHashTableRemoveHashEntriesForKeySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       EachMatching(Ref(s), HostPointer<const uint8_t*>(a.words[0]), false, false, &RemoveAll, nullptr);
       return 0;
     }},
    {HashTableCode(kHashTableFindMatchingHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTableKeyProbe::FindMatching(Ref(s), HostPointer<const uint8_t*>(a.words[0]),
                                              HostPointer<uint8_t*>(a.words[1]), &SentFindFirst);
     }},
    {HashTableCode(kHashTableEachHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTable_EachHashEntry(Ref(s), W(a.words[0]) != 0, WalkFunction(a.words[1]),
                                      HostPointer<void*>(a.words[2]));
     }},
    {HashTableCode(kHashTableEachMatchingHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTable_EachMatchingHashEntry(Ref(s), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1]) != 0,
                                              W(a.words[2]) != 0, WalkFunction(a.words[3]),
                                              HostPointer<void*>(a.words[4]));
     }},
    {HashTableCode(kHashTableComputeHashFromKeySlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return LoadEntryWord(HostPointer<const uint8_t*>(a.words[0]));
     }},
    {HashTableCode(kHashTableComputeHashFromHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TAVEL_OBJECT_METHOD(s, kComputeHashFromKeyOperation, Arguments(a.words[0]));
     }},
    {HashTableCode(kHashTableKeyMatchesHashEntrySlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       return LoadEntryWord(HostPointer<const uint8_t*>(a.words[0])) ==
              LoadEntryWord(HostPointer<const uint8_t*>(a.words[1]));
     }},
    {HashTableCode(kHashTableShouldEnlargeHashTableSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HashTable_ShouldEnlargeHashTable(Ref(s)); }},
    {HashTableCode(kHashTableShouldShrinkHashTableSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HashTable_ShouldShrinkHashTable(Ref(s)); }},
    {HashTableCode(kHashTableReadHashEntryAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTable_ReadHashEntryAt(Ref(s), W(a.words[0]), HostPointer<uint8_t*>(a.words[1]),
                                        HostPointer<uint32_t*>(a.words[2]));
     }},
    {HashTableCode(kHashTableReadHashEntryHeaderAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return HashTable_ReadHashEntryHeaderAt(Ref(s), W(a.words[0]), HostPointer<uint32_t*>(a.words[1]));
     }},
    {HashTableCode(kHashTableWriteHashEntryAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HashTable_WriteHashEntryAt(Ref(s), W(a.words[0]), HostPointer<const uint8_t*>(a.words[1]));
       return 0;
     }},
    {HashTableCode(kHashTableWriteHashEntryHeaderAtSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HashTable_WriteHashEntryHeaderAt(Ref(s), W(a.words[0]), W(a.words[1]), W(a.words[2]) != 0);
       return 0;
     }},
    {HashTableCode(kHashTableCreateHashEntriesListSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HashTable_CreateHashEntriesList(Ref(s));
       return 0;
     }},
    {HashTableCode(kHashTableRehashTableSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HashTable_RehashTable(Ref(s), W(a.words[0]), HostPointer<uint32_t*>(a.words[1]));
       return 0;
     }},
    {HashTableCode(kHashTableInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const auto* parameters =
           IsNoInitParameters(a.words[0]) ? nullptr : HostPointer<const NewHashTableParameters*>(a.words[0]);
       HashTable_Init(Ref(s), parameters);
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"HashTable_Compact", kObject_DoNothing},
    {"HashTable_HashEntryIndexChanged", kObject_DoNothing},
    {"HashTable_AddHashEntry", HashTableCode(kHashTableAddHashEntrySlot)},
    {"HashTable_RemoveHashEntryForKey", HashTableCode(kHashTableRemoveHashEntryForKeySlot)},
    {"HashTable_RemoveHashEntriesForKey", HashTableCode(kHashTableRemoveHashEntriesForKeySlot)},
    {"HashTable_FindMatchingHashEntry", HashTableCode(kHashTableFindMatchingHashEntrySlot)},
    {"HashTable_EachHashEntry", HashTableCode(kHashTableEachHashEntrySlot)},
    {"HashTable_EachMatchingHashEntry", HashTableCode(kHashTableEachMatchingHashEntrySlot)},
    {"HashTable_ComputeHashFromKey", HashTableCode(kHashTableComputeHashFromKeySlot)},
    {"HashTable_ComputeHashFromHashEntry", HashTableCode(kHashTableComputeHashFromHashEntrySlot)},
    {"HashTable_KeyMatchesHashEntry", HashTableCode(kHashTableKeyMatchesHashEntrySlot)},
    {"HashTable_ShouldEnlargeHashTable", HashTableCode(kHashTableShouldEnlargeHashTableSlot)},
    {"HashTable_ShouldShrinkHashTable", HashTableCode(kHashTableShouldShrinkHashTableSlot)},
    {"HashTable_ReadHashEntryAt", HashTableCode(kHashTableReadHashEntryAtSlot)},
    {"HashTable_ReadHashEntryHeaderAt", HashTableCode(kHashTableReadHashEntryHeaderAtSlot)},
    {"HashTable_WriteHashEntryAt", HashTableCode(kHashTableWriteHashEntryAtSlot)},
    {"HashTable_WriteHashEntryHeaderAt", HashTableCode(kHashTableWriteHashEntryHeaderAtSlot)},
    {"HashTable_CreateHashEntriesList", HashTableCode(kHashTableCreateHashEntriesListSlot)},
    {"HashTable_FastHashEntryAccess", kObject_AnswerTrue},
    {"HashTable_RehashTable", HashTableCode(kHashTableRehashTableSlot)},
    {"HashTable_Init", HashTableCode(kHashTableInitSlot)},
    {"HashTable_HashTableEntryBytesStoredSeparately", kObject_AnswerZero},
};

}  // namespace

void InstallHashTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
