#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/LocatorCompactionHashKeys.h"
#include "Underpinnings/MemoryManager/LocatorCompactionImports.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryException.h"
#include "Underpinnings/ObjectFramework/World.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference locatorCompactionInterchangeEntries = nilObject;

namespace {

constexpr uint32_t kMaxExceptions = 64;
TAVEL_SYSTEM_GLOBAL constinit RAMReference* exceptionSlots[kMaxExceptions] = {};
TAVEL_SYSTEM_GLOBAL constinit uint32_t numExceptionSlots = 0;
// The map's record (a native block), nil while there is none.
TAVEL_SYSTEM_GLOBAL constinit Address mapRecord = kNilAddress;
TAVEL_SYSTEM_GLOBAL constinit uint32_t mapPieces = 0;

constexpr uint32_t kRAMReferenceMask = 0x80000007;
constexpr uint32_t kMarkBit = 2;

constexpr uint32_t Rotate(uint32_t r) { return (r >> 3) | (r << 29); }
constexpr uint32_t Unrotate(uint32_t x) { return (x << 3) | (x >> 29); }

// The classes whose contents the page pass leaves alone: the lists the
// rewriting reads (renumbered with the exceptions or rebuilt afterwards)
// and the import table.
bool SkippedByPagePass(uint32_t classNumber) {
  switch (classNumber) {
    case 0:
    case 17:    // ClusterList
    case 1101:  // ClassList
    case 1127:  // abbreviated class
    case 1330:  // RAMVolumeImportTable
      return true;
    default:
      return false;
  }
}

bool IsObjectWordFormat(uint32_t format) { return format == strongObjectWord || format == weakObjectWord; }

// Calls slot(address) for every reference word of the object: the fixed
// part's and the extra runs' words whose format is an object word.
template <class Slot>
void EachReferenceWordOfObject(RAMReference object, Slot slot) {
  ObjectWordsFormat format;
  bool extra = Object_ObjectFormat(object, format);
  Address data = Locator::Of(object).BlockPointer();
  for (int32_t word = 0; word < format.fixedFormat.numWords; ++word)
    if (IsObjectWordFormat(format.fixedFormat.wordFormats[word])) slot(data + 4 * uint32_t(word));
  if (!extra) return;
  const ObjectExtraFormat& runs = format.extraFormat;
  for (int32_t r = 0; r < runs.numRuns; ++r) {
    const ExtraFormatRun& run = runs.runs[r];
    if (!IsObjectWordFormat(run.format)) continue;
    Address first = data + uint32_t(runs.extraOffset) + run.offset;
    for (uint32_t k = 0; k < run.count; ++k) slot(first + k * run.stride);
  }
}

// Closed hash tables keep offsets of locators as keys, not references.
bool IsClosedHashTable(uint32_t classNumber) {
  return classNumber == kClosedObjectHashTableClass.Value() || classNumber == kClosedShadowedHashTableClass.Value();
}

// Every reference slot that the page pass visits on one page: the data
// words of indirect locators, the reference words of RAM objects, and the
// page's cluster; the closed hash tables go to `table`.
template <class Slot, class Table>
void EachReferenceSlotOfPage(LocatorPageDirectory directory, int32_t index, Slot slot, Table table) {
  LocatorPage page = directory.LocatorFromPageIndex(index);
  for (uint32_t n = 0; n < kLocatorsPerPage; ++n) {
    Locator locator = page.LocatorAt(n);
    if (locator.Kind() == Locator::kIndirect) {
      slot(locator.GetAddress() + Locator::dataOffset);
    } else if (locator.Kind() == Locator::kFastDispatchedRAM) {
      uint32_t classNumber = locator.FlagsAndClass() & Locator::classMask;
      if (SkippedByPagePass(classNumber)) continue;
      if (MovableBlock::FromData(locator.BlockPointer()).Header().Incomplete()) continue;
      if (IsClosedHashTable(classNumber)) {
        table(locator.Reference());
      } else {
        EachReferenceWordOfObject(locator.Reference(), slot);
      }
    }
  }
  slot(directory.PageDirectoryEntryFromIndex(index).GetAddress() + PageDirectoryEntry::clusterOffset);
}

template <class Slot, class Table>
void EachReferenceSlotOfVolume(const LocatorCompactionData& lcd, Slot slot, Table table) {
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index)
    if (!directory.PageDirectoryEntryFromIndex(index).Cluster().IsNil())
      EachReferenceSlotOfPage(directory, index, slot, table);
  if (!lcd.roster.IsNil()) slot(lcd.roster + VolumeRoster::containerOffset);
}

// The component word of every live locator entry of the system's dynamic
// interchange table (none during the recoveries, which run before it
// exists). The entries lie in its data list: a header word (bit 31:
// deleted), then the entry.
template <class Slot>
void EachInterchangeLocatorSlot(Slot slot) {
  RAMReference entries = locatorCompactionInterchangeEntries;
  if (entries.IsNil()) return;
  BlockExtraList list = ExtraListOfBlock(entries);
  uint32_t stride = Board::Load32(Locator::Of(entries).BlockPointer() + kDataListStrideOffset);
  for (uint32_t i = 0; i < list.count; ++i) {
    Address header = list.first + i * stride;
    if ((Board::Load32(header) & kHashEntryDeletedBit) != 0) continue;
    Address entry = header + 4;
    if (Board::Load8(entry) != dkLocator) continue;
    slot(entry + DynamicInterchangeEntryFields::componentOffset);
  }
}

// ---- The map -------------------------------------------------------------------------------------

NativeIncrementalRangeMap Map() { return NativeIncrementalRangeMap(mapRecord); }

// What the new-handler throws while a piece grows: the piece ends there.
struct MapPieceFull {};
[[noreturn]] void EndPieceOnFullHeap() { throw MapPieceFull{}; }

// False when not even the map's record can be had.
bool CreateMap() {
  Native::NewHandler previous = Native::set_new_handler(&EndPieceOnFullHeap);
  try {
    mapRecord = Native::New(NativeIncrementalRangeMap::recordSize);
  } catch (const MapPieceFull&) {
    mapRecord = kNilAddress;
  }
  Native::set_new_handler(previous);
  if (mapRecord.IsNil()) return false;
  Map().Initialize(true);
  return true;
}

void AddToMap(RAMReference from, RAMReference to) {
  Native::NewHandler previous = Native::set_new_handler(&EndPieceOnFullHeap);
  try {
    Map().AddSingleElement(Rotate(from.Value()), Rotate(to.Value()));
  } catch (...) {
    Native::set_new_handler(previous);
    throw;
  }
  Native::set_new_handler(previous);
}

struct PieceState {
  LocatorCompactionData* lcd;
  Address resume;     // the locator the piece starts with, nil for none
  uint32_t added;     // pairs added to this piece
};

uint32_t AddToMapForCluster(RAMReference cluster, void* p) {
  auto* piece = static_cast<PieceState*>(p);
  LocatorCompactionData& lcd = *piece->lcd;
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  int32_t page = FirstMovablePageOfCluster(directory, cluster);
  if (page == nullPageIndex) return 0;
  bool counted = piece->resume.IsNil();
  for (; page != nullPageIndex; page = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex()) {
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
      if (!piece->resume.IsNil()) {
        if (locator.GetAddress() != piece->resume) continue;
        piece->resume = kNilAddress;
        counted = true;
      }
      if (LocatorPage::IsFreeLocator(locator)) continue;
      try {
        AddToMap(locator.Reference(), RAMReference(lcd.nextAvailableLocator.Value() + 4));
      } catch (const MapPieceFull&) {
        piece->resume = locator.GetAddress();
        throw;
      }
      ++piece->added;
      lcd.nextAvailableLocator = lcd.nextAvailableLocator + Locator::size;
    }
  }
  if (!counted) return 0;
  // The next cluster starts on the page after this one's last place; a
  // cluster with movable pages but no used locator still takes one page.
  uint32_t used = (lcd.nextAvailableLocator - lcd.nextAvailablePageForClusterStart) / Locator::size;
  uint32_t pages = used == 0 ? 1 : (used + kLocatorsPerPage - 1) / kLocatorsPerPage;
  lcd.nextAvailablePageForClusterStart = lcd.nextAvailablePageForClusterStart + pages * kLocatorPageSize;
  lcd.nextAvailableLocator = lcd.nextAvailablePageForClusterStart;
  return 0;
}

Address FirstMovableLocator(RAMHeap heap) {
  LocatorPageDirectory directory = DirectoryOf(heap);
  int32_t index = 0;
  while (index < int32_t(directory.NumLocatorPages()) && directory.PageDirectoryEntryFromIndex(index).Immovable())
    ++index;
  return directory.LocatorFromPageIndex(index).GetAddress();
}

template <class Visit>
void EachRAMVolumeOfRun(Visit visit) {
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i)
    if (!locatorCompactionVolumes[i].isROM) visit(locatorCompactionVolumes[i]);
}

// The elements of an object list (a count in the low 24 bits of its first
// word, then the elements), read through the list's unmarked reference.
template <class Slot>
void EachObjectListElement(RAMReference list, Slot slot) {
  RAMReference unmarked(list.Value() & ~kMarkBit);
  if (unmarked.IsNil() || (unmarked.Value() & kRAMReferenceMask) != 4) return;
  Address data = Locator::Of(unmarked).DereferenceIfIndirect();
  uint32_t count = Board::Load32(data) & ObjectExtraListFormat::numElementsMask;
  for (uint32_t k = 0; k < count; ++k) slot(data + 4 + 4 * k);
}

// The host words that hold references the rewriting reads: the system's
// own globals, in their order, then the slots other subsystems registered.
template <class Visit>
void EachHostException(Visit visit) {
  RAMReference* const core[] = {&gAllPackagesList, &gOutOfMemoryException, &mainDynamicInterchangeTable,
                                &classList,        &abbreviatedClassList,  &directDispatchObjectList};
  for (RAMReference* slot : core) visit(slot);
  for (uint32_t i = 0; i < numExceptionSlots; ++i) visit(exceptionSlots[i]);
}

// The page indirections of a ROM volume's roster: references to the first
// locators of the RAM pages that stand in for its pages.
template <class Slot>
void EachPageIndirection(const LocatorCompactionData& lcd, Slot slot) {
  ROMVolumeRoster roster(lcd.roster);
  Address array(Board::Load32(lcd.roster + ROMVolumeRoster::pageIndirectionArrayOffset));
  if (array.IsNil()) return;
  for (uint32_t k = 0; k < roster.NPageIndirections(); ++k) slot(array + 4 * k);
}

// The second phase: an import entry that still holds a marked reference
// after every piece of the first names a locator that no cluster placed;
// one more map gives those references places after the volume's clusters
// (or the run stops for this boot when not even that map fits).
bool AddUnrenumberedImports(void (*function)(const LocatorCompactionData& lcd)) {
  bool any = false;
  EachRAMVolumeOfRun([&](const LocatorCompactionData& lcd) { any = any || FindUnrenumberedVolumeImports(lcd); });
  if (!any) return true;
  DiscardLocatorCompactionMap();
  if (!CreateMap()) return false;
  ++mapPieces;
  try {
    EachRAMVolumeOfRun([](LocatorCompactionData& lcd) { AddUnrenumberedVolumeImportsToMap(lcd); });
  } catch (const MapPieceFull&) {
    DiscardLocatorCompactionMap();
    return false;
  }
  EachRAMVolumeOfRun(function);
  return true;
}

}  // namespace

void RegisterLocatorCompactionException(RAMReference* slot) {
  for (uint32_t i = 0; i < numExceptionSlots; ++i)
    if (exceptionSlots[i] == slot) return;
  TAVEL_CHECK_TEXT(numExceptionSlots < kMaxExceptions, "numExceptions < maxExceptions");
  if (numExceptionSlots < kMaxExceptions) exceptionSlots[numExceptionSlots++] = slot;
}

void ForgetLocatorCompactionExceptions() { numExceptionSlots = 0; }

bool IsMarkedReference(uint32_t value) { return (value & kRAMReferenceMask) == (4 | kMarkBit); }

uint32_t MarkedReferenceValue(RAMHeap heap, uint32_t value) {
  if ((value & kRAMReferenceMask) != 4 || !InMovablePartOfHeap(heap, RAMReference(value))) return value;
  return LocatorPage::IsFreeLocator(Locator::Of(RAMReference(value))) ? 0 : value | kMarkBit;
}

uint32_t RenumberedReferenceValue(RAMHeap heap, uint32_t value) {
  if (!IsMarkedReference(value)) return value;
  RAMReference unmarked(value & ~kMarkBit);
  if (!InMovablePartOfHeap(heap, unmarked)) return value;
  RAMReference mapped = MapLocatorReference(unmarked);
  return mapped.IsNil() ? value : mapped.Value();
}

void MarkReferenceSlot(RAMHeap heap, Address slot) {
  uint32_t value = Board::Load32(slot);
  uint32_t marked = MarkedReferenceValue(heap, value);
  if (marked != value) Board::Store32(slot, marked);
}

void RenumberReferenceSlot(RAMHeap heap, Address slot) {
  uint32_t value = Board::Load32(slot);
  uint32_t renumbered = RenumberedReferenceValue(heap, value);
  if (renumbered != value) Board::Store32(slot, renumbered);
}

RAMReference MapLocatorReference(RAMReference reference) {
  if (mapRecord.IsNil()) return nilObject;
  uint32_t mapped = Map().Map(Rotate(reference.Value()));
  return mapped == 0 ? nilObject : RAMReference(Unrotate(mapped));
}

void AddToLocatorCompactionMap(RAMReference from, RAMReference to) { AddToMap(from, to); }

BlockExtraList ExtraListOfBlock(RAMReference object) {
  Locator locator = Locator::Of(object);
  Address data = locator.BlockPointer();
  if (!CommonHeader::OfData(data).ExtraIsListBlock()) return {kNilAddress, 0};
  Address header = data + Object_FixedSizeByClassNumber(ClassNumber(locator.FlagsAndClass() & Locator::classMask));
  return {header + 4, Board::Load32(header) & ObjectExtraListFormat::numElementsMask};
}

uint32_t LocatorCompactionMapPieces() { return mapPieces; }

void DiscardLocatorCompactionMap() {
  if (mapRecord.IsNil()) return;
  Map().clear();
  Native::Delete(mapRecord);
  mapRecord = kNilAddress;
}

void MarkAllReferences() {
  if (locatorCompactionNumVolumes == 0) return;
  RAMHeap main = locatorCompactionVolumes[0].Heap();
  EachInterchangeLocatorSlot([&](Address slot) { MarkReferenceSlot(main, slot); });
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i) {
    const LocatorCompactionData& lcd = locatorCompactionVolumes[i];
    RAMHeap heap = lcd.Heap();
    if (lcd.isROM) {
      EachPageIndirection(lcd, [&](Address slot) { MarkReferenceSlot(heap, slot); });
      continue;
    }
    // The import table first: the volume cluster's reference to it is
    // marked with the pages.
    MarkAndCloneVolumeImportTableEntries(lcd);
    EachReferenceSlotOfVolume(
        lcd, [&](Address slot) { MarkReferenceSlot(heap, slot); }, &MarkHashTableKeys);
  }
}

void RenumberMarkedReferences(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  RenumberMarkedVolumeImportTableEntries(lcd);
  EachReferenceSlotOfVolume(
      lcd, [&](Address slot) { RenumberReferenceSlot(heap, slot); },
      [&](RAMReference table) {
        RenumberHashTableKeys(heap, table);
        ReprobeHashTableKeys(heap, table);
      });
  if (&lcd != &locatorCompactionVolumes[0]) return;
  // What the main RAM volume renumbers for the whole system.
  EachInterchangeLocatorSlot([&](Address slot) { RenumberReferenceSlot(heap, slot); });
  for (uint32_t i = 0; i < locatorCompactionNumVolumes; ++i)
    if (locatorCompactionVolumes[i].isROM)
      EachPageIndirection(locatorCompactionVolumes[i], [&](Address slot) { RenumberReferenceSlot(heap, slot); });
}

bool MakeMapInPiecesAndCall(void (*function)(const LocatorCompactionData& lcd), bool withImports) {
  if (!mapRecord.IsNil()) {
    EachRAMVolumeOfRun(function);
    return true;
  }
  EachRAMVolumeOfRun([](LocatorCompactionData& lcd) {
    lcd.nextAvailableLocator = lcd.nextAvailablePageForClusterStart = FirstMovableLocator(lcd.Heap());
  });
  mapPieces = 0;
  uint32_t startVolume = 0;
  PieceState piece{nullptr, kNilAddress, 0};
  for (;;) {
    if (!CreateMap()) return false;
    ++mapPieces;
    piece.added = 0;
    bool full = false;
    for (uint32_t v = startVolume; v < locatorCompactionNumVolumes && !full; ++v) {
      LocatorCompactionData& lcd = locatorCompactionVolumes[v];
      if (lcd.isROM) continue;
      piece.lcd = &lcd;
      try {
        if (withImports) AddHalfRenumberedVolumeImportsToMap(lcd);
        EachClusterInLocatorCompactionOrder(lcd, &AddToMapForCluster, &piece);
      } catch (const MapPieceFull&) {
        full = true;
        startVolume = v;
      }
    }
    // A piece must place a locator: pieces would repeat without end.
    if (full && piece.added == 0) {
      DiscardLocatorCompactionMap();
      return false;
    }
    EachRAMVolumeOfRun(function);
    if (!full) break;
    DiscardLocatorCompactionMap();
  }
  if (withImports && !AddUnrenumberedImports(function)) return false;
  if (mapPieces > 1) DiscardLocatorCompactionMap();
  return true;
}

void MarkExceptions() {
  EachRAMVolumeOfRun([](const LocatorCompactionData& lcd) {
    MarkVolumeImportTableObject(lcd);
    if (!lcd.roster.IsNil()) MarkReferenceSlot(lcd.Heap(), lcd.roster + VolumeRoster::volumeClusterOffset);
  });
  if (locatorCompactionNumVolumes == 0) return;
  // The system's lists and globals belong to the main RAM volume, the first.
  RAMHeap heap = locatorCompactionVolumes[0].Heap();
  // A repeated pass must not read the lists through marked references.
  if (!IsMarkedReference(classList.Value())) {
    EachObjectListElement(classList, [&](Address slot) { MarkReferenceSlot(heap, slot); });
    EachObjectListElement(abbreviatedClassList, [&](Address slot) { MarkReferenceSlot(heap, slot); });
  }
  EachHostException([&](RAMReference* slot) { *slot = RAMReference(MarkedReferenceValue(heap, slot->Value())); });
}

void RenumberExceptions(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  RenumberVolumeImportTableObject(lcd);
  if (!lcd.roster.IsNil()) RenumberReferenceSlot(heap, lcd.roster + VolumeRoster::volumeClusterOffset);
  if (&lcd != &locatorCompactionVolumes[0]) return;
  // A list is read where it lies now: through its reference while that is
  // still marked or names an unmoving place. So the reference itself is
  // renumbered only once no element is left for a later piece of the map.
  bool listsPending = false;
  for (RAMReference list : {classList, abbreviatedClassList}) {
    if (!IsMarkedReference(list.Value()) && InMovablePartOfHeap(heap, list)) continue;
    EachObjectListElement(list, [&](Address slot) {
      RenumberReferenceSlot(heap, slot);
      listsPending = listsPending || IsMarkedReference(Board::Load32(slot));
    });
  }
  EachHostException([&](RAMReference* slot) {
    if (listsPending && (slot == &classList || slot == &abbreviatedClassList)) return;
    *slot = RAMReference(RenumberedReferenceValue(heap, slot->Value()));
  });
}
