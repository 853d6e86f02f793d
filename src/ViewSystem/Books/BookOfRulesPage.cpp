/*
 * Keeps iRuleBookRuleList in step with the rules page on show. About to show, a page turns its
 * source into a rule list and publishes it in that global; about to hide, it clears the global
 * again. The global is shared by all pages of this class, so it describes one page at a time and
 * is nil when the source yields no rules.
 */
#include "ViewSystem/Books/BookOfRulesPage.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/Books/BooksAsking.h"
#include "ViewSystem/Books/BooksCodeWords.h"

#define TAVEL_GENERATED_HEADER "BookOfRulesPage.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BookOfRulesPage.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBookOfRulesPageClass == BookOfRulesPage_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iRuleBookRuleList;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashRules;

using namespace books_asking;

namespace {

constexpr uint32_t kFieldsEnd = _BookOfRulesPage_fixedOffset_ + _BookOfRulesPage_leafSize_;
constexpr ClassNumber kSceneClass{277};

// Guards both accessors below: on an object that is not such a page, reading the source gives nil
// and setting it does nothing, without any report to the caller.
bool HasFields(RAMReference page) { return HasFieldsOf(page, kBookOfRulesPageClass, kFieldsEnd); }

}  // namespace

RAMReference BookOfRulesPage_Source(RAMReference page) {
  return HasFields(page) ? ReadReferenceField(page, _BookOfRulesPage_source_fixedOffset_) : nilObject;
}
void BookOfRulesPage_SetSource(RAMReference page, RAMReference source) {
  if (HasFields(page)) WriteReferenceField(page, _BookOfRulesPage_source_fixedOffset_, source);
}

RAMReference RuleListFromSource(RAMReference source) {
  if (Is(source, kSceneClass)) {
    const RAMReference rules = Ask(source, operation_Rules);
    if (!Exists(rules)) return nilObject;
    const uint32_t entry = Exists(iSystem) && Answers(iSystem, operation_AuthoringMode) ? 2 : 1;
    // The count is checked against the entry wanted, with no falling back: in authoring mode a
    // scene with a single entry gives nil, not entry 1.
    if (Send(rules, operation_Count) < entry) return nilObject;
    return Ask(rules, operation_At, Arguments(entry));
  }
  // The Exists test comes first so that a nil source cannot match an iTrashWindow that is itself
  // still nil.
  if (Exists(source) && Same(source, iTrashWindow)) return iTrashRules;
  return nilObject;
}

namespace {

using namespace graphics_routines;
using books_code_words::BookOfRulesPageCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToHide.Value(), BookOfRulesPageCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const ArgumentWord answer = InheritedFrom(kBookOfRulesPageClass, Ref(s), operation_AboutToHide, a);
       // Cleared only after the inherited operation, which may thus still rely on the list while
       // the page goes away.
       iRuleBookRuleList = nilObject;
       return answer;
     }},
    {operation_NeedsInstallEntry.Value(), BookOfRulesPageCode(1),
     [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_AboutToShow.Value(), BookOfRulesPageCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Set before the inherited operation, so that whatever it prepares for showing already
       // finds this page's rules. A page without a usable source sets nil here, which also drops
       // the list of an earlier page.
       iRuleBookRuleList = RuleListFromSource(BookOfRulesPage_Source(Ref(s)));
       return InheritedFrom(kBookOfRulesPageClass, Ref(s), operation_AboutToShow, a);
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BookOfRulesPage_AboutToHide", BookOfRulesPageCode(0)},
    {"BookOfRulesPage_NeedsInstallEntry", BookOfRulesPageCode(1)},
    {"BookOfRulesPage_AboutToShow", BookOfRulesPageCode(2)},
};

const ImageIndexical kIndexicals[] = {
    {"iRuleBookRuleList", &iRuleBookRuleList},
    {"iTrashRules", &iTrashRules},
};

}  // namespace

std::span<const SystemMethod> BookOfRulesPageOperations() { return kMethods; }

void EnterBookOfRulesPageRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
