/*
 * Decides what typing does without touching a field: each function maps plain values to an answer
 * that the caller carries out. The keys take two paths: TextRunLength measures the leading run of
 * characters from 0x20 up, and a key below that goes to DecideControlKey. After an edit
 * MovedSelection passes both ends of the selection through the one rule of MovedEnd. The arrow and
 * delete functions start from an optional selection, where no selection and an insertion point
 * (length 0) are different inputs.
 */
#include "ViewSystem/TextEditing/TextFieldKeys.h"

namespace {

uint32_t EndOf(TextRange r) { return r.start + r.length; }

// Where one end of the selection goes when {p, replaced} becomes `inserted`
// characters; an end before the range stays.
uint32_t MovedEnd(uint32_t end, uint32_t p, uint32_t replaced, uint32_t inserted) {
  // Both borders of the range count as inside it. With p 5, 3 characters replaced and 1 inserted:
  // 4 stays, 5 to 8 all become 6, and 9 becomes 7.
  if (end < p) return end;
  if (end > p + replaced) return end - replaced + inserted;
  return p + inserted;
}

}  // namespace

KeyDecision DecideControlKey(char16_t key, const TypingField& field) {
  // In a field that is not editable the key is still consumed, but as kNothing.
  const auto editing = [&](KeyAction action) { return field.editable ? KeyDecision{action} : KeyDecision{}; };
  switch (key) {
    case kAddWordKey:
      return editing(KeyAction::kAddWord);
    case kEnterKey:
      return {KeyAction::kNextFieldOrConfirm};
    case kBackspaceKey:
      return editing(KeyAction::kDeleteBackward);
    case kTabKey:
      if (field.editable && (field.fieldFlags & kFieldTypesTabs) != 0) return {KeyAction::kInsert, kTabKey};
      return {KeyAction::kNextFieldOrConfirm};
    case kReturnKey: {
      // 0 sets no limit. With a limit of 3, Return adds a line while the text takes 1 or 2; at 3,
      // or with a limit of 1, it moves on or confirms.
      const uint32_t maxLines = field.fieldFlags & kFieldMaxLinesMask;
      if (field.editable && (maxLines == 0 || (maxLines >= 2 && field.lines < maxLines)))
        return {KeyAction::kInsert, kLineFeed};
      return {KeyAction::kNextFieldOrConfirm};
    }
    case kExpandWordKey:
      return editing(KeyAction::kExpandWord);
    case kLeftArrowKey:
      return {KeyAction::kArrowLeft};
    case kRightArrowKey:
      return {KeyAction::kArrowRight};
    case kUpArrowKey:
      return {KeyAction::kArrowUp};
    case kDownArrowKey:
      return {KeyAction::kArrowDown};
    default:
      return {};
  }
}

uint32_t TextRunLength(const char16_t* keys, uint32_t count) {
  uint32_t n = 0;
  while (n < count && keys[n] >= 0x20) ++n;
  return n;
}

TextRange MovedSelection(TextRange selection, uint32_t p, uint32_t replaced, uint32_t inserted) {
  const uint32_t start = MovedEnd(selection.start, p, replaced, inserted);
  const uint32_t end = MovedEnd(EndOf(selection), p, replaced, inserted);
  // The length is 0 rather than a wrapped number when the end does not lie past the start.
  return {start, end > start ? end - start : 0};
}

ArrowMove ArrowLeftMove(std::optional<TextRange> selection, bool option, bool forward) {
  if (!selection) return {{0, 0}, std::nullopt};
  TextRange r = *selection;
  // The forward bit names the end that option moves. From {4, 2}, left gives {4, 1} when it is
  // set, {3, 3} when it is not.
  if (option && r.length != 0) {
    if (forward) return {{r.start, r.length - 1}, std::nullopt};
    if (r.start > 0) return {{r.start - 1, r.length + 1}, std::nullopt};
    return {r, std::nullopt};
  }
  // A new range records the direction it was begun in, which later option arrows go by.
  if (option) {
    if (r.start > 0) return {{r.start - 1, 1}, false};
    return {r, std::nullopt};
  }
  if (r.length != 0) return {{r.start, 0}, std::nullopt};
  return {{r.start > 0 ? r.start - 1 : 0, 0}, std::nullopt};
}

ArrowMove ArrowRightMove(std::optional<TextRange> selection, bool option, bool forward, uint32_t length) {
  if (!selection) return {{0, 0}, std::nullopt};
  TextRange r = *selection;
  if (option && r.length != 0) {
    if (forward) return {{r.start, EndOf(r) < length ? r.length + 1 : r.length}, std::nullopt};
    return {{r.start + 1, r.length - 1}, std::nullopt};
  }
  if (option) {
    if (r.start < length) return {{r.start, 1}, true};
    return {r, std::nullopt};
  }
  // A plain arrow first collapses a range to its end on the arrow's side, without stepping past
  // it.
  if (r.length != 0) return {{EndOf(r), 0}, std::nullopt};
  return {{r.start < length ? r.start + 1 : r.start, 0}, std::nullopt};
}

std::optional<TextRange> DeletedRange(std::optional<TextRange> selection, bool backward, uint32_t length) {
  const TextRange r = selection ? *selection : TextRange{backward ? length : 0, 0};
  if (r.length != 0) return r;
  if (backward) {
    if (r.start == 0) return std::nullopt;
    return TextRange{r.start - 1, 1};
  }
  if (r.start >= length) return std::nullopt;
  return TextRange{r.start, 1};
}
