// What the animation tests share: the stamp world with the animation,
// behaviour animation and animal classes over their routines, and
// stand-ins: the system object with its gravity, a corridor whose scrolled
// extent the test sets and which records its paging, a scene class, and
// image chains whose frames are 10 x 8 pixels around their middle.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/Image.h"
#include "Runtime/System/System.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Utilities/Random.h"
#include "ViewSystem/Goodies/Animal.h"
#include "ViewSystem/Goodies/Animation.h"
#include "ViewSystem/Goodies/BehaviorAnimation.h"
#include "ViewSystem/Windows/GadgetWindow.h"
#include "../Controls/ControlsWorld.h"

#define TAVEL_GENERATED_HEADER "Animation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BehaviorAnimation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Animal.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "Corridor.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

namespace goodies_tests {

using native_routine_table::A;
using native_routine_table::W;

inline constexpr int32_t P = 256;
inline constexpr ClassNumber kPartClass{2323};  // the system object's stand-in
inline constexpr ClassNumber kCorridorStandIn{2372};
inline constexpr ClassNumber kSceneStandIn{277};

inline int32_t gGravity = 0;
inline Box gScrolled{};  // the corridor's scrolled extent
inline std::vector<std::string> gEvents;
inline bool gOptionKey = false;
inline bool gStartOptionKey = false;  // a touch's
// The number lists' values, by the list's direct ID.
inline std::map<uint32_t, std::vector<int32_t>> gNumbers;
inline std::vector<int32_t> NumbersOf(ArgumentWord list) {
  const auto found = gNumbers.find(Object_DirectID(RAMReference(uint32_t(list))).Value());
  return found == gNumbers.end() ? std::vector<int32_t>{} : found->second;
}

class GoodiesWorld : public ControlsWorld {
 protected:
  GoodiesWorld() {
    EnterAnimationRoutines();
    EnterBehaviorAnimationRoutines();
    EnterAnimalRoutines();
    gGravity = 0;
    gScrolled = {};
    gEvents.clear();
    gOptionKey = false;
    gNumbers.clear();
    gStartOptionKey = false;
    TheVault().SetDebuggingFlags(0);
    using R = NativeCodeTable;
    const auto code = [](uint32_t n) { return SystemCode(41180 + n); };
    std::vector<SystemMethod> part, corridor;
    const auto add = [&](std::vector<SystemMethod>& methods, OperationNumber operation, uint32_t n,
                         NativeRoutine routine) {
      R::RegisterSystemRoutine(code(n), routine);
      methods.push_back({operation.Value(), kNativeMethodKind, code(n)});
    };
    add(part, operation_Gravity, 0, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return uint32_t(gGravity); });
    // The part also serves as a list of numbers.
    add(part, operation_Count, 5, [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(NumbersOf(s).size()); });
    add(part, operation_IntegerAt, 6, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto v = NumbersOf(s);
      return a.words[0] >= 1 && a.words[0] <= v.size() ? uint32_t(v[a.words[0] - 1]) : 0;
    });
    add(part, operation_ValueAt, 7, [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
      const auto v = NumbersOf(s);
      return a.words[0] >= 1 && a.words[0] <= v.size() ? uint32_t(v[a.words[0] - 1]) : 0;
    });
    // As a touch it answers the test's option key; as a sound it records
    // its queueing.
    const auto more = [&](uint32_t n, OperationNumber operation, NativeRoutine routine) {
      R::RegisterSystemRoutine(SystemCode(41070 + n), routine);
      part.push_back({operation.Value(), kNativeMethodKind, SystemCode(41070 + n)});
    };
    more(0, operation_StartOptionKey, [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gStartOptionKey ? 1 : 0; });
    more(1, operation_QueueSound, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("queue");
      return 0;
    });
    add(corridor, operation_ScrolledContentBox, 1, [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
      *reinterpret_cast<Box*>(a.words[0]) = gScrolled;
      return 0;
    });
    add(corridor, operation_PageLeft, 2, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("page left");
      return 0;
    });
    add(corridor, operation_PageRight, 3, [](ArgumentWord, A, uint32_t) -> ArgumentWord {
      gEvents.push_back("page right");
      return 0;
    });
    R::RegisterSystemRoutine(code(4), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return gOptionKey ? 1 : 0; });
    IntrinsicList().SetEntry(intrinsic_OptionKey.Value(), TransitionVector{code(4), 0});

    const uint16_t view = uint16_t(kViewableClass.Value()), stamp = uint16_t(kStampClass.Value()),
                   animation = uint16_t(kAnimationClass.Value()), behavior = uint16_t(kBehaviorAnimationClass.Value());
    auto& classes = world.classes;
    classes.DefineClass(kPartClass, {.precedence = {view, 1}, .operations = Sorted(part)});
    world.SetFixedWords(kPartClass, kViewWords);
    classes.DefineClass(kSceneStandIn, {.precedence = {view, 1}});
    world.SetFixedWords(kSceneStandIn, kViewWords);
    classes.DefineClass(kCorridorStandIn, {.precedence = {view, 1}, .operations = Sorted(corridor)});
    world.SetFixedWords(kCorridorStandIn, (_Corridor_fixedOffset_ + _Corridor_leafSize_ + 3) / 4);
    // The stamp's sound accessors come along, as in the stamp world.
    std::vector<SystemMethod> stampMethods = Listed(StampOperations());
    stampMethods.push_back({operation_Sound.Value(), uint8_t(2 * kAutoObjectReference), _Viewable_sound_fixedOffset_});
    std::vector<SystemMethod> animationMethods = Listed(AnimationOperations());
    for (const SystemMethod& m : stampMethods) animationMethods.push_back(m);
    classes.DefineClass(kAnimationClass,
                        {.precedence = {stamp, view, 1}, .operations = Sorted(animationMethods)});
    world.SetFixedWords(kAnimationClass, (_Animation_fixedOffset_ + _Animation_leafSize_) / 4);
    std::vector<SystemMethod> behaviorMethods = Listed(BehaviorAnimationOperations());
    for (const SystemMethod& m : animationMethods) behaviorMethods.push_back(m);
    classes.DefineClass(kBehaviorAnimationClass,
                        {.precedence = {animation, stamp, view, 1}, .operations = Sorted(behaviorMethods)});
    world.SetFixedWords(kBehaviorAnimationClass, (_BehaviorAnimation_fixedOffset_ + _BehaviorAnimation_leafSize_) / 4);
    std::vector<SystemMethod> animalMethods = Listed(AnimalOperations());
    for (const SystemMethod& m : behaviorMethods) animalMethods.push_back(m);
    classes.DefineClass(kAnimalClass, {.precedence = {behavior, animation, stamp, view, 1},
                                       .operations = Sorted(animalMethods)});
    world.SetFixedWords(kAnimalClass, (_Animal_fixedOffset_ + _Animal_leafSize_) / 4);
    iSystem = NewView(kPartClass);
  }
  ~GoodiesWorld() {
    iSystem = nilObject;
    iControlBar = nilObject;
    TheVault().SetDebuggingFlags(0);
  }

  // A frame of w x h pixels around its middle.
  RAMReference Frame(int16_t w = 10, int16_t h = 8) {
    Rows rows(size_t(h), std::string(size_t(w), '#'));
    return ImageOfRows(rows, 1, {int16_t(w / 2), int16_t(h / 2)});
  }
  // A chain of n frames, linked both ways, frame i 10 + 2i pixels wide;
  // answers the first.
  RAMReference Chain(uint32_t n, std::vector<RAMReference>& frames) {
    std::vector<RAMReference> made;
    for (uint32_t i = 0; i < n; ++i) made.push_back(Frame(int16_t(10 + 2 * i)));
    for (uint32_t i = 0; i + 1 < n; ++i) {
      ObjectMethod(made[i].Value(), kSetNextImageOperation, Arguments(made[i + 1].Value()));
      ObjectMethod(made[i + 1].Value(), kSetPreviousImageOperation, Arguments(made[i].Value()));
    }
    frames = made;
    return made.front();
  }
  // An animation of the class with the image, in the superview with its
  // origin at the screen pixel (h, v).
  RAMReference NewAnimation(RAMReference image, RAMReference superview, int32_t h, int32_t v,
                            ClassNumber animationClass = kAnimationClass) {
    const RAMReference a = NewStamp(image, superview, {0, 0}, animationClass);
    SetOrigin(a, {h, v});
    return a;
  }
  void SetOrigin(RAMReference view, Dot pixels) {
    const Dot at = OnScreen(pixels.h, pixels.v);
    const Dot base = Origin(screen);
    const Dot absolute{at.h + base.h, at.v + base.v};
    ObjectMethod(view.Value(), operation_SetOrigin, Arguments(HostWord(&absolute)));
  }
  // The origin in screen pixels (units / 256, toward minus infinity).
  Dot PixelOrigin(RAMReference view) {
    const Dot o = Origin(view);
    const Dot base = Origin(screen);
    const Dot at{o.h - base.h, o.v - base.v};
    const Dot zero = OnScreen(0, 0);
    return {(at.h - zero.h) >> 8, (at.v - zero.v) >> 8};
  }
  // Which frame of a chain made by Chain the stamp shows, by its width.
  static int32_t FrameShown(RAMReference stamp) {
    const Box b = ContentBox(stamp);
    return ((b.right - b.left) / 256 - 10) / 2;
  }
  static bool Alive(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
  static RAMReference NumberList(std::vector<int32_t> values) {
    const RAMReference list = NewView(kPartClass);
    gNumbers[Object_DirectID(list).Value()] = std::move(values);
    return list;
  }
  static RAMReference ListOf(std::initializer_list<RAMReference> objects) {
    const RAMReference list = Object_NewTransient(kObjectListClass, 0);
    ObjectMethod(list.Value(), operation_SetOwnsElements, Arguments(ArgumentWord(0)));
    for (RAMReference o : objects) ObjectMethod(list.Value(), operation_AddLast, Arguments(o.Value()));
    return list;
  }
};

}  // namespace goodies_tests
