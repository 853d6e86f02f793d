#include "Underpinnings/ObjectFramework/PersistentCluster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "PersistentClusterWorld.h"
#include "Platform/Board/AddressSpace.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/PersistentClusterParts.h"

namespace {

using namespace persistent_test;

class PersistentClusterTest : public ::testing::Test, public PersistentClusterWorld {};

TEST_F(PersistentClusterTest, InitMakesBothTablesOnceAndTheClusterAnswersAsPersistent) {
  RAMReference pristine = Pristine();
  RAMReference committed = Committed();
  ASSERT_FALSE(pristine.IsNil());
  ASSERT_FALSE(committed.IsNil());
  EXPECT_TRUE(Object_Implements(pristine, kPristineTableClass));
  EXPECT_TRUE(Object_Implements(committed, kShadowTableClass));
  EXPECT_FALSE(Object_Implements(committed, kPristineTableClass));
  // Tables handle their generations themselves: no entries for them.
  EXPECT_EQ(ShadowTable_Count(committed), 0u);
  EXPECT_EQ(Generation(committed), Locator::kGenerationNone);
  NewPersistentClusterParameters parameters = Parameters();
  Send(cluster, kInitOperation, &parameters);
  EXPECT_EQ(Pristine(), pristine);
  EXPECT_EQ(Committed(), committed);
  EXPECT_EQ(Send(cluster, kIsPersistentClusterOperation), 1u);
  EXPECT_EQ(Send(cluster, kTargetHeapOperation), world.heap.GetAddress().Value());
  EXPECT_EQ(Send(cluster, kShadowContainerOperation), world.container.Value());
  EXPECT_EQ(Send(cluster, kCommittedTableOperation), committed.Value());
  EXPECT_EQ(Send(cluster, kPristineTableOperation), pristine.Value());
  EXPECT_EQ(Send(cluster, kCommitCountOperation), 0u);
}

// The states of an object in a persistent cluster: its table entry, the
// generation of its public locator and its saved version.
TEST_F(PersistentClusterTest, EveryLifecycleStateHasItsEntryGenerationAndSavedVersion) {
  enum class Table { none, committed, pristine };
  enum class Saved { none, archiveCommitted, archivePristine };
  struct Row {
    const char* name;
    RAMReference object;
    Table table;
    Locator::GenerationKind generation;
    bool deleted;
    Saved saved;
    uint32_t savedValue;
  };
  std::vector<RAMReference> committed = NewCommitted(3);
  RAMReference unchangedOriginal = NewOriginal(7);
  RAMReference changedOriginal = NewOriginal(9);
  RAMReference created = NewObject(5);
  Write(committed[1], 111);
  Send(cluster, kRemoveObjectOperation, committed[2].Value());
  Write(changedOriginal, 99);
  const Row rows[] = {
      {"created since the last commit", created, Table::committed, Locator::kGenerationUncommitted, false, Saved::none, 0},
      {"unchanged since the last commit", committed[0], Table::none, Locator::kGenerationCommitted, false, Saved::none, 0},
      {"changed committed object", committed[1], Table::committed, Locator::kGenerationUncommitted, false,
       Saved::archiveCommitted, 200},
      {"deleted committed object", committed[2], Table::committed, Locator::kGenerationUncommitted, true,
       Saved::archiveCommitted, 300},
      {"unchanged original", unchangedOriginal, Table::none, Locator::kGenerationPristine, false, Saved::none, 0},
      {"changed original", changedOriginal, Table::pristine, Locator::kGenerationUncommitted, false,
       Saved::archivePristine, 9},
  };
  auto check = [&](const Row& row) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ShadowTable_NewGenerationHasEntry(Committed(), row.object), row.table == Table::committed);
    EXPECT_EQ(ShadowTable_NewGenerationHasEntry(Pristine(), row.object), row.table == Table::pristine);
    EXPECT_EQ(Generation(row.object), row.generation);
    EXPECT_EQ(Locator::Of(row.object).Kind() == Locator::kUnattached, row.deleted);
    RAMReference table = row.table == Table::pristine ? Pristine() : Committed();
    RAMReference saved = row.table == Table::none ? nilObject : ShadowTable_FindOldGeneration(table, row.object);
    if (row.saved == Saved::none) {
      EXPECT_TRUE(saved.IsNil());
      return;
    }
    ASSERT_FALSE(saved.IsNil());
    EXPECT_TRUE(Archived(saved));
    EXPECT_EQ(Generation(saved), row.saved == Saved::archivePristine ? Locator::kGenerationPristine
                                                                      : Locator::kGenerationCommitted);
    ASSERT_EQ(Locator::Of(saved).Kind(), Locator::kFastDispatchedRAM);
    EXPECT_EQ(Value(saved), row.savedValue);
    // The saved block points back at its own locator.
    EXPECT_EQ(CommonHeader::OfData(Locator::Of(saved).BlockPointer()).Handle(), saved);
  };
  for (const Row& row : rows) check(row);
  EXPECT_EQ(Value(committed[1]), 111u);
  EXPECT_EQ(Value(changedOriginal), 99u);
  ExpectTablesSound();

  // After a commit: everything uncommitted is committed, the committed
  // table is empty, and the changed original keeps its entry.
  Commit();
  EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
  EXPECT_EQ(Generation(created), Locator::kGenerationCommitted);
  EXPECT_EQ(Generation(committed[1]), Locator::kGenerationCommitted);
  EXPECT_EQ(Locator::Of(committed[2]).Kind(), Locator::kUnattached);
  EXPECT_EQ(Generation(committed[2]), Locator::kGenerationCommitted);
  EXPECT_EQ(Generation(changedOriginal), Locator::kGenerationCommitted);
  RAMReference original = ShadowTable_FindOldGeneration(Pristine(), changedOriginal);
  ASSERT_FALSE(original.IsNil());
  EXPECT_EQ(Value(original), 9u);
  EXPECT_EQ(Generation(original), Locator::kGenerationPristine);
  // One commit for the three committed objects, one for each original, this one.
  EXPECT_EQ(Send(cluster, kCommitCountOperation), 4u);
  Commit();  // nothing changed: not counted
  EXPECT_EQ(Send(cluster, kCommitCountOperation), 4u);
  ExpectTablesSound();
}

TEST_F(PersistentClusterTest, TwoWritesBeforeACommitMakeOneShadow) {
  RAMReference object = NewCommitted(1)[0];
  Write(object, 1);
  RAMReference copy = ShadowTable_FindOldGeneration(Committed(), object);
  Write(object, 2);
  EXPECT_EQ(ShadowTable_Count(Committed()), 1u);
  EXPECT_EQ(ShadowTable_FindOldGeneration(Committed(), object), copy);
  EXPECT_EQ(Value(copy), 100u);
  EXPECT_EQ(Value(object), 2u);
}

TEST_F(PersistentClusterTest, ANewObjectDeletedBeforeTheCommitIsFreedAtOnceAndKeepsItsEntryUntilTheCommit) {
  RAMReference object = NewObject(4);
  uint32_t freeBefore = world.heap.FreeSpace();
  Send(cluster, kRemoveObjectOperation, object.Value());
  EXPECT_GT(world.heap.FreeSpace(), freeBefore);
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kUnattached);
  EXPECT_EQ(Entries(Committed()), (std::vector<DoubleWord>{{object.Value(), 0}}));
  Commit();
  EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kUnattached);
}

TEST_F(PersistentClusterTest, AnOriginalChangedBackIsPristineAgainAndATrackedOneKeepsItsCopy) {
  struct Case {
    const char* name;
    bool tracked;
  };
  for (const Case& c : {Case{"untracked", false}, Case{"tracked", true}}) {
    SCOPED_TRACE(c.name);
    RAMReference object = NewOriginal(9);
    if (c.tracked) CommonHeader::OfData(Locator::Of(object).BlockPointer()).SetTracked(true);
    Write(object, 10);
    RAMReference original = ShadowTable_FindOldGeneration(Pristine(), object);
    ASSERT_FALSE(original.IsNil());
    Write(object, 9);
    uint32_t freeBefore = world.heap.FreeSpace();
    Commit();
    EXPECT_EQ(Value(object), 9u);
    if (c.tracked) {
      EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
      EXPECT_EQ(ShadowTable_FindOldGeneration(Pristine(), object), original);
    } else {
      EXPECT_EQ(Generation(object), Locator::kGenerationPristine);
      EXPECT_FALSE(Archived(object));
      EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
      EXPECT_GT(world.heap.FreeSpace(), freeBefore);  // the copy is freed
      EXPECT_TRUE(IsFreeLocatorReference(original));
      EXPECT_EQ(CommonHeader::OfData(Locator::Of(object).BlockPointer()).Handle(), object);
    }
    ExpectTablesSound();
  }
}

TEST_F(PersistentClusterTest, VersionsAnswerByGeneration) {
  RAMReference changed = NewOriginal(8);
  RAMReference created = NewObject(3);
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, created.Value()), 0u);
  EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, created.Value()), 0u);
  EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, changed.Value()), changed.Value());
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, changed.Value()), 0u);  // a current original
  Write(changed, 80);
  RAMReference original = ShadowTable_FindOldGeneration(Pristine(), changed);
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, created.Value()), 0u);
  Commit();
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, created.Value()), created.Value());
  EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, changed.Value()), original.Value());
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, changed.Value()), changed.Value());
  // The archived original answers its committed public object.
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, original.Value()), changed.Value());
  EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, cluster.Value()), cluster.Value());
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, Committed().Value()), Committed().Value());
  // A committed object changed again: its committed version is the copy.
  Write(created, 30);
  RAMReference copy = ShadowTable_FindOldGeneration(Committed(), created);
  EXPECT_EQ(Send(cluster, kGetCommittedVersionOperation, created.Value()), copy.Value());
  EXPECT_EQ(Value(copy), 3u);
}

TEST_F(PersistentClusterTest, AnAbortAfterAResetRestoresChangedAndDeletedObjectsUnderTheirReferences) {
  std::vector<RAMReference> objects = NewCommitted(2);
  RAMReference original = NewOriginal(9);
  RAMReference created = NewObject(5);
  Write(objects[0], 1);
  Send(cluster, kRemoveObjectOperation, objects[1].Value());
  Write(original, 90);
  Reboot();
  EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
  EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(Locator::Of(objects[i]).Kind(), Locator::kFastDispatchedRAM);
    EXPECT_EQ(Value(objects[i]), 100 * (i + 1));
    EXPECT_EQ(Generation(objects[i]), Locator::kGenerationCommitted);
    EXPECT_FALSE(Archived(objects[i]));
    EXPECT_EQ(CommonHeader::OfData(Locator::Of(objects[i]).BlockPointer()).Handle(), objects[i]);
  }
  EXPECT_EQ(Value(original), 9u);
  EXPECT_EQ(Generation(original), Locator::kGenerationPristine);
  EXPECT_EQ(Locator::Of(created).Kind(), Locator::kUnattached);
  EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
}

TEST_F(PersistentClusterTest, AClusterNotKeptAfterCommitKeepsItsTables) {
  BlockClusterFields(cluster).SetFlags(BlockClusterFields::kKeep);
  RAMReference created = NewObject(5);
  Commit();
  EXPECT_EQ(Entries(Committed()), (std::vector<DoubleWord>{{created.Value(), 0}}));
  EXPECT_EQ(Generation(created), Locator::kGenerationUncommitted);
  // keep takes the value of keepAfterCommit.
  EXPECT_EQ(BlockClusterFields(cluster).Flags() & BlockClusterFields::kKeep, 0);
}

TEST_F(PersistentClusterTest, SizesCountOriginalsOnlyWhenThereAreAny) {
  NewCommitted(2);
  uint32_t changes = Send(cluster, kChangesSizeOperation, 0);
  EXPECT_EQ(Send(cluster, kOriginalsSizeOperation, 0), 0u);
  EXPECT_EQ(Send(cluster, kDisplaySizeOperation), changes);
  EXPECT_GE(changes, 2 * UnnamedFlatSizeWithoutDispatching(cluster));
  EXPECT_EQ(Send(cluster, kContainsPristineObjectsOperation), 0u);
  RAMReference original = NewOriginal(4);
  uint32_t originals = Send(cluster, kOriginalsSizeOperation, 0);
  EXPECT_EQ(originals, UnnamedFlatSizeWithoutDispatching(original) + UnnamedFlatSizeWithoutDispatching(cluster));
  EXPECT_EQ(Send(cluster, kDisplaySizeOperation), originals + Send(cluster, kChangesSizeOperation, 0));
  EXPECT_EQ(Send(cluster, kContainsPristineObjectsOperation), 1u);
}

TEST_F(PersistentClusterTest, RemovingIdenticalShadowsWithNoLimitWalksBothTables) {
  std::vector<RAMReference> objects = NewCommitted(3);
  RAMReference original = NewOriginal(9);
  RAMReference changedOriginal = NewOriginal(19);
  Write(objects[0], 100);  // the same value again: identical to its copy
  Write(objects[1], 5);
  Write(original, 9);
  Write(changedOriginal, 20);
  RAMReference keptCopy = ShadowTable_FindOldGeneration(Committed(), objects[1]);
  EXPECT_EQ(Send(cluster, kRemoveIdenticalShadowsOperation, 0xFFFFFFFFu, objects[2].Value()), 0u);
  EXPECT_EQ(Generation(objects[0]), Locator::kGenerationCommitted);
  EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Committed(), objects[0]));
  EXPECT_EQ(ShadowTable_FindOldGeneration(Committed(), objects[1]), keptCopy);
  EXPECT_EQ(Generation(original), Locator::kGenerationPristine);
  EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), original));
  EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(Pristine(), changedOriginal));
  EXPECT_EQ(Value(objects[0]), 100u);
  EXPECT_EQ(Value(original), 9u);
  ExpectTablesSound();
}

TEST_F(PersistentClusterTest, ARebindingKeepsTheSavedBindingUntilTheCommitAndTheAbortPutsItBack) {
  std::vector<RAMReference> targets = NewCommitted(2);
  for (bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "aborted");
    RAMReference indexical = NewCommittedIndexical(targets[0]);
    ASSERT_EQ(Generation(indexical), Locator::kGenerationCommitted);
    Send(cluster, kShadowIndexicalOperation, indexical.Value());
    RAMReference saved = ShadowTable_FindOldGeneration(Committed(), indexical);
    ASSERT_FALSE(saved.IsNil());
    EXPECT_EQ(Locator::Of(saved).Kind(), Locator::kIndirect);
    EXPECT_EQ(Locator::Of(saved).Data(), targets[0].Value());
    EXPECT_TRUE(Archived(saved));
    EXPECT_EQ(Generation(saved), Locator::kGenerationCommitted);
    EXPECT_EQ(Generation(indexical), Locator::kGenerationUncommitted);
    EXPECT_EQ(Locator::Of(indexical).Data(), targets[0].Value());  // until the caller rebinds it
    Locator::Of(indexical).SetData(targets[1].Value());
    if (commit) {
      Commit();
      EXPECT_EQ(Locator::Of(indexical).Data(), targets[1].Value());
      EXPECT_EQ(Generation(indexical), Locator::kGenerationCommitted);
      EXPECT_TRUE(IsFreeLocatorReference(saved));
    } else {
      Reboot();
      EXPECT_EQ(Locator::Of(indexical).Kind(), Locator::kIndirect);
      EXPECT_EQ(Locator::Of(indexical).Data(), targets[0].Value());
      EXPECT_EQ(Generation(indexical), Locator::kGenerationCommitted);
      EXPECT_FALSE(Archived(indexical));
    }
    EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
  }
}

TEST_F(PersistentClusterTest, FromROMAsksForAROMClusterAndAnOriginalOrAPristineVersion) {
  constexpr IntrinsicNumber kFromROM{0x128};
  constexpr IntrinsicNumber kFromMainROM{0x43};
  RAMReference original = NewOriginal(1);
  RAMReference changed = NewOriginal(2);
  Write(changed, 20);
  RAMReference created = NewObject(3);
  auto fromROM = [&](RAMReference object) { return uint32_t(Intrinsic(kFromROM, object.Value())); };
  auto fromMainROM = [&](RAMReference object) { return uint32_t(Intrinsic(kFromMainROM, object.Value())); };
  // Not a ROM cluster: nothing comes from ROM.
  for (RAMReference object : {original, changed, created}) EXPECT_EQ(fromROM(object), 0u);
  BlockClusterFields fields(cluster);
  fields.SetFlags(fields.Flags() | BlockClusterFields::kIsROMCluster);
  EXPECT_EQ(fromROM(original), 1u);
  EXPECT_EQ(fromROM(changed), 1u);  // its pristine version is the original
  EXPECT_EQ(fromROM(created), 0u);
  EXPECT_EQ(fromROM(nilObject), 0u);
  EXPECT_EQ(fromROM(cluster), 0u);  // generation none
  // The main ROM is the volume whose container the cluster's source is.
  EXPECT_EQ(fromMainROM(original), 0u);
  Address before = mainROMVolumeRoster;
  mainROMVolumeRoster = world.roster.GetAddress();
  EXPECT_EQ(fromMainROM(original), 1u);
  EXPECT_EQ(fromMainROM(created), 0u);
  mainROMVolumeRoster = before;
}

// A ROM original of the cluster: its public locator (kind 3, pristine)
// leads to a block in the ROM window whose header names the slow locator
// in the ROM heap, as a ROM volume lays them out.
class PersistentClusterROMTest : public PersistentClusterTest {
 protected:
  static constexpr uint32_t kSlowOffset = 0x100;
  static constexpr uint32_t kLength = 16;
  PersistentClusterROMTest() {
    world.classes.World().InstallNativeHeap(1u << 16);
    rom = LinkROMWindowRoster();
    ROMOriginal original = NewROMOriginal(70, Board::kROMImage.base + 0x1000, kSlowOffset, kLength);
    romData = original.data;
    slowReference = original.slow;
    object = original.object;
    // Room for the entry beforehand, so that only the shadow's own bytes count.
    ShadowTable_MakeRoomForEntry(Pristine());
  }
  ~PersistentClusterROMTest() override { DeleteAllVolumeRosters(); }
  void ExpectTheOriginal() {
    Locator locator = Locator::Of(object);
    EXPECT_EQ(locator.Kind(), Locator::kFastDispatchedROM);
    EXPECT_EQ(locator.Generation(), Locator::kGenerationPristine);
    EXPECT_EQ(locator.Data(), romData.Value());
    EXPECT_TRUE(locator.WriteHitch());
    EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
  }

  ROMVolumeRoster rom;
  Address romData;
  RAMReference slowReference;
  RAMReference object;
};

TEST_F(PersistentClusterROMTest, AChangedROMOriginalGetsARAMCopyAndItsSlowLocatorAsSavedVersion) {
  Write(object, 5);
  Locator locator = Locator::Of(object);
  EXPECT_EQ(locator.Kind(), Locator::kFastDispatchedRAM);
  EXPECT_EQ(locator.Generation(), Locator::kGenerationUncommitted);
  EXPECT_EQ(Value(object), 5u);
  EXPECT_EQ(Board::Load32(locator.BlockPointer() + 4), 74u);  // the rest copied from ROM
  EXPECT_EQ(Board::Load32(romData), 70u);                      // ROM untouched
  EXPECT_EQ(CommonHeader::OfData(locator.BlockPointer()).Handle(), object);
  EXPECT_EQ(Entries(Pristine()), (std::vector<DoubleWord>{{object.Value(), slowReference.Value()}}));
  Commit();
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Send(cluster, kGetPristineVersionOperation, object.Value()), slowReference.Value());
}

TEST_F(PersistentClusterROMTest, ChangedBackTheROMOriginalIsPristineAgainAndCostsNoRAM) {
  uint32_t freeBefore = world.heap.FreeSpace();
  // Changed and changed back before one commit: the commit drops the copy.
  Write(object, 5);
  Write(object, 70);
  Commit();
  ExpectTheOriginal();
  EXPECT_GE(world.heap.FreeSpace(), freeBefore);  // the tables may have shrunk too
  // Changed, committed, changed back, committed: the second change is a
  // change of a committed object, so the commit keeps the (now identical)
  // copy as the committed version; removing identical shadows drops it.
  Write(object, 5);
  Commit();
  Write(object, 70);
  Commit();
  EXPECT_EQ(Generation(object), Locator::kGenerationCommitted);
  EXPECT_EQ(Send(cluster, kRemoveIdenticalShadowsOperation, 0xFFFFFFFFu, 0u), 0u);
  ExpectTheOriginal();
  EXPECT_GE(world.heap.FreeSpace(), freeBefore);  // the tables may have shrunk too
  ExpectTablesSound();
}

TEST_F(PersistentClusterROMTest, AnAbortPutsTheROMOriginalBack) {
  Write(object, 5);
  Reboot();
  ExpectTheOriginal();
  EXPECT_EQ(Value(object), 70u);
}

// A damaged image's ROM locator that points beside its block: what stands
// before the data it names is no movable block (nothing at all, or the
// header of another kind), so the shadow is refused as a bad format and the
// heap and the object stay as they were; the damaged-image runs aborted in
// the heap's free tree when such a block was copied.
TEST_F(PersistentClusterROMTest, AROMLocatorThatPointsBesideItsBlockIsRefusedUntouched) {
  struct Case {
    const char* name;
    uint32_t header;  // the word 8 bytes before the data named
  };
  const Case cases[] = {
      {"nothing there", 0},
      {"a nonrelocatable block's header", 0xC0000003u},
      {"a free block's header", 0x00000004u},
  };
  const Locator locator = Locator::Of(object);
  const Address beside = romData + 0x40;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board::Store32(beside - 8, c.header);
    Board::Store32(beside - 4, 0);
    locator.SetData(beside.Value());
    const uint32_t freeBefore = world.heap.FreeSpace();
    EXPECT_EQ(Try([&] { Write(object, 5); }), iBadObjectFormat);
    EXPECT_EQ(world.heap.FreeSpace(), freeBefore);
    EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedROM) << "no RAM copy";
    EXPECT_FALSE(ShadowTable_NewGenerationHasEntry(Pristine(), object));
    ExpectTablesSound();
  }
  // Pointing at its block again, the object is shadowed as any.
  locator.SetData(romData.Value());
  Write(object, 5);
  EXPECT_EQ(Value(object), 5u);
}

// A damaged image's ROM locator whose class bits name a class with more
// fields than the block holds (a button read as a scene): the shadow would
// be as short as the block while that class's methods write its fields, so
// it is refused as a bad format; a damaged-image run aborted in the heap's
// free tree when such a copy was written past its end.
TEST_F(PersistentClusterROMTest, AROMLocatorNamingAClassLargerThanItsBlockIsRefusedUntouched) {
  constexpr ClassNumber kLargerClass{2329};
  world.SetFixedWords(kLargerClass, kLength / 4 + 1);
  const Locator locator = Locator::Of(object);
  const uint32_t own = locator.FlagsAndClass();
  locator.SetFlagsAndClass((own & ~Locator::classMask) | kLargerClass.Value());
  const uint32_t freeBefore = world.heap.FreeSpace();
  EXPECT_EQ(Try([&] { Write(object, 5); }), iBadObjectFormat);
  EXPECT_EQ(world.heap.FreeSpace(), freeBefore);
  EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedROM) << "no RAM copy";
  ExpectTablesSound();
  // A class the block holds (exactly) is shadowed as any.
  world.SetFixedWords(kLargerClass, kLength / 4);
  Write(object, 5);
  EXPECT_EQ(Value(object), 5u);
}

// The shadow of a ROM original cut at every store: the abort of the next
// boot always gives the ROM reference back.
TEST_F(PersistentClusterROMTest, AShadowCutAnywhereIsAbortedToTheROMOriginal) {
  std::vector<std::byte> image = Snapshot();
  SweepPowerLosses([&] { Restore(image); }, [&] { Send(cluster, kShadowObjectOperation, object.Value()); },
                   [&](uint64_t n, bool finished) {
                     SCOPED_TRACE(n);
                     if (finished) {
                       EXPECT_EQ(Locator::Of(object).Kind(), Locator::kFastDispatchedRAM);
                     }
                     Reboot();
                     ExpectTheOriginal();
                     EXPECT_EQ(ShadowTable_Count(Pristine()), 0u);
                     ExpectTablesSound();
                     EXPECT_EQ(world.heap.CheckConsistency(2), 0u);
                   });
}

// A stand-in name dictionary of the original version: it names one object.
RAMReference gNamed;
ArgumentWord LookUpNamed(ArgumentWord, const ArgumentWords& arguments, uint32_t) {
  return RAMReference(uint32_t(arguments.words[0])) == gNamed ? 0x4444 : 0;
}

TEST_F(PersistentClusterTest, AnObjectWithoutANameOfItsOwnTakesTheOriginalVersionsName) {
  constexpr ClassNumber kNamesClass{1391};
  NativeCodeTable::RegisterSystemRoutine(SystemCode(4480), &LookUpNamed);
  world.classes.DefineClass(kNamesClass, {.precedence = {1}, .operations = {NativeEntry(0x11df, SystemCode(4480))}});
  world.SetFixedWords(kNamesClass, 0);
  RAMReference names = NewThing(plain);
  Locator::Of(names).SetFlagsAndClass((Locator::Of(names).FlagsAndClass() & ~Locator::classMask) | kNamesClass.Value());
  RAMReference original = NewOriginal(1);
  gNamed = original;
  EXPECT_EQ(Send(cluster, kObjectNameOperation, original.Value()), 0u);
  WriteReferenceField(cluster, PersistentClusterFields::pristineNameDictionaryOffset, names);
  EXPECT_EQ(Send(cluster, kObjectNameOperation, original.Value()), 0x4444u);
  // Objects without generations have no original version to ask.
  gNamed = Committed();
  EXPECT_EQ(Send(cluster, kObjectNameOperation, Committed().Value()), 0u);
  gNamed = nilObject;

  // Taking over a temporary cluster moves the original's dictionary over.
  RAMReference temporary = NewPersistentCluster();
  WriteReferenceField(temporary, PersistentClusterFields::pristineSharedObjectsOffset, names);
  Send(cluster, kExtractDataFromTemporaryClusterOperation, temporary.Value());
  EXPECT_EQ(ReadReferenceField(cluster, PersistentClusterFields::pristineSharedObjectsOffset), names);
  EXPECT_TRUE(ReadReferenceField(temporary, PersistentClusterFields::pristineSharedObjectsOffset).IsNil());
  EXPECT_TRUE(ReadReferenceField(cluster, PersistentClusterFields::pristineNameDictionaryOffset).IsNil());
}

TEST_F(PersistentClusterTest, AShadowThatCannotBeMadeLeavesTheObjectUnchanged) {
  RAMReference big = NewCommitted(1, 0x30000)[0];
  // Room for neither a copy nor much else.
  std::vector<RAMReference> fill;
  while (true) {
    RAMReference r = world.heap.NewRelocatableBlock(0x8000, 0, plain, kThingClass);
    if (r.IsNil()) break;
    fill.push_back(r);
  }
  uint32_t before = Value(big);
  EXPECT_ANY_THROW(Send(cluster, kShadowObjectOperation, big.Value()));
  EXPECT_EQ(Generation(big), Locator::kGenerationCommitted);
  EXPECT_EQ(Value(big), before);
  EXPECT_EQ(ShadowTable_Count(Committed()), 0u);
  EXPECT_EQ(Journal().Selector(), kNoPendingAtomicWrites);
}

}  // namespace

// A committed table that is gone (a stale reference), is no table, or whose
// counts pass its block cannot take the new object's entry: the object's
// making fails with the bad-format exception and nothing of the volume is
// changed. The whole table takes the object afterwards.
TEST_F(PersistentClusterTest, AddingToAClusterWhoseTableIsGoneOrDamagedFailsWithTheBadFormatExceptionUntouched) {
  const RAMReference table = Committed();
  auto storeFirstFree = [&](uint32_t value) {
    Board::Store32(Locator::Of(table).BlockPointer() + ShadowTableFields::firstFreeEntryOffset, value);
  };
  const uint32_t firstFree = ShadowTable_FirstFreeEntry(table);
  struct Case {
    const char* name;
    std::function<void()> damage;
  };
  const Case cases[] = {
      {"a table that is gone",
       [&] {
         WriteReferenceField(cluster, PersistentClusterFields::committedTableOffset,
                             RAMReference(FreeLocators(plain, 1)[0]));
       }},
      {"an object that is no table",
       [&] { WriteReferenceField(cluster, PersistentClusterFields::committedTableOffset, NewThing(plain)); }},
      {"firstFreeEntry 0", [&] { storeFirstFree(0); }},
      {"used entries past its block", [&] { storeFirstFree(1000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.damage();
    const std::vector<std::byte> before = Snapshot();
    EXPECT_EQ(Try([&] { world.AddObject(cluster, 16, kThingClass); }), iBadObjectFormat);
    EXPECT_TRUE(Snapshot() == before) << "the volume changed";
    WriteReferenceField(cluster, PersistentClusterFields::committedTableOffset, table);
    storeFirstFree(firstFree);
  }
  const RAMReference object = world.AddObject(cluster, 16, kThingClass);
  EXPECT_EQ(ShadowTable_FindOldGeneration(table, object), nilObject);
  EXPECT_TRUE(ShadowTable_NewGenerationHasEntry(table, object));
}

// An object that handles its generations itself and wants the calls joins
// the cluster's list when it is made; every commit and every abort reach
// each object of the list, the last one as well as the first.
TEST_F(PersistentClusterTest, EveryObjectThatWantsCommitAndAbortCallsGetsThem) {
  constexpr ClassNumber kWantsCalls{1396};
  world.classes.DefineClass(kWantsCalls, {.precedence = {1335, 1315, 1},
                                          .operations = {NativeEntry(0x1279, MethodCode<91>()),
                                                         NativeEntry(0x127a, MethodCode<92>())}});
  world.SetFixedWords(kWantsCalls, 0);
  const std::vector<uint32_t> wanting = {world.AddObject(cluster, 8, kWantsCalls).Value(),
                                         world.AddObject(cluster, 8, kWantsCalls).Value()};
  auto ReceiversOf = [](int method) {
    std::vector<uint32_t> receivers;
    for (const RecordedCall& call : ClassWorldFixture::Calls())
      if (call.method == method) receivers.push_back(uint32_t(call.receiver));
    return receivers;
  };
  ClassWorldFixture::ClearCalls();
  Commit();
  EXPECT_EQ(ReceiversOf(92), wanting);
  ClassWorldFixture::ClearCalls();
  Send(cluster, kFinishAbortingChangesOperation);
  EXPECT_EQ(ReceiversOf(91), wanting);
}

// Caches above the core hear of every abort and deletion of changes.
TEST_F(PersistentClusterTest, DroppingChangesTellsTheInstalledHook) {
  static std::vector<uint32_t> told;
  told.clear();
  ClusterChangesDroppedHook before = InstalledClusterChangesDroppedHook();
  SetClusterChangesDroppedHook([](RAMReference dropped) { told.push_back(dropped.Value()); });
  Write(NewCommitted(1)[0], 7);
  Send(cluster, kFinishAbortingChangesOperation);
  Send(cluster, kFinishDeletingChangesOperation);
  SetClusterChangesDroppedHook(before);
  EXPECT_EQ(told, (std::vector<uint32_t>{cluster.Value(), cluster.Value()}));
}

// The reinitialize list is the store's: a new cluster starts without one
// (not yet computed), and neither commits, aborts nor another Init (as the
// boot sends) touch what the store put there.
TEST_F(PersistentClusterTest, TheReinitializeListStartsNilAndOutlivesCommitsAbortsAndInit) {
  constexpr uint32_t kOffset = PersistentClusterFields::needReinitializeCallsListOffset;
  EXPECT_TRUE(ReadReferenceField(cluster, kOffset).IsNil());
  const RAMReference list = NewThing(plain);
  WriteReferenceField(cluster, kOffset, list);
  std::vector<RAMReference> objects = NewCommitted(2);
  NewPersistentClusterParameters parameters = Parameters();
  const struct {
    const char* name;
    std::function<void()> step;
  } steps[] = {
      {"a commit", [&] {
         Write(objects[0], 1);
         Commit();
       }},
      {"a restarted commit", [&] {
         Write(objects[0], 2);
         Commit(true);
       }},
      {"an abort", [&] {
         Write(objects[1], 3);
         Reboot();
       }},
      {"Init again", [&] { Send(cluster, kInitOperation, &parameters); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    s.step();
    EXPECT_EQ(ReadReferenceField(cluster, kOffset), list);
  }
}

// A shadow table of a damaged image can name a version whose locator lies
// outside the memory there is: it compares as no copy, read nowhere.
TEST_F(PersistentClusterTest, AVersionWhoseLocatorCannotBeReadIsNoCopyOfTheOther) {
  RAMReference object = NewCommitted(1)[0];
  Write(object, 1);
  const RAMReference copy = ShadowTable_FindOldGeneration(Committed(), object);
  ASSERT_FALSE(copy.IsNil());
  // Usable in form (locator offset 4), but no memory holds its locator.
  const RAMReference outside(0x48010004);
  ASSERT_FALSE(Board::AddressSpace::IsCommittedRange(LocatorAddressOf(outside), Locator::size));
  struct Case {
    const char* what;
    RAMReference newer, older;
    bool equal;
  };
  const Case cases[] = {
      {"a changed object", object, copy, false},
      {"an older version outside memory", object, outside, false},
      {"a newer version outside memory", outside, copy, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(persistent_cluster::ObjectEqualsShadow(c.newer, c.older, false, nullptr), c.equal);
  }
  Write(object, 100);
  EXPECT_TRUE(persistent_cluster::ObjectEqualsShadow(object, copy, false, nullptr)) << "changed back";
}
