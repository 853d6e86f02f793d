#include "Runtime/Vault/Vault.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "Hardware/Basics/WellKnownReset.h"
#include "Hardware/Power/ShutdownReason.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"

namespace {

const Address kRecord = Board::kMainRAM.base + 0x400;

class VaultTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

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
  record.SetWord(VaultRecord::card2EmergencyInfoOffset + 8, 0x11223344);
  WriteVaultFields(record);

  std::array<uint8_t, 128> expected{};
  auto put = [&](size_t offset, uint32_t word) {
    for (int i = 0; i < 4; ++i) expected[offset + i] = uint8_t(word >> (24 - 8 * i));
  };
  // Sum of words 1 to 30: "POFF" + 0x90200000 (flag bytes 8 and 9) + the rest.
  uint32_t sum = 0x504F4646u + 0x90200000u + 0x01000104u + 0x00000007u + 0x11223344u;
  put(0, sum);
  put(4, 0x504F4646);
  expected[8] = 0x90;  // stateSaved, enteredBoot
  expected[9] = 0x20;  // upsideDownScreen
  put(48, 0x01000104);
  put(52, 0x00000007);
  put(120, 0x11223344);
  EXPECT_EQ(VaultBytes(), expected);
  EXPECT_TRUE(VaultIsValid());
}

TEST_F(VaultTest, ValidityFollowsTheChecksumButNotTheWriteMarker) {
  EXPECT_TRUE(VaultIsValid());  // all zero
  EXPECT_EQ(CalculateChecksum(TheVault()), 0u);
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, 0x1234);
  EXPECT_TRUE(VaultIsValid());
  for (uint32_t offset = 4; offset < 124; offset += 4) {
    Board::Store32(Board::kVaultAddress + offset, 1);
    EXPECT_FALSE(VaultIsValid()) << offset;
    Board::Store32(Board::kVaultAddress + offset, 0);
  }
}

TEST_F(VaultTest, AnInterruptedWriteIsRedoneFromAnIntactRecordAndDroppedOtherwise) {
  VaultRecord record(kRecord);
  record.SetShutdownReason(FourCharacterCode("SLEE"));
  record.SetWord(VaultRecord::checksumOffset, CalculateChecksum(record));
  // The marker is set and the copy stopped after its first word.
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, kRecord.Value());
  Board::Store32(Board::kVaultAddress, record.Checksum());
  FinishWriteVaultFields();
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("SLEE"));
  EXPECT_EQ(TheVault().VaultWriteInProgress(), 0u);
  EXPECT_TRUE(VaultIsValid());

  // A damaged source is not copied; the marker goes.
  record.SetShutdownReason(FourCharacterCode("RSET"));  // checksum no longer matches
  Board::Store32(Board::kVaultAddress + VaultRecord::vaultWriteInProgressOffset, kRecord.Value());
  FinishWriteVaultFields();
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
  SetShutdownExceptionAndReason(0x01000014, 42);
  EXPECT_EQ(TheVault().ShutdownReason(), FourCharacterCode("POFF"));
  EXPECT_EQ(TheVault().Exception(), 0x01000014u);
  EXPECT_EQ(TheVault().ExceptionReason(), 42u);
  EXPECT_TRUE(VaultIsValid());
}

TEST_F(VaultTest, WellKnownResetEndsTheWorldAndClearsEnteredBootOnlyWithFlagZero) {
  struct Case {
    uint32_t flag;
    bool enteredBootAfter;
  };
  for (Case c : {Case{kResetClearingEnteredBoot, false}, Case{kResetKeepingVault, true}}) {
    VaultRecord copy = VaultWorkingCopy();
    ReadVaultFields(copy);
    copy.SetFlag1(VaultRecord::enteredBoot, true);
    copy.SetFlag1(VaultRecord::dateTimeValid, true);
    WriteVaultFields(copy);
    EXPECT_EQ(Board::RunUntilStopped([&] { WellKnownReset(c.flag); }), Board::BoardStop::kWarmReset);
    EXPECT_EQ(TheVault().Flag1(VaultRecord::enteredBoot), c.enteredBootAfter) << c.flag;
    EXPECT_TRUE(TheVault().Flag1(VaultRecord::dateTimeValid));
    EXPECT_TRUE(VaultIsValid());
  }
}

TEST_F(VaultTest, APowerLossAtAnyStoreOfAChangeLeavesTheOldOrTheNewVault) {
  Board::RebootHarness harness([] { FinishWriteVaultFields(); });
  auto change = [] { SetShutdownExceptionAndReason(0x01000014, 42); };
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
  for (uint64_t n = 0; n <= stores; ++n) {
    prepare();
    Board::ArmPowerLoss(n);
    harness.Run(change);
    Board::DisarmPowerLoss();
    std::array<uint8_t, 128> now = VaultBytes();
    EXPECT_TRUE(now == before || now == after) << n;
    EXPECT_TRUE(VaultIsValid()) << n;
  }
}

}  // namespace
