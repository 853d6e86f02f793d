/*
 * Runs the opening, closing and putting away of the scene that shows a book's pages. Opening sets
 * the blank title flag from the current card and closing clears it, each before the inherited
 * routine runs. Putting away goes through the stack to the book that was opened: with a book,
 * control passes to the book's own scene and then to the book, and without one the scene steps
 * back. The place name is asked of the stack first.
 */
#include "ViewSystem/Books/BookScene.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/Book.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"
#include "ViewSystem/Cards/Card.h"
#include "ViewSystem/Cards/StackScene.h"
#include "ViewSystem/Scenes/Scene.h"

#define TAVEL_GENERATED_HEADER "BookScene.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookScene.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookSceneClass == BookScene_);

// Filled by name through kIndexicals; BookPage.cpp answers operation_DefaultScene with it.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iBookScene;

using namespace books_asking;

void BookScene_OpenScene(RAMReference scene) {
  // The topic is reset before the scene opens, and the step is skipped when there is no
  // information window.
  if (Exists(iInfoWindow)) Send(iInfoWindow, operation_SetInfoTopic, Arguments(0u));
  const RAMReference card = StackScene_CurrentCard(scene);
  // The flag must be set before the inherited opening so that it is already right while that runs.
  // It is worked out anew at each opening, from the card current at that moment.
  Scene_SetFlag(scene, SceneFlag::kBlankTitle, !Card_Flag(card, CardFlag::kOnePagePerCard));
  InheritedFrom(kBookSceneClass, scene, operation_OpenScene);
}

void BookScene_CloseScene(RAMReference scene) {
  // Cleared first, so the inherited closing already runs with the flag off and nothing carries
  // over to the next opening.
  Scene_SetFlag(scene, SceneFlag::kBlankTitle, false);
  InheritedFrom(kBookSceneClass, scene, operation_CloseScene);
}

void BookScene_PutAway(RAMReference scene) {
  // Stack and book are both fetched before any scene change, so the later steps do not depend on
  // which scene is current.
  const RAMReference stack = StackScene_Stack(scene);
  const RAMReference book = BookStack_Book(stack);
  if (Exists(book)) {
    const RAMReference holder = Ask(book, operation_EnclosingScene);
    // The book's own scene is entered before the book is told to put itself away. A book with no
    // enclosing scene skips the move but still gets the message.
    if (Exists(holder)) Send(holder, operation_GoTo);
    Send(book, operation_PutAway);
    return;
  }
  // With no book to return to, the scene only steps back, and the stack's book field is then set
  // to nil.
  Send(scene, operation_StepBack);
  BookStack_SetBook(stack, nilObject);
}

namespace {

using namespace graphics_routines;
using books_code_words::BookSceneCode;

// The stack's answer, else the scene's inherited one.
ArgumentWord StackOrInherited(ArgumentWord s, OperationNumber operation) {
  // A scene without a stack and a stack that answers nil both fall back on the inherited routine.
  const RAMReference stack = StackScene_Stack(Ref(s));
  const RAMReference answer = Exists(stack) ? Ask(stack, operation) : nilObject;
  return Exists(answer) ? answer.Value() : InheritedFrom(kBookSceneClass, Ref(s), operation);
}

constexpr GraphicsRoutine kOperations[] = {
    {operation_CloseScene.Value(), BookSceneCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookScene_CloseScene(Ref(s));
       return 0;
     }},
    {operation_OpenScene.Value(), BookSceneCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookScene_OpenScene(Ref(s));
       return 0;
     }},
    {operation_PlaceName.Value(), BookSceneCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return StackOrInherited(s, operation_Name); }},
    // The scene's own behaviour: no choices beyond the plain scene's.
    {operation_MakeContentProxyChoices.Value(), BookSceneCode(3),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_RemoveBookmarks.Value(), BookSceneCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_PutAway.Value(), BookSceneCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       BookScene_PutAway(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Slot 5 is taken in neither table, so the numbers here jump from 4 to 6; they must match the
// operations above.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookScene_CloseScene", BookSceneCode(0)}, {"BookScene_OpenScene", BookSceneCode(1)},
    {"BookScene_PlaceName", BookSceneCode(2)},  {"BookScene_MakeContentProxyChoices", BookSceneCode(3)},
    {"BookScene_RemoveBookmarks", BookSceneCode(4)},
    {"BookScene_PutAway", BookSceneCode(6)},
};

const ImageIndexical kIndexicals[] = {
    {"iBookScene", &iBookScene},
};

}  // namespace

std::span<const SystemMethod> BookSceneOperations() { return kMethods; }

void EnterBookSceneRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
