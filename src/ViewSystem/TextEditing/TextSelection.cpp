/*
 * Keeps the one text selection as five words in a shared object and does the arithmetic of
 * storing, extending and redrawing it. Changes go through a StoredSelection snapshot: all words
 * are read, the copy is changed, and the copy is written back. Characters stored without lines
 * leave the lines marked stale, and StoredSelectionOf lays them out later, when it is given a
 * formatter. The flag word also says whether the cached outline still holds, so storing a changed
 * selection drops that bit. Until EnsureTextSelection has made the object, reads answer zeros and
 * writes are dropped.
 */
#include "ViewSystem/TextEditing/TextSelection.h"

#include <algorithm>

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/Cache.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextFormatter.h"

#include "SystemNumbers.h"
// The define names the header that the include right below it brings in, so the two lines must
// stay together.
#define TAVEL_GENERATED_HEADER "TextFieldInternals.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextFieldInternals;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTextSelectionOwner;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCachedSelectionPath;

namespace {

constexpr uint32_t kFlagsOffset = _TextFieldInternals_selectionFlags_fixedOffset_;
constexpr uint32_t kCharsStartOffset = _TextFieldInternals_charsStart_fixedOffset_;
constexpr uint32_t kCharsLengthOffset = _TextFieldInternals_charsLength_fixedOffset_;
constexpr uint32_t kLinesStartOffset = _TextFieldInternals_linesStart_fixedOffset_;
constexpr uint32_t kLinesLengthOffset = _TextFieldInternals_linesLength_fixedOffset_;

// A reference can be set while its object is gone, so both tests are needed before any word is
// touched.
bool HasInternals() { return !iTextFieldInternals.IsNil() && Object_HasObject(iTextFieldInternals.Value()); }

void WriteIfChanged(uint32_t offset, uint32_t value) {
  if (ReadWordField(iTextFieldInternals, offset) != value) WriteWordField(iTextFieldInternals, offset, value);
}

// A position of a selection's start or end: the text offset and the line
// (from 1) it lies on.
struct Position {
  uint32_t offset;
  uint32_t line;
};

Position StartOf(const TextSelection& s) { return {s.chars.start, s.lines.start + 1}; }
Position EndOf(const TextSelection& s) { return {s.chars.start + s.chars.length, s.lines.start + s.lines.length}; }

std::optional<TextSelection> Between(Position a, Position b) {
  if (a.offset == b.offset) return std::nullopt;
  if (b.offset < a.offset) std::swap(a, b);
  const uint32_t lastLine = std::max(a.line, b.line), firstLine = std::min(a.line, b.line);
  return TextSelection{{a.offset, b.offset - a.offset}, {firstLine - 1, lastLine - firstLine + 1}};
}

Box BoxOf(RAMReference formatter, const std::optional<TextSelection>& strip) {
  Box box{};
  if (strip) TextFormatter_TextSelectionToBox(formatter, &*strip, &box);
  return box;
}

// An accessor kind is the field type doubled, with the low bit telling the setter from the getter.
constexpr uint8_t Getter() { return uint8_t(2 * kAutoWord); }
constexpr uint8_t Setter() { return uint8_t(2 * kAutoWord + 1); }

constexpr SystemMethod kOperations[] = {
    {operation_SelectionFlags.Value(), Getter(), kFlagsOffset},
    {operation_SetSelectionFlags.Value(), Setter(), kFlagsOffset},
    {operation_CharsStart.Value(), Getter(), kCharsStartOffset},
    {operation_SetCharsStart.Value(), Setter(), kCharsStartOffset},
    {operation_CharsLength.Value(), Getter(), kCharsLengthOffset},
    {operation_SetCharsLength.Value(), Setter(), kCharsLengthOffset},
    {operation_LinesStart.Value(), Getter(), kLinesStartOffset},
    {operation_SetLinesStart.Value(), Setter(), kLinesStartOffset},
    {operation_LinesLength.Value(), Getter(), kLinesLengthOffset},
    {operation_SetLinesLength.Value(), Setter(), kLinesLengthOffset},
};

}  // namespace

StoredSelection ReadStoredSelection() {
  if (!HasInternals()) return {};
  return {ReadWordField(iTextFieldInternals, kFlagsOffset),
          {{ReadWordField(iTextFieldInternals, kCharsStartOffset), ReadWordField(iTextFieldInternals, kCharsLengthOffset)},
           {ReadWordField(iTextFieldInternals, kLinesStartOffset), ReadWordField(iTextFieldInternals, kLinesLengthOffset)}}};
}

void WriteStoredSelection(const StoredSelection& stored) {
  if (!HasInternals()) return;
  WriteIfChanged(kFlagsOffset, stored.flags);
  WriteIfChanged(kCharsStartOffset, stored.selection.chars.start);
  WriteIfChanged(kCharsLengthOffset, stored.selection.chars.length);
  WriteIfChanged(kLinesStartOffset, stored.selection.lines.start);
  WriteIfChanged(kLinesLengthOffset, stored.selection.lines.length);
}

// The old state is taken before the word changes. kFlagTest matches neither branch and so leaves
// the word alone.
bool ApplyFlagAction(uint32_t& word, uint32_t action, uint32_t mask) {
  const bool wasSet = (word & mask) != 0;
  if (action == kFlagClear) word &= ~mask;
  if (action == kFlagSet) word |= mask;
  return wasSet;
}

// Without a selection object the answer is false and the change is lost, since the read gives
// zeros and the write does nothing.
bool GlobalFlags(uint32_t action, uint32_t mask) {
  StoredSelection stored = ReadStoredSelection();
  const bool wasSet = ApplyFlagAction(stored.flags, action, mask);
  WriteStoredSelection(stored);
  return wasSet;
}

// Only flags change here; the path object itself stays in iCachedSelectionPath.
void InvalidateSelectionPath() {
  GlobalFlags(kFlagClear, kSelectionPathCached);
  GlobalFlags(kFlagSet, kSelectionLinesStale);
}

TextRange PinnedSelectionRange(const TextRange* range, uint32_t length) {
  if (range == nullptr) return {0, length};
  if (range->start > length) return {length, 0};
  // The length is compared with the room left, so start plus length is never formed and cannot
  // overflow. In a text of 10 characters {8, 5} becomes {8, 2}, and {12, 3} has already become
  // {10, 0}.
  return {range->start, std::min(range->length, length - range->start)};
}

StoredSelectionChange StoreSelection(uint32_t textLength, const TextRange* range, const LineRange* lines) {
  StoredSelection stored = ReadStoredSelection();
  const TextRange pinned = PinnedSelectionRange(range, textLength);
  const bool wasSet = (stored.flags & kSelectionSet) != 0;
  StoredSelectionChange change;
  change.wasShown = (stored.flags & kSelectionShown) != 0;
  // Must come before the new characters are put into `stored`, or the old selection would be lost
  // to the redraw.
  if (wasSet && (stored.flags & kSelectionLinesStale) == 0) change.old = stored.selection;
  change.changed = !wasSet || pinned.start != stored.selection.chars.start ||
                   pinned.length != stored.selection.chars.length || (lines != nullptr && *lines != stored.selection.lines);
  if (!change.changed) return change;
  stored.selection.chars = pinned;
  // The shown bit passes through unchanged, and without given lines the old line words stay in
  // place, marked stale.
  stored.flags = (stored.flags | kSelectionSet | kSelectionLinesStale) & ~kSelectionPathCached;
  if (lines != nullptr) {
    stored.selection.lines = *lines;
    stored.flags &= ~kSelectionLinesStale;
  }
  WriteStoredSelection(stored);
  return change;
}

std::optional<TextSelection> StoredSelectionOf(RAMReference field, bool shownOnly, RAMReference formatter) {
  if (field.IsNil() || iTextSelectionOwner != field) return std::nullopt;
  StoredSelection stored = ReadStoredSelection();
  const uint32_t needed = shownOnly ? kSelectionSet | kSelectionShown : kSelectionSet;
  if ((stored.flags & needed) == 0) return std::nullopt;
  // With a nil formatter stale lines are answered as they stand, so such a caller can rely on the
  // characters only.
  if ((stored.flags & kSelectionLinesStale) != 0 && !formatter.IsNil()) {
    TextFormatter_TextRangeToLineRange(formatter, &stored.selection.chars, &stored.selection.lines);
    stored.flags &= ~kSelectionLinesStale;
    WriteStoredSelection(stored);
  }
  return stored.selection;
}

TextSelection UnionTextSelection(const TextSelection& a, const TextSelection& b) {
  const uint32_t start = std::min(a.chars.start, b.chars.start);
  const uint32_t end = std::max(a.chars.start + a.chars.length, b.chars.start + b.chars.length);
  const uint32_t firstLine = std::min(a.lines.start, b.lines.start);
  const uint32_t lastLine = std::max(a.lines.start + a.lines.length, b.lines.start + b.lines.length);
  return {{start, end - start}, {firstLine, lastLine - firstLine}};
}

TextSelection SelectionToAnchor(RAMReference formatter, const TextSelection& selection, const TextSelection& reference) {
  // Signed 64-bit values let a reference before the selection give a negative distance. Characters
  // {10, 6} on one line with a reference at 11 on that line: the lines give 0, the characters 3 -
  // 1 = 2, so the anchor is the end, 16. A reference at 14 gives 3 - 4 = -1 and the anchor is the
  // start, 10.
  int64_t d = int64_t(selection.lines.length / 2) - (int64_t(reference.lines.start) - int64_t(selection.lines.start));
  if (d == 0)
    d = int64_t(selection.chars.length / 2) - (int64_t(reference.chars.start) - int64_t(selection.chars.start));
  const uint32_t anchor = d > 0 ? selection.chars.start + selection.chars.length : selection.chars.start;
  TextSelection point{{anchor, 0}, {}};
  TextFormatter_TextPointToLineRange(formatter, anchor, &point.lines);
  return point;
}

SelectionStrips ChangedSelectionStrips(const TextSelection& old, const TextSelection& now) {
  return {Between(StartOf(old), StartOf(now)), Between(EndOf(old), EndOf(now))};
}

void SelectionStripBoxes(RAMReference formatter, const TextSelection& old, const TextSelection& now, Box* first,
                         Box* second) {
  const SelectionStrips strips = ChangedSelectionStrips(old, now);
  *first = BoxOf(formatter, strips.starts);
  *second = BoxOf(formatter, strips.ends);
}

void ReinitializeTextSelection() {
  if (!iCachedSelectionPath.IsNil()) {
    // The global is cleared before the object is destroyed, so it never names a path that is gone.
    const RAMReference path = iCachedSelectionPath;
    iCachedSelectionPath = nilObject;
    if (Object_HasObject(path.Value())) Object_Destroy(path);
  }
  InvalidateSelectionPath();
  const NewCacheParameters parameters{5, 40};
  // The parameters are passed by address and must stay alive through this call.
  const RAMReference cache = Object_NewTransient(kCacheClass, HostWord(&parameters));
  const RAMReference old = iTextGeometryCache;
  iTextGeometryCache = cache;
  if (!old.IsNil() && Object_HasObject(old.Value())) Object_Destroy(old);
}

void EnsureTextSelection() {
  if (!HasInternals()) iTextFieldInternals = Object_NewTransient(kTextFieldInternalsClass, 0);
  if (iTextGeometryCache.IsNil() || !Object_HasObject(iTextGeometryCache.Value())) {
    const NewCacheParameters parameters{5, 40};
    iTextGeometryCache = Object_NewTransient(kCacheClass, HostWord(&parameters));
  }
}

std::span<const SystemMethod> TextFieldInternalsOperations() { return kOperations; }
