/*
 * Shapes body text around the mail label of the card it lies on. The format, the line limit and
 * the highlight each ask BodyField_NearbyMailLabel first, so they agree on whether there is a
 * label, and a nil answer leaves the plain rectangular behaviour. The minimum height does not
 * depend on the label: it comes from the boxes of the card and the field. Nothing is remembered
 * between calls, so a label that appears or goes counts from the next call on.
 */
#include "ViewSystem/TextEditing/BodyField.h"

#include <algorithm>
#include <climits>

#include "BuildingBlocks/Graphics/Path.h"
#include "BuildingBlocks/Graphics/PathOperations.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextField.h"
#include "ViewSystem/TextEditing/TextFieldCaret.h"
#include "ViewSystem/TextEditing/TextFieldCodeWords.h"
#include "ViewSystem/TextEditing/TextFieldLayout.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "BodyField.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBodyFieldClass == BodyField_);

namespace {

// The message card, which the mail application above this layer defines.
constexpr ClassNumber kMessageCardClass{543};

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

ArgumentWord Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return ObjectMethod(object.Value(), operation, arguments);
}

Box BoxOf(RAMReference view, OperationNumber operation) {
  Box box{};
  // The view writes its answer through the address of the local box, which was zeroed first so
  // that a view that writes nothing yields an empty box.
  Send(view, operation, Arguments(HostWord(&box)));
  return box;
}

RAMReference EnclosingCard(RAMReference field) {
  const RAMReference card(uint32_t(Send(field, operation_EnclosingCard)));
  return Exists(card) ? card : nilObject;
}

}  // namespace

RAMReference BodyField_NearbyMailLabel(RAMReference field) {
  const RAMReference card = EnclosingCard(field);
  if (card.IsNil() || !Object_Implements(card, kMessageCardClass)) return nilObject;
  const RAMReference label(uint32_t(Send(card, operation_MailLabel)));
  // The yes or no is in the low byte of the answer, hence the mask. A label the card names but
  // does not hold as a subview counts as none.
  if (!Exists(label) || (Send(label, operation_IsSubviewOf, Arguments(card.Value())) & 0xFF) == 0) return nilObject;
  return label;
}

int32_t BodyField_MinimumHeight(RAMReference field) {
  const int32_t inherited = int32_t(uint32_t(InheritedObjectMethod(kBodyFieldClass, field.Value(), operation_MinimumHeight)));
  const RAMReference card = EnclosingCard(field);
  // Without a card there is nothing to reach down to, so the inherited height stands, raised to 0
  // if negative.
  if (card.IsNil()) return std::max(inherited, 0);
  const Box content = BoxOf(field, operation_ContentBox), layout = BoxOf(field, operation_LayoutBox);
  const Box cardContent = BoxOf(card, operation_ContentBox);
  // The card's minimum height loses the distance from the card's content top to the field's, and
  // the margin below the field's content. With a card minimum of 100000, a field starting 20000
  // down and a margin of 1000, reach is 79000, which wins over an inherited 60000.
  const int32_t reach = int32_t(uint32_t(Send(card, operation_MinimumHeight))) - (content.top - cardContent.top) -
                        (layout.bottom - content.bottom);
  return std::max(inherited, reach);
}

bool BodyField_RectangularFormat(RAMReference field) { return BodyField_NearbyMailLabel(field).IsNil(); }

void BodyField_LimitFormatBounds(RAMReference field, RAMReference formatter, uint32_t line, Box* box) {
  const RAMReference label = BodyField_NearbyMailLabel(field);
  if (label.IsNil() || box == nullptr || line == 0) return;
  const Box border = BoxOf(label, operation_BorderBox);
  const int32_t labelLeft = border.left - kLabelClearance;
  const LineRange range{line - 1, 1};
  Box lineBox{};
  Send(formatter, operation_UnpinnedLineRangeToBox, Arguments(HostWord(&range), HostWord(&lineBox)));
  // With the label's border at 20512, labelLeft is 20000 and the shortest line must start left of
  // 11808. The line must also pass 20000 and begin above the label's bottom; one that ends exactly
  // at 20000 is left alone, as is a box whose right is 11808 or less.
  if (lineBox.left < labelLeft - kShortestLineBeforeLabel && labelLeft < lineBox.right && lineBox.top < border.bottom &&
      labelLeft - kShortestLineBeforeLabel < box->right)
    box->right = labelLeft;
}

void BodyField_LeaveOutLabel(RAMReference field, RAMReference highlight) {
  if (!Exists(highlight)) return;
  const RAMReference label = BodyField_NearbyMailLabel(field);
  if (label.IsNil()) return;
  Box cut = BoxOf(label, operation_BoundsBox);
  // Only the top is opened upward; the label's left and right still bound the cut, so highlight on
  // either side of it remains.
  cut.top = INT32_MIN;
  // The highlight is both operand and result, so the caller's path itself is changed.
  DiffPath(highlight, highlight, NewBoxPath(&cut));
}

namespace {

RAMReference CheckOutSelectionPath(RAMReference field, ArgumentWord shownOnly, RAMReference formatter, uint32_t* kind,
                                   Dot* caretDot) {
  uint32_t own = 0;
  // A caller may pass null for the kind, but the test below needs the answer, so a local stands in
  // for it.
  uint32_t* const answered = kind != nullptr ? kind : &own;
  const RAMReference path(uint32_t(InheritedObjectMethod(
      kBodyFieldClass, field.Value(), operation_CheckOutSelectionPath,
      Arguments(shownOnly, formatter.Value(), HostWord(answered), HostWord(caretDot)))));
  // Only a range's path is trimmed; paths of other kinds are returned as inherited.
  if (*answered == uint32_t(SelectionPathKind::kRange)) BodyField_LeaveOutLabel(field, path);
  return path;
}

using native_routine_table::Ref;
using text_field_code_words::Routine;
using A = const ArgumentWords&;

template <typename T>
T* P(ArgumentWord word) {
  return reinterpret_cast<T*>(uintptr_t(word));
}

const Routine kRoutines[] = {
    {"BodyField_MinimumHeight",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BodyField_MinimumHeight(Ref(s))); }},
    {"BodyField_CanExtendBottom", [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {"BodyField_CheckOutSelectionPath",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CheckOutSelectionPath(Ref(s), a.words[0], Ref(a.words[1]), P<uint32_t>(a.words[2]), P<Dot>(a.words[3]))
           .Value();
     }},
    {"BodyField_LimitFormatBounds",
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BodyField_LimitFormatBounds(Ref(s), Ref(a.words[0]), uint32_t(a.words[1]), P<Box>(a.words[2]));
       return 0;
     }},
    {"BodyField_RectangularFormat",
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BodyField_RectangularFormat(Ref(s)) ? 1 : 0; }},
};

}  // namespace

void InstallBodyFieldRoutines() {
  text_field_code_words::RegisterRoutines(kRoutines, &text_field_code_words::BodyFieldCode);
}
