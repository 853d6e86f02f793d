/*
 * Empties the trash, either on request or automatically as items arrive, and tells the rest of the
 * system about it. Both ways go through TrashWindow_EmptyTrash, which gathers the deletable
 * subviews in a temporary list, spares some of them in the automatic case, and hands the remainder
 * to TrashWindow_DiscardTrashItems, directly or by way of a confirmation. That list passes from
 * one function to the next, and whichever one ends the job destroys it. The number of items to
 * keep is stored in a field of the window.
 */
#include "ViewSystem/ControlBar/TrashWindow.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Rules/Rules.h"
#include "Input/Fingerprint.h"
#include "Input/InputQueue.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OutOfMemoryReporting.h"
#include "Underpinnings/Packages/CanPreventReboot.h"
#include "Underpinnings/Packages/PackageRestart.h"
#include "Utilities/QualityAssurance/Quality.h"
#include "ViewSystem/ControlBar/ControlBarCodeWords.h"
#include "ViewSystem/ControlBar/TrashGadget.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Hopping.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/ConfirmationDialog.h"
#include "ViewSystem/Windows/ContainerWindow.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "ViewSystem/Windows/HasButtonInTitleBar.h"
#include "ViewSystem/Windows/WindowsAsking.h"

#define TAVEL_GENERATED_HEADER "ContainerWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TrashWindow.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "TrashWindow.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kTrashWindowClass == TrashWindow_);

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashEnabledRule;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyTrashTrigger;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashInterruptionText;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashImage;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iEmptyCancelChoices;

using namespace windows_asking;

namespace {

// A package's box: throwing one out interrupts communication in progress.
constexpr ClassNumber kStorageBoxClass{319};
// CanAccept's refusal.
constexpr uint32_t kRefuses = 2;
constexpr uint32_t kFieldsEnd = _TrashWindow_fixedOffset_ + _TrashWindow_leafSize_;

uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kTrashWindowClass, self, operation, arguments);
}
// Checks the class as well as the object's size, so the item count is never read or written beyond
// the end of a shorter object.
bool HasFields(RAMReference window) {
  return Is(window, kTrashWindowClass) && Object_FixedSize(Object_DirectID(window)) >= kFieldsEnd;
}

// The window's own scroll arrows are among its subviews but are not
// thrown-away objects.
bool IsArrow(RAMReference window, RAMReference view) {
  for (uint32_t offset : {_ContainerWindow_topArrow_fixedOffset_, _ContainerWindow_bottomArrow_fixedOffset_})
    if (Same(view, ReadReferenceField(window, offset))) return true;
  return false;
}

struct Collecting {
  RAMReference window, list;
};
// Called for each direct subview. Arrows and anything that cannot be deleted together with its
// contents are left out, so they neither get discarded nor use up a place among the kept items.
uint32_t CollectDeletable(RAMReference subview, void* parameters) {
  const auto& collecting = *static_cast<const Collecting*>(parameters);
  if (Exists(subview) && !IsArrow(collecting.window, subview) && Viewable_CanDeleteDeep(subview))
    Send(collecting.list, kAddLastOperation, Arguments(subview.Value()));
  return 0;
}

bool HoldsPackage(RAMReference list) {
  // List entries are numbered from 1 to the count inclusive. An empty list skips the loop and
  // answers false.
  const uint32_t count = Send(list, kCountOperation);
  for (uint32_t i = 1; i <= count; ++i)
    if (Is(Ask(list, operation_At, Arguments(i)), kStorageBoxClass)) return true;
  return false;
}

// Rules keep their enabled flag in their own fields.
bool TrashRuleOn() { return Is(iTrashEnabledRule, kRuleClass) && Rule_Enabled(Object_DirectID(iTrashEnabledRule)); }

}  // namespace

// A window without the field answers 0, which the automatic path treats as keeping nothing.
uint32_t TrashWindow_ItemsToKeep(RAMReference window) {
  return HasFields(window) ? ReadWordField(window, _TrashWindow_itemsToKeep_fixedOffset_) : 0;
}

void TrashWindow_SetItemsToKeep(RAMReference window, uint32_t count) {
  if (HasFields(window)) WriteWordField(window, _TrashWindow_itemsToKeep_fixedOffset_, count);
}

void TrashWindow_EmptyTrash(RAMReference window, bool automatic, bool oneFewer) {
  // The rule governs automatic emptying only; a request from the user goes ahead even when it is
  // off.
  if (automatic && !TrashRuleOn()) return;
  uint32_t keep = 0;
  if (automatic) {
    keep = TrashWindow_ItemsToKeep(window);
    // Leaves room for an item that is still on its way in: with 5 to keep, 4 are spared. The zero
    // test stops the unsigned count from wrapping round to a huge number.
    if (oneFewer && keep != 0) --keep;
  }
  // The list does not own the objects: only discarding destroys them.
  const RAMReference list = ObjectList_NewNonOwningList();
  Collecting collecting{window, list};
  Viewable_ShallowEachSubview(window, CollectDeletable, &collecting);
  // Every pop takes one object off the list and thereby saves it. With 7 collected and 5 to keep,
  // 2 stay on the list to be discarded; with 3 collected, the list runs empty and the loop stops
  // early.
  for (; keep > 0 && Send(list, kCountOperation) > 0; --keep) ObjectList_Pop(list);
  if (Send(list, kCountOperation) == 0) {
    Object_Destroy(list);
    // The user hears that there was nothing to empty, while an automatic pass stays silent.
    if (!automatic) Honk();
    return;
  }
  if (HoldsPackage(list) && !SystemCanReboot()) {
    // An automatic pass must not put up a question, so it gives up, as does a request when no
    // confirmation window exists. Destroying the list leaves its objects in the trash.
    if (automatic || !Exists(iConfirmationWindowPassObject)) {
      Object_Destroy(list);
      return;
    }
    // The list is not destroyed here because it travels with the request as the argument of
    // DiscardTrashItems, which uses it and then destroys it.
    Send(iConfirmationWindowPassObject, operation_PerformWithConfirmationFancyPassObject,
         Arguments(iTrashInterruptionText.Value(), window.Value(), operation_DiscardTrashItems.Value(), list.Value(),
                   iTrashSound.Value(), iTrashImage.Value(), iEmptyCancelChoices.Value(), 0u));
    return;
  }
  TrashWindow_DiscardTrashItems(window, list);
}

void TrashWindow_DiscardTrashItems(RAMReference window, RAMReference list) {
  Dot start{};
  if (Exists(iTrashGadget)) Viewable_Origin(iTrashGadget, &start);
  // A touch is made up at the trash gadget's origin, or at the zero point if there is no gadget,
  // so that the fingerprint shown during the work has a place.
  const TouchInputParameters parameters{0, start, 0, 1};
  const RAMReference input = Object_NewTransient(kTouchInputClass, HostWord(&parameters));
  // The real current touch is set aside and put back at the end. Showing and hiding the
  // fingerprint both happen while the made-up touch is current, and that touch is destroyed only
  // after it has been replaced.
  const RAMReference dispatched = iCurrentTouchInput;
  iCurrentTouchInput = input;
  TouchInput_ShowFingerprint();
  if (Exists(list)) {
    // The contents go before the list: the list does not own them, so destroying it first would
    // lose the only record of what to discard.
    ObjectList_DestroyContents(list);
    Object_Destroy(list);
  }
  // Notified after the objects are gone, so the gadget looks at the trash in its emptied state.
  const RAMReference target = GadgetWindow_Target(window);
  if (Exists(target)) Send(target, operation_TargetChanged);
  if (Exists(iEmptyTrashTrigger)) Send(iEmptyTrashTrigger, kPostTriggerOperation, Arguments(nilObject.Value()));
  AttemptRecovery();
  TouchInput_HideFingerprint();
  iCurrentTouchInput = dispatched;
  Object_Destroy(input);
}

void TrashWindow_MovedContents(RAMReference window, RAMReference item) {
  // Read once, so that the inherited step runs exactly once, before or after, even if the count
  // changes meanwhile. When nothing is kept, emptying can destroy the item itself, so the
  // inherited step must see it first.
  const bool keepsNone = TrashWindow_ItemsToKeep(window) == 0;
  if (keepsNone) Inherited(window, operation_MovedContents, Arguments(item.Value()));
  // The last argument is true while the item is not yet directly inside the window. One fewer old
  // item is then spared, and the total comes out right once it arrives.
  TrashWindow_EmptyTrash(window, true, !Same(Viewable_Superview(item), window));
  if (!keepsNone) Inherited(window, operation_MovedContents, Arguments(item.Value()));
}

namespace {

using namespace graphics_routines;
using control_bar_code_words::TrashWindowCode;

// In slot order (the count's accessors are the field's own).
constexpr GraphicsRoutine kOperations[] = {
    {operation_MovedContents.Value(), TrashWindowCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TrashWindow_MovedContents(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_ChangedContents.Value(), TrashWindowCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The title bar button follows the contents: it is shown while the window holds something
       // and hidden when it is empty.
       HasButtonInTitleBar_SetButtonIsShowing(Ref(s), !ContainerWindow_Empty(Ref(s)));
       Inherited(Ref(s), operation_ChangedContents, Arguments(a.words[0], a.words[1]));
       return 0;
     }},
    {operation_ContentsInTransit.Value(), TrashWindowCode(2), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 1; }},
    {operation_CanAccept.Value(), TrashWindowCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Something that cannot be deleted is refused at the door, since CollectDeletable would
       // pass it over and it would stay in the trash through every emptying.
       if (!Viewable_CanDeleteDeep(Ref(a.words[0]))) return kRefuses;
       return Inherited(Ref(s), operation_CanAccept, Arguments(a.words[0], a.words[1]));
     }},
    {operation_Clear.Value(), TrashWindowCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // A request from the user: the number of items to keep is ignored, and an empty trash is
       // answered with a honk.
       TrashWindow_EmptyTrash(Ref(s), false, false);
       return 0;
     }},
    {operation_DiscardTrashItems.Value(), TrashWindowCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       TrashWindow_DiscardTrashItems(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"TrashWindow_MovedContents", TrashWindowCode(0)},
    {"TrashWindow_ChangedContents", TrashWindowCode(1)},
    {"TrashWindow_ContentsInTransit", TrashWindowCode(2)},
    {"TrashWindow_CanAccept", TrashWindowCode(3)},
    {"TrashWindow_Clear", TrashWindowCode(4)},
    {"TrashWindow_DiscardTrashItems", TrashWindowCode(5)},
};

// Ties each name to the variable it fills. The trash window and its sound are registered here as
// well, although they are not defined among the variables above.
const ImageIndexical kIndexicals[] = {
    {"iTrashWindow", &iTrashWindow},
    {"iTrashSound", &iTrashSound},
    {"iTrashEnabledRule", &iTrashEnabledRule},
    {"iEmptyTrashTrigger", &iEmptyTrashTrigger},
    {"iTrashInterruptionText", &iTrashInterruptionText},
    {"iTrashImage", &iTrashImage},
    {"iEmptyCancelChoices", &iEmptyCancelChoices},
};

}  // namespace

std::span<const SystemMethod> TrashWindowOperations() { return kMethods; }

void EnterTrashRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
  // The gadget's routines are entered along with the window's, so one call sets up both.
  EnterTrashGadgetRoutines();
}
