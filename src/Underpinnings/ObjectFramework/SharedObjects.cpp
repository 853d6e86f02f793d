/*
 * Lets several owners in one cluster refer to a single object, with a sharing state in each
 * block's header and a reference count asked of and set through the cluster. An object that others
 * own from inside a shared set is marked owned-by-shared, and references to it are counted on the
 * set's owner. Making an object shared either marks it and its owned objects or replaces it by a
 * matching shared object; making it modifiable drops one reference and answers the object itself
 * or a private copy. The header states and the cluster's record of shared objects must change
 * together, which ConvertToShared and ConvertToUnshared see to.
 */
#include "Underpinnings/ObjectFramework/SharedObjects.h"

#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/CopyEngine.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/PersistentCluster.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"

namespace {

uint32_t ToCluster(RAMReference cluster, OperationNumber operation, const ArgumentWords& arguments) {
  return uint32_t(ObjectMethod(cluster.Value(), operation, arguments));
}

// A nil answer means that no owner was found; each caller has its own fallback for that.
RAMReference SharedSetOwner(RAMReference object) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), kSharedSetOwnerOperation)));
}

// Every member of the set (the elements after the first) gets the state.
void SetStateOfOwned(RAMReference owned, SharedStateType state) {
  // Elements count from 1 and element 1 is the owner, whose state the callers set themselves. With
  // a count of 3, elements 2 and 3 are changed; with a count of 1, none is. The owner is fetched
  // only for the warning's text.
  uint32_t count = uint32_t(ObjectMethod(owned.Value(), kCountOperation));
  RAMReference owner(uint32_t(ObjectMethod(owned.Value(), kAtOperation, Arguments(1))));
  for (uint32_t i = 2; i <= count; ++i) {
    RAMReference member(uint32_t(ObjectMethod(owned.Value(), kAtOperation, Arguments(i))));
    // The old state has to be read before the store below replaces it. The warning does not stop
    // the change.
    if constexpr (kSimulatorBuild)
      if (state == objectIsModifiable && Object_SharedState(member) != objectIsOwnedByShared)
        DebugWarning("expected %s to be owned-by-shared when converting %s to unshared", DebugObjectName(member).text,
                     DebugObjectName(owner).text);
    Object_SetSharedState(member, state);
  }
}

void Destroy(RAMReference object) { Intrinsic(kDestroyIntrinsic, object.Value()); }

// A shared copy made in the cluster of `near` by the copy engine.
RAMReference SharedCopyNear(RAMReference object, RAMReference near) {
  return Object_CopyNearWithFunction(object, near, true, nullptr, nullptr);
}

}  // namespace

// A reference without an object reads as modifiable, so the release code below takes it for
// unshared and counts nothing.
SharedStateType Object_SharedState(RAMReference object) {
  RAMReference direct = Object_DirectID(object);
  if (!Object_HasObject(direct.Value())) return objectIsModifiable;
  return CommonHeader::OfData(PeekFlavor(direct)).SharingState();
}

// Does nothing when there is no object or the state is already the wanted one, so a repeated call
// neither takes the block for modification nor reaches the write hitch.
void Object_SetSharedState(RAMReference object, SharedStateType state) {
  RAMReference direct = Object_DirectID(object);
  if (!Object_HasObject(direct.Value())) return;
  SharedStateType current = Object_SharedState(direct);
  if (current == state) return;
  if (current == objectIsModifiable) {
    // Taken for modification, so that a committed object is shadowed first;
    // an object whose write hitch refuses the change has no such block.
    Address data = Locator::Of(direct).DereferenceForModification();
    if (data.IsNil()) Fail(iCannotUseParameters);
    CommonHeader::OfData(data).SetSharingState(state);
  } else {
    // An object leaving a shared state comes this way: its header is written through the peeked
    // address, without the dereference for modification above.
    CommonHeader::OfData(PeekFlavor(direct)).SetSharingState(state);
  }
  Locator::Of(direct).SynchronizeWriteHitch();
}

// Reads the count from the object's cluster, changes it and stores it back, answering the new
// value. A delta of -1 becomes 0xFFFFFFFF and the unsigned sum wraps, so 3 gives 2. From 0 the
// same sum would give 0xFFFFFFFF, which is why the check wants a positive count before a
// decrement.
uint32_t BumpReferenceCount(RAMReference object, int32_t delta) {
  RAMReference cluster = Object_ShallowCluster(object);
  uint32_t count = ToCluster(cluster, kSharedReferenceCountOperation, Arguments(object.Value()));
  TAVEL_CHECK_TEXT(delta > 0 || count > 0, "(delta > 0) || (count > 0)");
  count += uint32_t(delta);
  ToCluster(cluster, kSetSharedReferenceCountOperation, Arguments(object.Value(), count));
  return count;
}

void MarkSharedDeeply(RAMReference object) {
  if constexpr (kSimulatorBuild)
    if (Object_IsObserved(object)) DebugWarning("illegally making observed object %s shared", DebugObjectName(object).text);
  // The list is gathered before any state changes and belongs to this function, which destroys it
  // once the members are marked.
  RAMReference owned = Object_OwnedNonSharedObjects(object);
  Object_SetSharedState(object, objectIsShared);
  SetStateOfOwned(owned, objectIsOwnedByShared);
  DestroyOwnedObjectsList(owned);
}

// Sets no count itself; the cluster learns of the object through the remember operation, the
// counterpart of the forget in ConvertToUnshared.
void ConvertToShared(RAMReference object) {
  MarkSharedDeeply(object);
  ToCluster(Object_ShallowCluster(object), kRememberSharedObjectOperation, Arguments(object.Value()));
}

// Runs when the last reference has been dropped. The cluster forgets the object while it is still
// marked shared; then the object and its owned objects become modifiable.
void ConvertToUnshared(RAMReference object) {
  RAMReference owned = Object_OwnedNonSharedObjects(object);
  RAMReference cluster = Object_ShallowCluster(object);
  ToCluster(cluster, kForgetSharedObjectOperation, Arguments(object.Value()));
  BlockClusterFields fields(cluster);
  // The flag is added by OR, so the cluster's other flags stay as they were.
  fields.SetFlags(uint8_t(fields.Flags() | BlockClusterFields::kSharedObjectUnshared));
  Object_SetSharedState(object, objectIsModifiable);
  SetStateOfOwned(owned, objectIsModifiable);
  DestroyOwnedObjectsList(owned);
}

// Destroys nothing itself: it gives up one reference and answers the object the caller may now
// destroy or change, or nil when it must be left alone.
RAMReference DestroyByDecrementingReferenceCount(RAMReference object) {
  switch (Object_SharedState(object)) {
    case objectIsShared:
      // A ROM original is counted by nobody and never goes.
      if (Locator::Of(object).Generation() == Locator::kGenerationPristine) return nilObject;
      // A count of 2 falls to 1 and the answer is nil; a count of 1 falls to 0, and the object is
      // unshared and handed back.
      if (BumpReferenceCount(object, -1) != 0) return nilObject;
      ConvertToUnshared(object);
      return object;
    case objectIsOwnedByShared: {
      RAMReference owner = SharedSetOwner(object);
      if (owner.IsNil()) {
        if constexpr (kSimulatorBuild)
          DebugWarning("Trying to destroy owned-by-shared object %s", DebugObjectName(object).text);
        return nilObject;
      }
      // The reference is taken off the owner's count, and a non-nil answer is the owner, not the
      // object passed in.
      return DestroyByDecrementingReferenceCount(owner);
    }
    case objectIsModifiable: return object;
    default:
      if constexpr (kSimulatorBuild)
        DebugWarning("Trying to destroy object with bad sharing state %s", DebugObjectName(object).text);
      return object;
  }
}

// Uses up the caller's object: it may be destroyed in favour of a copy or a match, so the caller
// must go on with the answer only.
RAMReference Object_MakeSharedNear(RAMReference object, RAMReference near) {
  if (Object_IsIndexical(object)) return object;
  if (!Object_SameCluster(object, near)) {
    RAMReference copy = SharedCopyNear(object, near);
    Destroy(object);
    return copy;
  }
  if (Object_SharedState(object) == objectIsShared) {
    if constexpr (kSimulatorBuild)
      DebugWarning("Calling MakeSharedNear on already-shared %s. Why?", DebugObjectName(object).text);
    // The count is not raised here, unlike in Object_CopySharedNear: the caller's existing
    // reference is simply kept.
    return object;
  }
  RAMReference owner = SharedSetOwner(object);
  // An object with a set owner is shared through that owner, so it is the owner that is matched,
  // converted or destroyed.
  RAMReference target = owner.IsNil() ? object : owner;
  RAMReference cluster = Object_ShallowCluster(target);
  RAMReference match(ToCluster(cluster, kFindMatchingSharedObjectOperation, Arguments(target.Value())));
  if (match.IsNil()) {
    ConvertToShared(target);
    return object;
  }
  // The answer must correspond to the object passed in: the match itself, or its counterpart of an
  // owned object. The counterpart is looked up before the target is destroyed, because the lookup
  // takes the old object as its argument.
  RAMReference answer = match;
  if (!owner.IsNil())
    answer = RAMReference(
        uint32_t(ObjectMethod(match.Value(), kCorrespondingOwnedObjectOperation, Arguments(object.Value()))));
  Destroy(target);
  // The match gains the caller as one more owner, so a count of 2 becomes 3.
  BumpReferenceCount(match, +1);
  return answer;
}

RAMReference Object_MakeShared(RAMReference object) { return Object_MakeSharedNear(object, object); }

// Leaves the original in place and answers a further reference. Only an object already shared in
// the same cluster is reused; a modifiable one, or one from another cluster, is copied.
RAMReference Object_CopySharedNear(RAMReference object, RAMReference near) {
  if (object.IsNil() || Object_IsIndexical(object)) return object;
  if (Object_SameCluster(object, near)) {
    switch (Object_SharedState(object)) {
      case objectIsShared: BumpReferenceCount(object, +1); return object;
      case objectIsOwnedByShared:
        if (RAMReference owner = SharedSetOwner(object); !owner.IsNil()) {
          // The owner is counted but the owned object is answered, matching the release in
          // DestroyByDecrementingReferenceCount. Without an owner there is nothing to count, and a
          // copy is made.
          BumpReferenceCount(owner, +1);
          return object;
        }
        break;
      default: break;
    }
  }
  return SharedCopyNear(object, near);
}

RAMReference Object_MakeModifiableNear(RAMReference object, RAMReference near) {
  if (Object_IsIndexical(object)) return Object_CopyNear(object, near);
  if (!Object_SameCluster(object, near)) {
    // The copy comes first because it is made from the object destroyed next.
    RAMReference copy = Object_CopyNear(object, near);
    Destroy(object);
    return copy;
  }
  // The last reference (or a modifiable object) is this caller's to change;
  // while other owners share it, the caller gets a private copy.
  if (!DestroyByDecrementingReferenceCount(object).IsNil()) return object;
  // A counted reference has already been given up at this point, so the copy takes its place: with
  // a count of 3, two owners keep the shared object.
  return Object_CopyNear(object, near);
}

RAMReference Object_MakeModifiable(RAMReference object) { return Object_MakeModifiableNear(object, object); }

// The new shared copy is in place before the previous object is destroyed, so the indexical does
// not name a destroyed object in between. A previous value that is nil, an indexical or from ROM
// is left alone.
void Object_SetIndexicalToSharedCopy(RAMReference indexical, RAMReference object) {
  const RAMReference previous = Object_SetIndexical(indexical, Object_CopySharedNear(object, object));
  if (previous.IsNil() || Object_IsIndexical(previous) || Object_FromROM(previous)) return;
  Destroy(previous);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

const Routine kRoutines[] = {
    {kObject_SharedState, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_SharedState(Ref(o)); }},
    {kObject_SetSharedState,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // Only the low two bits of the argument select the state, so 6 is taken as 2.
       Object_SetSharedState(Ref(o), SharedStateType(W(a.words[0]) & 3));
       return 0;
     }},
    {kObject_MakeShared, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_MakeShared(Ref(o)).Value(); }},
    {kObject_MakeSharedNear,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_MakeSharedNear(Ref(o), Ref(a.words[0])).Value(); }},
    {kObject_CopySharedNear,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_CopySharedNear(Ref(o), Ref(a.words[0])).Value(); }},
    {kObject_SetIndexicalToSharedCopy,
     [](ArgumentWord indexical, A a, uint32_t) -> ArgumentWord {
       Object_SetIndexicalToSharedCopy(Ref(indexical), Ref(a.words[0]));
       return 0;
     }},
    {kObject_MakeModifiable,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_MakeModifiable(Ref(o)).Value(); }},
    {kObject_MakeModifiableNear,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_MakeModifiableNear(Ref(o), Ref(a.words[0])).Value();
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_CopySharedNear", kObject_CopySharedNear},
    {"Object_MakeModifiable", kObject_MakeModifiable},
    {"Object_MakeModifiableNear", kObject_MakeModifiableNear},
    {"Object_MakeShared", kObject_MakeShared},
    {"Object_MakeSharedNear", kObject_MakeSharedNear},
    {"Object_SharedState", kObject_SharedState},
    {"Object_SetSharedState", kObject_SetSharedState},
    {"Object_SetIndexicalToSharedCopy", kObject_SetIndexicalToSharedCopy},
};

}  // namespace

// Both tables are keyed by the same code words, so a routine added to one needs its entry in the
// other.
void InstallSharedObjectsRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
