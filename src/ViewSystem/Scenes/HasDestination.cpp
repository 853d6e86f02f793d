/*
 * Keeps the object a view leads to and takes the user there. The other methods get the destination
 * by sending the operation rather than reading the field, so a class's own answer counts and the
 * default one can first clear a reference to a vanished object. Going there is a fixed sequence:
 * zoom out from the view, hide its window, then tell the destination to go via the view.
 */
#include "ViewSystem/Scenes/HasDestination.h"

#include "SystemNumbers.h"

#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Graphics/GraphicsRoutines.h"
#include "BuildingBlocks/Graphics/Zoomer.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/System.h"
#include "Runtime/System/SystemServices.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/Packages/PackageContents.h"
#include "ViewSystem/Scenes/EntrancesAsking.h"
#include "ViewSystem/Scenes/ScenesCodeWords.h"
#include "ViewSystem/ViewFramework/Viewable.h"

#define TAVEL_GENERATED_HEADER "HasDestination.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "HasDestination.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iNameCardsScene;

// The numbers the code calls by are the compiled class's.
static_assert(kHasDestinationClass == HasDestination_);

using namespace entrances_asking;

namespace {

constexpr ClassNumber kWindowClass{178};
constexpr uint32_t kDestinationOffset = _HasDestination_destination_fixedOffset_;

}  // namespace

// Reading can write: a dead reference is replaced by nil in the field, so the next call returns at
// the first test. An indexical is answered as it stands, even when it has no object at the moment.
RAMReference HasDestination_Destination(RAMReference self) {
  const RAMReference destination(ReadMixinField(FieldType::kReference, self, kDestinationOffset, 0, kHasDestinationClass));
  if (destination.IsNil() || Object_IsIndexical(destination) || Object_HasObject(destination.Value()))
    return destination;
  HasDestination_SetDestination(self, nilObject);
  return nilObject;
}

void HasDestination_SetDestination(RAMReference self, RAMReference destination) {
  WriteMixinField(FieldType::kReference, self, kDestinationOffset, 0, destination.Value(), kHasDestinationClass);
}

// The contact test comes first, so an object that is both contact and card leads to the name
// cards' scene.
RAMReference HasDestination_DestinationScene(RAMReference self) {
  const RAMReference destination = Ask(self, operation_Destination);
  if (Is(destination, kFullContactClass)) return iNameCardsScene;
  // Ask answers nil for a missing object, so a card without a stack gives nil instead of failing.
  if (Is(destination, kCardClass)) return Ask(Ask(destination, operation_Stack), operation_StackScene);
  // Returned without a class test: it may be nil, or an object that is not a scene.
  return destination;
}

void HasDestination_ZoomToDestination(RAMReference self) {
  // Fetched once at the start and used to the end, so that hiding the window cannot change where
  // this goes.
  const RAMReference destination = Ask(self, operation_Destination);
  if (!Exists(destination)) {
    IntrinsicIfEntered(system_services::kHonkIntrinsic);
    return;
  }
  // The zoom must come before the window disappears, while the view is still on screen and its
  // content box is where the user sees it.
  if (Answers(self, operation_OnScreen)) {
    const Box from = BoxOf(self, operation_ContentBox);
    ZoomBoxToBox(&from, nullptr, true, false);
  }
  const RAMReference superview = Viewable_Superview(self);
  // Only the direct superview is looked at: a view nested deeper in a window leaves that window
  // showing.
  if (Is(superview, kWindowClass) && Answers(superview, operation_OnScreen)) Ask(superview, operation_Disappear);
  // Sent to the destination itself, not to what DestinationScene answers, so a contact or card
  // decides for itself how it is shown.
  Ask(destination, operation_GoToVia, Arguments(self.Value()));
}

namespace {

using namespace graphics_routines;

// The codes 0 to 3 are repeated beside the names in kRoutineNames, and both tables must agree on
// them.
constexpr GraphicsRoutine kOperations[] = {
    {operation_ZoomToDestination.Value(), HasDestinationCode(0),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       HasDestination_ZoomToDestination(Ref(s));
       return 0;
     }},
    {operation_DestinationScene.Value(), HasDestinationCode(1),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasDestination_DestinationScene(Ref(s)).Value(); }},
    {operation_Destination.Value(), HasDestinationCode(2),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return HasDestination_Destination(Ref(s)).Value(); }},
    {operation_SetDestination.Value(), HasDestinationCode(3),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       HasDestination_SetDestination(Ref(s), Ref(a.words[0]));
       return 0;
     }},
};

constexpr auto kMethods = MethodsOf(kOperations);

const native_routine_table::RoutineName kRoutineNames[] = {
    {"HasDestination_ZoomToDestination", HasDestinationCode(0)},
    {"HasDestination_DestinationScene", HasDestinationCode(1)},
    {"HasDestination_Destination", HasDestinationCode(2)},
    {"HasDestination_SetDestination", HasDestinationCode(3)},
};

const ImageIndexical kIndexicals[] = {
    {"iNameCardsScene", &iNameCardsScene},
};

}  // namespace

std::span<const SystemMethod> HasDestinationOperations() { return kMethods; }

// Registers iNameCardsScene by name too, which HasDestination_DestinationScene answers for
// contacts.
void EnterHasDestinationRoutines() {
  RegisterGraphicsRoutines(kOperations);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
