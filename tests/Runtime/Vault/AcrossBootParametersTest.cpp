#include "Runtime/Vault/AcrossBootParameters.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Runtime/Vault/Vault.h"

namespace {

class AcrossBootParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RestartBoard(); }

  static std::array<uint8_t, 72> Bytes() {
    std::array<uint8_t, 72> bytes{};
    Board::ReadBytes(Board::kAcrossBootParametersAddress, bytes.data(), uint32_t(bytes.size()));
    return bytes;
  }
};

// The bytes written out by hand: the class, the name's 32 units, its
// length and the slot, big-endian.
TEST_F(AcrossBootParametersTest, TheRecordIsTheClassTheNameItsLengthAndTheSlot) {
  const AcrossBootParameters parameters = TheAcrossBootParameters();
  parameters.SetBackupClass(710);
  parameters.SetBackupPackageName(u"A\u00E9\u4E2D");
  parameters.SetBackupCardSlotNumber(2);
  std::array<uint8_t, 72> expected{};
  const uint8_t head[] = {0x00, 0x00, 0x02, 0xC6, 0x00, 'A', 0x00, 0xE9, 0x4E, 0x2D};
  for (size_t k = 0; k < sizeof head; ++k) expected[k] = head[k];
  expected[68] = 0x00, expected[69] = 0x03, expected[70] = 0x00, expected[71] = 0x02;
  EXPECT_EQ(Bytes(), expected);
  EXPECT_EQ(parameters.BackupPackageName(), u"A\u00E9\u4E2D");
  EXPECT_EQ(parameters.BackupClass(), 710u);
  EXPECT_EQ(parameters.BackupCardSlotNumber(), 2u);
}

TEST_F(AcrossBootParametersTest, ANameOfMoreThan32UnitsKeepsItsFirst32AndAShorterOneClearsTheRest) {
  const AcrossBootParameters parameters = TheAcrossBootParameters();
  const std::u16string longName(40, u'x');
  parameters.SetBackupPackageName(longName);
  EXPECT_EQ(parameters.BackupPackageName(), longName.substr(0, 32));
  EXPECT_EQ(Bytes()[69], 32u);
  parameters.SetBackupPackageName(u"ab");
  EXPECT_EQ(parameters.BackupPackageName(), u"ab");
  for (uint32_t offset = 8; offset < 68; ++offset) EXPECT_EQ(Bytes()[offset], 0u) << offset;
  // A length beyond the room, as a damaged record may hold, reads 32 units.
  Board::Store16(Board::kAcrossBootParametersAddress + 68, 500);
  EXPECT_EQ(parameters.BackupPackageName().size(), 32u);
}

// The record outlives a warm restart, as the vault does.
TEST_F(AcrossBootParametersTest, TheRecordOutlivesARestart) {
  TheAcrossBootParameters().SetBackupClass(203);
  Board::RestartBoard();
  EXPECT_EQ(TheAcrossBootParameters().BackupClass(), 203u);
}

// Before a planned restart the vault forgets the card of a slot: only that
// slot's three words, with the vault still valid.
TEST_F(AcrossBootParametersTest, KillingACardsEmergencyInformationClearsOnlyItsSlot) {
  VaultRecord copy = VaultWorkingCopy();
  ReadVaultFields(copy);
  for (uint32_t slot : {1u, 2u})
    for (uint32_t word = 0; word < 3; ++word) copy.SetCardEmergencyInfo(slot, word, 0x100 * slot + word + 1);
  WriteVaultFields(copy);
  KillCardEmergencyInfo(1);
  KillCardEmergencyInfo(3);  // no such slot: nothing
  EXPECT_TRUE(VaultIsValid());
  for (uint32_t word = 0; word < 3; ++word) {
    EXPECT_EQ(TheVault().CardEmergencyInfo(1, word), 0u);
    EXPECT_EQ(TheVault().CardEmergencyInfo(2, word), 0x201 + word);
  }
}

}  // namespace
