#include "Underpinnings/ObjectFramework/Loader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Power/ShutdownReason.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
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
#include "Underpinnings/Volumes/VolumeShutdownState.h"

namespace {

constexpr uint32_t kBK1 = kBackupReason;
constexpr uint32_t kRS1 = kRestoreReason;
constexpr uint32_t kRS2 = kRestoreSecondHalfReason;
constexpr uint32_t kRSAL = kRestoreAbortedLateReason;
constexpr uint32_t kRSAE = kRestoreAbortedEarlyReason;
constexpr uint32_t kEMER = kEmergencyShutdown;
constexpr uint32_t kRSET = kResetShutdown;

std::string ReasonText(uint32_t reason) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) text += char(reason >> shift);
  return reason == 0 ? std::string("none") : text;
}

// The vault's checksum word is spoiled before a step runs: only a write of
// the vault (which recomputes it) makes it right again, so the word tells
// whether the step stored a reason at all.
constexpr uint32_t kSpoiledChecksum = 0xDEADBEEF;
void SpoilVaultChecksum() { Board::Store32(Board::kVaultAddress, kSpoiledChecksum); }
bool VaultWritten() { return TheVault().Checksum() != kSpoiledChecksum; }

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Board::PowerOnBoard();
    ClearDebugLog();
    ResetCardSlotStandIn();
  }
  void TearDown() override {
    ResetCardSlotStandIn();
    Board::RestartBoard();
  }

  static void SetReason(uint32_t reason) { EarlySetShutdownReason(reason); }
};

// Reasons --------------------------------------------------------------------------------------

TEST_F(LoaderTest, OnlyBackupRestoreAndLateAbortedRestoreCountAsColdAndOnlyBackupOrRestoreIsARebootForThem) {
  struct Row {
    uint32_t reason;
    bool similarToCold;
    bool rebootingForBackupOrRestore;
  };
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
    EXPECT_EQ(RebootingForBackupOrRestore(), row.rebootingForBackupOrRestore);
    // Step 2: a reason like a cold boot clears the byte, any other keeps
    // its lowest bit only.
    EXPECT_EQ(WarmBootByteForReason(row.reason, 1), row.similarToCold ? 0 : 1);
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
  std::vector<uint32_t> words(1 + count, 0);
  words[0] = count;
  if (count >= 1) words[1] = state;
  if (count >= 12) words[12] = uint32_t(moveInProgress) << 24;
  WriteTestVolumeHeader(image, {TestVersion(372, 372), {vaVolumeShutdownState, words}});
  return image;
}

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
      SimpleVolumeProxy proxy(WriteShutdownStateVolume(kImage, volume.state, volume.moveInProgress), true);
      CheckVolumeShutdownState(proxy, summary);
    }
    EXPECT_EQ(summary.overlappingMoveInProgress, row.expected.overlappingMoveInProgress);
    EXPECT_EQ(summary.commitInProgress, row.expected.commitInProgress);
    EXPECT_EQ(summary.abortingChangesNeeded, row.expected.abortingChangesNeeded);
    EXPECT_EQ(summary.RepairNeeded(), row.expected.overlappingMoveInProgress || row.expected.commitInProgress ||
                                          row.expected.abortingChangesNeeded);
  }
}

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
  CheckVolumeShutdownState(SimpleVolumeProxy(WriteShutdownStateVolume(kImage, kScheduledShutdown, 1, 4), true),
                           shortRecord);
  EXPECT_EQ(shortRecord.overlappingMoveInProgress, 0);
  EXPECT_EQ(shortRecord.abortingChangesNeeded, 0);

  // A table that leads outside committed memory reads as no attributes.
  Board::Store16(kImage, 1);
  Board::Store16(kImage + 2, vaVolumeShutdownState);
  Board::Store32(kImage + 4, 0x7FFFFF00);
  CheckShutdownStateParams wild;
  CheckVolumeShutdownState(SimpleVolumeProxy(kImage, false), wild);
  EXPECT_EQ(wild.abortingChangesNeeded, 1);
}

TEST_F(LoaderTest, TheShutdownStateIsReadAtTheOffsetsTheRecordGives) {
  // Bytes written out by hand: the table (one attribute: no padding after
  // its tag 19, the offset 8 at 4), then the record: the count 22, the
  // state 2 (during a commit), the byte order 0, and the tracking record
  // with its moveInProgress byte at 12 + 36.
  const uint8_t table[] = {0x00, 0x01, 0x00, 0x13, 0x00, 0x00, 0x00, 0x08};
  for (uint32_t i = 0; i < sizeof table; ++i) Board::Store8(kImage + i, table[i]);
  Address record = kImage + 8;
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
    RAMReference cluster = world.NewObject(kBlockClusterClass, BlockClusterFields::size);
    BlockClusterFields(cluster).SetFlags(row.flags);
    bool commit = row.commitInProgress;
    EXPECT_EQ(HandleKeepAfterCommitOne(cluster, &commit), 0u);
    EXPECT_EQ(BlockClusterFields(cluster).Flags(), row.expected);
  }
  // A cluster without a record is not touched (and nothing crashes).
  EXPECT_EQ(HandleKeepAfterCommit(nilObject, true), 0u);
  EXPECT_EQ(HandleKeepAfterCommit(RAMReference(0x00000104), false), 0u);
}

// An interrupted backup or restore ------------------------------------------------------------

// What the table does to the reason.
enum class NewReason { kSame, kResetUnlessEmergency, kBackup, kLateAbortedRestore, kRestoreSecondHalf };

struct InterruptedBackupRow {
  uint8_t status;
  uint8_t newStatus;
  uint32_t errorBits;
  NewReason reason;
  bool neverReached = false;
};

uint32_t ExpectedReason(const InterruptedBackupRow& row, uint32_t reason) {
  switch (row.reason) {
    case NewReason::kSame:
      break;
    case NewReason::kResetUnlessEmergency:
      return reason == kEMER ? kEMER : kRSET;
    case NewReason::kBackup:
      return kBK1;
    case NewReason::kLateAbortedRestore:
      return kRSAL;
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
  const InterruptedBackupRow rows[] = {
      {0, 0, 0, kSame},
      {1, 1, 0x90, kSame},
      {2, 3, 0, kSame},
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
      {14, 15, 0, kSame},
      {15, 1, 0x40, kLateAbortedRestore},
      {16, 17, 0, kSame},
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
  const uint32_t actingReasons[] = {kEMER, kRSET, kBK1, kRS1, kRS2};
  const uint32_t otherReasons[] = {0, kPowerOffShutdown, kSleepShutdown, kRSAL, kRSAE};
  constexpr uint32_t kEarlierError = 0x100;
  PowerFailSafeBackupStream stream = gBackupStream();
  DebuggerOutputCapture quiet;  // the failed checks are echoed to the debugger

  for (const InterruptedBackupRow& row : rows) {
    for (uint32_t reason : actingReasons) {
      SCOPED_TRACE(testing::Message() << "status " << int(row.status) << ", " << ReasonText(reason));
      ClearDebugLog();
      SetReason(reason);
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
      EXPECT_EQ(DebugLogContains("this code should never be reached"), kSimulatorBuild && row.neverReached);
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
      EXPECT_EQ(stream.BackupStatus(), row.status);
      EXPECT_EQ(stream.ErrorStatus(), 0u);
      EXPECT_FALSE(VaultWritten());
      EXPECT_TRUE(DebugLogLines().empty());
    }
  }
}

TEST_F(LoaderTest, ABackupInItsFirstPreparationIsAbandonedAndTheDeviceResetAtOnce) {
  PowerFailSafeBackupStream stream = gBackupStream();
  for (uint32_t reason : {kEMER, kRSET, kBK1, kRS1, kRS2}) {
    SCOPED_TRACE(ReasonText(reason));
    SetReason(reason);
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    WriteVaultFields(copy);
    ClearBackupStream();
    stream.SetBackupStatus(PrepareSystemBackupPart1);
    for (uint32_t i = 0; i < 16; i += 4) Board::Store32(stream.SpaceForEarlyFirstBackupBlockLocator() + i, 0x11111111);

    EXPECT_THROW(CheckForInterruptedBackup(), Board::WarmReset);

    EXPECT_EQ(stream.BackupStatus(), BackupRestoreComplete);
    EXPECT_EQ(stream.ErrorStatus(), uint32_t(BackupEarlyAbort));
    for (uint32_t i = 0; i < 16; i += 4) EXPECT_EQ(Board::Load32(stream.SpaceForEarlyFirstBackupBlockLocator() + i), 0u);
    EXPECT_EQ(TheVault().ShutdownReason(), reason == kEMER ? kEMER : kRSET);
    // The reset clears the vault's enteredBoot bit.
    EXPECT_FALSE(TheVault().Flag1(VaultRecord::enteredBoot));
    Board::RestartBoard();
  }
}

// The main RAM heap ----------------------------------------------------------------------------

// What the heap makers were asked to do.
struct MakerCall {
  enum Kind { kCreateNew, kTakeOverExisting, kTakeOverRestored } kind;
  Address volumeBase;
  uint32_t volumeSize = 0;
  Address heapStart;
  uint32_t heapSize = 0;
  uint8_t abortingChangesNeeded = 0;
};
std::vector<MakerCall>& MakerCalls() {
  static std::vector<MakerCall> calls;
  return calls;
}

void RecordCreateNew(Address volumeBase, uint32_t volumeSize, RAMReference*, Address heapStart, uint32_t heapSize) {
  MakerCalls().push_back({MakerCall::kCreateNew, volumeBase, volumeSize, heapStart, heapSize});
}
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

struct HeapChoiceRow {
  const char* name;
  uint32_t reason;
  uint8_t warmBoot;
  uint8_t status;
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
  constexpr uint32_t kWhole = kMainRAMSize - 256;
  constexpr uint32_t kRoomy = 256 + kMinimumNewHeapRoom;       // exactly enough room below the data
  constexpr uint32_t kTight = 256 + kMinimumNewHeapRoom - 8;  // 8 bytes too few
  constexpr uint32_t kFitsRestore = kMainRAMSize - kRestoreOverhead - kMinimumNewHeapRoom;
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
      {"restore that fits", kRS1, 0, 15, 0, kFitsRestore, {}, 0, 0, true, kRS1, 0, 15, 0},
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
    records[kRAMVolumeIndex].volumeBase = kMainRAM;
    CheckShutdownStateParams summary;
    RAMReference storageVolumeCluster;
    uint8_t warmBoot = row.warmBoot;
    MainRAMHeapChoice choice{records, &summary, kMainRAM, kMainRAMSize, &storageVolumeCluster, &warmBoot,
                             &kRecordingMakers};

    bool failed = false;
    try {
      ChooseMainRAMHeap(choice);
    } catch (const BootFailure&) {
      failed = true;
    }

    EXPECT_EQ(failed, row.bootFails);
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
    EXPECT_EQ(summary.abortingChangesNeeded, row.abortingChangesNeeded);
    EXPECT_EQ(TheVault().ShutdownReason(), row.finalReason) << ReasonText(TheVault().ShutdownReason());
    EXPECT_EQ(warmBoot, row.finalWarmBoot);
    EXPECT_EQ(stream.BackupStatus(), row.finalStatus);
    EXPECT_EQ(stream.ErrorStatus(), row.finalError);
  }
}

}  // namespace
