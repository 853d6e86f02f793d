/*
 * Decides how a pen touch on a text field is split between writing, drawing and moving.
 * TextField_CanDrawIn and TextField_ConstrainToolTarget depend on state outside their arguments:
 * the touch being dispatched, the option key, the typing target and the current tool. Whether a
 * dot lies on the text is asked of the field's formatter, which is checked out for the length of
 * one test and may not be had, so each use tests it first. TextField_CalcInsidePart stands apart
 * and only renames one answer of the view.
 */
#include "ViewSystem/TextEditing/TextFieldTools.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Input/AcceptsTyping.h"
#include "Input/TouchInput.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextFieldKeyboard.h"
#include "ViewSystem/TextEditing/TextFormatter.h"

#include "SystemNumbers.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

bool OverText(RAMReference field, const Dot& dot) {
  // Checked out until the function returns. Without a formatter the dot counts as not over the
  // text.
  const CheckedOutFormatter formatter(field, true);
  return formatter && TextFormatter_DotOverText(formatter.Formatter(), &dot);
}

// Only the low byte of the word holds the answer; the rest is masked off.
bool OptionKeyDown() { return (Intrinsic(intrinsic_OptionKey) & 0xFF) != 0; }

}  // namespace

bool TextField_PressingOutsideText(RAMReference field, const Dot& start) {
  // While the keyboard is up the field is being typed into, not moved.
  const RAMReference keyboard = TextField_KeyboardOnScreen(field);
  // The keyboard must be visible as well as on the screen to decide this.
  if (!keyboard.IsNil() && (ObjectMethod(keyboard.Value(), operation_Visible) & 0xFF) != 0) return false;
  if (HasText_TextLength(field) == 0) return true;
  const CheckedOutFormatter formatter(field, true);
  // No formatter means no lines to hit, so the touch counts as outside.
  if (!formatter) return true;
  const LineRange all{0, TextFormatter_Lines(formatter.Formatter())};
  Box lines{};
  TextFormatter_LineRangeToBox(formatter.Formatter(), &all, &lines);
  // One box around all lines is tested, not each line's own width.
  return !BoxBoundsDot(lines, start);
}

int32_t TextField_CanDrawIn(RAMReference field) {
  if ((TextField_FieldFlags(field) & kFieldAlwaysDrawnIn) != 0) return 1;
  // With no touch under way there is no point to test, and the answer is that for a place off the
  // text.
  if (!Exists(iCurrentTouchInput)) return 0;
  Dot latest{};
  ObjectMethod(iCurrentTouchInput.Value(), operation_LatestPoint, Arguments(HostWord(&latest)));
  if (!OverText(field, latest)) return 0;
  if (!OptionKeyDown()) return -1;
  TextRange selected{};
  // The order matters: the selection is read only when this field is the typing target, and its
  // length only when there is a selection.
  const bool holdsRange =
      CurrentTypingTarget() == field && TextField_SelectedRange(field, &selected) && selected.length != 0;
  return holdsRange ? -1 : 0;
}

void TextField_ConstrainToolTarget(RAMReference field, RAMReference touchInput, RAMReference* tool,
                                   RAMReference* target) {
  // The tool parameter is not looked at here; it is only passed on for the inherited method to
  // adjust.
  const RAMReference current(uint32_t(Intrinsic(intrinsic_GetTool)));
  if (!Exists(current) || (ObjectMethod(current.Value(), operation_IsWritingTool) & 0xFF) == 0) return;
  if (!Exists(touchInput)) return;
  Dot start{};
  ObjectMethod(touchInput.Value(), operation_StartPoint, Arguments(HostWord(&start)));
  if (!TextField_PressingOutsideText(field, start)) return;
  InheritedObjectMethod(kTextFieldClass, field.Value(), operation_ConstrainToolTarget,
                        Arguments(touchInput.Value(), HostWord(tool), HostWord(target)));
}

int32_t TextField_CalcInsidePart(RAMReference field, const Dot& dot) {
  // The view gets the address of a copy, so the caller's dot stays as it was.
  Dot at = dot;
  const int32_t part = int32_t(
      InheritedObjectMethod(kTextFieldClass, field.Value(), operation_CalcInsidePart, Arguments(HostWord(&at))));
  return part == 1 ? kTextPart : part;
}

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextFieldToolsCode;

// Signed answers travel as unsigned words: the -1 of TextField_CanDrawIn arrives as 0xFFFFFFFF and
// has to be read back as signed.
const Routine kRoutines[] = {
    {"TextField_CanDrawIn",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(TextField_CanDrawIn(Ref(s))); }},
    {"TextField_ConstrainToolTarget",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_ConstrainToolTarget(Ref(s), Ref(a.words[0]), P<RAMReference>(a.words[1]),
                                     P<RAMReference>(a.words[2]));
       return 0;
     }},
    {"TextField_CalcInsidePart",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return uint32_t(TextField_CalcInsidePart(Ref(s), native_routine_table::Out<const Dot>(a.words[0])));
     }},
};

}  // namespace

void InstallTextFieldToolsRoutines() { text_field_code_words::RegisterRoutines(kRoutines, &TextFieldToolsCode); }
