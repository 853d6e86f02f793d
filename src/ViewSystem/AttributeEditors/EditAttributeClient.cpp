/*
 * Supplies the default answers of class 63 and ties them to operation numbers and code words. A
 * call reaches a row of kOperations as argument words; the row unpacks them and calls the plain
 * function, or Nothing. The step-list moves ignore the client and work on the one shared chain,
 * iAttributeStepListChain. EnterEditAttributeClientRoutines registers the code and its names,
 * while EditAttributeClientOperations hands out the method table.
 */
#include "ViewSystem/AttributeEditors/EditAttributeClient.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "ViewSystem/AttributeEditors/AttributeEditorsCodeWords.h"
#include "ViewSystem/AttributeEditors/AttributeStepListChain.h"

#define TAVEL_GENERATED_HEADER "EditAttributeClient.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kEditAttributeClientClass == EditAttributeClient_);

bool EditAttributeClient_AcceptEdit(RAMReference, RAMReference, RAMReference, uint32_t) { return true; }

// The next list is looked up before any switch, and that list is the answer even after doIt has
// moved the chain. When there is none the answer is nil, nothing is switched and *window keeps its
// old value, so a caller must test the answer before relying on the window.
RAMReference EditAttributeClient_NextStepList(RAMReference, RAMReference* window, bool doIt) {
  const RAMReference next = AttributeStepListChain_NextList(iAttributeStepListChain);
  if (doIt && !next.IsNil()) {
    const RAMReference now = AttributeStepListChain_SwitchToNextList(iAttributeStepListChain);
    if (window != nullptr) *window = now;
  }
  return next;
}

RAMReference EditAttributeClient_PreviousStepList(RAMReference, RAMReference* window, bool doIt) {
  const RAMReference previous = AttributeStepListChain_PreviousList(iAttributeStepListChain);
  if (doIt && !previous.IsNil()) {
    // The switch answers the window now editing, not a list, so it goes into *window and not into
    // the result.
    const RAMReference now = AttributeStepListChain_SwitchToPreviousList(iAttributeStepListChain);
    if (window != nullptr) *window = now;
  }
  return previous;
}

namespace {

using namespace graphics_routines;
using attribute_editors_code_words::EditAttributeClientCode;

// Shared by the four operations that have no default action; the answer word is 0.
ArgumentWord Nothing(ArgumentWord, A, uint32_t) { return 0; }

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_BeginEdit.Value(), EditAttributeClientCode(0), Nothing},
    {operation_AcceptEdit.Value(), EditAttributeClientCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EditAttributeClient_AcceptEdit(Ref(s), Ref(a.words[0]), Ref(a.words[1]), W(a.words[2])) ? 1 : 0;
     }},
    {operation_NextStepList.Value(), EditAttributeClientCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EditAttributeClient_NextStepList(Ref(s), P<RAMReference>(a.words[0]), (a.words[3] & 0xFF) != 0).Value();
     }},
    {operation_PreviousStepList.Value(), EditAttributeClientCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return EditAttributeClient_PreviousStepList(Ref(s), P<RAMReference>(a.words[0]), (a.words[2] & 0xFF) != 0)
           .Value();
     }},
    {operation_StopEditing.Value(), EditAttributeClientCode(4), Nothing},
    {operation_Confirm.Value(), EditAttributeClientCode(5), Nothing},
    {operation_StartEditing.Value(), EditAttributeClientCode(6), Nothing},
};

constexpr auto kMethods = MethodsOf(kOperations);

// Each name must carry the same code index as its row in kOperations, since the index is all that
// links the two.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"EditAttributeClient_BeginEdit", EditAttributeClientCode(0)},
    {"EditAttributeClient_AcceptEdit", EditAttributeClientCode(1)},
    {"EditAttributeClient_NextStepList", EditAttributeClientCode(2)},
    {"EditAttributeClient_PreviousStepList", EditAttributeClientCode(3)},
    {"EditAttributeClient_StopEditing", EditAttributeClientCode(4)},
    {"EditAttributeClient_Confirm", EditAttributeClientCode(5)},
    {"EditAttributeClient_StartEditing", EditAttributeClientCode(6)},
};

}  // namespace

std::span<const SystemMethod> EditAttributeClientOperations() { return kMethods; }

void EnterEditAttributeClientRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
