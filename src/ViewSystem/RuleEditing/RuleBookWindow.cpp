/*
 * Readies the rule book's window for showing and chooses the help it offers. AboutToShow reads the
 * list and mode of the window's first rule view, so those must be set beforehand, as
 * RuleGadget_Action does. From them it makes the window's name and, where the present target will
 * not serve, picks a gadget to aim at, then runs the inherited showing. Info prefers the current
 * scene's own rules help to the inherited answer.
 */
#include "ViewSystem/RuleEditing/RuleBookWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Text/Text.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Books/BookOfRulesPage.h"
#include "ViewSystem/RuleEditing/RuleEditingAsking.h"
#include "ViewSystem/RuleEditing/RuleEditingCodeWords.h"
#include "ViewSystem/RuleEditing/RuleGadget.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/RuleEditing/RuleView.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/Windows/Gadget.h"

#define TAVEL_GENERATED_HEADER "RuleBookWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kRuleBookWindowClass == RuleBookWindow_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iCtrlBarRulesText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iOrvikLampGadget;

using namespace rule_editing_asking;
using rule_editing_code_words::RuleBookWindowCode;

void RuleBookWindow_AboutToShow(RAMReference window) {
  const RAMReference view = FirstRuleView(window);
  const RAMReference list = Ask(view, operation_List);
  {
    // Holds to the end of this block, so it covers the naming but not the choice of target or the
    // inherited showing.
    DirtyingSuspended quiet;
    // The getters answer copies of the names, which are ours.
    RAMReference name = Answers(view, operation_ViewMode) ? Ask(list, operation_Name) : Ask(iCurrentScene, operation_Name);
    // An unnamed list or scene gets an empty text, so the title is then just the appended word.
    // The text is tested again below because making one may fail too.
    if (!Exists(name)) name = NewText();
    if (Exists(name)) {
      // Appending changes the text in place, which is allowed because it is a copy and not the
      // list's or scene's own name.
      if (Exists(iCtrlBarRulesText)) Send(name, kAppendTextOperation, Arguments(iCtrlBarRulesText.Value()));
      Send(window, operation_SetName, Arguments(name.Value()));
      Object_Destroy(name);
    }
  }
  const RAMReference target = Ask(window, operation_Target);
  // A target that exists but is off screen is replaced as well.
  if (!Exists(target) || !Answers(target, operation_OnScreen)) {
    // The list is tested first, so a view without one gets the lamp gadget instead of being
    // compared with the trash rules.
    const RAMReference gadget = Exists(list) && Same(list, iTrashRules) ? iTrashGadget : iOrvikLampGadget;
    Send(window, operation_SetTarget, Arguments(gadget.Value()));
  }
  // Comes last so that the inherited showing finds the name and target already settled.
  InheritedFrom(kRuleBookWindowClass, window, operation_AboutToShow);
}

// Looks up the current scene on each call, so the answer follows a change of scene. Missing
// additions and an empty help field both lead to the inherited answer.
RAMReference RuleBookWindow_Info(RAMReference window) {
  const RAMReference additions = Scene_ExistingAdditions(AnnouncementIndexicalValue(iCurrentScene));
  const RAMReference help = Exists(additions) ? SceneAdditions_Field(additions, AdditionsField::kRulesHelp) : nilObject;
  if (Exists(help)) return help;
  return RAMReference(InheritedFrom(kRuleBookWindowClass, window, operation_Info));
}

namespace {

using namespace graphics_routines;

constexpr GraphicsRoutine kOperations[] = {
    {operation_AboutToShow.Value(), RuleBookWindowCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleBookWindow_AboutToShow(Ref(s));
       return 0;
     }},
    {operation_Info.Value(), RuleBookWindowCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return RuleBookWindow_Info(Ref(s)).Value(); }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"RuleBookWindow_AboutToShow", RuleBookWindowCode(0)},
    {"RuleBookWindow_Info", RuleBookWindowCode(1)},
};

// Enters the two globals under these names, by which the registered indexicals can be searched.
const ImageIndexical kIndexicals[] = {
    {"iCtrlBarRulesText", &iCtrlBarRulesText},
    {"iOrvikLampGadget", &iOrvikLampGadget},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> RuleBookWindowOperations() { return kMethods; }

void EnterRuleBookWindowRoutines() {
  RegisterImageIndexicals(kIndexicals);
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
