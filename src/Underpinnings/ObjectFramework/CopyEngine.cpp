/*
 * Walks the strong references that lead out of an object and uses the resulting list to make deep
 * copies, owned-object lists and redirected references. One record holds a run's state: RunEngine
 * goes through the gathered list by position while AddOne, called back for each reference, appends
 * to that same list. In a copying run, parallel lists keep each source's copy and reference count
 * at the source's position. DeepCopy then works in a fixed order: map references, number script
 * classes, clear Incomplete, settle sharing states, send Copying. The entry points hold the
 * collector off and decide whether the gathered list is returned or destroyed.
 */
#include "Underpinnings/ObjectFramework/CopyEngine.h"

#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/PermitInput.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/ExtraListFormat.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectEnumeration.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"
#include "Underpinnings/ObjectFramework/SharedObjects.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"

namespace {

using namespace list_calls;

// Shares an entry of referenceCounts with the count: 0x80000003 means three references to a shared
// object that was first reached through another shared object.
constexpr uint32_t kReachedThroughShared = 0x80000000u;

// The state of one run.
struct CopyEngineParameters {
  RAMReference self;
  // The destructor leaves this list alone, because it is the result of an owned-object run; each
  // entry point returns it or destroys it itself.
  RAMReference copied;           // the sources gathered; position 1 is self
  RAMReference copies;           // parallel: the copy of each source
  RAMReference referenceCounts;  // parallel: references from the set, bit 31 reached through a shared object
  RAMReference sharedOriginals;  // the shared sources
  RAMReference scriptedObjects;  // positions in copied of sources whose class is a script class
  // The pair RunEngine is working on. AddOne reads original to learn where a reference was found,
  // and copy to fill the place of a copy not yet made.
  RAMReference copy;
  RAMReference original;
  uint32_t indexOfOriginal = 0;
  // mapInto is the object whose fields are rewritten; mapFrom is the object relative to which the
  // ROM references among its words are read.
  RAMReference mapFrom, mapInto;
  OwnedObjectFilter filterFunction = nullptr;
  void* filterFunctionParameters = nullptr;
  bool forCopy = false;
  bool makeCopyShared = false;
  // True only during the AddOne call made by AddScriptClass.
  bool addingScriptClass = false;
  bool allowUnattached = false;

  // The lists go when the run ends, however it ends. Destroying them
  // stores, so a power loss can end the run here; after one, nothing more
  // is done.
  ~CopyEngineParameters() noexcept(false) {
    if (!Board::PowerIsOn()) return;
    // A list the run never made is still nil, and DestroyOwnedObjectsList passes over it.
    for (RAMReference list : {copies, referenceCounts, sharedOriginals, scriptedObjects}) DestroyOwnedObjectsList(list);
  }
};

// The collector is held off for the length of a run: the run's lists are
// referenced from the host only.
using CollectorHeldOff = HostHeldList;

// The run's trace, while the simulator build's copy-engine switch is on.
bool LoggingCopies() { return DebugSwitchOn(kLogCopyEngineSwitch); }

// The data is compared only after the kind has proved to be one of the two unattached kinds.
bool IsImaginary(RAMReference reference) {
  if (!IsUsableReference(reference.Value())) return false;
  Locator locator = Locator::Of(reference);
  Locator::ObjectKind kind = locator.Kind();
  return (kind == Locator::kUnattached || kind == Locator::kUnattachedSlow) &&
         locator.Data() == uint32_t(Locator::kImaginary);
}

// Callers take a nil answer to mean that no owner is known: AddOne gathers none,
// FindSharedCopyOfSet finds nothing to reuse, and DeepCopy starts from the source itself.
RAMReference SharedSetOwner(RAMReference object) {
  return RAMReference(uint32_t(ObjectMethod(object.Value(), kSharedSetOwnerOperation)));
}
// Asks one shared set's owner for its counterpart of an object in another set. This is how a part
// is found again once only the copy of its owner is known.
RAMReference CorrespondingOwnedObject(RAMReference owner, RAMReference object) {
  return RAMReference(uint32_t(ObjectMethod(owner.Value(), kCorrespondingOwnedObjectOperation, Arguments(object.Value()))));
}
// Object_FlatCopy leaves this header flag set for the engine, and DeepCopy clears it once the
// references are mapped.
bool IsIncomplete(RAMReference object) { return CommonHeader::OfData(PeekFlavor(object)).Incomplete(); }

// Starts the parallel lists together, with self at position 1: its copy is nil until RunEngine
// reaches it, and its count is 1. With a nil self, as in Object_MapReferences, the lists start
// empty and the caller adds the first elements.
void AllocateLists(CopyEngineParameters& engine) {
  TAVEL_CHECK_TEXT(engine.copied.IsNil(), "engine->copied == nilObject");
  engine.copied = ObjectList_NewNonOwningList();
  if (engine.forCopy) {
    engine.copies = ObjectList_NewNonOwningList();
    engine.referenceCounts = Object_NewTransient(kIntegerListClass, 0);
    engine.sharedOriginals = ObjectList_NewNonOwningList();
  }
  if (engine.self.IsNil()) return;
  AddLast(engine.copied, engine.self);
  if (engine.forCopy) {
    AddLast(engine.copies, nilObject);
    AddIntegerLast(engine.referenceCounts, 1);
  }
}

// Whether `original` is an unmodifiable sub-object: not self, and shared or
// itself reached through a shared object.
bool OriginalIsUnmodifiable(const CopyEngineParameters& engine) {
  // Self is exempt even when it is shared, so the objects it refers to do not get bit 31 on its
  // account.
  if (engine.original == engine.self) return false;
  if (Object_SharedState(engine.original) == objectIsShared) return true;
  // Bit 31 is passed down: if a shared object refers to p and p refers to q, p gets the bit
  // because its referrer is shared, and q because the entry of p has it. addingScriptClass
  // interrupts only this passing down.
  return !engine.addingScriptClass &&
         (IntegerAt(engine.referenceCounts, engine.indexOfOriginal) & kReachedThroughShared) != 0;
}

// Gathers one reference, at most once, so cycles of references come to an end. Besides being the
// callback for strong references, it is called directly for owners of shared sets, script classes
// and the elements given to Object_MapReferences.
uint32_t AddOne(RAMReference reference, void* parameters) {
  auto& engine = *static_cast<CopyEngineParameters*>(parameters);
  if (reference.IsNil() || Object_IsIndexical(reference) || IsImaginary(reference)) return 0;
  if (!engine.allowUnattached && !Object_HasObject(reference.Value())) return 0;
  // The filter sees only candidates that passed the tests above. What it answers is gathered in
  // the candidate's place without going through those tests again, and nil drops the candidate.
  if (engine.filterFunction != nullptr) reference = engine.filterFunction(reference, engine.filterFunctionParameters);
  if (reference.IsNil()) return 0;
  // Outside a copying run there are no reference counts, so every object is treated as modifiable
  // and the steps for shared objects are passed over.
  SharedStateType state = engine.forCopy ? Object_SharedState(reference) : objectIsModifiable;
  if (state == objectIsOwnedByShared) {
    RAMReference owner = SharedSetOwner(reference);
    // A part of a shared set brings the set's owner along, and the owner is gathered ahead of it.
    // This is not needed when the reference comes from the owner itself or from another part of
    // the same set, since the owner is then already known.
    if (!owner.IsNil() && owner != engine.original &&
        !(Object_SharedState(engine.original) == objectIsOwnedByShared && SharedSetOwner(engine.original) == owner))
      AddOne(owner, parameters);
  }
  if (engine.copied.IsNil()) AllocateLists(engine);
  // Position 0 means not gathered yet. Further references are counted for shared objects only: a
  // shared object met three times ends at 3, any other object stays at 1.
  if (uint32_t position = Search(engine.copied, reference)) {
    if (state == objectIsShared)
      ReplaceIntegerAt(engine.referenceCounts, position, IntegerAt(engine.referenceCounts, position) + 1);
    return 0;
  }
  if (LoggingCopies()) DebugWarning("adding %s to copy engine list", DebugObjectName(reference).text);
  AddLast(engine.copied, reference);
  if (engine.forCopy) {
    // The current copy merely holds the place so that the lists stay parallel; RunEngine replaces
    // it on reaching this position.
    AddLast(engine.copies, engine.copy);
    if (state == objectIsShared) AddLast(engine.sharedOriginals, reference);
    AddIntegerLast(engine.referenceCounts, OriginalIsUnmodifiable(engine) ? kReachedThroughShared | 1 : 1);
  }
  return 0;
}

// Looks for an equal shared object to use instead of a new copy, first in the current cluster if
// that is an object cluster, then among the copies this run made of other shared sources. Nil
// tells RunEngine to make a flat copy.
RAMReference FindSharedCopy(CopyEngineParameters& engine, RAMReference object) {
  if (Object_Implements(gCurrentCluster, kObjectClusterClass)) {
    RAMReference match(
        uint32_t(ObjectMethod(gCurrentCluster.Value(), kFindMatchingSharedObjectOperation, Arguments(object.Value()))));
    if (!match.IsNil()) return match;
  }
  uint32_t count = Count(engine.sharedOriginals);
  for (uint32_t i = 1; i <= count; ++i) {
    RAMReference other = At(engine.sharedOriginals, i);
    // The object itself can be in sharedOriginals, and a match with itself would say nothing about
    // an existing copy.
    if (other == object || ObjectMethod(other.Value(), kIsEqualOperation, Arguments(object.Value())) == 0) continue;
    RAMReference made = At(engine.copies, Search(engine.copied, other));
    if (!made.IsNil() && made != engine.copy) return made;
  }
  return nilObject;
}
RAMReference FindSharedCopyOfShared(CopyEngineParameters& engine, RAMReference object) {
  // A shared object that already lives in the current cluster serves as its own copy;
  // UpdateSharingStates then only raises its reference count.
  if (Object_Cluster(object) == gCurrentCluster) return object;
  return FindSharedCopy(engine, object);
}
RAMReference FindSharedCopyOfSet(CopyEngineParameters& engine, RAMReference object) {
  RAMReference owner = SharedSetOwner(object);
  if (owner.IsNil()) return nilObject;
  RAMReference ownerCopy = FindSharedCopyOfShared(engine, owner);
  // Incomplete stays set until DeepCopy has mapped the references, so the parts of such a copy
  // cannot be looked up through it yet. The object then gets a flat copy of its own.
  if (ownerCopy.IsNil() || IsIncomplete(ownerCopy)) return nilObject;
  return CorrespondingOwnedObject(ownerCopy, object);
}

// The scripted source at this position takes its class along: the class is
// added as a member of the set, never as an unmodifiable part of it.
void AddScriptClass(CopyEngineParameters& engine, uint32_t position, RAMReference unlinked) {
  // Made for the first scripted source only; in a run without any it stays nil and
  // FixScriptedObjects returns at once.
  if (engine.scriptedObjects.IsNil()) engine.scriptedObjects = Object_NewTransient(kIntegerListClass, 0);
  AddIntegerLast(engine.scriptedObjects, position);
  engine.addingScriptClass = true;
  AddOne(unlinked, &engine);
  engine.addingScriptClass = false;
}

void RunEngine(CopyEngineParameters& engine) {
  // Count is read again on each turn because the body appends to the list. If self refers to a and
  // b, the count goes from 1 to 3, and positions 2 and 3 are visited next; the loop ends when a
  // turn adds nothing beyond the last position.
  for (uint32_t position = 1; position <= Count(engine.copied); ++position) {
    engine.indexOfOriginal = position;
    engine.original = Object_DirectID(At(engine.copied, position));
    Scheduler_PermitInput();
    bool reused = false;
    RAMReference scriptClass;
    if (engine.forCopy) {
      RAMReference shared;
      SharedStateType state = Object_SharedState(engine.original);
      // Self is copied afresh unless the copy is to be shared, when an equal shared object may
      // stand in for it. Any other shared source may be replaced by an equal one, and a part of a
      // shared set by its counterpart in the owner's copy. A modifiable source leaves shared nil
      // and is copied.
      if (engine.original == engine.self)
        shared = engine.makeCopyShared ? FindSharedCopy(engine, engine.original) : nilObject;
      else if (state == objectIsShared)
        shared = FindSharedCopyOfShared(engine, engine.original);
      else if (state == objectIsOwnedByShared)
        shared = FindSharedCopyOfSet(engine, engine.original);
      reused = !shared.IsNil();
      // The last argument keeps the new copy Incomplete, since its fields still refer to the
      // sources.
      engine.copy = reused ? shared : Object_FlatCopy(engine.original, nilObject, true);
      if (!reused) scriptClass = Object_UnlinkedScriptClassOf(engine.original);
      ObjectMethod(engine.copies.Value(), kReplaceAtOperation, Arguments(position, engine.copy.Value()));
    }
    // A reused copy already has its own parts, so nothing that only its source leads to is
    // gathered.
    if (!reused && Object_HasObject(engine.original.Value()))
      Object_EachStrongReference(engine.original, &AddOne, &engine);
    if (!scriptClass.IsNil()) AddScriptClass(engine, position, scriptClass);
  }
}

// Each scripted copy gets a class of its own: the copy of its source's
// unlinked class, under a new class number of the copy's cluster.
void FixScriptedObjects(CopyEngineParameters& engine) {
  if (engine.scriptedObjects.IsNil()) return;
  uint32_t count = Count(engine.scriptedObjects);
  for (uint32_t i = 1; i <= count; ++i) {
    uint32_t position = IntegerAt(engine.scriptedObjects, i);
    RAMReference copy = At(engine.copies, position);
    // The source still has its old class number, which leads to the unlinked class. That class was
    // gathered by AddScriptClass, so its position gives its copy.
    RAMReference unlinked = Object_UnlinkedClassFromNumber(Object_ClassNumberOfObject(At(engine.copied, position)));
    RAMReference classCopy = At(engine.copies, Search(engine.copied, unlinked));
    ComponentNumber number = AllocateComponentNumberRange(ckClass, 1);
    // Number 0 means that no class number could be allocated.
    if (number.Value() == 0) Fail(iRanOutOfClassNumbers);
    // The class is registered in the copy's cluster before the copy takes the number, so that the
    // copy never carries a number its cluster does not know.
    ObjectCluster_AddUnlinkedClass(Object_ShallowCluster(copy), ClassNumber(number.Value()), classCopy);
    Object_SetClassNumber(copy, ClassNumber(number.Value()));
  }
}

void MapOneField(CopyEngineParameters& engine, uint32_t offset) {
  uint32_t word = Board::Load32(PeekFlavor(engine.mapInto) + offset);
  if (word == 0) return;
  RAMReference reference(word);
  // Bit 31 marks a ROM reference. The word came unchanged from mapFrom, so it is made usable
  // relative to that object and not to the copy.
  if ((word & 0x80000000u) != 0) reference = Object_InternalMakeROMReferenceUsable(engine.mapFrom, ROMReference(word));
  if (uint32_t k = Search(engine.copied, reference)) reference = At(engine.copies, k);
  // Nothing is stored when the word would stay the same. A ROM word whose usable form differs from
  // it is replaced by that form even if its target was not gathered.
  if (reference.Value() == word) return;
  Board::Store32(BeginModifyFlavor(engine.mapInto) + offset, reference.Value());
  Object_EndModifyFields(engine.mapInto);
}

// Redirects the references inside each of the objects according to the pair of lists in the
// record: a reference found at position k of copied becomes the element at position k of copies. A
// nil sources means that each object's words are read relative to the object itself.
void MapReferencesOf(CopyEngineParameters& engine, RAMReference objects, RAMReference sources) {
  TAVEL_CHECK_TEXT(engine.copies.IsNil() || Count(engine.copied) == Count(engine.copies),
                   "Count(engine.copied) == Count(engine.copies)");
  uint32_t count = Count(objects);
  for (uint32_t i = 1; i <= count; ++i) {
    engine.mapInto = At(objects, i);
    // Shared objects and parts of shared sets, reused ones among them, are left untouched. Mapping
    // must therefore come before UpdateSharingStates, which takes new copies out of the modifiable
    // state.
    if (!Object_HasObject(engine.mapInto.Value()) || Object_SharedState(engine.mapInto) != objectIsModifiable)
      continue;
    engine.mapFrom = sources.IsNil() ? engine.mapInto : At(sources, i);
    ObjectWordsFormat format;
    Object_ObjectFormat(engine.mapInto, format);
    // Weak words are redirected too, although only strong ones cause gathering. Word w lies at
    // byte 4w, so word 3 is at offset 12.
    for (int32_t w = 0; w < format.fixedFormat.numWords; ++w)
      if (format.fixedFormat.wordFormats[w] == strongObjectWord || format.fixedFormat.wordFormats[w] == weakObjectWord)
        MapOneField(engine, 4 * uint32_t(w));
    const ObjectExtraFormat& extra = format.extraFormat;
    for (int32_t r = 0; r < extra.numRuns; ++r) {
      const ExtraFormatRun& run = extra.runs[r];
      if (run.format != strongObjectWord && run.format != weakObjectWord) continue;
      // With an extraOffset of 16, a run offset of 4, a stride of 8 and a count of 3, the fields
      // at 20, 28 and 36 are mapped.
      for (uint32_t j = 0; j < run.count; ++j) MapOneField(engine, uint32_t(extra.extraOffset) + run.offset + j * run.stride);
    }
  }
}

void UpdateSharingStates(CopyEngineParameters& engine) {
  uint32_t count = Count(engine.copied);
  // Position 1 is left out because DeepCopy settles the state of the first copy itself.
  for (uint32_t i = 2; i <= count; ++i) {
    RAMReference source = At(engine.copied, i);
    RAMReference copy = At(engine.copies, i);
    if (!Object_HasObject(copy.Value())) continue;
    uint32_t entry = IntegerAt(engine.referenceCounts, i);
    uint32_t n = entry & ~kReachedThroughShared;
    if (Object_SharedState(source) == objectIsShared) {
      RAMReference cluster = Object_ShallowCluster(copy);
      // The copy was shared before this step, so the new references are added to its count. Two
      // equal shared sources can have one copy: with 2 and 3 references, the first sets the count
      // to 2 and the second raises it to 5.
      if (copy == source || Object_SharedState(copy) == objectIsShared) {
        BumpReferenceCount(copy, int32_t(n));
      } else {
        // A new copy of a shared source becomes shared itself, and its cluster has to remember it
        // and take over the count of references found in this run.
        Object_SetSharedState(copy, objectIsShared);
        ObjectMethod(cluster.Value(), kRememberSharedObjectOperation, Arguments(copy.Value()));
        ObjectMethod(cluster.Value(), kSetSharedReferenceCountOperation, Arguments(copy.Value(), n));
      }
    } else if (Object_SharedState(copy) == objectIsModifiable && (entry & kReachedThroughShared) != 0) {
      // Reached through a shared object but not shared itself, so the copy becomes a part of that
      // object's set.
      Object_SetSharedState(copy, objectIsOwnedByShared);
    }
  }
}

void SendCopying(RAMReference copy, RAMReference source, void*) {
  ObjectMethod(copy.Value(), kCopyingOperationOfObject, Arguments(source.Value()));
}

// A function given to DeepCopy takes the place of the default, so this one has to send Copying
// itself.
void SetCanDeleteThenCopying(RAMReference copy, RAMReference source, void*) {
  ObjectMethod(copy.Value(), kSetCanDeleteOperation, Arguments(1));
  SendCopying(copy, source, nullptr);
}

RAMReference DeepCopy(RAMReference source, bool makeShared, CopiedFunction function, void* parameters) {
  CopyEngineParameters engine;
  // A shared copy of a part of a shared set is made by copying the whole set from its owner; the
  // part's counterpart is picked out at the end.
  RAMReference owner = makeShared ? SharedSetOwner(source) : nilObject;
  engine.self = owner.IsNil() ? Object_DirectID(source) : owner;
  engine.forCopy = true;
  engine.makeCopyShared = makeShared;
  const bool logging = LoggingCopies();
  if (logging)
    DebugWarning("------ copying %s into %s", DebugObjectName(source).text, DebugObjectName(gCurrentCluster).text);
  RAMReference first;
  try {
    AllocateLists(engine);
    RunEngine(engine);
    if (logging) DebugWarning("---- mapping references");
    // Runs after gathering has finished, because a field may refer to an object whose copy was
    // made later than the copy holding the field.
    MapReferencesOf(engine, engine.copies, engine.copied);
    FixScriptedObjects(engine);
    first = At(engine.copies, 1);
    if (logging) DebugWarning("---- marking objects complete");
    uint32_t count = Count(engine.copies);
    for (uint32_t i = 1; i <= count; ++i) {
      RAMReference copy = At(engine.copies, i);
      // Copies that are already complete, such as reused shared objects, are not written to.
      if (Object_HasObject(copy.Value()) && IsIncomplete(copy))
        CommonHeader::OfData(Locator::Of(copy).BlockPointer()).SetIncomplete(false);
    }
    // An existing shared object took the place of the copy. Its parts were not gathered, so one
    // more reference is all there is to record.
    if (Object_SharedState(first) == objectIsShared) {
      BumpReferenceCount(first, 1);
    } else {
      UpdateSharingStates(engine);
      if (logging) DebugWarning("---- calling Copying");
      // Copying goes out once references, classes and sharing states are settled, so a copy's
      // method finds the new set already connected.
      for (uint32_t i = 1; i <= count; ++i) {
        RAMReference copy = At(engine.copies, i);
        if (Object_HasObject(copy.Value())) (function ? function : &SendCopying)(copy, At(engine.copied, i), parameters);
      }
      // The first copy is converted after the Copying calls, which thus still reach it before it
      // is shared.
      if (makeShared) ConvertToShared(first);
    }
  } catch (...) {
    // A power loss leaves the heap as the last store before it did: with
    // the power off no code runs, so the list is not taken apart.
    if (Board::PowerIsOn()) DestroyOwnedObjectsList(engine.copied);
    // The record's destructor destroys the remaining lists as the failure goes on to the caller.
    engine.copied = nilObject;
    throw;
  }
  DestroyOwnedObjectsList(engine.copied);
  engine.copied = nilObject;
  // The run began at the owner, so the first copy is the owner's; the caller wants the counterpart
  // of the source.
  RAMReference result = owner.IsNil() ? first : CorrespondingOwnedObject(first, source);
  if (logging) DebugWarning("------ done - result is %s", DebugObjectName(result).text);
  return result;
}

// Dropping a shared object here also keeps the walk from going through it.
RAMReference DropShared(RAMReference candidate, void*) {
  return Object_SharedState(candidate) == objectIsShared ? nilObject : candidate;
}

}  // namespace

RAMReference Object_OwnedObjectsWithFilter(RAMReference object, OwnedObjectFilter filter, void* parameters,
                                           bool allowUnattached) {
  // Declared ahead of the record and so destroyed after it: the run's lists are taken apart while
  // the collector is still held off.
  CollectorHeldOff heldOff;
  CopyEngineParameters engine;
  engine.self = Object_DirectID(object);
  engine.filterFunction = filter;
  engine.filterFunctionParameters = parameters;
  engine.allowUnattached = allowUnattached;
  try {
    AllocateLists(engine);
    RunEngine(engine);
  } catch (...) {
    DestroyOwnedObjectsList(engine.copied);
    throw;
  }
  return engine.copied;
}

RAMReference Object_OwnedObjects(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, nullptr, nullptr, false);
}

// The filter applies to references only. The object itself is put in the list by AllocateLists and
// is there even when it is shared.
RAMReference Object_OwnedNonSharedObjects(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, &DropShared, nullptr, false);
}

// Object_OwnedNonSharedObjects already leaves out references without an object, so both answer the
// same.
RAMReference Object_OwnedNonSharedObjectsIgnoreUnattached(RAMReference object) {
  return Object_OwnedNonSharedObjects(object);
}

RAMReference Object_OwnedObjectsIncludeUnattached(RAMReference object) {
  return Object_OwnedObjectsWithFilter(object, nullptr, nullptr, true);
}

// Removes the list object alone; the lists are non-owning, so their elements stay. A list without
// an object is ignored, which lets callers pass nil.
void DestroyOwnedObjectsList(RAMReference list) {
  if (!Object_HasObject(list.Value())) return;
  ObjectMethod(Object_Cluster(list).Value(), kRemoveObjectOperation, Arguments(list.Value()));
}

RAMReference Object_CopyObject(RAMReference source, bool makeShared, CopiedFunction function, void* parameters) {
  if (source.IsNil()) return nilObject;
  CollectorHeldOff heldOff;
  return DeepCopy(source, makeShared, function, parameters);
}

RAMReference Object_CopyNearWithFunction(RAMReference object, RAMReference nearObject, bool makeShared,
                                         CopiedFunction function, void* parameters) {
  if (object.IsNil()) return nilObject;
  RAMReference cluster = Object_Cluster(nearObject);
  // When nearObject has no cluster, the current cluster stays and nothing is restored afterwards.
  // Otherwise the previous one is put back on success and on failure alike.
  RAMReference previous = cluster.IsNil() ? nilObject : SetCurrentCluster(cluster);
  try {
    RAMReference copy = Object_CopyObject(object, makeShared, function, parameters);
    if (!cluster.IsNil()) SetCurrentCluster(previous);
    return copy;
  } catch (...) {
    if (!cluster.IsNil()) SetCurrentCluster(previous);
    throw;
  }
}

RAMReference Object_CopyNear(RAMReference object, RAMReference nearObject) {
  return Object_CopyNearWithFunction(object, nearObject, false, nullptr, nullptr);
}

RAMReference Object_CopyDeletableNear(RAMReference object, RAMReference nearObject) {
  return Object_CopyNearWithFunction(object, nearObject, false, &SetCanDeleteThenCopying, nullptr);
}

RAMReference Object_CopyTransient(RAMReference object) { return Object_CopyNear(object, transientCluster); }

RAMReference Object_CopySystemPersistent(RAMReference object) { return Object_CopyNear(object, systemCluster); }

RAMReference Object_FlatCopy(RAMReference object, RAMReference nearObject, bool keepIncomplete) {
  if (object.IsNil()) return nilObject;
  object = Object_DirectID(object);
  // Only the object's own block is copied: the fields of the copy still refer to the same objects
  // as the original's.
  RAMReference copy =
      nearObject.IsNil() ? NewOrFlatCopy(Object_ClassNumberOfObject(object), object, 0)
                         : NearCommon(object.Value(), nearObject, 0, 0, 0, flatCopyObject);
  if (!keepIncomplete && Object_HasObject(copy.Value()))
    CommonHeader::OfData(Locator::Of(copy).BlockPointer()).SetIncomplete(false);
  return copy;
}

void Object_MapReferences(RAMReference fromList, RAMReference toList) {
  TAVEL_CHECK_TEXT(fromList.IsNil() || Count(toList) == Count(fromList),
                   "mapFromList == nilObject || Count(mapToList) == Count(mapFromList)");
  if (Count(toList) != Count(fromList)) return;
  CollectorHeldOff heldOff;
  CopyEngineParameters engine;
  RAMReference closure;
  try {
    AllocateLists(engine);
    uint32_t count = Count(toList);
    // Gathers from several starting points at once. The record is not for copying, so copies stays
    // nil and no counts are kept.
    for (uint32_t i = 1; i <= count; ++i) AddOne(At(toList, i), &engine);
    RunEngine(engine);
    // The gathered list is set aside so that the record can take the caller's two lists as its
    // pair for mapping. With fromList (a, b) and toList (x, y), a reference to b in a gathered
    // object becomes one to y.
    closure = engine.copied;
    engine.copied = fromList;
    engine.copies = toList;
    MapReferencesOf(engine, closure, nilObject);
  } catch (...) {
    engine.copies = nilObject;
    // A nil closure means that gathering failed, and copied is then the run's own list. Afterwards
    // copied may be the caller's fromList, which must not be destroyed.
    DestroyOwnedObjectsList(closure.IsNil() ? engine.copied : closure);
    throw;
  }
  // Taken out of the record because its destructor would otherwise destroy the caller's toList.
  engine.copies = nilObject;
  DestroyOwnedObjectsList(closure);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Each entry unpacks the argument words for one routine and hands back the resulting reference as
// a word, or 0 where there is no result.
const Routine kRoutines[] = {
    {kObject_OwnedObjects,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedObjects(Ref(o)).Value(); }},
    {kObject_OwnedNonSharedObjects,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedNonSharedObjects(Ref(o)).Value(); }},
    {kObject_OwnedNonSharedObjectsIgnoreUnattached,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord {
       return Object_OwnedNonSharedObjectsIgnoreUnattached(Ref(o)).Value();
     }},
    {kObject_OwnedObjectsIncludeUnattached,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_OwnedObjectsIncludeUnattached(Ref(o)).Value(); }},
    {kObject_OwnedObjectsWithFilter,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_OwnedObjectsWithFilter(Ref(o), reinterpret_cast<OwnedObjectFilter>(a.words[0]),
                                            reinterpret_cast<void*>(a.words[1]), false)
           .Value();
     }},
    {kObject_OwnedObjectsWithFilterIncludeUnattached,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_OwnedObjectsWithFilter(Ref(o), reinterpret_cast<OwnedObjectFilter>(a.words[0]),
                                            reinterpret_cast<void*>(a.words[1]), true)
           .Value();
     }},
    {kObject_CopyObject,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_CopyObject(Ref(o), a.words[0] != 0, reinterpret_cast<CopiedFunction>(a.words[1]),
                                reinterpret_cast<void*>(a.words[2]))
           .Value();
     }},
    {kObject_CopyNear,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord { return Object_CopyNear(Ref(o), Ref(a.words[0])).Value(); }},
    {kObject_CopyDeletableNear,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       return Object_CopyDeletableNear(Ref(o), Ref(a.words[0])).Value();
     }},
    {kObject_CopyTransient, [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_CopyTransient(Ref(o)).Value(); }},
    {kObject_CopySystemPersistent,
     [](ArgumentWord o, A, uint32_t) -> ArgumentWord { return Object_CopySystemPersistent(Ref(o)).Value(); }},
    {kObject_FlatCopy,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       // The simulator build only warns; the copy is still made, in the current cluster.
       if (kSimulatorBuild && a.words[0] == 0)
         DebugWarning("_FlatCopy(nil) called directly -- only the copy engine is allowed to do this");
       return Object_FlatCopy(Ref(o), Ref(a.words[0]), a.words[1] != 0).Value();
     }},
    {kObject_MapReferences,
     [](ArgumentWord o, A a, uint32_t) -> ArgumentWord {
       Object_MapReferences(Ref(o), Ref(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_CopyTransient", kObject_CopyTransient},
    {"Object_CopyNear", kObject_CopyNear},
    {"Object_CopyDeletableNear", kObject_CopyDeletableNear},
    {"Object_OwnedObjects", kObject_OwnedObjects},
    {"Object_OwnedNonSharedObjects", kObject_OwnedNonSharedObjects},
    {"Object_OwnedObjectsWithFilter", kObject_OwnedObjectsWithFilter},
    {"Object_MapReferences", kObject_MapReferences},
    {"Object_FlatCopy", kObject_FlatCopy},
    {"Object_CopySystemPersistent", kObject_CopySystemPersistent},
    {"Object_CopyObject", kObject_CopyObject},
    {"Object_OwnedNonSharedObjectsIgnoreUnattached", kObject_OwnedNonSharedObjectsIgnoreUnattached},
    {"Object_OwnedObjectsWithFilterIncludeUnattached", kObject_OwnedObjectsWithFilterIncludeUnattached},
    {"Object_OwnedObjectsIncludeUnattached", kObject_OwnedObjectsIncludeUnattached},
};

}  // namespace

void InstallCopyEngineRoutines() {
  // Both tables use the same routine codes: a routine needs an entry in the first to be callable
  // and one in the second to be bound by name.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}

RAMReference Object_UnlinkedScriptClassOf(RAMReference object) {
  // The test looks at the class of the object's class, since a script class is recognized by being
  // an instance of kScriptClassClass.
  if (Object_ClassNumberOfObject(Object_Class(object)) != kScriptClassClass) return nilObject;
  return Object_UnlinkedClassFromNumber(Object_ClassNumberOfObject(object));
}
