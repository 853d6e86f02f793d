/*
 * Checks which inserted cards are taken for storage and what is done with them first. Each table
 * row holds the bytes of a card's attribute memory; a TupleCard serves them, CardInformation walks
 * them, and StorageCardServerTakesCard decides from that walk and two flags. Only a taken card
 * goes on to FirstActionFor, with an InsertedCard built from the same two flags. A second test
 * gives plain values to FirstActionFor, AfterFailedMount and StorageCardAbilitiesOf, with no card
 * image behind them.
 */
#include "Hardware/CardSlots/StorageCardRecognition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Hardware/CardSlots/TupleCard.h"

namespace {

using CardSlots::InsertedCardAction;

using CardSlotsTest::kAttribute;
using CardSlotsTest::kCommon;
using CardSlotsTest::kWindow;
using Card = CardSlotsTest::TupleCard;

struct Case {
  // Becomes part of the generated test's name, so it must be unique among the rows and hold only
  // letters, digits and underscores.
  const char *name;
  // One entry per tuple byte: TupleCard serves byte n at offset 2n and reads 0xFF past the end, so
  // an empty vector is a card with 0xFF at each even address.
  std::vector<uint8_t> attribute;
  bool headerCurrent;
  bool optionHeld;
  bool taken;
  // Not compared in rows with `taken` false, so its value there has no effect.
  InsertedCardAction first;  // when taken, with a writable card
};

// A maker's information structure for static RAM (device type 6), with a
// version tuple after the device tuple.
const std::vector<uint8_t> kForeignSRAM = {0x01, 0x03, 0x62, 0x1F, 0xFF, 0x15, 0x04, 0x04, 0x01, 0x41, 0x00, 0xFF};
// No device, with the system's mark; and with a mark of another kind.
const std::vector<uint8_t> kMarked = {0x01, 0x02, 0x00, 0xFF, 0xA0, 0x04, 'K', 'V', 'R', 'B', 0xFF};
// Differs from kMarked only in the last letter of the mark, so a comparison that stops early would
// take this card.
const std::vector<uint8_t> kOtherMark = {0x01, 0x02, 0x00, 0xFF, 0xA0, 0x04, 'K', 'V', 'R', 'C', 0xFF};
// The end byte 0xFF stands directly after the device tuple, where kMarked has its 0xA0 tuple.
const std::vector<uint8_t> kMarkless = {0x01, 0x02, 0x00, 0xFF, 0xFF};
// A device tuple of ROM (device type 1).
const std::vector<uint8_t> kROM = {0x01, 0x03, 0x12, 0x1F, 0xFF, 0xFF};

class StorageCardRecognition : public ::testing::TestWithParam<Case> {};

TEST_P(StorageCardRecognition, TakesTheCardsItCanServe) {
  const Case &c = GetParam();
  // Common memory is left empty and reads 0xFF throughout, so a current header is known here from
  // the flag alone.
  Card card(c.attribute, {});
  CardSlots::CardInformation information(card);
  information.CheckForValidCIS();
  EXPECT_EQ(CardSlots::StorageCardServerTakesCard(information, c.headerCurrent, c.optionHeld), c.taken);
  if (c.taken) {
    // The fields go by position: no password scene, the header flag and its opposite, the option
    // flag, then the pair true, false that the writable card in the test below has too.
    CardSlots::InsertedCard inserted{false, c.headerCurrent, !c.headerCurrent, c.optionHeld, true, false};
    EXPECT_EQ(CardSlots::FirstActionFor(inserted), c.first);
  }
}

// The same SRAM image runs through all four flag pairs: refused with neither, taken with either
// one, and with both the option wins, giving kAskErase in place of kMount. Both flags together
// still do not get the markless card or the ROM card taken.
INSTANTIATE_TEST_SUITE_P(Cases, StorageCardRecognition,
                         ::testing::ValuesIn(std::vector<Case>{
                             {"ForeignSRAMRefused", kForeignSRAM, false, false, false, InsertedCardAction::kAskErase},
                             {"ForeignSRAMWithOption", kForeignSRAM, false, true, true, InsertedCardAction::kAskErase},
                             {"SRAMWithHeaderMounts", kForeignSRAM, true, false, true, InsertedCardAction::kMount},
                             {"SRAMWithHeaderAndOption", kForeignSRAM, true, true, true, InsertedCardAction::kAskErase},
                             {"BlankCard", {}, false, false, true, InsertedCardAction::kAskErase},
                             {"ZeroedCard", std::vector<uint8_t>(64, 0x00), false, false, true,
                              InsertedCardAction::kAskErase},
                             {"MarkedNoDevice", kMarked, true, false, true, InsertedCardAction::kMount},
                             {"OtherMarkRefused", kOtherMark, true, false, false, InsertedCardAction::kMount},
                             {"NoMarkRefused", kMarkless, true, true, false, InsertedCardAction::kMount},
                             {"ROMRefused", kROM, true, true, false, InsertedCardAction::kMount},
                         }),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StorageCardRecognitionActions, PasswordLockedCardsAndFailedMounts) {
  using CardSlots::InsertedCard;
  // Only announced while the password scene is up.
  EXPECT_EQ(CardSlots::FirstActionFor({true, true, false, false, true, false}), InsertedCardAction::kAnnounceOnly);
  // A locked card with our header is mounted read-only; when that fails it
  // is reported, not offered for erasing.
  const InsertedCard locked{false, true, false, false, true, true};
  EXPECT_EQ(CardSlots::FirstActionFor(locked), InsertedCardAction::kMount);
  // Both cards whose last field is true end in kReportLocked, one asked with false and one with
  // true as the second argument. For the writable card below, that argument chooses between
  // kAskConflicting and kAskDamaged.
  EXPECT_EQ(CardSlots::AfterFailedMount(locked, false), InsertedCardAction::kReportLocked);
  const InsertedCard readOnly{false, true, false, false, false, true};
  EXPECT_EQ(CardSlots::AfterFailedMount(readOnly, true), InsertedCardAction::kReportLocked);
  const InsertedCard writable{false, true, false, false, true, false};
  EXPECT_EQ(CardSlots::AfterFailedMount(writable, true), InsertedCardAction::kAskConflicting);
  EXPECT_EQ(CardSlots::AfterFailedMount(writable, false), InsertedCardAction::kAskDamaged);

  // What a taken card may do.
  const struct {
    // The first and last rows differ only here: with the same flags 0x80000000, a card that is not
    // current loses battery and writing and counts as write protected. The second row shows that
    // writable and writeProtected are not opposites, as 0xC0000000 with `level` true gives both.
    bool current;
    uint32_t flags;
    bool level, battery, writable, writeProtected;
  } abilities[] = {{true, 0x80000000, false, true, true, false},
                   {true, 0xC0000000, true, true, true, true},
                   {true, 0x40000000, false, false, false, true},
                   {false, 0x80000000, false, false, false, true}};
  for (const auto &a : abilities) {
    const CardSlots::StorageCardAbilities got = CardSlots::StorageCardAbilitiesOf(a.current, a.flags, a.level);
    EXPECT_EQ(got.hasBattery, a.battery) << std::hex << a.flags;
    EXPECT_EQ(got.writable, a.writable) << std::hex << a.flags;
    EXPECT_EQ(got.writeProtected, a.writeProtected) << std::hex << a.flags;
  }
}

}  // namespace
