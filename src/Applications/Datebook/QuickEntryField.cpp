/*
 * Lays out a text field that leaves room for a time at its left, and ends the task view's quick
 * entry when the field is deactivated. The layout works from the content box and the height of a
 * standard text style, and answers a box one line high. Both behaviours sit in one operation
 * table, which serves the class's method list and the registration of its native routines alike.
 */
#include "Applications/Datebook/QuickEntryField.h"

#include "Applications/Datebook/DatebookMethods.h"
#include "Applications/Datebook/DatebookViewAsking.h"
#include "Applications/Datebook/DatebookViewCodeWords.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/TextEditing/TextStyle.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"

#include "SystemNumbers.h"

#define TAVEL_GENERATED_HEADER "QuickEntryField.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kQuickEntryFieldClass == QuickEntryField_);

namespace {

using namespace datebook_view_asking;

constexpr uint32_t kLineStyle = 7;


// The height of one line: ascent, descent and 0x200 of the standard style.
int32_t LineHeight() {
  RAMReference style = nilObject;
  // When the style list is absent or has fewer than seven entries, the style stays nil, the text
  // height counts as 0 and a line is just 0x200 high.
  if (Exists(iStandardTextStyleIndexicalList) && list_calls::Count(iStandardTextStyleIndexicalList) >= kLineStyle)
    style = Object_DirectID(list_calls::At(iStandardTextStyleIndexicalList, kLineStyle));
  const int32_t text = Exists(style) ? TextStyle_Ascent(style) + TextStyle_Descent(style) : 0;
  return text + 0x200;
}

}  // namespace

void QuickEntryField_TextFormattingBoxes(RAMReference self, Box* box, Box* second) {
  Box content{};
  Viewable_ContentBox(self, &content);
  // The content box's bottom plays no part. A content box from 0 to 0x14000 across gives a line
  // from 0x9B00 to 0x13E00.
  const Box made{content.left + kQuickEntryTimeRoom, content.top, content.right - 0x200, content.top + LineHeight()};
  if (box) *box = made;
  if (second) *second = made;
}

namespace {

using namespace native_routine_table;
using datebook_methods::NamedMethod;

constexpr CodeWord FieldCode(uint32_t slot) { return datebook_view_code_words::kQuickEntryField.Word(slot); }

constexpr NamedMethod kOperations[] = {
    {operation_Deactivate,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited deactivation runs before the task view is told to stop, and its answer is
       // what the caller gets.
       const ArgumentWord answer = InheritedObjectMethod(kQuickEntryFieldClass, s, operation_Deactivate, a);
       const RAMReference view = ReadReferenceField(Ref(s), _QuickEntryField_taskView_fixedOffset_);
       if (Exists(view)) ObjectMethod(view.Value(), operation_StopQuickEntry);
       return answer;
     },
     "QuickEntryField_Deactivate"},
    {operation_TextFormattingBoxes,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return QuickEntryField_TextFormattingBoxes(Ref(s), P<Box>(a.words[0]), P<Box>(a.words[1])), 0;
     },
     "QuickEntryField_TextFormattingBoxes"},
};
static_assert(std::size(kOperations) <= datebook_view_code_words::kQuickEntryField.Size());

}  // namespace

std::span<const SystemMethod> QuickEntryFieldOperations() {
  static constexpr auto entries = datebook_methods::Entries(kOperations, FieldCode(0));
  return entries;
}

void InstallQuickEntryFieldRoutines() { datebook_methods::Register(kOperations, FieldCode(0)); }
