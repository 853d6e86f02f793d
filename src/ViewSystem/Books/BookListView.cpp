#include "ViewSystem/Books/BookListView.h"

#include "SystemNumbers.h"

#include "Boot/DeviceIndependent/BootServices.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BookPage.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/ListViews/ListView.h"

#define TAVEL_GENERATED_HEADER "BookListView.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookListView.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookListViewClass == BookListView_);

using namespace books_asking;

uint32_t BookListView_Level(RAMReference page) {
  // A loop of parents ends at the deepest level a contents can show.
  constexpr uint32_t kDeepest = 64;
  uint32_t level = 0;
  for (RAMReference p = BookPage_Parent(page); Exists(p) && level < kDeepest; p = BookPage_Parent(p)) ++level;
  return level;
}

namespace {

using namespace graphics_routines;
using books_code_words::BookListViewCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToShow.Value(), BookListViewCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       if (Exists(iCurrentCard)) ListView_SetList(Ref(s), BookPage_IndexOfPages(iCurrentCard));
       return InheritedFrom(kBookListViewClass, Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookListView_AboutToShow", BookListViewCode(0)},
};

}  // namespace

std::span<const SystemMethod> BookListViewOperations() { return kMethods; }

void EnterBookListViewRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
