/*
 * Offers cards to the simulated slots 1 and 2 and checks what the rest of the system would see of
 * them: the bytes in the slot's memory window, the detect and lock levels, and seating. The
 * storage card header is tested through the same path, by laying header bytes into a card's common
 * memory and reading them back at the slot's base address. Slot state outlives a test object, so
 * the fixture resets it before and after each test.
 */
#include "Hardware/Basics/CardSlotStandIn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Hardware/Basics/StorageCardHeader.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

class CardSlotStandInTest : public ::testing::Test {
 protected:
  // The board is powered on first, then the slots are emptied, so each test starts with neither a
  // card nor status flags from an earlier one.
  CardSlotStandInTest() {
    Board::PowerOnBoard();
    ResetCardSlotStandIn();
  }
  ~CardSlotStandInTest() override { ResetCardSlotStandIn(); }

  // Reads through the board's simulated memory at the slot's base, the way system code would, and
  // not from the vector that was offered.
  static std::vector<uint8_t> Window(uint32_t slot, uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i) bytes[i] = Board::Load8(CardBaseInSlot(slot) + i);
    return bytes;
  }
};

TEST_F(CardSlotStandInTest, ACardsCommonMemoryAppearsInItsSlotsWindowUntilItIsTakenOut) {
  const std::vector<uint8_t> bytes = {0x00, 0x53, 0x41, 0x4C, 0x54, 0x43, 0x4F, 0x44};
  OfferCardInSlot(2, {.volumeBase = kNilAddress, .commonMemory = bytes});
  EXPECT_EQ(CardBaseInSlot(2), Board::kCardSlot2.base);
  EXPECT_EQ(CardWindowSize(2), Board::kCardSlot2.size);
  EXPECT_EQ(Window(2, 8), bytes);
  // Slot 1 was given nothing and reads as zeros, so the card's bytes did not spill into the other
  // window.
  EXPECT_EQ(Window(1, 8), std::vector<uint8_t>(8, 0));
  RemoveCardFromSlot(2);
  EXPECT_EQ(Window(2, 8), std::vector<uint8_t>(8, 0));
  // Another card in its place shows only its own bytes.
  OfferCardInSlot(2, {.volumeBase = kNilAddress, .commonMemory = bytes});
  // This card replaces the first without a removal in between. Its single byte is followed by
  // zeros, where the old card had 0x53, 0x41 and 0x4C.
  OfferCardInSlot(2, {.volumeBase = kNilAddress, .commonMemory = {0xAA}});
  EXPECT_EQ(Window(2, 4), (std::vector<uint8_t>{0xAA, 0, 0, 0}));
}

TEST_F(CardSlotStandInTest, DetectionTheLeverAndSeatingBySlot) {
  struct Case {
    const char* what;
    bool offered;
    bool locked;
    bool seats;
    // The expected answers. With the lever open a card is there and still seats, yet the detect
    // level reads false; a card that does not seat is detected and locked all the same.
    bool detected, lockedLevel, seated;
  };
  const Case cases[] = {
      {"no card", false, true, true, false, false, false},
      {"a seated card", true, true, true, true, true, true},
      {"the lever open", true, false, true, true, false, true},
      {"a card that does not seat", true, true, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptying the slot first keeps the previous row's card out of this one, which matters for
    // rows that offer none.
    RemoveCardFromSlot(1);
    if (c.offered) OfferCardInSlot(1, {.volumeBase = kNilAddress, .slotLocked = c.locked, .seats = c.seats});
    EXPECT_EQ(CardDetectHardwareLevel(1), c.detected);
    EXPECT_EQ(SlotLockedHardwareLevel(1), c.lockedLevel);
    // Offering a card does not seat it; that takes a SeatCard that succeeds.
    EXPECT_FALSE(CardSeated(1));
    EXPECT_EQ(SeatCard(1), c.seated);
    EXPECT_EQ(CardSeated(1), c.seated);
    UnseatCard(1);
    EXPECT_FALSE(CardSeated(1));
  }
  // A failed integration unseats the card; numbers that name no slot have
  // nothing.
  OfferCardInSlot(1, {.volumeBase = kNilAddress});
  SeatCard(1);
  SetFailedToIntegrateCardSlot(1);
  EXPECT_FALSE(CardSeated(1));
  // 0 and 3 lie just outside the valid slots 1 and 2 on either side.
  for (uint32_t slot : {0u, 3u}) {
    EXPECT_FALSE(CardDetectHardwareLevel(slot));
    EXPECT_FALSE(SeatCard(slot));
    EXPECT_EQ(CardBaseInSlot(slot), kNilAddress);
    EXPECT_EQ(CardWindowSize(slot), 0u);
  }
}

TEST_F(CardSlotStandInTest, TheStatusFlagsAreSixteenBitsAndTheCompletionRoutineCountsItsRuns) {
  // Of 0x12348C05 the low sixteen bits, 0x8C05, are kept. They include the top bit 0x8000.
  SetCardSlotStatusFlags(0x12348C05);
  EXPECT_EQ(CardSlotStatusFlags(), 0x8C05u);
  EXPECT_EQ(kCardSlotStatusTopBit, 0x8000u);
  EXPECT_EQ(CardSlotCompletionFunction(), nullptr);
  SetCardSlotCompletionFunction(&CardSlotCompletionProc);
  // The routine is called through the pointer read back, so the count of 2 also shows that the
  // right function was stored.
  CardSlotCompletionFunction()();
  CardSlotCompletionFunction()();
  EXPECT_EQ(CardSlotCompletionRuns(), 2u);
  ResetCardSlotStandIn();
  EXPECT_EQ(CardSlotCompletionFunction(), nullptr);
  EXPECT_EQ(CardSlotCompletionRuns(), 0u);
}

// The header as this system writes it, byte by byte; the checksum of bytes
// 0 to 39 (the table CRC of reflected 0xEDB88320 from 0xFFFFFFFF, not
// inverted) worked out apart from the code.
const std::vector<uint8_t> kHeader = {
    0x4F, 0x54, 0x41, 0x56, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0xB0, 0x80, 0x00, 0x00, 0x00,  // OTAV ...
    0x12, 0x34, 0x56, 0x78, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // uniqueID ...
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x53, 0xE7, 0xE8, 0x00, 0x00, 0x00, 0x02,  // crc, name length
    0x00, 0x41, 0x00, 0x42,                                                                          // "AB"
};

TEST_F(CardSlotStandInTest, AStorageCardHeaderIsCurrentNewerOrBlankByItsBytes) {
  struct Case {
    const char* what;
    uint32_t at;  // byte changed, or beyond the header for none
    uint8_t value;
    bool current, newer;
  };
  // Byte 49 belongs to the name, behind the 40 bytes the checksum covers and the checksum itself
  // at 40 to 43, so changing it does no harm. Byte 15 lies within the 40. Byte 7 is the version,
  // and raising it without a new checksum makes the header neither current nor newer.
  const Case cases[] = {
      {"as written", 999, 0, true, false},
      {"another name", 49, 0x5A, true, false},
      {"a flag bit the checksum covers", 15, 0x01, false, false},
      {"another signature", 3, 0x57, false, false},
      {"a later version, checksum not redone", 7, 0x02, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The card is long enough for the whole header, and what lies behind the bytes of kHeader
    // stays zero.
    std::vector<uint8_t> card(kStorageCardHeaderOffset + kStorageCardHeaderSize, 0);
    std::copy(kHeader.begin(), kHeader.end(), card.begin() + kStorageCardHeaderOffset);
    // 999 is past the 52 bytes of kHeader, so that row leaves the card as written.
    if (c.at < kHeader.size()) card[kStorageCardHeaderOffset + c.at] = c.value;
    OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = card});
    const StorageCardHeader header = StorageCardHeader::OfCardMemory(CardBaseInSlot(1));
    EXPECT_EQ(header.IsCurrent(), c.current);
    EXPECT_EQ(header.IsNewer(), c.newer);
    EXPECT_FALSE(header.IsBlank());
  }
  // A later version with its checksum redone is newer, not current.
  std::vector<uint8_t> card(kStorageCardHeaderOffset + kStorageCardHeaderSize, 0);
  std::copy(kHeader.begin(), kHeader.end(), card.begin() + kStorageCardHeaderOffset);
  card[kStorageCardHeaderOffset + 7] = 0x02;
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = card});
  // The header is a view of the card's address and holds no copy: the same object answers
  // differently below each time another card is offered in the slot.
  StorageCardHeader header = StorageCardHeader::OfCardMemory(CardBaseInSlot(1));
  const uint32_t crc = header.ComputedCrc();
  // The checksum goes back into bytes 40 to 43 with the high byte first, by shifts of 24, 16, 8
  // and 0. The card must then be offered again for the slot to show it.
  for (uint32_t i = 0; i < 4; ++i) card[kStorageCardHeaderOffset + 40 + i] = uint8_t(crc >> (24 - 8 * i));
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = card});
  EXPECT_FALSE(header.IsCurrent());
  EXPECT_TRUE(header.IsNewer());
  // All zeros: blank.
  OfferCardInSlot(1, {.volumeBase = kNilAddress, .commonMemory = std::vector<uint8_t>(card.size(), 0)});
  EXPECT_TRUE(header.IsBlank());
  EXPECT_FALSE(header.IsCurrent());
}

}  // namespace
