/*
 * Runs what doors and buildings share: the touch that goes through to a destination, the label
 * taken from that destination, and the removal of a doorway whose destination is gone. The system
 * reaches these functions through the operation table near the end, and most of them work on
 * fields kept in the object itself or on the answers of its lock and destination. Removal takes
 * two steps: MakeValid puts a stranded doorway on iMakeActiveList, and MakeActive takes it out of
 * its superview and destroys it. EnterHasDoorwayRoutines registers the table's routines and their
 * names.
 */
#include "ViewSystem/Corridors/HasDoorway.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "ViewSystem/Corridors/CorridorsCodeWords.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/ViewFramework/HasLock.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "HasDoorway.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDestination.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDoorway.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

static_assert(kHasDoorwayClass == HasDoorway_);

using namespace entrances_asking;

namespace {

// The reference as it is stored, whether or not its object still exists. HasDoorway_Label needs
// this to tell a doorway that has no destination from one whose destination is gone. The field
// belongs to HasDestination, so the read names that class and not the doorway's own.
RAMReference StoredDestination(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, _HasDestination_destination_fixedOffset_, 0,
                                     kHasDestinationClass));
}

// A doorway in a place and leading nowhere: its destination went.
bool Stranded(RAMReference self) {
  // The superview is tested first, so a doorway that stands nowhere does not count as stranded and
  // is left alone by MakeValid and MakeActive.
  return Exists(Viewable_Superview(self)) && !Exists(HasDestination_Destination(self));
}

}  // namespace

RAMReference HasDoorway_Image(RAMReference self) {
  return RAMReference(ReadMixinField(FieldType::kReference, self, _HasDoorway_image_fixedOffset_, 0, kHasDoorwayClass));
}

void HasDoorway_SetImage(RAMReference self, RAMReference image) {
  WriteMixinField(FieldType::kReference, self, _HasDoorway_image_fixedOffset_, 0, image.Value(), kHasDoorwayClass);
}

bool HasDoorway_AuthoringModeOnly(RAMReference self) {
  // The bit field macro stands where the reference reads pass an offset and 0, so it supplies both
  // the offset and the bit.
  return ReadMixinField(FieldType::kBit, self, TAVEL_BIT_FIELD(_HasDoorway_authoringModeOnly_fixedOffset_), kHasDoorwayClass) != 0;
}

void HasDoorway_SetAuthoringModeOnly(RAMReference self, bool on) {
  WriteMixinField(FieldType::kBit, self, TAVEL_BIT_FIELD(_HasDoorway_authoringModeOnly_fixedOffset_), on ? 1 : 0,
                  kHasDoorwayClass);
}

RAMReference HasDoorway_Label(RAMReference self) {
  const RAMReference stored = StoredDestination(self);
  if (stored.IsNil()) return RAMReference(uint32_t(InheritedObjectMethod(kHasDoorwayClass, self.Value(), operation_Label)));
  // From here the stored reference is not nil, so a missing object means the destination went, and
  // the answer is nil, not the inherited label.
  const RAMReference destination = HasDestination_Destination(self);
  if (!Exists(destination)) return nilObject;
  return Ask(destination, operation_Name);
}

RAMReference HasDoorway_Touch(RAMReference self, RAMReference) {
  Ask(self, system_services::kPlaySoundOperation);
  const RAMReference lock = HasLock_Lock(self);
  if (Exists(lock)) {
    // The lock gets the doorway as its opener and nothing more happens here. When the password
    // matches, Open in Lock.cpp takes the lock off its target while it asks for TapCenter, so a
    // touch arriving then finds no lock and goes through below.
    Ask(lock, operation_TryToOpen, Arguments(self.Value()));
    return self;
  }
  Ask(self, operation_SetHighlighted, Arguments(1u));
  Ask(self, operation_DirtyContent);
  // Redraws at once, so the open door is seen before the zoom starts.
  RedrawNow();
  Ask(self, operation_ZoomToDestination);
  Ask(self, operation_SetHighlighted, Arguments(0u));
  return self;
}

void HasDoorway_MakeValid(RAMReference self) {
  // The doorway is only queued here, not destroyed. AddUnique keeps one that is made valid twice
  // from being listed twice.
  if (Stranded(self) && Exists(iMakeActiveList))
    Ask(iMakeActiveList, operation_AddUnique, Arguments(self.Value()));
  InheritedObjectMethod(kHasDoorwayClass, self.Value(), operation_MakeValid);
}

void HasDoorway_MakeActive(RAMReference self) {
  InheritedObjectMethod(kHasDoorwayClass, self.Value(), operation_MakeActive);
  // The test is made again here, so a doorway that has regained a destination or left its place
  // since it was queued survives.
  if (!Stranded(self)) return;
  Ask(Viewable_Superview(self), operation_RemoveFromCorridor, Arguments(self.Value()));
  // Comes last, after the superview has let go of the doorway; self must not be used after it.
  Object_Destroy(self);
}

void HasDoorway_ApplyText(RAMReference self, const ArgumentWords& arguments) {
  const RAMReference destination = HasDestination_Destination(self);
  // Only the first argument word, the text, goes to the destination; the inherited method still
  // gets all the arguments, even when there is nothing to rename.
  if (Exists(destination)) Ask(destination, operation_SetName, Arguments(arguments.words[0]));
  InheritedObjectMethod(kHasDoorwayClass, self.Value(), operation_ApplyText, arguments);
}

namespace {

using namespace graphics_routines;

// Each entry ties an operation number to a code word and a function. Tap goes back out through the
// Touch operation instead of calling HasDoorway_Touch, so a class with its own Touch gets it for
// taps too.
constexpr GraphicsRoutine kOperations[] = {
    {operation_MakeActive.Value(), DoorwayCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasDoorway_MakeActive(Ref(s));
       return 0;
     }},
    {operation_Label.Value(), DoorwayCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasDoorway_Label(Ref(s)).Value(); }},
    {operation_AuthoringModeOnly.Value(), DoorwayCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasDoorway_AuthoringModeOnly(Ref(s)) ? 1 : 0; }},
    {operation_Image.Value(), DoorwayCode(3),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasDoorway_Image(Ref(s)).Value(); }},
    {operation_SetImage.Value(), DoorwayCode(4),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasDoorway_SetImage(Ref(s), Ref(a.words[0]));
       return 0;
     }},
    {operation_Tap.Value(), DoorwayCode(5),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ObjectMethod(s, operation_Touch, a); }},
    {operation_Touch.Value(), DoorwayCode(6),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return HasDoorway_Touch(Ref(s), Ref(a.words[0])).Value(); }},
    {operation_MakeValid.Value(), DoorwayCode(7),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasDoorway_MakeValid(Ref(s));
       return 0;
     }},
    {operation_ApplyText.Value(), DoorwayCode(8),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasDoorway_ApplyText(Ref(s), a);
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

// The code words here must agree with those in kOperations, or a name would be tied to another
// routine.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasDoorway_MakeActive", DoorwayCode(0)}, {"HasDoorway_Label", DoorwayCode(1)},
    {"HasDoorway_AuthoringModeOnly", DoorwayCode(2)}, {"HasDoorway_Image", DoorwayCode(3)},
    {"HasDoorway_SetImage", DoorwayCode(4)},   {"HasDoorway_Tap", DoorwayCode(5)},
    {"HasDoorway_Touch", DoorwayCode(6)},      {"HasDoorway_MakeValid", DoorwayCode(7)},
    {"HasDoorway_ApplyText", DoorwayCode(8)},
};

}  // namespace

std::span<const SystemMethod> HasDoorwayOperations() { return kMethods; }

void EnterHasDoorwayRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
