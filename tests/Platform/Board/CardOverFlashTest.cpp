// A board strapped to show slot 1's card over the flash: the card answers
// the flash's addresses while memoryConfiguration0 bit 0 is clear, the
// flash while it is set, and stores there reach neither.
#include "Platform/Board/CardOverFlash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Board/BoardReset.h"
#include "Platform/Board/CardMemory.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/FlashChips.h"

namespace {

using namespace Board;

// Each test starts from a powered-on board with a patterned card in slot 1 and the flash filled
// with 0x5A, so the value a load returns tells which of the two answered. The tests then set the
// strap and the register bit and go through the register accessors at the flash's addresses.
// Expected card words are taken from the card's contents directly, not through those addresses.
// All of this is board-wide state that outlives a fixture object, so the destructor puts it back.
class CardOverFlashTest : public ::testing::Test {
 protected:
  CardOverFlashTest() {
    PowerOnBoard();
    std::vector<uint8_t> image(kSmallestCardSize);
    // Neighbouring bytes differ by 7, so a load from the wrong byte shows: the card's first word
    // is 0x01080F16.
    for (uint32_t i = 0; i < image.size(); ++i) image[i] = uint8_t(i * 7 + 1);
    std::string error;
    EXPECT_TRUE(InsertCard(1, image, error)) << error;
    SetFlashContents(std::vector<uint8_t>(kFlashSize, 0x5A));
  }
  ~CardOverFlashTest() override {
    StrapCardOverFlash(false);
    RemoveAllCards();
    EraseFlashContents();
    ResetDeviceRegisters();
  }
  static void Select(uint32_t bit0) { StoreRegister(kSystemControllerRegisterBlock, 0x01011090 | bit0); }
  // The card must still be in slot 1: a removed card has no contents to index.
  static uint32_t Card(uint32_t offset) {
    const std::vector<uint8_t> bytes = CardContents(1, offset + 4);
    return uint32_t(bytes[offset]) << 24 | bytes[offset + 1] << 16 | bytes[offset + 2] << 8 | bytes[offset + 3];
  }
};

TEST_F(CardOverFlashTest, TheCardAnswersTheFlashsAddressesWhileSelected) {
  struct Case {
    bool strapped;
    uint32_t bit0;
    uint32_t address;
    uint32_t expected;
  };
  const Case cases[] = {
      {true, 0, 0xBF000000, Card(0)},
      {true, 0, 0xBF000010, Card(0x10)},
      // The 1 MB card repeats: 0xBFC40000 is its offset 0x40000.
      {true, 0, 0xBFC40000, Card(0x40000)},
      {true, 0, 0x9FC40004, Card(0x40004)},
      {true, 1, 0xBFC40000, 0x5A5A5A5A},
      {false, 0, 0xBFC40000, 0x5A5A5A5A},
  };
  for (const Case& c : cases) {
    StrapCardOverFlash(c.strapped);
    Select(c.bit0);
    EXPECT_EQ(LoadRegister(Address(c.address)), c.expected) << std::hex << c.address << " bit " << c.bit0;
  }
  StrapCardOverFlash(true);
  Select(0);
  EXPECT_EQ(LoadRegister16(Address(0xBF000002)), Card(0) & 0xFFFF);
  EXPECT_EQ(LoadRegister8(Address(0xBF000001)), (Card(0) >> 16) & 0xFF);
  EXPECT_FALSE(DecodesRegister(Address(0xBEFFFFFC), 4)) << "below the window nothing answers";
  RemoveCard(1);
  EXPECT_EQ(LoadRegister(Address(0xBFC40000)), 0u) << "an empty slot";
}

TEST_F(CardOverFlashTest, StoresUnderTheCardReachNeitherTheCardNorTheFlash) {
  StrapCardOverFlash(true);
  Select(0);
  const uint32_t before = Card(0x40000);
  StoreRegister(Address(0xBFC40000), 0x20202020);
  // 0x20 then 0xD0 is the pair that erases a flash block, so an erased word here would mean the
  // commands had got through.
  StoreRegister(Address(0xBFC40000), 0xD0D0D0D0);
  StoreRegister16(Address(0xBFC40000), 0);
  EXPECT_EQ(Card(0x40000), before);
  Select(1);
  EXPECT_EQ(LoadRegister(Address(0xBFC40000)), 0x5A5A5A5Au) << "no erase reached the flash";
  // 0xBFC40000 less the bank's start 0xBF800000 is offset 0x440000.
  EXPECT_EQ(FlashContents()[0x440000], 0x5A);
}

}  // namespace
