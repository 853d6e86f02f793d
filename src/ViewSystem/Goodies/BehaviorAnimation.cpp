/*
 * Keeps a behaviour number on an animation and, when the number changes, sends the animation the
 * image and frame delay found at that position in two lists. The lists are checked separately, so
 * either may be absent or shorter than the other. Image matching also searches the image list, so
 * it covers images that are not currently selected.
 */
#include "ViewSystem/Goodies/BehaviorAnimation.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Goodies/GoodiesAsking.h"
#include "ViewSystem/Goodies/GoodiesCodeWords.h"

#define TAVEL_GENERATED_HEADER "BehaviorAnimation.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "BehaviorAnimation.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kBehaviorAnimationClass == BehaviorAnimation_);

using namespace goodies_asking;

namespace {

constexpr uint32_t kFieldsEnd = _BehaviorAnimation_fixedOffset_ + _BehaviorAnimation_leafSize_;
bool HasFields(RAMReference self) { return HasFieldsOf(self, kBehaviorAnimationClass, kFieldsEnd); }

}  // namespace

// An object without the fields answers 0, a number that selects no element in either list.
int32_t BehaviorAnimation_Behavior(RAMReference self) {
  return HasFields(self) ? int32_t(ReadWordField(self, _BehaviorAnimation_behavior_fixedOffset_)) : 0;
}

void BehaviorAnimation_SetBehavior(RAMReference self, int32_t behavior) {
  // Setting the current number again sends nothing, so the image and delay are not reset.
  if (!HasFields(self) || behavior == BehaviorAnimation_Behavior(self)) return;
  // The number is stored before the lists are consulted and without a range check. With three
  // images and three delays, behaviour 5 is remembered while the old image and delay stay in use.
  WriteWordField(self, _BehaviorAnimation_behavior_fixedOffset_, uint32_t(behavior));
  const RAMReference images = ReadReferenceField(self, _BehaviorAnimation_behaviorImages_fixedOffset_);
  const RAMReference delays = ReadReferenceField(self, _BehaviorAnimation_behaviorDelays_fixedOffset_);
  // The test for at least 1 is what keeps 0 out, since 0 would pass the comparison with the count.
  // With three images, 1 to 3 are looked up.
  if (behavior >= 1 && Exists(images) && uint32_t(behavior) <= Send(images, operation_Count))
    Send(self, operation_SetImage, Arguments(Send(images, operation_At, Arguments(uint32_t(behavior)))));
  // Delays are plain numbers, so they are read with ValueAt where the images use At.
  if (behavior >= 1 && Exists(delays) && uint32_t(behavior) <= Send(delays, operation_Count))
    Send(self, operation_SetFrameDelay, Arguments(Send(delays, operation_ValueAt, Arguments(uint32_t(behavior)))));
}

namespace {

using namespace graphics_routines;
using goodies_code_words::BehaviorAnimationCode;

constexpr GraphicsRoutine kOperations[] = {
    {operation_Behavior.Value(), BehaviorAnimationCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return uint32_t(BehaviorAnimation_Behavior(Ref(s))); }},
    {operation_SetBehavior.Value(), BehaviorAnimationCode(1),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       BehaviorAnimation_SetBehavior(Ref(s), int32_t(W(a.words[0])));
       return 0;
     }},
    {operation_MatchImage.Value(), BehaviorAnimationCode(2),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // Only the low byte of the inherited answer is taken as its truth value. The list is
       // searched only if that answer is no.
       if (InheritedFrom(kBehaviorAnimationClass, Ref(s), operation_MatchImage, Arguments(W(a.words[0]))) & 0xFF)
         return 1;
       const RAMReference images = ReadReferenceField(Ref(s), _BehaviorAnimation_behaviorImages_fixedOffset_);
       return Exists(images) && Exists(Ref(a.words[0])) && Send(images, operation_Search, Arguments(W(a.words[0]))) != 0
                  ? 1
                  : 0;
     }},
};

const native_routine_table::RoutineName kRoutineNames[] = {
    {"BehaviorAnimation_Behavior", BehaviorAnimationCode(0)},
    {"BehaviorAnimation_SetBehavior", BehaviorAnimationCode(1)},
    {"BehaviorAnimation_MatchImage", BehaviorAnimationCode(2)},
};

constexpr auto kMethods = MethodsOf(kOperations);

}  // namespace

std::span<const SystemMethod> BehaviorAnimationOperations() { return kMethods; }

void EnterBehaviorAnimationRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
