// The cards in the slots as the bus shows them: each card's memory repeats
// through its slot's 64 MB window, an empty slot answers nothing, and the
// contents outlive a power-on.
#include "Platform/Board/CardMemory.h"

#include <gtest/gtest.h>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::DeviceBus;

class CardMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { Board::PowerOnBoard(); }
  void TearDown() override { Board::RemoveAllCards(); }

  static void Insert(uint32_t slot, const std::vector<uint8_t>& image) {
    std::string error;
    ASSERT_TRUE(Board::InsertCard(slot, image, error)) << error;
  }
  // The byte the bus reads at a card address, or -1 when nothing answers.
  static int BusByte(uint32_t address) {
    const Board::DecodedAddress decoded = Board::DecodeDeviceAddress(address, 1);
    return decoded.bus == DeviceBus::kRAM ? Board::Load8(decoded.at) : -1;
  }
};

TEST(CardSizeTest, AnImageTakesTheNextPowerOfTwoOfAtLeastAMegabyte) {
  struct Case {
    uint64_t image;
    uint32_t size;
  };
  for (const Case c : {Case{0, 0x100000}, Case{1, 0x100000}, Case{0x100000, 0x100000}, Case{0x100028, 0x200000},
                       Case{0x300000, 0x400000}, Case{0x4000000, 0x4000000}, Case{0x4000001, 0}}) {
    EXPECT_EQ(Board::CardSizeForImage(c.image), c.size) << std::hex << c.image;
  }
}

TEST_F(CardMemoryTest, ACardRepeatsThroughItsWindowAndAnEmptySlotAnswersNothing) {
  std::vector<uint8_t> image(0x100028, 0);
  image[0] = 0x11;
  image[0xFFFFF] = 0x22;
  image[0x100027] = 0x33;
  Insert(1, image);
  EXPECT_EQ(Board::CardSize(1), 0x200000u);
  struct Case {
    uint32_t address;
    int byte;
  };
  for (const Case c : {Case{0x24000000, 0x11}, Case{0x240FFFFF, 0x22}, Case{0x24100027, 0x33},
                       Case{0x24100028, 0},  // zero behind the image
                       Case{0x24200000, 0x11}, Case{0x27E00000, 0x11}, Case{0x27F00027, 0x33},
                       Case{0x28000000, -1},  // slot 2 is empty
                       Case{0x2BFFFFFF, -1}}) {
    EXPECT_EQ(BusByte(c.address), c.byte) << std::hex << c.address;
  }
  // A word access may not run off the card's last byte into its next copy.
  EXPECT_EQ(Board::DecodeDeviceAddress(0x241FFFFE, 4).bus, DeviceBus::kNone);
  EXPECT_EQ(Board::DecodeDeviceAddress(0x241FFFFC, 4).bus, DeviceBus::kRAM);
  // The cards are on the bus only through their windows: kseg1 reaches RAM.
  EXPECT_EQ(Board::DecodeDeviceAddress(0xA4000000, 1).bus, DeviceBus::kNone);
}

TEST_F(CardMemoryTest, AStoreThroughOneCopyIsSeenInEveryOtherAndOutlivesAPowerOn) {
  Insert(2, std::vector<uint8_t>(16, 0xAB));
  Board::Store32(Board::DecodeDeviceAddress(0x2BF00010, 4).at, 0x01020304);
  EXPECT_EQ(Board::Load32(Board::DecodeDeviceAddress(0x28000010, 4).at), 0x01020304u);
  EXPECT_EQ(Board::Load32(Board::DecodeDeviceAddress(0x28500010, 4).at), 0x01020304u);
  Board::PowerOnBoard();
  EXPECT_EQ(Board::CardContents(2, 20),
            (std::vector<uint8_t>{0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB,
                                  0xAB, 0xAB, 1, 2, 3, 4}));
  Board::RemoveCard(2);
  EXPECT_EQ(BusByte(0x28000010), -1);
  EXPECT_EQ(Board::CardContents(2, 20).size(), 0u);
}

TEST_F(CardMemoryTest, ACardTooLargeOrASlotThatIsNotThereIsRefusedAndChangesNothing) {
  Insert(1, {0x5A});
  std::string error;
  EXPECT_FALSE(Board::InsertCard(1, std::vector<uint8_t>(0x4000001), error));
  EXPECT_EQ(error, "larger than the card window of 64 MB");
  EXPECT_EQ(Board::CardSize(1), 0x100000u);
  EXPECT_EQ(BusByte(0x24000000), 0x5A);
  EXPECT_FALSE(Board::InsertCard(3, {1}, error));
  EXPECT_EQ(error, "there is no card slot 3");
  EXPECT_EQ(Board::CardSize(3), 0u);
  EXPECT_EQ(Board::CardBusWindowStart(3), 0u);
}

}  // namespace
