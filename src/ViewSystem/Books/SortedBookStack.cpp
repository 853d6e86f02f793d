#include "ViewSystem/Books/SortedBookStack.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "SortedBookStack.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "SortedBookStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kSortedBookStackClass == SortedBookStack_);

using namespace books_asking;

namespace {

using namespace graphics_routines;
using books_code_words::SortedBookStackCode;

constexpr uint32_t kFieldsEnd = _SortedBookStack_fixedOffset_ + _SortedBookStack_leafSize_;

bool HasFields(RAMReference stack) { return HasFieldsOf(stack, kSortedBookStackClass, kFieldsEnd); }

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

const native_routine_table::RoutineName kRoutineNames[] = {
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
