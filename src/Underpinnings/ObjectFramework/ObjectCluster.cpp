/*
 * Implements the operations of an object cluster: names for its objects, the tables of shared
 * objects, its script classes, and walks over classes and clusters. Shared objects are kept in two
 * tables that are entered and removed together, one found by CRC and one by object. Script classes
 * are kept in three lists whose entries at one index belong together. Most work goes out as
 * operations sent to the tables, lists and dictionary held in the cluster's fields, so a field is
 * usually tested for an object first. The routines are reached by code word or by name through the
 * two tables at the end, which InstallObjectClusterRoutines registers.
 */
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCluster.h"

#include <array>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/ObjectFramework/ClassLinking.h"
#include "Underpinnings/ObjectFramework/ClassList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/ComponentRangeSet.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/ObjectCallSite.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageWalks.h"

namespace {

using F = ObjectClusterFields;

// While this is set, ObjectCluster_EachCluster walks packages through it instead of
// PackageCluster_EachPackage.
EachPackageFunction gEachPackage = nullptr;

template <class... Values>
uint32_t Send(RAMReference receiver, OperationNumber operation, Values... values) {
  // The answer is cut to 32 bits, enough for the references, counts, CRCs and truth values read
  // here; a host pointer could not come back this way.
  return uint32_t(ObjectMethod(receiver.Value(), operation, Arguments(values...)));
}

bool Holds(RAMReference reference) { return Object_HasObject(reference.Value()); }
bool ClassInstalled(ClassNumber classNumber) { return !Object_ClassFromNumber(classNumber).IsNil(); }

RAMReference NewNear(ClassNumber classNumber, RAMReference near, const void* parameters) {
  return Object_NewNear(classNumber, near, reinterpret_cast<ArgumentWord>(parameters));
}

// Makes the object of the field near the cluster when the field holds none
// and the class is installed.
void CreateIfMissing(RAMReference cluster, uint32_t offset, ClassNumber classNumber, const void* parameters) {
  F fields(cluster);
  // An object already in the field is kept, so creation does not replace a table that is in use.
  // When the class is not installed the field stays empty, which the name and count lookups below
  // accept as "no table".
  if (Holds(fields.Field(offset)) || !ClassInstalled(classNumber)) return;
  fields.SetField(offset, NewNear(classNumber, cluster, parameters));
}

// The volume cluster of the cluster's target heap is told about it when
// its class answers the announcement.
void Announce(RAMReference cluster, OperationNumber operation) {
  RAMHeap heap = BlockCluster_TargetHeap(cluster);
  if (heap.IsNil()) return;
  // Each link on the way to the volume cluster may be absent: a cluster without a target heap, a
  // heap without a roster, or a roster whose volume cluster holds no object. The announcement is
  // then dropped without a failure.
  VolumeRoster roster(Heap(heap.GetAddress()).VolumeRoster());
  if (roster.IsNil()) return;
  RAMReference volume = roster.VolumeCluster();
  if (!Holds(volume)) return;
  ArgumentWord receiver = volume.Value();
  uint32_t cachedRegister = 0;
  // The method is looked up before anything is sent, so a volume cluster whose class has no such
  // method is passed over and does not get an operation it cannot answer.
  if (ResolveObjectMethod(receiver, operation.Value(), cachedRegister) == DispatcherCode::kMethodNotFound) return;
  Send(volume, operation, cluster.Value());
}

RAMReference NameDictionaryOf(RAMReference cluster) {
  // Answers nil both for an empty field and for a reference with no object behind it, so callers
  // need one test.
  RAMReference dictionary = F(cluster).NameDictionary();
  return Holds(dictionary) ? dictionary : nilObject;
}

void RemoveName(RAMReference cluster, RAMReference object) {
  if (RAMReference dictionary = NameDictionaryOf(cluster); !dictionary.IsNil())
    Send(dictionary, kRemoveNameIfFoundOperation, object.Value());
}

// ---- Shared objects --------------------------------------------------------------------------

// Entries as the tables take them: bytes in memory order.
using CRCEntry = std::array<uint8_t, 8>;         // crc, object
using CountEntry = std::array<uint8_t, 12>;      // object, crc, count
// The most significant byte goes first, whatever the host's own order: 0x12345678 becomes 12 34 56
// 78. Keys and entries must both be built this way, or a lookup would compare different bytes for
// the same value.
void Put(uint8_t* bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(value >> (24 - 8 * i));
}
// The inverse of Put: the bytes 12 34 56 78 give 0x12345678 again.
uint32_t Get(const uint8_t* bytes) {
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// Pristine objects have no entries in the sharing tables as far as the routines below are
// concerned: their CRC is computed on request and their count is a fixed answer. The
// usable-reference test comes first because the generation is read from the locator.
bool IsPristine(RAMReference object) {
  return IsUsableReference(object) && Locator::Of(object).Generation() == Locator::kGenerationPristine;
}

uint32_t ComputeFullCRC(RAMReference object) {
  return uint32_t(Intrinsic(kComputeFullCRCIntrinsic, object.Value()));
}

// The object's entry of the reference-count table; false when it has none.
bool FindCountEntry(RAMReference cluster, RAMReference object, CountEntry& entry) {
  RAMReference counts = F(cluster).SharedObjectReferenceCounts();
  if (!Holds(counts)) return false;
  std::array<uint8_t, 4> key;
  Put(key.data(), object.Value());
  // Cleared so that the object word compared below does not come from leftover stack bytes.
  entry.fill(0);
  // Through a call site, which keeps the table's method from call to call.
  TAVEL_OBJECT_METHOD(counts.Value(), kFindMatchingHashEntryOperation,
                      Arguments(HostWord(key.data()), HostWord(entry.data())));
  // Success is judged by the object word that came back in the entry, not by the operation's
  // answer.
  if (Get(entry.data()) == object.Value()) return true;
  if constexpr (kSimulatorBuild) DebugWarning("object not found in shared object table");
  return false;
}

struct SetCountWalk {
  uint32_t count;
};
// Word 8 is the count, after the object at 0 and the CRC at 4. The walk stops after one entry
// because the table is entered by object.
uint32_t SetCountOfEntry(uint32_t, HashEntryAccess entry, void* raw) {
  entry.SetWord(8, static_cast<SetCountWalk*>(raw)->count);
  return erStop;
}

struct ForgetWalk {
  uint32_t object;
};
// Different objects can have the same CRC, so the object word at 4 decides which entry goes; the
// others under that CRC are passed over and stay.
uint32_t RemoveEntryOfObject(uint32_t, HashEntryAccess entry, void* raw) {
  return entry.Word(4) == static_cast<ForgetWalk*>(raw)->object ? erRemoveStop : erContinue;
}

// Carries the question into MatchEqualObject and the answer out; `result` stays nil when no
// candidate is equal.
struct FindEqualObjectParameters {
  RAMReference matchThis;
  RAMReference result;
  bool bewareUninstalledClasses;
};
// An equal CRC makes an object a candidate and no more: IsEqual, asked of the candidate, decides.
// The first one that answers yes ends the walk.
uint32_t MatchEqualObject(uint32_t, HashEntryAccess entry, void* raw) {
  auto* find = static_cast<FindEqualObjectParameters*>(raw);
  RAMReference candidate(entry.Word(4));
  bool equal = false;
  auto ask = [&] { equal = Send(candidate, kIsEqualOperation, find->matchThis.Value()) != 0; };
  if (find->bewareUninstalledClasses) {
    // A candidate whose class is not installed cannot be compared. It counts as unequal here, so
    // the walk goes on to the next candidate instead of failing as a whole.
    if (!CatchException(iClassNotInstalled, ask).IsNil()) equal = false;
  } else {
    ask();
  }
  if (!equal) return erContinue;
  find->result = candidate;
  return erStop;
}

uint32_t EachMatching(RAMReference table, uint32_t key, bool modify, HashEntryFunction function,
                      void* parameters) {
  // The key bytes and `parameters` live on the stack, so they are good for the length of this one
  // call; the table must be done with them when the operation returns. `modify` has to be true for
  // a function that changes or removes entries.
  std::array<uint8_t, 4> keyBytes;
  Put(keyBytes.data(), key);
  return Send(table, kEachMatchingHashEntryOperation, keyBytes.data(), modify ? 1 : 0, 0,
              reinterpret_cast<ArgumentWord>(function), parameters);
}

// ---- Unlinked classes ------------------------------------------------------------------------

uint32_t ScriptClassCount(RAMReference cluster) {
  // A cluster that has had no script class has no list yet and counts 0.
  RAMReference numbers = F(cluster).ScriptClassNumbers();
  return Holds(numbers) ? Send(numbers, kCountOperation) : 0;
}

// Indexes start at 1, so 0 is free to mean "not in this cluster". Class number 0 is refused up
// front because it names no class, and a list entry of 0 must not be found for it.
uint32_t ScriptClassIndex(RAMReference cluster, ClassNumber classNumber) {
  RAMReference numbers = F(cluster).ScriptClassNumbers();
  if (!Holds(numbers) || classNumber.IsZero()) return 0;
  return Send(numbers, kFindClassNumberOperation, classNumber.Value());
}

// The three lists are parallel: index n in each is the same class. Removing from one alone would
// pair every later class with its neighbour's number.
void RemoveAtIndex(RAMReference cluster, uint32_t index) {
  F fields(cluster);
  for (uint32_t offset : {F::scriptClassesOffset, F::scriptClassNumbersOffset, F::scriptClassNumbersForRenumberingOffset})
    if (RAMReference list = fields.Field(offset); Holds(list)) Send(list, kListRemoveAtOperation, index);
}

// Empties the class's slot of a class table (word n of the table's block).
RAMReference ClearTableSlot(RAMReference table, ClassNumber classNumber) {
  if (!IsUsableReference(table)) return nilObject;
  Address data = Locator::Of(table).DereferenceIfIndirect();
  uint32_t count = Board::Load32(data) & kClassTableCountMask;
  // The same unsigned test as for reading a table: number 0 wraps to 0xFFFFFFFF and is refused,
  // which also protects the count in word 0 from being overwritten.
  if (classNumber.Value() - 1 >= count) return nilObject;
  Address slot = data + 4 * classNumber.Value();
  RAMReference held(Board::Load32(slot));
  // The slot is emptied without destroying what it held; the reference is handed back and its fate
  // is left to the caller.
  Board::Store32(slot, 0);
  return held;
}

// Takes the class's abbreviated class (when it is a transient one) out of
// the abbreviated class list and destroys it.
void RemoveAbbreviatedClass(ClassNumber classNumber) {
  RAMReference abbreviated = Object_AbbreviatedClassFromNumber(classNumber);
  if (!Holds(abbreviated) || !Object_NearTransient(abbreviated)) return;
  // The entry is emptied before the object is destroyed, so that the list does not name a dead
  // object. Going through this call also drops the remembered fixed sizes, which a plain store
  // into the slot would leave standing.
  Object_SetAbbreviatedClassEntry(classNumber, nilObject);
  DestroyClusterObject(abbreviated);
}

// Takes the class object out of the class list and destroys it; the
// dispatcher's caches must not answer with its methods any more. Linking
// makes class objects in the transient cluster: one elsewhere (a class of
// the system image under the same number) was not made for this cluster's
// class and stays.
void RemoveLinkedClass(ClassNumber classNumber) {
  // The reference is fetched first because clearing the slot loses it. The slot and the caches are
  // then cleared before the object goes, so no lookup in between can end at a destroyed class.
  RAMReference linked = Object_ClassFromNumber(classNumber);
  if (!Holds(linked) || !Object_NearTransient(linked)) return;
  ClearTableSlot(classList, classNumber);
  FlushObjectMethodCache();
  FlushClassMethodCache();
  DestroyClusterObject(linked);
}

// ---- Walking clusters ------------------------------------------------------------------------

struct VolumeWalk {
  ClusterObjectFunction function;
  void* parameters;
};
// Adapts a volume walk to a ClusterObjectFunction: the caller's function and its parameters travel
// in the VolumeWalk, and its answer is passed back unchanged.
uint32_t VisitVolumeCluster(RAMReference volumeCluster, void* raw) {
  auto* walk = static_cast<VolumeWalk*>(raw);
  // A roster without a volume cluster (one being set up) has no cluster to visit.
  return Holds(volumeCluster) ? walk->function(volumeCluster, walk->parameters) : 0;
}

}  // namespace

// The removal is sent to the object's own cluster as an operation, so that cluster's class decides
// what it involves; for an object cluster this includes dropping the name. An object in no cluster
// is left alone.
void DestroyClusterObject(RAMReference object) {
  RAMReference cluster = Object_ShallowCluster(object);
  if (cluster.IsNil()) return;
  Send(cluster, kRemoveObjectOperation, object.Value());
}

// Passing nullptr returns the walk to PackageCluster_EachPackage.
void SetEachPackageStandIn(EachPackageFunction each) { gEachPackage = each; }

void ObjectCluster_Init(RAMReference cluster, const NewObjectClusterParameters* parameters) {
  // The inherited part runs before the tables are made, since they are created near this cluster
  // and stored in its fields. Null parameters mean both the sharing tables and the name dictionary
  // are wanted; otherwise a zero flag leaves that part out.
  InheritedObjectMethod(kObjectClusterClass, cluster.Value(), kInitOperation, Arguments(parameters));
  if (parameters == nullptr || parameters->createSharingTables != 0) {
    static const NewHashTableParameters kCountsParameters{12, 0xFFFFFFFF, 0, 0};
    CreateIfMissing(cluster, F::sharedObjectsOffset, kObjectValueHashTableClass, nullptr);
    CreateIfMissing(cluster, F::sharedObjectReferenceCountsOffset, kObjectKeyHashTableClass, &kCountsParameters);
  }
  if (parameters == nullptr || parameters->createNameDictionary != 0)
    CreateIfMissing(cluster, F::nameDictionaryOffset, kDynamicObjectNameDictionaryClass, nullptr);
  // Announced last, so that the volume cluster is told of a cluster whose tables are already in
  // place.
  Announce(cluster, kAddClusterOperation);
}

void ObjectCluster_Finalize(RAMReference cluster) {
  // The reverse of the order in Init: the volume cluster is told while the cluster is still whole,
  // because finding it needs the cluster's target heap.
  Announce(cluster, kRemoveClusterOperation);
  InheritedObjectMethod(kObjectClusterClass, cluster.Value(), kObjectFinalizeOperation, Arguments());
}

RAMReference ObjectCluster_ObjectName(RAMReference cluster, RAMReference object) {
  // Without a dictionary every object is unnamed, and the answer is nil.
  RAMReference dictionary = NameDictionaryOf(cluster);
  return dictionary.IsNil() ? nilObject : RAMReference(Send(dictionary, kLookUpObjectNameOperation, object.Value()));
}

RAMReference ObjectCluster_CommittedObjectName(RAMReference cluster, RAMReference object) {
  // Differs from ObjectCluster_ObjectName in the operation alone: the dictionary itself tells
  // committed names from current ones.
  RAMReference dictionary = NameDictionaryOf(cluster);
  return dictionary.IsNil() ? nilObject
                            : RAMReference(Send(dictionary, kLookUpCommittedObjectNameOperation, object.Value()));
}

void ObjectCluster_SetObjectName(RAMReference cluster, RAMReference object, RAMReference name) {
  // A cluster without a dictionary drops the name silently; no dictionary is made for it here.
  if (RAMReference dictionary = NameDictionaryOf(cluster); !dictionary.IsNil())
    Send(dictionary, kEnterObjectNameOperation, object.Value(), name.Value());
}

void ObjectCluster_RememberSharedObject(RAMReference cluster, RAMReference object) {
  // Computed once and put in both entries. The copy in the count entry is what later leads back to
  // the CRC entry, even if the object's contents, and so a newly computed CRC, have changed by
  // then.
  uint32_t crc = ComputeFullCRC(object);
  F fields(cluster);
  CRCEntry crcEntry;
  Put(crcEntry.data(), crc);
  Put(crcEntry.data() + 4, object.Value());
  Send(fields.SharedObjects(), kAddHashEntryOperation, crcEntry.data());
  CountEntry countEntry;
  Put(countEntry.data(), object.Value());
  Put(countEntry.data() + 4, crc);
  // A newly remembered object starts with one reference. No existing entry is looked for, so the
  // object must not be in the tables yet.
  Put(countEntry.data() + 8, 1);
  Send(fields.SharedObjectReferenceCounts(), kAddHashEntryOperation, countEntry.data());
}

uint32_t ObjectCluster_SharedObjectCRC(RAMReference cluster, RAMReference object) {
  // A pristine object's CRC is computed afresh, as it is not looked up in the table. For others, 0
  // means "not remembered here", which cannot be mistaken for a CRC because a computed one is
  // never 0.
  if (IsPristine(object)) return ComputeFullCRC(object);
  CountEntry entry;
  return FindCountEntry(cluster, object, entry) ? Get(entry.data() + 4) : 0;
}

uint32_t ObjectCluster_SharedReferenceCount(RAMReference cluster, RAMReference object) {
  // The largest count stands for a pristine object, whose references are not counted;
  // ObjectCluster_SetSharedReferenceCount accordingly ignores such objects.
  if (IsPristine(object)) return 0xFFFFFFFF;
  CountEntry entry;
  return FindCountEntry(cluster, object, entry) ? Get(entry.data() + 8) : 0;
}

void ObjectCluster_SetSharedReferenceCount(RAMReference cluster, RAMReference object, uint32_t count) {
  if (IsPristine(object)) return;
  SetCountWalk walk{count};
  // The count is changed inside the entry, leaving its object and CRC as they were. An object
  // without an entry gets none: the walk finds nothing to visit.
  EachMatching(F(cluster).SharedObjectReferenceCounts(), object.Value(), true, &SetCountOfEntry, &walk);
}

void ObjectCluster_ForgetSharedObject(RAMReference cluster, RAMReference object) {
  // This must come before the count entry is removed, since that entry holds the CRC. Read
  // afterwards it would be 0, and the walk over the CRC table would miss the object's entry and
  // leave it behind.
  uint32_t crc = ObjectCluster_SharedObjectCRC(cluster, object);
  F fields(cluster);
  ForgetWalk walk{object.Value()};
  EachMatching(fields.SharedObjects(), crc, true, &RemoveEntryOfObject, &walk);
  std::array<uint8_t, 4> key;
  Put(key.data(), object.Value());
  // The count table is keyed by the object, so the key is enough here, while the CRC table above
  // needed a walk to pick one object among those with equal CRCs.
  Send(fields.SharedObjectReferenceCounts(), kRemoveHashEntryForKeyOperation, key.data());
}

RAMReference ObjectCluster_FindMatchingSharedObject(RAMReference cluster, RAMReference object) {
  // For an object that is already shared, its own cluster, which may be a different one, is asked
  // for the CRC. For any other object it is computed, over the full object as in
  // ObjectCluster_RememberSharedObject, so that the keys agree.
  uint32_t crc = uint32_t(Intrinsic(kSharedStateIntrinsic, object.Value())) == kObjectIsShared
                     ? Send(Object_Cluster(object), kSharedObjectCRCOperation, object.Value())
                     : ComputeFullCRC(object);
  return FindEqualSharedObjectIn(F(cluster).SharedObjects(), crc, object, BewareUninstalledClasses(cluster));
}

bool BewareUninstalledClasses(RAMReference cluster) {
  // True for a package cluster that is not active: the search then has to expect objects whose
  // classes are not installed. The class is tested first, so kActiveOperation is sent to package
  // clusters alone.
  return Object_Implements(cluster, kPackageClusterClass) && Send(cluster, kActiveOperation) == 0;
}

RAMReference FindEqualSharedObjectIn(RAMReference table, uint32_t crc, RAMReference object,
                                     bool bewareUninstalledClasses) {
  // A cluster made without sharing tables has a nil field here, and nothing in it can match.
  if (table.IsNil()) return nilObject;
  FindEqualObjectParameters find{object, nilObject, bewareUninstalledClasses};
  EachMatching(table, crc, false, &MatchEqualObject, &find);
  return find.result;
}

void ObjectCluster_AddUnlinkedClass(RAMReference cluster, ClassNumber classNumber, RAMReference unlinked) {
  F fields(cluster);
  // The first list stands for all three: they are made together here, so one test is enough.
  if (!Holds(fields.ScriptClasses())) {
    fields.SetField(F::scriptClassesOffset, NewNear(kObjectListClass, cluster, nullptr));
    fields.SetField(F::scriptClassNumbersOffset, NewNear(kScriptClassNumberListClass, cluster, nullptr));
    fields.SetField(F::scriptClassNumbersForRenumberingOffset, NewNear(kScriptClassNumberListClass, cluster, nullptr));
  }
  Send(fields.ScriptClasses(), kAddLastOperation, unlinked.Value());
  Send(fields.ScriptClassNumbers(), kAddClassNumberLastOperation, classNumber.Value());
  // A 0 keeps this list as long as the other two, so that RemoveAtIndex can use one index for all
  // of them.
  Send(fields.ScriptClassNumbersForRenumbering(), kAddClassNumberLastOperation, 0);
  // A class that cannot be linked is not kept: the cluster forgets it and
  // what this call entered for it, and the failure goes on.
  bool hadAbbreviated = !Object_AbbreviatedClassFromNumber(classNumber).IsNil();
  // Both flags are taken before linking starts. They tell what was already in the class lists from
  // what this call adds, and a failure must undo only the latter.
  bool hadLinked = !Object_ClassFromNumber(classNumber).IsNil();
  RAMReference failure = Try([&] {
    CreateAbbreviatedClassForMainList(classNumber);
    CreateLinkedClassForMainList(classNumber);
  });
  if (failure.IsNil()) return;
  // The entries are taken out of the three lists, but `unlinked` itself is not destroyed here,
  // unlike in ObjectCluster_RemoveUnlinkedClass.
  if (uint32_t index = ScriptClassIndex(cluster, classNumber); index != 0) RemoveAtIndex(cluster, index);
  if (!hadAbbreviated) RemoveAbbreviatedClass(classNumber);
  if (!hadLinked) RemoveLinkedClass(classNumber);
  // Raised again after the undoing, so the caller sees the failure with the lists already
  // restored.
  Fail(failure);
}

uint32_t ObjectCluster_RemoveUnlinkedClass(RAMReference cluster, ClassNumber classNumber) {
  uint32_t index = ScriptClassIndex(cluster, classNumber);
  if (index == 0) return 0;
  // The object is fetched while the index is still good; RemoveAtIndex shifts the later entries
  // down.
  RAMReference unlinked(Send(F(cluster).ScriptClasses(), kAtOperation, index));
  if (Holds(unlinked)) DestroyClusterObject(unlinked);
  RemoveAtIndex(cluster, index);
  RemoveLinkedClass(classNumber);
  RemoveAbbreviatedClass(classNumber);
  // Answers 1 when the class was in this cluster and was removed; the early 0 means it was not and
  // nothing was touched.
  return 1;
}

RAMReference ObjectCluster_UnlinkedClassInClusterByNumber(RAMReference cluster, ClassNumber classNumber) {
  // The number list gives the index and the class list the object at it, which works because the
  // two are kept parallel.
  uint32_t index = ScriptClassIndex(cluster, classNumber);
  return index == 0 ? nilObject : RAMReference(Send(F(cluster).ScriptClasses(), kAtOperation, index));
}

uint32_t ObjectCluster_EachClass(RAMReference cluster, ClassFunction function, void* parameters) {
  // Classes that are not script classes come first. A nonzero answer from either part ends the
  // walk and becomes the result.
  if (uint32_t answer = Send(cluster, kEachNonScriptClassOperation, reinterpret_cast<ArgumentWord>(function),
                             parameters))
    return answer;
  RAMReference numbers = F(cluster).ScriptClassNumbers();
  // The count is taken once, before the loop, so `function` must not add or remove script classes
  // of this cluster: with three classes, removing the first moves the third to index 2 while the
  // loop still asks for index 3.
  uint32_t count = ScriptClassCount(cluster);
  for (uint32_t i = 1; i <= count; ++i) {
    ClassNumber classNumber(Send(numbers, kClassNumberAtOperation, i));
    // An entry of 0 names no class and is not passed on.
    if (classNumber.IsZero()) continue;
    if (uint32_t answer = function(classNumber, parameters)) return answer;
  }
  return 0;
}

void ObjectCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary) {
  InheritedObjectMethod(kObjectClusterClass, cluster.Value(), kExtractDataFromTemporaryClusterOperation,
                        Arguments(temporary.Value()));
  F to(cluster), from(temporary);
  // The fields are consecutive words starting at the name dictionary, so i = 2 is 8 bytes past it.
  // Each reference is moved, not shared: clearing the source leaves this cluster as the one
  // holder, and the temporary cluster can go without taking the tables along.
  for (uint32_t i = 0; i < F::fieldCount; ++i) {
    uint32_t offset = F::nameDictionaryOffset + 4 * i;
    to.SetField(offset, from.Field(offset));
    from.SetField(offset, nilObject);
  }
}

void ObjectCluster_RemoveObject(RAMReference cluster, RAMReference object) {
  // The name goes first, while the reference that the dictionary is asked by still stands for the
  // object.
  RemoveName(cluster, object);
  BlockCluster_RemoveObject(cluster, object);
}

void ObjectCluster_OutOfMemoryRemoveObject(RAMReference cluster, RAMReference object) {
  // A committed object keeps its dictionary entry here, in contrast to ObjectCluster_RemoveObject,
  // which drops the name whatever the generation.
  if (Locator::Of(object).Generation() != Locator::kGenerationCommitted) RemoveName(cluster, object);
  BlockCluster_OutOfMemoryRemoveObject(cluster, object);
}

void ObjectCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference) {
  // The name is dropped before the inherited part gives up the reference, the same order as when
  // an object is removed.
  RemoveName(cluster, reference);
  InheritedObjectMethod(kObjectClusterClass, cluster.Value(), kRemoveReferenceFromClusterOperation,
                        Arguments(reference.Value()));
}

void ObjectCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators,
                                              bool omitClasses) {
  InheritedObjectMethod(kObjectClusterClass, cluster.Value(), kGetDefinedComponentNumbersOperation,
                        Arguments(&set, includeLocators ? 1 : 0, omitClasses ? 1 : 0));
  // Script classes are the part this class adds, so with classes omitted the inherited answer is
  // complete.
  if (omitClasses) return;
  RAMReference numbers = F(cluster).ScriptClassNumbers();
  uint32_t count = ScriptClassCount(cluster);
  // Each class goes in as a range of length 1, since script class numbers need not be consecutive.
  for (uint32_t i = 1; i <= count; ++i) set.AddRange(dkClass, Send(numbers, kClassNumberAtOperation, i), 1);
}

uint32_t ObjectCluster_EachCluster(ClassNumber classNumber, ClusterObjectFunction function, void* parameters) {
  // The transient cluster is visited for exactly kObjectClusterClass; asking for a more specific
  // class passes it by.
  if (classNumber == kObjectClusterClass && Holds(transientCluster))
    if (uint32_t answer = function(transientCluster, parameters)) return answer;
  // Volume clusters are walked when their class implements the one asked for, so a more general
  // class takes them in.
  if (Object_ClassImplements(kStorageVolumeClusterClass, classNumber)) {
    VolumeWalk walk{function, parameters};
    if (uint32_t answer = EachRAMStorageVolumeCluster(&VisitVolumeCluster, &walk)) return answer;
  }
  // The test goes both ways: the class asked for may be one that package clusters implement, or
  // one that itself implements the package cluster class. The system cluster is visited before the
  // packages in either case.
  if (Object_ClassImplements(kPackageClusterClass, classNumber) ||
      Object_ClassImplements(classNumber, kPackageClusterClass)) {
    if (Holds(systemCluster))
      if (uint32_t answer = function(systemCluster, parameters)) return answer;
    // A class that implements the code package class is passed on, to narrow the walk to it.
    // Anything else, a more general class included, walks under kPackageClusterClass.
    ClassNumber packages = Object_ClassImplements(classNumber, kCodePackageClusterClass) ? classNumber
                                                                                          : kPackageClusterClass;
    if (gEachPackage != nullptr) return gEachPackage(packages, function, parameters);
    return PackageCluster_EachPackage(packages, function, parameters);
  }
  return 0;
}

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// Adapters from the dispatcher's calling form to the functions above: `c` is the receiver, the
// operation's arguments are in `a.words`, and a routine without a result answers 0. The code words
// here must be the ones that kRoutineNames gives for the same routines. There is no entry for code
// 18; the NoUnshadow name below is bound to code 17, the ordinary removal.
const Routine kRoutines[] = {
    {ObjectClusterCode(0),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_FindMatchingSharedObject(Ref(c), Ref(a.words[0])).Value();
     }},
    {ObjectClusterCode(1),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_SharedReferenceCount(Ref(c), Ref(a.words[0]));
     }},
    {ObjectClusterCode(2),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_SetSharedReferenceCount(Ref(c), Ref(a.words[0]), W(a.words[1]));
       return 0;
     }},
    {ObjectClusterCode(3),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord { return ObjectCluster_SharedObjectCRC(Ref(c), Ref(a.words[0])); }},
    {ObjectClusterCode(4),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_EachClass(Ref(c), reinterpret_cast<ClassFunction>(a.words[0]),
                                      HostPointer<void*>(a.words[1]));
     }},
    {ObjectClusterCode(5), [](ArgumentWord, A, uint32_t) -> ArgumentWord { return 0; }},  // EachNonScriptClass
    {ObjectClusterCode(6),
     [](ArgumentWord c, A, uint32_t) -> ArgumentWord {
       ObjectCluster_Finalize(Ref(c));
       return 0;
     }},
    {ObjectClusterCode(7),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       // A null pointer passes through unchanged and has a meaning of its own to Init: create
       // everything.
       ObjectCluster_Init(Ref(c), reinterpret_cast<const NewObjectClusterParameters*>(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(8),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord { return ObjectCluster_ObjectName(Ref(c), Ref(a.words[0])).Value(); }},
    {ObjectClusterCode(9),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_SetObjectName(Ref(c), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {ObjectClusterCode(10),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_CommittedObjectName(Ref(c), Ref(a.words[0])).Value();
     }},
    {ObjectClusterCode(11),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_ForgetSharedObject(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(12),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_RememberSharedObject(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(13),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_AddUnlinkedClass(Ref(c), ClassNumber(W(a.words[0])), Ref(a.words[1]));
       return 0;
     }},
    {ObjectClusterCode(14),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_RemoveUnlinkedClass(Ref(c), ClassNumber(W(a.words[0])));
     }},
    {ObjectClusterCode(15),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       return ObjectCluster_UnlinkedClassInClusterByNumber(Ref(c), ClassNumber(W(a.words[0]))).Value();
     }},
    {ObjectClusterCode(16),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_ExtractDataFromTemporaryCluster(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(17),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_RemoveObject(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(19),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_OutOfMemoryRemoveObject(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {ObjectClusterCode(20),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       // The set is dereferenced at once, so the first argument must point to one. The flags
       // arrive as words, and any nonzero value counts as true.
       ObjectCluster_GetDefinedComponentNumbers(Ref(c), *reinterpret_cast<ComponentRangeSet*>(a.words[0]),
                                                W(a.words[1]) != 0, W(a.words[2]) != 0);
       return 0;
     }},
    {ObjectClusterCode(21),
     [](ArgumentWord c, A a, uint32_t) -> ArgumentWord {
       ObjectCluster_RemoveReferenceFromCluster(Ref(c), Ref(a.words[0]));
       return 0;
     }},
    {kObjectCluster_EachCluster,
     [](ArgumentWord k, A a, uint32_t) -> ArgumentWord {
       // The receiver here is a class number and not a cluster, as the walk belongs to no single
       // cluster.
       return ObjectCluster_EachCluster(ClassNumber(W(k)), reinterpret_cast<ClusterObjectFunction>(a.words[0]),
                                        HostPointer<void*>(a.words[1]));
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"ObjectCluster_FindMatchingSharedObject", ObjectClusterCode(0)},
    {"ObjectCluster_SharedReferenceCount", ObjectClusterCode(1)},
    {"ObjectCluster_SetSharedReferenceCount", ObjectClusterCode(2)},
    {"ObjectCluster_SharedObjectCRC", ObjectClusterCode(3)},
    {"ObjectCluster_EachClass", ObjectClusterCode(4)},
    {"ObjectCluster_EachNonScriptClass", ObjectClusterCode(5)},
    {"ObjectCluster_Finalize", ObjectClusterCode(6)},
    {"ObjectCluster_Init", ObjectClusterCode(7)},
    {"ObjectCluster_ObjectName", ObjectClusterCode(8)},
    {"ObjectCluster_SetObjectName", ObjectClusterCode(9)},
    {"ObjectCluster_CommittedObjectName", ObjectClusterCode(10)},
    {"ObjectCluster_ForgetSharedObject", ObjectClusterCode(11)},
    {"ObjectCluster_RememberSharedObject", ObjectClusterCode(12)},
    {"ObjectCluster_AddUnlinkedClass", ObjectClusterCode(13)},
    {"ObjectCluster_RemoveUnlinkedClass", ObjectClusterCode(14)},
    {"ObjectCluster_UnlinkedClassInClusterByNumber", ObjectClusterCode(15)},
    {"ObjectCluster_ExtractDataFromTemporaryCluster", ObjectClusterCode(16)},
    {"ObjectCluster_RemoveObject", ObjectClusterCode(17)},
    {"ObjectCluster_RemoveObjectNoUnshadow", ObjectClusterCode(17)},
    {"ObjectCluster_OutOfMemoryRemoveObject", ObjectClusterCode(19)},
    {"ObjectCluster_GetDefinedComponentNumbers", ObjectClusterCode(20)},
    {"ObjectCluster_RemoveReferenceFromCluster", ObjectClusterCode(21)},
    {"ObjectCluster_EachCluster", kObjectCluster_EachCluster},
};

}  // namespace

void InstallObjectClusterRoutines() {
  // Registers the code words first and then the names that refer to them; until this has run,
  // these routines are not registered under either.
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
