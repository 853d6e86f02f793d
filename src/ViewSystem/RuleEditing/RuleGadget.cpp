/*
 * Acts on a tap of a rule gadget according to whether a rule view is already on screen. If one is,
 * the action hides the gadget's own window or announces that one view at a time is allowed, and
 * ends there. If not, it hands the gadget's list and mode to the first rule view in the target
 * window and goes on to the inherited action. FirstRuleView serves RuleBookWindow too, which reads
 * that list and mode when shown.
 */
#include "ViewSystem/RuleEditing/RuleGadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/RuleEditing/RuleEditingAsking.h"
#include "ViewSystem/RuleEditing/RuleEditingCodeWords.h"
#include "ViewSystem/Announcements/Announcement.h"
#include "ViewSystem/RuleEditing/RuleView.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Gadget.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "RuleGadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "RuleGadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kRuleGadgetClass == RuleGadget_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iOnlyOneRuleViewAtATime;

using namespace rule_editing_asking;

namespace {

constexpr uint32_t kFieldsEnd = _RuleGadget_fixedOffset_ + _RuleGadget_leafSize_;
bool HasFields(RAMReference self) { return HasFieldsOf(self, kRuleGadgetClass, kFieldsEnd); }

}  // namespace

// Looks through positions 1 to n in order, so the lowest-numbered rule view wins. A missing window
// counts as empty and gives nil, as does one without a rule view.
RAMReference FirstRuleView(RAMReference window) {
  const uint32_t n = Exists(window) ? Viewable_Count(window) : 0;
  for (uint32_t i = 1; i <= n; ++i) {
    const RAMReference v = Viewable_At(window, i);
    if (Is(v, kRuleViewClass)) return v;
  }
  return nilObject;
}

void RuleGadget_Action(RAMReference gadget) {
  const RAMReference w = Gadget_Target(gadget);
  const RAMReference open = AnnouncementIndexicalValue(iCurrentRuleView);
  if (Exists(open) && Answers(open, operation_OnScreen)) {
    // Played here because this path returns before the inherited action.
    PlaySound(Ask(gadget, operation_Sound));
    // The window is hidden when it is aimed back at this gadget; otherwise the open view belongs
    // elsewhere and is left alone. The class is tested before GadgetWindow_Target, which is thus
    // asked of gadget windows alone.
    if (Exists(w) && Answers(w, operation_OnScreen) && Is(w, kGadgetWindowClass) && Same(GadgetWindow_Target(w), gadget))
      Send(w, operation_Hide);
    else if (Exists(iOnlyOneRuleViewAtATime))
      Send(iOnlyOneRuleViewAtATime, operation_Announce);
    return;
  }
  // Without a list of its own the gadget leaves the view's list and mode as they are, and the
  // inherited action still runs.
  const RAMReference list = HasFields(gadget) ? ReadReferenceField(gadget, _RuleGadget_ruleList_fixedOffset_) : nilObject;
  if (Exists(list) && Exists(w)) {
    const RAMReference view = FirstRuleView(w);
    Send(view, operation_SetList, Arguments(list.Value()));
    // No further size check is needed: a list was found, so HasFields has already held for this
    // gadget. Any nonzero mode is sent as 1, so 2 and 1 mean the same.
    const uint32_t mode = ReadWordField(gadget, _RuleGadget_ruleMode_fixedOffset_);
    Send(view, operation_SetViewMode, Arguments(mode != 0 ? 1u : 0u));
  }
  // Comes after the view is set up, so that a window shown by it takes its name from the new list
  // and mode.
  InheritedFrom(kRuleGadgetClass, gadget, operation_Action);
}

namespace {

using namespace graphics_routines;
using rule_editing_code_words::RuleGadgetCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Action.Value(), RuleGadgetCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       RuleGadget_Action(Ref(s));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"RuleGadget_Action", RuleGadgetCode(0)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> RuleGadgetOperations() { return kMethods; }

namespace {
const ImageIndexical kIndexicals[] = {{"iOnlyOneRuleViewAtATime", &iOnlyOneRuleViewAtATime}};
}  // namespace

void EnterRuleGadgetRoutines() {
  RegisterImageIndexicals(kIndexicals);
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
