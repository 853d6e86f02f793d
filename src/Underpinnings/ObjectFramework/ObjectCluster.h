// The object cluster (class 1348, over BlockCluster): adds the names of its
// objects, the tables of its shared objects and the classes defined inside
// it (unlinked classes, linked into the main class list as they are added).
// The transient cluster is one; persistent clusters descend from it.
//
// Its fields follow the block cluster's (BlockClusterFields.h), six
// references:
//   +20 nameDictionary              the cluster's name dictionary
//   +24 sharedObjects               shared-object table, keyed by CRC
//   +28 sharedObjectReferenceCounts reference counts, keyed by object
//   +32 scriptClasses               the unlinked classes defined here (an object list; nil until the first)
//   +36 scriptClassNumbers          their class numbers (a class-number list), parallel
//   +40 scriptClassNumbersForRenumbering  parallel, 0 when added
// The three lists count from 1 and always have the same count.
//
// The tables and lists are reached only through their operations, so the
// classes that provide them are those of whatever list and table classes
// are installed; Init makes only what is missing, and leaves out a table or
// dictionary whose class is not installed yet.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/Kernel/ClassNumberList.h"
#include "Underpinnings/Kernel/HashTable.h"
#include "Underpinnings/Kernel/ObjectKeyHashTable.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/ObjectValueHashTable.h"
#include "Underpinnings/ObjectFramework/BlockClusterFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/References.h"
#define TAVEL_GENERATED_HEADER "PackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "CodePackageCluster.xh"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

class ComponentRangeSet;

inline constexpr ClassNumber kScriptClassNumberListClass{614};
inline constexpr ClassNumber kPersistentClusterClass = PersistentCluster_;
inline constexpr ClassNumber kPackageClusterClass = PackageCluster_;
inline constexpr ClassNumber kCodePackageClusterClass = CodePackageCluster_;
inline constexpr ClassNumber kPrivateHandlesGenerationsItselfClass = PrivateHandlesGenerationsItself_;
inline constexpr ClassNumber kDynamicObjectNameDictionaryClass{1333};

// ObjectCluster's operations.
inline constexpr OperationNumber kFindMatchingSharedObjectOperation{0xe39};
inline constexpr OperationNumber kSharedReferenceCountOperation{0xe3c};
inline constexpr OperationNumber kSetSharedReferenceCountOperation{0xe3d};
inline constexpr OperationNumber kSharedObjectCRCOperation{0xe92};
inline constexpr OperationNumber kEachClassOperation{0x109b};
inline constexpr OperationNumber kEachNonScriptClassOperation{0x10a0};
// ObjectName and SetObjectName (0x10e8, 0x10e9) are declared with the names.
inline constexpr OperationNumber kCommittedObjectNameOperation{0x129d};
inline constexpr OperationNumber kForgetSharedObjectOperation{0x129e};
inline constexpr OperationNumber kRememberSharedObjectOperation{0x129f};
inline constexpr OperationNumber kAddUnlinkedClassOperation{0x12a0};
inline constexpr OperationNumber kRemoveUnlinkedClassOperation{0x12a1};
inline constexpr OperationNumber kUnlinkedClassInClusterByNumberOperation{0x12a2};
inline constexpr OperationNumber kObjectFinalizeOperation{0x10dc};
inline constexpr ClassOperationNumber kEachClusterClassOperation{0x31};
// What the cluster sends others.
inline constexpr OperationNumber kAddClusterOperation{0x11d2};
inline constexpr OperationNumber kRemoveClusterOperation{0x11e6};
inline constexpr OperationNumber kLookUpCommittedObjectNameOperation{0x11d9};
inline constexpr OperationNumber kLookUpObjectNameOperation{0x11df};
inline constexpr OperationNumber kRemoveNameIfFoundOperation{0x11e0};
inline constexpr OperationNumber kEnterObjectNameOperation{0x11e3};
inline constexpr OperationNumber kListRemoveAtOperation{0xde};
inline constexpr IntrinsicNumber kComputeFullCRCIntrinsic{0x15e};
inline constexpr IntrinsicNumber kSharedStateIntrinsic{0xfd};
inline constexpr uint32_t kObjectIsShared = 1;

class ObjectClusterFields {
 public:
  static constexpr RecordField<uint32_t> nameDictionaryOffset{BlockClusterFields::nameDictionaryOffset};
  static constexpr RecordField<uint32_t> sharedObjectsOffset{_ObjectCluster_sharedObjects_fixedOffset_};
  static constexpr RecordField<uint32_t> sharedObjectReferenceCountsOffset{
      _ObjectCluster_sharedObjectReferenceCounts_fixedOffset_};
  static constexpr RecordField<uint32_t> scriptClassesOffset{_ObjectCluster_scriptClasses_fixedOffset_};
  static constexpr RecordField<uint32_t> scriptClassNumbersOffset{_ObjectCluster_scriptClassNumbers_fixedOffset_};
  static constexpr RecordField<uint32_t> scriptClassNumbersForRenumberingOffset{
      _ObjectCluster_scriptClassNumbersForRenumbering_fixedOffset_};
  static constexpr uint32_t size = _ObjectCluster_fixedOffset_ + _ObjectCluster_leafSize_;
  static constexpr uint32_t fieldCount = 6;

  constexpr explicit ObjectClusterFields(RAMReference cluster) : cluster_(cluster) {}

  RAMReference Field(uint32_t offset) const { return ReadReferenceField(cluster_, offset); }
  void SetField(uint32_t offset, RAMReference value) const { WriteReferenceField(cluster_, offset, value); }
  RAMReference NameDictionary() const { return Field(nameDictionaryOffset); }
  RAMReference SharedObjects() const { return Field(sharedObjectsOffset); }
  RAMReference SharedObjectReferenceCounts() const { return Field(sharedObjectReferenceCountsOffset); }
  RAMReference ScriptClasses() const { return Field(scriptClassesOffset); }
  RAMReference ScriptClassNumbers() const { return Field(scriptClassNumbersOffset); }
  RAMReference ScriptClassNumbersForRenumbering() const { return Field(scriptClassNumbersForRenumberingOffset); }

 private:
  RAMReference cluster_;
};
// The six reference words right after the block cluster's.
static_assert(RecordFieldsFit(ObjectClusterFields::size, ObjectClusterFields::nameDictionaryOffset,
                              ObjectClusterFields::sharedObjectsOffset,
                              ObjectClusterFields::sharedObjectReferenceCountsOffset,
                              ObjectClusterFields::scriptClassesOffset, ObjectClusterFields::scriptClassNumbersOffset,
                              ObjectClusterFields::scriptClassNumbersForRenumberingOffset));
static_assert(ObjectClusterFields::nameDictionaryOffset == BlockClusterFields::size &&
              ObjectClusterFields::scriptClassNumbersForRenumberingOffset.End() == ObjectClusterFields::size &&
              ObjectClusterFields::size == 44);

// Init's parameters: the block cluster's, then two creation flags. Nil
// parameters create everything.
struct NewObjectClusterParameters {
  NewBlockClusterParameters block;
  uint8_t createNameDictionary = 1;
  uint8_t createSharingTables = 1;
};

// Walk callbacks over classes: non-zero stops the walk and is its answer.
using ClassFunction = uint32_t (*)(ClassNumber classNumber, void* parameters);

void ObjectCluster_Init(RAMReference cluster, const NewObjectClusterParameters* parameters);
void ObjectCluster_Finalize(RAMReference cluster);

// Names: the name dictionary's answers (nil and nothing without one).
RAMReference ObjectCluster_ObjectName(RAMReference cluster, RAMReference object);
RAMReference ObjectCluster_CommittedObjectName(RAMReference cluster, RAMReference object);
void ObjectCluster_SetObjectName(RAMReference cluster, RAMReference object, RAMReference name);

// Shared objects (their sharing state is the caller's).
void ObjectCluster_RememberSharedObject(RAMReference cluster, RAMReference object);
void ObjectCluster_ForgetSharedObject(RAMReference cluster, RAMReference object);
uint32_t ObjectCluster_SharedObjectCRC(RAMReference cluster, RAMReference object);
uint32_t ObjectCluster_SharedReferenceCount(RAMReference cluster, RAMReference object);
void ObjectCluster_SetSharedReferenceCount(RAMReference cluster, RAMReference object, uint32_t count);
RAMReference ObjectCluster_FindMatchingSharedObject(RAMReference cluster, RAMReference object);
// The search of FindMatchingSharedObject in one shared-object table: the
// first entry under the CRC whose object IsEqual to the object; with
// `bewareUninstalledClasses` (an inactive package's cluster) an entry whose
// class is not installed counts as no match. Nil for a nil table.
RAMReference FindEqualSharedObjectIn(RAMReference table, uint32_t crc, RAMReference object,
                                     bool bewareUninstalledClasses);
bool BewareUninstalledClasses(RAMReference cluster);

// Unlinked classes. Adding links the class at once; when linking refuses
// it, the cluster forgets it again and the failure goes on to the caller.
void ObjectCluster_AddUnlinkedClass(RAMReference cluster, ClassNumber classNumber, RAMReference unlinked);
// 1 when the cluster defined the class (both class objects are destroyed
// and their slots cleared), else 0.
uint32_t ObjectCluster_RemoveUnlinkedClass(RAMReference cluster, ClassNumber classNumber);
RAMReference ObjectCluster_UnlinkedClassInClusterByNumber(RAMReference cluster, ClassNumber classNumber);
uint32_t ObjectCluster_EachClass(RAMReference cluster, ClassFunction function, void* parameters);

void ObjectCluster_ExtractDataFromTemporaryCluster(RAMReference cluster, RAMReference temporary);
void ObjectCluster_RemoveObject(RAMReference cluster, RAMReference object);
void ObjectCluster_OutOfMemoryRemoveObject(RAMReference cluster, RAMReference object);
void ObjectCluster_RemoveReferenceFromCluster(RAMReference cluster, RAMReference reference);
void ObjectCluster_GetDefinedComponentNumbers(RAMReference cluster, ComponentRangeSet& set, bool includeLocators,
                                              bool omitClasses);

// EachCluster (class operation 0x31): the transient cluster when the class
// is ObjectCluster, the RAM storage volume clusters when StorageVolumeCluster
// implements it, and the system cluster and the packages when it is a
// superclass or subclass of PackageCluster.
uint32_t ObjectCluster_EachCluster(ClassNumber classNumber, ClusterObjectFunction function, void* parameters);

// The packages are those of gAllPackagesList (PackageCluster_EachPackage);
// a test world that has no such list can walk its own packages through
// this function instead: it calls the function on every package cluster of
// the class and answers the first non-zero answer. Unset, the list is
// walked.
using EachPackageFunction = uint32_t (*)(ClassNumber classNumber, ClusterObjectFunction function, void* parameters);
void SetEachPackageStandIn(EachPackageFunction each);

// Destroys an object: its cluster removes it (the stand-in for the
// destruction of objects, which comes later).
void DestroyClusterObject(RAMReference object);

void InstallObjectClusterRoutines();
