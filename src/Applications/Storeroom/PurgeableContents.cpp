/*
 * Turns what a container holds into suggestions for freeing memory, and later visits or discards
 * what they stand for. The class routine surveys the classes a first proxy yields, then restricts,
 * measures and hands over one proxy for each. Contents are never stored: sizing, the package check
 * and discarding each collect them afresh into a temporary list. Size, count, cluster and pristine
 * bit are stored, however, and stay as they were when last worked out. Images, descriptions and
 * comparisons read the stored count, so CalculateMemorySize has to come before them.
 * IsContainerPurgeable answers 0 here, so a subclass must answer otherwise before a proxy is made.
 */
#include "Applications/Storeroom/PurgeableContents.h"

#include "Applications/Storeroom/LowMemoryCodeWords.h"
#include "Applications/Storeroom/PurgeableItemsProxy.h"
#include "Applications/Storeroom/StorageBoxes.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/UserActor.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

using namespace purgeable_contents_fields;
using namespace low_memory_code_words;

namespace {

#define kPristineOnlyField _PurgeableContents_pristineOnly_fixedOffset_

uint32_t Ask(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}
bool Exists(RAMReference object) { return Object_HasObject(object.Value()); }

// A new list of the contents, in the order the walk yields them.
RAMReference CollectedContents(RAMReference self, bool owning) {
  // The caller disposes of the list. An owning one counts the container's real objects as its own,
  // so it must be emptied before it is destroyed.
  RAMReference list = owning ? ObjectList_NewList() : ObjectList_NewNonOwningList();
  ObjectFunction everything = [](RAMReference element, void*) -> uint32_t { return element.Value(); };
  Ask(self, operation_Collect, Arguments(list.Value(), everything, nullptr));
  return list;
}
// Clearing comes first because destroying an owning list that still held its elements would take
// the container's contents with it.
void ClearAndDestroy(RAMReference list) {
  Ask(list, operation_Clear);
  Object_Destroy(list);
}
uint32_t CountOf(RAMReference list) { return Ask(list, operation_Count); }
RAMReference At(RAMReference list, uint32_t index) { return RAMReference(Ask(list, operation_At, Arguments(index))); }

// Walks the contents once for both answers. The cluster of the first object is the candidate, and
// one object from elsewhere turns it to nil for good: clusters A, A, B give nil. Likewise a single
// object that is not pristine clears the bit for the whole suggestion. Empty contents give a nil
// cluster and a set bit.
void SetPackageAndPristineState(RAMReference self) {
  RAMReference contents = CollectedContents(self, false);
  const uint32_t count = CountOf(contents);
  RAMReference cluster = count == 0 ? nilObject : Object_Cluster(At(contents, 1));
  bool pristine = true;
  for (uint32_t i = 1; i <= count; ++i) {
    const RAMReference object = At(contents, i);
    if (Object_Cluster(object) != cluster) cluster = nilObject;
    if (!IsPristineObject(object)) pristine = false;
  }
  ClearAndDestroy(contents);
  WriteReferenceField(self, kBelongsToPackage, cluster);
  WriteBitField(self, TAVEL_BIT_FIELD(kPristineOnlyField), pristine);
}

// Carries the list through the untyped parameter that Each passes on to NoteClass.
struct ClassesSeen {
  RAMReference list;
};

// Called for each content of the surveyed proxy. A class is appended only when it is not yet
// listed, so contents of classes A, B, A leave the list A, B in first-seen order. The exclusions
// are tested with Implements, whereas the number recorded is that of the object's own class.
uint32_t NoteClass(RAMReference object, void* parameters) {
  if (Object_Implements(object, kStorageBoxClass) || Object_Implements(object, kNeverOfferedMiniCardClass)) return 0;
  const RAMReference list = static_cast<ClassesSeen*>(parameters)->list;
  const uint32_t classNumber = Object_ClassNumberOfObjectIgnoreScript(object).Value();
  // Searched here: the list's own find complains in the simulator build.
  for (uint32_t i = 1; i <= CountOf(list); ++i)
    if (Ask(list, operation_ClassNumberAt, Arguments(i)) == classNumber) return 0;
  Ask(list, operation_AddClassNumberLast, Arguments(classNumber));
  return 0;
}

}  // namespace

bool IsPristineObject(RAMReference object) {
  // The existence test comes first, so that a locator is read only for an object that is there; a
  // missing object counts as not pristine.
  return Exists(object) && Locator::Of(object).Generation() == Locator::kGenerationPristine;
}

RAMReference PurgeableContents_Container(RAMReference self) { return ReadReferenceField(self, kContainer); }
RAMReference PurgeableContents_ContainerDevice(RAMReference self) { return ReadReferenceField(self, kContainerDevice); }
RAMReference PurgeableContents_PurgeHandler(RAMReference self) { return ReadReferenceField(self, kPurgeHandler); }
uint32_t PurgeableContents_DestroyCount(RAMReference self) { return ReadWordField(self, kDestroyCount); }
ClassNumber PurgeableContents_ClassRestriction(RAMReference self) {
  return ReadClassSelectorField(self, kClassRestriction);
}
bool PurgeableContents_PristineOnly(RAMReference self) {
  return ReadBitField(self, TAVEL_BIT_FIELD(kPristineOnlyField)) != 0;
}
RAMReference PurgeableContents_BelongsToPackage(RAMReference self) {
  return ReadReferenceField(self, kBelongsToPackage);
}

RAMReference NewProxyForHandler(ClassNumber classNumber, RAMReference purgeHandler) {
  // Only the low byte of the answer is taken as the Boolean, here and in the other masked tests.
  const bool forOutOfMemory = (Ask(purgeHandler, operation_ForOutOfMemory) & 0xFF) != 0;
  return forOutOfMemory ? Object_NewTransient(classNumber, 0) : Object_NewNear(classNumber, purgeHandler, 0);
}

// The container, device and handler are filled in before Each is sent, since the walk depends on
// the proxy knowing its container. The class restriction is written only after the survey, once
// the classes are known.
void PurgeableContents_AddPurgeableContents(ClassNumber classNumber, RAMReference container,
                                            RAMReference purgeHandler, RAMReference containerDevice) {
  // A refused container ends the matter before anything is created, and the handler is not told;
  // this differs from an accepted container with no contents.
  if ((ClassMethod(classNumber, operation_IsContainerPurgeable, Arguments(container.Value())) & 0xFF) == 0)
    return;
  const RAMReference proxy = NewProxyForHandler(classNumber, purgeHandler);
  WriteReferenceField(proxy, kContainer, container);
  WriteReferenceField(proxy, kContainerDevice, containerDevice);
  WriteReferenceField(proxy, kPurgeHandler, purgeHandler);
  ClassesSeen seen{Object_NewTransient(ClassNumberList_, 0)};
  Ask(proxy, operation_Each, Arguments(&NoteClass, &seen));
  const uint32_t count = Ask(seen.list, operation_Count);
  if (count == 0) {
    Ask(purgeHandler, operation_AddSuggestion, Arguments(0));
    // The unused proxy goes without touching the container. The loop below then does not run, as k
    // starts at 0.
    Ask(proxy, operation_DestroyKeepContents);
  }
  for (uint32_t k = count; k >= 1; --k) {
    // The surveyed proxy itself serves as the last suggestion, so the copies are taken before it
    // gets a restriction or is handed over. With three classes, k = 3 and k = 2 are copies and k =
    // 1 is the original.
    const RAMReference suggestion = k == 1 ? proxy : Object_CopyTransient(proxy);
    WriteClassSelectorField(suggestion, kClassRestriction,
                            ClassNumber(Ask(seen.list, operation_ClassNumberAt, Arguments(k))));
    // Sizing and the package check both collect the contents, so they must follow the restriction
    // to cover that one class, and precede AddSuggestion so that the handler receives finished
    // values.
    Ask(suggestion, operation_CalculateMemorySize);
    SetPackageAndPristineState(suggestion);
    Ask(purgeHandler, operation_AddSuggestion, Arguments(suggestion.Value()));
  }
  Object_Destroy(seen.list);
}

uint32_t PurgeableContents_CalculateMemorySize(RAMReference self) {
  // An owning list, so that its destroy size counts what it holds.
  const RAMReference contents = CollectedContents(self, true);
  // The list's own flat size is taken off again: if the list takes 40 bytes and its elements 300
  // and 500, a destroy size of 840 becomes 800.
  const uint32_t size = Ask(contents, operation_DestroySize) - Object_FlatSize(contents);
  const uint32_t count = CountOf(contents);
  // The count is tested first, so that element 1 is asked for only when it exists.
  const bool onlyTheContainer = count == 1 && At(contents, 1) == PurgeableContents_Container(self);
  WriteWordField(self, kDestroySize, size);
  // A count of 0 therefore does not mean that nothing would be freed: the stored size still
  // includes the container.
  WriteWordField(self, kDestroyCount, onlyTheContainer ? 0 : count);
  ClearAndDestroy(contents);
  return size;
}

bool PurgeableContents_RepresentsSameContents(RAMReference self, RAMReference other) {
  // The class is checked before the other object's fields are read, because they are read at this
  // class's fixed offsets.
  if (!Exists(other) || !Object_Implements(other, kPurgeableContentsClass)) return false;
  if (PurgeableContents_Container(other) != PurgeableContents_Container(self)) return false;
  // When this suggestion stands for the container itself, the matching container settles it.
  // Otherwise the comparison of PurgeableItemsProxy decides. Only self's count is consulted.
  return PurgeableContents_DestroyCount(self) == 0 || PurgeableItemsProxy_RepresentsSameContents(self, other);
}

void PurgeableContents_DestroyKeepContents(RAMReference self) {
  // Cleared first, so that destroying the proxy cannot reach the container through this field.
  WriteReferenceField(self, kContainer, nilObject);
  Object_Destroy(self);
}

void PurgeableContents_DiscardContents(RAMReference self, bool forOutOfMemory) {
  // With the container gone there is nothing left to collect.
  if (!Exists(PurgeableContents_Container(self))) return;
  const RAMReference contents = CollectedContents(self, false);
  // Running from the end keeps the lower indexes valid as entries are removed: with three entries,
  // 3, 2 and 1 are taken in turn. An empty list starts at 0 and skips the loop.
  for (uint32_t i = CountOf(contents); i >= 1; --i) {
    const RAMReference object = At(contents, i);
    // Taken out before it is discarded, so that the list never refers to an object already
    // destroyed.
    Ask(contents, operation_RemoveAt, Arguments(i));
    if (!forOutOfMemory) {
      Ask(object, operation_Eliminate);
    } else if (!IsPristineObject(object)) {
      Ask(object, operation_OutOfMemoryDestroy);
    }
  }
  // The loop has emptied the list, so no clearing is needed here.
  Object_Destroy(contents);
}

bool PurgeableContents_CanGoTo(RAMReference self) {
  const RAMReference container = PurgeableContents_Container(self);
  // CanGoTo is sent only to a container that implements HasGoTo_; one that does not is simply
  // answered as false.
  return Exists(container) && Object_Implements(container, HasGoTo_) &&
         (Ask(container, operation_CanGoTo) & 0xFF) != 0;
}

// Visits the container first and then has the first content reveal itself. GoTo comes through here
// as well, with a nil via, which selects the container's plain GoTo. When the visit is impossible
// it honks and changes nothing.
void PurgeableContents_GoToVia(RAMReference self, RAMReference via) {
  if (!PurgeableContents_CanGoTo(self)) {
    IntrinsicIfEntered(intrinsic_Honk);
    return;
  }
  const RAMReference container = PurgeableContents_Container(self);
  if (via.IsNil()) {
    Ask(container, operation_GoTo);
  } else {
    Ask(container, operation_GoToVia, Arguments(via.Value()));
  }
  const RAMReference first(Ask(self, operation_FirstNonNil));
  // A container without a content to show is still visited, but nothing is revealed.
  if (Exists(first)) Ask(first, operation_RevealViewable, Arguments(first.Value()));
}

RAMReference PurgeableContents_TinyImage(RAMReference self) {
  const RAMReference container = PurgeableContents_Container(self);
  // A count of 0 marks the container as the thing offered, so its own image is used; otherwise the
  // image is that of the restricted class.
  if (PurgeableContents_DestroyCount(self) == 0 && Exists(container))
    return RAMReference(Ask(container, operation_TinyImage));
  return RAMReference(uint32_t(ClassMethod(PurgeableContents_ClassRestriction(self), operation_TinyClassImage)));
}

RAMReference PurgeableContents_ContentDescription(RAMReference self) {
  // The stored count is 0 when the container itself is offered, so it is raised to 1 to describe
  // one item.
  const uint32_t count = std::max<uint32_t>(PurgeableContents_DestroyCount(self), 1);
  const RAMReference first(Ask(self, operation_FirstNonNil));
  if (!Exists(first)) return nilObject;
  // The first content words the description for the whole group, given the count and the
  // container; without one the answer is nil.
  return RAMReference(
      Ask(first, operation_LocationDescription, Arguments(count, PurgeableContents_Container(self).Value())));
}

namespace {

using namespace native_routine_table;

ArgumentWord Done() { return 0; }

const NamedMethod kMethods[] = {
    {operation_IsValid.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Exists(PurgeableContents_Container(Ref(s))); },
     "PurgeableContents_IsValid"},
    {operation_GoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_GoToVia(Ref(s), nilObject), Done(); },
     "PurgeableContents_GoTo"},
    {operation_BelongsToPackage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_BelongsToPackage(Ref(s)).Value(); },
     "PurgeableContents_BelongsToPackage"},
    {operation_CalculateMemorySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_CalculateMemorySize(Ref(s)); },
     "PurgeableContents_CalculateMemorySize"},
    {operation_TinyImage.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_TinyImage(Ref(s)).Value(); },
     "PurgeableContents_TinyImage"},
    {operation_PristineOnly.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_PristineOnly(Ref(s)); },
     "PurgeableContents_PristineOnly"},
    {operation_DestroyKeepContents.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_DestroyKeepContents(Ref(s)), Done(); },
     "PurgeableContents_DestroyKeepContents"},
    {operation_OutOfMemoryDestroy.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The contents must go while the proxy still exists, since collecting them is a message to
       // the proxy.
       PurgeableContents_DiscardContents(Ref(s), true);
       Object_Destroy(Ref(s));
       return 0;
     },
     "PurgeableContents_OutOfMemoryDestroy"},
    {operation_DestroySize.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return ReadWordField(Ref(s), kDestroySize); },
     "PurgeableContents_DestroySize"},
    {operation_Eliminate.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
       // The same order as above, but here pristine objects are eliminated along with the rest.
       PurgeableContents_DiscardContents(Ref(s), false);
       Object_Destroy(Ref(s));
       return 0;
     },
     "PurgeableContents_Eliminate"},
    {operation_ContentDescription.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_ContentDescription(Ref(s)).Value(); },
     "PurgeableContents_ContentDescription"},
    {operation_PurgeableContainer.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_Container(Ref(s)).Value(); },
     "PurgeableContents_PurgeableContainer"},
    {operation_RepresentsSameContents.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgeableContents_RepresentsSameContents(Ref(s), Ref(a.words[0]));
     },
     "PurgeableContents_RepresentsSameContents"},
    {operation_GoToVia.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       return PurgeableContents_GoToVia(Ref(s), Ref(a.words[0])), Done();
     },
     "PurgeableContents_GoToVia"},
    {operation_CanGoTo.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PurgeableContents_CanGoTo(Ref(s)); },
     "PurgeableContents_CanGoTo"},
};
constexpr auto kEntries = MethodEntries(kMethods, kPurgeableContentsFirst);

// Class routines take the code words straight after the instance ones: 15 instance routines from
// 40040 put the class pair at 40055 and 40056. The block ends at 40059, so three more routines
// fit, and adding an instance routine moves the class ones up.
constexpr uint32_t kClassSlots = std::size(kMethods);
const NamedMethod kClassMethods[] = {
    {operation_AddPurgeableContents.Value(),
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       // The receiver is the class the message was sent to, so a subclass that inherits this
       // routine gets proxies of its own kind.
       PurgeableContents_AddPurgeableContents(ClassNumber(W(k)), Ref(a.words[0]), Ref(a.words[1]), Ref(a.words[2]));
       return 0;
     },
     "PurgeableContents_AddPurgeableContents"},
    {operation_IsContainerPurgeable.Value(), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; },
     "PurgeableContents_IsContainerPurgeable"},
};
constexpr auto kClassEntries = MethodEntries(kClassMethods, kPurgeableContentsFirst + kClassSlots);

}  // namespace

std::span<const SystemMethod> PurgeableContentsOperations() { return kEntries; }
std::span<const SystemMethod> PurgeableContentsClassOperations() { return kClassEntries; }

void InstallPurgeableContentsRoutines() {
  InstallMethods(kMethods, kPurgeableContentsFirst);
  // The offset must match the one used for kClassEntries, or the class operations would lead to
  // other routines.
  InstallMethods(kClassMethods, kPurgeableContentsFirst + kClassSlots);
}
