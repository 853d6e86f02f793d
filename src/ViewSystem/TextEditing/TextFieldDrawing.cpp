/*
 * Draws a text field and works out the box of its label. Drawing runs from back to front: border
 * and background, then the caret, then, clipped to the content, the optional baselines, the text
 * and the fill over a selected range. One checked-out formatter serves both the text and the
 * selection path within a draw. Drawing that is not for the screen gives up the field's ownership
 * of the selection for its duration, so that neither caret nor selected range appears in it.
 */
#include "ViewSystem/TextEditing/TextFieldDrawing.h"

#include "BuildingBlocks/Graphics/Canvas.h"
#include "BuildingBlocks/Graphics/Fills.h"
#include "BuildingBlocks/Graphics/Path.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Geometry.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "ViewSystem/TextEditing/FormatterCheckout.h"
#include "ViewSystem/TextEditing/OneLineFormatter.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextGeometry.h"
#include "ViewSystem/TextEditing/TextSelection.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/TextEditing/ViewableTextContainer.h"

#include "SystemNumbers.h"

namespace {

void FillBoxOnCanvas(const Box& box, uint32_t colour, uint32_t mode) {
  ObjectMethod(CurrentCanvas().Value(), kFillBoxOperation, Arguments(CurrentClip().Value(), &box, colour, mode));
}

// A strip one pixel high one pixel below each baseline, down to the
// content's bottom.
void DrawBaselines(RAMReference formatter, const Box& content) {
  const int32_t step = int32_t(ObjectMethod(formatter.Value(), operation_LineHeight));
  // A step of zero or less would keep the loop below from ending.
  if (step <= 0) return;
  // Coordinates count 256 to the pixel. With a first baseline of 5120 and a step of 4096, strips
  // begin at 5376 and 9472; the next, at 13568, is dropped if the content ends at 10000. A strip
  // starting right at the bottom reaches past it and is left to the clip.
  for (int32_t v = TextFormatter_FirstBaseline(formatter) + 256; v <= content.bottom; v += step)
    FillBoxOnCanvas({content.left, v, content.right, v + 256}, kFieldBaselineColour, kFieldBaselineMode);
}

void InvertRange(RAMReference path) {
  ObjectMethod(CurrentCanvas().Value(), kFillPathOperation,
               Arguments(CurrentClip().Value(), path.Value(), kSelectionColour, kSelectionMode));
}

}  // namespace

void TextField_Draw(RAMReference field) {
  // The border and the background come first: the class's view ancestor
  // stands before its mixins, so the bordered background's drawing is
  // asked for by name of its class.
  DelegatedObjectMethod(BackgroundWithBorder_, field.Value(), operation_Draw);
  const RAMReference clip = CurrentClip();
  // With an empty clip nothing could show, so no formatter is checked out. A nil clip is not an
  // empty one, and drawing goes on.
  if (!clip.IsNil() && !Path_NotEmptyPath(clip)) return;
  if (CurrentCanvas().IsNil()) return;
  const CheckedOutFormatter formatter(field, true);
  if (!formatter) return;
  const RAMReference f = formatter.Formatter();
  // Shares the formatter checked out above and, being declared after it, is released first.
  const CheckedOutSelectionPath selection(field, true, f);
  // The caret comes before the clip: it may reach past the content.
  if (selection.Kind() == SelectionPathKind::kCaret) DrawCaretAt(selection.CaretDot());
  Box content{};
  ObjectMethod(field.Value(), operation_ContentBox, Arguments(HostWord(&content)));
  // The call answers the previous clip, which must be put back on both ways out, or later drawing
  // would stay confined to this field's content.
  const RAMReference saved = IntersectCurrentClip(RAMReference(uint32_t(ObjectMethod(field.Value(), operation_ContentPath))));
  try {
    if ((TextField_FieldFlags(field) & kFieldDrawsBaselines) != 0) DrawBaselines(f, content);
      TextFormatter_DrawClipped(f, true);
    // Comes after the text so that the fill acts on the drawn letters as well.
    if (selection.Kind() == SelectionPathKind::kRange) InvertRange(selection.Path());
  } catch (...) {
    SetCurrentClip(saved);
    throw;
  }
  SetCurrentClip(saved);
}

ArgumentWord TextField_DrawWithLabel(RAMReference field, const ArgumentWords& arguments) {
  const bool forScreen = (arguments.words[0] & 0xFF) != 0;
  if (forScreen || !OwnsSelection(field)) return ViewableTextContainer_DrawWithLabel(field, kTextFieldClass, arguments);
  iTextSelectionOwner = nilObject;
  ArgumentWord answer = 0;
  // A failure is held back until the formatter is destroyed and the ownership restored, then
  // raised again; otherwise a failed drawing would cost the field its selection.
  const RAMReference failure =
      Try([&] { answer = ViewableTextContainer_DrawWithLabel(field, kTextFieldClass, arguments); });
  DestroyFieldFormatter(field);
  iTextSelectionOwner = field;
  if (!failure.IsNil()) Fail(failure);
  return answer;
}

bool TextField_CalcLabelBox(RAMReference field, Box* box) {
  const uint32_t location = uint32_t(ObjectMethod(field.Value(), operation_LabelLoc));
  const bool aligned = TextField_MaxLines(field) == 1 ? (location == kLabelRightOfLastLine || location == kLabelLeftOfLastLine)
                                                      : (location == kLabelRightOfFirstLine || location == kLabelLeftOfFirstLine);
  const RAMReference label(uint32_t(ObjectMethod(field.Value(), operation_Label)));
  const RAMReference style(uint32_t(ObjectMethod(field.Value(), operation_TextStyle, Arguments(uint32_t(kLabelPart)))));
  // Without a label, a style for it or a formatter, the inherited method answers instead, as it
  // does for label places not matched above.
  if (aligned && !label.IsNil() && !style.IsNil()) {
    const CheckedOutFormatter formatter(field, true);
    if (formatter) {
      const int32_t baseline = TextFormatter_FirstBaseline(formatter.Formatter());
      int32_t ascent = 0, descent = 0, height = 0;
      TextStyle_LineMetrics(style, &ascent, &descent, &height);
      const int32_t width = TextWidthInStyle(label, style) + kLabelWidthMargin;
      Box border{};
      ObjectMethod(field.Value(), operation_BorderBox, Arguments(HostWord(&border)));
      // The label stands on the text's first baseline whatever its own style: baseline 5120,
      // ascent 3072 and descent 1024 give a top of 2048 and a bottom of 6144 plus the margin.
      box->top = baseline - ascent;
      box->bottom = baseline + descent + kLabelWidthMargin;
      if (location == kLabelRightOfLastLine) {
        box->left = border.right;
        box->right = border.right + width;
      } else {
        box->right = border.left;
        box->left = border.left - width;
      }
      return false;
    }
  }
  return (InheritedObjectMethod(kTextFieldClass, field.Value(), operation_CalcLabelBox, Arguments(HostWord(box))) &
          0xFF) != 0;
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;
using text_field_code_words::TextFieldDrawingCode;

using text_field_code_words::Routine;

// The position in the table is the slot, so TextField_Draw at index 1 gets system code 20101, and
// reordering entries changes their code words.
const Routine kRoutines[] = {
    {"TextField_DrawWithLabel",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return TextField_DrawWithLabel(Ref(s), a); }},
    {"TextField_Draw",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       TextField_Draw(Ref(s));
       return 0;
     }},
    {"TextField_CalcLabelBox",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return TextField_CalcLabelBox(Ref(s), &native_routine_table::Out<Box>(a.words[0])) ? 1 : 0;
     }},
};

}  // namespace

void InstallTextFieldDrawingRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &TextFieldDrawingCode);
}
