/*
 * Finds the next free-standing place for a book beside a bookstand and moves the book there. The
 * place comes from counting the other books in the bookstand's superview and asking the bookstand
 * for the desk position of that index.
 */
#include "ViewSystem/Books/Bookstand.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/Book.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "Bookstand.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Bookstand.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookstandClass == Bookstand_);

using namespace books_asking;

Dot Bookstand_NextBookPosition(RAMReference bookstand, RAMReference book) {
  const RAMReference place = Viewable_Superview(bookstand);
  // Doubles as the index of the new position: with three books in the place, one of them the book
  // being placed, the count is 2. Leaving the book itself out gives the same index whether or not
  // it already lies there.
  uint32_t others = 0;
  if (Exists(place)) {
    const uint32_t n = Viewable_Count(place);
    for (uint32_t i = 1; i <= n; ++i)
      if (const RAMReference v = Viewable_At(place, i); Is(v, kBookClass) && !Same(v, book)) ++others;
  }
  // Starts at zero and is filled in by the bookstand through the address passed.
  Dot dot{};
  Send(bookstand, operation_DeskPosition, Arguments(others, HostWord(&dot)));
  return dot;
}

void Bookstand_InstallInto(RAMReference bookstand, RAMReference book) {
  const RAMReference place = Viewable_Superview(bookstand);
  // A bookstand in no view has no place to offer, so the book stays where it is.
  if (!Exists(place) || !Exists(book)) return;
  const Dot at = Bookstand_NextBookPosition(bookstand, book);
  Send(book, operation_SwitchContainer, Arguments(place.Value()));
  // The origin is set after the move, so the grid position stands whatever the change of container
  // did to it.
  SetOrigin(book, at);
}

namespace {

using namespace graphics_routines;
using books_code_words::BookstandCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_InstallInto.Value(), BookstandCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Bookstand_InstallInto(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_NextBookPosition.Value(), BookstandCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[1]) = Bookstand_NextBookPosition(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Slots 0 to 9 are this class's; slot 10 would be the first word of the book stacks.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Bookstand_InstallInto", BookstandCode(0)},
    {"Bookstand_NextBookPosition", BookstandCode(1)},
};

}  // namespace

std::span<const SystemMethod> BookstandOperations() { return kMethods; }

void EnterBookstandRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
