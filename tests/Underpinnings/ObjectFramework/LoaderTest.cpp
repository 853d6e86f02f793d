/*
 * Exercises the boot steps that read why the device last stopped and decide what becomes of the
 * main RAM heap, the volumes and the cards. Most tests are tables: a row puts a shutdown reason in
 * the vault and often a status in the backup stream, runs one step on the simulated board, then
 * reads the same places back. That state outlasts a single row, so the loops set it afresh before
 * each step. A device reset and a boot that stops arrive as the exceptions Board::WarmReset and
 * BootFailure. Heap making is replaced by recorders, so the choice of a heap can be checked
 * without building one.
 */
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/Packages/PackageClusterFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Power/ShutdownReason.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/PowerLossSweep.h"
#include "ObjectWorldFixture/VolumeRosters.h"
#include "ObjectWorldFixture/VolumeHeaders.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/BootFailure.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeHeapInfo.h"
#include "Underpinnings/Volumes/VolumeRoots.h"
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

// These are aliases of the loader's own constants, so the tables below follow any change to the
// values.
constexpr uint32_t kBK1 = kBackupReason;
constexpr uint32_t kRS1 = kRestoreReason;
constexpr uint32_t kRS2 = kRestoreSecondHalfReason;
constexpr uint32_t kRSAL = kRestoreAbortedLateReason;
constexpr uint32_t kRSAE = kRestoreAbortedEarlyReason;
constexpr uint32_t kEMER = kEmergencyShutdown;
constexpr uint32_t kRSET = kResetShutdown;

// Turns a reason into text for the trace messages, highest byte first: 0x41424344 reads "ABCD".
// Zero would give four NUL characters, so it is shown as "none" instead.
std::string ReasonText(uint32_t reason) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char(reason >> shift);
  return reason == 0 ? std::string("none") : text;
}

// The vault's checksum word is spoiled before a step runs: only a write of
// the vault (which recomputes it) makes it right again, so the word tells
// whether the step stored a reason at all.
constexpr uint32_t kSpoiledChecksum = 0xDEADBEEF;
// Call this after the reason has been set and straight before the step under test. Storing a
// reason writes the vault and makes the checksum right again, which would look like a write by the
// step.
void SpoilVaultChecksum() { Board::Store32(Board::kVaultAddress, kSpoiledChecksum); }
bool VaultWritten() { return TheVault().Checksum() != kSpoiledChecksum; }

class LoaderTest : public ::testing::Test {
 protected:
  // Each test starts on a newly powered board with an empty debug log and no cards offered. Tests
  // that count log lines or cards rely on this.
  void SetUp() override {
    Board::PowerOnBoard();
    ClearDebugLog();
    ResetCardSlotStandIn();
  }
  // GoogleTest runs this even after a failed ASSERT, so cards offered by a test that broke off do
  // not reach the next one.
  void TearDown() override {
    ResetCardSlotStandIn();
    Board::RestartBoard();
  }

  static void SetReason(uint32_t reason) { EarlySetShutdownReason(reason); }
};

// Reasons --------------------------------------------------------------------------------------

TEST_F(LoaderTest, OnlyBackupRestoreAndLateAbortedRestoreCountAsColdAndOnlyBackupOrRestoreIsARebootForThem) {
  // The two answers need separate columns because they differ for kRSAL: it boots like a cold
  // start, yet no backup or restore is being asked for.
  struct Row {
    uint32_t reason;
    bool similarToCold;
    bool rebootingForBackupOrRestore;
  };
  // The last two codes differ from kBK1 by one digit or by case alone. They must count as ordinary
  // reasons, which shows that the whole code is compared.
  const Row rows[] = {
      {kBK1, true, true},
      {kRS1, true, true},
      {kRSAL, true, false},
      {kRS2, false, false},
      {kRSAE, false, false},
      {kEMER, false, false},
      {kRSET, false, false},
      {kPowerOffShutdown, false, false},
      {kSleepShutdown, false, false},
      {0, false, false},
      {FourCharacterCode("BK 2"), false, false},
      {FourCharacterCode("bk 1"), false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(ReasonText(row.reason));
    EXPECT_EQ(IsSimilarToColdBoot(row.reason), row.similarToCold);
    SetReason(row.reason);
    // This takes no argument, so the reason has to be in the vault before the call.
    EXPECT_EQ(RebootingForBackupOrRestore(), row.rebootingForBackupOrRestore);
    // Step 2: a reason like a cold boot clears the byte, any other keeps
    // its lowest bit only.
    EXPECT_EQ(WarmBootByteForReason(row.reason, 1), row.similarToCold ? 0 : 1);
    // 0xFF checks that the upper seven bits are dropped, giving 1 for a reason that is not like a
    // cold boot. 0xFE in the next line has its lowest bit clear, so the result is 0 for every
    // reason.
    EXPECT_EQ(WarmBootByteForReason(row.reason, 0xFF), row.similarToCold ? 0 : 1);
    EXPECT_EQ(WarmBootByteForReason(row.reason, 0xFE), 0);
  }
}

// Shutdown states ------------------------------------------------------------------------------

constexpr Address kImage = Board::kMainRAM.base + 0x10000;

// A volume header with a shutdown-state record of `count` words after the
// count: the state, the byte order, then the tracking record whose
// moveInProgress byte is the first byte of the record's word 12.
Address WriteShutdownStateVolume(Address image, uint32_t state, uint8_t moveInProgress, uint32_t count = 22) {
  // The array has one word for the count and then `count` words. The guards below keep a short
  // record within its bounds: with a count of 4 there are five words, the state is stored and word
  // 12 is left out.
  std::vector<uint32_t> words(1 + count, 0);
  words[0] = count;
  if (count >= 1) words[1] = state;
  // Word 12 starts at byte 48 of the record, and the shift by 24 puts the flag in that word's
  // first byte. This is the same place as the 12 + 36 in the test that writes its bytes by hand.
  if (count >= 12) words[12] = uint32_t(moveInProgress) << 24;
  WriteTestVolumeHeader(image, {TestVersion(372, 372), {vaVolumeShutdownState, words}});
  return image;
}

// The summary starts clear and is handed from volume to volume. A volume can set flags in it, but
// an orderly one does not clear what an earlier one has set.
TEST_F(LoaderTest, TheShutdownStateSummaryIsFoldedOverTheVolumes) {
  struct Volume {
    uint32_t state;
    uint8_t moveInProgress;
  };
  struct Row {
    const char* name;
    std::vector<Volume> volumes;
    CheckShutdownStateParams expected;
  };
  // The expected triple reads move, commit, abort. A volume caught during a commit therefore gives
  // {0, 1, 1}, while a move on an otherwise orderly volume gives {1, 0, 0} and asks for no abort.
  // A state number outside the known kinds, such as 7, is treated like an abnormal shutdown.
  const Row rows[] = {
      {"one orderly volume", {{kScheduledShutdown, 0}}, {0, 0, 0}},
      {"a running system's state", {{kAbnormalShutdown, 0}}, {0, 0, 1}},
      {"unknown", {{kUnknownShutdown, 0}}, {0, 0, 1}},
      {"during a commit", {{kAbnormalShutdownDuringCommit, 0}}, {0, 1, 1}},
      {"a move under way", {{kScheduledShutdown, 1}}, {1, 0, 0}},
      {"a state beyond the kinds", {{7, 0}}, {0, 0, 1}},
      {"all orderly", {{kScheduledShutdown, 0}, {kScheduledShutdown, 0}, {kScheduledShutdown, 0}}, {0, 0, 0}},
      {"the last volume decides", {{kScheduledShutdown, 0}, {kScheduledShutdown, 0}, {kAbnormalShutdown, 0}},
       {0, 0, 1}},
      {"flags once set stay set", {{kAbnormalShutdownDuringCommit, 1}, {kScheduledShutdown, 0}}, {1, 1, 1}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CheckShutdownStateParams summary;
    for (const Volume& volume : row.volumes) {
      // Each volume is written over the one before at the same address, so whatever carries over
      // to the next round is in the summary alone.
      SimpleVolumeProxy proxy(WriteShutdownStateVolume(kImage, volume.state, volume.moveInProgress), true);
      CheckVolumeShutdownState(proxy, summary);
    }
    EXPECT_EQ(summary.overlappingMoveInProgress, row.expected.overlappingMoveInProgress);
    EXPECT_EQ(summary.commitInProgress, row.expected.commitInProgress);
    EXPECT_EQ(summary.abortingChangesNeeded, row.expected.abortingChangesNeeded);
    // A repair is due as soon as one of the three flags is set, whichever it is.
    EXPECT_EQ(summary.RepairNeeded(), row.expected.overlappingMoveInProgress || row.expected.commitInProgress ||
                                          row.expected.abortingChangesNeeded);
  }
}

// Three ways for the record to be incomplete. If the state itself cannot be read, the volume's
// changes must be aborted. If the state is readable and orderly and just the tracking record is
// cut off, nothing needs to be done.
TEST_F(LoaderTest, AVolumeWithoutAWholeShutdownStateHasItsChangesAborted) {
  // No record at all: the volume's state is unknown.
  WriteTestVolumeHeader(kImage, {TestVersion(372, 372)});
  CheckShutdownStateParams missing;
  CheckVolumeShutdownState(SimpleVolumeProxy(kImage, true), missing);
  EXPECT_EQ(missing.abortingChangesNeeded, 1);
  EXPECT_EQ(missing.commitInProgress, 0);
  EXPECT_EQ(missing.overlappingMoveInProgress, 0);

  // A record too short to hold the tracking record reads no move.
  CheckShutdownStateParams shortRecord;
  // The move flag of 1 passed here never reaches memory, because a count of 4 ends the record
  // before word 12. The state in word 1 is still there and orderly, hence no abort.
  CheckVolumeShutdownState(SimpleVolumeProxy(WriteShutdownStateVolume(kImage, kScheduledShutdown, 1, 4), true),
                           shortRecord);
  EXPECT_EQ(shortRecord.overlappingMoveInProgress, 0);
  EXPECT_EQ(shortRecord.abortingChangesNeeded, 0);

  // A table that leads outside committed memory reads as no attributes.
  Board::Store16(kImage, 1);
  Board::Store16(kImage + 2, vaVolumeShutdownState);
  // Offsets in the table count from the start of the image, so this one points almost 2 GB past
  // kImage. The reader has to notice that before it loads from there.
  Board::Store32(kImage + 4, 0x7FFFFF00);
  CheckShutdownStateParams wild;
  CheckVolumeShutdownState(SimpleVolumeProxy(kImage, false), wild);
  EXPECT_EQ(wild.abortingChangesNeeded, 1);
}

// The layout is spelled out as literal bytes and offsets, without WriteShutdownStateVolume. If the
// helper and the reader shared a wrong offset, the tests above would still agree with each other,
// but this one would not.
TEST_F(LoaderTest, TheShutdownStateIsReadAtTheOffsetsTheRecordGives) {
  // Bytes written out by hand: the table (one attribute: no padding after
  // its tag 19, the offset 8 at 4), then the record: the count 22, the
  // state 2 (during a commit), the byte order 0, and the tracking record
  // with its moveInProgress byte at 12 + 36.
  const uint8_t table[] = {0x00, 0x01, 0x00, 0x13, 0x00, 0x00, 0x00, 0x08};
  for (uint32_t i = 0; i < sizeof table; ++i) Board::Store8(kImage + i, table[i]);
  Address record = kImage + 8;
  // Clearing the whole record first gives the byte order and all other tracking words a known 0,
  // so the three stores that follow are the only values set in it.
  for (uint32_t i = 0; i < VolumeShutdownState::size; i += 4) Board::Store32(record + i, 0);
  Board::Store32(record, 22);
  Board::Store32(record + 4, 2);
  Board::Store8(record + 12 + 36, 1);
  CheckShutdownStateParams summary;
  CheckVolumeShutdownState(SimpleVolumeProxy(kImage, true), summary);
  EXPECT_EQ(summary.overlappingMoveInProgress, 1);
  EXPECT_EQ(summary.commitInProgress, 1);
  EXPECT_EQ(summary.abortingChangesNeeded, 1);
}

// Keep flags -----------------------------------------------------------------------------------

TEST_F(LoaderTest, KeepFollowsKeepAfterCommitAfterACommitAndKeepAfterCommitFollowsKeepOtherwise) {
  ObjectWorldFixture world;
  // With a commit under way, K takes over the value of A; otherwise A takes over the value of K. K
  // alone thus becomes K | A without a commit and 0 with one, and A alone does the reverse.
  // kOthers holds further bits of the same byte, which must come through unchanged in both cases.
  constexpr uint8_t K = BlockClusterFields::kKeep;
  constexpr uint8_t A = BlockClusterFields::kKeepAfterCommit;
  constexpr uint8_t kOthers = BlockClusterFields::kIsPackageCluster | BlockClusterFields::kDeleteChanges;
  struct Row {
    uint8_t flags;
    bool commitInProgress;
    uint8_t expected;
  };
  const Row rows[] = {
      {0, false, 0},         {K, false, K | A},      {A, false, 0},       {K | A, false, K | A},
      {0, true, 0},          {K, true, 0},           {A, true, K | A},    {K | A, true, K | A},
      {kOthers | K, false, kOthers | K | A},         {kOthers | A, true, kOthers | K | A},
      {kOthers | K, true, kOthers},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "flags " << int(row.flags) << (row.commitInProgress ? " commit" : ""));
    // A new cluster for each row, so no flag or locator bit left by an earlier row can influence
    // the result.
    RAMReference cluster = world.NewObject(kBlockClusterClass, BlockClusterFields::size);
    BlockClusterFields(cluster).SetFlags(row.flags);
    // A persistent cluster's record carries the write hitch; no operation
    // can be dispatched yet when the flags are set at boot.
    Locator::Of(cluster).SetFlagsAndClass(Locator::Of(cluster).FlagsAndClass() | Locator::writeHitchMask);
    // The handler takes the flag by address and the row is const, so the value goes through a
    // local copy.
    bool commit = row.commitInProgress;
    EXPECT_EQ(HandleKeepAfterCommitOne(cluster, &commit), 0u);
    // The flags are the first byte of the cluster's block. Reading it directly checks the stored
    // byte itself and does not depend on the field accessors.
    EXPECT_EQ(Board::Load8(Locator::Of(cluster).BlockPointer()), row.expected);
  }
  // A cluster without a record is not touched (and nothing crashes).
  EXPECT_EQ(HandleKeepAfterCommit(nilObject, true), 0u);
  EXPECT_EQ(HandleKeepAfterCommit(RAMReference(0x00000104), false), 0u);
}

// An opening the finished commit makes active is active from the take-over
// of the heap on; nothing else changes a package's flags.
TEST_F(LoaderTest, AnUncommittedOpeningBecomesActiveOnlyWhenTheBootFinishesACommit) {
  ObjectWorldFixture world;
  // Finishing a commit replaces kUncommitted by kActive and leaves other bits alone: kUncommitted
  // | kFailed becomes kActive | kFailed. Without a commit the opening stays uncommitted.
  constexpr uint8_t kActive = PackageClusterFields::kActive;
  constexpr uint8_t kUncommitted = PackageClusterFields::kActiveUncommitted;
  constexpr uint8_t kFailed = PackageClusterFields::kActivateFailed;
  struct Row {
    const char* name;
    ClassNumber classNumber;
    uint8_t flags;
    bool commitInProgress;
    uint8_t expected;
  };
  // The last row gives a cluster that is no package the same bit and expects it to stay, so the
  // class must be looked at before the flags.
  const Row rows[] = {
      {"opened, the commit under way", kPackageClusterClass, kUncommitted, true, kActive},
      {"a code package", kCodePackageClusterClass, kUncommitted | kFailed, true, kActive | kFailed},
      {"opened, no commit under way", kPackageClusterClass, kUncommitted, false, kUncommitted},
      {"open already", kPackageClusterClass, kActive, true, kActive},
      {"closed", kPackageClusterClass, 0, true, 0},
      {"no package", kPersistentClusterClass, kUncommitted, true, kUncommitted},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The object gets the size of a package cluster even when its class is not one. The flags then
    // lie inside the block in every row, and an unwanted change would be seen.
    RAMReference cluster = world.NewObject(row.classNumber, PackageClusterFields::size);
    Locator::Of(cluster).SetFlagsAndClass(Locator::Of(cluster).FlagsAndClass() | Locator::writeHitchMask);
    const PackageClusterRecord record(Locator::Of(cluster).BlockPointer());
    record.SetPackageFlags(row.flags);
    bool commit = row.commitInProgress;
    EXPECT_EQ(HandleActivityAfterCommitOne(cluster, &commit), 0u);
    EXPECT_EQ(record.PackageFlags(), row.expected);
  }
  EXPECT_EQ(HandleActivityAfterCommit(nilObject, true), 0u);
}

// An interrupted backup or restore ------------------------------------------------------------

// What the table does to the reason.
enum class NewReason { kSame, kResetUnlessEmergency, kBackup, kLateAbortedRestore, kRestoreFirstHalf, kRestoreSecondHalf };

// One status found at boot and what the step makes of it under the acting reasons. errorBits are
// added to the error word already in the stream; they do not replace it.
struct InterruptedBackupRow {
  uint8_t status;
  uint8_t newStatus;
  uint32_t errorBits;
  NewReason reason;
  // Marks a status the step does not expect to meet: status, error and reason stay as they are,
  // and a simulator build logs a failed check. The default lets the ordinary rows leave it out.
  bool neverReached = false;
};

// Works out the reason that should be in the vault afterwards. Rows with kSame leave the switch
// and come to the rule at the end: kRS1 with status 1 becomes kRSET, while kRS1 with status 4
// stays kRS1.
uint32_t ExpectedReason(const InterruptedBackupRow& row, uint32_t reason) {
  switch (row.reason) {
    case NewReason::kSame:
      break;
    case NewReason::kResetUnlessEmergency:
      // An emergency is kept so that it is not hidden behind a plain reset; every other acting
      // reason becomes kRSET.
      return reason == kEMER ? kEMER : kRSET;
    case NewReason::kBackup:
      return kBK1;
    case NewReason::kLateAbortedRestore:
      return kRSAL;
    case NewReason::kRestoreFirstHalf:
      return kRS1;
    case NewReason::kRestoreSecondHalf:
      return kRS2;
  }
  // Nothing is under way: a reason asking for a backup or restore becomes a
  // reset, so that the boot takes the heap over.
  if ((row.status == 0 || row.status == 1) && (reason == kBK1 || reason == kRS1 || reason == kRS2)) return kRSET;
  return reason;
}

TEST_F(LoaderTest, AnInterruptedBackupOrRestoreIsFinishedOrAbandonedByItsStatus) {
  using enum NewReason;
  // PrepareSystemBackupPart1 has no row here, because the step answers it with a reset thrown as
  // an exception, which would end the loops. It has a test of its own further down.
  const InterruptedBackupRow rows[] = {
      {0, 0, 0, kSame},
      {1, 1, 0x90, kSame},
      {2, 3, 0, kBackup},
      {3, 1, 0x08, kResetUnlessEmergency},
      {4, 4, 0, kSame, true},
      {6, 6, 0x08, kBackup},
      {7, 7, 0x08, kBackup},
      {8, 8, 0x08, kBackup},
      {9, 9, 0x08, kBackup},
      {10, 10, 0x08, kBackup},
      {11, 11, 0x08, kBackup},
      {12, 12, 0, kSame, true},
      {13, 13, 0x08, kBackup},
      {14, 15, 0, kRestoreFirstHalf},
      {15, 1, 0x40, kLateAbortedRestore},
      {16, 17, 0, kRestoreSecondHalf},
      {17, 17, 0x90, kRestoreSecondHalf},
      {18, 18, 0, kSame, true},
      {19, 19, 0x90, kRestoreSecondHalf},
      {20, 20, 0x90, kRestoreSecondHalf},
      {21, 21, 0x90, kRestoreSecondHalf},
      {22, 22, 0x90, kRestoreSecondHalf},
      {23, 23, 0x90, kRestoreSecondHalf},
      {24, 24, 0, kSame, true},
      {25, 25, 0, kSame, true},
      {255, 255, 0, kSame, true},
  };
  // The step looks at the backup status under these five reasons. Under the others it must leave
  // stream, vault and log untouched, whatever the status says, and the second inner loop checks
  // this.
  const uint32_t actingReasons[] = {kEMER, kRSET, kBK1, kRS1, kRS2};
  const uint32_t otherReasons[] = {0, kPowerOffShutdown, kSleepShutdown, kRSAL, kRSAE};
  // This bit occurs in none of the rows, so it shows whether earlier errors survive. A row that
  // adds 0x08 must end with 0x108.
  constexpr uint32_t kEarlierError = 0x100;
  PowerFailSafeBackupStream stream = gBackupStream();
  DebuggerOutputCapture quiet;  // the failed checks are echoed to the debugger

  for (const InterruptedBackupRow& row : rows) {
    for (uint32_t reason : actingReasons) {
      SCOPED_TRACE(testing::Message() << "status " << int(row.status) << ", " << ReasonText(reason));
      ClearDebugLog();
      SetReason(reason);
      // The stream is emptied before the status and the error are set. In the other order the
      // row's values would be lost.
      ClearBackupStream();
      stream.SetBackupStatus(row.status);
      stream.SetErrorStatus(kEarlierError);
      SpoilVaultChecksum();

      CheckForInterruptedBackup();

      uint32_t expectedReason = ExpectedReason(row, reason);
      EXPECT_EQ(stream.BackupStatus(), row.newStatus);
      EXPECT_EQ(stream.ErrorStatus(), kEarlierError | row.errorBits);
      EXPECT_EQ(TheVault().ShutdownReason(), expectedReason);
      // The reason is stored only when it changed.
      EXPECT_EQ(VaultWritten(), expectedReason != reason);
      // Failed checks leave their text in the log on a simulator build. Comparing with
      // kSimulatorBuild makes the same line demand the text there and its absence elsewhere.
      EXPECT_EQ(DebugLogContains("this code should never be reached"), kSimulatorBuild && row.neverReached);
      // With status 0 the step expects an emergency or a reset as the reason. The three reasons
      // that ask for a backup or restore fail that check and are then turned into kRSET.
      EXPECT_EQ(DebugLogContains("(resetReason == kEmergencyShutdown) || (resetReason == kResetShutdown)"),
                kSimulatorBuild && row.status == 0 && reason != kEMER && reason != kRSET);
    }
    for (uint32_t reason : otherReasons) {
      SCOPED_TRACE(testing::Message() << "status " << int(row.status) << ", " << ReasonText(reason));
      ClearDebugLog();
      SetReason(reason);
      ClearBackupStream();
      stream.SetBackupStatus(row.status);
      SpoilVaultChecksum();
      CheckForInterruptedBackup();
      // Even statuses that would move on under an acting reason, such as 2 or 14, must stay here,
      // and the unexpected ones must not log anything.
      EXPECT_EQ(stream.BackupStatus(), row.status);
      EXPECT_EQ(stream.ErrorStatus(), 0u);
      EXPECT_FALSE(VaultWritten());
      EXPECT_TRUE(DebugLogLines().empty());
    }
  }
}

// A backup or restore that finds too little room, run alone.
void RunTooLittleRoom(bool (*step)(const MainRAMHeapChoice&)) {
  // Empty braces leave the function pointers null. The steps run with it must give up before they
  // make a heap, as a call through one of these pointers could not succeed.
  static const MainRAMHeapMakers kNoMakers{};
  IntegrationVolumeRecord records[kMaxIntegrationVolumes];
  CheckShutdownStateParams summary;
  RAMReference storageVolumeCluster;
  uint8_t warmBoot = 0;
  Address mainRAM = Board::kMainRAM.base + 0x100;
  // False is the step's report that no heap was chosen. A failure here is recorded against the
  // current test, although this is a plain function.
  EXPECT_FALSE(step({records, &summary, mainRAM, 0x200000, &storageVolumeCluster, &warmBoot, &kNoMakers}));
}

TEST_F(LoaderTest, APowerLossNeverSeparatesTheAbandonedStatusFromItsNewReason) {
  // Abandoning a backup or restore changes the stream and the reason: a
  // power loss at any store leaves all of it or none of it, never a status
  // that says the work is over beside a reason that asks for it again.
  struct Row {
    // The first columns set up the state before the work, the last three give the state after it.
    // A run that is cut must show one side in full, never a mixture.
    const char* name;
    uint8_t status;
    uint32_t reason;
    uint32_t backupSize;
    void (*work)();
    uint8_t newStatus;
    uint32_t newError;
    uint32_t newReason;
  };
  // The last row's size of 0x1FFFFF leaves one byte of the 0x200000 that RunTooLittleRoom offers,
  // far too little for a new heap beside the restored data.
  const Row rows[] = {
      {"a backup cut off at its start", BackupStarted, kBK1, 0, [] { CheckForInterruptedBackup(); },
       BackupRestoreComplete, BackupEarlyAbort, kRSET},
      {"a restore cut off at its start", RestoreStarted, kRS1, 0, [] { CheckForInterruptedBackup(); },
       BackupRestoreComplete, RestoreEarlyAbort, kRSAL},
      {"a backup without room for a new heap", InternalSystemBackupComplete, kBK1, 0,
       [] { RunTooLittleRoom(&SystemInternalBackup); }, SystemRestoreStarted, BackupCaughtCannotAllocateMainMemory,
       kRS2},
      {"a restore without room", RestoreStarted, kRS1, 0x1FFFFF,
       [] { RunTooLittleRoom(&PrepareForSystemInternalRestore); }, BackupRestoreComplete,
       BackupCaughtCannotAllocateMainMemory, kRSAE},
  };
  PowerFailSafeBackupStream stream = gBackupStream();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    uint32_t cuts = 0;
    // The sweep is given three functions: one sets up the old state, one does the work that may be
    // cut off, and one examines what is left. The setup writes every value that the check
    // compares.
    SweepPowerLosses(
        [&] {
          SetReason(row.reason);
          ClearBackupStream();
          stream.SetBackupStatus(row.status);
          stream.SetBackupSize(row.backupSize);
        },
        row.work,
        [&](uint64_t, bool finished) {
          // Counts the runs that were really cut. Without the check on it after the sweep, a sweep
          // in which no power loss happened would pass unnoticed.
          cuts += !finished;
          // The next boot first finishes a vault write that was cut short.
          Board::RestartBoard();
          FinishWriteVaultFields();
          // The backup status tells which side the run ended on, and error and reason must then
          // belong to that same side. A finished run has to be on the new side; a cut one may be
          // on either.
          bool done = stream.BackupStatus() == row.newStatus;
          if (finished) {
            EXPECT_TRUE(done);
          }
          EXPECT_EQ(stream.BackupStatus(), done ? row.newStatus : row.status);
          EXPECT_EQ(stream.ErrorStatus(), done ? row.newError : 0u);
          EXPECT_EQ(TheVault().ShutdownReason(), done ? row.newReason : row.reason);
          EXPECT_TRUE(VaultIsValid());
        });
    EXPECT_GT(cuts, 0u);
  }
}

// For this status the step does not return: it abandons the backup, stores the new reason and
// resets the device. All expectations are therefore checked after the exception has been caught.
TEST_F(LoaderTest, ABackupInItsFirstPreparationIsAbandonedAndTheDeviceResetAtOnce) {
  PowerFailSafeBackupStream stream = gBackupStream();
  for (uint32_t reason : {kEMER, kRSET, kBK1, kRS1, kRS2}) {
    SCOPED_TRACE(ReasonText(reason));
    SetReason(reason);
    VaultRecord copy = VaultWorkingCopy();
    // The working copy is filled from the vault before one bit is changed. Writing it back without
    // this read could replace the reason that has just been set.
    ReadVaultFields(copy);
    // The bit is set beforehand so that finding it clear afterwards proves that the reset path
    // cleared it.
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    WriteVaultFields(copy);
    ClearBackupStream();
    stream.SetBackupStatus(PrepareSystemBackupPart1);
    // The 16 bytes are filled with a nonzero pattern; otherwise their being zero afterwards would
    // prove nothing.
    for (uint32_t i = 0; i < 16; i += 4) Board::Store32(stream.SpaceForEarlyFirstBackupBlockLocator() + i, 0x11111111);

    EXPECT_THROW(CheckForInterruptedBackup(), Board::WarmReset);

    EXPECT_EQ(stream.BackupStatus(), BackupRestoreComplete);
    // The stream was emptied before, so the abort error must be the whole word and not just one
    // bit among others.
    EXPECT_EQ(stream.ErrorStatus(), uint32_t(BackupEarlyAbort));
    for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(Board::Load32(stream.SpaceForEarlyFirstBackupBlockLocator() + i), 0u);
    EXPECT_EQ(TheVault().ShutdownReason(), reason == kEMER ? kEMER : kRSET);
    // The reset clears the vault's enteredBoot bit.
    EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot));
    // The simulated device has just been reset, so it is started again before the next reason is
    // tried.
    Board::RestartBoard();
  }
}

// The main RAM heap ----------------------------------------------------------------------------

// What the heap makers were asked to do.
struct MakerCall {
  // The kind tells which of the fields below carry something. A take-over is not given sizes or a
  // heap start, so they keep their empty defaults; the abort flag is filled in for
  // kTakeOverExisting.
  enum Kind { kCreateNew, kTakeOverExisting, kTakeOverRestored } kind;
  Address volumeBase;
  uint32_t volumeSize = 0;
  Address heapStart;
  uint32_t heapSize = 0;
  uint8_t abortingChangesNeeded = 0;
};
// The makers are plain function pointers and cannot carry a list of their own, so they all append
// to this one. It lives as long as the program, so a test must clear it before it runs a step.
std::vector<MakerCall>& MakerCalls() {
  static std::vector<MakerCall> calls;
  return calls;
}

// Records the request and makes no heap. The RAMReference the caller passes for the cluster is
// left as it was.
void RecordCreateNew(Address volumeBase, uint32_t volumeSize, RAMReference*, Address heapStart, uint32_t heapSize) {
  MakerCalls().push_back({MakerCall::kCreateNew, volumeBase, volumeSize, heapStart, heapSize});
}
// The abort flag is copied at the moment of the call. This shows that it was already set when the
// take-over began and not just at the end of the boot step.
void RecordTakeOverExisting(IntegrationVolumeRecord& record, CheckShutdownStateParams& summary) {
  MakerCalls().push_back({MakerCall::kTakeOverExisting, record.volumeBase, 0, kNilAddress, 0,
                          summary.abortingChangesNeeded});
}
void RecordTakeOverRestored(IntegrationVolumeRecord& record) {
  MakerCalls().push_back({MakerCall::kTakeOverRestored, record.volumeBase, 0, kNilAddress, 0, 0});
}
constexpr MainRAMHeapMakers kRecordingMakers{&RecordCreateNew, &RecordTakeOverExisting, &RecordTakeOverRestored};

constexpr Address kMainRAM = Board::kMainRAM.base + 0x100;
constexpr uint32_t kMainRAMSize = 0x200000;

// A row gives the state before the choice, then the expected maker calls and the state after it.
// bootFails does not exclude a call: in "backup to be written" the old heap is taken over first
// and the boot fails afterwards.
struct HeapChoiceRow {
  const char* name;
  uint32_t reason;
  uint8_t warmBoot;
  uint8_t status;
  // Since 0 stands for nil, a block at the very start of main RAM cannot be expressed here.
  uint32_t finalBlockOffset;  // from main RAM; 0 for nil
  uint32_t backupSize;
  // What happens.
  std::vector<MakerCall::Kind> calls;
  uint32_t newHeapSize;  // of a kCreateNew call
  uint8_t abortingChangesNeeded;
  bool bootFails;
  uint32_t finalReason;
  uint8_t finalWarmBoot;
  uint8_t finalStatus;
  uint32_t finalError;
};

TEST_F(LoaderTest, TheMainRAMHeapIsChosenByTheReasonAndTheWarmBootByte) {
  using enum MakerCall::Kind;
  // The first 256 bytes of main RAM are kept for the volume header, and a cold boot gives all the
  // rest to the heap: 0x200000 - 256 = 0x1FFF00.
  constexpr uint32_t kWhole = kMainRAMSize - 256;
  constexpr uint32_t kRoomy = 256 + kMinimumNewHeapRoom;       // exactly enough room below the data
  constexpr uint32_t kTight = 256 + kMinimumNewHeapRoom - 8;  // 8 bytes too few
  // The largest restore that still fits: once its data and the overhead are taken off, exactly
  // kMinimumNewHeapRoom is left. A restore 4 bytes smaller yields the same heap size, because the
  // 4 spare bytes do not make up a double word.
  constexpr uint32_t kFitsRestore = kMainRAMSize - kRestoreOverhead - kMinimumNewHeapRoom;
  // The oversized restores guard against unsigned wrapping. Plain subtraction would give 0x200000
  // - 0xFFFFFF00 = 0x200100, which looks like more room than main RAM has, so sizes must be
  // compared before they are subtracted.
  const HeapChoiceRow rows[] = {
      {"cold after a power-off", kPowerOffShutdown, 0, 0, 0, 0, {kCreateNew}, kWhole, 0, false, kPowerOffShutdown, 0, 0,
       0},
      {"cold with no reason", 0, 0, 0, 0, 0, {kCreateNew}, kWhole, 0, false, 0, 0, 0, 0},
      {"warm after sleep", kSleepShutdown, 1, 0, 0, 0, {kTakeOverExisting}, 0, 0, false, kSleepShutdown, 1, 0, 0},
      {"warm after power-off", kPowerOffShutdown, 1, 0, 0, 0, {kTakeOverExisting}, 0, 0, false, kPowerOffShutdown, 1,
       0, 0},
      {"warm after a silent stop", kSilentShutdown, 1, 0, 0, 0, {kTakeOverExisting}, 0, 0, false, kSilentShutdown, 1,
       0, 0},
      {"warm after the other power-off", kPowerOff2Shutdown, 1, 0, 0, 0, {kTakeOverExisting}, 0, 0, false,
       kPowerOff2Shutdown, 1, 0, 0},
      {"warm after an early aborted restore", kRSAE, 1, 0, 0, 0, {kTakeOverExisting}, 0, 0, false, kRSAE, 1, 0, 0},
      {"warm after an emergency", kEMER, 1, 0, 0, 0, {kTakeOverExisting}, 0, 1, false, kEMER, 1, 0, 0},
      {"warm after a reset", kRSET, 1, 0, 0, 0, {kTakeOverExisting}, 0, 1, false, kRSET, 1, 0, 0},
      {"warm with no reason", 0, 1, 0, 0, 0, {kTakeOverExisting}, 0, 1, false, 0, 1, 0, 0},
      {"warm after a late aborted restore", kRSAL, 1, 0, 0, 0, {kTakeOverExisting}, 0, 1, false, kRSAL, 1, 0, 0},
      {"backup done, room below its data", kBK1, 0, 13, kRoomy, 0, {kCreateNew}, kMinimumNewHeapRoom, 0, false, kBK1,
       0, 13, 0},
      {"backup done, too little room: restored again", kBK1, 0, 13, kTight, 0, {}, 0, 0, true, kRS2, 1, 17, 0x1},
      {"backup done, its data below the heap start", kBK1, 0, 13, 16, 0, {}, 0, 0, true, kRS2, 1, 17, 0x1},
      {"backup done, its data beyond main RAM", kBK1, 0, 13, kMainRAMSize + 8, 0, {}, 0, 0, true, kRS2, 1, 17, 0x1},
      {"backup done, no data", kBK1, 0, 13, 0, 0, {}, 0, 0, true, kRS2, 1, 17, 0x1},
      {"backup to be written", kBK1, 0, 3, 0, 0, {kTakeOverExisting}, 0, 0, true, kBK1, 0, 3, 0},
      {"backup in an unknown state", kBK1, 0, 12, kRoomy, 0, {}, 0, 0, true, kBK1, 0, 12, 0},
      {"restore too big", kRS1, 0, 15, 0, kMainRAMSize - kMinimumNewHeapRoom, {kTakeOverExisting}, 0, 0, false, kRSAE,
       1, 1, 0x1},
      {"restore larger than main RAM", kRS1, 0, 15, 0, kMainRAMSize + 0x100, {kTakeOverExisting}, 0, 0, false, kRSAE,
       1, 1, 0x1},
      {"restore whose size wraps the room", kRS1, 0, 15, 0, 0xFFFFFF00, {kTakeOverExisting}, 0, 0, false, kRSAE, 1, 1,
       0x1},
      {"restore filling main RAM but its overhead", kRS1, 0, 15, 0, kMainRAMSize - 0x100, {kTakeOverExisting}, 0, 0,
       false, kRSAE, 1, 1, 0x1},
      {"restore that fits", kRS1, 0, 15, 0, kFitsRestore, {kCreateNew}, kMinimumNewHeapRoom, 0, false, kRS1, 0, 15,
       0},
      // The new heap still ends on a double word.
      {"restore whose size is no multiple of 8", kRS1, 0, 15, 0, kFitsRestore - 4, {kCreateNew}, kMinimumNewHeapRoom, 0,
       false, kRS1, 0, 15, 0},
      {"restore second half, nothing left to read", kRS2, 0, 1, 0, 0, {kTakeOverRestored}, 0, 0, false, kRS2, 0, 1, 0},
      {"restore second half to be read", kRS2, 0, 17, 0, 0, {}, 0, 0, true, kRS2, 0, 17, 0},
  };
  PowerFailSafeBackupStream stream = gBackupStream();
  DebuggerOutputCapture quiet;
  for (const HeapChoiceRow& row : rows) {
    SCOPED_TRACE(row.name);
    MakerCalls().clear();
    SetReason(row.reason);
    ClearBackupStream();
    stream.SetBackupStatus(row.status);
    stream.SetFinalBackupDataBlockHeader(row.finalBlockOffset ? kMainRAM + row.finalBlockOffset : kNilAddress);
    stream.SetBackupSize(row.backupSize);
    IntegrationVolumeRecord records[kMaxIntegrationVolumes];
    // The take-over makers are told their volume through this record and not through the address
    // in the choice, so it must be filled in first.
    records[kRAMVolumeIndex].volumeBase = kMainRAM;
    CheckShutdownStateParams summary;
    RAMReference storageVolumeCluster;
    // The byte is passed by address because the choice may change it. A restore given up for lack
    // of room turns 0 into 1, and the boot goes on as a warm one with the old heap.
    uint8_t warmBoot = row.warmBoot;
    MainRAMHeapChoice choice{records, &summary, kMainRAM, kMainRAMSize, &storageVolumeCluster, &warmBoot,
                             &kRecordingMakers};

    // Whether the boot fails differs from row to row, and vault and stream are checked in both
    // cases, so the exception is noted here and the row goes on.
    bool failed = false;
    try {
      ChooseMainRAMHeap(choice);
    } catch (const BootFailure&) {
      failed = true;
    }

    EXPECT_EQ(failed, row.bootFails);
    // This has to be an ASSERT, as the loop below uses the row's count to index the recorded
    // calls.
    ASSERT_EQ(MakerCalls().size(), row.calls.size());
    for (size_t i = 0; i < row.calls.size(); ++i) {
      const MakerCall& call = MakerCalls()[i];
      EXPECT_EQ(call.kind, row.calls[i]);
      EXPECT_EQ(call.volumeBase, kMainRAM);
      if (call.kind == kCreateNew) {
        EXPECT_EQ(call.volumeSize, kMainRAMSize);
        EXPECT_EQ(call.heapStart, kMainRAM + 256);
        EXPECT_EQ(call.heapSize, row.newHeapSize);
      }
      if (call.kind == kTakeOverExisting) {
        EXPECT_EQ(call.abortingChangesNeeded, row.abortingChangesNeeded);
      }
    }
    // The flag is compared again outside the loop, so rows in which no heap maker runs are covered
    // as well.
    EXPECT_EQ(summary.abortingChangesNeeded, row.abortingChangesNeeded);
    EXPECT_EQ(TheVault().ShutdownReason(), row.finalReason) << ReasonText(TheVault().ShutdownReason());
    EXPECT_EQ(warmBoot, row.finalWarmBoot);
    EXPECT_EQ(stream.BackupStatus(), row.finalStatus);
    EXPECT_EQ(stream.ErrorStatus(), row.finalError);
  }
}

TEST_F(LoaderTest, AColdBootWithoutRoomForAHeapAfterTheVolumeHeaderStops) {
  DebuggerOutputCapture quiet;
  SetReason(kPowerOffShutdown);
  // The header needs 256 bytes, so the last size leaves 0 for the heap. For the smaller ones an
  // unchecked subtraction would wrap: 8 - 256 gives 0xFFFFFF08, a heap of almost 4 GB.
  for (uint32_t size : {0u, 8u, 256u}) {
    SCOPED_TRACE(size);
    MakerCalls().clear();
    IntegrationVolumeRecord records[kMaxIntegrationVolumes];
    CheckShutdownStateParams summary;
    RAMReference storageVolumeCluster;
    uint8_t warmBoot = 0;
    EXPECT_THROW(
        ChooseMainRAMHeap({records, &summary, kMainRAM, size, &storageVolumeCluster, &warmBoot, &kRecordingMakers}),
        BootFailure);
    EXPECT_TRUE(MakerCalls().empty());
  }
}

TEST_F(LoaderTest, AFinishedRestoreHasItsVolumeHeaderWrittenAgainBeforeTheHeapIsTakenOver) {
  ObjectWorldFixture world;
  RAMHeap heap = MainRAMHeap();
  // Makes room for a volume header directly before the fixture's heap, so that header and heap
  // together form a volume that runs to the heap's end.
  Address volume = world.ReserveBelowHeap(256);
  uint32_t volumeSize = heap.HeapEnd() - volume;
  constexpr uint32_t kVolumeCluster = 0x01000104;
  PowerFailSafeBackupStream stream = gBackupStream();
  ClearBackupStream();
  stream.SetBackupStatus(InternalSystemRestoreComplete);
  // The heap and the cluster's locator are left in the stream for the second half of the restore,
  // and the expectations below look for both of them in the new header.
  stream.SetMyRAMHeap(heap);
  stream.SetStorageVolumeClusterLocator(kVolumeCluster);
  SetReason(kRS2);
  MakerCalls().clear();
  IntegrationVolumeRecord records[kMaxIntegrationVolumes];
  records[kRAMVolumeIndex].volumeBase = volume;
  CheckShutdownStateParams summary;
  RAMReference storageVolumeCluster;
  uint8_t warmBoot = 0;
  ChooseMainRAMHeap({records, &summary, volume, volumeSize, &storageVolumeCluster, &warmBoot, &kRecordingMakers});

  EXPECT_EQ(stream.BackupStatus(), BackupRestoreComplete);
  ASSERT_EQ(MakerCalls().size(), 1u);
  // The recorder writes nothing to the volume, so the header read next must come from the boot
  // step itself.
  EXPECT_EQ(MakerCalls()[0].kind, MakerCall::kTakeOverRestored);
  SimpleVolumeProxy header(volume, true);
  Address info = header.GetAttribute(vaHeapInfo);
  EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(info, VolumeHeapInfo::volumeSizeWord), volumeSize);
  // The header stores the start of the heap as a distance from the volume's base, not as an
  // address.
  EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(info, VolumeHeapInfo::heapStartWord),
            heap.LocatorArray() - volume);
  EXPECT_EQ(SimpleVolumeProxy::GetLimitedArrayWord(header.GetAttribute(vaVolumeRoots),
                                                   VolumeRoots::storageVolumeClusterWord),
            kVolumeCluster);
}

TEST_F(LoaderTest, ARestoreWhoseStreamIsNotInMainRAMFailsTheBootWithTheStatusKept) {
  ObjectWorldFixture world;
  PowerFailSafeBackupStream stream = gBackupStream();
  DebuggerOutputCapture quiet;
  struct Row {
    uint8_t status;
    uint32_t finalBlockOffset;
  };
  // The block lies in three wrong places: nowhere (0 becomes nil), at 16 within the 256 bytes of
  // the volume header, and 8 bytes past the end of main RAM. The first case is tried with two
  // statuses.
  const Row rows[] = {
      {SystemRestoreTriggered, 0},
      {FinishSystemRestore, 0},
      {SystemRestoreStarted, 16},
      {SystemRestoreInProgress, kMainRAMSize + 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "status " << int(row.status) << ", block at " << row.finalBlockOffset);
    ClearDebugLog();
    MakerCalls().clear();
    SetReason(kRS2);
    ClearBackupStream();
    stream.SetBackupStatus(row.status);
    stream.SetFinalBackupDataBlockHeader(row.finalBlockOffset ? kMainRAM + row.finalBlockOffset : kNilAddress);
    IntegrationVolumeRecord records[kMaxIntegrationVolumes];
    records[kRAMVolumeIndex].volumeBase = kMainRAM;
    CheckShutdownStateParams summary;
    RAMReference storageVolumeCluster;
    uint8_t warmBoot = 0;
    EXPECT_THROW(ChooseMainRAMHeap({records, &summary, kMainRAM, kMainRAMSize, &storageVolumeCluster, &warmBoot,
                                    &kRecordingMakers}),
                 BootFailure);
    EXPECT_TRUE(MakerCalls().empty());
    // The failed boot must not move the status on, or the next boot would believe that the restore
    // had progressed.
    EXPECT_EQ(stream.BackupStatus(), row.status);
    EXPECT_EQ(DebugLogContains("the backup stream lies in main RAM"), kSimulatorBuild);
  }
}

// Card volumes ---------------------------------------------------------------------------------

TEST_F(LoaderTest, OnlyAWarmBootOffersCardVolumesAndOnlyThoseThatMatchAndAskForIt) {
  constexpr Address kCard1 = Board::kCardSlot1.base + 0x100;
  constexpr Address kCard2 = Board::kCardSlot2.base + 0x100;
  // Each kind after kValid spoils a single condition of an acceptable card, so a row shows that
  // this condition alone keeps the card out.
  enum Offer { kNone, kValid, kNotMatching, kNotAsked, kFailedBefore };
  struct Row {
    const char* name;
    uint8_t warmBoot;
    Offer slot1, slot2;
    std::vector<std::pair<Address, int32_t>> offered;  // volume base and slot of records 2 on
  };
  const Row rows[] = {
      {"a cold boot never integrates a card", 0, kValid, kValid, {}},
      {"warm, no cards", 1, kNone, kNone, {}},
      {"warm, both cards", 1, kValid, kValid, {{kCard1, 1}, {kCard2, 2}}},
      {"warm, the second slot only", 1, kNone, kValid, {{kCard2, 2}}},
      {"warm, another card in slot 1", 1, kNotMatching, kValid, {{kCard2, 2}}},
      {"warm, slot 1 does not ask", 1, kNotAsked, kValid, {{kCard2, 2}}},
      {"warm, slot 2 does not ask", 1, kValid, kNotAsked, {{kCard1, 1}}},
      {"warm, slot 1 failed to integrate before", 1, kFailedBefore, kNone, {}},
  };
  auto offer = [](uint32_t slot, Address base, Offer kind) {
    if (kind == kNone) return;
    // The two flags say whether the card matches and whether it asks to be integrated again. A
    // failure can be marked only after this, since it concerns the card now in the slot.
    OfferCardInSlot(slot, {base, kind != kNotMatching, kind != kNotAsked});
    if (kind == kFailedBefore) SetFailedToIntegrateCardSlot(slot);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Without this, a card or a failure mark from the row before would still be in its slot.
    ResetCardSlotStandIn();
    offer(1, kCard1, row.slot1);
    offer(2, kCard2, row.slot2);
    IntegrationVolumeRecord records[kMaxIntegrationVolumes];
    // The first two records count as taken, and cards are appended after them without gaps. A card
    // in slot 2 alone therefore lands in records[2]; its slot number is kept in the record and
    // cannot be told from the index.
    uint32_t count = 2;
    CheckCardsPresent(row.warmBoot, records, &count);
    ASSERT_EQ(count, 2 + row.offered.size());
    for (size_t i = 0; i < row.offered.size(); ++i) {
      EXPECT_EQ(records[2 + i].volumeBase, row.offered[i].first);
      EXPECT_EQ(records[2 + i].volumeCardSlotNumber, row.offered[i].second);
      EXPECT_EQ(records[2 + i].volumeOK, 1);
    }
  }
}

TEST_F(LoaderTest, AFailedCardSlotIsUnseatedAndSlotsOutsideOneAndTwoHoldNoCard) {
  OfferCardInSlot(1, {Board::kCardSlot1.base, true, true});
  EXPECT_TRUE(CardLoadedEarly(1));
  EXPECT_EQ(CardVolumeHeaderBase(1), Board::kCardSlot1.base);
  // The card matches and asks for integration, so the false answers below come from the mark
  // alone.
  SetFailedToIntegrateCardSlot(1);
  EXPECT_TRUE(CardSlotFailedToIntegrate(1));
  EXPECT_FALSE(CardLoadedEarly(1));
  EXPECT_FALSE(ShouldAttemptReintegrationOnCardFlag(1));
  // Takes the numbers just below and just above the two slots, and the largest one, which is what
  // -1 becomes as an unsigned number.
  for (uint32_t slot : {0u, 3u, 0xFFFFFFFFu}) {
    // The address starts out as a real one, not nil, so the check below can tell that a refused
    // call left it alone.
    Address base = Board::kCardSlot2.base;
    EXPECT_FALSE(CardVolumeHeaderBaseIfMatching(&base, slot));
    EXPECT_EQ(base, Board::kCardSlot2.base);
    EXPECT_EQ(CardVolumeHeaderBase(slot), kNilAddress);
    EXPECT_FALSE(ShouldAttemptReintegrationOnCardFlag(slot));
    SetFailedToIntegrateCardSlot(slot);  // nothing to mark, nothing breaks
    EXPECT_FALSE(CardSlotFailedToIntegrate(slot));
  }
}

TEST_F(LoaderTest, ACardVolumeThatFailedLosesItsRosterAndItsSlotIsMarked) {
  ObjectWorldFixture world;
  OfferCardInSlot(1, {Board::kCardSlot1.base, true, true});
  OfferCardInSlot(2, {Board::kCardSlot2.base, true, true});
  auto newRoster = [](Address base) {
    RAMVolumeRoster roster = RAMVolumeRoster::New({.heap = MainRAMHeap(),
                                                   .volumeBase = base,
                                                   .volumeEnd = base + 0x10000,
                                                   .heapBegin = base + 256,
                                                   .heapEnd = base + 0xFFFF,
                                                   .container = nilObject,
                                                   .volumeCluster = nilObject});
    // The lookup by volume base that the expectations use goes through the linked rosters, so a
    // roster must be linked to be found.
    roster.LinkNewRoster();
    return roster;
  };
  // The chain's head is the main RAM volume's roster, never a card's.
  newRoster(world.HeapRegion());
  IntegrationVolumeRecord records[kMaxIntegrationVolumes];
  // The last two values are volumeOK and the slot number. The card in slot 1 has failed (0, 1) and
  // the one in slot 2 is fine (1, 2), so the cleanup must tell the two apart.
  records[2] = {Board::kCardSlot1.base, RAMHeap(), newRoster(Board::kCardSlot1.base).GetAddress(), 0, 1};
  records[3] = {Board::kCardSlot2.base, RAMHeap(), newRoster(Board::kCardSlot2.base).GetAddress(), 1, 2};

  // The 4 is the number of records in use: the first two, which are left at their defaults here,
  // and the two cards.
  CleanUpIfNotIntegratedSucessfully(records, nullptr, 4);

  EXPECT_TRUE(records[2].volumeRoster.IsNil());
  EXPECT_TRUE(FindVolumeRosterByVolumeBase(Board::kCardSlot1.base).IsNil());
  EXPECT_TRUE(CardSlotFailedToIntegrate(1));
  EXPECT_FALSE(CardLoadedEarly(1));
  // The good card is checked too, as a cleanup that removed every card's roster would pass all the
  // expectations above.
  EXPECT_EQ(FindVolumeRosterByVolumeBase(Board::kCardSlot2.base).GetAddress(), records[3].volumeRoster);
  EXPECT_FALSE(CardSlotFailedToIntegrate(2));
  // Empties the chain while the world still exists, so that no roster of this test is left linked
  // for a later one.
  DeleteAllVolumeRosters();
}

TEST_F(LoaderTest, ABootWithoutItsMainVolumesRestartsColdOnceAndThenStops) {
  enum Outcome { kRunsOn, kRestartsCold, kStops };
  struct Row {
    uint8_t warmBoot;
    uint8_t ramOK, romOK;
    Outcome outcome;
    const char* check;
  };
  // A missing main volume leads a warm boot to store kRSAL and reset, and the boot that follows is
  // cold. A cold boot with the same fault stops, so the device cannot restart for ever. When both
  // volumes are missing, the RAM volume is the one reported.
  const Row rows[] = {
      {1, 1, 1, kRunsOn, nullptr},
      {0, 1, 1, kRunsOn, nullptr},
      {1, 0, 1, kRestartsCold, "volumes[kRAMVolumeIndex].volumeOK"},
      {1, 1, 0, kRestartsCold, "volumes[kROMVolumeIndex].volumeOK"},
      {0, 0, 1, kStops, "volumes[kRAMVolumeIndex].volumeOK"},
      {0, 1, 0, kStops, "volumes[kROMVolumeIndex].volumeOK"},
      {0, 0, 0, kStops, "volumes[kRAMVolumeIndex].volumeOK"},
  };
  DebuggerOutputCapture quiet;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "warm " << int(row.warmBoot) << ", RAM " << int(row.ramOK) << ", ROM "
                                    << int(row.romOK));
    ClearDebugLog();
    SetReason(kPowerOffShutdown);
    IntegrationVolumeRecord records[kMaxIntegrationVolumes];
    records[kRAMVolumeIndex].volumeOK = row.ramOK;
    records[kROMVolumeIndex].volumeOK = row.romOK;
    // Stays in force if the check returns normally; each exception below replaces it with its own
    // outcome.
    Outcome outcome = kRunsOn;
    std::string reason;
    try {
      CheckMainVolumesIntegrated(records, row.warmBoot);
    } catch (const Board::WarmReset&) {
      outcome = kRestartsCold;
    } catch (const BootFailure& failure) {
      outcome = kStops;
      reason = failure.what();
    }
    EXPECT_EQ(outcome, row.outcome);
    // Just the cold restart may change the reason. A boot that runs on or stops must leave the
    // reason it found.
    EXPECT_EQ(TheVault().ShutdownReason(), row.outcome == kRestartsCold ? kRSAL : kPowerOffShutdown);
    if (row.outcome == kRestartsCold) {
      // The reason makes the next boot a cold one.
      EXPECT_EQ(WarmBootByteForReason(TheVault().ShutdownReason(), 1), 0);
    }
    if (row.outcome == kStops) {
      EXPECT_NE(reason.find(row.ramOK ? "ROM volume" : "RAM volume"), std::string::npos) << reason;
    }
    // The null test comes first in the condition, so rows that name no check never pass a null
    // pointer to the log search.
    EXPECT_EQ(row.check != nullptr && DebugLogContains(row.check), kSimulatorBuild && row.check != nullptr);
    if (row.check == nullptr) {
      EXPECT_TRUE(DebugLogLines().empty());
    }
    // Some rows end in a reset, so the board is started again before the next one.
    Board::RestartBoard();
  }
}

}  // namespace
