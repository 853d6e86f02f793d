// A cluster world for the shadow tables and persistent clusters: the
// tables' and the cluster's classes sized, the volume's header written (so
// that the next boot's proxy can read it), a block cluster current, and
// the means of a power-loss test: a snapshot of the whole volume (records
// and heap) to start every cut from, and the part of a reboot that replays
// the volume's atomic-write journal.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "ClassWorldFixture/ClusterWorld.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/AtomicWrite.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectFormats.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/PersistentClusterFields.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"

namespace persistent_test {

inline constexpr ClassNumber kThingClass{1390};

template <class... Values>
uint32_t Send(RAMReference object, OperationNumber operation, Values... values) {
  return uint32_t(ObjectMethod(object.Value(), operation, Arguments(values...)));
}

class PersistentWorld {
 public:
  static constexpr uint32_t kHeapSize = 0x80000;
  static constexpr uint32_t kVolumeSize = ClusterWorld::kRecordsSize + kHeapSize;

  PersistentWorld() {
    InstallSystemExceptions(world.classes.World());
    world.SetFixedWords(kShadowTableClass, ShadowTableFields::size / 4);
    world.SetFixedWords(kPristineTableClass, ShadowTableFields::size / 4);
    world.SetFixedWords(kPersistentClusterClass, PersistentClusterFields::size / 4);
    world.classes.DefineClass(kThingClass, {.precedence = {1}});
    world.SetFixedWords(kThingClass, 0);
    InitRAMVolumeHeader(world.region, kVolumeSize, world.heap, world.volume);
    plain = world.NewCluster();
    gCurrentCluster = plain;
  }

  RAMReference NewTable(ClassNumber k, RAMReference near) { return Object_NewNear(k, near, 0); }
  // Gives the class these fixed words: the abbreviated class holds the word
  // count, then two formats to a byte, the even word's in the high nibble.
  void SetFixedFormat(ClassNumber classNumber, const std::vector<WordFormat>& formats) {
    uint32_t n = uint32_t(formats.size());
    RAMReference abbreviated = world.classes.World().NewObject(ClassNumber(1127), 1 + (n + 1) / 2);
    Address data = Locator::Of(abbreviated).BlockPointer();
    Board::Store8(data, uint8_t(n));
    for (uint32_t i = 0; i < n; i += 2) {
      uint8_t high = uint8_t(uint8_t(formats[i]) << 4);
      uint8_t low = i + 1 < n ? uint8_t(formats[i + 1]) : 0;
      Board::Store8(data + 1 + i / 2, uint8_t(high | low));
    }
    Object_SetAbbreviatedClassEntry(classNumber, abbreviated);
  }
  // A plain object of the cluster, of `size` bytes.
  RAMReference NewThing(RAMReference cluster, uint32_t size = 8) { return world.AddObject(cluster, size, kThingClass); }
  // n references that name free locators: locators of the cluster given
  // back to their page (another one keeps the page alive). The next
  // locators the cluster takes are these again.
  std::vector<uint32_t> FreeLocators(RAMReference cluster, uint32_t n) {
    NewThing(cluster);
    std::vector<uint32_t> freed;
    for (uint32_t i = 0; i < n; ++i) freed.push_back(NewThing(cluster).Value());
    for (uint32_t reference : freed) {
      world.heap.DestroyRelocatableBlock(RAMReference(reference));
      DirectoryOf(world.heap).ReleaseLocator(Locator::Of(RAMReference(reference)));
    }
    return freed;
  }

  // The whole volume, records and heap, as bytes.
  std::vector<std::byte> Snapshot() const {
    std::vector<std::byte> bytes(kVolumeSize);
    std::memcpy(bytes.data(), Board::HostPointer(world.region), kVolumeSize);
    return bytes;
  }
  void Restore(const std::vector<std::byte>& bytes) const {
    std::memcpy(Board::HostPointer(world.region), bytes.data(), kVolumeSize);
  }
  AtomicWriteState Journal() const { return world.heap.AtomicWriteStateRecord(); }
  // The next boot's first step for this volume: a pending atomic write is
  // done again from its record.
  void ReplayJournal() const {
    ASSERT_EQ(FinishPendingAtomicWrite(Journal(), PrimordialHeapProxy(world.region)), 1u);
    ASSERT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
  }

  ClusterWorld world{kHeapSize};
  RAMReference plain;
};

// The entries of a table as {new, old} pairs, empty ones included.
inline std::vector<DoubleWord> Entries(RAMReference table) {
  std::vector<DoubleWord> entries;
  for (uint32_t i = 0; i < ShadowTable_Count(table); ++i) {
    ShadowTableEntry entry = ShadowTable_EntryAt(table, i);
    entries.push_back({entry.NewGeneration().Value(), entry.OldGeneration().Value()});
  }
  return entries;
}

// Writes entries by hand after the table's count (no growth).
inline void AppendEntries(RAMReference table, const std::vector<DoubleWord>& entries) {
  for (const DoubleWord& e : entries) {
    ShadowTable_MakeRoomForEntry(table);
    ShadowTableEntry entry(AllocateNewShadowEntryPrologue(table));
    entry.SetNewGeneration(RAMReference(e.word1));
    entry.SetOldGeneration(RAMReference(e.word2));
  }
}

}  // namespace persistent_test
