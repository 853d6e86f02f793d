// What a text field does with the one text selection, with typed keys and
// with edits of its text: taking and giving up the selection, storing and
// showing it, the keys of TypeKeys, the replacement of a range that moves
// the selection and lays out only what changed, and the tap that places
// the selection. Every step that needs the layout checks the field's
// formatter out and back in (CheckedOutFormatter).
#pragma once

#include <cstdint>
#include <optional>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Utilities/Geometry.h"
#include "ViewSystem/TextEditing/TextGeometry.h"

// fieldFlags bits of typing and selecting.
inline constexpr uint32_t kFieldKeepsDefaultOnFirstTap = 0x80;
inline constexpr uint32_t kFieldMayOverflow = 0x20;
inline constexpr uint32_t kFieldOwnerBorder = 0x04000000;
inline constexpr uint32_t kFieldSelecting = 0x10000000;

// Taking and giving up the selection. GrabSelection answers false when the
// field owned it already; RemoveSelection with nil takes it from the
// owner, and leaves a field that does not own it alone.
bool TextField_GrabSelection(RAMReference field);
void TextField_RemoveSelection(RAMReference field);
// Hides the owner's selection and clears it.
void TextField_DeselectText(RAMReference field);

// Stores the selection (nil: the whole text), pinned to the text; the lines
// may be nil. Only the owner of the selection stores one. When a shown selection changes, what changed is redrawn: the
// two strips between the old and new ends of two ranges, else the old and
// the new selection. `formatter` may be nil (one is checked out then).
void TextField_DoSelect(RAMReference field, RAMReference formatter, const TextRange* range, const LineRange* lines);
// Shows or hides the selection; answers whether that changed its state (a
// change redraws the selection's box).
bool TextField_ShowHideSelection(RAMReference field, bool show);
// The box the selection takes: the caret's for an insertion point, the
// range's otherwise (false for none, and for a caret outside the content).
bool TextField_SelectedBounds(RAMReference field, Box* box);
bool TextField_SelectedRange(RAMReference field, TextRange* range);
// Makes the field the typing target when it does not own the selection,
// then stores the range (nil: the whole text).
void TextField_SelectTextRange(RAMReference field, const TextRange* range);
// The whole text; with auto-select off and no option key, an insertion
// point at its end.
TextRange TextField_DefaultSelection(RAMReference field);

// Becoming and leaving the typing target.
void TextField_Activate(RAMReference field);
void TextField_Deactivate(RAMReference field);
bool TextField_Editable(RAMReference field);

// Replaces the range (nil: the whole text; pinned to the text) by the
// characters in the mark (nil for the base style): the selection moves
// with the edit, the formatter lays out again only the lines the edit
// reaches and only their box is redrawn (the whole content when the line
// height changed or there is no formatter).
void TextField_ReplaceTextData(RAMReference field, const TextRange* range, const char16_t* characters, uint32_t count,
                               RAMReference mark);
// The same on the selected range; nothing without a selection.
void TextField_ReplaceSelectedData(RAMReference field, const char16_t* characters, uint32_t count, RAMReference mark);

// The selected text: deleted (nothing without a selection), copied (nil
// for none or an empty one), replaced by another text, or collapsed to an
// insertion point at its end.
void TextField_DeleteSelection(RAMReference field);
RAMReference TextField_CopySelection(RAMReference field);
void TextField_ReplaceSelection(RAMReference field, RAMReference text);
void TextField_SelectionToInsertionPoint(RAMReference field);
// The character before the selection and the selection become the
// character; a honk when there is no character before it.
void TextField_Retype(RAMReference field, char16_t character);

// After a change of the text: a field whose width follows its text (0x200)
// or whose bottom may grow (0x80000) takes the size its text needs.
void TextField_AdjustSelfAndCard(RAMReference field);
// The size the field's text needs (the width with 0x200 while the text has
// fewer than two lines, the height unless the field has one line), taken
// as the new content box; answers the change of its right and bottom.
Dot TextField_AdjustSizeAndMeasure(RAMReference field);

// The keys.
void TextField_DeleteKey(RAMReference field);
void TextField_ForwardDeleteKey(RAMReference field);
void TextField_ArrowLeftKey(RAMReference field);
void TextField_ArrowRightKey(RAMReference field);
void TextField_ArrowUpKey(RAMReference field);
void TextField_ArrowDownKey(RAMReference field);
// Answers the number of keys consumed: one control key, or a run of text
// characters (none in a field that is not editable).
uint32_t TextField_TypeKeys(RAMReference field, const char16_t* keys, uint32_t count);
// After typing into a one-line field that may not overflow: when its line
// no longer fits, one honk, and characters before the insertion point go
// until it fits.
void TextField_ShrinkToFit(RAMReference field);
// Return or Tab when the field does not take them: Confirm with 0x40, else
// the next field that takes typing.
void TextField_NextFieldOrConfirm(RAMReference field);

// The pen. A tap on an editable field makes it the typing target and puts
// the insertion point at the tap (the word with the option key when the
// selection was taken now, the selection extended to the tap when it was
// not); the first tap with 0x80 keeps the default selection.
// A touch is a tap or a press (kinds 2 and 3 of WaitTouchKind).
// A field with 0x100 is moved by a touch that starts outside its text (and
// stretched with the option key); one marked read-only (either of the two
// top bits) on a locked card keeps its card locked when touched.
inline constexpr uint32_t kTapKind = 2;
inline constexpr uint32_t kFieldMovesFromOutsideText = 0x100;
inline constexpr uint32_t kFieldReadOnlyMarks = 0xC0000000;
RAMReference TextField_Touch(RAMReference field, RAMReference touchInput);
// Offers the touch's start to the hot-text interpreter; when it took the
// touch, the field's keyboard is hidden with hideKeyboard.
bool TextField_CheckForHotText(RAMReference field, RAMReference touchInput, bool tapped, bool hideKeyboard);
void TextField_Tap(RAMReference field, RAMReference touchInput);
// A press selects the word under the pen, then the words from it to the
// word under the pen as it moves, until the pen goes up; with the option
// key it extends the selection there was instead.
RAMReference TextField_Press(RAMReference field, RAMReference touchInput);
void TextField_SelectTrack(RAMReference field, RAMReference touchInput);

// Enters the routines and the names the system image binds them by.
void InstallTextFieldEditingRoutines();
