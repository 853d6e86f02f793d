/*
 * Fills the book of rules with a page for each scene that has rules, at the moment the stack is
 * about to show. The scene list is walked in order, scenes already covered are skipped, and a copy
 * of the prototype page is given its source and name before it joins the stack and the contents.
 * The page's source is the link that matters: it is what the search for an existing page compares,
 * which makes repeated showings add nothing twice. Pages are only added here, so one whose scene
 * has since lost its rules stays.
 */
#include "ViewSystem/Books/BookOfRulesStack.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/TextMapping.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "ViewSystem/Books/BookOfRulesPage.h"
#include "ViewSystem/Books/BookStack.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "BookOfRulesStack.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookOfRulesStack.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookOfRulesStackClass == BookOfRulesStack_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iSceneIndexicalList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPrototypeBookOfRulesPage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iRulesPageText;

using namespace books_asking;

// Looks through the contents one by one. An entry that is not a rules page has a nil source, so it
// does not match a real scene; the scene passed in should therefore not be nil, which AddRulePages
// makes sure of before it calls.
bool BookOfRulesStack_RulePageForSceneExists(RAMReference stack, RAMReference scene) {
  const RAMReference contents = BookStack_TableOfContents(stack);
  if (!Exists(contents)) return false;
  const uint32_t n = Send(contents, operation_Count);
  for (uint32_t i = 1; i <= n; ++i)
    if (Same(BookOfRulesPage_Source(Ask(contents, operation_At, Arguments(i))), scene)) return true;
  return false;
}

void BookOfRulesStack_AddRulePages(RAMReference stack) {
  const RAMReference contents = BookStack_TableOfContents(stack);
  // All three are needed before the first copy is made; if one is nil, the stack shows with the
  // pages it already has.
  if (!Exists(iSceneIndexicalList) || !Exists(contents) || !Exists(iPrototypeBookOfRulesPage)) return;
  const uint32_t n = Send(iSceneIndexicalList, operation_Count);
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference scene = Ask(iSceneIndexicalList, operation_At, Arguments(i));
    if (!Exists(scene) || !Exists(Ask(scene, operation_Rules))) continue;
    // Asked anew for each scene, so a scene listed twice gets one page: the second time round, the
    // page just appended is found.
    if (BookOfRulesStack_RulePageForSceneExists(stack, scene)) continue;
    const RAMReference page = Object_CopyNear(iPrototypeBookOfRulesPage, scene);
    if (!Exists(page)) continue;
    // The source has to be set for the page to count as this scene's; without it the next showing
    // would add another page for the same scene.
    BookOfRulesPage_SetSource(page, scene);
    if (Exists(iRulesPageText)) {
      // Each page gets its own copy of the name, because the mapping works on the text for one
      // particular scene and would otherwise alter the text the other pages start from.
      const RAMReference name = Object_CopyNear(iRulesPageText, page);
      if (Exists(iStandardTextMapping)) TextMapping_MapText(iStandardTextMapping, name, scene);
      Send(page, operation_SetName, Arguments(name.Value()));
    }
    Send(page, operation_MoveToStack, Arguments(stack.Value()));
    // Joining the stack and being listed in the contents are separate steps. This one makes the
    // page visible to RulePageForSceneExists, which searches the contents and not the stack.
    Send(contents, operation_AddLast, Arguments(page.Value()));
  }
}

namespace {

using namespace graphics_routines;
using books_code_words::BookOfRulesStackCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToShowStack.Value(), BookOfRulesStackCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The inherited work comes first and its answer is dropped; the operation answers 0 whether
       // or not pages were added.
       InheritedFrom(kBookOfRulesStackClass, Ref(s), operation_AboutToShowStack, a);
       BookOfRulesStack_AddRulePages(Ref(s));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookOfRulesStack_AboutToShowStack", BookOfRulesStackCode(0)},
};

// The names under which the three globals are registered; while one of them is nil, AddRulePages
// either does nothing or, for iRulesPageText, leaves the page with the name its prototype gave it.
const ImageIndexical kIndexicals[] = {
    {"iSceneIndexicalList", &iSceneIndexicalList},
    {"iPrototypeBookOfRulesPage", &iPrototypeBookOfRulesPage},
    {"iRulesPageText", &iRulesPageText},
};

}  // namespace

std::span<const SystemMethod> BookOfRulesStackOperations() { return kMethods; }

void EnterBookOfRulesStackRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
