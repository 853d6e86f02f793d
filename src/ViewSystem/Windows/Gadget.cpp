/*
 * Implements a control that stands for a target object, usually a window, and moves things into
 * and out of it. System operations enter through kOperations, whose small adapters unpack the
 * argument words and call the Gadget_ functions; what a function does not settle itself goes on to
 * the inherited method. The functions share the gadget's target reference and its flag bits, both
 * read through accessors that first check that the object has those fields. Swallow puts an item
 * into the target, Press takes one out onto the screen, and TargetChanged picks the picture that
 * matches the result. EnterGadgetRoutines has to register the tables before the operations can be
 * reached by their codes.
 */
#include "ViewSystem/Windows/Gadget.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Input/TouchInput.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/Window.h"
#include "ViewSystem/Windows/DirtyScopes.h"
#include "ViewSystem/Windows/WindowsAsking.h"
#include "ViewSystem/Windows/WindowsCodeWords.h"

// The macro names the generated header that the include after it brings in, so each define and its
// include have to stay together and in this order.
#define TAVEL_GENERATED_HEADER "Gadget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Gadget.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CanBeWindowTarget.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class numbers written by hand in Gadget.h must agree with the generated ones; a mismatch
// stops the build here instead of sending class tests astray at run time.
static_assert(kGadgetClass == Gadget_ && kCanBeWindowTargetClass == CanBeWindowTarget_);

// Constant initialisation means these references are ready before any dynamic initialiser runs.
// Their addresses are handed out by name through kIndexicals below.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDeskAccessoryWindow;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iCantLeaveStoreroom;

namespace {

using namespace windows_asking;

using namespace windows_scopes;

// The classes a gadget asks about, by number: they come with other modules.
constexpr ClassNumber kStorageBoxClass{319};
constexpr ClassNumber kContainerWindowClass{239};
constexpr ClassNumber kGadgetWindowClass{120};
// Swallow's answers.
constexpr uint32_t kNotTaken = 0;
constexpr uint32_t kTaken = 1;
// Differs from kNotTaken in that the search for a taker ends here: Gadget_Swallow passes it on at
// once when the inherited method gives it.
constexpr uint32_t kRefused = 2;
// The longest walk through a window's contents.
constexpr uint32_t kLongestWalk = 4096;

// A flag's place within the object: the offset of its byte and the bit inside that byte, in the
// form ReadBitField and WriteBitField take them. One TAVEL_BIT_FIELD supplies both members.
struct BitPlace {
  uint32_t offset;
  uint32_t bit;
};
// Each flag's byte and its bit as the bit accessors count it, from the
// least significant end (the header counts from the most significant).
constexpr BitPlace kFlagPlaces[] = {
    {TAVEL_BIT_FIELD(_Gadget_canSwallow_fixedOffset_)},    {TAVEL_BIT_FIELD(_Gadget_pullOut_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Gadget_pullOutCopy_fixedOffset_)},   {TAVEL_BIT_FIELD(_Gadget_showOccupied_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Gadget_useStarburst_fixedOffset_)},  {TAVEL_BIT_FIELD(_Gadget_setTarget_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Gadget_useScaledText_fixedOffset_)}, {TAVEL_BIT_FIELD(_Gadget_acceptTools_fixedOffset_)},
    {TAVEL_BIT_FIELD(_Gadget_acceptStationery_fixedOffset_)},
};
// The offset just past the gadget's own fields. An object with a smaller fixed size cannot hold
// all of them.
constexpr uint32_t kGadgetFieldsEnd = _Gadget_fixedOffset_ + _Gadget_leafSize_;

// The option key as the system intrinsic answers it.
bool OptionKeyDown() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
// Runs the method that Gadget overrides. Sending the same operation to self instead would come
// back to the method here and recurse.
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kGadgetClass, self, operation, arguments);
}
// The class test alone is not enough, because a field read past the end of a short object would
// touch foreign memory. So the fixed size of the object behind the reference is compared as well.
bool HasGadgetFields(RAMReference object) {
  return Is(object, kGadgetClass) && Object_FixedSize(Object_DirectID(object)) >= kGadgetFieldsEnd;
}
// The announcement is a global that may not be filled in, hence the test before sending.
void Announce(RAMReference announcement) {
  if (Exists(announcement)) Send(announcement, operation_Announce);
}
void SetHighlighted(RAMReference view, bool on) { Send(view, operation_SetHighlighted, Arguments(on ? 1u : 0u)); }

// The object a press pulls out of the target: its last movable subview,
// storage boxes passed over outside the storeroom (storageSkipped tells).
// The storeroom is the boot's, which the views cannot see: until it comes
// down to them every press counts as outside it.
RAMReference ObjectToPullOut(RAMReference target, bool* storageSkipped) {
  // Decides whether storage boxes may be pulled out; as false it makes the walk pass over each one
  // it meets.
  const bool inStoreroom = false;
  uint32_t steps = 0;
  // Subviews are counted from 1, so the walk runs from Count down to 1. With a storage box at 3,
  // an immovable view at 2 and a movable one at 1, it sets storageSkipped, passes 2 and answers
  // the view at 1. The step limit bounds the walk even if the count is absurdly large.
  for (uint32_t i = Viewable_Count(target); i >= 1 && steps < kLongestWalk; --i, ++steps) {
    const RAMReference candidate = Viewable_At(target, i);
    if (!Exists(candidate)) continue;
    // This test comes before CanMove so that a skipped box is reported even if it could not have
    // moved anyway.
    if (!inStoreroom && Is(candidate, kStorageBoxClass)) {
      *storageSkipped = true;
      continue;
    }
    if (!Answers(candidate, operation_CanMove)) continue;
    return candidate;
  }
  // Nil with storageSkipped set means that at least one storage box was passed over. The flag is
  // only ever set here, so the caller must clear it first.
  return nilObject;
}

}  // namespace

// Indexes kFlagPlaces by the enumerator's value, so the table must keep the order of GadgetFlag:
// kShowOccupied is 3 and has to find the fourth entry. An object without the gadget fields answers
// false for every flag.
bool Gadget_Flag(RAMReference gadget, GadgetFlag flag) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  return HasGadgetFields(gadget) && ReadBitField(gadget, place.offset, place.bit) != 0;
}

// Does nothing to an object without the gadget fields. Only the bit changes; a new picture or
// redraw is up to the caller.
void Gadget_SetFlag(RAMReference gadget, GadgetFlag flag, bool on) {
  const BitPlace place = kFlagPlaces[uint32_t(flag)];
  if (HasGadgetFields(gadget)) WriteBitField(gadget, place.offset, place.bit, on ? 1 : 0);
}

// Answers nil both for an unset target and for an object that lacks the field, so callers test the
// class of the result before using it.
RAMReference Gadget_Target(RAMReference gadget) {
  return HasGadgetFields(gadget) ? ReadReferenceField(gadget, _Gadget_target_fixedOffset_) : nilObject;
}

void Gadget_Action(RAMReference gadget) {
  const RAMReference window = Gadget_Target(gadget);
  // A window that is not a gadget window remembers no opener. Starting from the gadget itself
  // makes the comparison further down treat such a window as this gadget's own, so a second tap
  // hides it.
  RAMReference previous = gadget;
  if (Is(window, kGadgetWindowClass)) {
    // The old target has to be read before SetTarget replaces it. Read afterwards it would be this
    // gadget, and a tap on a window shared with another gadget would hide it instead of refreshing
    // it.
    previous = RAMReference(Send(window, operation_Target));
    if (Gadget_Flag(gadget, GadgetFlag::kSetTarget)) Send(window, operation_SetTarget, Arguments(gadget.Value()));
  }
  Send(gadget, operation_PlaySound);
  if (!Is(window, kWindowClass)) return;
  // Tested before the comparison with previous: a hidden window may still have this gadget as its
  // target and must then be shown, not hidden.
  if (!Window_IsOnScreen(window)) {
    Send(window, operation_Show);
    return;
  }
  if (Same(previous, gadget)) {
    Send(window, operation_Hide);
    return;
  }
  {
    // Clear and BringToFront run with dirtying suspended, and the content box is dirtied once
    // after the scope has closed. The braces matter, since dirtying inside the scope would fall
    // under the suspension.
    DirtyingSuspended suspended;
    Send(window, operation_Clear);
    Send(window, operation_BringToFront);
  }
  Box content{};
  Send(window, operation_ContentBox, Arguments(HostWord(&content)));
  Send(window, operation_DirtyBox, Arguments(HostWord(&content)));
}

// RedrawNow puts the highlight on the screen before the inherited method takes over the touch;
// otherwise it might not be seen until the touch had been handled. The inherited answer is kept so
// that the highlight can be removed before returning it.
RAMReference Gadget_Touch(RAMReference gadget, RAMReference touchInput) {
  SetHighlighted(gadget, true);
  RedrawNow();
  const RAMReference answer(Inherited(gadget, operation_Touch, Arguments(touchInput.Value())));
  SetHighlighted(gadget, false);
  return answer;
}

bool Gadget_CanAcceptCoupon(RAMReference gadget, RAMReference coupon, int32_t part) {
  // A gadget that swallows turns coupons away unless the option key is down, and then the
  // inherited method decides. Gadget_Swallow treats the key the same way, trying its inherited
  // method first. Only the low byte of the answer counts as the boolean.
  if (Gadget_Flag(gadget, GadgetFlag::kCanSwallow) && !OptionKeyDown()) return false;
  return (Inherited(gadget, operation_CanAcceptCoupon, Arguments(coupon.Value(), uint32_t(part))) & 0xFF) != 0;
}

// Works both as a trial and as the real drop: the answer is found the same way for either, and
// doIt only controls whether the item moves. The item must first agree to change containers into
// this gadget.
uint32_t Gadget_Swallow(RAMReference gadget, RAMReference item, const Dot& dot, bool doIt) {
  if (!Exists(item) || !Answers(item, operation_CanChangeContainers, Arguments(gadget.Value()))) return kNotTaken;
  if (OptionKeyDown()) {
    const uint32_t inherited =
        Inherited(gadget, operation_Swallow, Arguments(item.Value(), HostWord(&dot), doIt ? 1u : 0u)) & 0xFF;
    // Any answer but kNotTaken is final, a refusal included. Otherwise the ordinary swallowing
    // below still gets its turn.
    if (inherited != kNotTaken) return inherited;
  }
  if (!Gadget_Flag(gadget, GadgetFlag::kCanSwallow)) return kNotTaken;
  const RAMReference target = Gadget_Target(gadget);
  // An item that may not leave its scene has two ways through: a storage box may go to the trash
  // or the tote bag, and any item may go to a gadget whose target is the desk accessory window.
  // For the trash the box must also pass the deep deletion test.
  if (!Answers(item, operation_AllowedToLeaveScene)) {
    const bool trash = Same(gadget, iTrashGadget);
    if ((trash || Same(gadget, iToteBagGadget)) && Is(item, kStorageBoxClass)) {
      if (trash && !Viewable_CanDeleteDeep(item)) return kRefused;
    } else if (!Same(target, iDeskAccessoryWindow)) {
      // Leaves the reason in a global for whoever spits the item back. This happens on a trial
      // too, since doIt is not looked at until later.
      iAnnouncementForSpitOut = iCantMoveFromHere;
      return kRefused;
    }
  }
  if (doIt && Exists(target)) {
    // The item leaves its old container before the target receives it, so it is not linked in two
    // places at once.
    Viewable_Unlink(item);
    Send(target, operation_AcceptMorsel, Arguments(item.Value()));
  }
  return kTaken;
}

RAMReference Gadget_Press(RAMReference gadget, RAMReference touchInput) {
  const RAMReference target = Gadget_Target(gadget);
  // Without pullOut, or with a target that is not a view or has no subviews, the press is an
  // ordinary one and belongs to the inherited method.
  if (!Gadget_Flag(gadget, GadgetFlag::kPullOut) || !Is(target, kViewableClass) || Viewable_Count(target) == 0)
    return RAMReference(Inherited(gadget, operation_Press, Arguments(touchInput.Value())));
  bool storageSkipped = false;
  RAMReference object = ObjectToPullOut(target, &storageSkipped);
  if (!Exists(object)) {
    // The announcement explains the failure only when a storage box was what stood in the way; the
    // honk sounds in either case. Answering the gadget ends the press without a drag.
    if (storageSkipped) Announce(iCantLeaveStoreroom);
    Honk();
    return gadget;
  }
  bool done = false;
  // Try catches a failure in copying or moving and answers it as a reference, nil when all went
  // well. The highlight can then be removed before the failure is raised again.
  const RAMReference failure = Try([&] {
    if (Gadget_Flag(gadget, GadgetFlag::kPullOutCopy) && Answers(touchInput, operation_LatestOptionKey)) {
      if (!Answers(object, operation_CanCopy)) {
        Honk();
        // The return below leaves only the lambda, so done tells the outer function to stop before
        // the drag.
        done = true;
        return;
      }
      CanFailWithoutRevertScope scope;
      PlaySound(iCopySound);
      DirtyingSuspended suspended;
      // From here on object means the copy, and the original stays in the window. The copy may
      // turn out nil, which is why the later steps test Exists again.
      object = Object_CopyDeletableNear(object, iScreen);
    } else {
      PlaySound(iChangedContainer);
      Viewable_Unlink(object);
    }
    Dot start{};
    Send(touchInput, operation_StartPoint, Arguments(HostWord(&start)));
    {
      DirtyingSuspended suspended;
      // The object changes container and gets its new origin under one suspension, so no
      // intermediate position is dirtied. DirtyShow follows once the scope has ended.
      Viewable_SwitchContainer(object, iScreen);
      if (Exists(object)) Send(object, operation_SetOrigin, Arguments(HostWord(&start)));
    }
    if (Exists(object)) Send(object, operation_DirtyShow);
  });
  if (!failure.IsNil()) {
    SetHighlighted(gadget, false);
    Fail(failure);
  }
  if (done) return gadget;
  SetHighlighted(gadget, false);
  // The drag runs outside Try, so a failure in it goes straight to the caller. By then the object
  // is already on the screen and the highlight is gone.
  if (Exists(object)) Send(object, operation_DragTrack, Arguments(touchInput.Value(), 1u, 0u));
  return gadget;
}

void Gadget_Unlink(RAMReference gadget) {
  const RAMReference target = Gadget_Target(gadget);
  // The target window is hidden while the gadget is still linked, before the inherited method
  // takes the gadget away. A target that is not a window is left alone.
  if (Is(target, kWindowClass)) {
    SuspendedDontDirtyLevel suspended;
    Send(target, operation_Hide);
  }
  Inherited(gadget, operation_Unlink);
}

void Gadget_TargetChanged(RAMReference gadget) {
  if (!Gadget_Flag(gadget, GadgetFlag::kShowOccupied)) return;
  const RAMReference target = Gadget_Target(gadget);
  // The chain is entered from the picture shown now, which may be either end after an earlier
  // change, so both ends have to be reachable from it.
  const RAMReference image(Send(gadget, operation_Image));
  if (!Exists(image)) return;
  // A target that is not a container window counts as empty and gets the first image; Empty is
  // asked of container windows only.
  const bool occupied = Is(target, kContainerWindowClass) && !Answers(target, operation_Empty);
  const RAMReference shown = occupied ? LastImage(image) : FirstImage(image);
  if (Exists(shown)) Send(gadget, operation_SetImage, Arguments(shown.Value()));
}

namespace {

using namespace graphics_routines;
using windows_code_words::GadgetCode;

// In slot order.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), GadgetCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Gadget_CanAcceptCoupon(Ref(s), Ref(a.words[0]), int32_t(W(a.words[1]))) ? 1 : 0;
     }},
    {operation_Tap.Value(), GadgetCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Goes through the dispatcher instead of calling Gadget_Action, so a class that overrides
       // Action has its own version run by a tap.
       Send(Ref(s), operation_Action);
       return 0;
     }},
    {operation_Swallow.Value(), GadgetCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The second word must hold the address of a valid Dot, since it is dereferenced without a
       // test. Only the low byte of the third counts as doIt.
       return Gadget_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (W(a.words[2]) & 0xFF) != 0);
     }},
    {operation_AutoMove.Value(), GadgetCode(3), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_Touch.Value(), GadgetCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Gadget_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_UseStarburst.Value(), GadgetCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Gadget_Flag(Ref(s), GadgetFlag::kUseStarburst) ? 1 : 0; }},
    {operation_Action.Value(), GadgetCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Gadget_Action(Ref(s));
       return 0;
     }},
    {operation_Target.Value(), GadgetCode(8),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Gadget_Target(Ref(s)).Value(); }},
    {operation_SetTarget.Value(), GadgetCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Stores the reference and nothing more: neither the old nor the new target is shown,
       // hidden or told.
       if (HasGadgetFields(Ref(s))) WriteReferenceField(Ref(s), _Gadget_target_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_Press.Value(), GadgetCode(10),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Gadget_Press(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_Unlink.Value(), GadgetCode(11),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Gadget_Unlink(Ref(s));
       return 0;
     }},
    {operation_TargetChanged.Value(), GadgetCode(12),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Gadget_TargetChanged(Ref(s));
       return 0;
     }},
};

// Derived from kOperations, so a method added there appears here as well.
constexpr auto kMethods = MethodsOf(kOperations);

// Each name must carry the same code as its operation in kOperations; nothing here checks that the
// two tables agree.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Gadget_CanAcceptCoupon", GadgetCode(0)}, {"Gadget_Tap", GadgetCode(1)},
    {"Gadget_Swallow", GadgetCode(2)},         {"Gadget_AutoMove", GadgetCode(3)},
    {"Gadget_Touch", GadgetCode(4)},           {"Gadget_UseStarburst", GadgetCode(5)},
    {"Gadget_Action", GadgetCode(7)},          {"Gadget_Target", GadgetCode(8)},
    {"Gadget_SetTarget", GadgetCode(9)},       {"Gadget_Press", GadgetCode(10)},
    {"Gadget_Unlink", GadgetCode(11)},         {"Gadget_TargetChanged", GadgetCode(12)},
};

const ImageIndexical kIndexicals[] = {
    {"iTrashGadget", &iTrashGadget},
    {"iToteBagGadget", &iToteBagGadget},
    {"iDeskAccessoryWindow", &iDeskAccessoryWindow},
    {"iCantLeaveStoreroom", &iCantLeaveStoreroom},
};

}  // namespace

std::span<const SystemMethod> GadgetOperations() { return kMethods; }

// Both routine tables must describe the same codes when registered. The indexicals tie names to
// the globals' addresses, which stay valid because the globals are static.
void EnterGadgetRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
