/*
 * Checks the full-backup helpers one at a time by feeding them fixed facts, hand-built header
 * bytes or status numbers and comparing exact results. One shared set of system facts feeds both
 * the header builder and the compatibility check, so the two must agree on each field's offset and
 * byte order. The later tests cover the room a backup needs, the free space it may count on, the
 * step taken after a restart and the notices shown at the end. Only the free-space test needs a
 * live heap; the others keep no state between cases.
 */
#include "Underpinnings/MemoryManager/FullBackupRestore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ObjectWorldFixture/LocatorWorld.h"
#include "Underpinnings/MemoryManager/PowerFailSafeBackupStream.h"

namespace {

// The header test spells these values out byte by byte, so a change here must be repeated there:
// 0x4D6F7461 is 'M','o','t','a', and 196 is also the tag of "AB" below.
const BackupSystemFacts kFacts{.hardwareVersion = 0x00010003,
                               .manufacturer = 0x4D6F7461,
                               .majorVersion = 2,
                               .minorVersion = 1,
                               .heapAddress = Address(0x00180000),
                               .romTag = 196};

// Each step is tag = 2 * tag + signed byte. "A\xFF" gives 130 - 1 = 129; read as unsigned, the
// last byte would give 385.
TEST(FullBackupRestoreTest, TheROMTagDoublesAndAddsEachByteAsSigned) {
  struct Case {
    const char* version;
    uint32_t tag;
  };
  const Case cases[] = {
      {"", 0},
      {"AB", 196},                   // 2 × 65 + 66
      {"\x80", 0xFFFFFF80},          // -128
      {"A\xFF", 2 * 65 - 1},         // a byte of 0xFF adds -1
  };
  for (const Case& c : cases) EXPECT_EQ(BackupROMTag(c.version), c.tag) << c.version;
  // 33 bytes: the doubling wraps modulo 2^32.
  EXPECT_EQ(BackupROMTag("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"), uint32_t(65) * 0xFFFFFFFFu);
}

// The header's bytes written out by hand: big-endian words.
TEST(FullBackupRestoreTest, TheSystemHeaderIsEightBigEndianWords) {
  BackupSystemHeader header = SetupBackupHeader(kFacts);
  // Four words a row: file type, version, hardware, manufacturer, then major, minor, heap address,
  // ROM tag. The offsets 0 to 28 in the next test follow this order.
  const BackupSystemHeader expected = {'O',  'F',  'B',  'k',  0, 0, 0, 1,    0,    1, 0, 3, 'M', 'o', 't', 'a',
                                       0,    0,    0,    2,    0, 0, 0, 1,    0x00, 0x18, 0, 0, 0, 0, 0, 196};
  EXPECT_EQ(header, expected);
}

TEST(FullBackupRestoreTest, AnyFieldDifferingFromTheRunningSystemMakesABackupIncompatible) {
  BackupSystemHeader header = SetupBackupHeader(kFacts);
  EXPECT_TRUE(InternalCheckBackupCompatibility(header.data(), kFacts));
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t value;
  };
  const Case cases[] = {
      {"file type", 0, 0x4F46426C}, {"version 2", 4, 2},   {"hardware", 8, 7},  {"manufacturer", 12, 0},
      {"major", 16, 3},             {"minor", 20, 0},      {"heap address", 24, 0x00190000},
      {"ROM tag", 28, 197},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each case keeps the other seven words matching, so a refusal can come only
    // from the changed one.
    BackupSystemHeader changed = header;
    for (int k = 0; k < 4; ++k) changed[c.offset + k] = uint8_t(c.value >> (24 - 8 * k));
    EXPECT_FALSE(InternalCheckBackupCompatibility(changed.data(), kFacts));
  }
}

// The used part ends at heapEnd - freeSpace: 0x00400000 - 0x00100000 = 0x00300000. A present end
// equal to that fits, and one 8 bytes lower does not.
TEST(FullBackupRestoreTest, ABackupFitsWhenItsUsedPartEndsAtOrBelowThePresentHeapEnd) {
  struct Case {
    uint32_t heapEnd, freeSpace, presentEnd;
    bool fits;
  };
  const Case cases[] = {
      {0x00400000, 0x00100000, 0x00300000, true},   // largely free: fits a smaller heap
      {0x00400000, 0x00100000, 0x002FFFF8, false},
      {0x00400000, 0, 0x00400000, true},
      {0x00400000, 0, 0x003FFFF8, false},
  };
  for (const Case& c : cases) {
    uint8_t header[kBackupHeaderSize] = {};
    for (int k = 0; k < 4; ++k) {
      // These two words, behind the 32 bytes of the system header, are stored least significant
      // byte first, unlike the big-endian words before them.
      header[32 + k] = uint8_t(c.heapEnd >> (8 * k));
      header[36 + k] = uint8_t(c.freeSpace >> (8 * k));
    }
    EXPECT_EQ(BackupFitsInRAM(header, Address(c.presentEnd)), c.fits) << std::hex << c.presentEnd;
  }
}

TEST(FullBackupRestoreTest, TheFreeSpaceOfTheUsualMainHeapKeepsBackTheReserve) {
  LocatorWorld world;
  // The emergency buffer counts as available, so it is added to the heap's own free space; passing
  // true then takes 32768 bytes off that sum.
  uint32_t all = world.heap.FreeSpace() + world.heap.EmergencyBufferLength();
  EXPECT_EQ(SizeOfFreeSpaceForBackup(world.heap, true), all - 32768);
  EXPECT_EQ(SizeOfFreeSpaceForBackup(world.heap, false), all);
}

TEST(FullBackupRestoreTest, AfterARestartOnlyAStatusAndTheSavedClassGoOnAndTheStatusPicksTheStep) {
  EXPECT_FALSE(ShouldContinueBackupRestore(NoBackupInProgress, true));
  EXPECT_FALSE(ShouldContinueBackupRestore(InternalSystemBackupComplete, false));
  EXPECT_TRUE(ShouldContinueBackupRestore(InternalSystemBackupComplete, true));
  for (uint32_t status = 0; status <= InSystemRestore; ++status) {
    // Plain numbers pin the status values themselves; any status besides 13, 15 and 1 must lead to
    // no step.
    BackupRestoreStep expected = status == 13   ? BackupRestoreStep::kDoFullBackup
                                 : status == 15 ? BackupRestoreStep::kDoFullRestore
                                 : status == 1  ? BackupRestoreStep::kAfterFullBackupRestore
                                                : BackupRestoreStep::kNothing;
    EXPECT_EQ(StepForBackupStatus(uint8_t(status)), expected) << status;
  }
}

TEST(FullBackupRestoreTest, TheFinishTellsTheUserInTheOrderOfTheErrorBits) {
  using N = BackupNotice;
  // Whole vectors are compared, so an extra, missing or misplaced notice fails.
  EXPECT_EQ(FinishFullBackupNotices(0), std::vector<N>{N::kOrvikSound});
  // Bits 8 and 4: one alert, the abort before the unknown exception.
  EXPECT_EQ(FinishFullBackupNotices(BackupEarlyAbort | BackupCaughtUnknownException),
            (std::vector<N>{N::kHonk, N::kBackupAborted, N::kSystemUnknownException}));
  EXPECT_EQ(FinishFullBackupNotices(BackupCaughtUnknownException | BackupCaughtCannotAllocateMainMemory |
                                    BackupEarlyAbort),
            (std::vector<N>{N::kHonk, N::kBackupAborted, N::kNotEnoughMemory, N::kSystemUnknownException}));
  EXPECT_EQ(FinishFullRestoreNotices(0, true), (std::vector<N>{N::kRestoredFromBackupWithClock, N::kOrvikSound}));
  EXPECT_EQ(FinishFullRestoreNotices(0, false), (std::vector<N>{N::kRestoredFromBackup, N::kOrvikSound}));
  // A restore lists its notices the other way round from a backup: the unknown exception first,
  // the abort after the memory notice, and the honk last.
  EXPECT_EQ(FinishFullRestoreNotices(RestoreEarlyAbort | BackupCaughtUnknownException | 1, false),
            (std::vector<N>{N::kSystemUnknownException, N::kNotEnoughMemory, N::kRestoreAborted, N::kHonk}));
}

}  // namespace
