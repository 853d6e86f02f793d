/*
 * Changes a field's text and moves its selection in answer to typed keys, deletions, arrow keys
 * and pen gestures. The system has one stored selection with one owner field, so the routines test
 * ownership or read the range as an optional before acting. Typing travels as sent operations from
 * TypeKeys through ReplaceSelectedData to ReplaceTextData, which alters the text, shifts the
 * selection, reformats the lines and only then dirties, resizes and shows again. Taps and drags
 * turn pen points into selections and store them through DoSelect, as the arrow keys do. A
 * formatter is checked out for a scope and handed down to helpers, so that one layout serves a
 * whole step. The table at the end adapts the routines to argument words for registration.
 */
#include "ViewSystem/TextEditing/TextFieldEditing.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "BuildingBlocks/Text/Text.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/CardUnlockOffer.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/NextFieldWalk.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldFitting.h"
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"
#include "ViewSystem/TextEditing/TextFieldKeys.h"
#include "ViewSystem/TextEditing/TextFieldLayout.h"
#include "ViewSystem/TextEditing/TextFieldTools.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"

#include "SystemNumbers.h"

namespace {

// Tests nil before the lookup; used ahead of sends to references that may be nil or name no
// object.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// Dispatches by operation number, so the receiver's class decides what runs. The answer is a raw
// word: callers mask it with 0xFF for a truth value, or narrow it to 32 bits for a reference or a
// count.
ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

// With several bits in the mask, one of them being set is enough.
bool HasFlag(RAMReference field, uint32_t mask) { return (TextField_FieldFlags(field) & mask) != 0; }

// Reads, changes and writes back the whole flag word, so bits outside the mask keep their values.
void SetFlag(RAMReference field, uint32_t mask, bool on) {
  const uint32_t flags = TextField_FieldFlags(field);
  TextField_SetFieldFlags(field, on ? flags | mask : flags & ~mask);
}

// An empty box means nothing to redraw and sends nothing, so callers can pass a zeroed Box without
// testing it. The copy gives the operation an address that is not the caller's const box.
void DirtyBoxOf(RAMReference field, const Box& box) {
  if (!NotEmptyBox(box)) return;
  Box b = box;
  Send(field, operation_DirtyBox, Arguments(HostWord(&b)));
}

// Signed, because MovedByLines multiplies it by a delta that is -1 for the line above.
int32_t LineHeightOf(RAMReference formatter) { return int32_t(Send(formatter, operation_LineHeight)); }

// Empty still means a place in the text: an insertion point is a selection of length 0, unlike
// having no selection at all.
bool IsEmptySelection(const TextSelection& s) { return s.chars.length == 0; }

// The redraw of a change from `old` (none when it was not set or its lines
// were stale) to `now`: the strips between their ends for two ranges,
// otherwise both selections whole.
void DirtySelectionChange(RAMReference field, RAMReference formatter, const std::optional<TextSelection>& old,
                          const TextSelection& now) {
  // Both start empty, so a side that is not filled in below is skipped by DirtyBoxOf.
  Box first{}, second{};
  if (IsEmptySelection(now) || !old || IsEmptySelection(*old)) {
    // A caret can reach past the content, so when one may come, go or move the field is told that
    // its bounds changed before the boxes are worked out.
    Send(field, operation_BoundsChanged);
    first = TextField_SelectionDirtyBox(field, formatter, now);
    if (old) second = TextField_SelectionDirtyBox(field, formatter, *old);
  } else {
    SelectionStripBoxes(formatter, *old, now, &first, &second);
  }
  DirtyBoxOf(field, first);
  DirtyBoxOf(field, second);
}

// Only the characters are wanted, so no formatter is passed and no line range is asked for.
// Callers must keep two answers apart: nullopt is no selection, while a length of 0 is an
// insertion point.
std::optional<TextRange> SelectedRangeOf(RAMReference field) {
  const std::optional<TextSelection> selection = StoredSelectionOf(field, false, nilObject);
  if (!selection) return std::nullopt;
  return selection->chars;
}

// Records which end of a range moves when it is extended: set, the end moves and the start is the
// anchor; clear, the other way round.
void SetForward(bool forward) { GlobalFlags(forward ? kFlagSet : kFlagClear, kSelectionForward); }

bool OptionKeyDown() { return (Intrinsic(intrinsic_OptionKey) & 0xFF) != 0; }

// Nil is allowed and leaves no typing target, as NextFieldOrConfirm uses it.
void SetTypingTarget(RAMReference target) { Intrinsic(intrinsic_SetCurrentTypingTarget, target.Value()); }

}  // namespace

// ---- The selection -------------------------------------------------------------------------

bool TextField_GrabSelection(RAMReference field) {
  // False tells the caller that nothing was taken. Activate relies on this to put in the default
  // selection only when the field has just become the owner.
  if (OwnsSelection(field)) return false;
  EnsureTextSelection();
  // Nil stands for whichever field owns the selection now. That field must give it up, and have
  // its formatter put back in the cache, before this field's formatter becomes the owner's.
  TextField_RemoveSelection(nilObject);
  const bool border = HasFlag(field, kFieldOwnerBorder);
  // Owning the selection changes the border of such a field, and with it the bounds. The area is
  // dirtied once with the old bounds here and, after BoundsChanged, once more with the new ones;
  // leaving out either would leave stale pixels.
  if (border) Send(field, operation_DirtyBounds);
  MoveFormatterToOwner(field);
  // Undone by the Freeze in TextField_RemoveSelection.
  Send(field, operation_Thaw);
  if (border) {
    Send(field, operation_BoundsChanged);
    Send(field, operation_DirtyBounds);
  }
  return true;
}

void TextField_RemoveSelection(RAMReference field) {
  // With nil the current owner is meant. A field that is not the owner, or an owner that no longer
  // exists, is left alone, so the call may be repeated.
  const RAMReference owner = field.IsNil() ? iTextSelectionOwner : field;
  if (owner.IsNil() || !OwnsSelection(owner) || !Exists(owner)) return;
  const bool border = HasFlag(owner, kFieldOwnerBorder);
  if (border) Send(owner, operation_DirtyBounds);
  // DeselectText does nothing for a field that is not the owner, so it comes before the formatter
  // is handed back and the field frozen.
  TextField_DeselectText(owner);
  MoveOwnerFormatterToCache(owner);
  Send(owner, operation_Freeze);
  if (border) {
    Send(owner, operation_BoundsChanged);
    Send(owner, operation_DirtyBounds);
  }
}

void TextField_DeselectText(RAMReference field) {
  if (!OwnsSelection(field)) return;
  // Hidden first: finding the box to redraw needs kSelectionSet still on and the path still valid,
  // and the next two steps take both away.
  TextField_ShowHideSelection(field, false);
  InvalidateSelectionPath();
  GlobalFlags(kFlagClear, kSelectionSet);
}

// Stores a new selection and redraws the difference if the selection is on screen. Callers that
// hold a formatter pass it; with nil, one is checked out only when there is something to redraw.
// The line range is null when the caller knows only the characters, as after an edit or an arrow
// key.
void TextField_DoSelect(RAMReference field, RAMReference formatter, const TextRange* range, const LineRange* lines) {
  // The one selection is the owner's: another field's would overwrite it.
  if (!OwnsSelection(field)) return;
  const StoredSelectionChange change = StoreSelection(HasText_TextLength(field), range, lines);
  // The new selection is stored by now. One that is hidden, or the same as before, needs no redraw
  // and so no formatter, which keeps repeated calls during a drag cheap.
  if (!change.changed || !change.wasShown) return;
  const auto redraw = [&](RAMReference f) {
    // Read back with the formatter instead of being built from the arguments, as those may lack
    // the lines that the redraw needs.
    const std::optional<TextSelection> now = StoredSelectionOf(field, false, f);
    if (now) DirtySelectionChange(field, f, change.old, *now);
  };
  if (!formatter.IsNil()) {
    redraw(formatter);
    return;
  }
  // If no formatter can be had, the stored selection stands and nothing is dirtied.
  const CheckedOutFormatter checkedOut(field, true);
  if (checkedOut) redraw(checkedOut.Formatter());
}

// Answers false with an empty box when the field is not the owner, when no selection is set or
// when it has no path. The shown bit is deliberately not part of the test: ShowHideSelection calls
// this after it has already changed that bit.
bool TextField_SelectedBounds(RAMReference field, Box* box) {
  *box = Box{};
  if (!OwnsSelection(field) || (ReadStoredSelection().flags & kSelectionSet) == 0) return false;
  const CheckedOutSelectionPath path(field, false, nilObject);
  if (path.Kind() == SelectionPathKind::kNone) return false;
  Path_PathBounds(path.Path(), box);
  return true;
}

bool TextField_ShowHideSelection(RAMReference field, bool show) {
  // GlobalFlags answers the state before the change, so one call both sets the bit and tells
  // whether it was different. False means the selection was already as asked and nothing was
  // redrawn.
  const bool was = GlobalFlags(show ? kFlagSet : kFlagClear, kSelectionShown);
  if (was == show) return false;
  Send(field, operation_BoundsChanged);
  Box box{};
  // ShouldDirty is asked first, so that no selection path is made when the redraw would not be
  // wanted.
  if ((Intrinsic(intrinsic_ShouldDirty) & 0xFF) != 0 && TextField_SelectedBounds(field, &box))
    DirtyBoxOf(field, box);
  return true;
}

namespace {

// Hides a shown selection as ShowHideSelection does, with the formatter
// the caller holds (nil: the field has none), answering in `box` what is
// to be dirtied rather than dirtying it.
bool HideSelectionWith(RAMReference field, RAMReference formatter, Box* box) {
  *box = Box{};
  // False means the selection was hidden already; ReplaceTextData then knows not to show it again
  // when the edit is done.
  if (!GlobalFlags(kFlagClear, kSelectionShown)) return false;
  Send(field, operation_BoundsChanged);
  if ((Intrinsic(intrinsic_ShouldDirty) & 0xFF) == 0) return true;
  if (formatter.IsNil()) {
    TextField_SelectedBounds(field, box);  // with a formatter made for it
    return true;
  }
  // The same conditions as in TextField_SelectedBounds, repeated so that the path is made with the
  // caller's formatter while that one is checked out. True with an empty box means hidden, with
  // nothing to redraw.
  if (!OwnsSelection(field) || (ReadStoredSelection().flags & kSelectionSet) == 0) return true;
  const CheckedOutSelectionPath path(field, false, formatter);
  if (path.Kind() != SelectionPathKind::kNone) Path_PathBounds(path.Path(), box);
  return true;
}

}  // namespace

// The caller's range is left untouched when the answer is false.
bool TextField_SelectedRange(RAMReference field, TextRange* range) {
  const std::optional<TextRange> selected = SelectedRangeOf(field);
  if (!selected) return false;
  *range = *selected;
  return true;
}

void TextField_SelectTextRange(RAMReference field, const TextRange* range) {
  // Ownership comes with being the typing target. If the field does not become the owner, DoSelect
  // finds that out and stores nothing.
  if (!OwnsSelection(field)) SetTypingTarget(field);
  TextField_DoSelect(field, nilObject, range, nullptr);
}

TextRange TextField_DefaultSelection(RAMReference field) {
  // For a text of 12 characters the answer is {12, 0}, a caret at the end, or {0, 12}, the whole
  // text, when the field selects automatically or the Option key is down.
  const uint32_t length = HasText_TextLength(field);
  if (!AutoSelectOf(TextField_FieldFlags(field)) && !OptionKeyDown()) return {length, 0};
  return {0, length};
}

void TextField_Activate(RAMReference field) {
  // The default selection is put in when the field has just become the owner. A field with
  // kFieldKeepsDefaultOnFirstTap gets it at each activation, replacing what was selected.
  const bool tookNow = TextField_GrabSelection(field);
  if (tookNow || HasFlag(field, kFieldKeepsDefaultOnFirstTap)) {
    const TextRange range = TextField_DefaultSelection(field);
    TextField_DoSelect(field, nilObject, &range, nullptr);
  }
  // Shown after the selection is stored, so that the box dirtied is that of the new selection. For
  // a selection already shown this does nothing, as DoSelect has redrawn it.
  TextField_ShowHideSelection(field, true);
  // A selection gesture opens the keyboard when it ends.
  if ((Send(field, operation_Editable) & 0xFF) != 0 && !HasFlag(field, kFieldSelecting))
    TextField_ActivateInitialKeyboard(field);
}

void TextField_Deactivate(RAMReference field) {
  // Does nothing if the field is not the owner; the keyboard is looked for all the same.
  TextField_RemoveSelection(field);
  if (HasFlag(field, kFieldNeverMovesOn)) {
    const RAMReference keyboard = TextField_KeyboardOnScreen(field);
    if (!keyboard.IsNil()) Send(keyboard, operation_Hide);
  }
}

bool TextField_Editable(RAMReference field) {
  // The system's override is asked first and wins over both the field's own flags and a locked
  // card.
  const bool lifted = Exists(iSystem) && (Send(iSystem, operation_ViewLockOverride) & 0xFF) != 0;
  if (lifted) return true;
  const RAMReference card = EnclosingCardOf(field);
  // A field with no enclosing card counts as unlocked.
  const bool locked = !card.IsNil() && (Send(card, operation_Locked) & 0xFF) != 0;
  return EditableOf(TextField_FieldFlags(field), false, locked);
}

// ---- Editing -------------------------------------------------------------------------------

namespace {
TextRange ReplaceAndMoveSelection(RAMReference field, const TextRange* range, const char16_t* characters,
                                  uint32_t count, RAMReference mark, const std::optional<TextRange>& selection);
}  // namespace

void TextField_ReplaceTextData(RAMReference field, const TextRange* range, const char16_t* characters, uint32_t count,
                               RAMReference mark) {
  // Read before the text changes, because MovedSelection needs the old range to shift it past the
  // replacement. Without a selection the text is still replaced, and no selection is stored or
  // shown.
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  // One check-out serves hiding the selection, the line height before and
  // the layout after: the replacement itself does not lay anything out.
  // What the hiding dirties is dirtied once the formatter is back.
  bool boxOnly = false, shown = false;
  Box changed{}, hidden{};
  {
    const CheckedOutFormatter formatter(field, false);
    shown = selection && HideSelectionWith(field, formatter.Formatter(), &hidden);
    // Without a formatter the 0 is never compared: boxOnly stays false and the whole content is
    // dirtied.
    const int32_t heightBefore = formatter ? LineHeightOf(formatter.Formatter()) : 0;
    // The range actually replaced, in positions of the old text. Reformat gets its start, the new
    // count and the old length, so putting 1 character in place of the 3 at position 5 sends 5, 1,
    // 3.
    const TextRange pinned = ReplaceAndMoveSelection(field, range, characters, count, mark, selection);
    // Sent, so that the one-line formatter reformats its own way.
    if (formatter && (Send(formatter.Formatter(), operation_Reformat,
                           Arguments(pinned.start, count, pinned.length, HostWord(&changed))) &
                      0xFF) != 0) {
      // The lines moved, and a range's outline with them (a word can
      // wrap to the next line without a selected character changing).
      InvalidateSelectionPath();
      // A taller or shorter line height shifts lines outside the changed box as well, so the box
      // is enough only when the height stayed the same.
      boxOnly = LineHeightOf(formatter.Formatter()) == heightBefore;
    }
  }
  // Empty, and so skipped, if the selection was not on screen.
  DirtyBoxOf(field, hidden);
  if (boxOnly)
    DirtyBoxOf(field, changed);
  else
    Send(field, operation_DirtyContent);
  // Sent once text, selection and layout agree, and before the field is resized or its style
  // fitted.
  Send(field, operation_TextChanged);
  TextField_AdjustSelfAndCard(field);
  TextField_ResizeStyleToFit(field);
  // Shown last, so that its box is worked out from the final size and style; and only if this edit
  // hid it, so a hidden selection stays hidden.
  if (shown) TextField_ShowHideSelection(field, true);
}

namespace {

// The replacement with the range pinned (answered) and the mark as given,
// nil for the base style; the selection moved with it.
TextRange ReplaceAndMoveSelection(RAMReference field, const TextRange* range, const char16_t* characters,
                                  uint32_t count, RAMReference mark, const std::optional<TextRange>& selection) {
  // A mark that is the field's own style, or equal to it, becomes nil, so the new characters
  // follow the base style instead of carrying a mark of their own. The same-as-context constant is
  // left out of the comparison and passed on as it is.
  const RAMReference style = TextField_TextStyle(field);
  if (!mark.IsNil() && mark != iMarkSameAsContextConstant && Exists(style) &&
      (mark == style || (Send(mark, operation_IsEqual, Arguments(style.Value())) & 0xFF) != 0))
    mark = nilObject;
  // Pinned against the length before the replacement; afterwards the length no longer fits the
  // range's positions.
  const TextRange pinned = PinnedSelectionRange(range, HasText_TextLength(field));
  // The inherited routine stores the characters. Sending the operation to the field itself would
  // lead back into TextField_ReplaceTextData without end.
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_ReplaceTextData,
                        Arguments(HostWord(&pinned), HostWord(characters), count, mark.Value()));
  if (selection) {
    const TextRange moved = MovedSelection(*selection, pinned.start, pinned.length, count);
    // The selection is always hidden here, as HideSelectionWith ran first, so DoSelect only
    // stores. That matters: the formatter has not been reformatted yet, and a redraw now would
    // measure the new range in the old lines.
    TextField_DoSelect(field, nilObject, &moved, nullptr);
  }
  return pinned;
}

}  // namespace

void TextField_ReplaceSelectedData(RAMReference field, const char16_t* characters, uint32_t count, RAMReference mark) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  // With no selection nothing is typed. With an insertion point the range has length 0 and the
  // replacement is a plain insertion.
  if (!selection) return;
  Send(field, operation_ReplaceTextData, Arguments(HostWord(&*selection), HostWord(characters), count, mark.Value()));
}

void TextField_DeleteSelection(RAMReference field) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  if (!selection || selection->length == 0) return;
  // Deleting is replacing by no characters, hence the null pointer with a count of 0 and a nil
  // mark.
  Send(field, operation_ReplaceTextData, Arguments(HostWord(&*selection), 0u, 0u, nilObject.Value()));
}

RAMReference TextField_CopySelection(RAMReference field) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  // Nil both for no selection and for an insertion point; an empty text is not made.
  if (!selection || selection->length == 0) return nilObject;
  return RAMReference(uint32_t(Send(field, operation_CopyTextRange, Arguments(HostWord(&*selection)))));
}

void TextField_ReplaceSelection(RAMReference field, RAMReference text) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  // Unlike deleting and copying, this accepts a length of 0: at an insertion point the text is
  // inserted.
  if (!selection) return;
  Send(field, operation_ReplaceTextRange, Arguments(HostWord(&*selection), text.Value()));
}

void TextField_SelectionToInsertionPoint(RAMReference field) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  if (!selection || selection->length == 0) return;
  // Collapses to the end of the range: {4, 3} becomes {7, 0}.
  const TextRange end{selection->start + selection->length, 0};
  TextField_DoSelect(field, nilObject, &end, nullptr);
}

void TextField_Retype(RAMReference field, char16_t character) {
  const std::optional<TextRange> selection = SelectedRangeOf(field);
  // At position 0 there is no earlier character to retype, and the subtraction below would wrap,
  // the positions being unsigned.
  if (!selection || selection->start == 0) {
    Intrinsic(intrinsic_Honk);
    return;
  }
  // Takes in the character before the selection together with the selection: a caret {5, 0} gives
  // {4, 1}, a range {5, 2} gives {4, 3}. The one new character replaces all of it.
  const TextRange retyped{selection->start - 1, selection->length + 1};
  Send(field, operation_ReplaceTextData,
       Arguments(HostWord(&retyped), HostWord(&character), 1u, iMarkSameAsContextConstant.Value()));
}

// ---- Size ----------------------------------------------------------------------------------

namespace {

// The text's own lines (not the formatter's): its line feeds.
uint32_t TextLines(RAMReference field) {
  const RAMReference store = TextField_DataStore(field);
  // A field without a data store counts as one line.
  return Exists(store) ? uint32_t(Send(store, operation_Lines)) : 1;
}

}  // namespace

// Gathers the measurements in a FieldGrowth, lets GrowthDelta decide, and applies the answer. The
// result is the change in width and height, 0 in both when the field keeps its size.
Dot TextField_AdjustSizeAndMeasure(RAMReference field) {
  FieldGrowth growth;
  growth.flags = TextField_FieldFlags(field);
  Send(field, operation_ContentBox, Arguments(HostWord(&growth.content)));
  const RAMReference superview(uint32_t(Send(field, operation_Superview)));
  growth.superviewContentRight = INT32_MAX / 2;  // no container: no bound
  if (Exists(superview)) {
    Box outer{};
    Send(superview, operation_ContentBox, Arguments(HostWord(&outer)));
    growth.superviewContentRight = outer.right;
  }
  const RAMReference style = TextField_TextStyle(field);
  growth.textLines = TextLines(field);
  if (Exists(style)) {
    const TextRange whole{0, HasText_TextLength(field)};
    // An empty text is not measured; its width keeps the default that FieldGrowth starts with.
    if (whole.length != 0)
      growth.textWidth = int32_t(Send(field, operation_TextToTotalWidth, Arguments(HostWord(&whole), style.Value())));
    const RAMReference font(uint32_t(Send(style, operation_ActualFont)));
    if (Exists(font)) growth.widestGlyph = int32_t(Send(font, operation_MaximumGlyphWidth, Arguments(style.Value())));
  }
  // The height of the laid-out lines matters only to a field that may have more than one, so a
  // one-line field is spared the formatter.
  if (MaxLinesOf(growth.flags) != 1) {
    const CheckedOutFormatter formatter(field, true);
    if (formatter) {
      // Cut to 16 bits with its sign, so that a negative leading stays negative.
      const int32_t leading = Exists(style) ? int16_t(Send(style, operation_Leading)) : 0;
      // The lines times the line height, less one leading: 3 lines of height 14 with a leading of
      // 2 make 40.
      growth.totalTextHeight =
          int32_t(TextFormatter_Lines(formatter.Formatter())) * LineHeightOf(formatter.Formatter()) - leading;
    }
  }
  const Dot delta = GrowthDelta(growth);
  Box box = growth.content;
  if (delta.h != 0 || delta.v != 0) {
    // Only the right and bottom edges move; the top left corner stays where it is.
    box.right += delta.h;
    box.bottom += delta.v;
    Send(field, operation_SetContentBox, Arguments(HostWord(&box)));
    // Told after the new box is set, so that the container finds the field at its new size.
    if (Exists(superview)) Send(superview, operation_MovedContents, Arguments(field.Value()));
  }
  return delta;
}

void TextField_AdjustSelfAndCard(RAMReference field) {
  const uint32_t flags = TextField_FieldFlags(field);
  // A field that can grow neither down nor wide is spared the measuring, which may need a
  // formatter. This runs after each replacement of text.
  if ((flags & (kFieldCanExtendBottom | kFieldGrowsWide)) != 0) TextField_AdjustSizeAndMeasure(field);
}

namespace {

void DoDelete(RAMReference field, bool backward) {
  const uint32_t length = HasText_TextLength(field);
  // Works from the selection, the direction and the text length. No range means there is nothing
  // to delete, and then no replacement is sent, so TextChanged is not sent either.
  const std::optional<TextRange> deleted = DeletedRange(SelectedRangeOf(field), backward, length);
  if (!deleted) return;
  Send(field, operation_ReplaceTextData, Arguments(HostWord(&*deleted), 0u, 0u, nilObject.Value()));
}

// Stores an arrow key's result (characters only) and the forward bit it
// sets.
void StoreArrowMove(RAMReference field, RAMReference formatter, const ArrowMove& move) {
  // An unset forward value leaves the stored bit as it was.
  if (move.forward) SetForward(*move.forward);
  TextField_DoSelect(field, formatter, &move.range, nullptr);
}

bool Forward() { return (ReadStoredSelection().flags & kSelectionForward) != 0; }

// The selection at the same horizontal position `delta` lines up or down
// from the start of the selection.
TextSelection MovedByLines(RAMReference formatter, const TextSelection& selection, int32_t delta) {
  // Turns the start of the selection into a point, shifts the point by whole lines and reads the
  // text there. With a line height of 14 and a delta of -1, a point at v 30 is looked up at v 16.
  // The selection's lines must come from this same formatter.
  Dot dot{};
  TextFormatter_TextPointAndLineToDot(formatter, selection.chars.start, selection.lines.start + 1, &dot);
  dot.v += delta * LineHeightOf(formatter);
  TextSelection moved{};
  TextFormatter_DotToTextSelection(formatter, kDotToLine, &dot, &moved);
  return moved;
}

void ArrowVertical(RAMReference field, int32_t delta) {
  const CheckedOutFormatter formatter(field, true);
  if (!formatter) return;
  const RAMReference f = formatter.Formatter();
  const std::optional<TextSelection> selection = StoredSelectionOf(field, false, f);
  // With nothing selected either arrow puts the insertion point at the start of the text; the next
  // press moves it.
  if (!selection) {
    const TextRange start{0, 0};
    TextField_DoSelect(field, f, &start, nullptr);
    return;
  }
  if (!OptionKeyDown()) {
    // Without the Option key the start of the selection is what moves, for the down arrow too, and
    // a range gives way to the place found.
    const TextSelection moved = MovedByLines(f, *selection, delta);
    TextField_DoSelect(field, f, &moved.chars, nullptr);
    return;
  }
  // The moving end is the end when the selection grows forward, else the
  // start; the other end stays as the anchor.
  const bool forward = Forward();
  const uint32_t movingPoint = forward ? selection->chars.start + selection->chars.length : selection->chars.start;
  const uint32_t anchorPoint = forward ? selection->chars.start : selection->chars.start + selection->chars.length;
  // Both ends become insertion points with lines of their own: MovedByLines starts from a line,
  // and the lines of the whole selection would not fit its end.
  TextSelection moving{{movingPoint, 0}, {}}, anchor{{anchorPoint, 0}, {}};
  TextFormatter_TextRangeToLineRange(f, &moving.chars, &moving.lines);
  TextFormatter_TextRangeToLineRange(f, &anchor.chars, &anchor.lines);
  moving = MovedByLines(f, moving, delta);
  // The moving end can cross the anchor, so the direction is set anew. From 10 to 14 growing
  // forward, an up arrow that takes 14 to 3 leaves 3 to 10 selected, with forward cleared and 10
  // still the anchor.
  SetForward(anchor.chars.start < moving.chars.start);
  const TextSelection both = UnionTextSelection(anchor, moving);
  TextField_DoSelect(field, f, &both.chars, nullptr);
}

}  // namespace

void TextField_DeleteKey(RAMReference field) { DoDelete(field, true); }
void TextField_ForwardDeleteKey(RAMReference field) { DoDelete(field, false); }

void TextField_ArrowLeftKey(RAMReference field) {
  // Left and right need only character positions, so no formatter is checked out unless the redraw
  // asks for one.
  StoreArrowMove(field, nilObject, ArrowLeftMove(SelectedRangeOf(field), OptionKeyDown(), Forward()));
}

void TextField_ArrowRightKey(RAMReference field) {
  StoreArrowMove(field, nilObject,
                 ArrowRightMove(SelectedRangeOf(field), OptionKeyDown(), Forward(), HasText_TextLength(field)));
}

void TextField_ArrowUpKey(RAMReference field) { ArrowVertical(field, -1); }
void TextField_ArrowDownKey(RAMReference field) { ArrowVertical(field, 1); }

// ---- Typing --------------------------------------------------------------------------------

namespace {

// The lines as laid out, wrapped ones included, unlike TextLines, which asks the text store.
// Counts as 1 without a formatter.
uint32_t LinesOfText(RAMReference field) {
  const CheckedOutFormatter formatter(field, true);
  return formatter ? TextFormatter_Lines(formatter.Formatter()) : 1;
}

// Carries out what DecideControlKey chose. Deletions, insertions and arrows are sent as
// operations, so a class with its own version of a key's routine gets it.
void PerformControlKey(RAMReference field, const KeyDecision& decision) {
  switch (decision.action) {
    case KeyAction::kNothing:
    case KeyAction::kAddWord:     // the word guess list is not there yet
    case KeyAction::kExpandWord:
      return;
    case KeyAction::kInsert:
      Send(field, operation_ReplaceSelectedData,
           Arguments(HostWord(&decision.inserted), 1u, iMarkSameAsContextConstant.Value()));
      return;
    case KeyAction::kDeleteBackward:
      Send(field, operation_DeleteKey);
      return;
    case KeyAction::kNextFieldOrConfirm:
      TextField_NextFieldOrConfirm(field);
      return;
    case KeyAction::kArrowLeft:
      Send(field, operation_ArrowLeftKey);
      return;
    case KeyAction::kArrowRight:
      Send(field, operation_ArrowRightKey);
      return;
    case KeyAction::kArrowUp:
      Send(field, operation_ArrowUpKey);
      return;
    case KeyAction::kArrowDown:
      Send(field, operation_ArrowDownKey);
      return;
  }
}

}  // namespace

// Takes one control key or one run of text from the front and answers how many keys that used, so
// a caller with more keys calls again with the rest. A control key counts as used even when it
// does nothing; text for a field that is not editable answers 0, at which a caller must not simply
// retry.
uint32_t TextField_TypeKeys(RAMReference field, const char16_t* keys, uint32_t count) {
  if (count == 0 || keys == nullptr) return 0;
  const uint32_t flags = TextField_FieldFlags(field);
  const bool editable = (Send(field, operation_Editable) & 0xFF) != 0;
  uint32_t consumed = 0;
  if (keys[0] < 0x20) {
    // Only the return key's decision is given the real number of lines, as counting them needs a
    // layout.
    const uint32_t lines = keys[0] == kReturnKey ? LinesOfText(field) : 1;
    PerformControlKey(field, DecideControlKey(keys[0], {flags, editable, lines}));
    consumed = 1;
  } else if (editable) {
    consumed = TextRunLength(keys, count);
    Send(field, operation_ReplaceSelectedData,
         Arguments(HostWord(keys), consumed, iMarkSameAsContextConstant.Value()));
  }
  // Asked after the key was handled: a return key may have moved typing to another field, and this
  // one must then not be fitted or have its keyboard checked.
  if (OwnsSelection(field) && editable) {
    TextField_ShrinkToFit(field);
    if ((flags & kFieldFitsStyle) != 0) TextField_GrowTextStyleToFit(field);
  }
  if (OwnsSelection(field)) TextField_CheckKeyboardState(field);
  return consumed;
}

// Makes the text fit in two stages: first by a smaller style, if the field fits its style, then by
// deleting characters with a single honk.
void TextField_ShrinkToFit(RAMReference field) {
  const uint32_t flags = TextField_FieldFlags(field);
  bool shrunk = false;
  if ((flags & kFieldFitsStyle) != 0) {
    const RAMReference before = TextField_CurrentStyle(field);
    if (TextField_ShrinkTextStyleToFit(field)) return;
    // Reached when the style alone was not enough; remembers whether it became smaller all the
    // same.
    shrunk = !SameStyle(before, TextField_CurrentStyle(field));
  }
  // Characters are removed only in a one-line field that owns the selection and may not overflow;
  // others keep their text.
  if (!OwnsSelection(field) || MaxLinesOf(flags) != 1 || (flags & kFieldMayOverflow) != 0) return;
  // After a style that shrank and still did not do, the line is known not to fit, so it is not
  // measured again here.
  if (!shrunk && TextField_LineFits(field)) return;
  Intrinsic(intrinsic_Honk);
  // Each round deletes one character; the text bounds the rounds.
  for (uint32_t rounds = HasText_TextLength(field) + 1; rounds > 0; --rounds) {
    const uint32_t before = HasText_TextLength(field);
    Send(field, operation_DeleteKey);
    const uint32_t after = HasText_TextLength(field);
    if (after == 0) return;
    // The delete key took nothing, as with a caret at the start of the text. The caret goes to the
    // end so that the next round can delete; the one round beyond the text's length allows for
    // this.
    if (after == before) {
      const TextRange end{after, 0};
      TextField_DoSelect(field, nilObject, &end, nullptr);
    }
    if (TextField_LineFits(field)) return;
  }
}

void TextField_NextFieldOrConfirm(RAMReference field) {
  // Such a field confirms itself and the walk to a next field is not made.
  if (HasFlag(field, kFieldConfirmsOnReturn)) {
    Send(field, operation_Confirm);
    return;
  }
  // Lends the walk its questions about views as functions: the container, the next candidate, the
  // kind of view, its flags and whether it takes typing.
  const NextFieldTree tree{
      [](RAMReference view) { return RAMReference(uint32_t(Send(view, operation_Superview))); },
      [](RAMReference container, RAMReference from) {
        return RAMReference(uint32_t(Send(container, operation_FindNextSubviewAcceptingTyping, Arguments(from.Value()))));
      },
      [](RAMReference view) { return Object_Implements(view, kTextFieldClass); },
      [](RAMReference view) { return TextField_FieldFlags(view); },
      [](RAMReference view) {
        // Implements is asked first, so that Editable goes only to views that accept typing.
        return Object_Implements(view, AcceptsTyping_) && (Send(view, operation_Editable) & 0xFF) != 0;
      },
  };
  // The choice is complete before anything is changed, so a new typing target cannot disturb the
  // walk.
  const NextFieldChoice choice = ChooseNextField(field, TextField_FieldFlags(field), tree);
  if (choice.clearTyping) SetTypingTarget(nilObject);
  if (!choice.target.IsNil()) SetTypingTarget(choice.target);
  // Only a text field is known to answer Confirm; another container that
  // the walk stops at has nothing to confirm.
  if (!choice.confirmed.IsNil() && Object_Implements(choice.confirmed, kTextFieldClass))
    Send(choice.confirmed, operation_Confirm);
}

// ---- The pen -------------------------------------------------------------------------------

namespace {

// Makes the field the typing target with a gesture in progress; answers
// whether the selection was taken now.
bool BeginSelecting(RAMReference field) {
  // Read before the typing target is set, since that may make the field the owner and the answer
  // would then be false every time.
  const bool tookNow = !OwnsSelection(field);
  // Set before the field becomes the typing target: Activate looks at this flag and leaves the
  // keyboard closed while a gesture is going on. Each caller must see that it is cleared again.
  SetFlag(field, kFieldSelecting, true);
  SetTypingTarget(field);
  return tookNow;
}

// The first tap that keeps the default selection neither shows the
// selection window nor opens the keyboard; otherwise a range would show the
// selection window (not part of the system yet) and anything else opens the
// keyboard.
void EndSelecting(RAMReference field, RAMReference touchInput, bool tookNow) {
  // WaitTouchKind is asked only when the field took the selection with this touch and keeps its
  // default.
  const bool firstTap = tookNow && HasFlag(field, kFieldKeepsDefaultOnFirstTap) &&
                        uint32_t(Send(field, operation_WaitTouchKind, Arguments(touchInput.Value()))) == kTapKind;
  // Cleared whatever the gesture was, or a later Activate would not open the keyboard.
  SetFlag(field, kFieldSelecting, false);
  TextRange range{};
  // A caret does not count as extended, so an ordinary tap opens the keyboard while a selected
  // range leaves it as it is.
  const bool extended = OwnsSelection(field) && TextField_SelectedRange(field, &range) && range.length != 0;
  if (!extended && !firstTap) TextField_ActivateInitialKeyboard(field);
}

// The mode decides whether the point becomes a caret or a whole word. The lines in the answer
// belong to this formatter and are of use only with it.
TextSelection AtDot(RAMReference formatter, uint32_t mode, Dot dot) {
  TextSelection selection{};
  TextFormatter_DotToTextSelection(formatter, mode, &dot, &selection);
  return selection;
}

}  // namespace

void TextField_Tap(RAMReference field, RAMReference touchInput) {
  // A field that is not editable takes no selection here; the tap goes to the inherited behaviour.
  if ((Send(field, operation_Editable) & 0xFF) == 0) {
    InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Tap, Arguments(touchInput.Value()));
    return;
  }
  const bool tookNow = BeginSelecting(field);
  // False only for the tap that gives a field with kFieldKeepsDefaultOnFirstTap the selection: the
  // default selection made on activation then stays. Later taps place the caret as usual.
  const bool place = !(tookNow && HasFlag(field, kFieldKeepsDefaultOnFirstTap));
  // Asked again, since setting the typing target need not have made the field the owner.
  if (OwnsSelection(field)) {
    const CheckedOutFormatter formatter(field, true);
    if (formatter) {
      const RAMReference f = formatter.Formatter();
      Dot start{};
      Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
      const bool option = (Send(touchInput, operation_StartOptionKey) & 0xFF) != 0;
      const std::optional<TextSelection> old = StoredSelectionOf(field, false, f);
      // Option extends a selection that was there before this touch. In a field just entered it
      // selects the tapped word instead, below.
      if (option && !tookNow && old) {
        const TextSelection tap = AtDot(f, kDotToCaret, start);
        const TextSelection anchor = SelectionToAnchor(f, *old, tap);
        // A tap after the anchor makes the end the moving one, which later Option arrow keys go
        // by.
        SetForward(anchor.chars.start < tap.chars.start);
        const TextSelection both = UnionTextSelection(anchor, tap);
        TextField_DoSelect(field, f, &both.chars, nullptr);
      } else if (option && place) {
        const TextSelection word = AtDot(f, kDotToWord, start);
        TextField_DoSelect(field, f, &word.chars, &word.lines);
        // The word's end becomes the moving end for a following Option arrow key.
        SetForward(true);
      } else if (!option && place) {
        const TextSelection caret = AtDot(f, kDotToCaret, start);
        TextField_DoSelect(field, f, &caret.chars, &caret.lines);
      }
    }
  }
  EndSelecting(field, touchInput, tookNow);
}

namespace {

// Between two looks at a drag still going on: the pen is sampled as the
// clock runs.
constexpr uint32_t kDragSampleMilliseconds = 1;
// A drag that never ends stops being tracked after this many samples.
constexpr uint32_t kLongestDragSamples = 1u << 20;

bool TouchDone(RAMReference touchInput) { return (Send(touchInput, operation_Done) & 0xFF) != 0; }

}  // namespace

void TextField_SelectTrack(RAMReference field, RAMReference touchInput) {
  const bool option = (Send(touchInput, operation_StartOptionKey) & 0xFF) != 0;
  // Stays hidden for the whole drag and is shown again on the last line, so a way out between the
  // two must not be added.
  Intrinsic(intrinsic_HideFingerprint);
  // Press has normally taken the selection already and this does nothing; it matters when the
  // routine is called by itself.
  TextField_GrabSelection(field);
  {
    const CheckedOutFormatter formatter(field, true);
    if (formatter) {
      const RAMReference f = formatter.Formatter();
      Dot start{};
      Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
      const TextSelection startWord = AtDot(f, kDotToWord, start);
      const std::optional<TextSelection> old = StoredSelectionOf(field, false, f);
      // Without Option, or with no earlier selection, the first word touched is the anchor.
      TextSelection anchor = startWord;
      if (option && old) {
        anchor = SelectionToAnchor(f, *old, startWord);
        const TextSelection both = UnionTextSelection(anchor, startWord);
        TextField_DoSelect(field, f, &both.chars, nullptr);
      } else {
        TextField_DoSelect(field, f, &anchor.chars, &anchor.lines);
      }
      // Word by word until the pen goes up: the anchor stays selected
      // whichever way the pen goes.
      for (uint32_t samples = 0; samples < kLongestDragSamples; ++samples) {
        Dot latest{};
        // Sampled before the test for the end of the touch, so the last position of the pen still
        // counts.
        Send(touchInput, operation_LatestPoint, Arguments(HostWord(&latest)));
        const TextSelection word = AtDot(f, kDotToWord, latest);
        // With the word from 10 to 14 as anchor and the pen on the word from 4 to 7, forward is
        // cleared and 4 to 14 is selected; with the pen on a later word forward is set.
        SetForward(anchor.chars.start < word.chars.start);
        const TextSelection both = UnionTextSelection(anchor, word);
        TextField_DoSelect(field, f, &both.chars, nullptr);
        // Tested after the selection is stored, so even a touch that is over at once gets one
        // round.
        if (TouchDone(touchInput)) break;
        Intrinsic(intrinsic_IdleNow);
        SyncDelayMilliseconds(kDragSampleMilliseconds);
      }
    }
  }
  Intrinsic(intrinsic_ShowFingerprint);
}

RAMReference TextField_Press(RAMReference field, RAMReference touchInput) {
  if ((Send(field, operation_Editable) & 0xFF) == 0)
    return RAMReference(uint32_t(
        InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Press, Arguments(touchInput.Value()))));
  const bool tookNow = BeginSelecting(field);
  if (OwnsSelection(field)) {
    TextField_SelectTrack(field, touchInput);
    EndSelecting(field, touchInput, tookNow);
  } else {
    // The field did not become the owner, so there is nothing to track; the gesture flag must
    // still be cleared, and no keyboard is opened.
    SetFlag(field, kFieldSelecting, false);
  }
  return field;
}

// Offers the touch's starting point to the field's hot text, telling it whether this was a tap.
// True means the touch is used up and the caller must do no more with it.
bool TextField_CheckForHotText(RAMReference field, RAMReference touchInput, bool tapped, bool hideKeyboard) {
  Dot start{};
  Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
  const bool handled =
      (Send(field, operation_HandleHotText, Arguments(HostWord(&start), tapped ? 1u : 0u)) & 0xFF) != 0;
  if (handled && hideKeyboard) {
    // The keyboard the field would open goes away with the touch it took.
    const RAMReference keyboard(uint32_t(Send(field, operation_DefaultKeyboard)));
    if (Exists(keyboard) && (Send(keyboard, operation_OnScreen) & 0xFF) != 0) Send(keyboard, operation_Hide);
  }
  return handled;
}

namespace {

bool Flag(RAMReference field, uint32_t flag) { return (TextField_FieldFlags(field) & flag) != 0; }

RAMReference InheritedTouch(RAMReference field, RAMReference touchInput) {
  return RAMReference(
      uint32_t(InheritedObjectMethod(kTextFieldClass, field.Value(), operation_Touch, Arguments(touchInput.Value()))));
}

}  // namespace

// Decides what a touch means, the first case that applies winning: moving or stretching from
// outside the text, a locked card, a field that is not editable, then tap or press. The order
// matters, as each case takes for granted that the earlier ones did not apply.
RAMReference TextField_Touch(RAMReference field, RAMReference touchInput) {
  if (Flag(field, kFieldMovesFromOutsideText)) {
    Dot start{};
    Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
    if (TextField_PressingOutsideText(field, start)) {
      // The Option key makes the drag stretch the field instead of moving it.
      if ((Send(touchInput, operation_LatestOptionKey) & 0xFF) != 0) {
        Send(field, operation_StretchTrack, Arguments(touchInput.Value()));
        return field;
      }
      return RAMReference(uint32_t(Send(field, operation_DragTrack, Arguments(touchInput.Value(), 1u, 0u))));
    }
  }
  const RAMReference card = EnclosingCardOf(field);
  const bool lifted = Exists(iSystem) && (Send(iSystem, operation_ViewLockOverride) & 0xFF) != 0;
  // Tested apart from Editable, which would also refuse a locked card, because here the user is
  // offered to unlock it. A field with kFieldReadOnlyMarks goes on to the cases below.
  if (!lifted && !card.IsNil() && (Send(card, operation_Locked) & 0xFF) != 0 && !Flag(field, kFieldReadOnlyMarks)) {
    // Hot text works on a locked card too; the sound and the offer come only when it did not take
    // the touch.
    if (!TextField_CheckForHotText(field, touchInput, false, true)) {
      const RAMReference sound = IndexicalByName("iTouchSound");
      if (Exists(sound)) Send(sound, system_services::kPlaySoundOperation);
      AskToUnlockCard(card);
    }
    return field;
  }
  if ((Send(field, operation_Editable) & 0xFF) == 0) {
    // Hot text comes before the inherited touch, so a field that cannot be edited can still have
    // it.
    if (TextField_CheckForHotText(field, touchInput, false, true)) return field;
    return InheritedTouch(field, touchInput);
  }
  const uint32_t kind = uint32_t(Send(field, operation_WaitTouchKind, Arguments(touchInput.Value())));
  if (kind == kTapKind) {
    // Only a tap is offered to hot text here; any other kind of touch goes to Press and starts
    // selecting.
    if (!TextField_CheckForHotText(field, touchInput, true, true)) Send(field, operation_Tap, Arguments(touchInput.Value()));
  } else {
    Send(field, operation_Press, Arguments(touchInput.Value()));
  }
  return field;
}

// ---- The routines --------------------------------------------------------------------------

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using native_routine_table::W;
using text_field_code_words::TextFieldEditingCode;

// Turns an argument word back into the host address that HostWord put there. A word of 0 gives a
// null pointer, which is why the adapters below test their out pointers.
template <class T>
T* P(ArgumentWord word) {
  return reinterpret_cast<T*>(uintptr_t(word));
}

using text_field_code_words::Routine;

// Each entry pairs a routine's name with an adapter that takes the object and its argument words.
// Truth values go back as 1 or 0, references as their value, and routines without a result answer
// 0.
const Routine kRoutines[] = {
    {"TextField_CheckForHotText",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of a truth argument counts, so bits above it do not turn false into
       // true.
       return TextField_CheckForHotText(Ref(s), Ref(a.words[0]), uint8_t(a.words[1]) != 0,
                                        uint8_t(a.words[2]) != 0)
                  ? 1
                  : 0;
     }},
    {"TextField_PressingOutsideText",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The caller passes the touch, not a point, so the starting point is fetched from it first.
       Dot start{};
       ObjectMethod(a.words[0], operation_StartPoint, Arguments(HostWord(&start)));
       return TextField_PressingOutsideText(Ref(s), start) ? 1 : 0;
     }},
    {"TextField_TypeKeys",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_TypeKeys(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]));
     }},
    {"TextField_Activate",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_Activate(Ref(s));
       return 0;
     }},
    {"TextField_Deactivate",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_Deactivate(Ref(s));
       return 0;
     }},
    {"TextField_Editable",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_Editable(Ref(s)) ? 1 : 0; }},
    {"TextField_ReplaceTextData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_ReplaceTextData(Ref(s), P<const TextRange>(a.words[0]), P<const char16_t>(a.words[1]),
                                 W(a.words[2]), Ref(a.words[3]));
       return 0;
     }},
    {"TextField_ReplaceSelectedData",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_ReplaceSelectedData(Ref(s), P<const char16_t>(a.words[0]), W(a.words[1]), Ref(a.words[2]));
       return 0;
     }},
    {"TextField_DeleteKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_DeleteKey(Ref(s));
       return 0;
     }},
    {"TextField_ForwardDeleteKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_ForwardDeleteKey(Ref(s));
       return 0;
     }},
    {"TextField_ArrowLeftKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_ArrowLeftKey(Ref(s));
       return 0;
     }},
    {"TextField_ArrowRightKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_ArrowRightKey(Ref(s));
       return 0;
     }},
    {"TextField_ArrowUpKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_ArrowUpKey(Ref(s));
       return 0;
     }},
    {"TextField_ArrowDownKey",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_ArrowDownKey(Ref(s));
       return 0;
     }},
    {"TextField_SelectTextRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SelectTextRange(Ref(s), P<const TextRange>(a.words[0]));
       return 0;
     }},
    {"TextField_SelectText",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A null range goes through to StoreSelection, which gets the text's length along with it.
       TextField_SelectTextRange(Ref(s), nullptr);
       return 0;
     }},
    {"TextField_SelectedRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextRange range{};
       const bool found = TextField_SelectedRange(Ref(s), &range);
       if (found) {
         // Written only when there is a selection, and only if the caller gave somewhere to write
         // it.
         if (TextRange* out = P<TextRange>(a.words[0])) *out = range;
       }
       return found ? 1 : 0;
     }},
    {"TextField_DefaultSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (TextRange* out = P<TextRange>(a.words[0])) *out = TextField_DefaultSelection(Ref(s));
       return 0;
     }},
    {"TextField_DeselectText",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_DeselectText(Ref(s));
       return 0;
     }},
    {"TextField_ShowHideSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_ShowHideSelection(Ref(s), (a.words[0] & 0xFF) != 0) ? 1 : 0;
     }},
    {"TextField_DeleteSelection",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_DeleteSelection(Ref(s));
       return 0;
     }},
    {"TextField_CopySelection",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_CopySelection(Ref(s)).Value(); }},
    {"TextField_ReplaceSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_ReplaceSelection(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {"TextField_SelectionToInsertionPoint",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_SelectionToInsertionPoint(Ref(s));
       return 0;
     }},
    {"TextField_Retype",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_Retype(Ref(s), char16_t(a.words[0]));
       return 0;
     }},
    {"TextField_AdjustSize",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The same work as AdjustSizeAndMeasure, with the change in size dropped.
       TextField_AdjustSizeAndMeasure(Ref(s));
       return 0;
     }},
    {"TextField_AdjustSizeAndMeasure",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const Dot delta = TextField_AdjustSizeAndMeasure(Ref(s));
       if (Dot* out = P<Dot>(a.words[0])) *out = delta;
       return 0;
     }},
    {"TextField_TextChanged", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"TextField_Confirm", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {"TextField_Tap",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {"TextField_Press",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextField_Press(Ref(s), Ref(a.words[0])).Value(); }},
    {"TextField_SelectTrack",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_SelectTrack(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {"TextField_Touch",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextField_Touch(Ref(s), Ref(a.words[0])).Value(); }},
};

}  // namespace

// Has to run before these routines can be reached by name.
void InstallTextFieldEditingRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextFieldEditingCode);
}
