#include "Underpinnings/Kernel/HashTableKeyProbe.h"

#include <cstring>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

using Shape = HashTableKeyProbe::Shape;
using namespace SystemRoutineCode;

// What a class answers, for one epoch: direct-mapped on the class number.
struct ShapeMemo {
  uint64_t key = 0;  // epoch | class number; 0 when empty
  Shape shape = Shape::kSent;
};
constexpr uint32_t kMemoEntries = 16;
constinit ShapeMemo gKeyShapes[kMemoEntries]{};
constinit ShapeMemo gSideListShapes[kMemoEntries]{};

// The class number the dispatcher keys a receiver by, 0 for a receiver it
// does not (nil, an indexical, a ROM class ID, a damaged object).
uint32_t CacheableClassOf(RAMReference object) {
  if (!IsUsableReference(object.Value())) return 0;
  uint32_t flags = Board::Load32(Address(object.Value()), -int32_t(kLocatorReferenceOffset));
  uint32_t classNumber = flags & 0x001FFFFF;
  return classNumber - 1 < largestClassNumber ? classNumber : 0;
}

CodeWord Answering(RAMReference receiver, OperationNumber operation) {
  ArgumentWord resolved = receiver.Value();
  uint32_t cachedRegister = 0;
  return ResolveObjectMethod(resolved, operation.Value(), cachedRegister);
}

CodeWord InheritedAnswering(RAMReference receiver, ClassNumber from, OperationNumber operation) {
  ArgumentWord resolved = receiver.Value();
  uint32_t cachedRegister = 0;
  return DispatchObjectMethod(resolved, operation.Value(), kInheritedObjectDispatch, from.Value(), cachedRegister);
}

Shape ShapeOf(RAMReference table) {
  if (Answering(table, kKeyMatchesHashEntryOperation) != HashTableCode(kHashTableKeyMatchesHashEntrySlot))
    return Shape::kSent;
  CodeWord hash = Answering(table, kComputeHashFromKeyOperation);
  CodeWord read = Answering(table, kReadHashEntryAtOperation);
  if (hash == HashTableCode(kHashTableComputeHashFromKeySlot) && read == HashTableCode(kHashTableReadHashEntryAtSlot))
    return Shape::kFirstWord;
  if (hash == HashTableCode(kObjectKeyHashTableComputeHashFromKeySlot) &&
      read == HashTableCode(kObjectKeyHashTableReadHashEntryAtSlot) &&
      InheritedAnswering(table, kObjectKeyHashTableClass, kReadHashEntryAtOperation) ==
          HashTableCode(kHashTableReadHashEntryAtSlot))
    return Shape::kObjectKey;
  return Shape::kSent;
}

Shape Memoised(ShapeMemo* memo, RAMReference object, Shape (*find)(RAMReference)) {
  uint32_t classNumber = CacheableClassOf(object);
  if (classNumber == 0) return Shape::kSent;
  uint64_t key = DispatchEpoch() | classNumber;
  ShapeMemo& entry = memo[classNumber % kMemoEntries];
  if (entry.key == key) return entry.shape;
  Shape shape = find(object);
  // A search that moved the epoch itself (a class made ready) may have
  // found some answers in the old one: nothing is kept, and the sends run.
  if ((DispatchEpoch() | classNumber) != key) return Shape::kSent;
  entry = {key, shape};
  return shape;
}

// A table whose keyed walk is HashTable's own, with either answer to
// FastHashEntryAccess (both walks copy the same bytes out), and whose keys
// the probe can read: the probe's shape, else kSent.
Shape FindShapeOf(RAMReference table) {
  if (Answering(table, kEachMatchingHashEntryOperation) != HashTableCode(kHashTableEachMatchingHashEntrySlot))
    return Shape::kSent;
  CodeWord fast = Answering(table, kFastHashEntryAccessOperation);
  if (fast != kObject_AnswerTrue && fast != kObject_AnswerZero) return Shape::kSent;
  return ShapeOf(table);
}
constinit ShapeMemo gFindShapes[kMemoEntries]{};

// A side list whose At is ObjectList's (which makes a ROM word usable) and
// whose Count is FixedList's.
Shape SideListShapeOf(RAMReference list) {
  bool own = Answering(list, kAtOperation) == ObjectListCode(0) && Answering(list, kCountOperation) == FixedListCode(0);
  return own ? Shape::kObjectKey : Shape::kSent;
}

// Read's bytes of an entry whose stored bytes begin at `stored` (after the
// key word for an object key), copied out as the walk's copy is. The key
// is already read, so `out` may be the caller's key buffer. A load passes
// no hook, so one copy reads what a byte at a time would.
[[gnu::always_inline]] inline void CopyEntry(Address stored, bool keyFirst, uint32_t keyWord, uint8_t* out, uint32_t size) {
  uint32_t keyBytes = keyFirst ? 4 : 0;
  if (keyFirst) StoreEntryWord(out, keyWord);
  // A one-word rest (an object key's value) is one load, its bytes in order.
  if (size - keyBytes == 4)
    StoreEntryWord(out + keyBytes, Board::Load32(stored));
  else
    Board::ReadBytes(stored, out + keyBytes, size - keyBytes);
}

// FixedListHeaderWord of a side list, and its element 1 (PeekExtra) when
// it is marked. A list read without a hitch has both in its own block,
// right after its fixed part, which is found here without asking each.
Address SideListHeaderWord(RAMReference list, Address& elements) {
  if (IsUsableReference(list.Value())) {
    Locator locator = Locator::Of(list);
    uint32_t flags = locator.FlagsAndClass();
    Address fields = locator.BlockPointer();
    if ((flags & Locator::readHitchMask) == 0 && !fields.IsNil()) [[likely]] {
      if (!CommonHeader::OfData(fields).ExtraIsListBlock()) {
        elements = kNilAddress;
        return kNilAddress;
      }
      Address header = fields + Object_FixedSizeByClassNumber(ClassNumber(flags & Locator::classMask));
      elements = header + 4;
      return header;
    }
  }
  Address header = FixedListHeaderWord(list);
  elements = header.IsNil() ? kNilAddress : Object_PeekExtra(list);
  return header;
}

// Two words side by side as they are stored, for a compare that needs no
// byte order: one plain load, at an offset from a record.
[[gnu::always_inline]] inline uint64_t StoredPair(Address base, int32_t offset = 0) {
  uint64_t v;
  std::memcpy(&v, Board::HostPointer(base, offset), sizeof v);
  return v;
}
[[gnu::always_inline]] inline uint32_t StoredWord(Address base, int32_t offset = 0) {
  uint32_t v;
  std::memcpy(&v, Board::HostPointer(base, offset), sizeof v);
  return v;
}

// Where an object lies: its locator's two words (flags, block) and its
// block's header words (flags and length, handle). While all four read the
// same, the object was not moved, grown or shrunk, and kept its class,
// kind and hitches. Each pair lies side by side and is read in one load,
// at a fixed offset from the reference and from the block, as stored.
struct Placing {
  static constexpr int32_t kLocatorWords = -int32_t(kLocatorReferenceOffset), kHeaderWords = -8;
  uint32_t reference = 0, block = 0;
  uint64_t locator = 0, header = 0;

  // False for an object whose fields the probe does not read directly.
  bool Take(RAMReference object) {
    if (!IsUsableReference(object.Value())) return false;
    Locator place = Locator::Of(object);
    uint32_t flags = place.FlagsAndClass();
    block = place.Data();
    // A block not on a doubleword boundary would split its pairs.
    if ((flags & Locator::readHitchMask) != 0 || block == 0 || (block & 7) != 0) return false;
    static_assert(Locator::Of(RAMReference(0x1000)).GetAddress() == Address(0x1000) + kLocatorWords &&
                  CommonHeader::OfData(Address(0x1000)).GetAddress() == Address(0x1000) + kHeaderWords);
    reference = object.Value();
    locator = StoredPair(Address(reference), kLocatorWords);
    header = StoredPair(Address(block), kHeaderWords);
    return true;
  }
  // Zero while the words read as they were taken. They are read without a
  // branch between them: a moved block's old header is still simulated
  // memory of this epoch, and its difference is not needed.
  uint64_t Drift() const { return Drift(Address(reference)); }
  // The same, for the table whose reference the caller holds.
  uint64_t Drift(Address object) const {
    return (StoredPair(object, kLocatorWords) ^ locator) | (StoredPair(Address(block), kHeaderWords) ^ header);
  }
  Address Fields() const { return Address(block); }
};

// A find's placing of one table, direct-mapped on the table's reference
// (a power of two apart, so that finding one is a shift).
struct alignas(256) KeptFind {
  uint64_t epoch = 0;  // the dispatch epoch it was taken in; 0 when empty
  Placing table, entries, side;
  // As stored: the table's entries field with the entry size beside it,
  // the entries' stride and the table's side-list field.
  uint64_t entriesAndSize = 0;
  uint32_t storedStride = 0, storedSide = 0;
  uint32_t stride = 0, size = 0;
  uint32_t storedLgCount = 0, mask = 0;  // the heads' size
  Shape shape = Shape::kSent;
  Address heads, entryOne, entriesHeader, sideWords, sideHeader;
};
constinit KeptFind gKeptFinds[kMemoEntries]{};

KeptFind& KeptFindOf(RAMReference table) { return gKeptFinds[(table.Value() >> 3) % kMemoEntries]; }

// The table's entries list and entry size, compared as one pair.
static_assert(HashTableFields::hashEntrySizeOffset == HashTableFields::hashEntriesOffset + 4 &&
              HashTableFields::hashEntriesOffset % 8 == 0);

// Zero while the kept table, its lists, the table's fields that name its
// lists with the entry size, and the entries' stride read as they were
// taken. For the kept shape: an object key has a side list.
template <bool kObjectKey>
[[gnu::always_inline]] inline uint64_t KeptDrift(const KeptFind& kept, Address table) {
  Address fields = kept.table.Fields();
  uint64_t drift = kept.table.Drift(table) | kept.entries.Drift() |
                   (StoredPair(fields, HashTableFields::hashEntriesOffset) ^ kept.entriesAndSize) |
                   (StoredWord(kept.entries.Fields(), kDataListStrideOffset) ^ kept.storedStride);
  if constexpr (kObjectKey)
    drift |= kept.side.Drift() |
             (StoredWord(fields, RenumberableHashTableFields::renumberablesOffset) ^ kept.storedSide);
  return drift;
}

}  // namespace

HashTableKeyProbe::HashTableKeyProbe(RAMReference table) : table_(table) {
  if (gDispatchVectorBlock[kDispatchObjectMethodSlot] != DispatcherCode::kDispatchObjectMethod) return;
  Take(Memoised(gKeyShapes, table, &ShapeOf));
}

HashTableKeyProbe::HashTableKeyProbe(RAMReference table, Shape shape) : table_(table) {
  if (gDispatchVectorBlock[kDispatchObjectMethodSlot] != DispatcherCode::kDispatchObjectMethod) return;
  Take(shape);
}

void HashTableKeyProbe::Take(Shape shape) {
  if (shape == Shape::kSent) return;
  // The lists found here are the ones the first placing uses.
  entriesList_ = ReadReferenceField(table_, HashTableFields::hashEntriesOffset);
  if (shape == Shape::kFirstWord) {
    // A first word shorter than a word would be completed from the
    // buffer's earlier contents by the sent read: left to the sends.
    if (ReadWordField(entriesList_, kDataListStrideOffset) < 8) return;
  } else {
    // The entry's read sends the inherited read through its own slot.
    side_ = Renumberables(table_);
    if (gDispatchVectorBlock[kDispatchInheritedObjectMethodSlot] != DispatcherCode::kDispatchInheritedObjectMethod ||
        Memoised(gSideListShapes, side_, &SideListShapeOf) != Shape::kObjectKey)
      return;
  }
  listsKnown_ = true;
  shape_ = shape;
  epochKey_ = DispatchEpoch() | CacheableClassOf(table_);
}

bool HashTableKeyProbe::Applies() const {
  return shape_ != Shape::kSent && (DispatchEpoch() | (epochKey_ & (kDispatchEpochStep - 1))) == epochKey_ &&
         gDispatchVectorBlock[kDispatchObjectMethodSlot] == DispatcherCode::kDispatchObjectMethod;
}

uint32_t HashTableKeyProbe::Hash(const uint8_t* key) const {
  uint32_t word = LoadEntryWord(key);
  return shape_ == Shape::kObjectKey ? word >> 3 : word;
}

void HashTableKeyProbe::Place() {
  if (!listsKnown_) {
    entriesList_ = ReadReferenceField(table_, HashTableFields::hashEntriesOffset);
    if (shape_ == Shape::kObjectKey) side_ = Renumberables(table_);
  }
  RAMReference entries = entriesList_;
  entries_ = Object_PeekExtra(entries);
  Address elements;
  entriesHeader_ = SideListHeaderWord(entries, elements);
  stride_ = ReadWordField(entries, kDataListStrideOffset);
  if (shape_ == Shape::kObjectKey) {
    // ObjectList_At: nil beyond the count or in an unmarked list.
    Address header = SideListHeaderWord(side_, sideWords_);
    // FixedList_Count of a marked list.
    sideCount_ = header.IsNil() ? 0 : Board::Load32(header) & ObjectExtraListFormat::numElementsMask;
  }
  placed_ = true;
}

bool HashTableKeyProbe::KeyMatches(uint32_t index, uint32_t keyWord, bool& deleted, uint32_t& link) {
  if (!placed_) Place();
  Address header = entries_ + (index - 1) * stride_;
  uint32_t word = Board::Load32(header);
  link = word & kHashEntryLinkMask;
  deleted = (word & kHashEntryDeletedBit) != 0;
  if (shape_ == Shape::kFirstWord) return Board::Load32(header + 4) == keyWord;
  return KeyWordAt(index) == keyWord;
}

uint32_t HashTableKeyProbe::KeyWordAt(uint32_t index) const {
  if (index - 1 >= sideCount_) return 0;
  uint32_t key = Board::Load32(sideWords_ + 4 * (index - 1));
  // A ROM word is made usable by At itself.
  if ((key & 0x80000000u) != 0) key = ObjectList_At(side_, index).Value();
  return key;
}

void HashTableKeyProbe::Read(uint32_t index, uint32_t keyWord, uint8_t* buffer) {
  if (!placed_) Place();
  if (shape_ == Shape::kObjectKey) {
    // The side word KeyMatches found equal (not read twice: At may make a
    // ROM word usable); the rest is the entries list's.
    StoreEntryWord(buffer, keyWord);
    buffer += 4;
  }
  // HashTable_ReadHashEntryAt's copy.
  Address header = entries_ + (index - 1) * stride_;
  for (uint32_t i = 0; i + 4 < stride_; ++i) buffer[i] = Board::Load8(header + 4 + i);
}

bool HashTableKeyProbe::ReadEntry(uint32_t index, uint8_t* buffer, uint32_t& link, bool& deleted) {
  if (!placed_) Place();
  Address header = entries_ + (index - 1) * stride_;
  if (shape_ == Shape::kObjectKey) {
    // ObjectList_At: nil beyond the count.
    uint32_t key = index - 1 < sideCount_ ? Board::Load32(sideWords_ + 4 * (index - 1)) : 0;
    if ((key & 0x80000000u) != 0) return false;
    StoreEntryWord(buffer, key);
    buffer += 4;
  }
  uint32_t word = Board::Load32(header);
  link = word & kHashEntryLinkMask;
  deleted = (word & kHashEntryDeletedBit) != 0;
  // HashTable_ReadHashEntryAt's copy.
  Board::ReadBytes(header + 4, buffer, stride_ > 4 ? stride_ - 4 : 0);
  return true;
}

namespace {

// Where a find reads one chain's entries and keys.
struct ChainPlace {
  Address entries;  // entry 1's header word
  uint32_t stride;
  bool objectKey;     // keys in the side list
  Address sideWords;  // the side list's element 1
  uint32_t sideCount;
  uint32_t entryCount;  // the entries list's count: no chain leads beyond it
};

// A list's count from its header word (nil: an unmarked list, count 0),
// read afresh: a list may change its count within its block.
uint32_t CountAt(Address header) {
  return header.IsNil() ? 0 : Board::Load32(header) & ObjectExtraListFormat::numElementsMask;
}

// Whether the walk's buffer holds a whole entry of `size` bytes as the
// lists lay it out; a walk of any other table is left to the sends.
bool EntryFits(const ChainPlace& place, uint32_t size) {
  uint32_t entryBytes = (place.objectKey ? 4 : 0) + place.stride - 4;
  return size <= kHashEntryBufferSize && entryBytes == size;
}

// The find's walk from `head`: the first live entry whose key is `keyWord`
// is copied to `out`, whose entries EntryFits. A ROM key in the chain is
// left to the sends (false, nothing copied). The walk only loads
// words and copies them to the host: it sends nothing, allocates nothing
// and never yields, so nothing can move or free the table or its lists
// while it runs, and it does not fasten them.
[[gnu::always_inline]] inline bool WalkChain(const ChainPlace& place, uint32_t head, uint32_t keyWord, uint8_t* out,
                                             uint32_t size) {
  // A damaged chain (one that loops, or leads beyond the entries) is left
  // to the sends too, whose walks end it.
  uint32_t visits = 0;
  for (uint32_t index = head; index != 0;) {
    if (++visits > place.entryCount || index > place.entryCount) return false;
    Address header = place.entries + (index - 1) * place.stride;
    uint32_t word = Board::Load32(header);
    uint32_t entryKey;
    if (!place.objectKey) {
      entryKey = Board::Load32(header + 4);
    } else {
      entryKey = index - 1 < place.sideCount ? Board::Load32(place.sideWords + 4 * (index - 1)) : 0;
      if ((entryKey & 0x80000000u) != 0) return false;
    }
    if ((word & kHashEntryDeletedBit) == 0 && entryKey == keyWord) {
      CopyEntry(header + 4, place.objectKey, keyWord, out, size);
      return true;
    }
    index = word & kHashEntryLinkMask;
  }
  return true;
}

// Whether the kept find of the table was taken in this epoch, with the
// dispatch-vector slots it relies on still the system's.
[[gnu::always_inline]] inline bool KeptForThisEpoch(const KeptFind& kept, RAMReference table) {
  if (kept.epoch != DispatchEpoch() || kept.table.reference != table.Value() ||
      gDispatchVectorBlock[kDispatchObjectMethodSlot] != DispatcherCode::kDispatchObjectMethod)
    return false;
  return kept.shape != Shape::kObjectKey ||
         gDispatchVectorBlock[kDispatchInheritedObjectMethodSlot] == DispatcherCode::kDispatchInheritedObjectMethod;
}

}  // namespace

void HashTableKeyProbe::KeepPlacing() const {
  KeptFind kept;
  if (!kept.table.Take(table_) || !kept.entries.Take(entriesList_)) return;
  if (shape_ == Shape::kObjectKey && !kept.side.Take(side_)) return;
  kept.shape = shape_;
  kept.stride = stride_;
  // What Place read must be what the placings give: the lists the table's
  // fields name now, and the stride Place read.
  Address fields = kept.table.Fields();
  if (Board::Load32(fields + HashTableFields::hashEntriesOffset) != kept.entries.reference ||
      Board::Load32(kept.entries.Fields() + kDataListStrideOffset) != stride_)
    return;
  if (shape_ == Shape::kObjectKey &&
      Board::Load32(fields + RenumberableHashTableFields::renumberablesOffset) != kept.side.reference)
    return;
  kept.size = Board::Load32(fields + HashTableFields::hashEntrySizeOffset);
  // The size and the stride are part of the placing, so a kept find
  // needs no check of its own that its entries fit the walk's buffer.
  if (!EntryFits(ChainPlace{entries_, stride_, shape_ == Shape::kObjectKey, sideWords_, 0, 0}, kept.size)) return;
  kept.entriesAndSize = StoredPair(fields, HashTableFields::hashEntriesOffset);
  kept.storedStride = StoredWord(kept.entries.Fields(), kDataListStrideOffset);
  if (shape_ == Shape::kObjectKey)
    kept.storedSide = StoredWord(fields, RenumberableHashTableFields::renumberablesOffset);
  uint32_t lgCount = Board::Load32(fields + HashTableFields::lgCountOffset);
  // A damaged lgCount leaves the table to the probe's unkept find.
  if (lgCount >= 32) return;
  kept.mask = (1u << lgCount) - 1;
  kept.storedLgCount = StoredWord(fields, HashTableFields::lgCountOffset);
  kept.epoch = epochKey_ & ~(kDispatchEpochStep - 1);
  kept.heads = Object_PeekExtra(table_);
  kept.entryOne = entries_;
  kept.entriesHeader = entriesHeader_;
  kept.sideWords = sideWords_;
  if (shape_ == Shape::kObjectKey) {
    Address elements;
    kept.sideHeader = SideListHeaderWord(side_, elements);
  }
  KeptFindOf(table_) = kept;
}

namespace {

// What a kept find answers: the find's own answer, or that its placing
// drifted and the find must be made afresh.
enum class KeptAnswer : uint8_t { kSends, kFound, kDrifted };

// The probe's find from a kept placing of the given shape. The key's head
// is loaded first, from the kept heads and mask, so that its miss is not
// held up behind the drift test; a placing that drifted reads it from
// simulated memory the table held and drops it. The heads' size is part
// of the placing: the table's lgCount is compared with the kept one.
template <bool kObjectKey>
[[gnu::always_inline]] inline KeptAnswer FindKept(const KeptFind& kept, RAMReference table, const uint8_t* key,
                                                  uint8_t* out) {
  uint32_t keyWord = LoadEntryWord(key);
  uint32_t hash = kObjectKey ? keyWord >> 3 : keyWord;
  uint32_t head = Board::Load32(kept.heads + 4 * (hash & kept.mask));
  // The table's fields are read directly: the same words the field reads
  // answer for a table without a read hitch. Only compared, they need no
  // byte order.
  Address fields = kept.table.Fields();
  uint64_t lgCountDrift = StoredWord(fields, HashTableFields::lgCountOffset) ^ kept.storedLgCount;
  if ((KeptDrift<kObjectKey>(kept, Address(table.Value())) | lgCountDrift) != 0) [[unlikely]]
    return KeptAnswer::kDrifted;
  if (StoredWord(fields, HashTableFields::entryCountOffset) == 0 || head == 0) return KeptAnswer::kFound;
  uint32_t sideCount = kObjectKey ? CountAt(kept.sideHeader) : 0;
  ChainPlace place{kept.entryOne, kept.stride, kObjectKey, kept.sideWords, sideCount, CountAt(kept.entriesHeader)};
  return WalkChain(place, head, keyWord, out, kept.size) ? KeptAnswer::kFound : KeptAnswer::kSends;
}

// What the kept placing of the table answers; kDrifted when there is none.
[[gnu::always_inline]] inline KeptAnswer FindFromKept(RAMReference table, const uint8_t* key, uint8_t* out) {
  const KeptFind& kept = KeptFindOf(table);
  if (!KeptForThisEpoch(kept, table)) return KeptAnswer::kDrifted;
  return kept.shape == Shape::kObjectKey ? FindKept<true>(kept, table, key, out)
                                         : FindKept<false>(kept, table, key, out);
}

}  // namespace

ArgumentWord HashTableKeyProbe::FindMatching(RAMReference table, const uint8_t* key, uint8_t* out, SentFind sent) {
  KeptAnswer answer = FindFromKept(table, key, out);
  if (answer == KeptAnswer::kFound) [[likely]]
    return 0;
  if (answer == KeptAnswer::kSends || !FindAndKeep(table, key, out)) sent(table, key, out);
  return 0;
}

bool HashTableKeyProbe::FindAndKeep(RAMReference table, const uint8_t* key, uint8_t* out) {
  HashTableKeyProbe probe(table, Memoised(gFindShapes, table, &FindShapeOf));
  if (!probe.Applies()) return false;
  uint32_t size = ReadWordField(table, HashTableFields::hashEntrySizeOffset);
  // EachMatchingHashEntry's test, then GeneralWalk's slot and head.
  if (ReadWordField(table, HashTableFields::entryCountOffset) == 0) return true;
  uint32_t keyWord = LoadEntryWord(key);
  // A damaged head count is left to the general walk; a slot past the
  // stored heads is an empty chain, never a read beyond them.
  const uint32_t lgCount = ReadWordField(table, HashTableFields::lgCountOffset);
  if (lgCount >= 32) return false;
  const uint32_t slot = probe.Hash(key) & ((1u << lgCount) - 1);
  if (uint64_t(slot) * 4 + 4 > Object_ExtraSize(table)) return true;
  uint32_t head = Board::Load32(Object_PeekExtra(table) + 4 * slot);
  if (head == 0) return true;
  probe.Place();
  probe.KeepPlacing();
  ChainPlace place{probe.entries_, probe.stride_, probe.shape_ == Shape::kObjectKey, probe.sideWords_,
                   probe.sideCount_, CountAt(probe.entriesHeader_)};
  return EntryFits(place, size) && WalkChain(place, head, keyWord, out, size);
}
