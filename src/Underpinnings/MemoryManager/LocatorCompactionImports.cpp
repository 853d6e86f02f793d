/*
 * Takes a volume's import table through the stages of a locator compaction: marking, building the
 * map, renumbering and clearing up. Marking stores the table's offsets in the volume's compaction
 * record, and every later step finds the table there, so it has to come first. It also saves each
 * marked reference inside its own entry. An entry cut off half-way through renumbering therefore
 * still shows both its old and its new value, from which the map can be rebuilt. The passes over
 * entries are callbacks that share an ImportWalk; the final clearing reads the entries list
 * directly.
 */
#include "Underpinnings/MemoryManager/LocatorCompactionImports.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/DataList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/ObjectFramework/CliqueTable.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/Volumes/StorageVolumeCluster.h"
#include "Underpinnings/Volumes/VolumeImportTable.h"

namespace {

constexpr uint32_t kMarkBit = 2;

// The map is keyed by references without the mark: a saved 0x1006 becomes 0x1004 before it is
// added.
uint32_t Unmarked(uint32_t value) { return value & ~kMarkBit; }

// An entry's first reference: component1 of a split run, else component.
uint32_t* FirstReference(uint32_t* component, uint32_t* component1) { return *component1 != 0 ? component1 : component; }

// Reaches the callbacks as their untyped last argument. Only the walk that hands out places sets
// `places`; in the others it is null and must not be followed.
struct ImportWalk {
  const LocatorCompactionData* lcd;
  LocatorCompactionData* places;  // the volume whose next places are handed out
  bool found;
};

using ModifyFunction = EarlyModifyVolumeImportFunction;
using ReadFunction = EarlyVolumeImportFunction;

// A volume with no table on record counts as a completed walk.
bool ModifyEachImport(const LocatorCompactionData& lcd, bool mayMove, ModifyFunction function, ImportWalk& walk) {
  RAMReference table = VolumeImportTableOfRun(lcd);
  if (table.IsNil()) return true;
  return SimpleEarlyModifyEachVolumeImportTableImport(lcd.Heap(), table, mayMove, function, &walk);
}

// Here mayMove is true for just the two walks that add to the map.
bool EachImport(const LocatorCompactionData& lcd, bool mayMove, ReadFunction function, ImportWalk& walk) {
  RAMReference table = VolumeImportTableOfRun(lcd);
  if (table.IsNil()) return true;
  return SimpleEarlyEachVolumeImportTableImport(table, mayMove, function, &walk);
}

// Replaces the entry's references with their marked values and keeps a copy of each that took a
// mark. A reference left unmarked leaves its saved field untouched.
uint32_t MarkAndClone(uint8_t kind, const uint8_t*, uint32_t, uint32_t*, uint32_t*, uint32_t* component,
                      uint32_t* component1, uint32_t* component2, uint32_t* oldComponent1, uint32_t* oldComponent2,
                      void* p) {
  if (kind != dkLocator) return erContinue;
  RAMHeap heap = static_cast<ImportWalk*>(p)->lcd->Heap();
  uint32_t* first = FirstReference(component, component1);
  *first = MarkedReferenceValue(heap, *first);
  // The copy keeps its mark bit, so until renumbering it equals the reference itself;
  // AddUnrenumbered checks for exactly that.
  if (IsMarkedReference(*first)) *oldComponent1 = *first;
  *component2 = MarkedReferenceValue(heap, *component2);
  if (IsMarkedReference(*component2)) *oldComponent2 = *component2;
  return erContinue;
}

// A reference renumbered while its saved value is kept: the pair goes
// into every later piece.
uint32_t AddHalfRenumbered(uint8_t kind, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t component,
                           uint32_t component1, uint32_t component2, uint32_t oldComponent1, uint32_t oldComponent2,
                           void*) {
  if (kind != dkLocator) return erContinue;
  uint32_t first = component1 != 0 ? component1 : component;
  // No mark on the reference but a saved value beside it means it was already rewritten. With
  // 0x2004 in place and 0x1006 saved, the pair added is 0x1004 to 0x2004.
  if (first != 0 && !IsMarkedReference(first) && oldComponent1 != 0)
    AddToLocatorCompactionMap(RAMReference(Unmarked(oldComponent1)), RAMReference(first));
  if (component2 != 0 && !IsMarkedReference(component2) && oldComponent2 != 0)
    AddToLocatorCompactionMap(RAMReference(Unmarked(oldComponent2)), RAMReference(component2));
  return erContinue;
}

uint32_t FindUnrenumbered(uint8_t kind, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t component,
                          uint32_t component1, uint32_t component2, uint32_t, uint32_t, void* p) {
  if (kind != dkLocator) return erContinue;
  // Looks at component even when component1 is the one in use, unlike the callbacks that build the
  // map.
  if (!IsMarkedReference(component) && !IsMarkedReference(component1) && !IsMarkedReference(component2))
    return erContinue;
  static_cast<ImportWalk*>(p)->found = true;
  // One marked reference answers the question, so the walk ends here.
  return erStop;
}

// A reference is its locator's address plus 4: with the next place at 0x2000, the old reference
// maps to 0x2004. The place then advances by one locator, so no two calls share one.
void PlaceNext(LocatorCompactionData& places, uint32_t marked) {
  AddToLocatorCompactionMap(RAMReference(Unmarked(marked)), RAMReference(places.nextAvailableLocator.Value() + 4));
  places.nextAvailableLocator = places.nextAvailableLocator + Locator::size;
}

uint32_t AddUnrenumbered(uint8_t kind, const uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t component,
                         uint32_t component1, uint32_t component2, uint32_t oldComponent1, uint32_t oldComponent2,
                         void* p) {
  if (kind != dkLocator) return erContinue;
  // This is the caller's own record, so the advanced place is still there after the walk ends.
  LocatorCompactionData& places = *static_cast<ImportWalk*>(p)->places;
  uint32_t first = component1 != 0 ? component1 : component;
  // A reference whose saved copy differs could not be paired with its old value once it is
  // rewritten.
  TAVEL_CHECK_TEXT(!IsMarkedReference(first) || first == oldComponent1, "reference1 == oldReference1");
  TAVEL_CHECK_TEXT(!IsMarkedReference(component2) || component2 == oldComponent2, "reference2 == oldReference2");
  if (IsMarkedReference(first)) PlaceNext(places, first);
  if (IsMarkedReference(component2)) PlaceNext(places, component2);
  return erContinue;
}

uint32_t Renumber(uint8_t kind, const uint8_t*, uint32_t, uint32_t*, uint32_t*, uint32_t* component,
                  uint32_t* component1, uint32_t* component2, uint32_t*, uint32_t*, void* p) {
  if (kind != dkLocator) return erContinue;
  RAMHeap heap = static_cast<ImportWalk*>(p)->lcd->Heap();
  // The saved values stay as they are, since AddHalfRenumbered needs them if the pass is cut off
  // after this entry.
  for (uint32_t* word : {component, component1, component2}) *word = RenumberedReferenceValue(heap, *word);
  return erContinue;
}

// The table object's two references: its entries list and its name table.
template <class Slot>
void EachReferenceOfTableObject(const LocatorCompactionData& lcd, Slot slot) {
  RAMReference table = VolumeImportTableOfRun(lcd);
  if (table.IsNil()) return;
  Address fields = Locator::Of(table).DereferenceIfIndirect();
  slot(fields + HashTableFields::hashEntriesOffset);
  slot(fields + CliqueTableFields::cliqueNameTableOffset);
}

}  // namespace

// Goes by the recorded offset and not by the cluster's field, which may carry a mark during a run.
RAMReference VolumeImportTableOfRun(const LocatorCompactionData& lcd) {
  if (lcd.info.IsNil()) return nilObject;
  return OffsetToHandle(lcd.Heap(), lcd.Info().Offset(LocatorCompactionInfo::volumeImportTableOffsetOffset));
}

void MarkAndCloneVolumeImportTableEntries(const LocatorCompactionData& lcd) {
  RAMReference cluster = lcd.VolumeCluster();
  if (cluster.IsNil() || lcd.info.IsNil()) return;
  // Read once: a repeated marking finds the field already marked.
  if (lcd.Info().Offset(LocatorCompactionInfo::volumeImportTableOffsetOffset) == 0) {
    uint32_t table = Board::Load32(Locator::Of(cluster).DereferenceIfIndirect() +
                                   StorageVolumeClusterFields::volumeImportTableOffset);
    // The cluster's field may already be marked, and the locator can only be looked up without the
    // mark.
    RAMReference unmarked(Unmarked(table));
    if (!unmarked.IsNil() && (Locator::Of(unmarked).FlagsAndClass() & Locator::classMask) ==
                                 kRAMVolumeImportTableClass.Value()) {
      // Used without removing a mark, so this has to precede MarkVolumeImportTableObject, which
      // marks this very field.
      RAMReference entries(
          Board::Load32(Locator::Of(unmarked).DereferenceIfIndirect() + HashTableFields::hashEntriesOffset));
      lcd.Info().SetOffset(LocatorCompactionInfo::importEntriesOffsetOffset, HandleToOffset(lcd.Heap(), entries));
      // Written last because it is the field tested above: a reset between the two writes leaves
      // it 0, and both are then made again.
      lcd.Info().SetOffset(LocatorCompactionInfo::volumeImportTableOffsetOffset,
                           HandleToOffset(lcd.Heap(), unmarked));
    }
  }
  // Runs even when the offsets were recorded earlier, so a marking that was cut off covers the
  // remaining entries.
  ImportWalk walk{&lcd, nullptr, false};
  ModifyEachImport(lcd, false, &MarkAndClone, walk);
}

// Depends on the saved values, so it must run before ResetVolumeImportTableEntries clears them.
void AddHalfRenumberedVolumeImportsToMap(const LocatorCompactionData& lcd) {
  ImportWalk walk{&lcd, nullptr, false};
  EachImport(lcd, true, &AddHalfRenumbered, walk);
}

bool FindUnrenumberedVolumeImports(const LocatorCompactionData& lcd) {
  ImportWalk walk{&lcd, nullptr, false};
  EachImport(lcd, false, &FindUnrenumbered, walk);
  return walk.found;
}

// Places are given in walk order, an entry's first reference before its component2.
void AddUnrenumberedVolumeImportsToMap(LocatorCompactionData& lcd) {
  ImportWalk walk{&lcd, &lcd, false};
  EachImport(lcd, true, &AddUnrenumbered, walk);
}

void RenumberMarkedVolumeImportTableEntries(const LocatorCompactionData& lcd) {
  ImportWalk walk{&lcd, nullptr, false};
  ModifyEachImport(lcd, false, &Renumber, walk);
}

void MarkVolumeImportTableObject(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  EachReferenceOfTableObject(lcd, [&](Address slot) { MarkReferenceSlot(heap, slot); });
}

void RenumberVolumeImportTableObject(const LocatorCompactionData& lcd) {
  RAMHeap heap = lcd.Heap();
  EachReferenceOfTableObject(lcd, [&](Address slot) { RenumberReferenceSlot(heap, slot); });
}

void ResetVolumeImportTableEntries(const LocatorCompactionData& lcd) {
  if (VolumeImportTableOfRun(lcd).IsNil()) return;
  // Straight over the entries list: the table's reference to it already
  // names the place it will have. Each word is cleared alone, so a reset
  // on the way leaves a pass that is simply made again.
  RAMReference entries =
      OffsetToHandle(lcd.Heap(), lcd.Info().Offset(LocatorCompactionInfo::importEntriesOffsetOffset));
  if (entries.IsNil()) return;
  BlockExtraList list = ExtraListOfBlock(entries);
  // The entry proper begins 4 bytes into each element: with a stride of 64, entry 2 lies 2 * 64 +
  // 4 = 132 bytes from the list's start. A stride too small for a whole entry would let the writes
  // run into the next element.
  uint32_t stride = Board::Load32(Locator::Of(entries).BlockPointer() + kDataListStrideOffset);
  if (list.first.IsNil() || stride < 4 + volume_import_entry::ramSize) return;
  for (uint32_t i = 0; i < list.count; ++i) {
    Address entry = list.first + i * stride + 4;
    for (uint32_t offset : {volume_import_entry::oldComponent1, volume_import_entry::oldComponent2})
      if (Board::Load32(entry + offset) != 0) Board::Store32(entry + offset, 0);
  }
}
