/*
 * Draws a box with a picture on it and, at a tap, plays a sound and toggles the view it points to.
 * The picture and the target are two reference fields of the object; small routines in the
 * operation table read and write them, and drawing and tapping read them afresh, so a change shows
 * at the next draw or tap. Calls arrive as raw argument words, which the table's lambdas turn into
 * typed calls. The routines and their names are registered under shared code words.
 */
#include "ViewSystem/Corridors/CorridorDirectory.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Image.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"

#define TAVEL_GENERATED_HEADER "CorridorDirectory.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CorridorDirectory.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kCorridorDirectoryClass == CorridorDirectory_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kSoundCouponClass{24};
constexpr ClassNumber kColorCouponClass{27};
constexpr ClassNumber kImageCouponClass{58};

}  // namespace

void CorridorDirectory_Draw(RAMReference self) {
  // The inherited drawing comes first so that the picture lands on top of the box; an empty image
  // field leaves the plain box.
  InheritedObjectMethod(kCorridorDirectoryClass, self.Value(), operation_Draw);
  const RAMReference image = ReadReferenceField(self, _CorridorDirectory_image_fixedOffset_);
  if (!Exists(image)) return;
  const Dot origin = DotOf(self, operation_Origin);
  Ask(image, kDrawImageOperation, Arguments(HostWord(&origin)));
}

RAMReference CorridorDirectory_Tap(RAMReference self) {
  Ask(self, system_services::kPlaySoundOperation);
  const RAMReference target = ReadReferenceField(self, _CorridorDirectory_target_fixedOffset_);
  if (Exists(target)) {
    // The target learns which directory was tapped before it is shown or hidden, so what runs
    // during ShowOrHide can already use it. This happens on hiding as well as on showing.
    Ask(target, operation_SetTarget, Arguments(self.Value()));
    Ask(target, operation_ShowOrHide);
  }
  return self;
}

bool CorridorDirectory_CanAcceptCoupon(RAMReference self, RAMReference coupon, uint32_t part) {
  // Colour is tested before the inherited answer, since a yes from the box would otherwise let it
  // through.
  if (Is(coupon, kColorCouponClass)) return false;
  // Only the low byte of the answer word counts as the boolean, hence the mask. A no here still
  // leaves sounds and images to the test below.
  if ((InheritedObjectMethod(kCorridorDirectoryClass, self.Value(), operation_CanAcceptCoupon,
                             Arguments(coupon.Value(), part)) &
       0xFF) != 0)
    return true;
  return Is(coupon, kSoundCouponClass) || Is(coupon, kImageCouponClass);
}

namespace {

using namespace graphics_routines;

// The slot given to CorridorDirectoryCode must match the one beside the routine's name in
// kRoutineNames, or a name would be tied to another routine.
constexpr GraphicsRoutine kOperations[] = {
    {operation_CanAcceptCoupon.Value(), CorridorDirectoryCode(0),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return CorridorDirectory_CanAcceptCoupon(Ref(s), Ref(a.words[0]), W(a.words[1])) ? 1 : 0;
     }},
    {operation_Draw.Value(), CorridorDirectoryCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       CorridorDirectory_Draw(Ref(s));
       return 0;
     }},
    {operation_Image.Value(), CorridorDirectoryCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _CorridorDirectory_image_fixedOffset_).Value();
     }},
    {operation_SetImage.Value(), CorridorDirectoryCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _CorridorDirectory_image_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), CorridorDirectoryCode(4),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return CorridorDirectory_Tap(Ref(s)).Value(); }},
    {operation_Target.Value(), CorridorDirectoryCode(5),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       return ReadReferenceField(Ref(s), _CorridorDirectory_target_fixedOffset_).Value();
     }},
    {operation_SetTarget.Value(), CorridorDirectoryCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       WriteReferenceField(Ref(s), _CorridorDirectory_target_fixedOffset_, Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"CorridorDirectory_CanAcceptCoupon", CorridorDirectoryCode(0)}, {"CorridorDirectory_Draw", CorridorDirectoryCode(1)},
    {"CorridorDirectory_Image", CorridorDirectoryCode(2)},           {"CorridorDirectory_SetImage", CorridorDirectoryCode(3)},
    {"CorridorDirectory_Tap", CorridorDirectoryCode(4)},             {"CorridorDirectory_Target", CorridorDirectoryCode(5)},
    {"CorridorDirectory_SetTarget", CorridorDirectoryCode(6)},
};

}  // namespace

std::span<const SystemMethod> CorridorDirectoryOperations() { return kMethods; }

void EnterCorridorDirectoryRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
