/*
 * Measures a field's laid-out text against a box and changes the style marked on the whole text
 * until it fits. Shrinking and growing take one style step at a time, and each step goes out as
 * the mark operation, whose routine here lays the text out again, so the next measurement sees the
 * new style. That routine also handles marks on part of the text and decides how much to redraw.
 * Measurements check the field's formatter out for the length of one function and read a missing
 * formatter as text that fits.
 */
#include "ViewSystem/TextEditing/TextFieldFitting.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "BuildingBlocks/Text/HasText.h"
#include "BuildingBlocks/Text/Text.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldEditing.h"
#include "ViewSystem/TextEditing/TextFieldLayout.h"
#include "ViewSystem/TextEditing/TextFormatter.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/TextStyleFitting.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "OneLineFormatter.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace {

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

Box FormattingBoxOf(RAMReference field) {
  Box box{};
  TextField_TextFormattingBoxes(field, &box, nullptr);
  return box;
}

int32_t LineHeightOf(RAMReference formatter) { return int32_t(Send(formatter, operation_LineHeight)); }

}  // namespace

// The identity test comes first, so two nil references count as the same style, while nil against
// an existing style does not. The answer is read from the low byte of the returned word.
bool SameStyle(RAMReference a, RAMReference b) {
  if (a == b) return true;
  if (!Exists(a) || !Exists(b)) return false;
  return (Send(a, operation_IsEqual, Arguments(b.Value())) & 0xFF) != 0;
}

// Leading lies between lines, so the last line's share is taken off: three lines of height 14 with
// a leading of 2 need 3 * 14 - 2 = 40. Without a formatter the height is 0.
int32_t TextField_TotalTextHeight(RAMReference field) {
  const CheckedOutFormatter formatter(field, true);
  if (!formatter) return 0;
  const RAMReference style = TextField_TextStyle(field);
  // The answer is cut to a signed 16-bit number, so a word ending in 0xFFFE is a leading of -2 and
  // adds 2 to the height.
  const int32_t leading = Exists(style) ? int16_t(Send(style, operation_Leading)) : 0;
  return int32_t(TextFormatter_Lines(formatter.Formatter())) * LineHeightOf(formatter.Formatter()) - leading;
}

namespace {

// Whether the line of a field laid out on one line is no wider than the
// width (true for a field laid out on several lines).
bool OneLineFits(RAMReference field, int32_t width) {
  const CheckedOutFormatter formatter(field, true);
  if (!formatter || !Object_Implements(formatter.Formatter(), OneLineFormatter_)) return true;
  return OneLineFormatter_LineWidth(formatter.Formatter()) <= width;
}

}  // namespace

// A one-line field is judged by width alone; its height is not looked at.
bool TextField_TextFitsInBox(RAMReference field, const Box& box) {
  if (MaxLinesOf(TextField_FieldFlags(field)) == 1) return OneLineFits(field, box.right - box.left);
  return TextField_TotalTextHeight(field) <= box.bottom - box.top;
}

bool TextField_LineFits(RAMReference field) {
  const Box box = FormattingBoxOf(field);
  return OneLineFits(field, box.right - box.left);
}

// Asks for the mark at the empty range at position 0, so a text of mixed styles is represented by
// its start. An empty text, a missing mark and the same-as-context mark all fall back to the base
// style.
RAMReference TextField_CurrentStyle(RAMReference field) {
  if (HasText_TextLength(field) != 0) {
    const TextRange start{0, 0};
    const RAMReference marked(uint32_t(Send(field, operation_TextRangeMark, Arguments(HostWord(&start), 0u))));
    if (Exists(marked) && marked != iMarkSameAsContextConstant) return marked;
  }
  return TextField_TextStyle(field);
}

namespace {

// The zero range word means the whole text. The call goes through the dispatcher, so it reaches
// the field's own marking routine and the layout is up to date on return.
void MarkWhole(RAMReference field, RAMReference style) {
  Send(field, kMarkTextRangeOperation, Arguments(0u, style.Value()));
}

// No group holds more styles than the list has entries.
uint32_t MostSteps() { return list_calls::Count(iOrderedTextStyleList) + 1; }

}  // namespace

// The fit is tested before each step, so text that already fits keeps its style. On a false answer
// for a box that is not empty, the smaller styles already applied stay on the text.
bool TextField_ShrinkTextStyleToFit(RAMReference field) {
  const Box box = FormattingBoxOf(field);
  if (!NotEmptyBox(box)) return false;
  RAMReference style = TextField_CurrentStyle(field);
  // The counter ends the loop even if the style search kept finding styles. With a list of 5
  // entries it starts at 6: six styles may be applied, and a failed test after the sixth answers
  // false.
  for (uint32_t steps = MostSteps(); !TextField_TextFitsInBox(field, box); --steps) {
    if (steps == 0) return false;
    style = FindNextStyle(style, false);
    if (style.IsNil()) return false;
    MarkWhole(field, style);
  }
  return true;
}

// A larger style can be measured only once it is applied, so each is tried on the text and the
// previous one marked again if it fails. With sizes 9, 10 and 12, current 9 and base 12: 10 fits
// and becomes the style to return to, 12 does not fit, and 10 is marked again.
void TextField_GrowTextStyleToFit(RAMReference field) {
  const RAMReference base = TextField_TextStyle(field);
  RAMReference style = TextField_CurrentStyle(field);
  const Box box = FormattingBoxOf(field);
  if (SameStyle(style, base) || !NotEmptyBox(box)) return;
  for (uint32_t steps = MostSteps(); steps > 0; --steps) {
    const RAMReference larger = FindNextStyle(style, true);
    if (larger.IsNil()) return;
    MarkWhole(field, larger);
    if (!TextField_TextFitsInBox(field, box)) {
      MarkWhole(field, style);
      return;
    }
    // Marking a style equal to the base removes the mark, so the text is back at its base style
    // here and must not grow past it.
    if (SameStyle(larger, base)) return;
    style = larger;
  }
}

// Shrinking has to run first, because growing assumes the current style fits and tests only the
// larger ones.
void TextField_ResizeStyleToFit(RAMReference field) {
  if ((TextField_FieldFlags(field) & kFieldFitsStyle) == 0) return;
  TextField_ShrinkTextStyleToFit(field);
  TextField_GrowTextStyleToFit(field);
}

void TextField_MakeCouponFit(RAMReference field, RAMReference dropped) {
  if (!Exists(dropped)) return;
  // The field may hold no text object until it is thawed, so the data store is read again
  // afterwards.
  if (TextField_DataStore(field).IsNil()) Send(field, operation_Thaw);
  const RAMReference text = TextField_DataStore(field);
  if (!Exists(text)) return;
  const Box box = FormattingBoxOf(field);
  MakeDroppedTextFit(text, dropped, TextField_CurrentStyle(field), box.right - box.left);
}

// The order matters: the selection is hidden while the old layout still gives its place, and the
// formatter is checked in again at the end of the inner block, before the redraw, the size
// adjustment and the showing of the selection, which may need it themselves.
void TextField_MarkTextRange(RAMReference field, const TextRange* range, RAMReference style) {
  TextRange selected{};
  const bool selection = TextField_SelectedRange(field, &selected);
  // True only when this call did the hiding, so a selection that was already hidden stays hidden
  // at the end.
  const bool shown = selection && TextField_ShowHideSelection(field, false);
  // A style equal to the base style is the base style: no mark.
  if (!style.IsNil() && style != iMarkSameAsContextConstant && SameStyle(style, TextField_TextStyle(field)))
    style = nilObject;
  bool boxOnly = false;
  Box changed{};
  {
    const CheckedOutFormatter formatter(field, false);
    // Has to be read before the mark is stored and the tallest style replaced, since it is
    // compared with the height after the new layout.
    const int32_t heightBefore = formatter ? LineHeightOf(formatter.Formatter()) : 0;
    const TextRange pinned = PinnedSelectionRange(range, HasText_TextLength(field));
    InheritedObjectMethod(kTextFieldClass, field.Value(), kMarkTextRangeOperation,
                          Arguments(HostWord(&pinned), style.Value()));
    if (formatter) {
      // A new style may change the tallest one, and so the line height.
      const RAMReference f = formatter.Formatter();
      TextFormatter_SetTallestStyle(f, FindTallestStyle(f));
      // Marking changes no characters, so the old and new lengths are the same: a range of 3 at
      // position 4 is passed as 4, 3, 3.
      if ((Send(f, operation_Reformat, Arguments(pinned.start, pinned.length, pinned.length, HostWord(&changed))) &
           0xFF) != 0) {
        if (OwnsSelection(field)) InvalidateSelectionPath();
        boxOnly = LineHeightOf(f) == heightBefore;
      }
    }
  }
  // A changed line height moves the lines below the range too, so the box alone would leave them
  // drawn at their old places. A failed layout, a missing formatter and an empty box also redraw
  // the whole content.
  if (boxOnly && NotEmptyBox(changed))
    Send(field, operation_DirtyBox, Arguments(HostWord(&changed)));
  else
    Send(field, operation_DirtyContent);
  Send(field, operation_TextChanged);
  TextField_AdjustSelfAndCard(field);
  if (shown) TextField_ShowHideSelection(field, true);
}

// Sent as an operation instead of called directly, so a field with its own marking method gets the
// call.
void TextField_MarkSelection(RAMReference field, RAMReference style) {
  TextRange selected{};
  if (!TextField_SelectedRange(field, &selected)) return;
  Send(field, kMarkTextRangeOperation, Arguments(HostWord(&selected), style.Value()));
}

namespace {

using native_routine_table::A;
using native_routine_table::P;
using native_routine_table::Ref;
using text_field_code_words::Routine;
using text_field_code_words::TextFieldFittingCode;

// Each entry unpacks the argument words in the order the senders above pack them, the range's
// address before the style, and answers 0 because the routines return nothing.
const Routine kRoutines[] = {
    {"TextField_MarkTextRange",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_MarkTextRange(Ref(s), P<const TextRange>(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {"TextField_MarkSelection",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TextField_MarkSelection(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

}  // namespace

void InstallTextFieldFittingRoutines() { text_field_code_words::RegisterRoutines(kRoutines, &TextFieldFittingCode); }
