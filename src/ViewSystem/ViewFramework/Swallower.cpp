/*
 * Decides whether a view dropped on a doorway, mini card, snapshot or other swallower is taken,
 * and carries out the move. Swallower_Swallow first runs through its refusals, then finds the
 * destination, and only then, when really is set, changes the views: it copies if needed, switches
 * the container, places the view and marks the swallower for redrawing. Its answer steers the
 * drag's climb through the superviews: 0 lets the next view up be asked, while 1 or 2 ends the
 * search. The tables at the end make the routine reachable by operation number and by name.
 */
#include "ViewSystem/ViewFramework/Swallower.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Measurement.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Swallower.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

// The class number is written by hand in the header and generated here; the build stops if the two
// drift apart.
static_assert(kSwallowerClass == Swallower_);

namespace {

// The classes whose views a swallower tells apart: the places and the
// views standing for them, and the tool that copies.
constexpr ClassNumber kCardClass{50};
constexpr ClassNumber kMiniCardClass{113};
constexpr ClassNumber kSnapshotClass{138};
constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kCopyToolClass{182};
constexpr ClassNumber kDoorwayClass{213};
constexpr ClassNumber kFolderClass{260};
constexpr ClassNumber kSceneClass{277};
// The input layer's option key and the current tool lie above the views.
constexpr IntrinsicNumber kOptionKeyIntrinsic{0x5b};
constexpr IntrinsicNumber kGetToolIntrinsic{0x70};

// The nil test comes first, so the object lookup is not asked about nil.
bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
// Compares direct IDs, so an indexical and a direct reference to one object count as the same. A
// missing object equals nothing, not even another missing one.
bool Same(RAMReference a, RAMReference b) {
  if (!Exists(a) || !Exists(b)) return false;
  return Object_DirectID(a) == Object_DirectID(b);
}
RAMReference Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), operation, arguments)));
}
// Only the low byte of the answer counts as the Boolean, so an answer word of 0x100 reads as
// false.
bool Answers(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return (ObjectMethod(object.Value(), operation, arguments) & 0xFF) != 0;
}
bool Is(RAMReference object, ClassNumber classNumber) { return Exists(object) && Object_Implements(object, classNumber); }
bool OptionKey() { return (Intrinsic(kOptionKeyIntrinsic) & 0xFF) != 0; }
// The method fills a local box through its address. The box starts zeroed, so a method that writes
// nothing leaves an empty box at 0, 0.
Box ContentBoxOf(RAMReference view) {
  Box box{};
  ObjectMethod(view.Value(), operation_ContentBox, Arguments(HostWord(&box)));
  return box;
}
void SetOriginOf(RAMReference view, const Dot& origin) {
  ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
}

// Where the view goes: a mini card's folder, any other swallower's
// destination; nil when there is none (or the mini card stands for
// something else, or the option key asks for the card itself).
RAMReference DestinationOf(RAMReference self) {
  // A mini card is judged by its target alone and does not fall through to the Destination
  // question below. The nil it gives with the option key down makes Swallower_Swallow answer 0
  // before it reaches the inherited Swallow.
  if (Is(self, kMiniCardClass)) {
    const RAMReference target = Send(self, operation_Target);
    return Is(target, kFolderClass) && !OptionKey() ? target : nilObject;
  }
  const RAMReference destination = Send(self, operation_Destination);
  return Exists(destination) ? destination : nilObject;
}

// The scene a snapshot's destination shows refreshes its picture.
void RefreshPicture(RAMReference destination) {
  RAMReference scene = destination;
  // A card is not refreshed itself: the path goes from the card to its stack and on to the stack's
  // scene. If either is missing, nothing is refreshed.
  if (Is(destination, kCardClass)) {
    const RAMReference stack = Send(destination, operation_Stack);
    scene = Exists(stack) ? Send(stack, operation_StackScene) : nilObject;
  }
  if (Exists(scene)) ObjectMethod(scene.Value(), operation_RefreshImage);
}

}  // namespace

uint32_t Swallower_Swallow(RAMReference self, RAMReference view, const Dot& dot, bool really) {
  // A view cannot go into itself, and windows are not taken.
  if (!Exists(view) || Same(view, self) || Is(view, kWindowClass)) return kDoesNotSwallow;
  const bool doorway = Is(self, kDoorwayClass);
  // A doorway takes no other doorway, and none of the views while it has a lock.
  if (doorway && (Is(view, kDoorwayClass) || Exists(Send(self, operation_Lock)))) return kDoesNotSwallow;
  const bool coupon = Is(view, kCouponClass);
  const bool option = OptionKey();
  if (coupon && !option) return kDoesNotSwallow;
  // The answer is read as signed, so zero and negative parts both mean that the dot missed the
  // swallower.
  if (int32_t(ObjectMethod(self.Value(), operation_InsidePart, Arguments(HostWord(&dot)))) <= 0)
    return kDoesNotSwallow;
  // Asked only once the dot is known to be inside, so a near miss is not announced as a refusal.
  // The announcement is set for a trial call too, since really is tested further down.
  if (!Answers(view, operation_AllowedToLeaveScene)) {
    iAnnouncementForSpitOut = iCantMoveFromHere;
    return kRefusesToSwallow;
  }
  const RAMReference d = DestinationOf(self);
  if (d.IsNil()) return kDoesNotSwallow;
  // A snapshot is not copied into the place it shows.
  const RAMReference tool(uint32_t(Intrinsic(kGetToolIntrinsic)));
  if (Is(tool, kCopyToolClass) && Is(view, kSnapshotClass) && Same(Send(view, operation_Destination), d))
    return kDoesNotSwallow;
  // A trial call ends here, before any view is copied, moved or redrawn.
  if (!really) return kSwallows;
  // The call starts above the Swallower class; an ordinary send of Swallow would come back to this
  // routine. The last argument is 1 because trial calls have already returned.
  if (option && !coupon)
    return uint32_t(InheritedObjectMethod(kSwallowerClass, self.Value(), operation_Swallow,
                                          Arguments(view.Value(), HostWord(&dot), 1))) &
           0xFF;

  RAMReference moved = view;
  // A view that must not change containers as it is gets a modifiable version near the
  // destination. That may be the view itself, hence the comparison before unlinking.
  if (!Answers(view, operation_SwitchContainersWithoutCopying)) {
    moved = Object_MakeModifiableNear(view, d);
    // The place takes the copy; the original leaves where it was.
    if (!Same(moved, view)) Viewable_Unlink(view);
  }
  RAMReference container = d;
  // Views in a scene belong to its current card; the scene itself is the container only when it
  // has no card.
  if (Is(d, kSceneClass)) {
    const RAMReference card = Send(d, operation_CurrentCard);
    if (Exists(card)) container = card;
  }
  Viewable_SwitchContainer(moved, container);
  const Box box = ContentBoxOf(container);
  if (Is(self, kSnapshotClass)) {
    Dot at = dot;
    // The drop point is carried from the snapshot's content box to the container's, so the view
    // lands at the matching place in the real scene.
    MapDot(at, ContentBoxOf(self), box);
    SetOriginOf(moved, at);
    RefreshPicture(d);
  } else {
    // The halves are rounded down: edges at 0 and 101 give 50.
    const Dot centre{(box.left + box.right) >> 1, (box.top + box.bottom) >> 1};
    SetOriginOf(moved, centre);
    // The folder is then offered the view with its own Swallow, after the view has become its
    // subview. The answer is not used: the move already counts as done.
    if (Is(self, kMiniCardClass))
      ObjectMethod(container.Value(), operation_Swallow, Arguments(moved.Value(), HostWord(&centre), 1));
  }
  ObjectMethod(self.Value(), operation_DirtyContent);
  return kSwallows;
}

namespace {

using namespace graphics_routines;

constexpr CodeWord SwallowerCode(uint32_t slot) { return SystemCode(16250 + slot); }

constexpr GraphicsRoutine kOperations[] = {
    {operation_Swallow.Value(), SwallowerCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The second word is the address of a Dot and is read without a null test, so callers must
       // pass one. The Boolean is the low byte of the third word.
       return Swallower_Swallow(Ref(s), Ref(a.words[0]), *P<const Dot>(a.words[1]), (a.words[2] & 0xFF) != 0);
     }},
};

// The code word here must be the one in the operation table, so that name and operation lead to
// the same routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Swallower_Swallow", SwallowerCode(0)},
};

constexpr auto kOperationMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> SwallowerOperations() { return kOperationMethods; }

void EnterSwallowerRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
