// Persistent changes through the real bring-up: the boot world with kept
// lists in the main RAM volume's cluster, the system image's ROM objects,
// the states an object can be seen in, the shadow tables' invariants, and a
// power-loss sweep whose every cut is followed by a boot through the reboot
// harness (journal replay, then the restarted commit or the abort that the
// volumes' shutdown states call for).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "BuildingBlocks/Time/TextAndTimeLayer.h"
#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/ShadowTable.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"
#include "BootWorld.h"
#include "ObjectWorldFixture/PowerLossSweep.h"

namespace boot_changes {

// An object as a test sees it: whether its locator leads to contents, its
// generation and its bytes. Every way of having no contents (deleted,
// early-deleted, unattached) counts as one state.
struct ObjectState {
  bool present = false;
  Locator::GenerationKind generation = Locator::kGenerationNone;
  std::vector<uint8_t> bytes;
  friend bool operator==(const ObjectState&, const ObjectState&) = default;
};

inline std::string Describe(const ObjectState& state) {
  if (!state.present) return "absent";
  std::string text = "generation " + std::to_string(uint32_t(state.generation)) + ", " +
                     std::to_string(state.bytes.size()) + " bytes:";
  char word[12];
  for (size_t i = 0; i < state.bytes.size() && i < 32; ++i) {
    std::snprintf(word, sizeof word, " %02x", state.bytes[i]);
    text += word;
  }
  return text;
}

inline void PrintTo(const ObjectState& state, std::ostream* out) { *out << Describe(state); }

inline ObjectState StateOf(RAMReference object) {
  Locator locator = Locator::Of(object);
  ObjectState state;
  if (locator.Kind() == Locator::kIndirect) {
    // An indexical: its binding is its contents.
    state.present = true;
    state.generation = locator.Generation();
    uint32_t target = locator.Data();
    for (int shift = 24; shift >= 0; shift -= 8) state.bytes.push_back(uint8_t(target >> shift));
    return state;
  }
  if (locator.Kind() != Locator::kFastDispatchedRAM && locator.Kind() != Locator::kFastDispatchedROM) return state;
  state.present = true;
  state.generation = locator.Generation();
  state.bytes.resize(Object_ObjectSize(object));
  if (!state.bytes.empty()) Board::ReadBytes(locator.BlockPointer(), state.bytes.data(), uint32_t(state.bytes.size()));
  return state;
}

inline std::vector<ObjectState> StatesOf(const std::vector<RAMReference>& objects) {
  std::vector<ObjectState> states;
  for (RAMReference object : objects) states.push_back(StateOf(object));
  return states;
}

// The states as they read once the objects `from` are known as `to` (a
// locator compaction at boot renumbers them): each word of their bytes
// that named one of `from` names the matching one of `to`.
inline std::vector<ObjectState> Renamed(std::vector<ObjectState> states, const std::vector<RAMReference>& from,
                                        const std::vector<RAMReference>& to) {
  for (ObjectState& state : states)
    for (size_t at = 0; at + 4 <= state.bytes.size(); at += 4) {
      uint32_t word = uint32_t(state.bytes[at]) << 24 | uint32_t(state.bytes[at + 1]) << 16 |
                      uint32_t(state.bytes[at + 2]) << 8 | state.bytes[at + 3];
      for (size_t i = 0; i < from.size() && i < to.size(); ++i)
        if (!from[i].IsNil() && word == from[i].Value()) {
          word = to[i].Value();
          break;
        }
      for (int b = 0; b < 4; ++b) state.bytes[at + size_t(b)] = uint8_t(word >> (24 - 8 * b));
    }
  return states;
}

inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

inline RAMReference VolumeCluster() { return VolumeRoster(mainRAMVolumeRoster).VolumeCluster(); }

// A list kept in main RAM holding `elements`.
inline RAMReference KeptList(const std::vector<RAMReference>& elements) {
  RAMReference list = Object_NewNear(kObjectListClass, VolumeCluster(), 0);
  for (RAMReference element : elements) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(element.Value()));
  return list;
}
inline std::vector<RAMReference> Elements(RAMReference list) {
  std::vector<RAMReference> elements;
  uint32_t count = uint32_t(ObjectMethod(list.Value(), kCountOperation));
  for (uint32_t i = 1; i <= count; ++i)
    elements.push_back(RAMReference(uint32_t(ObjectMethod(list.Value(), kAtOperation, Arguments(i)))));
  return elements;
}

inline void Commit(RAMReference cluster) {
  ObjectMethod(cluster.Value(), kCommitChangesOperation, Arguments(ArgumentWord(0)));
}
inline uint32_t MainShutdownState() { return Board::Load32(MainRAMHeap().ShutdownStateAddress()); }

// The vault as the power code leaves it: a reason and the state saved, so
// that the next boot takes main RAM over.
inline void RecordStop(uint32_t reason) {
  EarlySetShutdownReason(reason);
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  copy.SetFlag1(VaultRecord::stateSaved, true);
  WriteVaultFields(copy);
}
// An orderly stop: the volume marked as shut down on schedule as well.
inline void ShutDownInOrder(uint32_t reason) {
  MainRAMHeap().SetVolumeShutdownState(kScheduledShutdown);
  RecordStop(reason);
}
inline void WarmReset() { WellKnownReset(kResetKeepingVault); }

// The shadow tables' invariants: the first free entry within the capacity,
// no used entry naming a free locator, no two entries for one object, new
// generations uncommitted or committed (or indexicals), old ones pristine
// or committed.
inline void ExpectTablesSound(RAMReference cluster) {
  for (RAMReference table : {PersistentCluster_CommittedTable(cluster), PersistentCluster_PristineTable(cluster)}) {
    if (table.IsNil()) continue;
    ASSERT_GT(ShadowTable_FirstFreeEntry(table), 0u);
    ASSERT_LE(ShadowTable_FirstFreeEntry(table), ShadowTable_NumEntries(table));
    std::vector<uint32_t> seen;
    for (uint32_t i = 0; i < ShadowTable_Count(table); ++i) {
      ShadowTableEntry entry = ShadowTable_EntryAt(table, i);
      RAMReference latest = entry.NewGeneration();
      if (latest.IsNil()) continue;
      EXPECT_FALSE(IsFreeLocatorReference(latest)) << std::hex << latest.Value();
      for (uint32_t s : seen) EXPECT_NE(s, latest.Value()) << "two entries for one object";
      seen.push_back(latest.Value());
      Locator l = Locator::Of(latest);
      EXPECT_TRUE(l.Generation() == Locator::kGenerationUncommitted || l.Generation() == Locator::kGenerationCommitted ||
                  l.Kind() == Locator::kIndirect)
          << std::hex << latest.Value() << " generation " << uint32_t(l.Generation()) << " kind " << uint32_t(l.Kind())
          << " older " << entry.OldGeneration().Value() << " table " << table.Value() << " pristine "
          << PersistentCluster_PristineTable(cluster).Value();
      RAMReference older = entry.OldGeneration();
      if (!older.IsNil()) {
        Locator::GenerationKind g = Locator::Of(older).Generation();
        EXPECT_TRUE(g == Locator::kGenerationPristine || g == Locator::kGenerationCommitted) << std::hex << older.Value();
      }
    }
  }
}

// No uncommitted change is left in either cluster the tests change.
inline uint32_t UncommittedEntries(RAMReference cluster) {
  uint32_t count = 0;
  for (RAMReference table : {PersistentCluster_CommittedTable(cluster), PersistentCluster_PristineTable(cluster)}) {
    if (table.IsNil()) continue;
    for (uint32_t i = 0; i < ShadowTable_Count(table); ++i) {
      RAMReference latest = ShadowTable_EntryAt(table, i).NewGeneration();
      if (!latest.IsNil() && Locator::Of(latest).Generation() == Locator::kGenerationUncommitted) ++count;
    }
  }
  return count;
}

// The heap checker's level for the sweeps: 2, the blocks and the free
// space.
inline constexpr uint32_t kHeapCheckLevel = 3;

// The world the boot left: up, main RAM taken over, tables sound, heap
// checker silent.
inline void ExpectBootedSoundly() {
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kLocatorsCompacted);
  ASSERT_FALSE(MainRAMHeap().IsNil());
  EXPECT_EQ(BootWorld::WarmBootOut(), 1);
  EXPECT_EQ(MainShutdownState(), uint32_t(kAbnormalShutdown));
  ExpectTablesSound(VolumeCluster());
  ExpectTablesSound(systemCluster);
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(kHeapCheckLevel), 0u) << Joined(DebugLogLines());
}

// Every send of the boot and of the work found its method: the log since
// it was last cleared has no "method not found".
inline void ExpectEverySendFoundItsMethod() {
  uint32_t missing = 0;
  std::string first;
  for (const std::string& line : DebugLogLines()) {
    if (line.find("method not found") == std::string::npos) continue;
    if (missing++ == 0) first = line;
  }
  EXPECT_EQ(missing, 0u) << first;
}

inline constexpr uint32_t kRollovers = 7;
inline constexpr uint8_t kKept = BlockClusterFields::kKeep | BlockClusterFields::kKeepAfterCommit;

class BootChangesTest : public ::testing::Test {
 protected:
  // The world enters the text and time layer, as every program that boots
  // the image does: a commit stamps a package's contents with the clock's
  // universal date, an intrinsic of that layer.
  explicit BootChangesTest(BootImage image = BootImage::kLinked) : world(image) {
    InstallTextAndTimeLayer();
    world.BindAgain();
  }

  // A cold boot, then the watched objects' preparation.
  using Prepare = std::function<std::vector<RAMReference>()>;
  using Check = std::function<void(uint64_t cut, bool finished, const std::vector<ObjectState>& before,
                                   const std::vector<ObjectState>& after, const std::vector<ObjectState>& now)>;

  // Cuts `work` at every store n with n ≡ shard (mod shards), each run on a
  // freshly prepared world with the vault saying `reason`; a cut is followed
  // by the harness's boot, and a run that finished by a restart as well (a
  // reset while the system runs); no check of the system may fail from the
  // cut to the end of `check`. `check` sees the watched objects before the
  // work, after the finished work, and after the reboot. Answers the number
  // of stores the work makes.
  uint64_t SweepWithReboots(uint32_t shard, uint32_t shards, const Prepare& prepare, const std::function<void()>& work,
                            const Check& check, uint32_t reason = kEmergencyShutdown) {
    ClearDebugLog();
    world.harness.PowerOn();
    std::vector<RAMReference> watched = prepare();
    const std::vector<ObjectState> before = StatesOf(watched);
    Board::StartCountingStores();
    work();
    const uint64_t total = Board::StoresCounted();
    Board::StopCountingStores();
    const std::vector<ObjectState> after = StatesOf(watched);
    EXPECT_GT(total, 0u);
    ExpectEverySendFoundItsMethod();
    for (uint64_t n = shard; n <= total; n += shards) {
      SCOPED_TRACE("cut after " + std::to_string(n) + " of " + std::to_string(total) + " stores");
      ClearDebugLog();
      world.harness.PowerOn();
      std::vector<RAMReference> again = prepare();
      if (again != watched) {
        ADD_FAILURE() << "the preparation is not repeatable";
        return total;
      }
      RecordStop(reason);
      Board::ArmPowerLoss(n);
      Board::BoardStop stop = Board::RunUntilStopped(work);
      const FailedChecksSince checks;
      world.harness.Reboot();
      Board::DisarmPowerLoss();
      EXPECT_EQ(stop, n < total ? Board::BoardStop::kPowerLoss : Board::BoardStop::kReturned);
      check(n, stop == Board::BoardStop::kReturned, before, after, StatesOf(watched));
      ExpectEverySendFoundItsMethod();
      ExpectBootedSoundly();
      checks.ExpectNone();
      if (::testing::Test::HasFatalFailure()) return total;
    }
    return total;
  }


  // A further persistent cluster (of class k) in main RAM with the given flags.
  static RAMReference NewPersistentCluster(uint8_t flags, ClassNumber k = kPersistentClusterClass) {
    NewPersistentClusterParameters parameters;
    parameters.object.block.sourceRoster = mainRAMVolumeRoster;
    parameters.object.createNameDictionary = 0;
    parameters.object.createSharingTables = 0;
    parameters.shadowRoster = mainRAMVolumeRoster;
    RAMReference cluster(uint32_t(ClassMethod(k, kNewClusterClassOperation,
                                              Arguments(MainRAMHeap().GetAddress().Value(), &parameters))));
    EXPECT_FALSE(cluster.IsNil());
    BlockClusterFields(cluster).SetFlags(flags);
    return cluster;
  }
  static RAMReference ListIn(RAMReference cluster, const std::vector<RAMReference>& elements) {
    RAMReference list = Object_NewNear(kObjectListClass, cluster, 0);
    EXPECT_EQ(Object_ShallowCluster(list), cluster);
    for (RAMReference element : elements) ObjectMethod(list.Value(), kAddUniqueOperation, Arguments(element.Value()));
    return list;
  }

  // After a cold boot: committed lists in the volume's cluster, then
  // uncommitted changes in it and in the system object (the boot's shadow
  // of the image's ROM original: every boot writes its flags, so it is
  // never pristine after a boot; its rollover count is the change), and a
  // shared object made unshared in the volume's cluster. The further
  // cluster, with the given flags, holds a committed list and a change of it
  // too; the bring-up's walks over persistent clusters reach the storage
  // volumes' and the packages' clusters, not a bare one, so only the walk
  // over every cluster of the heap (the keep flags) concerns it.
  struct World {
    RAMReference other;                             // the further cluster
    RAMReference element, changed, deleted, otherChanged;
    RAMReference created, otherCreated;             // uncommitted new objects
    RAMReference systemObject;                      // made from the image's ROM original
    std::vector<ObjectState> committed;             // changed, deleted, otherChanged, systemObject
  };
  World MakeChanges(uint8_t otherFlags) {
    world.harness.PowerOn();
    World w;
    w.other = NewPersistentCluster(otherFlags);
    w.element = KeptList({});
    w.changed = KeptList({w.element});
    w.deleted = KeptList({w.element});
    w.otherChanged = ListIn(w.other, {w.element});
    Commit(VolumeCluster());
    Commit(w.other);
    w.systemObject = Object_DirectID(iSystem);
    w.committed = StatesOf({w.changed, w.deleted, w.otherChanged, w.systemObject});
    ObjectMethod(w.changed.Value(), kAddUniqueOperation, Arguments(w.changed.Value()));
    ObjectMethod(VolumeCluster().Value(), kRemoveObjectOperation, Arguments(w.deleted.Value()));
    ObjectMethod(w.otherChanged.Value(), kAddUniqueOperation, Arguments(w.changed.Value()));
    WriteWordField(w.systemObject, SystemFields::clockRolloversOffset, kRollovers);
    w.created = KeptList({w.element});
    w.otherCreated = ListIn(w.other, {w.element});
    BlockClusterFields fields(VolumeCluster());
    fields.SetFlags(uint8_t(fields.Flags() | BlockClusterFields::kSharedObjectUnshared));
    return w;
  }
  static bool Unshared(RAMReference cluster) {
    return (BlockClusterFields(cluster).Flags() & BlockClusterFields::kSharedObjectUnshared) != 0;
  }
  static bool Present(RAMReference object) { return StateOf(object).present; }

  BootWorld world;
};

}  // namespace boot_changes
