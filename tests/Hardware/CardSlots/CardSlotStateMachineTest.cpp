#include "Hardware/CardSlots/CardSlotStateMachine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using CardSlots::kNoStateChange;

// The conditions of one step as bits, in the order of the pattern strings
// below: D L A N S M T.
enum : uint32_t { kD = 1, kL = 2, kA = 4, kN = 8, kS = 16, kM = 32, kT = 64 };
constexpr const char *kLetters = "DLANSMT";

class ScriptedConditions : public CardSlots::SlotConditions {
 public:
  explicit ScriptedConditions(uint32_t bits) : bits_(bits) {}
  bool CardDetected() override { return Ask(kD); }
  bool SlotLocked() override { return Ask(kL); }
  bool LockswitchAllowed() override { return Ask(kA); }
  bool CardNeeded() override { return Ask(kN); }
  bool SeatCard() override {
    ++seats;
    return Ask(kS);
  }
  bool CorrectCard() override { return Ask(kM); }
  bool GraceTimeOver() override { return Ask(kT); }
  void UnseatCard() override { ++unseats; }
  void NoteOptionIfHeld() override { ++optionNotes; }

  uint32_t asked = 0;
  int seats = 0, unseats = 0, optionNotes = 0;

 private:
  bool Ask(uint32_t bit) {
    asked |= bit;
    return (bits_ & bit) != 0;
  }
  uint32_t bits_;
};

// The transition table row by row: the conditions that pick the row ('1',
// '0' or '-' per letter of DLANSMT), the next state and whether the card is
// unseated.
struct Row {
  uint32_t state;
  const char *pattern;
  uint32_t next;
  bool unseats;
};
constexpr uint32_t kStay = kNoStateChange;
const std::vector<Row> kRows = {
    {0, "0------", kStay, false}, {0, "10-----", 5, false},     {0, "11--1--", 1, false},
    {0, "11--0--", kStay, false}, {1, "0--1---", 3, true},      {1, "0--0---", 0, true},
    {1, "10-1---", 7, false},     {1, "10-0---", 8, false},     {1, "111----", kStay, false},
    {1, "110----", 2, false},     {2, "0--1---", 3, true},      {2, "0--0---", 0, true},
    {2, "10-----", 7, false},     {2, "111----", 1, false},     {2, "110----", kStay, false},
    {3, "0------", kStay, false}, {3, "10-----", 9, false},     {3, "11--10-", 4, false},
    {3, "111-11-", 1, false},     {3, "110-11-", 2, false},     {3, "11--0--", kStay, false},
    {4, "0------", 3, true},      {4, "1------", kStay, true},  {5, "0------", 0, false},
    {5, "10----1", 6, false},     {5, "10----0", kStay, false}, {5, "11--1--", 1, false},
    {5, "11--0--", 0, false},     {6, "0------", 0, false},     {6, "10-----", kStay, false},
    {6, "11--1--", 1, false},     {6, "11--0--", 0, false},     {7, "0--1---", 3, true},
    {7, "0--0---", 0, true},      {7, "10-----", kStay, false}, {7, "111----", 1, false},
    {7, "110----", 2, false},     {8, "0------", 0, true},      {8, "10-----", kStay, false},
    {8, "111----", 1, false},     {8, "110----", 2, false},     {9, "0--1---", 3, false},
    {9, "0--0---", 0, false},     {9, "10-----", kStay, false}, {9, "11--10-", 4, false},
    {9, "111-11-", 1, false},     {9, "110-11-", 2, false},     {9, "11--0--", 0, false},
};

bool Matches(const char *pattern, uint32_t bits) {
  for (uint32_t i = 0; i < 7; ++i) {
    if (pattern[i] == '-') continue;
    if ((pattern[i] == '1') != ((bits >> i & 1) != 0)) return false;
  }
  return true;
}

class CardSlotTransitions : public ::testing::TestWithParam<uint32_t> {};

TEST_P(CardSlotTransitions, EveryConditionSetGoesWhereItsRowSays) {
  const uint32_t state = GetParam();
  for (uint32_t bits = 0; bits < 128; ++bits) {
    const Row *row = nullptr;
    for (const Row &r : kRows) {
      if (r.state == state && Matches(r.pattern, bits)) {
        ASSERT_EQ(row, nullptr) << "two rows for state " << state << " conditions " << bits;
        row = &r;
      }
    }
    ASSERT_NE(row, nullptr) << "no row for state " << state << " conditions " << bits;
    ScriptedConditions conditions(bits);
    const uint32_t next = CardSlots::NextSlotState(state, conditions);
    EXPECT_EQ(next, row->next) << "state " << state << " row " << row->pattern << " conditions " << bits;
    EXPECT_EQ(conditions.unseats, row->unseats ? 1 : 0) << "state " << state << " row " << row->pattern;
    // Seating powers the card: asked only where the row depends on it.
    EXPECT_EQ(conditions.seats, row->pattern[4] == '-' ? 0 : 1) << "state " << state << " row " << row->pattern;
    // The option is noted in state 0 with a card detected, nowhere else.
    EXPECT_EQ(conditions.optionNotes, state == 0 && (bits & kD) ? 1 : 0) << state;
    // A question the row does not need is not asked.
    for (uint32_t i = 0; i < 7; ++i) {
      if (row->pattern[i] == '-') {
        EXPECT_EQ(conditions.asked >> i & 1, 0u) << "state " << state << " asked " << kLetters[i];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(States, CardSlotTransitions, ::testing::Range(0u, 10u));

TEST(CardSlotStateMachine, StatesTenAndAboveStayWithoutAskingAnything) {
  for (uint32_t state : {10u, 11u, 0xFFu}) {
    ScriptedConditions conditions(127);
    EXPECT_EQ(CardSlots::NextSlotState(state, conditions), kNoStateChange);
    EXPECT_EQ(conditions.asked, 0u);
    EXPECT_EQ(conditions.unseats, 0);
  }
}

TEST(CardSlotStateMachine, FreezesMessagesAndTheSlotWhoseFrameIsDrawn) {
  const struct {
    uint32_t combined;
    bool frozen;
  } freezes[] = {{0x0000, false}, {0x0001, false}, {0x0100, false}, {0x0101, false},
                 {0x0005, true},  {0x0800, true},  {0x0201, true},  {0x0A00, true}};
  for (const auto &f : freezes) EXPECT_EQ(CardSlots::FrozenForCard(f.combined), f.frozen) << std::hex << f.combined;

  using CardSlots::SlotMessage;
  const SlotMessage messages[10] = {SlotMessage::kNone,      SlotMessage::kNone,       SlotMessage::kWriteProtected,
                                    SlotMessage::kReinsert,  SlotMessage::kWrongCard,  SlotMessage::kNone,
                                    SlotMessage::kLockSlot,  SlotMessage::kRelockSlot, SlotMessage::kNone,
                                    SlotMessage::kRelockSlot};
  for (uint32_t s = 0; s < 10; ++s) EXPECT_EQ(CardSlots::MessageForState(s), messages[s]) << s;

  const struct {
    uint32_t combined, slot;
    SlotMessage message;
    uint32_t frame;
  } blits[] = {
      {0x0003, 1, SlotMessage::kReinsert, 1},  // own state
      {0x0305, 1, SlotMessage::kReinsert, 2},  // slot 1 in 5 has none: slot 2's image and frame
      {0x0603, 2, SlotMessage::kLockSlot, 2},  // both have one: the changed slot's
      {0x0805, 2, SlotMessage::kNone, 0},      // neither
      {0x0001, 1, SlotMessage::kNone, 0},
  };
  for (const auto &b : blits) {
    const CardSlots::SlotBlit blit = CardSlots::BlitForState(b.combined, b.slot);
    EXPECT_EQ(blit.message, b.message) << std::hex << b.combined;
    EXPECT_EQ(blit.frameSlot, b.frame) << std::hex << b.combined;
  }
}

TEST(CardSlotStateMachine, StateChangesKeepTheFlagsAndSayWhenAFreezeStarts) {
  using namespace CardSlots;
  CardSlotWords words;
  // Slot 2 seated; its card is needed and only level 1 is allowed.
  words.status = 0x0020 | 0x0002;
  words.state = 0x0100;
  // Slot 1 leaves 0: carefree flags for it, slot 2's untouched; seated.
  EXPECT_FALSE(RecordStateChange(words, 1, 1));
  EXPECT_EQ(words.state, 0x0101);
  EXPECT_EQ(words.status, 0x0020 | 0x0002 | 0x0001 | 0x0004);
  EXPECT_EQ(words.events, kEventSeated);
  // Slot 2's needed card pulled: a freeze starts; a further change during
  // it starts none.
  EXPECT_TRUE(RecordStateChange(words, 2, 3));
  EXPECT_FALSE(RecordStateChange(words, 2, 4));
  EXPECT_EQ(words.state, 0x0401);
  EXPECT_FALSE(RecordStateChange(words, 2, 1));
  EXPECT_EQ(words.events, kEventSeated | kEventSeated << 16);
  // Slot 2 emptied: both levels allowed, not needed, removed and not seated.
  EXPECT_FALSE(RecordStateChange(words, 2, 0));
  EXPECT_EQ(words.status & 0x002A, 0x000A);
  EXPECT_EQ(words.events, kEventSeated | kEventRemoved << 16);

  // The switch: a new level is remembered; its event only when allowed.
  words.events = 0;
  NoteLockswitchLevel(words, 1, true, false);
  EXPECT_EQ(words.status & kStatusLockswitchLevel, kStatusLockswitchLevel);
  EXPECT_EQ(words.events, 0u);
  NoteLockswitchLevel(words, 1, true, true);  // same level: nothing
  EXPECT_EQ(words.events, 0u);
  NoteLockswitchLevel(words, 2, true, true);
  EXPECT_EQ(words.events, kEventLevel1 << 16);
  NoteLockswitchLevel(words, 1, false, true);
  EXPECT_EQ(words.events, kEventLevel1 << 16 | kEventLevel0);
}

}  // namespace
