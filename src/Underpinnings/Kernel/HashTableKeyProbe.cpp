#include "Underpinnings/Kernel/HashTableKeyProbe.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/RenumberableHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/SystemClassRegistry.h"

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
  uint64_t key = gDispatchEpoch | classNumber;
  ShapeMemo& entry = memo[classNumber % kMemoEntries];
  if (entry.key == key) return entry.shape;
  Shape shape = find(object);
  // A search that moved the epoch itself (a class made ready) may have
  // found some answers in the old one: nothing is kept, and the sends run.
  if ((gDispatchEpoch | classNumber) != key) return Shape::kSent;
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
void CopyEntry(Address stored, bool keyFirst, uint32_t keyWord, uint8_t* out, uint32_t size) {
  uint32_t keyBytes = keyFirst ? 4 : 0;
  if (keyFirst) StoreEntryWord(out, keyWord);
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
  epochKey_ = gDispatchEpoch | CacheableClassOf(table_);
}

bool HashTableKeyProbe::Applies() const {
  return shape_ != Shape::kSent && (gDispatchEpoch | (epochKey_ & (kDispatchEpochStep - 1))) == epochKey_ &&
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

bool HashTableKeyProbe::FindFirst(RAMReference table, const uint8_t* key, uint8_t* out, uint32_t size) {
  HashTableKeyProbe probe(table, Memoised(gFindShapes, table, &FindShapeOf));
  if (!probe.Applies()) return false;
  // EachMatchingHashEntry's test, then GeneralWalk's slot and head.
  if (ReadWordField(table, HashTableFields::entryCountOffset) == 0) return true;
  uint32_t keyWord = LoadEntryWord(key);
  uint32_t mask = (1u << ReadWordField(table, HashTableFields::lgCountOffset)) - 1;
  uint32_t head = Board::Load32(Object_PeekExtra(table) + 4 * (probe.Hash(key) & mask));
  if (head == 0) return true;
  probe.Place();
  // The walk's buffer holds the whole entry only when the lists agree with
  // the entry size; anything else is left to the sends.
  if (size > kHashEntryBufferSize || probe.EntryBytes() != size) return false;
  uint32_t depth = FastenObject(table);
  bool stoodIn = true;
  for (uint32_t index = head; index != 0;) {
    Address header = probe.entries_ + (index - 1) * probe.stride_;
    uint32_t word = Board::Load32(header);
    uint32_t entryKey;
    if (probe.shape_ == Shape::kFirstWord) {
      entryKey = Board::Load32(header + 4);
    } else {
      entryKey = index - 1 < probe.sideCount_ ? Board::Load32(probe.sideWords_ + 4 * (index - 1)) : 0;
      if ((entryKey & 0x80000000u) != 0) {
        stoodIn = false;
        break;
      }
    }
    if ((word & kHashEntryDeletedBit) == 0 && entryKey == keyWord) {
      CopyEntry(header + 4, probe.shape_ == Shape::kObjectKey, keyWord, out, size);
      break;
    }
    index = word & kHashEntryLinkMask;
  }
  UnfastenObject(depth);
  return stoodIn;
}
