/*
 * Drives an animal as a small state machine: the behaviour number is the state, and the patience
 * field counts the idles left in it. Animal_Idle counts down and picks the next behaviour by
 * chance, while taps, swallowing, dragging and showing set one from outside. Changes are sent as
 * the SetBehavior operation, which leads to Animal_SetBehavior; that loads speeds and a new
 * patience from the animal's two lists before the inherited method runs. A dropped animal goes
 * through Animal_FallAction, and while it falls Animal_Idle asks Animal_IsFalling whether it has
 * landed.
 */
#include "ViewSystem/Goodies/Animal.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Utilities/Random.h"
#include "ViewSystem/Controls/Stamp.h"
#include "ViewSystem/Goodies/Animation.h"
#include "ViewSystem/Goodies/BehaviorAnimation.h"
#include "ViewSystem/Goodies/GoodiesAsking.h"
#include "ViewSystem/Goodies/GoodiesCodeWords.h"
#include "ViewSystem/ViewFramework/Dragging.h"
#include "ViewSystem/ViewFramework/Viewable.h"
#include "ViewSystem/Windows/GadgetWindow.h"

#define TAVEL_GENERATED_HEADER "Animal.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Animal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kAnimalClass == Animal_);

using namespace goodies_asking;

namespace {

constexpr uint32_t kFieldsEnd = _Animal_fixedOffset_ + _Animal_leafSize_;
constexpr uint32_t kCorridorFieldsEnd = _Corridor_fixedOffset_ + _Corridor_leafSize_;
constexpr ClassNumber kStampClassNumber{38};

// The behaviours the code gives a meaning.
constexpr int32_t kSitting = 5, kPinched = 6, kSwallowed = 7, kReplying = 8, kFalling = 9;

bool HasFields(RAMReference self) { return HasFieldsOf(self, kAnimalClass, kFieldsEnd); }
uint32_t Inherited(RAMReference self, OperationNumber operation, const ArgumentWords& arguments = Arguments()) {
  return InheritedFrom(kAnimalClass, self, operation, arguments);
}

// List positions count from 1. A missing list or a position outside it reads as 0, which ends up
// as no speed or no waiting time.
int32_t IntegerAt(RAMReference list, int32_t index) {
  if (!Exists(list) || index < 1 || uint32_t(index) > Send(list, operation_Count)) return 0;
  return int32_t(Send(list, operation_IntegerAt, Arguments(uint32_t(index))));
}

int32_t Behavior(RAMReference self) { return int32_t(Send(self, operation_Behavior)); }
void SetBehavior(RAMReference self, int32_t b) { Send(self, operation_SetBehavior, Arguments(uint32_t(b))); }

bool OptionKeyDown() { return (IntrinsicIfEntered(intrinsic_OptionKey) & 0xFF) != 0; }

// Half the height of the superview's bounds, rounding toward minus
// infinity, and the corridor's floor height (0 elsewhere).
struct Ground {
  enum class Kind { kCorridor, kScene, kOther } kind = Kind::kOther;
  int32_t half = 0;
  int32_t floorHeight = 0;
};
Ground GroundOf(RAMReference self) {
  Ground g;
  const RAMReference s = Viewable_Superview(self);
  if (!Exists(s)) return g;
  // The corridor's fields are checked before its floor height is read. With no superview, or one
  // of another kind, the heights stay 0 and callers must go by the kind.
  if (HasFieldsOf(s, kCorridorClass, kCorridorFieldsEnd)) {
    g.kind = Ground::Kind::kCorridor;
    g.floorHeight = int32_t(ReadWordField(s, _Corridor_floorHeight_fixedOffset_));
  } else if (Is(s, kSceneClass)) {
    g.kind = Ground::Kind::kScene;
  } else {
    return g;
  }
  const Box b = BoundsBoxOf(s);
  g.half = (b.bottom - b.top) >> 1;
  return g;
}

int32_t HeightOf(RAMReference view) {
  const Box b = BoundsBoxOf(view);
  return b.bottom - b.top;
}

}  // namespace

bool AnimalDecision() { return ShortRandom() >= 0; }

int32_t AnimalInterval(int32_t base, int32_t spread) {
  int32_t extra = 0;
  // The cast to 16 unsigned bits keeps the remainder from going negative: -1 becomes 65535, and
  // with a base of 3 and a spread of 20 the answer is 30 + 15 = 45. A spread of 0 or less adds
  // nothing, which also avoids dividing by zero.
  if (spread > 0) extra = int32_t(uint32_t(uint16_t(ShortRandom())) % uint32_t(spread));
  return 10 * base + extra;
}

int32_t Animal_Patience(RAMReference self) {
  return HasFields(self) ? int32_t(ReadWordField(self, _Animal_animalPatience_fixedOffset_)) : 0;
}

void Animal_SetPatience(RAMReference self, int32_t patience) {
  if (HasFields(self)) WriteWordField(self, _Animal_animalPatience_fixedOffset_, uint32_t(patience));
}

void Animal_SetBehavior(RAMReference self, int32_t b) {
  if (!HasFields(self)) return;
  const RAMReference speeds = ReadReferenceField(self, _Animal_behaviorSpeeds_fixedOffset_);
  const RAMReference periods = ReadReferenceField(self, _Animal_behaviorPeriods_fixedOffset_);
  // Both lists hold a pair for each behaviour, so behaviour 5 uses entries 9 and 10. The periods
  // are stored times 256: entries 768 and 5120 give a base of 3 and a spread of 20, a patience
  // from 30 to 49.
  Animation_SetHorizontalSpeed(self, IntegerAt(speeds, 2 * b - 1));
  Animation_SetVerticalSpeed(self, IntegerAt(speeds, 2 * b));
  Animal_SetPatience(self, AnimalInterval(IntegerAt(periods, 2 * b - 1) / 256, IntegerAt(periods, 2 * b) / 256));
  Dot pt{};
  Box before{};
  // Read before the inherited call, which may change the picture; afterwards the old bottom edge
  // could no longer be found.
  if (b == kSitting) {
    pt = Origin(self);
    before = ThicknessOf(Stamp_Image(self));
  }
  Inherited(self, operation_SetBehavior, Arguments(uint32_t(b)));
  if (b != kSitting || !Exists(self)) return;
  // Sitting keeps the picture's bottom edge, and never below the top of
  // the control bar.
  const Box after = ThicknessOf(Stamp_Image(self));
  // Heights grow downward. If the old picture ended at 20 and the new one ends at 12, the origin
  // moves down by 8 and the bottom edge stays put.
  pt.v += before.bottom - after.bottom;
  if (Exists(iControlBar)) {
    const Box bar = BoxOf(iControlBar, operation_BorderBox);
    if (bar.top < pt.v) pt.v = bar.top - after.bottom;
  }
  SetOrigin(self, pt);
}

// Tosses are made in turn, so if they are even, 3 leads to 5 half the time and to 1 or 2 a quarter
// each. The answer 0 means stay: being held (6) and falling (9) do not end by patience.
int32_t Animal_NextBehavior(int32_t current) {
  switch (current) {
    case 1: return AnimalDecision() ? 2 : 3;
    case 2: return AnimalDecision() ? 3 : 1;
    case 3: return AnimalDecision() ? 5 : (AnimalDecision() ? 1 : 2);
    case 4: return AnimalDecision() ? 10 : 4;
    case 5: return AnimalDecision() ? 4 : (AnimalDecision() ? 1 : 5);
    case 7:
    case 8: return 5;
    case 10: return AnimalDecision() ? 1 : 5;
    default: return 0;
  }
}

uint32_t Animal_Idle(RAMReference self) {
  if (!HasFields(self)) return Inherited(self, operation_Idle);
  const int32_t b = Behavior(self);
  int32_t patience = Animal_Patience(self);
  if (patience > 0) Animal_SetPatience(self, --patience);
  // A fall ends at the ground and not when patience runs out. Animal_IsFalling has set behaviour 1
  // by then, and 3 replaces it here.
  if (b == kFalling) {
    if (Animal_IsFalling(self)) SetBehavior(self, 3);
  } else if (patience <= 0) {
    const int32_t next = Animal_NextBehavior(b);
    if (next != 0) SetBehavior(self, next);
  }
  // Asked again because the behaviour change above may have left the animal gone.
  if (!Exists(self)) return 0;
  return Inherited(self, operation_Idle);
}

void Animal_ReplyAction(RAMReference self) {
  SetBehavior(self, kReplying);
  const RAMReference sound = Ask(self, operation_Sound);
  if (Exists(sound)) Send(sound, operation_QueueSound);
}

// Behaviours 6, 8 and 9 reach the default, so a tap changes nothing while the animal is held,
// replying or falling.
void Animal_Tap(RAMReference self, RAMReference touch) {
  const bool option = Exists(touch) && Answers(touch, operation_StartOptionKey);
  switch (Behavior(self)) {
    case 1:
    case 2: SetBehavior(self, 3); break;
    case 3: SetBehavior(self, kSitting); break;
    case 4: SetBehavior(self, option ? 1 : kSitting); break;
    case 5:
    case 7:
    case 10:
      if (option)
        SetBehavior(self, 2);
      else
        Animal_ReplyAction(self);
      break;
    default: break;
  }
}

// The ground line is half the superview's height less the corridor's floor height: 200 high with a
// floor of 30 gives 70. An animal whose origin is already below the line sits at once, and so does
// one outside a corridor or scene, where there is no ground to fall to.
void Animal_FallAction(RAMReference self) {
  const Ground g = GroundOf(self);
  int32_t groundLine = 0;
  switch (g.kind) {
    case Ground::Kind::kCorridor: groundLine = g.half - g.floorHeight; break;
    case Ground::Kind::kScene: groundLine = g.half; break;
    case Ground::Kind::kOther: SetBehavior(self, kSitting); return;
  }
  SetBehavior(self, groundLine < RelativeOrigin(self).v ? kSitting : kFalling);
}

// Answers true once the fall is over, with the behaviour already changed, and false while it goes
// on. Outside a corridor or scene it is over at once.
bool Animal_IsFalling(RAMReference self) {
  const Ground g = GroundOf(self);
  // Origin and height are taken before SetBehavior, since sitting may change the picture and move
  // the origin; the resting place set afterwards is worked out from these.
  Dot o = RelativeOrigin(self);
  const int32_t height = HeightOf(self);
  const int32_t bottom = o.v + height;
  switch (g.kind) {
    case Ground::Kind::kCorridor:
      if (!(g.half - g.floorHeight < bottom)) return false;
      SetBehavior(self, kSitting);
      o.v = g.half - (height >> 1) - (g.floorHeight >> 1);
      SetRelativeOrigin(self, o);
      break;
    case Ground::Kind::kScene:
      if (!(g.half < bottom)) return false;
      SetBehavior(self, kSitting);
      o.v = g.half - (height >> 1);
      SetRelativeOrigin(self, o);
      break;
    case Ground::Kind::kOther: break;
  }
  SetBehavior(self, 1);
  return true;
}

bool Animal_Swallow(RAMReference self, RAMReference item, bool really) {
  // The class number must match exactly, so an object of a class derived from the stamp's is
  // refused. Without `really` the call is just a question and changes nothing.
  if (!Exists(item) || Object_ClassNumberOfObject(item) != kStampClassNumber) return false;
  if (!really) return true;
  PlaySound(iSwallowSound);
  // The item must not be used after this; what follows reads the animal's own state.
  Object_Destroy(item);
  const int32_t b = Behavior(self);
  SetBehavior(self, b == kReplying ? 4 : (OptionKeyDown() ? 1 : kSwallowed));
  return true;
}

namespace {

// Picked up: held, shown at the start of its chain (or, should it read
// swallowing-full, the frame after).
void PinchUpAction(RAMReference self) {
  SetBehavior(self, kPinched);
  const RAMReference image = Stamp_Image(self);
  if (!Exists(image)) return;
  RAMReference shown = FirstImage(image);
  if (Behavior(self) == 4) {
    const RAMReference next = Ask(shown, operation_NextImage);
    if (Exists(next)) shown = next;
  }
  Send(self, operation_SetImage, Arguments(shown.Value()));
}

using namespace graphics_routines;
using goodies_code_words::AnimalCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_SetHorizontalVelocity.Value(), AnimalCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       const int32_t v = int32_t(W(a.words[0]));
       // A negative velocity mirrors the picture. A velocity of 0 skips this, so an animal that
       // stops keeps facing the way it went.
       if (v != 0) Animation_SetOrientationByMask(Ref(s), kHorizontallyFlippedCode, v < 0);
       return Inherited(Ref(s), operation_SetHorizontalVelocity, Arguments(W(a.words[0])));
     }},
    {operation_DragTrack.Value(), AnimalCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       PinchUpAction(Ref(s));
       const RAMReference dropped(Inherited(Ref(s), operation_DragTrack, Arguments(W(a.words[0]), W(a.words[1]), W(a.words[2]))));
       // The inherited drag may answer another object or none, so the fall starts on what it
       // answers and not on the animal picked up.
       if (!Exists(dropped)) return 0;
       Animal_FallAction(dropped);
       return Exists(dropped) ? dropped.Value() : 0;
     }},
    {operation_SetBehavior.Value(), AnimalCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Animal_SetBehavior(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_Tap.Value(), AnimalCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       Animal_Tap(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Swallow.Value(), AnimalCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return Animal_Swallow(Ref(s), Ref(a.words[0]), (W(a.words[2]) & 0xFF) != 0) ? 1 : 0;
     }},
    {operation_Idle.Value(), AnimalCode(5), [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Animal_Idle(Ref(s)); }},
    {operation_AboutToShow.Value(), AnimalCode(6),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       const RAMReference self = Ref(s);
       Inherited(self, operation_AboutToShow);
       const int32_t b = Behavior(self);
       // Behaviour 4 and a held animal are left as they are, and so is one outside a scene.
       // Otherwise even tosses give behaviour 2 half the time, a reply a quarter and no change a
       // quarter.
       if (b == 4 || b == kPinched || !Exists(Ask(self, operation_EnclosingScene))) return 0;
       if (AnimalDecision())
         SetBehavior(self, 2);
       else if (AnimalDecision())
         Animal_ReplyAction(self);
       return 0;
     }},
};

// Animal_IsFalling is reached as an intrinsic, so it has a table of its own and stays out of the
// method list made from kOperations.
constexpr GraphicsRoutine kIntrinsics[] = {
    {intrinsic_IsFalling.Value(), AnimalCode(7),
     [](ArgumentWord first, A, uint32_t) -> ArgumentWord { return Animal_IsFalling(Ref(first)) ? 1 : 0; }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"Animal_SetHorizontalVelocity", AnimalCode(0)}, {"Animal_DragTrack", AnimalCode(1)},
    {"Animal_SetBehavior", AnimalCode(2)},           {"Animal_Tap", AnimalCode(3)},
    {"Animal_Swallow", AnimalCode(4)},               {"Animal_Idle", AnimalCode(5)},
    {"Animal_AboutToShow", AnimalCode(6)},           {"Animal_IsFalling", AnimalCode(7)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> AnimalOperations() { return kMethods; }

void EnterAnimalRoutines() {
  RegisterGraphicsRoutines(kOperations);
  RegisterGraphicsRoutines(kIntrinsics);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
