#include "Hardware/Basics/StorageCardHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"

namespace {

// CRC-32, reflected polynomial, bit by bit, no final inversion: an oracle
// apart from the table form the system uses.
uint32_t BitwiseCrc(const std::vector<uint8_t>& bytes, uint32_t count) {
  uint32_t crc = 0xFFFFFFFF;
  for (uint32_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
  }
  return crc;
}

class StorageCardHeaderTest : public ::testing::Test {
 protected:
  StorageCardHeaderTest() { Board::PowerOnBoard(); }

  static constexpr Address kAt = Board::kLowGlobalsBase + 0x800;

  static std::vector<uint8_t> Bytes(uint32_t count = kStorageCardHeaderSize) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(kAt + i);
    return bytes;
  }
  static void Put(const std::vector<uint8_t>& bytes) {
    for (uint32_t i = 0; i < bytes.size(); ++i) Board::Store8(kAt + i, bytes[i]);
  }
  static void PutCrc(std::vector<uint8_t>& bytes) {
    const uint32_t crc = BitwiseCrc(bytes, 40);
    for (uint32_t i = 0; i < 4; ++i) bytes[40 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  }

  StorageCardHeader header{kAt};
};

TEST_F(StorageCardHeaderTest, AWrittenHeaderEqualsTheBytesOfTheTable) {
  header.WriteCurrent(kStorageCardWritableRAMFlag, 0x1234ABCD);
  header.SetModified(0x0000B5E3, 0x00012345);
  const uint16_t name[] = {'A', 'b'};
  header.SetName(name, 2);

  std::vector<uint8_t> expected = {
      0x4F, 0x54, 0x41, 0x56,  // OTAV
      0x00, 0x02, 0x00, 0x01,  // version
      0x00, 0x00, 0x00, 0xB0,  // volume header 176 bytes on
      0x80, 0x00, 0x00, 0x00,  // writable RAM
      0x12, 0x34, 0xAB, 0xCD,  // unique ID
      0x00, 0x00, 0xB5, 0xE3,  // date
      0x00, 0x01, 0x23, 0x45,  // time
  };
  expected.resize(40, 0x00);  // emergency buffer numbers, reserved
  expected.resize(44, 0x00);  // the checksum, below
  expected.insert(expected.end(), {0x00, 0x00, 0x00, 0x02, 0x00, 0x41, 0x00, 0x62});
  expected.resize(kStorageCardHeaderSize, 0x00);
  PutCrc(expected);
  EXPECT_EQ(Bytes(), expected);
  EXPECT_TRUE(header.IsCurrent());
  EXPECT_EQ(header.UniqueID(), 0x1234ABCDu);
  EXPECT_EQ(header.DateModified(), 0xB5E3u);
  EXPECT_EQ(header.TimeModified(), 0x12345u);
  EXPECT_EQ(header.CardNameLength(), 2u);
  EXPECT_EQ(header.CardNameCharacter(1), 'b');

  // And the hand-written bytes read back as that header.
  Board::PowerOnBoard();
  Put(expected);
  EXPECT_TRUE(header.IsCurrent());
  EXPECT_EQ(header.Crc(), BitwiseCrc(expected, 40));
  EXPECT_EQ(header.VolumeHeader(), kAt + 176);
}

TEST_F(StorageCardHeaderTest, OnlyTheExactVersionWithAGoodChecksumIsCurrent) {
  const struct {
    uint32_t signature, version;
    bool goodCrc, current, newer;
  } cases[] = {
      {kStorageCardSignature, 0x00020001, true, true, false},   {kStorageCardSignature, 0x00020002, true, false, true},
      {kStorageCardSignature, 0x00020002, false, false, false}, {kStorageCardSignature, 0x00020000, true, false, false},
      {kStorageCardSignature, 0x00020001, false, false, false}, {0x4F544157, 0x00020001, true, false, false},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> bytes(kStorageCardHeaderSize, 0);
    for (uint32_t i = 0; i < 4; ++i) {
      bytes[i] = static_cast<uint8_t>(c.signature >> (24 - 8 * i));
      bytes[4 + i] = static_cast<uint8_t>(c.version >> (24 - 8 * i));
    }
    bytes[11] = 176;
    PutCrc(bytes);
    if (!c.goodCrc) bytes[43] ^= 1;
    Put(bytes);
    EXPECT_EQ(header.IsCurrent(), c.current) << std::hex << c.version << " " << c.goodCrc;
    EXPECT_EQ(header.IsNewer(), c.newer) << std::hex << c.version << " " << c.goodCrc;
  }
}

TEST_F(StorageCardHeaderTest, RewritesKeepTheChecksumTrueAndTheNameOutsideIt) {
  header.WriteCurrent(kStorageCardWritableRAMFlag, 7);
  const uint32_t crc = header.Crc();
  std::vector<uint16_t> longName(70);
  for (uint32_t i = 0; i < longName.size(); ++i) longName[i] = static_cast<uint16_t>('a' + i % 26);
  header.SetName(longName.data(), static_cast<uint32_t>(longName.size()));
  EXPECT_EQ(header.Crc(), crc);
  EXPECT_EQ(header.CardNameLength(), 64u);
  EXPECT_EQ(header.CardNameCharacter(63), longName[63]);
  EXPECT_EQ(Board::Load8(kAt + kStorageCardHeaderSize),
            0);  // nothing past the header

  header.SetTakesNewObjects(true);
  EXPECT_NE(header.Crc(), crc);
  EXPECT_EQ(header.CardFlags(), kStorageCardWritableRAMFlag | kStorageCardTakesNewObjectsFlag);
  EXPECT_TRUE(header.IsCurrent());
  header.SetTakesNewObjects(false);
  EXPECT_EQ(header.Crc(), crc);
  header.SetModified(1, 2);
  EXPECT_TRUE(header.IsCurrent());
  EXPECT_EQ(header.Crc(), BitwiseCrc(Bytes(), 40));

  // A damaged count is read as the most the name holds.
  Board::Store16(kAt + 46, 0x1000);
  EXPECT_EQ(header.CardNameLength(), 64u);
  EXPECT_EQ(header.CardNameCharacter(64), 0);
}

// A power loss at any store of a rewrite leaves the header current, holding
// either the old words or the new ones.
TEST_F(StorageCardHeaderTest, ACutAtAnyStoreOfARewriteLeavesTheHeaderAsItWasOrAsRewritten) {
  struct Rewrite {
    const char* name;
    void (*run)(const StorageCardHeader&);
  };
  const Rewrite rewrites[] = {
      {"SetModified", [](const StorageCardHeader& h) { h.SetModified(0x0000B5E4, 0x00054321); }},
      {"SetTakesNewObjects", [](const StorageCardHeader& h) { h.SetTakesNewObjects(true); }},
  };
  for (const Rewrite& rewrite : rewrites) {
    Board::PowerOnBoard();
    header.WriteCurrent(kStorageCardWritableRAMFlag, 0x1234ABCD);
    header.SetModified(0x0000B5E3, 0x00012345);
    const std::vector<uint8_t> before = Bytes();
    Board::StartCountingStores();
    rewrite.run(header);
    const uint64_t stores = Board::StoresCounted();
    Board::StopCountingStores();
    const std::vector<uint8_t> after = Bytes();
    ASSERT_GE(stores, 2u) << rewrite.name;
    for (uint64_t cut = 0; cut <= stores; ++cut) {
      Put(before);
      Board::ArmPowerLoss(cut);
      bool lost = false;
      try {
        rewrite.run(header);
      } catch (const Board::PowerLoss&) {
        lost = true;
      }
      Board::DisarmPowerLoss();
      Board::RestartBoard();
      EXPECT_EQ(lost, cut < stores) << rewrite.name << " cut " << cut;
      EXPECT_TRUE(header.IsCurrent()) << rewrite.name << " cut " << cut;
      const std::vector<uint8_t> now = Bytes();
      EXPECT_TRUE(now == before || now == after) << rewrite.name << " cut " << cut;
    }
  }
}

TEST(StorageCardUniqueID, SumsTheHardwareHalvesAboveTheTimesLowHalf) {
  const uint8_t id[6] = {0x00, 0x10, 0x20, 0x30, 0x01, 0x02};
  EXPECT_EQ(ManufactureStorageCardUniqueID(id, 0xABCD1234), 0x21421234u);
  const uint8_t carry[6] = {0xFF, 0xFF, 0x00, 0x02, 0x00, 0x00};
  EXPECT_EQ(ManufactureStorageCardUniqueID(carry, 0x5), 0x00010005u);
}

}  // namespace
