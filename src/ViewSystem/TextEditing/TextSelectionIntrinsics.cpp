/*
 * Exposes the selection, formatter and outline functions as named routines that work on raw
 * argument words. Each table entry unpacks its words into references, flags or addresses, calls
 * the C++ function and packs the result back into one word. Results larger than a word go through
 * addresses the caller supplies. The selection itself is held elsewhere as global state, so the
 * entries keep nothing between calls. InstallTextSelectionRoutines must run before the names can
 * be used.
 */
#include "ViewSystem/TextEditing/TextSelectionIntrinsics.h"

#include <optional>

#include "BuildingBlocks/Graphics/Path.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextSelection.h"

namespace {

using native_routine_table::A;
using native_routine_table::Out;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextSelectionCode;

// Only the low byte counts: 0x100 reads as false and 0x101 as true.
bool Flag(ArgumentWord word) { return (word & 0xFF) != 0; }

// A copy of the selection's outline, the caret's box for an insertion
// point; false (and nil) without one.
bool SelectedPath(RAMReference field, RAMReference* copy) {
  *copy = nilObject;
  // The copy is taken while this checkout is in scope, so the caller gets a path of its own and
  // not the lent one.
  const CheckedOutSelectionPath path(field, false, nilObject);
  if (path.Kind() == SelectionPathKind::kNone) return false;
  *copy = Path_CopyPath(path.Path());
  return true;
}

// The stored selection with its lines, laid out by the formatter given or
// by one lent out meanwhile.
std::optional<TextSelection> SelectionWithLines(RAMReference field, RAMReference formatter) {
  // Ownership is not tested here because StoredSelectionOf does it itself.
  if (!formatter.IsNil()) return StoredSelectionOf(field, false, formatter);
  // Asked first so that no formatter is checked out for a field that has no selection to answer.
  if (!OwnsSelection(field)) return std::nullopt;
  // The checkout lives until the return value has been made, so the formatter is still valid while
  // stale lines are computed.
  const CheckedOutFormatter checkedOut(field, true);
  return StoredSelectionOf(field, false, checkedOut.Formatter());
}

// In each entry `s` is the routine's first argument and a.words[0] the second. Truth values go
// back as 1 or 0, and routines without a result answer 0.
const Routine kRoutines[] = {
    {"TextField_OwnsSelection",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return OwnsSelection(Ref(s)) ? 1 : 0; }},
    {"TextField_GlobalFlags",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first word is the action here, not a field: the flags belong to the one selection.
       return GlobalFlags(uint32_t(s), uint32_t(a.words[0])) ? 1 : 0;
     }},
    {"TextField_DoGetSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const std::optional<TextSelection> selection = SelectionWithLines(Ref(s), Ref(a.words[1]));
       // Without a selection the caller's record is left untouched, so it may be read only after
       // an answer of 1.
       if (!selection) return 0;
       Out<TextSelection>(a.words[0]) = *selection;
       return 1;
     }},
    {"TextField_DoSelect",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // A zero word stands for an argument left out and becomes a null pointer instead of being
       // read as an address.
       TextField_DoSelect(Ref(s), Ref(a.words[0]), a.words[1] == 0 ? nullptr : &Out<const TextRange>(a.words[1]),
                          a.words[2] == 0 ? nullptr : &Out<const LineRange>(a.words[2]));
       return 0;
     }},
    {"TextField_GrabSelection",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return TextField_GrabSelection(Ref(s)) ? 1 : 0; }},
    {"TextField_RemoveSelection",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_RemoveSelection(Ref(s));
       return 0;
     }},
    {"TextField_DeselectTextCommon",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_DeselectText(Ref(s));
       return 0;
     }},
    {"TextField_InvalidateSelectionPath",
     [](ArgumentWord, A, uint32_t) -> ArgumentWord {
       InvalidateSelectionPath();
       return 0;
     }},
    {"TextField_CheckOutFormatter",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       bool fromCache = false;
       const RAMReference formatter = CheckOutFormatter(Ref(s), Flag(a.words[0]), &fromCache);
       // The caller may pass 0 when it does not care where the formatter came from.
       if (a.words[1] != 0) Out<uint8_t>(a.words[1]) = fromCache ? 1 : 0;
       return formatter.Value();
     }},
    {"TextField_CheckInFormatter",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       CheckInFormatter(Ref(s), Ref(a.words[0]), Flag(a.words[1]));
       return 0;
     }},
    {"TextField_CaretPosition",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_CaretPosition(Ref(s), Ref(a.words[0]), Out<const TextSelection>(a.words[1]),
                                      &Out<Dot>(a.words[2]), &Out<Box>(a.words[3]))
                  ? 1
                  : 0;
     }},
    {"TextField_TextSelectionToDirtyBox",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Out<Box>(a.words[2]) = TextField_SelectionDirtyBox(Ref(s), Ref(a.words[0]), Out<const TextSelection>(a.words[1]));
       return 0;
     }},
    {"TextField_UnionTextSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Here the first word is the address of a selection. The union is complete before it is
       // stored, so the result may go over either input.
       Out<TextSelection>(a.words[1]) = UnionTextSelection(Out<const TextSelection>(s), Out<const TextSelection>(a.words[0]));
       return 0;
     }},
    {"TextField_SelectionToAnchor",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The first word is the formatter. The selection is both input and output: the anchor
       // replaces it once it has been worked out.
       TextSelection& selection = Out<TextSelection>(a.words[0]);
       selection = SelectionToAnchor(Ref(s), selection, Out<const TextSelection>(a.words[1]));
       return 0;
     }},
    // The operations on the selection's outline.
    {"TextField_SelectedBounds",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_SelectedBounds(Ref(s), &Out<Box>(a.words[0])) ? 1 : 0;
     }},
    {"TextField_SelectedPath",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return SelectedPath(Ref(s), &Out<RAMReference>(a.words[0])) ? 1 : 0;
     }},
    {"TextField_CheckOutSelectionPath",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Both start with defined values, so what is stored below is meaningful even when there is
       // no path.
       SelectionPathKind kind = SelectionPathKind::kNone;
       Dot dot{};
       const RAMReference path = TextField_CheckOutSelectionPath(Ref(s), Flag(a.words[0]), Ref(a.words[1]), &kind, &dot);
       // Kind and dot are each stored only when the caller gave an address for them.
       if (a.words[2] != 0) Out<uint32_t>(a.words[2]) = uint32_t(kind);
       if (a.words[3] != 0) Out<Dot>(a.words[3]) = dot;
       return path.Value();
     }},
    {"TextField_CheckInSelectionPath",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_CheckInSelectionPath(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

void InstallTextSelectionRoutines() { text_field_code_words::RegisterRoutines(kRoutines, &TextSelectionCode); }
