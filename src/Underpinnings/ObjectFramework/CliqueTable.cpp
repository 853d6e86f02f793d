/*
 * Keeps hash entries whose first word packs a kind byte with the 24-bit offset of a name, the
 * names themselves lying end to end in a companion name table. Adding an entry first finds or
 * appends its text and then hashes the entry, with the name table fastened throughout so that
 * offsets hold still. Removing entries only counts their texts as dead once no live entry names
 * them; compaction later slides the live texts down and rewrites the offsets in the entries. That
 * dead-byte count is shared state and must be exact, because compaction checks its result against
 * it. The early walks read the same layout through a volume proxy, and the routine list at the end
 * exposes the functions to the dispatcher.
 */
#include "Underpinnings/ObjectFramework/CliqueTable.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Utilities/Checksums.h"

uint8_t CliqueTableEntryLocatorKind(const uint8_t* entry) { return entry[0]; }
uint32_t CliqueTableEntryNameOffset(const uint8_t* entry) { return LoadEntryWord(entry) & 0xFFFFFF; }
// Kind 5 with offset 0x120 is stored as 0x05000120. Higher bits of the offset are cut off here, so
// CliqueNameTable_AddName refuses to let the text grow past 24 bits.
void SetCliqueTableEntryKindAndName(uint8_t* entry, uint8_t kind, uint32_t nameOffset) {
  StoreEntryWord(entry, uint32_t(kind) << 24 | (nameOffset & 0xFFFFFF));
}

// Names carry their length in byte 0. Only the characters are hashed, so an empty name gives the
// starting value 0xFFFFFFFF. The kind is left out too, which puts entries of one name but
// different kinds in the same bucket.
uint32_t CliqueNameHash(const uint8_t* name) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint32_t i = 1; i <= name[0]; ++i) crc = UpdateCRC32(name[i], crc);
  return crc;
}

namespace {

RAMReference Entries(RAMReference table) { return ReadReferenceField(table, HashTableFields::hashEntriesOffset); }
// A field value of 3 means 8 buckets and gives the mask 7. The "& 31" keeps a damaged value from
// shifting by the word's width or more, which C++ leaves undefined.
uint32_t Mask(RAMReference table) { return (1u << (ReadWordField(table, HashTableFields::lgCountOffset) & 31)) - 1; }
uint32_t ListCount(RAMReference list) { return uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation)); }
bool IsImportTable(RAMReference table) { return Object_Implements(table, kVolumeImportTableClass); }
// Buckets are numbered from 1: a hash ending in 0x0D under mask 7 gives 5, hence bucket 6.
uint32_t BucketOf(RAMReference table, const uint8_t* name) { return (CliqueNameHash(name) & Mask(table)) + 1; }

// The table's slots as raw memory, read (or, once opened, written) in place.
struct Slots {
  // Address of slot 1. A slot is a 4-byte header, holding the link and the deleted bit, followed
  // by the entry itself.
  Address base;
  // The bucket heads lie in the extra bytes of the table object, not in its entries list, so
  // changing a head means opening a different object.
  Address heads;
  // Bytes from one slot to the next, header included.
  uint32_t stride = 0;
  // Slots in the list, live and free together; also the highest valid index.
  uint32_t count = 0;

  // The caller picks the base: a peeked address for reading, or the one from
  // Object_BeginModifyExtra for writing. These are raw addresses, so an instance must not be kept
  // across anything that may move or resize the objects.
  Slots(RAMReference table, Address slotBase) : base(slotBase), heads(Object_PeekExtra(table)) {
    RAMReference entries = Entries(table);
    stride = ReadWordField(entries, kDataListStrideOffset);
    count = ListCount(entries);
  }
  // Reuses the addresses CliqueNameMovingShell has already opened, so that writes go to the opened
  // copy and no object is asked again for each text.
  explicit Slots(const CliqueNameMovingContext& context)
      : base(context.slots), heads(context.buckets), stride(context.slotSize), count(context.slotCount) {}
  // Slot indexes start at 1: with a stride of 16, slot 3 starts at base + 32. Index 0 means "none"
  // and must not be passed.
  Address Header(uint32_t index) const { return base + (index - 1) * stride; }
  Address Entry(uint32_t index) const { return Header(index) + 4; }
  // For a live slot this is the next index in its bucket, 0 at the end. In a free slot the same
  // bits continue the free list.
  uint32_t Link(uint32_t index) const { return Board::Load32(Header(index)) & kHashEntryLinkMask; }
  bool Free(uint32_t index) const { return (Board::Load32(Header(index)) & kHashEntryDeletedBit) != 0; }
  uint32_t Head(uint32_t bucket) const { return Board::Load32(heads + 4 * (bucket - 1)); }
  uint32_t NameOffset(uint32_t index) const { return Board::Load32(Entry(index)) & 0xFFFFFF; }
  uint32_t PackageNameOffset(uint32_t index) const { return Board::Load32(Entry(index) + kPackageNameOffsetInEntry); }

  // Visits the live slots of a bucket's chain, or every live slot; a chain
  // that loops ends after as many steps as there are slots.
  template <class F>
  void Each(uint32_t bucket, bool everySlot, F&& visit) const {
    // This branch ignores the bucket and the chains.
    if (everySlot) {
      for (uint32_t index = 1; index <= count; ++index)
        if (!Free(index)) visit(index);
      return;
    }
    uint32_t steps = 0;
    // An index beyond the count also ends the walk, so a damaged link does not lead outside the
    // list.
    for (uint32_t index = Head(bucket); index != 0 && index <= count && steps < count; ++steps) {
      // Read before the visit, so that a visitor which changes the slot does not lose the rest of
      // the chain.
      uint32_t next = Link(index);
      if (!Free(index)) visit(index);
      index = next;
    }
  }
};

// Whether any live entry still names the text at `offset`: in an import
// table by either of its names anywhere in the table, otherwise by its
// clique name in the chain of `bucket`.
bool TextInUse(const Slots& slots, uint32_t bucket, uint32_t offset, bool importTable) {
  // One chain is enough for an ordinary table, since a live entry naming this text has the same
  // name and so the same hash. Each has no early exit, hence the flag.
  bool used = false;
  slots.Each(bucket, importTable, [&](uint32_t index) {
    if (slots.NameOffset(index) == offset || (importTable && slots.PackageNameOffset(index) == offset)) used = true;
  });
  return used;
}

// Whether the name in the name table's text at `at` equals the host name.
bool NameAt(Address at, const uint8_t* name) {
  // The lengths are compared first, which ends most mismatches after one byte. The caller makes
  // sure that `at` lies within the text.
  if (Board::Load8(at) != name[0]) return false;
  for (uint32_t i = 1; i <= name[0]; ++i)
    if (Board::Load8(at + i) != name[i]) return false;
  return true;
}

// Copies the length byte and then that many characters, up to 256 bytes in all, without any range
// check. The caller answers for the bounds.
void CopyNameFrom(Address at, uint8_t* out) {
  out[0] = Board::Load8(at);
  for (uint32_t i = 1; i <= out[0]; ++i) out[i] = Board::Load8(at + i);
}

// Releases each text in `offsets` that no live entry names any more.
void ReleaseUnusedTexts(RAMReference table, std::vector<uint32_t> offsets) {
  // Two removed entries may have shared one text. Without dropping duplicates a 4-byte text would
  // be counted as 8 dead bytes, and the next compaction would find a length it does not expect.
  // The entries must already be marked deleted when this runs, or they would still count as users
  // of their texts.
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  RAMReference names = CliqueTable_NameTable(table);
  bool importTable = IsImportTable(table);
  for (uint32_t offset : offsets) {
    uint8_t name[kNameBufferSize];
    // An offset outside the text has nothing to release.
    if (!CliqueNameTable_CopyName(names, offset, name)) continue;
    // Looked up afresh for each text, so that no raw address is carried across the RemoveName
    // operation below.
    Slots slots(table, Object_PeekExtra(Entries(table)));
    if (!TextInUse(slots, BucketOf(table, name), offset, importTable))
      TAVEL_OBJECT_METHOD(names.Value(), kRemoveNameOperation, Arguments(offset));
  }
}

void ShrinkIfSparse(RAMReference table) {
  // The table itself proposes the new size or says to keep the present one. Another size spreads
  // the names over other buckets, so this belongs after a walk, not inside one.
  uint32_t size = uint32_t(TAVEL_OBJECT_METHOD(table.Value(), kShouldShrinkHashTableOperation));
  if (size != kKeepHashTableSize) TAVEL_OBJECT_METHOD(table.Value(), kRehashTableOperation, Arguments(size, 0));
}

}  // namespace

// CliqueNameTable ------------------------------------------------------------------------------

void CliqueNameTable_Init(RAMReference self, const NewCliqueNameTableParameters* parameters) {
  // The inherited initialisation gets the no-parameters marker, because the parameters here are
  // meant for this class alone.
  InheritedObjectMethod(kCliqueNameTableClass, self.Value(), kInitOperation, Arguments(kNoInitParameters));
  WriteWordField(self, CliqueNameTableFields::deletedSizeOffset, 0);
  // The way back to the clique table: compaction needs it, since the offsets to be rewritten are
  // stored in that table's entries.
  WriteReferenceField(self, CliqueNameTableFields::cliqueTableOffset,
                      parameters != nullptr ? RAMReference(parameters->cliqueTable) : nilObject);
}

uint32_t CliqueNameTable_AddName(RAMReference self, const uint8_t* name) {
  // Between this call and the storing of the entry no live entry names the new text. Fastening
  // holds off a compaction, which would drop the text or shift its offset.
  TAVEL_CHECK_TEXT(ObjectIsFastened(self), "fastenedObjects.IsFastened(self)");
  // Offsets are 24 bits in an entry's header.
  uint32_t offset = Object_ExtraSize(self);
  if (offset + name[0] + 1 > 0xFFFFFF) Fail(iCannotAllocateMemory);
  // The text goes at the old end, whose position was taken before the append. Adding "abc" to 100
  // bytes answers 100 and leaves 104.
  Object_AppendBytes(self, name, uint32_t(name[0]) + 1);
  return offset;
}

bool CliqueNameTable_CopyName(RAMReference self, uint32_t offset, uint8_t* out) {
  // Emptied first, so that callers which ignore the result still get a valid empty name.
  out[0] = 0;
  uint32_t size = Object_ExtraSize(self);
  if (offset >= size) return false;
  Address at = Object_PeekExtra(self) + offset;
  // The length byte must be within the text before it is read, and then the whole name must fit: a
  // 5-character name at offset 10 needs a size of at least 16.
  if (offset + 1 + Board::Load8(at) > size) return false;
  CopyNameFrom(at, out);
  return true;
}

// Leaves the text in place and only adds its bytes to the dead count. It must be called once per
// text, and only when no live entry names it.
void CliqueNameTable_RemoveName(RAMReference self, uint32_t offset) {
  uint8_t name[kNameBufferSize];
  if (!CliqueNameTable_CopyName(self, offset, name)) return;
  uint32_t deleted = ReadWordField(self, CliqueNameTableFields::deletedSizeOffset) + name[0] + 1;
  WriteWordField(self, CliqueNameTableFields::deletedSizeOffset, deleted);
  // Compaction is asked for when the dead bytes reach the threshold and also a third of the text:
  // 400 of 1200 meets the second test, 399 does not. The product is taken in 64 bits so that it
  // cannot wrap.
  if (deleted >= kCompactNamesThreshold && 3 * uint64_t(deleted) >= Object_ExtraSize(self))
    TAVEL_OBJECT_METHOD(self.Value(), kCompactNamesOperation);
}

// Called for each text during compaction. It points the live entries that name oldOffset at
// newOffset and answers whether there were any, which decides whether the text is kept.
bool CliqueNameMovingIteratee(RAMReference, const uint8_t* name, uint32_t oldOffset, uint32_t newOffset,
                              const CliqueNameMovingContext* context) {
  const Slots slots(*context);
  bool keep = false;
  // Package names of an import table are shared across cliques and are
  // not hashed into their clique's bucket: every slot is looked at then.
  uint32_t bucket = (CliqueNameHash(name) & context->bucketMask) + 1;
  slots.Each(bucket, context->importTable, [&](uint32_t index) {
    Address entry = slots.Entry(index);
    if (slots.NameOffset(index) == oldOffset) {
      keep = true;
      // Only the low 24 bits change, as the kind shares the word. A text that stays where it is
      // causes no write.
      if (oldOffset != newOffset) Board::Store32(entry, (Board::Load32(entry) & 0xFF000000) | newOffset);
    }
    // Tested separately from the clique name, because one entry may use the same text for both.
    // The package offset has a word of its own and is stored whole.
    if (context->importTable && slots.PackageNameOffset(index) == oldOffset) {
      keep = true;
      if (oldOffset != newOffset) Board::Store32(entry + kPackageNameOffsetInEntry, newOffset);
    }
  });
  return keep;
}

// Slides the live texts down over the dead ones and answers the new length. With a dead "abc" at
// 0, a live "de" at 4 and a live "f" at 7, "de" moves to 0 and "f" to 3, and 5 of the 9 bytes
// remain.
uint32_t CompactNamesIterator(RAMReference table, CliqueNameMovingContext* context, RAMReference nameTable) {
  Address text = Object_PeekExtra(nameTable);
  uint32_t end = Object_ExtraSize(nameTable);
  uint32_t destination = 0;
  // Texts are taken in ascending order and moved only downwards. An offset already rewritten is
  // thus below each source still to come, and cannot be mistaken for an old offset later in the
  // pass.
  for (uint32_t source = 0; source < end;) {
    uint8_t name[kNameBufferSize];
    CopyNameFrom(text + source, name);
    uint32_t size = uint32_t(name[0]) + 1;
    if (source + size > end) break;  // a damaged tail is dropped
    // The entries are updated before the bytes move. The name was copied out first, so its hash
    // does not depend on the text being overwritten.
    if (CliqueNameMovingIteratee(table, name, source, destination, context)) {
      // Source and destination may overlap. Copying upwards from the first byte is correct because
      // the destination lies below the source.
      for (uint32_t i = 0; i < size && source != destination; ++i)
        Board::Store8(text + destination + i, Board::Load8(text + source + i));
      destination += size;
    }
    source += size;
  }
  return destination;
}

// Opens the entries once around the whole iteration rather than once per text, and hands the
// iterator the opened addresses. The iterator's result, the new text length, is passed back as it
// is.
uint32_t CliqueNameMovingShell(RAMReference table, CompactNamesIteratorFunction iterator, RAMReference nameTable) {
  RAMReference entries = Entries(table);
  const Slots opened(table, Object_BeginModifyExtra(entries));
  CliqueNameMovingContext context{opened.stride, opened.heads, opened.base, opened.count, Mask(table),
                                  IsImportTable(table)};
  uint32_t result = iterator(table, &context, nameTable);
  Object_EndModifyExtra(entries);
  return result;
}

void CliqueNameTable_CompactNames(RAMReference self) {
  uint32_t deleted = ReadWordField(self, CliqueNameTableFields::deletedSizeOffset);
  // While the table is fastened somebody relies on its offsets, so nothing moves. The dead count
  // is kept, and a later call, such as the one from Stabilize, does the work.
  if (deleted == 0 || ObjectIsFastened(self)) return;
  RAMReference table = ReadReferenceField(self, CliqueNameTableFields::cliqueTableOffset);
  uint32_t end = Object_ExtraSize(self);

  Object_BeginModifyMultiple(self);
  Object_BeginModifyExtra(self);
  // The name text is open for writing here, and the shell opens the entries as well, so that texts
  // and offsets change together.
  uint32_t destination = CliqueNameMovingShell(table, CompactNamesIterator, self);
  Object_EndModifyExtra(self);
  // The bytes left must be the old length less the dead count: in the case of 9 bytes with 4 dead,
  // 5. A text released twice, or dropped without being counted, shows up here.
  TAVEL_CHECK_TEXT(destination == end - deleted, "dstName == srcNamesEnd-Field(self, deletedSize)");
  WriteWordField(self, CliqueNameTableFields::deletedSizeOffset, 0);
  Object_EndModifyMultiple(self);
  // The extra bytes are cut only after both modifications are closed. Until then the tail still
  // holds leftovers of moved texts.
  Object_SetExtraSize(self, destination);
}

// CliqueTable ----------------------------------------------------------------------------------

RAMReference CliqueTable_NameTable(RAMReference self) {
  return ReadReferenceField(self, CliqueTableFields::cliqueNameTableOffset);
}

void CliqueTable_Init(RAMReference self, const NewHashTableParameters* parameters) {
  InheritedObjectMethod(kCliqueTableClass, self.Value(), kInitOperation,
                        Arguments(parameters != nullptr ? HostWord(parameters) : kNoInitParameters));
  // Lives on this stack frame, so it serves only during the creation call below. It gives the name
  // table its reference back to this table.
  NewCliqueNameTableParameters nameParameters{self.Value()};
  // The inherited initialisation has already run, and the table can take no names until this
  // reference is stored.
  RAMReference names = Object_NewNear(kCliqueNameTableClass, self, HostWord(&nameParameters));
  WriteReferenceField(self, CliqueTableFields::cliqueNameTableOffset, names);
}

// Answers the offset of an equal text if the name's bucket has one, and appends the name
// otherwise. The kind plays no part, so entries of different kinds share one text.
uint32_t CliqueTable_AddNameToTable(RAMReference self, const uint8_t* name) {
  RAMReference names = CliqueTable_NameTable(self);
  // The text address taken below and the offset answered both need the name table to stay put.
  TAVEL_CHECK_TEXT(ObjectIsFastened(names), "fastenedObjects.IsFastened(cliqueNameTable)");
  Slots slots(self, Object_PeekExtra(Entries(self)));
  Address text = Object_PeekExtra(names);
  uint32_t size = Object_ExtraSize(names);
  uint32_t found = kNoNameOffset;
  slots.Each(BucketOf(self, name), false, [&](uint32_t index) {
    uint32_t offset = slots.NameOffset(index);
    // The range test guards the reads in NameAt. The first match is kept, as the walk itself
    // cannot be stopped.
    if (found == kNoNameOffset && offset < size && NameAt(text + offset, name)) found = offset;
  });
  if (found != kNoNameOffset) return found;
  return uint32_t(TAVEL_OBJECT_METHOD(names.Value(), kAddNameOperation, Arguments(HostWord(name))));
}

// Fills in the first word of the caller's entry buffer and adds the entry to the hash table,
// answering its index. The rest of the buffer must be set by the caller beforehand.
uint32_t CliqueTable_AddCliqueEntry(RAMReference self, uint8_t kind, const uint8_t* name, uint8_t* entry) {
  RAMReference names = CliqueTable_NameTable(self);
  // Held until the entry is in the table: only from then on does a live entry keep the text from
  // being dropped by a compaction.
  uint32_t depth = FastenObject(names);
  uint32_t offset = uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kAddNameToTableOperation, Arguments(HostWord(name))));
  SetCliqueTableEntryKindAndName(entry, kind, offset);
  uint32_t index = uint32_t(TAVEL_OBJECT_METHOD(self.Value(), kAddHashEntryOperation, Arguments(HostWord(entry))));
  UnfastenObject(depth);
  return index;
}

namespace {

struct EachCliqueContext {
  RAMReference names;
  CliqueEntryFunction function;
  void* parameters;
  bool importTable;
  // Offsets of the texts whose entries the callback removed. They are released after the walk,
  // since an entry is still live while its callback runs.
  std::vector<uint32_t> removedTexts;
};

uint32_t EachCliqueAdapter(uint32_t index, HashEntryAccess entry, void* context) {
  auto* c = static_cast<EachCliqueContext*>(context);
  uint8_t header[4];
  // The header is copied before the callback, which may write to the entry; the removal below then
  // still uses the name offset the entry had.
  entry.CopyTo(header, 4);
  uint8_t name[kNameBufferSize];
  CliqueNameTable_CopyName(c->names, CliqueTableEntryNameOffset(header), name);
  uint32_t result = c->function(header[0], name, index, entry, c->parameters);
  // The removal bit is tested by itself, so a result that removes and also continues is recorded
  // as well.
  if ((result & erRemoveStop) != 0) {
    c->removedTexts.push_back(CliqueTableEntryNameOffset(header));
    if (c->importTable) {
      // An import entry may name a second text, which has to be released along with its clique
      // name.
      uint32_t package = entry.Word(kPackageNameOffsetInEntry);
      if (package != kNoNameOffset) c->removedTexts.push_back(package);
    }
  }
  return result;
}

}  // namespace

bool CliqueTable_EachCliqueEntry(RAMReference self, bool writeBack, CliqueEntryFunction function, void* parameters) {
  EachCliqueContext context{CliqueTable_NameTable(self), function, parameters, IsImportTable(self), {}};
  // Keeps offsets steady while callbacks run. A compaction requested by the release below finds
  // the table fastened and puts itself off.
  uint32_t depth = FastenObject(context.names);
  bool completed =
      TAVEL_OBJECT_METHOD(self.Value(), kEachHashEntryOperation,
                          Arguments(uint32_t(writeBack), reinterpret_cast<ArgumentWord>(&EachCliqueAdapter),
                                    HostWord(&context))) != 0;
  // The texts of removed entries are counted as dead, so that the next
  // compaction removes exactly what it counts.
  ReleaseUnusedTexts(self, context.removedTexts);
  UnfastenObject(depth);
  return completed;
}

// Visits the entries of one kind and name, with the callback able to remove them when modify is
// set. It walks and unlinks the chain itself instead of going through the general hash walk, and
// answers false only if the callback stopped it.
bool CliqueTable_EachMatchingCliqueEntry(RAMReference self, uint8_t kind, const uint8_t* name, bool modify,
                                         bool functionCanMoveMemory, MatchingCliqueEntryFunction function,
                                         void* parameters) {
  TAVEL_CHECK_TEXT(!functionCanMoveMemory, "!functionCanMoveMemory");
  uint32_t tableDepth = FastenObject(self);
  uint32_t bucket = BucketOf(self, name);
  RAMReference entries = Entries(self);
  // An empty bucket is answered before anything is opened. Only the table has been fastened by
  // then, so only that is undone.
  if (Board::Load32(Object_PeekExtra(self) + 4 * (bucket - 1)) == 0) {
    UnfastenObject(tableDepth);
    return true;
  }
  RAMReference names = CliqueTable_NameTable(self);
  // The depth is not kept, because the unfastening to tableDepth at the end covers this object
  // too.
  FastenObject(names);
  bool importTable = IsImportTable(self);
  if (modify) Object_BeginModifyMultiple(self);
  auto open = [&] { return modify ? Object_BeginModifyExtra(entries) : Object_PeekExtra(entries); };
  Slots slots(self, open());
  Address text = Object_PeekExtra(names);
  uint32_t textSize = Object_ExtraSize(names);

  bool completed = true;
  // A single offset suffices, since equal names share one text. The removed entries may still have
  // different package names, which are gathered in a list.
  uint32_t deletedName = kNoNameOffset;
  std::vector<uint32_t> deletedPackages;
  // The last slot still in the chain before the current one, or 0 while the current slot is the
  // head. It does not advance past a removed slot.
  uint32_t previous = 0, steps = 0;
  for (uint32_t index = slots.Head(bucket); index != 0 && index <= slots.count && steps < slots.count; ++steps) {
    // Saved before the callback and the removal, because a removed slot's header is overwritten
    // with the free-list link.
    uint32_t link = slots.Link(index);
    uint32_t offset = slots.NameOffset(index);
    // The kind is compared first as the cheapest test, and the offset is checked against the text
    // size before the name is read.
    bool match = Board::Load8(slots.Entry(index)) == kind && offset < textSize && NameAt(text + offset, name);
    if (!match) {
      previous = index;
      index = link;
      continue;
    }
    uint32_t result = function(index, HashEntryAccess(slots.Entry(index)), parameters);
    // Entries read in place are not removed: the walk has not opened them.
    TAVEL_CHECK_TEXT(modify || (result & erRemoveStop) == 0, "modify");
    if (!modify) result &= ~uint32_t(erRemoveStop);
    // Removal and continuing are separate bits: the slot is unlinked here, and whether the walk
    // goes on is decided further down.
    if ((result & erRemoveStop) != 0) {
      TAVEL_CHECK_TEXT(deletedName == kNoNameOffset || deletedName == offset,
                       "deletedNameOffset==noNameOffset || deletedNameOffset==entry->CliqueTableEntryNameOffset()");
      deletedName = offset;
      if (importTable && slots.PackageNameOffset(index) != kNoNameOffset)
        deletedPackages.push_back(slots.PackageNameOffset(index));
      // The head is a word in the table object, so the entries are closed while it is changed and
      // then opened again. The base is renewed because reopening may give another address.
      if (previous == 0) {
        Object_EndModifyExtra(entries);
        Address heads = Object_BeginModifyExtra(self);
        Board::Store32(heads + 4 * (bucket - 1), link);
        Object_EndModifyExtra(self);
        slots.base = open();
      } else {
        // In the chain 4, 7, 2, removing slot 7 stores 2 in slot 4's header, and slot 4 stays the
        // previous one for slot 2.
        Board::Store32(slots.Header(previous), link);
      }
      // The slot becomes the front of the free list: its header takes the old front together with
      // the deleted bit, and the field then names this slot.
      Board::Store32(slots.Header(index),
                     ReadWordField(self, HashTableFields::firstFreeEntryOffset) | kHashEntryDeletedBit);
      WriteWordField(self, HashTableFields::firstFreeEntryOffset, index);
      WriteWordField(self, HashTableFields::entryCountOffset,
                     ReadWordField(self, HashTableFields::entryCountOffset) - 1);
    } else {
      previous = index;
    }
    // Checked after the removal, so that a callback can remove an entry and stop in one answer.
    if ((result & erContinue) == 0) {
      completed = false;
      break;
    }
    index = link;
  }
  // Closed in the reverse order of opening, and before the release and the shrinking below, which
  // work on the same objects.
  if (modify) {
    Object_EndModifyExtra(entries);
    Object_EndModifyMultiple(self);
  }
  if (deletedName != kNoNameOffset) {
    // The name table is still fastened, so a compaction waits for Stabilize.
    std::vector<uint32_t> texts = deletedPackages;
    texts.push_back(deletedName);
    ReleaseUnusedTexts(self, texts);
    // Comes last, as a rehash would make the slot indexes and addresses of the walk worthless.
    ShrinkIfSparse(self);
  }
  UnfastenObject(tableDepth);
  return completed;
}

// Early walks -----------------------------------------------------------------------------------

namespace {

// The words and extra bytes of a table's objects, through a proxy or, with
// none, through the plain accessors.
struct EarlyReader {
  // Null means the table belongs to the running system and is read through the plain accessors.
  EarlyVolumeProxy* volume;

  uint32_t Word(RAMReference object, uint32_t offset) const {
    return volume != nullptr ? volume->EarlyReadWordField(object, offset) : ReadWordField(object, offset);
  }
  // A reference field; one stored in the volume's own form is made usable
  // by the proxy. A volume that lies elsewhere than it was written for
  // holds references that look usable and are not, so the proxy is asked
  // first; a usable word it does not know names an object elsewhere. A
  // table's lists are objects of their own: one changed since the last
  // commit and dropped by the boot after an abnormal stop is read in its
  // saved version, as the table itself is.
  RAMReference Reference(RAMReference object, uint32_t offset) const {
    uint32_t word = Word(object, offset);
    if (volume == nullptr || word == 0) return RAMReference(word);
    RAMReference usable = volume->EarlyMakeFastUsableReference(EarlyGeneralReference(word));
    return volume->EarlyResolveDeleted(usable.IsNil() && IsUsableReference(word) ? RAMReference(word) : usable);
  }
  // The extra bytes past any list header, and how many there are.
  Address Extra(RAMReference object, uint32_t fixedSize, uint32_t& size) const {
    // The plain accessors find the extra bytes by themselves; fixedSize matters only to the proxy.
    if (volume == nullptr) {
      size = Object_ExtraSize(object);
      return Object_PeekExtra(object);
    }
    size = EarlyExtraSize(*volume, object, fixedSize);
    return volume->EarlyPeekExtra(object, fixedSize);
  }
  bool IsList(RAMReference object) const {
    return volume != nullptr ? EarlyExtraIsList(*volume, object) : !Object_PeekExtraList(object).IsNil();
  }
  uint32_t ListCount(RAMReference list) const {
    return volume != nullptr ? EarlyDataListCount(*volume, list)
                             : uint32_t(TAVEL_OBJECT_METHOD(list.Value(), kCountOperation));
  }
};

}  // namespace

uint32_t EarlyCliqueTableCount(EarlyVolumeProxy* volume, RAMReference table) {
  if (table.IsNil()) return 0;
  // Counts live entries, which is fewer than the slots of the list once some are free.
  return EarlyReader{volume}.Word(table, HashTableFields::entryCountOffset);
}

// Visits the live slots in list order, ignoring the buckets, so the hash chains need not be valid
// yet. True means that all were seen or that there was nothing to see; false means that the
// visitor stopped.
bool EarlyEachCliqueSlot(EarlyVolumeProxy* volume, RAMReference table, const EarlyCliqueSlotFunction& visit) {
  if (table.IsNil()) return true;
  EarlyReader reader{volume};
  RAMReference names = reader.Reference(table, CliqueTableFields::cliqueNameTableOffset);
  RAMReference entries = reader.Reference(table, HashTableFields::hashEntriesOffset);
  if (entries.IsNil() || !reader.IsList(entries)) return true;
  uint32_t stride = reader.Word(entries, kDataListStrideOffset);
  uint32_t room = 0, textSize = 0;
  Address slots = reader.Extra(entries, kDataListFixedSize, room);
  // Without a name table the text size stays 0, so the first live slot fails the offset test
  // below.
  Address text = names.IsNil() ? Address() : reader.Extra(names, CliqueNameTableFields::size, textSize);
  uint32_t count = reader.ListCount(entries);
  // A stride too small for the header, or a count past the list's bytes,
  // is a damaged table.
  if (stride < 8 || uint64_t(count) * stride > room) Fail(iCannotIntegrateVolume);
  // Positions start at 0 here, one less than the slot indexes used by the walks above.
  for (uint32_t position = 0; position < count; ++position) {
    Address header = slots + position * stride;
    if ((Board::Load32(header) & kHashEntryDeletedBit) != 0) continue;
    Address entry = header + 4;
    uint32_t offset = Board::Load32(entry) & 0xFFFFFF;
    // The first test shows that the length byte can be read, the second that the whole name fits.
    // A live slot with a bad offset fails the integration rather than being passed over.
    if (uint64_t(offset) + 1 > textSize || offset + 1 + Board::Load8(text + offset) > textSize)
      Fail(iCannotIntegrateVolume);
    uint8_t name[kNameBufferSize];
    CopyNameFrom(text + offset, name);
    // The visitor gets the entry without its 4-byte header, hence the smaller size.
    if (!visit(Board::Load8(entry), name, position, entry, stride - 4)) return false;
  }
  return true;
}

// Adapts a clique callback to the slot walk. With copy set, the callback gets the name and a host
// copy of the entry; without it, the callback works on the entry in place and gets a null name,
// which it must allow for.
bool EarlyEachCliqueEntry(EarlyVolumeProxy* volume, RAMReference table, uint32_t, bool writeBack, bool copy,
                          CliqueEntryFunction function, void* parameters) {
  // One buffer serves the whole walk and is refilled for each entry, so a callback must not hold
  // on to its address.
  std::vector<uint8_t> buffer;
  return EarlyEachCliqueSlot(
      volume, table, [&](uint8_t kind, const uint8_t* name, uint32_t position, Address entry, uint32_t entrySize) {
        uint32_t result;
        if (copy) {
          buffer.resize(entrySize);
          for (uint32_t i = 0; i < entrySize; ++i) buffer[i] = Board::Load8(entry + i);
          result = function(kind, name, position, HashEntryAccess(buffer.data()), parameters);
          // The copy is stored back whatever the callback answered, so changes made just before
          // stopping are kept. In the in-place case there is nothing to store.
          if (writeBack)
            for (uint32_t i = 0; i < entrySize; ++i) Board::Store8(entry + i, buffer[i]);
        } else {
          result = function(kind, nullptr, position, HashEntryAccess(entry), parameters);
        }
        // This walk unlinks nothing and keeps no free list, so a callback may not ask for removal.
        TAVEL_CHECK_TEXT((result & erRemoveStop) == 0, "!(action&eachEntryResultRemoveMask)");
        return (result & erContinue) != 0;
      });
}

// Routines --------------------------------------------------------------------------------------

namespace {

using namespace hash_table_detail;
using namespace native_routine_table;
using namespace SystemRoutineCode;

// The key's name, or nil for what is no key.
const CliqueKey* KeyOf(ArgumentWord key) {
  // The tag is looked at only after the null test, and the name only after the tag has matched.
  // Callers treat nil as "no match".
  const auto* k = HostPointer<const CliqueKey*>(key);
  return k != nullptr && k->tag == kCliqueKeyTag && k->name != nullptr ? k : nullptr;
}

// Ties each routine code to a wrapper that unpacks the argument words, in the order of the
// operation's parameters, and calls the typed function. A changed parameter list has to be changed
// in its wrapper too.
const Routine kRoutines[] = {
    {CliqueTableCode(kCliqueNameTableCompactSlot),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       TAVEL_CHECK_TEXT(false, "this code should never be reached");
       return 0;
     }},
    {CliqueTableCode(kCliqueNameTableStabilizeSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TAVEL_OBJECT_METHOD(s, kCompactNamesOperation); }},
    {CliqueTableCode(kCliqueNameTableCompactNamesSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CliqueNameTable_CompactNames(Ref(s));
       return 0;
     }},
    {CliqueTableCode(kCliqueNameTableInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Both the no-parameters marker and a zero word become a null pointer, which the typed
       // function takes as "none".
       bool none = IsNoInitParameters(a.words[0]) || a.words[0] == 0;
       CliqueNameTable_Init(Ref(s), none ? nullptr : HostPointer<const NewCliqueNameTableParameters*>(a.words[0]));
       return 0;
     }},
    {CliqueTableCode(kCliqueNameTableAddNameSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CliqueNameTable_AddName(Ref(s), HostPointer<const uint8_t*>(a.words[0]));
     }},
    {CliqueTableCode(kCliqueNameTableRemoveNameSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CliqueNameTable_RemoveName(Ref(s), W(a.words[0]));
       return 0;
     }},
    {CliqueTableCode(kCliqueTableStabilizeSlot),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A compaction put off while the names were fastened gets its chance here: this reaches the
       // name table's Stabilize, which compacts.
       return TAVEL_OBJECT_METHOD(CliqueTable_NameTable(Ref(s)).Value(), kStabilizeOperation);
     }},
    {CliqueTableCode(kCliqueTableComputeHashFromKeySlot),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const CliqueKey* key = KeyOf(a.words[0]);
       return key != nullptr ? CliqueNameHash(key->name) : 0;
     }},
    {CliqueTableCode(kCliqueTableComputeHashFromHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       uint8_t name[kNameBufferSize];
       // Has to give the same hash as the key routine for the same name, or a rehash would file
       // entries where lookups do not search. If the offset is bad the name is empty, and the
       // entry hashes as an empty name.
       CliqueNameTable_CopyName(CliqueTable_NameTable(Ref(s)),
                                CliqueTableEntryNameOffset(HostPointer<const uint8_t*>(a.words[0])), name);
       return CliqueNameHash(name);
     }},
    {CliqueTableCode(kCliqueTableKeyMatchesHashEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const CliqueKey* key = KeyOf(a.words[0]);
       const uint8_t* entry = HostPointer<const uint8_t*>(a.words[1]);
       // Names alone do not decide a match, as entries of several kinds may share a name and a
       // bucket.
       if (key == nullptr || key->kind != CliqueTableEntryLocatorKind(entry)) return 0;
       uint8_t name[kNameBufferSize];
       if (!CliqueNameTable_CopyName(CliqueTable_NameTable(Ref(s)), CliqueTableEntryNameOffset(entry), name)) return 0;
       // The comparison starts with the length byte, so names of different length differ at once
       // and the key is not read past its end.
       return std::equal(name, name + name[0] + 1, key->name);
     }},
    {CliqueTableCode(kCliqueTableInitSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool none = IsNoInitParameters(a.words[0]) || a.words[0] == 0;
       CliqueTable_Init(Ref(s), none ? nullptr : HostPointer<const NewHashTableParameters*>(a.words[0]));
       return 0;
     }},
    {CliqueTableCode(kCliqueTableEachCliqueEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The callback and its parameters come in words 2 and 3; word 1 is not read.
       return CliqueTable_EachCliqueEntry(Ref(s), W(a.words[0]) != 0, reinterpret_cast<CliqueEntryFunction>(a.words[2]),
                                          HostPointer<void*>(a.words[3]));
     }},
    {CliqueTableCode(kCliqueNameMovingShellSlot),
     [](ArgumentWord table, A a, uint32_t) -> ArgumentWord {
       return CliqueNameMovingShell(Ref(table), reinterpret_cast<CompactNamesIteratorFunction>(a.words[0]),
                                    Ref(a.words[1]));
     }},
    {CliqueTableCode(kCliqueNameMovingIterateeSlot),
     [](ArgumentWord table, A a, uint32_t) -> ArgumentWord {
       return CliqueNameMovingIteratee(Ref(table), HostPointer<const uint8_t*>(a.words[0]), W(a.words[1]),
                                       W(a.words[2]), HostPointer<const CliqueNameMovingContext*>(a.words[3]));
     }},
    {CliqueTableCode(kCliqueTableAddNameToTableSlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CliqueTable_AddNameToTable(Ref(s), HostPointer<const uint8_t*>(a.words[0]));
     }},
    {CliqueTableCode(kCliqueTableAddCliqueEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the first word is kept as the kind.
       return CliqueTable_AddCliqueEntry(Ref(s), uint8_t(W(a.words[0])), HostPointer<const uint8_t*>(a.words[1]),
                                         HostPointer<uint8_t*>(a.words[2]));
     }},
    {CliqueTableCode(kCliqueTableEachMatchingCliqueEntrySlot),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CliqueTable_EachMatchingCliqueEntry(
           Ref(s), uint8_t(W(a.words[0])), HostPointer<const uint8_t*>(a.words[1]), W(a.words[2]) != 0,
           W(a.words[3]) != 0, reinterpret_cast<MatchingCliqueEntryFunction>(a.words[4]),
           HostPointer<void*>(a.words[5]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"CliqueNameTable_Compact", CliqueTableCode(kCliqueNameTableCompactSlot)},
    {"CliqueNameTable_Stabilize", CliqueTableCode(kCliqueNameTableStabilizeSlot)},
    {"CliqueNameTable_CompactNames", CliqueTableCode(kCliqueNameTableCompactNamesSlot)},
    {"CliqueNameTable_Init", CliqueTableCode(kCliqueNameTableInitSlot)},
    {"CliqueNameTable_AddName", CliqueTableCode(kCliqueNameTableAddNameSlot)},
    {"CliqueNameTable_RemoveName", CliqueTableCode(kCliqueNameTableRemoveNameSlot)},
    {"CliqueTable_Stabilize", CliqueTableCode(kCliqueTableStabilizeSlot)},
    {"CliqueTable_ComputeHashFromKey", CliqueTableCode(kCliqueTableComputeHashFromKeySlot)},
    {"CliqueTable_ComputeHashFromHashEntry", CliqueTableCode(kCliqueTableComputeHashFromHashEntrySlot)},
    {"CliqueTable_KeyMatchesHashEntry", CliqueTableCode(kCliqueTableKeyMatchesHashEntrySlot)},
    {"CliqueTable_Init", CliqueTableCode(kCliqueTableInitSlot)},
    {"CliqueTable_EachCliqueEntry", CliqueTableCode(kCliqueTableEachCliqueEntrySlot)},
    {"CliqueTable_AddNameToTable", CliqueTableCode(kCliqueTableAddNameToTableSlot)},
    {"CliqueTable_AddCliqueEntry", CliqueTableCode(kCliqueTableAddCliqueEntrySlot)},
    {"CliqueTable_EachMatchingCliqueEntry", CliqueTableCode(kCliqueTableEachMatchingCliqueEntrySlot)},
    {"CliqueTable_CliqueNameMovingShell", CliqueTableCode(kCliqueNameMovingShellSlot)},
    {"CliqueTable_CliqueNameMovingIteratee", CliqueTableCode(kCliqueNameMovingIterateeSlot)},
};

}  // namespace

// Registers the wrappers by code and the names that lead to the same codes. A routine to be bound
// by name therefore needs a row in both lists.
void InstallCliqueTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
