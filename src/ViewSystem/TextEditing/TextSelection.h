// The system's one text selection: the words of the TextFieldInternals
// object (its flags, the selected characters and the lines they lie on),
// the field that owns it and the cached outline of its owner's selection,
// and the arithmetic of storing, extending and redrawing a selection that
// does not depend on the field showing it.
#pragma once

#include <cstdint>
#include <optional>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/TextGeometry.h"

#define TAVEL_GENERATED_HEADER "TextFieldInternals.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kTextFieldInternalsClass = TextFieldInternals_;

// selectionFlags bits.
inline constexpr uint32_t kSelectionSet = 0x1;
inline constexpr uint32_t kSelectionShown = 0x2;
inline constexpr uint32_t kSelectionLinesStale = 0x4;
inline constexpr uint32_t kSelectionPathCached = 0x8;
inline constexpr uint32_t kSelectionForward = 0x10;

// The actions of the flag operations: test only, clear the bits, set them.
inline constexpr uint32_t kFlagTest = 0, kFlagClear = 1, kFlagSet = 2;

// The cache subkey under which a text field's formatter is kept.
inline constexpr uint32_t kFieldFormatterSubkey = 7;

// The selection object, the field that owns the selection (nil for none)
// and the owner's selection path, kept relative to its content origin (nil
// while it is checked out, or before the first).
extern RAMReference iTextFieldInternals;
extern RAMReference iTextSelectionOwner;
extern RAMReference iCachedSelectionPath;

struct StoredSelection {
  uint32_t flags = 0;
  TextSelection selection{};
};

// The words of iTextFieldInternals (all zero when there is none) and
// their replacement; a word is written only when it changes.
StoredSelection ReadStoredSelection();
void WriteStoredSelection(const StoredSelection& stored);

// Applies the action to the bits of the mask in the word (written back only
// when it changes); answers whether any of them was set before.
bool ApplyFlagAction(uint32_t& word, uint32_t action, uint32_t mask);
// The same on selectionFlags.
bool GlobalFlags(uint32_t action, uint32_t mask);
// The cached path is no longer valid and the lines must be recomputed.
void InvalidateSelectionPath();

// A range as a stored selection holds it in a text of `length` characters:
// nil is the whole text, a start past the end becomes the end, a length
// running past the end is cut there.
TextRange PinnedSelectionRange(const TextRange* range, uint32_t length);

// What storing a selection found: whether it changed anything, whether the
// selection was shown, and the old selection when one was set with lines
// that were not stale (the one a redraw of the difference can start from).
struct StoredSelectionChange {
  bool changed = false;
  bool wasShown = false;
  std::optional<TextSelection> old;
};
// Stores the range (nil: the whole text) pinned to a text of `textLength`
// characters, and the lines when they are given (otherwise they become
// stale). A change is a selection where none was set, another range, or
// other lines given; on a change the selection is set and its cached path
// is no longer valid. Nothing is written when nothing changed.
StoredSelectionChange StoreSelection(uint32_t textLength, const TextRange* range, const LineRange* lines);

// The owner's stored selection: none when the field does not own it or no
// selection is set (shownOnly: neither set nor shown). With `formatter`
// (not nil) stale lines are computed from the characters and stored.
std::optional<TextSelection> StoredSelectionOf(RAMReference field, bool shownOnly, RAMReference formatter);

// From the smaller start to the larger end of the two, characters and lines
// alike.
TextSelection UnionTextSelection(const TextSelection& a, const TextSelection& b);

// The end that stays when the selection is extended toward the reference:
// its end when the reference lies in its first half (by lines, or by
// characters when the lines do not decide), else its start; answered as an
// insertion point there with the lines the formatter gives the point.
TextSelection SelectionToAnchor(RAMReference formatter, const TextSelection& selection, const TextSelection& reference);

// What a change between two non-empty selections redraws: the span between
// their starts and the span between their ends (none where they coincide),
// each with the lines from the first to the second position's.
struct SelectionStrips {
  std::optional<TextSelection> starts;
  std::optional<TextSelection> ends;
};
SelectionStrips ChangedSelectionStrips(const TextSelection& old, const TextSelection& now);

// The boxes of the strips in the formatter's layout (empty boxes where a
// strip is none).
void SelectionStripBoxes(RAMReference formatter, const TextSelection& old, const TextSelection& now, Box* first,
                         Box* second);

// The class reset: no cached path, the lines stale, and a new transient
// formatter cache (32 slots, 40 entries) for the fields without the
// selection. Fails (out of memory) without changing the cache when the new
// one cannot be made.
void ReinitializeTextSelection();

// What a booted system makes when a field first needs it: the selection
// object (no selection set) and the formatter cache, each when there is
// none; what there is stays.
void EnsureTextSelection();

// The automatic accessors of TextFieldInternals, for the worlds that
// define the class by hand.
std::span<const SystemMethod> TextFieldInternalsOperations();
