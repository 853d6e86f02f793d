// The text field's keys and edits apart from the field: one table of key
// codes, flags and answers; the run of text typed at once; where the
// selection goes after a replacement; the arrow keys; the delete keys.
#include "ViewSystem/TextEditing/TextFieldKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFieldKeysTest, EachControlKeyHasItsActionByFlagsAndLines) {
  struct Case {
    const char* name;
    char16_t key;
    // Flags, whether the field may be edited, and its present number of lines. The low two bits of
    // the flags hold the line limit, and 0 there means no limit: {3, true, 2} still has room, so
    // Return inserts 0x0A, while {2, true, 2} is full and Return moves on instead.
    TypingField field;
    // An empty decision, {}, expects the key to have no effect. Rows that give only an action also
    // expect the default inserted character, so a stray one on an action that inserts nothing
    // fails.
    KeyDecision decision;
  };
  // Fills the place of the editable flag, hence false.
  constexpr bool kReadOnly = false;
  const Case cases[] = {
      {"Return in an unlimited field", kReturnKey, {0, true, 5}, {KeyAction::kInsert, 0x0A}},
      {"Return in a 3-line field of 2 lines", kReturnKey, {3, true, 2}, {KeyAction::kInsert, 0x0A}},
      {"Return in a 2-line field of 2 lines", kReturnKey, {2, true, 2}, {KeyAction::kNextFieldOrConfirm}},
      {"Return in a one-line field", kReturnKey, {1, true, 1}, {KeyAction::kNextFieldOrConfirm}},
      {"Return in a read-only unlimited field", kReturnKey, {0, kReadOnly, 1}, {KeyAction::kNextFieldOrConfirm}},
      {"Enter always moves on", kEnterKey, {0, true, 1}, {KeyAction::kNextFieldOrConfirm}},
      {"Tab with 0x2000", kTabKey, {kFieldTypesTabs, true, 1}, {KeyAction::kInsert, 0x09}},
      {"Tab without it", kTabKey, {0, true, 1}, {KeyAction::kNextFieldOrConfirm}},
      {"Tab with 0x2000, read-only", kTabKey, {kFieldTypesTabs, kReadOnly, 1}, {KeyAction::kNextFieldOrConfirm}},
      {"backspace", kBackspaceKey, {0, true, 1}, {KeyAction::kDeleteBackward}},
      {"backspace, read-only: consumed, nothing", kBackspaceKey, {0, kReadOnly, 1}, {}},
      {"add word", kAddWordKey, {0, true, 1}, {KeyAction::kAddWord}},
      {"add word, read-only", kAddWordKey, {0, kReadOnly, 1}, {}},
      {"expand word", kExpandWordKey, {0, true, 1}, {KeyAction::kExpandWord}},
      {"left arrow, read-only too", kLeftArrowKey, {0, kReadOnly, 1}, {KeyAction::kArrowLeft}},
      {"right arrow", kRightArrowKey, {0, true, 1}, {KeyAction::kArrowRight}},
      {"up arrow", kUpArrowKey, {0, true, 1}, {KeyAction::kArrowUp}},
      {"down arrow", kDownArrowKey, {0, true, 1}, {KeyAction::kArrowDown}},
      {"0x02 does nothing", 0x02, {0, true, 1}, {}},
      {"0x0A does nothing", 0x0A, {0, true, 1}, {}},
      {"0x1A does nothing", 0x1A, {0, true, 1}, {}},
      {"0x00 does nothing", 0x00, {0, true, 1}, {}},
  };
  for (const Case& c : cases) {
    // The checks in this loop do not stop the test, so one run can report several rows, each under
    // its name.
    SCOPED_TRACE(c.name);
    const KeyDecision d = DecideControlKey(c.key, c.field);
    EXPECT_EQ(int(d.action), int(c.decision.action));
    EXPECT_EQ(d.inserted, c.decision.inserted);
  }
}

TEST(TextFieldKeysTest, TextRunsEndAtTheFirstControlKey) {
  // The backspace escape is a single unit at index 3, so the string holds six: three letters, the
  // control key and two letters.
  const std::u16string keys = u"Hel\blo";
  EXPECT_EQ(TextRunLength(keys.data(), uint32_t(keys.size())), 3u);
  EXPECT_EQ(TextRunLength(keys.data(), 2), 2u) << "within the count";
  // A run that starts on the control key is empty, so a caller has to handle that key itself
  // before it can go on with the letters after it.
  EXPECT_EQ(TextRunLength(keys.data() + 3, 3), 0u);
  // A space and a character beyond ASCII count as text too, so the run takes all four units.
  const std::u16string all = u"a b\u00e9";
  EXPECT_EQ(TextRunLength(all.data(), uint32_t(all.size())), 4u);
}

TEST(TextFieldKeysTest, AReplacementMovesTheSelectionByWhatItChanged) {
  struct Case {
    const char* name;
    TextRange selection;
    // From offset p, the replaced units give way to the inserted ones. What lies after them shifts
    // by inserted - replaced: with 5 replaced by 3, a start of 17 becomes 15. A selection around
    // the range keeps its start and takes the difference in its length, 10 to 8. A selection equal
    // to the range, or an insertion point at its end, becomes an insertion point behind the new
    // text.
    uint32_t p, replaced, inserted;
    TextRange moved;
  };
  const Case cases[] = {
      {"abc typed over 5 selected: after c", {10, 5}, 10, 5, 3, {13, 0}},
      {"a selection after the range moves by -2", {17, 2}, 10, 5, 3, {15, 2}},
      {"a selection before the range stays", {2, 3}, 10, 5, 3, {2, 3}},
      {"a selection around the range keeps its start", {8, 10}, 10, 5, 3, {8, 8}},
      {"an insertion point at the range's end", {15, 0}, 10, 5, 0, {10, 0}},
      {"an insertion in the middle of a selection", {5, 10}, 8, 0, 4, {5, 14}},
      {"inserting at an insertion point moves it", {8, 0}, 8, 0, 4, {12, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TextRange moved = MovedSelection(c.selection, c.p, c.replaced, c.inserted);
    EXPECT_EQ(moved.start, c.moved.start);
    EXPECT_EQ(moved.length, c.moved.length);
  }
}

TEST(TextFieldKeysTest, ArrowKeysMoveOrExtendAndSetTheDirection) {
  struct Case {
    const char* name;
    bool right;
    std::optional<TextRange> selection;
    // With option the selection is resized instead of collapsed, and forward tells which end
    // moves. Option-left on {3, 4} gives {3, 3} when forward, since the end goes back, and {2, 5}
    // when not, since the start does.
    bool option, forward;
    TextRange range;
    // Empty when the direction stays as it was. In these rows only option from an insertion point
    // sets it, because there the arrow decides which end moves: left gives false, right gives
    // true.
    std::optional<bool> newForward;
  };
  const Case cases[] = {
      {"left: a range collapses to its start", false, TextRange{3, 4}, false, false, {3, 0}, std::nullopt},
      {"left: an insertion point moves", false, TextRange{3, 0}, false, false, {2, 0}, std::nullopt},
      {"left at 0 stays", false, TextRange{0, 0}, false, false, {0, 0}, std::nullopt},
      {"option-left, forward: shortens at the end", false, TextRange{3, 4}, true, true, {3, 3}, std::nullopt},
      {"option-left, backward: grows at the start", false, TextRange{3, 4}, true, false, {2, 5}, std::nullopt},
      {"option-left from an insertion point", false, TextRange{3, 0}, true, true, {2, 1}, false},
      {"right: a range collapses to its end", true, TextRange{3, 4}, false, false, {7, 0}, std::nullopt},
      {"right at the end stays", true, TextRange{10, 0}, false, false, {10, 0}, std::nullopt},
      {"option-right, forward: grows at the end", true, TextRange{3, 4}, true, true, {3, 5}, std::nullopt},
      {"option-right, forward, at the end", true, TextRange{6, 4}, true, true, {6, 4}, std::nullopt},
      {"option-right, backward: shortens at the start", true, TextRange{3, 4}, true, false, {4, 3}, std::nullopt},
      {"option-right from an insertion point", true, TextRange{3, 0}, true, false, {3, 1}, true},
      {"no selection: an insertion point at 0", true, std::nullopt, false, false, {0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The text is 10 characters long. Only the right arrow needs to know that, as the left one
    // stops at 0.
    const ArrowMove move = c.right ? ArrowRightMove(c.selection, c.option, c.forward, 10)
                                   : ArrowLeftMove(c.selection, c.option, c.forward);
    EXPECT_EQ(move.range.start, c.range.start);
    EXPECT_EQ(move.range.length, c.range.length);
    EXPECT_EQ(move.forward, c.newForward);
  }
}

TEST(TextFieldKeysTest, DeleteKeysRemoveTheRangeOrTheCharacterBesideTheInsertionPoint) {
  struct Case {
    const char* name;
    // Without a selection each key works from an end of the text: backspace takes the last
    // character, {9, 1} of 10, and forward delete the first.
    std::optional<TextRange> selection;
    bool backward;
    std::optional<TextRange> deleted;
  };
  const Case cases[] = {
      {"backspace at 0: nothing", TextRange{0, 0}, true, std::nullopt},
      {"forward delete at the end: nothing", TextRange{10, 0}, false, std::nullopt},
      {"backspace: the character before", TextRange{4, 0}, true, TextRange{3, 1}},
      {"forward delete: the character after", TextRange{4, 0}, false, TextRange{4, 1}},
      {"a range is deleted whole", TextRange{2, 5}, true, TextRange{2, 5}},
      {"no selection, backspace: the last character", std::nullopt, true, TextRange{9, 1}},
      {"no selection, forward: the first", std::nullopt, false, TextRange{0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<TextRange> deleted = DeletedRange(c.selection, c.backward, 10);
    // This check ends the test on a mismatch, because the block below tests only the answer and
    // then reads both optionals.
    ASSERT_EQ(deleted.has_value(), c.deleted.has_value());
    if (deleted) {
      EXPECT_EQ(deleted->start, c.deleted->start);
      EXPECT_EQ(deleted->length, c.deleted->length);
    }
  }
  // An empty text has no last character to name, and length - 1 would wrap round in unsigned
  // arithmetic, so a length of 0 needs an answer of its own.
  EXPECT_EQ(DeletedRange(std::nullopt, true, 0), std::nullopt) << "an empty text";
}

}  // namespace
