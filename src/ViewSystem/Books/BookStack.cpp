/*
 * Stores what a book's stack knows beyond its cards: the opened book, the table of contents and
 * whether the contents hide page numbers. Each accessor checks class and size before it touches a
 * field, so a read from any other object gives nil or false and a write does nothing. Pages and
 * scenes call these functions directly, while the operation table offers most of them by number.
 */
#include "ViewSystem/Books/BookStack.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "BookStack.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// Ties the handwritten class number to the generated one at compile time, since the checks below
// compare against the former.
static_assert(kBookStackClass == BookStack_);

using namespace books_asking;

namespace {

// The end of this class's own fields, taken from the generated layout, so the size check follows
// when a field is added there.
constexpr uint32_t kStackFieldsEnd = _BookStack_fixedOffset_ + _BookStack_leafSize_;

bool HasFields(RAMReference stack) { return HasFieldsOf(stack, kBookStackClass, kStackFieldsEnd); }

}  // namespace

// Nil has two causes that a caller can't tell apart: the field is empty, or the object is not a
// book stack. BookScene_PutAway treats both as having no book.
RAMReference BookStack_Book(RAMReference stack) {
  return HasFields(stack) ? ReadReferenceField(stack, _BookStack_book_fixedOffset_) : nilObject;
}
// Passing nil is how BookScene_PutAway clears the link to the book.
void BookStack_SetBook(RAMReference stack, RAMReference book) {
  if (HasFields(stack)) WriteReferenceField(stack, _BookStack_book_fixedOffset_, book);
}
RAMReference BookStack_TableOfContents(RAMReference stack) {
  return HasFields(stack) ? ReadReferenceField(stack, _BookStack_tableOfContents_fixedOffset_) : nilObject;
}
// This setter has no entry in the operation table below, so it is reached by a direct call and not
// by operation number.
void BookStack_SetTableOfContents(RAMReference stack, RAMReference contents) {
  if (HasFields(stack)) WriteReferenceField(stack, _BookStack_tableOfContents_fixedOffset_, contents);
}
// The class check comes first in the condition, so the bit is not read from an object without the
// field; such an object answers false, meaning the numbers are shown.
bool BookStack_HidePageNumbersInContents(RAMReference stack) {
  return HasFields(stack) &&
         ReadBitField(stack, TAVEL_BIT_FIELD(_BookStack_hidePageNumbersInContents_fixedOffset_)) != 0;
}
void BookStack_SetHidePageNumbersInContents(RAMReference stack, bool hide) {
  if (HasFields(stack)) WriteBitField(stack, TAVEL_BIT_FIELD(_BookStack_hidePageNumbersInContents_fixedOffset_), hide ? 1 : 0);
}

namespace {

using namespace graphics_routines;
using books_code_words::BookStackCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_TableOfContents.Value(), BookStackCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BookStack_TableOfContents(Ref(s)).Value(); }},
    {operation_Book.Value(), BookStackCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BookStack_Book(Ref(s)).Value(); }},
    {operation_SetBook.Value(), BookStackCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BookStack_SetBook(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_HidePageNumbersInContents.Value(), BookStackCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return BookStack_HidePageNumbersInContents(Ref(s)) ? 1 : 0; }},
    {operation_SetHidePageNumbersInContents.Value(), BookStackCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the argument word counts as the truth value: 0x01 hides the numbers,
       // while 0x100 does not.
       BookStack_SetHidePageNumbersInContents(Ref(s), (a.words[0] & 0xFF) != 0);
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Slot numbers must agree with the operations above. Slots 0 to 9 belong to this class; slot 10
// would give the first word of the sorted book stacks.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookStack_TableOfContents", BookStackCode(0)},
    {"BookStack_Book", BookStackCode(1)},
    {"BookStack_SetBook", BookStackCode(2)},
    {"BookStack_HidePageNumbersInContents", BookStackCode(3)},
    {"BookStack_SetHidePageNumbersInContents", BookStackCode(4)},
};

}  // namespace

std::span<const SystemMethod> BookStackOperations() { return kMethods; }

void EnterBookStackRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
