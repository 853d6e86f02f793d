#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/NativeRangeMaps.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

constexpr uint32_t kMaxExceptions = 32;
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

// Every reference slot that the page pass visits on one page: the data
// words of indirect locators, the reference words of RAM objects, and the
// page's cluster.
template <class Slot>
void EachReferenceSlotOfPage(LocatorPageDirectory directory, int32_t index, Slot slot) {
  LocatorPage page = directory.LocatorFromPageIndex(index);
  for (uint32_t n = 0; n < kLocatorsPerPage; ++n) {
    Locator locator = page.LocatorAt(n);
    if (locator.Kind() == Locator::kIndirect) {
      slot(locator.GetAddress() + Locator::dataOffset);
    } else if (locator.Kind() == Locator::kFastDispatchedRAM) {
      if (SkippedByPagePass(locator.FlagsAndClass() & 0xFFFFF)) continue;
      if (MovableBlock::FromData(locator.BlockPointer()).Header().Incomplete()) continue;
      EachReferenceWordOfObject(locator.Reference(), slot);
    }
  }
  slot(directory.PageDirectoryEntryFromIndex(index).GetAddress() + PageDirectoryEntry::clusterOffset);
}

template <class Slot>
void EachReferenceSlotOfVolume(const LocatorCompactionData& lcd, Slot slot) {
  LocatorPageDirectory directory = DirectoryOf(lcd.Heap());
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index)
    if (!directory.PageDirectoryEntryFromIndex(index).Cluster().IsNil()) EachReferenceSlotOfPage(directory, index, slot);
  if (!lcd.roster.IsNil()) slot(lcd.roster + VolumeRoster::containerOffset);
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

}  // namespace

void RegisterLocatorCompactionException(RAMReference* slot) {
  for (uint32_t i = 0; i < numExceptionSlots; ++i)
    if (exceptionSlots[i] == slot) return;
  TAVEL_CHECK_TEXT(numExceptionSlots < kMaxExceptions, "numExceptions < maxExceptions");
  if (numExceptionSlots < kMaxExceptions) exceptionSlots[numExceptionSlots++] = slot;
}

void ForgetLocatorCompactionExceptions() { numExceptionSlots = 0; }

bool IsMarkedReference(uint32_t value) { return (value & kRAMReferenceMask) == (4 | kMarkBit); }

void MarkReferenceSlot(RAMHeap heap, Address slot) {
  uint32_t value = Board::Load32(slot);
  if ((value & kRAMReferenceMask) != 4 || !InMovablePartOfHeap(heap, RAMReference(value))) return;
  if (LocatorPage::IsFreeLocator(Locator::Of(RAMReference(value)))) {
    Board::Store32(slot, 0);
  } else {
    Board::Store32(slot, value | kMarkBit);
  }
}

void RenumberReferenceSlot(RAMHeap heap, Address slot) {
  uint32_t value = Board::Load32(slot);
  if (!IsMarkedReference(value)) return;
  RAMReference unmarked(value & ~kMarkBit);
  if (!InMovablePartOfHeap(heap, unmarked)) return;
  RAMReference mapped = MapLocatorReference(unmarked);
  if (!mapped.IsNil()) Board::Store32(slot, mapped.Value());
}

RAMReference MapLocatorReference(RAMReference reference) {
  if (mapRecord.IsNil()) return nilObject;
  uint32_t mapped = Map().Map(Rotate(reference.Value()));
  return mapped == 0 ? nilObject : RAMReference(Unrotate(mapped));
}

uint32_t LocatorCompactionMapPieces() { return mapPieces; }

void DiscardLocatorCompactionMap() {
  if (mapRecord.IsNil()) return;
  Map().clear();
  Native::Delete(mapRecord);
  mapRecord = kNilAddress;
}

void MarkAllReferences() {
  EachRAMVolumeOfRun([](const LocatorCompactionData& lcd) {
    RAMHeap heap = lcd.Heap();
    EachReferenceSlotOfVolume(lcd, [&](Address slot) { MarkReferenceSlot(heap, slot); });
  });
}

void RenumberMarkedReferences(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  EachReferenceSlotOfVolume(lcd, [&](Address slot) { RenumberReferenceSlot(heap, slot); });
}

bool MakeMapInPiecesAndCall(void (*function)(const LocatorCompactionData& lcd)) {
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
        EachClusterInLocatorCompactionOrder(lcd, &AddToMapForCluster, &piece);
      } catch (const MapPieceFull&) {
        full = true;
        startVolume = v;
      }
    }
    if (full && piece.added == 0) {
      // Not a single place fits: pieces would repeat without end.
      DiscardLocatorCompactionMap();
      return false;
    }
    EachRAMVolumeOfRun(function);
    if (!full) break;
    DiscardLocatorCompactionMap();
  }
  if (mapPieces > 1) DiscardLocatorCompactionMap();
  return true;
}

void MarkExceptions() {
  EachRAMVolumeOfRun([](const LocatorCompactionData& lcd) {
    if (!lcd.roster.IsNil()) MarkReferenceSlot(lcd.Heap(), lcd.roster + VolumeRoster::volumeClusterOffset);
  });
  // Registered slots are host words: marked and renumbered like the
  // stored ones, against the main RAM volume of the run.
  if (locatorCompactionNumVolumes == 0) return;
  RAMHeap heap = locatorCompactionVolumes[0].Heap();
  for (uint32_t i = 0; i < numExceptionSlots; ++i) {
    uint32_t value = exceptionSlots[i]->Value();
    if ((value & kRAMReferenceMask) != 4 || !InMovablePartOfHeap(heap, RAMReference(value))) continue;
    *exceptionSlots[i] = LocatorPage::IsFreeLocator(Locator::Of(RAMReference(value))) ? nilObject
                                                                                      : RAMReference(value | kMarkBit);
  }
}

void RenumberExceptions(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  if (!lcd.roster.IsNil()) RenumberReferenceSlot(heap, lcd.roster + VolumeRoster::volumeClusterOffset);
  if (&lcd != &locatorCompactionVolumes[0]) return;
  for (uint32_t i = 0; i < numExceptionSlots; ++i) {
    uint32_t value = exceptionSlots[i]->Value();
    if (!IsMarkedReference(value)) continue;
    RAMReference mapped = MapLocatorReference(RAMReference(value & ~kMarkBit));
    if (!mapped.IsNil()) *exceptionSlots[i] = mapped;
  }
}
