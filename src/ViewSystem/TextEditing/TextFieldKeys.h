// What a text field makes of typed keys and of edits, apart from the field
// itself: the action of each control key, the run of text characters typed
// at once, where the selection goes when a range of the text is replaced,
// how the arrow keys move or extend it, and what the delete keys remove.
#pragma once

#include <cstdint>
#include <optional>

#include "Underpinnings/Kernel/TextServices.h"

// fieldFlags bits the keys read.
inline constexpr uint32_t kFieldMaxLinesMask = 0x3;
inline constexpr uint32_t kFieldConfirmsOnReturn = 0x40;
inline constexpr uint32_t kFieldTypesTabs = 0x2000;

// The key codes below 0x20 that do something (everything from 0x20 up is
// text).
inline constexpr char16_t kAddWordKey = 0x01, kEnterKey = 0x03, kBackspaceKey = 0x08, kTabKey = 0x09,
                          kReturnKey = 0x0D, kExpandWordKey = 0x1B, kLeftArrowKey = 0x1C, kRightArrowKey = 0x1D,
                          kUpArrowKey = 0x1E, kDownArrowKey = 0x1F;
inline constexpr char16_t kLineFeed = 0x0A;

enum class KeyAction {
  kNothing,             // consumed, nothing changes
  kInsert,              // the character `inserted` replaces the selection
  kAddWord,             // the word guess list offers to add a word
  kExpandWord,          // the word guess list expands the word
  kDeleteBackward,      // the backspace key
  kNextFieldOrConfirm,  // Confirm with 0x40, else the next field
  kArrowLeft,
  kArrowRight,
  kArrowUp,
  kArrowDown,
};

struct KeyDecision {
  KeyAction action = KeyAction::kNothing;
  char16_t inserted = 0;
  friend bool operator==(const KeyDecision&, const KeyDecision&) = default;
};

// What the field is when the key comes.
struct TypingField {
  uint32_t fieldFlags = 0;
  bool editable = true;
  uint32_t lines = 1;  // the lines its text takes
};

// The action of a key below 0x20 (one key is consumed whatever it does).
KeyDecision DecideControlKey(char16_t key, const TypingField& field);

// The number of text characters (0x20 and up) at the start of the keys.
uint32_t TextRunLength(const char16_t* keys, uint32_t count);

// The selection {start, length} after the text's range {p, replaced} was
// replaced by `inserted` characters: an end inside the replaced range goes
// to the end of the new characters, one beyond it moves by the difference,
// one before it stays.
TextRange MovedSelection(TextRange selection, uint32_t p, uint32_t replaced, uint32_t inserted);

// The selection after an arrow key along the text of `length` characters
// (no selection: an insertion point at 0), and the new state of the
// forward bit when the key changes it.
struct ArrowMove {
  TextRange range;
  std::optional<bool> forward;
};
ArrowMove ArrowLeftMove(std::optional<TextRange> selection, bool option, bool forward);
ArrowMove ArrowRightMove(std::optional<TextRange> selection, bool option, bool forward, uint32_t length);

// What a delete key removes from a text of `length` characters: the range,
// or the character before (backward) or after an insertion point; without a
// selection the insertion point is at the end (backward) or the start.
// Nothing at the start (backward) or the end (forward).
std::optional<TextRange> DeletedRange(std::optional<TextRange> selection, bool backward, uint32_t length);
