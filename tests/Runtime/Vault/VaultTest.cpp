/*
 * Checks the 128-byte vault record kept at kVaultAddress: where its fields lie, the wrapping sum
 * that guards them, and the write protocol that lets a later boot finish a write cut short. The
 * tests build a record in main RAM, hand it to WriteVaultFields or ReplaceVaultWord and compare
 * the vault's raw bytes. While a copy runs, the vault's last word holds the address of the source,
 * and FinishWriteVaultFields uses that marker to redo the copy or drop it. The tests that cut a
 * write first count the stores of an undisturbed run, then repeat it from the same start with a
 * loss at each store.
 */
#include "Runtime/Vault/Vault.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/StoreHook.h"

namespace {

// The usual source record. It has to lie in main RAM, because the recovery follows a marker only
// to RAM with room for a whole record.
const Address kRecord = Board::kMainRAM.base + 0x400;

// Each test starts from a power-on, which leaves the vault all zero. A restart keeps the vault, so
// a test that needs a zeroed one midway has to call PowerOnBoard again.
class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  // Reads the raw bytes and not the accessors, so that a wrong offset or byte order shared by a
  // setter and its getter still shows. The array is a copy, and a snapshot taken before a write
  // stays as it was.
  static std::array<uint8_t, 128> VaultBytes() {
    std::array<uint8_t, 128> bytes{};
    Board::ReadBytes(Board::kVaultAddress, bytes.data(), 128);
    return bytes;
  }
};

TEST_F(VaultTest, AWrittenRecordHasTheLayoutAndChecksumOfTheTable) {
  VaultRecord record(kRecord);
  record.SetShutdownReason(FourCharacterCode("POFF"));
  record.SetFlag1(VaultRecord::enteredBoot, true);
  record.SetFlag1(VaultRecord::stateSaved, true);
  record.SetFlag2(VaultRecord::upsideDownScreen, true);
  record.SetException(0x01000104);
  record.SetExceptionReason(0x00000007);
  // Offset 120, the last word that the checksum covers; the word after it is the marker.
  record.SetWord(VaultRecord::card2EmergencyInfoOffset + 8, 0x11223344);
  WriteVaultFields(record);

  std::array<uint8_t, 128> expected{};
  // Stores a word big-endian whatever the host's byte order: 0x504F4646 becomes 50 4F 46 46.
  auto put = [&](size_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) expected[offset + i] = uint8_t(word >> (24 - 8 * i));
  };
  // Sum of words 1 to 30: "POFF" + 0x90200000 (flag bytes 8 and 9) + the rest.
  uint32_t sum = 0x504F4646u + 0x90200000u + 0x01000104u + 0x00000007u + 0x11223344u;
  // The sum comes to 0xF2917A95 here, without wrapping.
  put(0, sum);
  put(4, 0x504F4646);
  expected[8] = 0x90;  // stateSaved, enteredBoot
  expected[9] = 0x20;  // upsideDownScreen
  put(48, 0x01000104);
  put(52, 0x00000007);
  put(120, 0x11223344);
  // Bytes 124 to 127 are left zero in the expected array, so this also checks that a finished
  // write has cleared its marker.
  EXPECT_EQ(VaultBytes(), expected);
  EXPECT_TRUE(VaultIsValid());
}

TEST_F(VaultTest, ValidityFollowsTheChecksumButNotTheWriteMarker) {
  EXPECT_TRUE(VaultIsValid());  // all zero
  // Thirty zero words sum to zero, which matches the stored zero; that is why a freshly powered
  // vault counts as valid.
  EXPECT_EQ(CalculateChecksum(TheVault()), 0u);
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, 0x1234);
  EXPECT_TRUE(VaultIsValid());
  // Visits the thirty summed words, offsets 4 to 120. With a 1 in one of them the sum is 1 while
  // the stored checksum is still 0. The marker keeps its 0x1234 throughout.
  for (uint32_t offset = 4; offset < 124; offset += 4) {
    Board::Store32(Board::kVaultAddress + offset, 1);
    EXPECT_FALSE(VaultIsValid()) << offset;
    // Put back so that the next failure is owed to one word alone.
    Board::Store32(Board::kVaultAddress + offset, 0);
  }
}

TEST_F(VaultTest, AnInterruptedWriteIsRedoneFromAnIntactRecordAndDroppedOtherwise) {
  VaultRecord record(kRecord);
  record.SetShutdownReason(FourCharacterCode("SLEE"));
  // WriteVaultFields is not called here, so the checksum is stored by hand; without it the
  // recovery would take the source for a damaged one.
  record.SetWord(VaultRecord::checksumOffset, CalculateChecksum(record));
  // The marker is set and the copy stopped after its first word.
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, kRecord.Value());
  // The vault now has the new checksum over the old zero words, so it is invalid until the copy is
  // redone.
  Board::Store32(Board::kVaultAddress, record.Checksum());
  FinishWriteVaultFields();
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("SLEE"));
  EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
  EXPECT_TRUE(VaultIsValid());

  // A damaged source is not copied; the marker goes.
  record.SetShutdownReason(FourCharacterCode("RSET"));  // checksum no longer matches
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, kRecord.Value());
  FinishWriteVaultFields();
  // The reason is still the one from the first recovery, which shows that nothing of the RSET
  // record was copied.
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("SLEE"));
  EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);

  // So is a marker that names no memory at all.
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, 0x00002000);
  FinishWriteVaultFields();
  EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
}

TEST_F(VaultTest, ShutdownReasonAndExceptionAreRecordedForTheNextBoot) {
  EarlySetShutdownReason(FourCharacterCode("RSET"));
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("RSET"));
  SetShutdownReason(FourCharacterCode("POFF"));
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("POFF"));
  // An exception recorded makes the next boot one after an exception.
  SetShutdownExceptionAndReason(0x01000014, 42);
  // The call takes no shutdown reason; it replaces the POFF stored above by itself.
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("EXPT"));
  EXPECT_EQ(TheVault().Exception(), 0x01000014u);
  EXPECT_EQ(TheVault().ExceptionReason(), 42u);
  EXPECT_TRUE(VaultIsValid());
}

// dateTimeValid serves as the control: it is set through the same SetFlag1 as enteredBoot and has
// to survive both resets, so clearing the one flag must not disturb the other.
TEST_F(VaultTest, WellKnownResetEndsTheWorldAndClearsEnteredBootOnlyWithFlagZero) {
  struct Case {
    uint32_t flag;
    bool enteredBootAfter;
  };
  for (Case c : {Case{kResetClearingEnteredBoot, false}, Case{kResetKeepingVault, true}}) {
    VaultRecord copy = VaultWorkingCopy();
    // WriteVaultFields writes the whole record, so the working copy is first filled from the
    // vault; otherwise whatever it held before would replace the fields not set here.
    ReadVaultFields(copy);
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    copy.SetFlag1(VaultRecord::dateTimeValid, true);
    WriteVaultFields(copy);
    // The reset does not return to its caller, so it runs under RunUntilStopped, which reports how
    // the board stopped.
    EXPECT_EQ(Board::RunUntilStopped([&] { WellKnownReset(c.flag); }), Board::BoardStop::kWarmReset);
    EXPECT_EQ(TheVault().Flag1(VaultRecord::enteredBoot), c.enteredBootAfter) << c.flag;
    EXPECT_TRUE(TheVault().Flag1(VaultRecord::dateTimeValid));
    // Clearing the flag changes a summed word, so the checksum has to be brought up to date before
    // the reset.
    EXPECT_TRUE(VaultIsValid());
  }
}

TEST_F(VaultTest, APowerLossAtAnyStoreOfAChangeLeavesTheOldOrTheNewVault) {
  // The harness is given the recovery as its boot step, so that the vault is examined after a boot
  // has had its chance to finish the write.
  Board::RebootHarness harness([] { FinishWriteVaultFields(); });
  auto change = [] { SetShutdownExceptionAndReason(0x01000014, 42); };
  // Run before the measured change and again before each cut, so that the two snapshots hold for
  // every round.
  auto prepare = [] {
    Board::PowerOnBoard();
    EarlySetShutdownReason(FourCharacterCode("SLEE"));
  };
  prepare();
  std::array<uint8_t, 128> before = VaultBytes();
  Board::StartCountingStores();
  change();
  uint64_t stores = Board::StoresCounted();
  Board::StopCountingStores();
  std::array<uint8_t, 128> after = VaultBytes();
  // Runs up to and including the count: with n equal to stores the loss lies past the last store,
  // and the change can complete.
  for (uint64_t n = 0; n <= stores; ++n) {
    prepare();
    Board::ArmPowerLoss(n);
    harness.Run(change);
    Board::DisarmPowerLoss();
    std::array<uint8_t, 128> now = VaultBytes();
    // Both snapshots have a zero marker, so equality also means that no write is left pending. A
    // mixture of old and new words would match neither.
    EXPECT_TRUE(now == before || now == after) << n;
    EXPECT_TRUE(VaultIsValid()) << n;
  }
}

// Every field through its accessor: the bytes as the layout puts them, and
// the same values back through ReadVaultFields.
TEST_F(VaultTest, EveryFieldLandsAtItsOffsetAndReadsBack) {
  // Neighbouring fields get different values, so that two swapped fields or a shifted offset
  // change the bytes.
  VaultRecord record(kRecord);
  record.SetShutdownReason(FourCharacterCode("SLEE"));
  record.SetFlag1(VaultRecord::stateSaved, true);
  record.SetFlag1(VaultRecord::informedGettingLowMemory, true);
  record.SetFlag2(VaultRecord::everBooted, true);
  record.SetFlag2(VaultRecord::canPreserveTransient, true);
  record.SetDebuggingFlags(0x81);
  record.SetState(0x01001000);
  // Gives -2, -1, 0 and 1, so that negative values are seen to survive both directions.
  for (uint32_t side = 0; side < 4; ++side) record.SetCalibration(side, int32_t(side) - 2);
  record.SetDateTime(0x0000ABCD, 0x12345678);
  record.SetCommonShutdownHook(0x40001000);
  record.SetException(0x01000104);
  record.SetExceptionReason(0xFFFFFFF6);
  record.SetUsp(0x10002000);
  record.SetDeviceDependentBootHook(0x40002000);
  record.SetDeviceIndependentBootHook(0x40003000);
  record.SetInstallHardwareExceptionVectorsHook(0x40004000);
  record.SetNumEmergencyPowerDowns(3);
  for (uint32_t word = 0; word < 3; ++word) {
    // Slots count from 1 and words from 0. The slot shows in the high digits and the word in the
    // last one, as in 0x2221 for slot 2, word 1.
    record.SetCardEmergencyInfo(1, word, 0x1110 + word);
    record.SetCardEmergencyInfo(2, word, 0x2220 + word);
  }
  WriteVaultFields(record);

  const uint8_t expected[128] = {
      0x00, 0x00, 0x00, 0x00,  // checksum, filled in below
      'S',  'L',  'E',  'E',                    //
      0x81, 0xC0, 0x00, 0x81,                   // stateSaved + informedGettingLowMemory; everBooted +
                                                // canPreserveTransient; reservedC; debuggingFlags
      0x01, 0x00, 0x10, 0x00,                   // state
      0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,  // calibration left -2, top -1
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01,  // right 0, bottom 1
      0x00, 0x00, 0xAB, 0xCD, 0x12, 0x34, 0x56, 0x78,  // dateTimeHigh, dateTimeLow
      0x00, 0x00, 0x00, 0x00,                   // reservedD
      0x40, 0x00, 0x10, 0x00,                   // commonShutdownHook
      0x01, 0x00, 0x01, 0x04,                   // exception
      0xFF, 0xFF, 0xFF, 0xF6,                   // exceptionReason
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // reservedE
      0x10, 0x00, 0x20, 0x00,                   // usp
      0x40, 0x00, 0x20, 0x00,                   // deviceDependentBootHook
      0x40, 0x00, 0x30, 0x00,                   // deviceIndependentBootHook
      0x40, 0x00, 0x40, 0x00,                   // installHardwareExceptionVectorsHook
      0x00, 0x00, 0x00, 0x00,                   // dummy
      0x00, 0x00, 0x00, 0x03,                   // numEmergencyPowerDowns
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // reservedH
      0x00, 0x00, 0x11, 0x10, 0x00, 0x00, 0x11, 0x11, 0x00, 0x00, 0x11, 0x12,  // card1EmergencyInfo
      0x00, 0x00, 0x22, 0x20, 0x00, 0x00, 0x22, 0x21, 0x00, 0x00, 0x22, 0x22,  // card2EmergencyInfo
      0x00, 0x00, 0x00, 0x00,                   // vaultWriteInProgress
  };
  std::array<uint8_t, 128> bytes{};
  for (size_t i = 0; i < 128; ++i) bytes[i] = expected[i];
  // The wrapping sum of the big-endian words 4..123, by hand from the bytes.
  uint32_t sum = 0;
  for (size_t offset = 4; offset < 124; offset += 4)
    sum += uint32_t(bytes[offset]) << 24 | uint32_t(bytes[offset + 1]) << 16 | uint32_t(bytes[offset + 2]) << 8 |
           uint32_t(bytes[offset + 3]);
  // Only now does the expected array get its checksum; the loop above starts at offset 4, so the
  // zero placeholder was never summed.
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(sum >> (24 - 8 * i));
  EXPECT_EQ(VaultBytes(), bytes);
  EXPECT_TRUE(VaultIsValid());

  // A separate record 0x100 further on, clear of the 128 bytes of the source, so that the values
  // can only have come from the vault.
  VaultRecord back(kRecord + 0x100);
  ReadVaultFields(back);
  EXPECT_EQ(back.Checksum(), sum);
  EXPECT_EQ(back.ShutdownReason(), FourCharacterCode("SLEE"));
  EXPECT_TRUE(back.Flag1(VaultRecord::stateSaved));
  // The flags expected to be clear share their bytes with flags that are set, so a getter that
  // tested the whole byte would fail here.
  EXPECT_FALSE(back.Flag1(VaultRecord::calibrationValid));
  EXPECT_TRUE(back.Flag2(VaultRecord::everBooted));
  EXPECT_TRUE(back.Flag2(VaultRecord::canPreserveTransient));
  EXPECT_FALSE(back.Flag2(VaultRecord::upsideDownScreen));
  EXPECT_EQ(back.DebuggingFlags(), 0x81);
  EXPECT_EQ(back.State(), 0x01001000u);
  for (uint32_t side = 0; side < 4; ++side) EXPECT_EQ(back.Calibration(side), int32_t(side) - 2);
  EXPECT_EQ(back.DateTimeHigh(), 0x0000ABCDu);
  EXPECT_EQ(back.DateTimeLow(), 0x12345678u);
  EXPECT_EQ(back.CommonShutdownHook(), 0x40001000u);
  EXPECT_EQ(back.Exception(), 0x01000104u);
  EXPECT_EQ(back.ExceptionReason(), 0xFFFFFFF6u);
  EXPECT_EQ(back.Usp(), 0x10002000u);
  EXPECT_EQ(back.DeviceDependentBootHook(), 0x40002000u);
  EXPECT_EQ(back.DeviceIndependentBootHook(), 0x40003000u);
  EXPECT_EQ(back.InstallHardwareExceptionVectorsHook(), 0x40004000u);
  EXPECT_EQ(back.NumEmergencyPowerDowns(), 3u);
  for (uint32_t word = 0; word < 3; ++word) {
    EXPECT_EQ(back.CardEmergencyInfo(1, word), 0x1110 + word);
    EXPECT_EQ(back.CardEmergencyInfo(2, word), 0x2220 + word);
  }
}

// A reset can cut the copy itself (no masked section holds it back). After
// each cut the next boot's FinishWriteVaultFields leaves the old vault (cut
// before the marker was set), redoes the write from an intact source, or,
// when the source did not survive intact, drops the marker and touches
// nothing else.
TEST_F(VaultTest, AWriteCutAtAnyStoreIsFinishedFromAnIntactSourceOrDropped) {
  // The old and the new record use the same RAM. The old one is written to the vault first, then
  // the RAM is edited without a write, so the new record keeps the count of 1 and still carries
  // the old checksum. WriteVaultFields has to store a fresh one, the first store counted below.
  auto prepare = [] {
    Board::PowerOnBoard();
    VaultRecord old(kRecord);
    old.SetShutdownReason(FourCharacterCode("RSET"));
    old.SetNumEmergencyPowerDowns(1);
    WriteVaultFields(old);
    VaultRecord record(kRecord);
    record.SetShutdownReason(FourCharacterCode("POFF"));
    record.SetFlag2(VaultRecord::everBooted, true);
    record.SetUsp(0x10000040);
    record.SetCardEmergencyInfo(2, 2, 0xCAFE);
  };
  // A VaultRecord is a view of the memory at its address, so this temporary sees the fields that
  // prepare left there.
  auto write = [] { WriteVaultFields(VaultRecord(kRecord)); };
  prepare();
  const std::array<uint8_t, 128> before = VaultBytes();
  Board::StartCountingStores();
  write();
  const uint64_t stores = Board::StoresCounted();
  Board::StopCountingStores();
  const std::array<uint8_t, 128> after = VaultBytes();
  // The 31 words are the checksum and the thirty words it covers, 124 bytes. The loops below rely
  // on this exact count.
  ASSERT_EQ(stores, 1u + 1 + 31 + 1);  // the record's checksum, marker, 31 words, marker

  for (bool damaged : {false, true}) {
    uint32_t redone = 0, dropped = 0;
    // A loss at n lets n stores land. With 0 or 1 the marker is not yet set; with 2 to 33 it is,
    // the last of these having copied all the words but not cleared the marker. That makes 32 cuts
    // with a marker out of 34.
    for (uint64_t n = 0; n < stores; ++n) {
      SCOPED_TRACE(testing::Message() << "cut at store " << n << (damaged ? ", source damaged" : ""));
      prepare();
      Board::ArmUnmaskablePowerLoss(n);
      ASSERT_EQ(Board::RunUntilStopped(write), Board::BoardStop::kPowerLoss);
      Board::DisarmPowerLoss();
      Board::RestartBoard();
      // Read before the recovery, which clears the marker and with it the evidence of how far the
      // write got.
      const uint32_t marker = TheVault().VaultWriteInProgress();
      const std::array<uint8_t, 128> cut = VaultBytes();
      // Changes a summed word after the restart and leaves the checksum alone, so the source fails
      // its check though its address is still good.
      if (damaged) VaultRecord(kRecord).SetUsp(0x10000044);  // no longer what the checksum says
      FinishWriteVaultFields();
      EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
      // The recovery must not return with interrupts still masked.
      EXPECT_FALSE(InterruptsMasked());
      if (marker == 0) {
        EXPECT_EQ(VaultBytes(), before);
      } else if (!damaged) {
        ++redone;
        // The copy starts again from the first word, so the result does not depend on how many
        // words had landed.
        EXPECT_EQ(VaultBytes(), after);
        EXPECT_TRUE(VaultIsValid());
      } else {
        ++dropped;
        // A dropped write is not rolled back: the words already copied stay, and only the marker's
        // four bytes change. The vault may be invalid then, so its validity is not checked here.
        std::array<uint8_t, 128> expected = cut;
        for (int i = 124; i < 128; ++i) expected[i] = 0;
        EXPECT_EQ(VaultBytes(), expected);
      }
    }
    // The marker was found set after every cut inside the copy.
    EXPECT_EQ(damaged ? dropped : redone, 32u);
  }
}

// A word replaced in place, cut at every store by a loss that no masked
// section holds back: after the boot's first step the vault is valid and
// holds the word either old or new, every other word as it was.
TEST_F(VaultTest, AWordReplacedInPlaceAndCutAnywhereLeavesAValidVault) {
  struct Case {
    const char* name;
    uint32_t offset;
    uint32_t value;
  };
  const Case cases[] = {
      {"shutdown reason", VaultRecord::shutdownReasonOffset, FourCharacterCode("RSET")},
      {"a count whose sum wraps", VaultRecord::numEmergencyPowerDownsOffset, 2},
      {"the last checksummed word", VaultRecord::card2EmergencyInfoOffset + 8, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // There is no power-on here; the full write puts back the 31 words and clears the marker,
    // which undoes the round before.
    auto prepare = [] {
      VaultRecord record(kRecord);
      record.SetShutdownReason(FourCharacterCode("POFF"));
      // Makes the sum wrap: "POFF" + 0xFFFFFFFF + 0xCAFE is 0x50501143. Replacing this count by 2
      // raises the checksum by 3, to 0x50501146.
      record.SetNumEmergencyPowerDowns(0xFFFFFFFF);
      record.SetCardEmergencyInfo(2, 2, 0xCAFE);
      WriteVaultFields(record);
    };
    auto replace = [&] { ReplaceVaultWord(c.offset, c.value); };
    prepare();
    const std::array<uint8_t, 128> before = VaultBytes();
    Board::StartCountingStores();
    replace();
    const uint64_t stores = Board::StoresCounted();
    Board::StopCountingStores();
    const std::array<uint8_t, 128> after = VaultBytes();
    // The word and the checksum both have to change, so fewer than two stores would mean that the
    // replacement did not do its work, and the loop would prove little.
    ASSERT_GE(stores, 2u);
    bool sawNew = false;
    for (uint64_t n = 0; n < stores; ++n) {
      SCOPED_TRACE(testing::Message() << "cut at store " << n);
      prepare();
      Board::ArmUnmaskablePowerLoss(n);
      ASSERT_EQ(Board::RunUntilStopped(replace), Board::BoardStop::kPowerLoss);
      Board::DisarmPowerLoss();
      Board::RestartBoard();
      FinishWriteVaultFields();
      EXPECT_TRUE(VaultIsValid());
      EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
      const std::array<uint8_t, 128> now = VaultBytes();
      EXPECT_TRUE(now == before || now == after) << "neither the old vault nor the new one";
      // Without this, a recovery that went back to the old word after every cut would pass.
      sawNew |= now == after;
    }
    EXPECT_TRUE(sawNew);
  }
}

// The marker is an address that survived a reset: only RAM with room for
// the whole record is read; anything else drops the marker without a fault.
TEST_F(VaultTest, AMarkerOutsideRAMOrWithoutRoomForTheRecordIsDropped) {
  // The end of the RAM actually present. The table also uses kMainRAM.End(), an address in a
  // guard, so the two must not be exchanged.
  const Address mainRAMEnd = Board::kMainRAM.base + Board::AddressSpace::MainRAMSize();
  // followed says whether the recovery should copy from the marker or only clear it.
  struct Case {
    const char* what;
    Address marker;
    bool followed;
  };
  // The rows around the end of RAM fix the boundary: 128 bytes before it a record just fits. At
  // 124 bytes the words to copy would fit but the marker word would not, and the address is
  // refused.
  const Case cases[] = {
      {"main RAM", kRecord, true},
      {"the system's working copy", Board::kVaultWorkingCopyAddress, true},
      {"the last record that fits main RAM", mainRAMEnd - 128, true},
      {"124 bytes before the end of main RAM", mainRAMEnd - 124, false},
      {"past the end of main RAM", mainRAMEnd, false},
      {"low memory (the vault itself)", Board::kVaultAddress, false},
      {"a guard", Board::kMainRAM.End(), false},
      {"the ROM image", Board::kROMImage.base, false},
      {"a card window", Board::kCardSlot1.base, false},
      {"the register page", Board::kSystemControllerRegisters.base, false},
      {"the top of the space", Address(0xFFFFFFF0), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Zeroes the shutdown reason again, so that a reason of 0 at the end of a round means nothing
    // was copied.
    Board::PowerOnBoard();
    // A record with a valid checksum wherever it can be written.
    if (Board::AddressSpace::IsCommittedRange(c.marker, 124) && c.marker != Board::kVaultAddress &&
        !Board::kSystemControllerRegisters.Contains(c.marker) && !Board::kROMImage.Contains(c.marker) &&
        !Board::kCardSlot1.Contains(c.marker)) {
      // Also done for the address 124 bytes before the end, which must be refused: with a valid
      // checksum there, only the lack of room can be the cause. The fields set here lie within the
      // first 124 bytes.
      VaultRecord record(c.marker);
      record.SetShutdownReason(FourCharacterCode("SLEE"));
      record.SetWord(VaultRecord::checksumOffset, CalculateChecksum(record));
    }
    Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, c.marker.Value());
    // Checks the predicate by itself, and the lines below check that the recovery decides the same
    // way.
    EXPECT_EQ(IsVaultSourceInRAM(c.marker), c.followed);
    FinishWriteVaultFields();
    EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
    EXPECT_EQ(TheVault().ShutdownReason(), c.followed ? FourCharacterCode("SLEE") : 0u);
  }
}

TEST_F(VaultTest, ReplacingAWordInPlaceKeepsTheChecksumAndRefusesTheChecksumAndTheMarker) {
  VaultRecord record(kRecord);
  record.SetShutdownReason(FourCharacterCode("POFF"));
  record.SetNumEmergencyPowerDowns(0xFFFFFFFF);
  WriteVaultFields(record);
  ReplaceVaultWord(VaultRecord::shutdownReasonOffset, FourCharacterCode("RSET"));
  ReplaceVaultWord(VaultRecord::numEmergencyPowerDownsOffset, 2);  // the sum wraps
  ReplaceVaultWord(VaultRecord::card2EmergencyInfoOffset + 8, 7);
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("RSET"));
  EXPECT_EQ(TheVault().NumEmergencyPowerDowns(), 2u);
  EXPECT_EQ(TheVault().CardEmergencyInfo(2, 2), 7u);
  EXPECT_TRUE(VaultIsValid());
  // The other summed words are zero, so three replacements in a row leave just these terms. An
  // error in adjusting the sum at any step would remain in it.
  EXPECT_EQ(TheVault().Checksum(), FourCharacterCode("RSET") + 2 + 7);

  const std::array<uint8_t, 128> before = VaultBytes();
  // The checksum, an offset that is not a multiple of four, the marker, and two offsets past the
  // record. Each call has to leave all 128 bytes alone.
  for (uint32_t offset : {0u, 2u, 124u, 128u, 0x1000u}) {
    ReplaceVaultWord(offset, 0x55555555);
    EXPECT_EQ(VaultBytes(), before) << offset;
  }
}

}  // namespace
