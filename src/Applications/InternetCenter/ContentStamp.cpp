/*
 * Stamps that stand for another object, the target, and show its image and name. A stamp made for
 * a window of prototypes also remembers that window as its dispenser, so a tap there drops a copy
 * and the prototype stays put. A stamp dropped from a window is offered to the scene's visible
 * list views, and the first whose accepted class fits the target swallows it. MakeContentStamp and
 * RemoveContentStamp cover the life of a stamp in a window, from creation and placing to detaching
 * and destroying.
 */
#include "Applications/InternetCenter/ContentStamp.h"

#include "Applications/InternetCenter/ContentStampListView.h"
#include "Applications/InternetCenter/InternetCenterCodeWords.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/ViewFramework/Viewable.h"

using namespace internet_center_code_words;

namespace {

constexpr uint32_t kFieldsEnd = _ContentStamp_fixedOffset_ + _ContentStamp_leafSize_;

bool HasFields(RAMReference stamp) {
  // An object of the class but too short for these fields is treated as having neither target nor
  // dispenser, and writes to it are dropped.
  return Is(stamp, kContentStampClass) && Object_FixedSize(Object_DirectID(stamp)) >= kFieldsEnd;
}
ArgumentWord Inherited(RAMReference stamp, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return InheritedObjectMethod(kContentStampClass, stamp.Value(), operation, arguments);
}

}  // namespace

RAMReference ContentStamp_Target(RAMReference stamp) {
  return HasFields(stamp) ? ReadReferenceField(stamp, content_stamp_fields::kTarget) : nilObject;
}

void ContentStamp_SetTarget(RAMReference stamp, RAMReference target) {
  if (HasFields(stamp)) WriteReferenceField(stamp, content_stamp_fields::kTarget, target);
}

RAMReference ContentStamp_Dispenser(RAMReference stamp) {
  return HasFields(stamp) ? ReadReferenceField(stamp, content_stamp_fields::kDispenser) : nilObject;
}

void ContentStamp_Init(RAMReference stamp, const NewContentStampParameters* parameters) {
  // The inherited setup receives 0 in place of the parameter record, whose layout belongs to this
  // class.
  Inherited(stamp, operation_Init, Arguments(0u));
  // Without a record the stamp still gets its label settings, but no target, image or name from
  // here.
  if (parameters != nullptr) {
    const RAMReference target(parameters->target);
    if (Exists(target)) {
      const RAMReference image = Ask(target, operation_Image);
      if (Exists(image)) Send(stamp, operation_SetImage, Arguments(image.Value()));
      Send(stamp, operation_CopyName, Arguments(target.Value()));
    }
    // The target is stored even when it does not exist; only the image and name depend on its
    // existence.
    ContentStamp_SetTarget(stamp, target);
    if (HasFields(stamp)) WriteReferenceField(stamp, content_stamp_fields::kDispenser, RAMReference(parameters->dispenser));
  }
  Send(stamp, operation_SetShowLabel, Arguments(1u));
  Send(stamp, operation_SetLabelLoc, Arguments(kContentStampLabelLoc));
}

void ContentStamp_Tap(RAMReference stamp, RAMReference touch) {
  const RAMReference dispenser = ContentStamp_Dispenser(stamp);
  // Having a dispenser is not enough: the stamp must still lie directly in it. One that has been
  // moved elsewhere gets the ordinary tap.
  if (Exists(dispenser) && Same(Viewable_Superview(stamp), dispenser)) {
    Send(dispenser, operation_DropACopy, Arguments(stamp.Value(), touch.Value()));
    return;
  }
  Inherited(stamp, operation_Tap, Arguments(touch.Value()));
}

bool ContentStamp_SwitchContainersWithoutCopying(RAMReference stamp) {
  // A stamp of a window of prototypes always drops a copy: moving the
  // prototype itself would let every provider made from it share it.
  if (Exists(ContentStamp_Dispenser(stamp))) return false;
  const RAMReference target = ContentStamp_Target(stamp);
  // With no target, or a built-in one, the inherited rule decides. Otherwise the stamp itself
  // moves, so that dragging it does not make a second stamp for the same target.
  if (!Exists(target) || Object_NearBuiltIn(target))
    return Yes(uint32_t(Inherited(stamp, operation_SwitchContainersWithoutCopying)));
  return true;
}

void ContentStamp_DroppedFromWindow(RAMReference stamp) {
  const RAMReference scene = CurrentScene();
  const RAMReference target = ContentStamp_Target(stamp);
  if (!Exists(scene) || !Exists(target)) return;
  // Views are counted from 1, and only the scene's direct contents are looked at. The count is
  // taken once, which holds because the loop ends at the first swallow.
  for (uint32_t i = 1, count = Viewable_Count(scene); i <= count; ++i) {
    const RAMReference view = Viewable_At(scene, i);
    if (!Is(view, kContentStampListViewClass) || !Yes(Send(view, operation_Visible))) continue;
    // The view names the class it takes, and the test is made on the target, not on the stamp that
    // carries it.
    if (!Object_Implements(target, ClassNumber{uint16_t(Send(view, operation_SwallowClassNumber))})) continue;
    Send(view, operation_Swallow, Arguments(stamp.Value(), 0u, 1u));
    // One view at most receives the stamp; if none fits, it is left where it is.
    return;
  }
}

void ContentStamp_SafeDestroy(RAMReference stamp) {
  // The reference is cleared first, so the stamp no longer points at its target when it is
  // destroyed.
  ContentStamp_SetTarget(stamp, nilObject);
  Object_Destroy(stamp);
}

RAMReference NewContentStamp(RAMReference target, RAMReference dispenser) {
  // The record lives in this stack frame and is passed by address. Init copies both references out
  // of it during creation and must not keep the pointer.
  const NewContentStampParameters parameters{target.Value(), dispenser.Value()};
  // Stamps are views of the moment: they live in the transient store
  // whatever their targets' stores.
  return Object_NewTransient(kContentStampClass, HostWord(&parameters));
}

void MakeContentStamp(RAMReference prototype, RAMReference window) {
  const RAMReference stamp = NewContentStamp(prototype, window);
  if (!Exists(stamp)) return;
  // The prototype's stamp is fixed in place; taps on it yield copies through the dispenser.
  Send(stamp, operation_SetCanMove, Arguments(0u));
  Viewable_SwitchContainer(stamp, window);
  // The window is told after the stamp is inside, so that its response already takes the new stamp
  // into account.
  Send(window, operation_MovedContents);
}

void RemoveContentStamp(RAMReference stamp) {
  // The stamp leaves its container before it is destroyed, so the window is not left holding a
  // destroyed view.
  Viewable_SwitchContainer(stamp, nilObject);
  ContentStamp_SafeDestroy(stamp);
}

namespace {

using native_routine_table::A;
using native_routine_table::Ref;

constexpr NamedMethod kMethods[] = {
    {operation_DroppedFromWindow.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ContentStamp_DroppedFromWindow(Ref(s));
       return 0;
     },
     "ContentStamp_DroppedFromWindow"},
    {operation_SwitchContainersWithoutCopying.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentStamp_SwitchContainersWithoutCopying(Ref(s)) ? 1 : 0; },
     "ContentStamp_SwitchContainersWithoutCopying"},
    {operation_Tap.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContentStamp_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "ContentStamp_Tap"},
    {operation_Target.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ContentStamp_Target(Ref(s)).Value(); },
     "ContentStamp_Target"},
    {operation_SetTarget.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       ContentStamp_SetTarget(Ref(s), Ref(a.words[0]));
       return 0;
     },
     "ContentStamp_SetTarget"},
    {operation_Init.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The argument word is a host address, the one NewContentStamp passes on, and not an object
       // reference like the other arguments here.
       ContentStamp_Init(Ref(s), HostPointer<const NewContentStampParameters*>(a.words[0]));
       return 0;
     },
     "ContentStamp_Init"},
    {operation_SafeDestroy.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ContentStamp_SafeDestroy(Ref(s));
       return 0;
     },
     "ContentStamp_SafeDestroy"},
};
constexpr auto kEntries = MethodEntries(kMethods, kContentStampFirst);

}  // namespace

std::span<const SystemMethod> ContentStampOperations() { return kEntries; }
void InstallContentStampRoutines() { InstallMethods(kMethods, kContentStampFirst); }
