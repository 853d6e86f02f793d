/*
 * Keeps a volume's import tables, whose entries tell under which component numbers the volume
 * stores a run of a named clique's indices. Insertion first tries to fold a new range into an
 * entry of the same clique through MiniComponentRangeSet, and adds an entry only when none can
 * take it. Ordinary walks go through the clique table's calls, while the early ones read slots
 * straight from memory and judge the entry layout by the table's class. Cleanup copies the
 * entries, zeroes duplicate numberings and those of classes without instances, writes the changed
 * copies back and then removes entries left with no numbering.
 */
#include "Underpinnings/Volumes/VolumeImportTable.h"

#include <algorithm>
#include <vector>

#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/FastenedStack.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/ObjectFramework/ComponentRangeScalarMap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/Volumes/VolumesCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/MainInterchangeCalls.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"

namespace e = volume_import_entry;

// The distance between the stored numbers of two neighbouring clique indices. A locator numbering
// starting at 0x100 gives its third index 0x110, any other kind 0x102.
uint32_t ImportScale(uint8_t kind) { return kind == dkLocator ? 8 : 1; }

// Merging ----------------------------------------------------------------------------------------

namespace {

// One past the last index, in 64 bits so that a range reaching the top of the 32-bit numbers does
// not wrap to a small end and compare wrongly.
uint64_t End(const MiniComponentRange& r) { return uint64_t(r.index) + r.quantity; }
bool Intersect(const MiniComponentRange& a, const MiniComponentRange& b) {
  return a.index < End(b) && b.index < End(a);
}
// Also true for ranges that merely adjoin, as [0, 4) and [4, 6) do. That is enough for joining two
// ranges of one numbering, whereas a conflict between numberings needs a shared index.
bool IntersectOrTouch(const MiniComponentRange& a, const MiniComponentRange& b) {
  return a.index <= End(b) && b.index <= End(a);
}
// Both ranges must have the same origin and overlap or touch: the result keeps a's origin and
// would otherwise cover indices that neither range holds.
MiniComponentRange Union(const MiniComponentRange& a, const MiniComponentRange& b) {
  uint32_t start = std::min(a.index, b.index);
  return {a.origin, start, uint32_t(std::max(End(a), End(b)) - start)};
}

}  // namespace

// Adds the numbering that stores clique index `index` as `stored`. Ranges of one origin that meet
// are joined, so those left are separate runs. An index claimed by two different numberings, or a
// fourth separate run, sets `overlapped`, which is not cleared here and makes WriteInto refuse.
void MiniComponentRangeSet::AddRange(uint32_t stored, uint32_t index, uint32_t quantity) {
  // A stored component of 0 means that no numbering is present, so callers can pass an entry's
  // empty parts without testing them first.
  if (stored == 0 || quantity == 0 || overlapped) return;
  // The origin is the number that index 0 would have, so equal origins mean one continuous
  // numbering. With scale 1, index 0 stored as 100 and index 4 stored as 104 both give 100. The
  // subtraction may wrap below zero; adding the same product back in WriteInto undoes that.
  MiniComponentRange added{stored - index * ImportScale(kind), index, quantity};
  // Conflicts are looked for over the whole set before anything is joined, so a refused range
  // leaves the existing runs as they were.
  for (uint32_t i = 0; i < nMiniRanges; ++i) {
    if (miniRanges[i].origin != added.origin && Intersect(miniRanges[i], added)) {
      overlapped = true;
      return;
    }
  }
  for (uint32_t i = 0; i < nMiniRanges; ++i) {
    if (miniRanges[i].origin != added.origin || !IntersectOrTouch(miniRanges[i], added)) continue;
    miniRanges[i] = Union(miniRanges[i], added);
    // The grown range may now reach later ones of its numbering.
    for (uint32_t j = i + 1; j < nMiniRanges;) {
      // With [0, 2) and [4, 6) held in one numbering, adding [2, 4) first grows the first run to
      // [0, 4), which now touches the second; both become [0, 6) and one slot is freed.
      if (miniRanges[j].origin == added.origin && IntersectOrTouch(miniRanges[i], miniRanges[j])) {
        miniRanges[i] = Union(miniRanges[i], miniRanges[j]);
        // Closing the gap puts the next run at j, so j must not advance after a removal or that
        // run would be skipped.
        for (uint32_t k = j; k + 1 < nMiniRanges; ++k) miniRanges[k] = miniRanges[k + 1];
        --nMiniRanges;
      } else {
        ++j;
      }
    }
    return;
  }
  if (nMiniRanges < 3)
    miniRanges[nMiniRanges++] = added;
  else
    overlapped = true;
}

// Writes the set as one entry: a single run becomes the whole-range numbering, two adjoining runs
// become the first and second part. All refusals come before the first write, so on false the
// entry is unchanged. The entry's package name is not touched, and the old components are written
// as 0.
bool MiniComponentRangeSet::WriteInto(HashEntryAccess entry) const {
  if (overlapped || nMiniRanges == 0 || nMiniRanges == 3) return false;
  uint32_t scale = ImportScale(kind);
  auto first = [&](const MiniComponentRange& r) { return r.origin + r.index * scale; };
  uint32_t words[7] = {};  // quantity, component, quantity1, component1, component2, old1, old2
  uint32_t index;
  if (nMiniRanges == 1) {
    index = miniRanges[0].index;
    words[0] = miniRanges[0].quantity;
    words[1] = first(miniRanges[0]);
  } else {
    const MiniComponentRange& a = miniRanges[0].index < miniRanges[1].index ? miniRanges[0] : miniRanges[1];
    const MiniComponentRange& b = &a == &miniRanges[0] ? miniRanges[1] : miniRanges[0];
    // An entry has one start and one quantity, so it cannot leave out indices between its parts.
    // Runs that overlap never get here; unequal values therefore mean a gap.
    if (End(a) != b.index) return false;
    index = a.index;
    // For example, [0, 4) stored at 100 and [4, 6) stored at 300 give quantity 6, component 0,
    // quantity1 4, component1 100 and component2 300.
    words[0] = a.quantity + b.quantity;
    words[2] = a.quantity;
    words[3] = first(a);
    words[4] = first(b);
  }
  entry.SetWord(e::index, index);
  for (uint32_t i = 0; i < 7; ++i) entry.SetWord(e::quantity + 4 * i, words[i]);
  return true;
}

// Insertion --------------------------------------------------------------------------------------

namespace {


// The range to insert, handed through the walk's untyped parameter; `merged` carries the outcome
// back, since the walk's own result is not used.
struct MergeContext {
  uint8_t kind;
  uint32_t index, quantity, component;
  bool merged = false;
};

// Rebuilds the entry's numberings as a set, adds the new range and writes the set back if it still
// fits one entry. The first entry that accepts ends the walk, so the range is not recorded twice.
uint32_t TryMerge(uint32_t, HashEntryAccess entry, void* parameters) {
  auto* c = static_cast<MergeContext*>(parameters);
  MiniComponentRangeSet set;
  set.kind = c->kind;
  uint32_t index = entry.Word(e::index), quantity = entry.Word(e::quantity), quantity1 = entry.Word(e::quantity1);
  set.AddRange(entry.Word(e::component), index, quantity);
  set.AddRange(entry.Word(e::component1), index, quantity1);
  // The second part starts where the first ends. If the entry is not split, component2 is 0 and
  // AddRange ignores this call whatever the quantity works out to.
  set.AddRange(entry.Word(e::component2), index + quantity1, quantity - quantity1);
  set.AddRange(c->component, c->index, c->quantity);
  if (!set.WriteInto(entry)) return erContinue;
  c->merged = true;
  return erStop;
}

// The offset of a text equal to the package name that an entry already
// uses as its package name, or kNoNameOffset.
struct PackageSearch {
  RAMReference names;
  const uint8_t* packageName;
  uint32_t found = kNoNameOffset;
};

// Compares length-prefixed names. Entries without a package name, and those whose name cannot be
// copied, are passed over.
uint32_t MatchPackageName(uint8_t, const uint8_t*, uint32_t, HashEntryAccess entry, void* parameters) {
  auto* search = static_cast<PackageSearch*>(parameters);
  uint32_t offset = entry.Word(e::packageNameOffset);
  if (offset == kNoNameOffset) return erContinue;
  uint8_t name[kNameBufferSize];
  if (!CliqueNameTable_CopyName(search->names, offset, name)) return erContinue;
  // The lengths first: a stored name longer than the one sought must not
  // be compared past the sought name's end.
  if (name[0] != search->packageName[0] || !std::equal(name + 1, name + name[0] + 1, search->packageName + 1))
    return erContinue;
  search->found = offset;
  return erStop;
}

// Finding a text already in use lets entries of one package share an offset instead of adding the
// name once for each entry. The result is kNoNameOffset when no entry uses the name.
uint32_t FindPackageName(RAMReference table, const uint8_t* packageName) {
  PackageSearch search{CliqueTable_NameTable(table), packageName};
  CliqueTable_EachCliqueEntry(table, false, &MatchPackageName, &search);
  return search.found;
}

}  // namespace

// Records that `quantity` indices of the clique from `index` on are stored from `component` on.
// When an existing entry absorbs the range, that entry keeps its own package name and the one
// given here is ignored. A null or empty package name leaves a new entry with kNoNameOffset.
void RAMVolumeImportTable_InsertImportRange(RAMReference table, uint8_t kind, const uint8_t* cliqueName,
                                            uint32_t quantity, uint32_t index, uint32_t component,
                                            const uint8_t* packageName) {
  if (quantity == 0 || component == 0) return;  // nothing is stored under such a range
  MergeContext merge{kind, index, quantity, component};
  TAVEL_OBJECT_METHOD(table.Value(), kEachMatchingCliqueEntryOperation,
                      Arguments(uint32_t(kind), HostWord(cliqueName), 1u, 0u, reinterpret_cast<ArgumentWord>(&TryMerge),
                                HostWord(&merge)));
  if (merge.merged) return;
  RAMReference names = CliqueTable_NameTable(table);
  uint32_t depth = FastenObject(names);
  uint32_t packageOffset = kNoNameOffset;
  if (packageName != nullptr && packageName[0] > 0) {
    packageOffset = FindPackageName(table, packageName);
    if (packageOffset == kNoNameOffset)
      packageOffset =
          uint32_t(TAVEL_OBJECT_METHOD(table.Value(), kAddNameToTableOperation, Arguments(HostWord(packageName))));
  }
  // Starting from zeros leaves the split and old components empty: a new entry has only a
  // whole-range numbering until a later insertion splits it.
  uint8_t entry[e::ramSize] = {};
  HashEntryAccess access(entry);
  access.SetWord(e::index, index);
  access.SetWord(e::packageNameOffset, packageOffset);
  access.SetWord(e::quantity, quantity);
  access.SetWord(e::component, component);
  TAVEL_OBJECT_METHOD(table.Value(), kAddCliqueEntryOperation,
                      Arguments(uint32_t(kind), HostWord(cliqueName), HostWord(entry)));
  UnfastenObject(depth);
}

// Walks ------------------------------------------------------------------------------------------

namespace {

// The two table classes share their walks and are told apart by entry size: an entry shorter than
// the RAM form has no split.
bool IsROMTable(uint32_t entrySize) { return entrySize < e::ramSize; }

struct EachImportContext {
  RAMReference names;
  bool rom;
  VolumeImportFunction function;
  void* parameters;
};

// Turns a clique entry into the arguments of an import function. An entry without a package passes
// an empty string, not null.
uint32_t EachImportAdapter(uint8_t kind, const uint8_t* name, uint32_t, HashEntryAccess entry, void* parameters) {
  auto* c = static_cast<EachImportContext*>(parameters);
  uint8_t package[kNameBufferSize] = {0};
  uint32_t packageOffset = entry.Word(e::packageNameOffset);
  if (packageOffset != kNoNameOffset) CliqueNameTable_CopyName(c->names, packageOffset, package);
  // As a factor, 0 makes quantity1, component1 and component2 reach the function as zeros for a
  // ROM table, so one function can serve both layouts.
  uint32_t split = c->rom ? 0 : 1;
  // Masking with erContinue means the function can only continue or stop the walk; no other bit of
  // its answer reaches the table.
  return c->function(kind, name, entry.Word(e::index), entry.Word(e::quantity), split * entry.Word(e::quantity1),
                     entry.Word(e::component), split * entry.Word(e::component1),
                     split * entry.Word(e::component2), package, c->parameters) &
         erContinue;
}

}  // namespace

bool VolumeImportTable_EachVolumeImport(RAMReference table, VolumeImportFunction function, void* parameters) {
  bool rom = IsROMTable(ReadWordField(table, HashTableFields::hashEntrySizeOffset));
  EachImportContext context{CliqueTable_NameTable(table), rom, function, parameters};
  return CliqueTable_EachCliqueEntry(table, false, &EachImportAdapter, &context);
}

namespace {

// The entry size of an import table of the volume, by its class; fails
// with iCannotIntegrateVolume for any other class.
uint32_t EarlyImportEntrySize(EarlyVolumeProxy* volume, RAMReference table) {
  int32_t selector;
  if (volume != nullptr) {
    // With a proxy, the volume itself is asked for the table's class; without one, the class comes
    // from the low 20 bits of the table's locator word.
    selector = int32_t(volume->EarlyClassSelectorOfObject(table).Value());
  } else {
    selector = int32_t(Locator::Of(table).FlagsAndClass() & 0xFFFFF);
  }
  if (selector == int32_t(kRAMVolumeImportTableClass.Value())) return e::ramSize;
  if (selector == int32_t(kROMVolumeImportTableClass.Value())) return e::romSize;
  Fail(iCannotIntegrateVolume);
}

// The walk behind both early reading forms. A nil table counts as a finished walk. With `move`
// false the function gets null for the clique name, so only a function that does without names may
// be used that way.
bool EarlyEachImport(EarlyVolumeProxy* volume, RAMReference table, bool move, EarlyVolumeImportFunction function,
                     void* parameters) {
  if (table.IsNil()) return true;
  bool rom = IsROMTable(EarlyImportEntrySize(volume, table));
  return EarlyEachCliqueSlot(volume, table, [&](uint8_t kind, const uint8_t* name, uint32_t, Address entry,
                                                 uint32_t entrySize) {
    // The class gives the smallest entry that holds the words read below; a slot recorded as
    // shorter fails the walk instead of being read past its end.
    if (entrySize < (rom ? e::romSize : e::ramSize)) Fail(iCannotIntegrateVolume);
    auto word = [&](uint32_t offset) { return Board::Load32(entry + offset); };
    uint32_t split = rom ? 0 : 1;
    uint32_t result = function(kind, move ? name : nullptr, word(e::index), word(e::quantity),
                               split * word(e::quantity1), word(e::component), split * word(e::component1),
                               split * word(e::component2), split * word(e::oldComponent1),
                               split * word(e::oldComponent2), parameters);
    return (result & erContinue) != 0;
  });
}

// Only a RAM table can be modified; a ROM one fails. The function may change the seven words from
// the quantity on, but gets the index by value, so an entry's start stays fixed.
bool EarlyModifyEachImport(EarlyVolumeProxy* volume, AtomicWriteState state, RAMReference table, bool move,
                           EarlyModifyVolumeImportFunction function, void* parameters) {
  if (table.IsNil()) return true;
  if (EarlyImportEntrySize(volume, table) != e::ramSize) Fail(iCannotIntegrateVolume);
  // Nothing is allocated here: the new words go straight into the record.
  return EarlyEachCliqueSlot(volume, table, [&](uint8_t kind, const uint8_t* name, uint32_t, Address entry,
                                                 uint32_t entrySize) {
    if (entrySize < e::ramSize) Fail(iCannotIntegrateVolume);
    uint32_t before[7], after[7];
    for (uint32_t i = 0; i < 7; ++i) before[i] = after[i] = Board::Load32(entry + e::quantity + 4 * i);
    // The record's order is quantity, component, quantity1, while the function takes quantity,
    // quantity1, component. This is why &after[2] stands before &after[1]; swapping them would
    // exchange a count with a component number.
    uint32_t result = function(kind, move ? name : nullptr, Board::Load32(entry + e::index), &after[0], &after[2],
                               &after[1], &after[3], &after[4], &after[5], &after[6], parameters);
    // An entry the function left alone costs no write. A changed one goes out as a single atomic
    // write of the whole group, so quantities and components change together.
    if (!std::equal(before, before + 7, after))
      AtomicSeveralWordWrite::AtomicWrite(state, entry + e::quantity, after, e::modifiedBytes);
    return (result & erContinue) != 0;
  });
}

}  // namespace

bool EarlyEachVolumeImportTableImport(EarlyVolumeProxy& volume, RAMReference, RAMReference table, bool move,
                                      EarlyVolumeImportFunction function, void* parameters) {
  return EarlyEachImport(&volume, table, move, function, parameters);
}

// The form without a proxy, for a table whose locator can be read directly.
bool SimpleEarlyEachVolumeImportTableImport(RAMReference table, bool move, EarlyVolumeImportFunction function,
                                            void* parameters) {
  return EarlyEachImport(nullptr, table, move, function, parameters);
}

bool EarlyModifyEachVolumeImportTableImport(EarlyVolumeProxy& volume, AtomicWriteState state, RAMReference,
                                            RAMReference table, bool move, EarlyModifyVolumeImportFunction function,
                                            void* parameters) {
  return EarlyModifyEachImport(&volume, state, table, move, function, parameters);
}

// Without a proxy, the heap supplies its own atomic write state for the changes.
bool SimpleEarlyModifyEachVolumeImportTableImport(RAMHeap heap, RAMReference table, bool move,
                                                  EarlyModifyVolumeImportFunction function, void* parameters) {
  return EarlyModifyEachImport(nullptr, heap.AtomicWriteStateRecord(), table, move, function, parameters);
}

// Undefined imports ------------------------------------------------------------------------------

namespace {

struct UndefinedWalk {
  UndefinedImportFunction function;
  void* parameters;
};

// Reports the parts of an import that the running system does not export. Indices below the
// exported count are defined; each numbering present is cut to what lies above it. An entry with
// several numberings can therefore produce several reports.
uint32_t VisitUndefinedParts(uint8_t kind, const uint8_t* cliqueName, uint32_t index, uint32_t quantity,
                             uint32_t quantity1, uint32_t component, uint32_t component1, uint32_t component2, uint32_t,
                             uint32_t, void* parameters) {
  auto& walk = *static_cast<UndefinedWalk*>(parameters);
  uint32_t exported = 0, first = 0;
  // A clique with no name or no export counts as exporting nothing, so its whole range is
  // reported.
  if (cliqueName == nullptr || MainFindExport(kind, cliqueName, exported, first) == dsNone) exported = 0;
  // Each numbering covers the clique indices [begin, end).
  struct Numbering {
    uint32_t stored;
    uint64_t begin, end;
  };
  // Limiting quantity1 to quantity keeps the split inside the range, so the second part cannot
  // begin after its end. The 64-bit sums do not wrap.
  const uint64_t start = index, split = start + (quantity1 < quantity ? quantity1 : quantity), end = start + quantity;
  const Numbering numberings[] = {{component, start, end}, {component1, start, split}, {component2, split, end}};
  const uint32_t scale = ImportScale(kind);
  for (const Numbering& n : numberings) {
    if (n.stored == 0) continue;
    uint64_t undefined = n.begin > exported ? n.begin : exported;
    if (undefined >= n.end) continue;
    // Take index 2, quantity 6, quantity1 4, component1 100, component2 300, scale 1 and 5
    // exported. The first part covers [2, 6) and reports 103 with count 1; the second covers [6,
    // 8) and reports 300 with count 2.
    uint32_t firstUndefined = n.stored + uint32_t(undefined - n.begin) * scale;
    if (!walk.function(kind, cliqueName, firstUndefined, uint32_t(n.end - undefined), walk.parameters)) return erStop;
  }
  return erContinue;
}

}  // namespace

bool EarlyEachUndefinedImportOnVolume(EarlyVolumeProxy& volume, RAMReference storageVolumeCluster, RAMReference table,
                                      bool, UndefinedImportFunction function, void* parameters) {
  UndefinedWalk walk{function, parameters};
  // Names are requested here because the visitor looks exports up by name; with null names it
  // would report every import as undefined.
  return EarlyEachVolumeImportTableImport(volume, storageVolumeCluster, table, true, &VisitUndefinedParts, &walk);
}

// Package names ----------------------------------------------------------------------------------

void PackageNameToPascalString(const uint8_t* formData, uint32_t formDataSize, uint8_t* buffer) {
  // The data is 16-bit characters, high byte first, so an odd last byte is dropped: 5 bytes give a
  // length of 4. The buffer needs room for the length byte as well as the characters.
  uint32_t size = formDataSize & ~1u;
  if (size > kMaxNameLength) {
    size = kMaxNameLength & ~1u;
    // The character before the cut must not be the first half of a pair.
    uint32_t last = uint32_t(formData[size - 2]) << 8 | formData[size - 1];
    // A value from 0xD800 to 0xDBFF is the first half of a surrogate pair whose second half was
    // cut off. Dropping it too keeps the shortened name valid UTF-16.
    if (last >= 0xD800 && last <= 0xDBFF) size -= 2;
  }
  buffer[0] = uint8_t(size);
  std::copy(formData, formData + size, buffer + 1);
}

std::u16string PascalStringToPackageNameCharacters(const uint8_t* string) {
  std::u16string characters;
  // The length counts bytes, not characters: 4 gives two characters, and so does 5, whose last
  // byte has no partner.
  for (uint32_t i = 0; i + 1 < string[0]; i += 2) characters.push_back(char16_t(string[1 + i] << 8 | string[2 + i]));
  return characters;
}

RAMReference PascalStringToPackageName(const uint8_t* string) {
  return NewTextOfCharacters(PascalStringToPackageNameCharacters(string));
}

// Removing unused imports ----------------------------------------------------------------------

namespace {

// A working copy of one table entry with its hash index, so that numberings can be cleared in
// memory and only changed entries written back.
struct ImportEntry {
  uint32_t index;
  uint8_t bytes[e::ramSize];
  bool changed = false;

  HashEntryAccess Access() { return HashEntryAccess(bytes); }
  uint8_t Kind() const { return bytes[0]; }
  // Part 0: the whole range, 1: the first part, 2: the second part.
  uint32_t NumberingOffset(uint32_t part) const {
    return part == 0 ? e::component : part == 1 ? e::component1 : e::component2;
  }
  uint32_t Stored(uint32_t part) { return Access().Word(NumberingOffset(part)); }
  uint32_t Count(uint32_t part) {
    uint32_t quantity = Access().Word(e::quantity), quantity1 = Access().Word(e::quantity1);
    return part == 0 ? quantity : part == 1 ? quantity1 : quantity - quantity1;
  }
  void Clear(uint32_t part) {
    // Only the component is zeroed. The quantities stay, so the entry's other parts keep their
    // places in the clique.
    Access().SetWord(NumberingOffset(part), 0);
    changed = true;
  }
};

uint32_t CollectEntry(uint32_t index, HashEntryAccess entry, void* parameters) {
  auto* entries = static_cast<std::vector<ImportEntry>*>(parameters);
  ImportEntry copy{index, {}};
  entry.CopyTo(copy.bytes, e::ramSize);
  entries->push_back(copy);
  return erContinue;
}

// An entry goes only when all three numberings are 0; a split entry with one part still in use
// stays.
uint32_t RemoveIfUnnumbered(uint8_t, const uint8_t*, uint32_t, HashEntryAccess entry, void*) {
  bool unnumbered = entry.Word(e::component) == 0 && entry.Word(e::component1) == 0 && entry.Word(e::component2) == 0;
  return unnumbered ? erRemoveContinue : erContinue;
}

// The last component of a numbering, in the map's keys.
uint32_t LastStored(uint8_t kind, uint32_t stored, uint32_t count) {
  // The count must be at least 1, since 0 would give a number below the start. The result is
  // inclusive, like the end of a mapped range.
  return stored + (count - 1) * ImportScale(kind);
}

// Carries the map through the heap walk's untyped parameter.
struct ClassUse {
  ComponentRangeScalarMap* map;
};

// An object with a class number frees the whole mapped run holding it.
uint32_t NoteClassOfObject(RAMReference reference, void* parameters) {
  Locator locator = Locator::Of(reference);
  // Other kinds of locator are not read for a class and free nothing.
  if (locator.Kind() != Locator::kFastDispatchedRAM) return 0;
  // The 21-bit selector; a negative one is a class ID, not a number.
  int32_t selector = int32_t(locator.FlagsAndClass() << 11) >> 11;
  if (selector <= 0) return 0;
  auto* use = static_cast<ClassUse*>(parameters);
  uint32_t begin = 0, end = 0, value = 0;
  // The range's end is inclusive, hence the + 1: an object of class 42 in a run 40 to 44 removes
  // five numbers from 40. Later objects of that run find nothing to remove, and what is left after
  // the walk is unused.
  if (use->map->EnclosingRange(dkClass, uint32_t(selector), begin, end, value))
    use->map->RemoveRange(dkClass, begin, end - begin + 1);
  return 0;
}

}  // namespace

// Drops the numberings the volume no longer needs, in two passes over copies of the entries:
// duplicates first, then classes without instances. Does nothing for a volume low on memory or
// without an import table.
void RemoveUnusedVolumeImportsOnVolume(RAMHeap heap, RAMReference storageVolumeCluster) {
  VolumeRoster roster(BlockClusterFields(storageVolumeCluster).SourceRoster());
  if (!roster.IsNil() && MemoryDevice_LowOnMemory(roster.Container().Value())) return;
  RAMReference table = ReadReferenceField(storageVolumeCluster, StorageVolumeClusterFields::volumeImportTableOffset);
  if (table.IsNil()) return;
  uint32_t depth = FastenObject(table);
  std::vector<ImportEntry> entries;
  TAVEL_OBJECT_METHOD(table.Value(), kEachHashEntryOperation,
                      Arguments(0u, reinterpret_cast<ArgumentWord>(&CollectEntry), HostWord(&entries)));

  // Each numbering in the map under its entry and part, unless a run at
  // least as long already holds its start.
  ComponentRangeScalarMap map;
  for (ImportEntry& entry : entries) {
    for (uint32_t part = 0; part < 3; ++part) {
      // Parts that are empty must be skipped before LastStored, which relies on a count of at
      // least 1.
      uint32_t stored = entry.Stored(part), count = entry.Count(part);
      if (stored == 0 || count == 0) continue;
      DynamicInterchangeKind kind = DynamicInterchangeKind(entry.Kind());
      uint32_t begin = 0, end = 0, value = 0;
      if (map.EnclosingRange(kind, stored, begin, end, value) && end >= LastStored(kind, stored, count)) continue;
      // The value packs the entry's index and the part: entry 7, part 2 is stored as 30, and 30 /
      // 4 and 30 % 4 give them back. Three parts fit in the factor of 4.
      map.AddRange(kind, stored, count, entry.index * 4 + part);
    }
  }
  // Of two entries storing one range, the one the map names keeps it.
  for (ImportEntry& entry : entries) {
    for (uint32_t part = 0; part < 3; ++part) {
      uint32_t stored = entry.Stored(part);
      if (stored == 0) continue;
      uint32_t value = map.Map(DynamicInterchangeKind(entry.Kind()), stored);
      // Comparing only the entry's index means that two numberings within one entry never clear
      // each other.
      if (value != 0 && value / 4 != entry.index) entry.Clear(part);
    }
  }
  // The classes of the heap's objects are in use. Only the class numbers
  // are looked at here: numberings of other kinds are kept.
  ClassUse use{&map};
  // This has to follow the duplicate pass, which looks numberings up in the map, because the heap
  // walk takes the used class runs out of it.
  LocatorPageDirectory(heap.LocatorPageDirectoryAddress()).EachLocatorInHeap(&NoteClassOfObject, &use);
  struct Unused {
    std::vector<uint32_t> values;
  } unused;
  // The values are gathered first and the entries cleared afterwards; the callback has no
  // captures, so the list reaches it through the parameter.
  map.EachMappedRange(
      dkClass,
      [](uint32_t, uint32_t, uint32_t value, void* parameters) -> uint8_t {
        static_cast<Unused*>(parameters)->values.push_back(value);
        return 1;
      },
      &unused);
  for (uint32_t value : unused.values) {
    for (ImportEntry& entry : entries)
      if (entry.index == value / 4) entry.Clear(value % 4);
  }
  // The changes must be in the table before the last walk, which tests the table's own entries and
  // not these copies.
  for (ImportEntry& entry : entries) {
    if (entry.changed)
      TAVEL_OBJECT_METHOD(table.Value(), kWriteHashEntryAtOperation, Arguments(entry.index, HostWord(entry.bytes)));
  }
  UnfastenObject(depth);
  // True is passed here, unlike in the walks that only look for or report entries, because this
  // callback asks for entries to be removed.
  CliqueTable_EachCliqueEntry(table, true, &RemoveIfUnnumbered, nullptr);
}

void RemoveUnusedVolumeImports() {
  EachRAMVolumeRoster(
      [](VolumeRoster roster, void*) -> uint32_t {
        // A roster without a volume cluster has no import table to clean and is passed over.
        RAMReference cluster = roster.VolumeCluster();
        if (!cluster.IsNil()) RemoveUnusedVolumeImportsOnVolume(RAMHeap(roster.GetHeap().GetAddress()), cluster);
        return 0;
      },
      nullptr);
}

// Routines ---------------------------------------------------------------------------------------

namespace {

using namespace hash_table_detail;
using namespace native_routine_table;
using namespace SystemRoutineCode;

// Runs the inherited Init with the entry size that fixes the table's layout. The class number
// names the class whose inherited method is wanted, so each table class passes its own. The
// parameters live on the stack and hold only for the call.
void InitWithEntrySize(ArgumentWord self, ClassNumber classNumber, uint32_t entrySize) {
  NewHashTableParameters parameters{entrySize, kVolumeImportTableLgCount, kVolumeImportTableMinPercentFull,
                                    kVolumeImportTableMaxPercentFull};
  InheritedObjectMethod(classNumber, self, kInitOperation, Arguments(HostWord(&parameters)));
}

// Serves both table classes, since the walk learns the layout from the table's entry size. The
// words are the function and its parameter.
ArgumentWord EachImport(ArgumentWord s, A a, uint32_t) {
  return VolumeImportTable_EachVolumeImport(Ref(s), reinterpret_cast<VolumeImportFunction>(a.words[0]),
                                            HostPointer<void*>(a.words[1]));
}

// Binds routine numbers to code. InsertImportRange appears for the RAM class alone, and its words
// arrive as kind, clique name, quantity, index, component and package name.
const Routine kRoutines[] = {
    {kRAMVolumeImportTable_Init,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InitWithEntrySize(s, kRAMVolumeImportTableClass, e::ramSize);
       return 0;
     }},
    {kRAMVolumeImportTable_InsertImportRange,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       RAMVolumeImportTable_InsertImportRange(Ref(s), uint8_t(W(a.words[0])), HostPointer<const uint8_t*>(a.words[1]),
                                              W(a.words[2]), W(a.words[3]), W(a.words[4]),
                                              HostPointer<const uint8_t*>(a.words[5]));
       return 0;
     }},
    {kRAMVolumeImportTable_EachVolumeImport, &EachImport},
    {kROMVolumeImportTable_Init,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       InitWithEntrySize(s, kROMVolumeImportTableClass, e::romSize);
       return 0;
     }},
    {kROMVolumeImportTable_EachVolumeImport, &EachImport},
};

// Names for the same five routines; a routine added above needs its line here to have a name
// registered.
const RoutineName kRoutineNames[] = {
    {"RAMVolumeImportTable_Init", kRAMVolumeImportTable_Init},
    {"RAMVolumeImportTable_InsertImportRange", kRAMVolumeImportTable_InsertImportRange},
    {"RAMVolumeImportTable_EachVolumeImport", kRAMVolumeImportTable_EachVolumeImport},
    {"ROMVolumeImportTable_Init", kROMVolumeImportTable_Init},
    {"ROMVolumeImportTable_EachVolumeImport", kROMVolumeImportTable_EachVolumeImport},
};

}  // namespace

// Registers the code and the names together, so that the two lists stay in step.
void InstallVolumeImportTableRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
