/*
 * Adds pages to a book whose items are kept in alphabetical order, and gives access to the three
 * fields this rests on: the item list, the prototype item and the card offset. Adding a page goes
 * from the scene's new card to the copied and named item, then through a temporary sorted list
 * back into the book list, and ends by turning to the item's card. The operations table feeds both
 * the method span and the routine registration, and the name table refers to the same routines by
 * code.
 */
#include "ViewSystem/Books/SortedBookStack.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Cards/StackOfCards.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "SortedBookStack.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SortedBookStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number written by hand in the header must equal the generated one, or the build stops
// here.
static_assert(kSortedBookStackClass == SortedBookStack_);

using namespace books_asking;

namespace {

constexpr uint32_t kFieldsEnd = _SortedBookStack_fixedOffset_ + _SortedBookStack_leafSize_;
// No book list longer than this is sorted again.
constexpr uint32_t kLongestBookList = 100000;

// Guards the field reads and writes below: an object that fails this test is left alone, and
// getters answer 0 for it.
bool HasFields(RAMReference stack) { return HasFieldsOf(stack, kSortedBookStackClass, kFieldsEnd); }

}  // namespace

void SortedBookStack_AddNewPageSorted(RAMReference stack, RAMReference name) {
  if (!Exists(name)) {
    Honk();
    return;
  }
  if (!HasFields(stack)) return;
  const RAMReference scene = StackOfCards_StackScene(stack);
  const RAMReference bookList = ReadReferenceField(stack, _SortedBookStack_bookList_fixedOffset_);
  const RAMReference prototype = ReadReferenceField(stack, _SortedBookStack_prototypeItem_fixedOffset_);
  // Everything needed is checked before the scene is asked for a card, so leaving here changes
  // nothing.
  if (!Exists(scene) || !Exists(bookList) || !Exists(prototype)) return;
  const RAMReference page = Ask(scene, operation_CreateNewCard, Arguments(stack.Value()));
  Send(scene, operation_GoToCardNum, Arguments(1u));
  const RAMReference item = Object_CopyNear(prototype, bookList);
  if (!Exists(item)) return;
  // The name must be set before the item enters the sorted list, since its alphabetical place
  // depends on it.
  Send(item, operation_SetName, Arguments(name.Value()));
  // The list again in alphabetical order, with the new item in its place.
  const RAMReference sorted = Object_NewTransient(kAlphabeticalListClass, 0);
  // The temporary list must not own the items: they are back in bookList when it is destroyed, and
  // have to outlive it.
  Send(sorted, operation_SetOwnsElements, Arguments(0u));
  const uint32_t count = Send(bookList, operation_Count);
  for (uint32_t i = 1; i <= count && i <= kLongestBookList; ++i)
    Send(sorted, kAddSortedOperation, Arguments(Send(bookList, operation_At, Arguments(i))));
  Send(sorted, kAddSortedOperation, Arguments(item.Value()));
  while (Send(bookList, operation_Count) > 0) Send(bookList, operation_Pop);
  // The same list object is emptied and refilled, so the stack's bookList field stays valid
  // without being rewritten.
  const uint32_t total = Send(sorted, operation_Count);
  for (uint32_t i = 1; i <= total; ++i) Send(bookList, operation_AddLast, Arguments(Send(sorted, operation_At, Arguments(i))));
  Object_Destroy(sorted);
  const RAMReference contents = BookStack_TableOfContents(stack);
  // The page goes to the end of the contents, whatever place its item took in the book list.
  if (Exists(contents) && Exists(page)) Send(contents, operation_AddLast, Arguments(page.Value()));
  if (Exists(iScreen)) Send(iScreen, operation_CloseAllWindows);
  // The item's card: the first item's is sortedPageOffset.
  const uint32_t position = Send(bookList, operation_SearchByDirectID, Arguments(item.Value()));
  // Positions count from 1, so 0 means not found; going on would aim at the card before the first
  // item's.
  if (position == 0) return;
  const uint32_t offset = ReadWordField(stack, _SortedBookStack_sortedPageOffset_fixedOffset_);
  // With an offset of 3, the item at position 2 is on card 3 + 2 - 1 = 4.
  Send(scene, operation_GoToCardNum, Arguments(offset + position - 1));
}

namespace {

using namespace graphics_routines;
using books_code_words::SortedBookStackCode;

// The field's offset is a template argument, so each use is a plain function with the signature
// the table wants.
template <uint32_t kOffset>
ArgumentWord Reference(ArgumentWord s, A, uint32_t) {
  return HasFields(Ref(s)) ? ReadReferenceField(Ref(s), kOffset).Value() : 0;
}
template <uint32_t kOffset>
ArgumentWord SetReference(ArgumentWord s, A a, uint32_t) {
  if (HasFields(Ref(s))) WriteReferenceField(Ref(s), kOffset, Ref(a.words[0]));
  return 0;
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_AddNewPageSorted.Value(), SortedBookStackCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       SortedBookStack_AddNewPageSorted(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_BookList.Value(), SortedBookStackCode(0), Reference<_SortedBookStack_bookList_fixedOffset_>},
    {operation_SetBookList.Value(), SortedBookStackCode(1), SetReference<_SortedBookStack_bookList_fixedOffset_>},
    {operation_SortedPageOffset.Value(), SortedBookStackCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return HasFields(Ref(s)) ? ReadWordField(Ref(s), _SortedBookStack_sortedPageOffset_fixedOffset_) : 0;
     }},
    {operation_SetSortedPageOffset.Value(), SortedBookStackCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (HasFields(Ref(s))) WriteWordField(Ref(s), _SortedBookStack_sortedPageOffset_fixedOffset_, W(a.words[0]));
       return 0;
     }},
    {operation_PrototypeItem.Value(), SortedBookStackCode(4), Reference<_SortedBookStack_prototypeItem_fixedOffset_>},
    {operation_SetPrototypeItem.Value(), SortedBookStackCode(5),
     SetReference<_SortedBookStack_prototypeItem_fixedOffset_>},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code ties a name to its routine, not the row: code 6 stands first in both tables. A changed
// code must be changed in both.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"SortedBookStack_AddNewPageSorted", SortedBookStackCode(6)},
    {"SortedBookStack_BookList", SortedBookStackCode(0)},
    {"SortedBookStack_SetBookList", SortedBookStackCode(1)},
    {"SortedBookStack_SortedPageOffset", SortedBookStackCode(2)},
    {"SortedBookStack_SetSortedPageOffset", SortedBookStackCode(3)},
    {"SortedBookStack_PrototypeItem", SortedBookStackCode(4)},
    {"SortedBookStack_SetPrototypeItem", SortedBookStackCode(5)},
};

}  // namespace

std::span<const SystemMethod> SortedBookStackOperations() { return kMethods; }

void EnterSortedBookStackRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
