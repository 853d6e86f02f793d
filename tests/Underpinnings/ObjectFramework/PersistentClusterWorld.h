// A persistent cluster in the cluster world, kept and committed, with the
// helpers its tests share: objects in each generation, writes through the
// write hitch, the tables as pairs, and the part of the next boot that
// concerns the cluster short of the whole bring-up (the journal replayed,
// the uncommitted locators early-deleted, then the restarted commit or the
// abort, as the volume's shutdown state says).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "PersistentWorld.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace persistent_test {

class PersistentClusterWorld : public PersistentWorld {
 public:
  PersistentClusterWorld() {
    cluster = NewPersistentCluster();
    // The boot's state of a running system: a reset now is abnormal.
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
  }

  RAMReference NewPersistentCluster(bool keepAfterCommit = true) {
    NewPersistentClusterParameters parameters = Parameters();
    RAMReference c(uint32_t(ClassMethod(kPersistentClusterClass, kNewClusterClassOperation,
                                        Arguments(world.heap.GetAddress().Value(), &parameters))));
    EXPECT_FALSE(c.IsNil());
    uint8_t flags = BlockClusterFields::kKeep | (keepAfterCommit ? BlockClusterFields::kKeepAfterCommit : 0);
    BlockClusterFields(c).SetFlags(flags);
    return c;
  }

  // No sharing tables and no name dictionary: this world has neither class.
  NewPersistentClusterParameters Parameters() const {
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = world.roster.GetAddress();
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = world.roster.GetAddress();
    return parameters;
  }

  RAMReference Committed() const { return PersistentCluster_CommittedTable(cluster); }
  RAMReference Pristine() const { return PersistentCluster_PristineTable(cluster); }

  // A new object holding `value` in its first word (and its index after).
  RAMReference NewObject(uint32_t value, uint32_t size = 16) {
    RAMReference object = world.AddObject(cluster, size, kThingClass);
    Address data = Locator::Of(object).BlockPointer();
    for (uint32_t offset = 0; offset < size; offset += 4) Board::Store32(data + offset, value + offset);
    CommonHeader::OfData(data).SetIncomplete(false);
    return object;
  }
  // Committed objects: new ones, then a commit.
  std::vector<RAMReference> NewCommitted(uint32_t n, uint32_t size = 16) {
    std::vector<RAMReference> objects;
    for (uint32_t i = 0; i < n; ++i) objects.push_back(NewObject(100 * (i + 1), size));
    Commit();
    return objects;
  }
  // An original as a package image in RAM holds it: pristine, its write
  // hitch set, no table entry.
  RAMReference NewOriginal(uint32_t value) {
    RAMReference object = NewObject(value);
    Commit();
    Locator::Of(object).SetPristine();
    return object;
  }

  // A ROM original of the cluster, as a ROM volume lays it out: its public
  // locator (kind 3, pristine, write hitch set) leads to a block of
  // `length` bytes at `block` in the ROM window, holding value, value + 4
  // ... in its words, whose header names the slow locator at `slowOffset`
  // in the ROM heap. The ROM window needs its roster
  // (LinkROMWindowRoster) and the object world a native heap.
  struct ROMOriginal {
    RAMReference object;
    Address data;  // the original's bytes in ROM
    RAMReference slow;
  };
  ROMOriginal NewROMOriginal(uint32_t value, Address block, uint32_t slowOffset, uint32_t length = 16) {
    ROMOriginal original;
    original.data = InitMovableBlock(block, length, 0, RAMReference(slowOffset));
    for (uint32_t offset = 0; offset < length; offset += 4) Board::Store32(original.data + offset, value + offset);
    Locator slow(Board::kROMImage.base + slowOffset);
    slow.SetFlagsAndClass(kThingClass.Value() | (Locator::kFastDispatchedROMSlow << Locator::kindPos) |
                          (Locator::kGenerationPristine << Locator::generationPos) | Locator::hitchesMask);
    slow.SetData(original.data - Board::kROMImage.base);
    original.slow = slow.Reference();
    original.object = NewObject(0);
    Commit();  // the entry AddObject made
    world.heap.DestroyRelocatableBlock(original.object);
    Locator::Of(original.object)
        .SetFlagsAndClass(kThingClass.Value() | (Locator::kFastDispatchedROM << Locator::kindPos) |
                          (Locator::kGenerationPristine << Locator::generationPos) | Locator::writeHitchMask);
    Locator::Of(original.object).SetData(original.data.Value());
    return original;
  }

  // A committed indexical of the cluster bound to `target`.
  RAMReference NewCommittedIndexical(RAMReference target) {
    RAMReference indexical = NewObject(0, 8);
    world.heap.DestroyRelocatableBlock(indexical);
    Locator locator = Locator::Of(indexical);
    locator.SetData(target.Value());
    locator.SetFlagsAndClass((Locator::kIndirect << Locator::kindPos) | Locator::hitchesMask |
                             (Locator::kGenerationUncommitted << Locator::generationPos));
    Commit();
    return indexical;
  }

  void Commit(bool restarted = false) { Send(cluster, kCommitChangesOperation, restarted ? 1 : 0); }
  // A write of the first word through the field accessors (and so through
  // the write hitch, which asks the cluster for a shadow).
  void Write(RAMReference object, uint32_t value) { WriteWordField(object, 0, value); }
  static uint32_t Value(RAMReference object) { return Board::Load32(Locator::Of(object).BlockPointer()); }
  static Locator::GenerationKind Generation(RAMReference object) { return Locator::Of(object).Generation(); }
  static bool Archived(RAMReference object) {
    return (Locator::Of(object).FlagsAndClass() & (1u << Locator::archivePos)) != 0;
  }

  // What the boot does to the cluster's uncommitted locators before an
  // abort: their blocks are freed and they turn early-deleted.
  void EarlyDeleteUncommitted() {
    std::vector<RAMReference> doomed;
    DirectoryOf(world.heap).EachLocatorInCluster(
        [](RAMReference r, void* p) -> uint32_t {
          if (Locator::Of(r).Generation() == Locator::kGenerationUncommitted)
            static_cast<std::vector<RAMReference>*>(p)->push_back(r);
          return 0;
        },
        cluster, &doomed);
    for (RAMReference r : doomed) world.heap.EarlyDestroyRelocatableBlock(Locator::Of(r));
  }
  uint32_t ShutdownState() const { return Board::Load32(world.heap.ShutdownStateAddress()); }
  // The next boot, as far as this cluster goes: the heap attach takes the
  // volume over where it lies, finishing the pending atomic write and
  // repairing the heap (as after any reset of a running system); then the
  // commit is finished or the changes aborted.
  void Reboot() {
    PrimordialHeapProxy proxy(world.region);
    bool ok = false;
    HeapAttachFailure failure = HeapAttachFailure::kNone;
    RAMHeap heap = RAMHeap::AttachedHeap(world.heap.GetAddress(), proxy, true, &ok, &failure);
    ASSERT_TRUE(ok) << uint32_t(failure);
    ASSERT_EQ(heap.GetAddress(), world.heap.GetAddress());
    ASSERT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
    if (ShutdownState() == kAbnormalShutdownDuringCommit) {
      Commit(true);
    } else {
      EarlyDeleteUncommitted();
      Send(cluster, kFinishAbortingChangesOperation);
    }
    world.heap.SetVolumeShutdownState(kAbnormalShutdown);
  }

  // The tables' invariants: first free within the capacity, no used entry
  // naming a free locator, no two entries with the same new generation,
  // new generations uncommitted, committed or indexicals, old ones
  // pristine or committed.
  void ExpectTablesSound() const {
    for (RAMReference table : {Committed(), Pristine()}) {
      ASSERT_GT(ShadowTable_FirstFreeEntry(table), 0u);
      ASSERT_LE(ShadowTable_FirstFreeEntry(table), ShadowTable_NumEntries(table));
      std::vector<uint32_t> seen;
      for (const DoubleWord& e : Entries(table)) {
        if (e.word1 == 0) continue;
        RAMReference latest(e.word1);
        EXPECT_FALSE(IsFreeLocatorReference(latest));
        for (uint32_t s : seen) EXPECT_NE(s, e.word1) << "two entries for one object";
        seen.push_back(e.word1);
        Locator l = Locator::Of(latest);
        EXPECT_TRUE(l.Generation() == Locator::kGenerationUncommitted || l.Generation() == Locator::kGenerationCommitted ||
                    l.Kind() == Locator::kIndirect);
        if (e.word2 != 0) {
          Locator::GenerationKind g = Locator::Of(RAMReference(e.word2)).Generation();
          EXPECT_TRUE(g == Locator::kGenerationPristine || g == Locator::kGenerationCommitted);
        }
      }
    }
  }

  RAMReference cluster;
};

}  // namespace persistent_test
