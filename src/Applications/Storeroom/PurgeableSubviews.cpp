/*
 * Yields the views of one container that could be suggested for deletion. Each gathers the class
 * restriction, the handler's suggestion list and the device into a Walk, climbs from the container
 * through its superviews to see whether one is already suggested, then lets Visit go down
 * recursively. A nonzero answer from the callback ends the whole walk and becomes the result; 0
 * lets it go on.
 */
#include "Applications/Storeroom/PurgeableSubviews.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/PurgeableContents.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCRC.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "SystemNumbers.h"

using namespace low_memory_code_words;

namespace {

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

struct Walk {
  ClassNumber restriction;
  RAMReference suggestions;
  ObjectFunction function;
  void* parameters;
  RAMReference containerDevice;
};

// With no suggestion list nothing counts as suggested; otherwise a nonzero Search answer means
// found.
bool Suggested(const Walk& walk, RAMReference view) {
  return Exists(walk.suggestions) && Ask(walk.suggestions, operation_Search, Arguments(view.Value())) != 0;
}

// The container itself is tested first, so a deletable container is handed over whole. Cards are
// filtered only in the loop below, which is why a card can still be the container.
uint32_t Visit(const Walk& walk, RAMReference view) {
  const bool destroyable = (Ask(view, operation_CanDeleteDeep) & 0xFF) != 0 &&
                           Object_DestroyWillFreeMemory(view, walk.containerDevice);
  if (destroyable) {
    // A restriction of 0 accepts any class. A deletable view of another class is passed over
    // together with its subviews.
    if (walk.restriction.Value() != 0 && Object_ClassNumberOfObjectIgnoreScript(view) != walk.restriction) return 0;
    return walk.function(view, walk.parameters);
  }
  // The next view is asked for after the callback has run, so the callback must leave the view it
  // gets in place.
  for (RAMReference sub(Ask(view, operation_FirstSubview)); Exists(sub); sub = RAMReference(Ask(sub, operation_Next))) {
    if (Object_Implements(sub, Card_) || Suggested(walk, sub)) continue;
    if (const uint32_t result = Visit(walk, sub); result != 0) return result;
  }
  return 0;
}

}  // namespace

uint32_t PurgeableSubviews_Each(RAMReference self, ObjectFunction function, void* parameters) {
  const RAMReference container = PurgeableContents_Container(self);
  if (!Exists(container)) return 0;
  const RAMReference handler = PurgeableContents_PurgeHandler(self);
  Walk walk{PurgeableContents_ClassRestriction(self),
            Exists(handler) ? RAMReference(Ask(handler, operation_SuggestionList)) : nilObject, function, parameters,
            PurgeableContents_ContainerDevice(self)};
  for (RAMReference view = container; Exists(view); view = RAMReference(Ask(view, operation_Superview)))
    if (Suggested(walk, view)) return 0;
  return Visit(walk, container);
}

bool PurgeableSubviews_IsContainerPurgeable(RAMReference container) {
  if (!Exists(container)) return false;
  // A card is decided here at once, so an envelope stays refused even if it is also one of the
  // classes below.
  if (Object_Implements(container, Card_)) return (Ask(container, operation_IsEnvelope) & 0xFF) == 0;
  for (ClassNumber k : {Bar_, Scene_, Window_})
    if (Object_Implements(container, k)) return true;
  return false;
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_Each.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgeableSubviews_Each(Ref(s), HostPointer<ObjectFunction>(a.words[0]), HostPointer<void*>(a.words[1]));
     },
     "PurgeableSubviews_Each"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPurgeableSubviewsFirst);
const NamedMethod kClassMethods[] = {
    {operation_IsContainerPurgeable.Value(),
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord { return PurgeableSubviews_IsContainerPurgeable(Ref(a.words[0])); },
     "PurgeableSubviews_IsContainerPurgeable"},
};
// The single instance method takes the first slot, hence + 1; a second one would need + 2 both
// here and in the install routine.
constexpr auto kClassEntries = MethodEntries(kClassMethods, kPurgeableSubviewsFirst + 1);

}  // namespace

std::span<const SystemMethod> PurgeableSubviewsOperations() { return kEntries; }
std::span<const SystemMethod> PurgeableSubviewsClassOperations() { return kClassEntries; }

void InstallPurgeableSubviewsRoutines() {
  InstallMethods(kMethods, kPurgeableSubviewsFirst);
  InstallMethods(kClassMethods, kPurgeableSubviewsFirst + 1);
}
