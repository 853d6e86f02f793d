/*
 * Gives an icon its touch, tap and action behavior and the means to return to its home. The home
 * is two stored fields, a container and a position relative to it, which AutoMove and PutAway
 * read. AutoMove compares the icon's present superview with that container, while PutAway switches
 * the icon back into it and then places it. Touch, Tap and Action wrap the inherited versions with
 * highlighting, a fallback sound and a choice of where the action leads.
 */
#include "ViewSystem/Scenes/Icon.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/NameBarDrawing.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

// BuiltInHeader.h is included once for each generated header, so the name has to be defined anew
// right before each include.
#define TAVEL_GENERATED_HEADER "Icon.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Icon.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Viewable.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "System.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iGameRoomShelf;

// Ties the class number written by hand in Icon.h to the generated one, so the build stops if they
// drift apart.
static_assert(kIconClass == Icon_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kWindowClass{178};
constexpr ClassNumber kScrollBoxClass{457};
constexpr uint32_t kNativeContainerOffset = _Icon_nativeContainer_fixedOffset_;
constexpr uint32_t kNativePositionOffset = _Icon_nativePosition_h_fixedOffset_;

// The same object by direct identity; nil is the same as nil.
bool Identical(RAMReference a, RAMReference b) {
  // A reference whose object does not exist is treated as nil, so two such references compare
  // equal. Callers for whom that would be a false match have to test existence first.
  const RAMReference da = Exists(a) ? Object_DirectID(a) : nilObject;
  const RAMReference db = Exists(b) ? Object_DirectID(b) : nilObject;
  return da == db;
}

// Without a system object this is false, so icons follow their ordinary drag rules.
bool AuthoringMode() {
  return Exists(iSystem) && ReadBitField(iSystem, TAVEL_BIT_FIELD(_System_authoringMode_fixedOffset_)) != 0;
}

uint32_t HopDelay() { return Exists(iSystem) ? uint32_t(ObjectMethod(iSystem.Value(), operation_HopDelay)) : 0; }

}  // namespace

RAMReference Icon_NativeContainer(RAMReference self) { return ReadReferenceField(self, kNativeContainerOffset); }

void Icon_SetNativeContainer(RAMReference self, RAMReference container) {
  WriteReferenceField(self, kNativeContainerOffset, container);
}

// The position is two words, h and then v four bytes later. The casts keep the sign: -1 is stored
// as 0xFFFFFFFF and read back as -1, so an icon can sit left of or above its container's origin.
Dot Icon_NativePosition(RAMReference self) {
  return {int32_t(ReadWordField(self, kNativePositionOffset)), int32_t(ReadWordField(self, kNativePositionOffset + 4))};
}

void Icon_SetNativePosition(RAMReference self, const Dot& position) {
  WriteWordField(self, kNativePositionOffset, uint32_t(position.h));
  WriteWordField(self, kNativePositionOffset + 4, uint32_t(position.v));
}

bool Icon_AutoMove(RAMReference self) {
  // The tests run from the general exceptions to the home case. An icon whose superview is not its
  // native container moves; one at home is left to the scroll box test, so on a plain shelf the
  // answer is false.
  if (AuthoringMode()) return true;
  const RAMReference superview = Viewable_Superview(self);
  if (Is(superview, kWindowClass)) return true;
  if (!Identical(superview, Icon_NativeContainer(self))) return true;
  return Is(superview, kScrollBoxClass);
}

void Icon_PutAway(RAMReference self) {
  const RAMReference container = Icon_NativeContainer(self);
  // An icon without an existing home stays where it is, and nobody is told of a move.
  if (!Exists(container)) return;
  // The switch comes before the icon's origin is read below, so the comparison uses where it
  // stands after changing containers.
  if (!Identical(Viewable_Superview(self), container))
    ObjectMethod(self.Value(), operation_SwitchContainer, Arguments(container.Value()));
  const Dot home = DotOf(container, operation_Origin);
  const Dot position = Icon_NativePosition(self);
  // The stored position is relative, so a container that has moved still gets its icon back in the
  // same place: origin (100, 40) and position (10, 5) give (110, 45).
  const Dot target{home.h + position.h, home.v + position.v};
  if (Answers(container, operation_OnScreen)) {
    const Dot now = DotOf(self, operation_Origin);
    // An icon already on its spot is not made to hop, though the container is still notified
    // below.
    if (now.h != target.h || now.v != target.v) {
      const Dot still{0, 0};
      ObjectMethod(self.Value(), operation_HopFancy, Arguments(HostWord(&target), HostWord(&still), HopDelay(), 0u));
    }
  } else {
    // Off screen there is no hop to see, so the origin is set directly.
    ObjectMethod(self.Value(), operation_SetOrigin, Arguments(HostWord(&target)));
  }
  // Sent last on both branches, when the icon's new place has been given.
  ObjectMethod(container.Value(), operation_MovedContents, Arguments(self.Value()));
}

RAMReference Icon_Touch(RAMReference self, RAMReference touch) {
  // Asked once and kept, so lighting and unlighting follow the same answer even if it changes
  // during the touch.
  const bool touchable = !Answers(self, operation_Untouchable);
  if (touchable) {
    ObjectMethod(self.Value(), operation_SetHighlighted, Arguments(1u));
    // The redraw comes before the inherited touch, so the highlight can be seen while that touch
    // is still running.
    IntrinsicIfEntered(system_services::kRedrawNowIntrinsic);
  }
  const RAMReference result(
      uint32_t(InheritedObjectMethod(kIconClass, self.Value(), operation_Touch, Arguments(touch.Value()))));
  // The inherited touch may answer another object than self, and it is this answer that is unlit.
  // A nil answer is skipped.
  if (touchable && Exists(result)) ObjectMethod(result.Value(), operation_SetHighlighted, Arguments(0u));
  return result;
}

void Icon_Tap(RAMReference self, RAMReference touch) {
  // The general touch sound is a fallback for an icon whose own sound field is nil. A field that
  // is set suppresses it, whether or not its object exists.
  if (ReadReferenceField(self, _Viewable_sound_fixedOffset_).IsNil() && Exists(iTouchSound))
    ObjectMethod(iTouchSound.Value(), system_services::kPlaySoundOperation);
  InheritedObjectMethod(kIconClass, self.Value(), operation_Tap, Arguments(touch.Value()));
}

void Icon_Action(RAMReference self) {
  const RAMReference window = Enclosing(self, kWindowClass);
  // The existence test is needed because Identical treats nil as equal to nil: an icon outside any
  // window would otherwise match while iOrvikWindow is nil.
  if (Exists(window) && Identical(window, iOrvikWindow)) {
    InheritedObjectMethod(kIconClass, self.Value(), operation_Action);
    return;
  }
  ObjectMethod(self.Value(), operation_ZoomToDestination);
}

namespace {

using namespace graphics_routines;

// Adapts the functions above to the uniform routine signature; those that return nothing answer 0.
// The IconCode numbers must agree with kRoutineNames below.
constexpr GraphicsRoutine kOperations[] = {
    {operation_DefaultReceiverForSelf.Value(), IconCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // Tests for nil only, so a container reference that is set is answered as it stands,
       // without checking its object.
       const RAMReference container = Icon_NativeContainer(Ref(s));
       return (container.IsNil() ? iGameRoomShelf : container).Value();
     }},
    {operation_Tap.Value(), IconCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Icon_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_AutoMove.Value(), IconCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Icon_AutoMove(Ref(s)) ? 1 : 0; }},
    {operation_Touch.Value(), IconCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Icon_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_PutAway.Value(), IconCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Icon_PutAway(Ref(s));
       return 0;
     }},
    {operation_Action.Value(), IconCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       Icon_Action(Ref(s));
       return 0;
     }},
    {operation_NativeContainer.Value(), IconCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Icon_NativeContainer(Ref(s)).Value(); }},
    {operation_SetNativeContainer.Value(), IconCode(7),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Icon_SetNativeContainer(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_NativePosition.Value(), IconCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       *P<Dot>(a.words[0]) = Icon_NativePosition(Ref(s));
       // The position travels through the caller's Dot, so the returned word carries no result.
       return 0;
     }},
    {operation_SetNativePosition.Value(), IconCode(9),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Icon_SetNativePosition(Ref(s), *P<const Dot>(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Icon_DefaultReceiverForSelf", IconCode(0)}, {"Icon_Tap", IconCode(1)},
    {"Icon_AutoMove", IconCode(2)},               {"Icon_Touch", IconCode(3)},
    {"Icon_PutAway", IconCode(4)},                {"Icon_Action", IconCode(5)},
    {"Icon_NativeContainer", IconCode(6)},        {"Icon_SetNativeContainer", IconCode(7)},
    {"Icon_NativePosition", IconCode(8)},         {"Icon_SetNativePosition", IconCode(9)},
};

const ImageIndexical kIndexicals[] = {
    {"iGameRoomShelf", &iGameRoomShelf},
};

}  // namespace

std::span<const SystemMethod> IconOperations() { return kMethods; }

// Enters the routines, their names and the shelf reference; IconOperations hands out the method
// table separately.
void EnterIconRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
