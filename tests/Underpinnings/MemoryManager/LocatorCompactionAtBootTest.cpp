/*
 * Checks how a boot judges the state left in a volume's compaction record and finishes a run cut
 * off while renumbering. The first fixture writes bare volume headers at one RAM address and asks
 * which states need the late recovery. The second lays a header over a real heap, drives the
 * passes of a run by hand up to a chosen state, then drops the map and the volume list as a reset
 * would. The recovery is then given only the integration proxies and the record in the header, so
 * that state byte must carry everything it needs to know.
 */
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ClassWorldFixture/ClusterWorld.h"
#include "ClassWorldFixture/ReferenceHolders.h"
#include "ObjectWorldFixture/MemorySnapshot.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Underpinnings/Volumes/IntegrationVolumeProxy.h"
#include "Underpinnings/Volumes/PrimordialHeapProxy.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"

namespace {

// Shared by every header of the first fixture, so each write replaces the one before it and a
// proxy made earlier must not be used after it.
constexpr Address kImage = Board::kMainRAM.base + 0x2000;

// A header whose heap information has `count` words, the compaction
// record's state byte (offset 16 of the record at word 10) set when the
// record reaches it.
Address WriteCompactionState(uint8_t state, uint32_t count = VolumeHeapInfo::kCurrentCount) {
  std::vector<uint32_t> fields(count, 0);
  // Words are numbered with the count itself as word 0, while `fields` begins at word 1. With the
  // record at word 10 the state is in word 14, which is fields[13], and exists only if the count
  // is at least 14.
  uint32_t stateWord = VolumeHeapInfo::locatorCompactionInfoWord + 4;
  // The state is the top byte of its word: state 2 gives 0x02ABCDEF. The other three bytes are
  // nonzero, so a reader that takes the wrong byte or the whole word gets a wrong answer.
  if (count >= stateWord) fields[stateWord - 1] = uint32_t(state) << 24 | 0x00ABCDEF;
  TestVolumeAttribute info{vaHeapInfo, {count}};
  info.words.insert(info.words.end(), fields.begin(), fields.end());
  WriteTestVolumeHeader(kImage, {TestVersion(372, 372), info});
  return kImage;
}

// Each test starts on a freshly powered board with an empty debug log, since one of them expects
// that nothing at all is logged.
class LocatorCompactionAtBootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    ClearDebugLog();
  }
  void TearDown() override { Board::RestartBoard(); }
};

// States 1 to 5 are the late recovery's. The values 10 and 255 name no state and must be refused,
// though they are still reported just as they were read.
TEST_F(LocatorCompactionAtBootTest, OnlyARunCutOffWhileRenumberingIsLeftToTheLateRecovery) {
  struct Row {
    uint8_t state;
    bool late;
  };
  // None; 1, 2, 3A, 3B, 3C; 4A, 4C, 5, 4B (the early recovery's); beyond.
  const Row rows[] = {{0, false}, {1, true},  {2, true},   {3, true},  {4, true},   {5, true},
                      {6, false}, {7, false}, {8, false}, {9, false}, {10, false}, {255, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.state));
    SimpleVolumeProxy volume(WriteCompactionState(row.state), true);
    EXPECT_EQ(LocatorCompactionStateOfVolume(volume), row.state);
    EXPECT_EQ(LocatorCompactionLateRecoveryNeeded(volume), row.late);
  }
}

// The 2 passed here is never stored: the count is 13 and the state needs 14. It would ask for the
// late recovery if it were read, so the expected 0 comes from the length check alone.
TEST_F(LocatorCompactionAtBootTest, AVolumeWithoutACompactionRecordHasNothingToResume) {
  // The heap information stops before the state's word.
  SimpleVolumeProxy shortInfo(WriteCompactionState(2, VolumeHeapInfo::locatorCompactionInfoWord + 3), true);
  EXPECT_EQ(LocatorCompactionStateOfVolume(shortInfo), 0);
  EXPECT_FALSE(LocatorCompactionLateRecoveryNeeded(shortInfo));
  // No heap information at all.
  WriteTestVolumeHeader(kImage, {TestVersion(372, 372)});
  EXPECT_FALSE(LocatorCompactionLateRecoveryNeeded(SimpleVolumeProxy(kImage, true)));
  // No proxies: nothing to read.
  LocatorCompactionLateResetRecovery(nullptr);
}

TEST_F(LocatorCompactionAtBootTest, CompactingLocatorsAtBootLeavesThemAndChecksItRunsBeforeTheUserActor) {
  DebuggerOutputCapture quiet;
  BringupStage::SetSystemStage(SystemBringupStage::kShadowingOn);
  CompactLocators();
  EXPECT_TRUE(DebugLogLines().empty());
  BringupStage::SetSystemStage(SystemBringupStage::kUserActorReady);
  CompactLocators();
  EXPECT_EQ(DebugLogContains("!BringupStage::UserActorReady()"), kSimulatorBuild);
  // The stage is global, so it is put back for whatever runs next in this process.
  BringupStage::SetSystemStage(SystemBringupStage::kInitial);
}

// A RAM volume (a card's, say) whose image lies over a cluster world's heap,
// with objects that refer to one another, and its integration proxy.
class LocatorCompactionLateRecoveryTest : public ::testing::Test {
 protected:
  LocatorCompactionLateRecoveryTest() {
    made.Build(120, {0, 4, 5, 9, 30, 31, 32, 33, 34, 35, 60, 61, 62, 63, 64, 65, 66, 90});
    InitRAMVolumeHeader(world.region, ClusterWorld::kRecordsSize + 0x80000, world.heap, world.volume);
    // Read back through the header just written, so the test and the recovery work on the same
    // state byte. This has to come after InitRAMVolumeHeader.
    record = LocatorCompactionRecordInHeapInfo(SimpleVolumeProxy(world.region, true).GetAttribute(vaHeapInfo));
  }
  ~LocatorCompactionLateRecoveryTest() override {
    locatorCompactionNumVolumes = 0;
    DiscardLocatorCompactionMap();
    // A recovery leaves the heap without a roster, and a failed assertion may end a test before it
    // attaches one again. This runs before the members are destroyed, so the world is torn down
    // with its own roster in place.
    world.heap.SetVolumeRoster(world.roster.GetAddress());
  }

  // Starts from a fresh record with no roster, so a roster found there later was put there by the
  // recovery. The caller must hand the list to DestroyIntegrationProxies; `records` is a member
  // and can still be read after that.
  IntegrationVolumeProxy* Proxies() {
    records[0] = {.volumeBase = world.region, .heap = world.heap};
    return CreateIntegrationProxies(1, records);
  }

  ClusterWorld world{ClusterWorld::kLinkedClasses};
  ReferenceHolders made{world, ClassNumber(1567)};
  LocatorCompactionInfo record{kNilAddress};
  IntegrationVolumeRecord records[1];
  DebuggerOutputCapture quiet_;
};

TEST_F(LocatorCompactionLateRecoveryTest, AVolumeCutOffWhileRenumberingIsFinishedAloneAndTheMainRosterIsLeftAsItWas) {
  const MemorySnapshot built;
  const Address mainRoster = mainRAMVolumeRoster;
  const Address ramTail = ramVolumeRostersTail;
  ASSERT_FALSE(mainRoster.IsNil());
  // The passes add up: a cut at 3B has marked the references, renumbered them and marked the
  // exceptions. The comparisons below therefore rely on the states' numeric order, 1 to 5.
  for (uint8_t cut : {kLocatorCompactionState1, kLocatorCompactionState2, kLocatorCompactionState3A,
                      kLocatorCompactionState3B, kLocatorCompactionState3C}) {
    SCOPED_TRACE(int(cut));
    built.Restore();
    // The run up to the start of the state, as a cut there leaves it (the
    // map is gone with the boot).
    locatorCompactionVolumes[0] = LocatorCompactionDataForHeap(world.heap, record, world.roster.GetAddress());
    locatorCompactionNumVolumes = 1;
    SetLocatorCompactionState(kLocatorCompactionState1);
    // The state is advanced only after its pass is complete, so the record names the next pass to
    // do, and that pass has not begun.
    if (cut >= kLocatorCompactionState2) {
      MarkAllReferences();
      SetLocatorCompactionState(kLocatorCompactionState2);
    }
    if (cut >= kLocatorCompactionState3A) {
      ASSERT_TRUE(MakeMapInPiecesAndCall(&RenumberMarkedReferences, true));
      SetLocatorCompactionState(kLocatorCompactionState3A);
    }
    if (cut >= kLocatorCompactionState3B) {
      MarkExceptions();
      SetLocatorCompactionState(kLocatorCompactionState3B);
    }
    if (cut >= kLocatorCompactionState3C) {
      ASSERT_TRUE(MakeMapInPiecesAndCall(&RenumberExceptions, false));
      SetLocatorCompactionState(kLocatorCompactionState3C);
    }
    DiscardLocatorCompactionMap();
    locatorCompactionNumVolumes = 0;
    // Proves that the cut really leaves damage to repair. At state 1 no pass has run yet, so the
    // references are still whole and the check would fail.
    if (cut >= kLocatorCompactionState2) {
      ASSERT_NE(made.FirstFault(), "") << "the volume's references are half done";
    }
    // Rosters do not outlive a boot: the one the cut run used (here the
    // world's, whose volume cluster it may have marked) is made afresh.
    world.roster.SetVolumeCluster(world.volume);

    // The method caches hold references: a finished run empties them.
    ASSERT_FALSE(objectMethodCachePtr.IsNil());
    ASSERT_FALSE(classMethodCachePtr.IsNil());
    // The last word of one cache and the first of the other are dirtied, so a clearing that stops
    // short or starts late is noticed.
    Board::Store32(objectMethodCachePtr + kObjectMethodCacheSize - 4, 0x1234);
    Board::Store32(classMethodCachePtr, 0x5678);

    IntegrationVolumeProxy* head = Proxies();
    ASSERT_NE(head, nullptr);
    ClearDebugLog();
    FailedChecksSince since;
    EXPECT_NO_THROW(LocatorCompactionLateResetRecovery(head));
    DestroyIntegrationProxies(head);

    EXPECT_EQ(record.State(), kLocatorCompactionStateNone);
    EXPECT_EQ(made.FirstFault(), "");
    EXPECT_EQ(Board::Load32(objectMethodCachePtr + kObjectMethodCacheSize - 4), 0u);
    EXPECT_EQ(Board::Load32(classMethodCachePtr), 0u);
    // The run's roster is gone again; the main one and its chain are as before.
    EXPECT_EQ(records[0].volumeRoster, kNilAddress);
    EXPECT_EQ(world.heap.VolumeRoster(), kNilAddress);
    EXPECT_EQ(mainRAMVolumeRoster, mainRoster);
    EXPECT_EQ(ramVolumeRostersTail, ramTail);
    // The recovery took its roster away with it, so the world's own is attached again before the
    // heap is inspected.
    world.heap.SetVolumeRoster(world.roster.GetAddress());
    LocatorPageDirectory directory = DirectoryOf(world.heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      // Each cluster's pages must be neighbours: page 3 may be followed by page 4 or end its
      // chain, but a link from 3 to 5 means the pages were not packed.
      int32_t next = directory.PageDirectoryEntryFromIndex(page).NextClusterPageIndex();
      EXPECT_TRUE(next == nullPageIndex || next == page + 1) << "page " << page << " is followed by " << next;
    }
    EXPECT_EQ(world.heap.CheckConsistency(3), 0u);
    since.ExpectNone("after the recovery");
  }
}

TEST_F(LocatorCompactionLateRecoveryTest, EveryOtherStateIsLeftToTheEarlyRecoveryOrToNobody) {
  const std::map<uint32_t, RAMReference> before = made.ByNumber();
  Address stateByte = record.GetAddress() + LocatorCompactionInfo::stateOffset;
  for (uint8_t state : {0, 6, 7, 8, 9, 200}) {
    SCOPED_TRACE(int(state));
    // Only the state byte is changed and no pass has run, so any difference in the holders
    // afterwards is the recovery's doing.
    Board::Store8(stateByte, state);
    IntegrationVolumeProxy* head = Proxies();
    ASSERT_NE(head, nullptr);
    EXPECT_NO_THROW(LocatorCompactionLateResetRecovery(head));
    EXPECT_EQ(records[0].volumeRoster, kNilAddress) << "no roster is made";
    DestroyIntegrationProxies(head);
    EXPECT_EQ(record.State(), state);
    EXPECT_EQ(made.ByNumber(), before);
  }
  Board::Store8(stateByte, 0);
}

}  // namespace
