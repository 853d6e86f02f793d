/*
 * Moves views across the screen in animated steps and builds the trips to the trash, the tote bag
 * and the addresses window on that. The calls narrow down: a gadget hop sends HopToViewable, which
 * puts the view on the screen and sends Hop, which sends HopFancy, where the drag engine runs. The
 * steps between are sent as operations, so a class can override any of them. Revealing a view and
 * putting away a view's contents are handled here too.
 */
#include "ViewSystem/ViewFramework/Hopping.h"

#include <vector>

#include "SystemNumbers.h"

#include "Input/AcceptsTyping.h"
#include "Input/Fingerprint.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "BuildingBlocks/Text/IndexicalByName.h"
#include "Underpinnings/Kernel/Delays.h"
#include "Underpinnings/Kernel/Idle.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "ViewSystem/ViewFramework/Blinking.h"
#include "ViewSystem/ViewFramework/Coupon.h"
#include "ViewSystem/ViewFramework/DragEngine.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/ViewGeometry.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "Viewable.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iTrashGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iToteBagGadget;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iAddressesWindow;

namespace {

constexpr OperationNumber kHopDelayOperation{0x98};
// How DrawAttentionTo blinks.
constexpr uint32_t kAttentionBlinks = 2, kAttentionBlinkMilliseconds = 125;
// The icon in the addresses window a view hops onto, and how long it stays
// lit after.
constexpr ClassNumber kNameCardsIconClass{563};
constexpr uint32_t kAddressesIconLitMilliseconds = 1000;

bool Exists(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

void PlayChangedContainer() {
  if (Exists(iChangedContainer)) ObjectMethod(iChangedContainer.Value(), system_services::kPlaySoundOperation);
}

// Looks only at the window's direct subviews, from index 1 up, and answers the first that
// implements the icon class. A missing window or no match gives nil.
RAMReference NameCardsIconIn(RAMReference window) {
  if (!Exists(window)) return nilObject;
  for (uint32_t i = 1, count = Viewable_Count(window); i <= count; ++i) {
    const RAMReference view = Viewable_At(window, i);
    if (Exists(view) && Object_Implements(view, kNameCardsIconClass)) return view;
  }
  return nilObject;
}

// Idle work runs while the time passes; a clock that idling does not move
// (a quiet system) is waited on in short steps.
void IdleFor(uint32_t milliseconds) {
  const uint32_t deadline = Now() + milliseconds;
  for (;;) {
    IdleNow();
    // The signed difference stays right when the clock wraps: with a deadline of 0x10 and a clock
    // at 0xFFFFFFF0, 32 is left. Idle work has run once before this test, even for a wait of 0.
    const int32_t left = int32_t(deadline - Now());
    if (left <= 0) return;
    // With 120 left and a clock moved only by these waits, the steps are 50, 50 and 20, with idle
    // work before each.
    SyncDelayMilliseconds(uint32_t(left < 50 ? left : 50));
  }
}

void SetOriginOf(RAMReference view, const Dot& origin) {
  ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&origin)));
}

// Waits, reading the clock, until it reaches the deadline.
void WaitUntil(uint32_t deadline) {
  // A deadline already passed gives 0 or less and returns at once; cast to unsigned without the
  // test, it would become a very long wait.
  const int32_t left = int32_t(deadline - Now());
  if (left > 0) SyncDelayMilliseconds(uint32_t(left));
}

}  // namespace

void Viewable_HopFancy(RAMReference self, const Dot& destination, const Dot& acceleration, uint32_t stepMilliseconds,
                       bool asGhost) {
  // Pending drawing is finished first, so the drag engine starts from an up-to-date screen.
  RedrawNow();
  Dot o;
  ObjectMethod(self.Value(), operation_Origin, Arguments(HostWord(&o)));
  // Returns before the drag engine is started, so there is nothing to stop on this path.
  if (o.h == destination.h && o.v == destination.v) return;
  constexpr int32_t steps = int32_t(kHopSteps);
  // The first step is chosen so that the growing steps add up to the distance: n steps from s,
  // each larger by a, cover n*s + a*n*(n-1)/2. For a distance of 400 in 4 steps with an
  // acceleration of 20, s is 100 - 30 = 70, and the steps are 70, 90, 110 and 130, together 400.
  Dot step{(destination.h - o.h) / steps - (steps - 1) * acceleration.h / 2,
           (destination.v - o.v) / steps - (steps - 1) * acceleration.v / 2};
  StartDragEngine(self, false, asGhost);
  // Runs one step fewer than planned; the last move is set below as the destination itself. That
  // absorbs what the integer divisions drop: for 402 in the same example the first three steps
  // still reach 270, and the last move covers 132.
  for (int32_t i = 1; i < steps; ++i) {
    // The deadline is taken before the move and redraw, so their time counts towards the step. If
    // they take longer than the step, there is no further wait.
    const uint32_t deadline = Now() + stepMilliseconds;
    o.h += step.h;
    o.v += step.v;
    step.h += acceleration.h;
    step.v += acceleration.v;
    SetOriginOf(self, o);
    RedrawNow();
    TouchInput_DriveBusyCursor();
    WaitUntil(deadline);
  }
  SetOriginOf(self, destination);
  RedrawNow();
  // Closes the StartDragEngine above, and only after the view has been drawn at its destination.
  StopDragEngine();
}

void Viewable_Hop(RAMReference self, const Dot& destination) {
  // Without a system object the delay is 0, so the hop still passes through its steps but does not
  // wait between them.
  const uint32_t delay =
      Object_HasObject(iSystem.Value()) ? uint32_t(ObjectMethod(iSystem.Value(), kHopDelayOperation)) : 0;
  Dot acceleration = kHopAcceleration;
  // The acceleration is copied to a local so that its address can be passed as an argument word.
  // The final 0 means the hop is not made as a ghost.
  ObjectMethod(self.Value(), operation_HopFancy, Arguments(HostWord(&destination), HostWord(&acceleration), delay, 0));
}

void Viewable_HopToViewable(RAMReference self, RAMReference view) {
  // The view becomes a subview of the screen before it moves, so it travels there and not inside
  // its old container. It is still on the screen when the hop ends, and the caller decides what
  // becomes of it.
  Viewable_SwitchContainer(self, Object_DirectID(iScreen));
  Dot destination;
  ObjectMethod(view.Value(), operation_Origin, Arguments(HostWord(&destination)));
  ObjectMethod(self.Value(), operation_Hop, Arguments(HostWord(&destination)));
}

bool Viewable_HopToSwallowingGadget(RAMReference self, RAMReference gadget) {
  // Without the gadget (a world that has none) the view stays where it is.
  if (gadget.IsNil() || !Object_HasObject(gadget.Value())) return false;
  const RAMReference g = Object_DirectID(gadget);
  // This is the gadget's origin, not the view's, read before anything moves and handed to Swallow
  // after the hop.
  Dot origin;
  ObjectMethod(g.Value(), operation_Origin, Arguments(HostWord(&origin)));
  // A keyboard that is on the screen is sent away before the gadget lights up and the hop begins.
  if (Object_HasObject(iCurrentKeyboard.Value()) && Viewable_OnScreen(iCurrentKeyboard))
    ObjectMethod(iCurrentKeyboard.Value(), kDisappearOperation);
  // The highlight spans the hop, the sound and the swallowing, and is taken off only after Swallow
  // returns.
  ObjectMethod(g.Value(), operation_SetHighlighted, Arguments(1));
  ObjectMethod(self.Value(), operation_HopToViewable, Arguments(g.Value()));
  if (Object_HasObject(iSwallowSound.Value())) ObjectMethod(iSwallowSound.Value(), system_services::kPlaySoundOperation);
  ObjectMethod(g.Value(), operation_Swallow, Arguments(self.Value(), HostWord(&origin), 1));
  ObjectMethod(g.Value(), operation_SetHighlighted, Arguments(0));
  return true;
}

void Viewable_HopToTrash(RAMReference self) {
  // The test covers the view's contents as well as the view. A refusal is announced, if the image
  // has the announcement, and the view stays where it is. HopToToteBag makes no such test.
  if (!Viewable_CanDeleteDeep(self)) {
    if (Object_HasObject(iCantMoveFromHere.Value())) ObjectMethod(iCantMoveFromHere.Value(), kAnnounceOperation);
    return;
  }
  Viewable_HopToSwallowingGadget(self, iTrashGadget);
}

void Viewable_HopToToteBag(RAMReference self) { Viewable_HopToSwallowingGadget(self, iToteBagGadget); }

void Viewable_HopToAddressesWindow(RAMReference self) {
  const RAMReference window = Exists(iAddressesWindow) ? Object_DirectID(iAddressesWindow) : nilObject;
  const RAMReference icon = NameCardsIconIn(window);
  // Without the window or its icon there is no animation, but the outcome is the same: the sound
  // plays and the view leaves its container.
  if (icon.IsNil()) {
    PlayChangedContainer();
    Viewable_Unlink(self);
    return;
  }
  // The window is shown before the hop, so that the icon is in view when the hopping view lands on
  // it.
  ObjectMethod(window.Value(), operation_Show);
  ObjectMethod(self.Value(), operation_HopToViewable, Arguments(icon.Value()));
  PlayChangedContainer();
  // HopToViewable left the view on the screen, so it is unlinked here. This comes before the wait,
  // which leaves only the lit icon to see during that time.
  Viewable_Unlink(self);
  ObjectMethod(icon.Value(), operation_SetHighlighted, Arguments(1));
  IdleFor(kAddressesIconLitMilliseconds);
  ObjectMethod(icon.Value(), operation_SetHighlighted, Arguments(0));
  ObjectMethod(window.Value(), operation_Hide);
}

void Viewable_RevealViewable(RAMReference self, RAMReference view) {
  // Only the view itself or one inside it is passed up. Since a view inside self is also inside
  // self's superview, the request climbs until a view has no superview or an override handles it
  // differently.
  if (view.IsNil() || (Object_DirectID(view) != Object_DirectID(self) && !Viewable_IsSubviewOf(view, self))) return;
  const RAMReference superview = Viewable_Superview(self);
  if (!superview.IsNil()) ObjectMethod(superview.Value(), operation_RevealViewable, Arguments(view.Value()));
}

void Viewable_PutAway(RAMReference self) {
  // A snapshot: putting a subview away may take it (or others) out.
  std::vector<RAMReference> contents;
  for (uint32_t i = 1, count = Viewable_Count(self); i <= count; ++i) contents.push_back(Viewable_At(self, i));
  // Goes from the last subview to the first. Each reference is tested again just before its turn,
  // because putting away an earlier one may have destroyed it; nil places are skipped.
  for (auto it = contents.rbegin(); it != contents.rend(); ++it)
    if (!it->IsNil() && Object_HasObject(it->Value())) ObjectMethod(it->Value(), operation_PutAway);
}

namespace {

using namespace graphics_routines;

// The routines use two separate code ranges: slot 2 is 10182 in the first and 31002 in the second.
// The gadget and addresses-window hops use the second.
constexpr CodeWord HoppingCode(uint32_t slot) { return SystemCode(10180 + slot); }
constexpr CodeWord GadgetHopCode(uint32_t slot) { return SystemCode(31000 + slot); }

const GraphicsRoutine kOperations[] = {
    {operation_HopFancy.Value(), HoppingCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_HopFancy(Ref(s), *P<const Dot>(a.words[0]), *P<const Dot>(a.words[1]), W(a.words[2]),
                         (a.words[3] & 0xFF) != 0);
       return 0;
     }},
    {operation_Hop.Value(), HoppingCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_Hop(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
    {operation_HopToViewable.Value(), HoppingCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_HopToViewable(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_RevealViewable.Value(), HoppingCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Viewable_RevealViewable(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    // A bare view has no selection to reveal.
    {operation_RevealSelection.Value(), HoppingCode(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},
    {operation_DrawAttentionTo.Value(), HoppingCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       ObjectMethod(s, operation_BlinkHighlight, Arguments(kAttentionBlinks, kAttentionBlinkMilliseconds));
       return 0;
     }},
    {operation_PutAway.Value(), HoppingCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_PutAway(Ref(s));
       return 0;
     }},
    {operation_HopToTrash.Value(), GadgetHopCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_HopToTrash(Ref(s));
       return 0;
     }},
    {operation_HopToToteBag.Value(), GadgetHopCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_HopToToteBag(Ref(s));
       return 0;
     }},
    {operation_HopToAddressesWindow.Value(), GadgetHopCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Viewable_HopToAddressesWindow(Ref(s));
       return 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Viewable_HopFancy", HoppingCode(0)},       {"Viewable_Hop", HoppingCode(1)},
    {"Viewable_HopToViewable", HoppingCode(2)},  {"Viewable_RevealViewable", HoppingCode(3)},
    {"Viewable_RevealSelection", HoppingCode(4)}, {"Viewable_DrawAttentionTo", HoppingCode(5)},
    {"Viewable_PutAway", HoppingCode(6)},        {"Viewable_HopToTrash", GadgetHopCode(0)},
    {"Viewable_HopToToteBag", GadgetHopCode(1)}, {"Viewable_HopToAddressesWindow", GadgetHopCode(2)},
};

// Ties the image's name to the variable above. Until the variable refers to an object,
// HopToAddressesWindow takes its path without the animation.
const ImageIndexical kIndexicals[] = {{"iAddressesWindow", &iAddressesWindow}};

}  // namespace

std::span<const GraphicsRoutine> HoppingOperations() { return kOperations; }

// Besides the routines and their names, this registers the indexical, which the addresses-window
// hop depends on.
void EnterHoppingRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
