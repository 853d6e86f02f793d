// The name dictionaries of clusters: objects do not hold their names; each
// cluster keeps them in its dictionary, a closed hash table from objects to
// offsets of names in a text heap.
//
// ObjectNameDictionary (1319) is the mixin that gives every dictionary its
// two fields, at the start of the fixed part:
//   +0 hashTable  the table from objects to name offsets
//   +4 textHeap   the text heap holding the names' characters
//
// DynamicObjectNameDictionary (1333) is the dictionary of an object
// cluster: a ClosedObjectHashTable (1341) and a TextHeapWithoutGenerations
// (1325). DynamicShadowedDictionary (1334) is a persistent cluster's: the
// same over a ClosedShadowedHashTable (1342), whose entries keep their
// committed version beside the latest one until the cluster commits or
// aborts. Both handle their generations themselves (the shadowed one
// directly, the plain one lives only in clusters that do not shadow), so
// neither the dictionary nor its table or heap is ever shadowed.
//
// The table and the heap are replaced wholesale when they are rebuilt
// (MakeRoomIfNeeded, AdjustTableAndHeapSizes, FinishRenumbering): callers
// never keep them across a call into the dictionary. Every change runs with
// the garbage collector disabled.
#pragma once

#include <cstdint>

#include "Platform/Board/RecordView.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ObjectNameDictionary.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"
#define TAVEL_GENERATED_HEADER "StaticObjectNameDictionary.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kObjectNameDictionaryClass = ObjectNameDictionary_;
inline constexpr ClassNumber kTextHeapWithoutGenerationsClass{1325};
// kDynamicObjectNameDictionaryClass (1333) is declared with the cluster.
inline constexpr ClassNumber kDynamicShadowedDictionaryClass{1334};

inline constexpr OperationNumber kMakeRoomIfNeededOperation{0x11e2};
inline constexpr OperationNumber kAdjustTableAndHeapSizesOperation{0x1197};
inline constexpr OperationNumber kRemoveUnreferencedNamesOperation{0x11e9};

// Dead text that makes an insertion compact the heap: more than this.
inline constexpr uint32_t kCompactTextHeapThreshold = 2048;

class ObjectNameDictionaryFields {
 public:
  static constexpr RecordField<uint32_t> hashTableOffset{_ObjectNameDictionary_hashTable_fixedOffset_};
  static constexpr RecordField<uint32_t> textHeapOffset{_ObjectNameDictionary_textHeap_fixedOffset_};
  static constexpr uint32_t size = _ObjectNameDictionary_fixedOffset_ + _ObjectNameDictionary_leafSize_;
};
static_assert(RecordFieldsFit(ObjectNameDictionaryFields::size, ObjectNameDictionaryFields::hashTableOffset,
                              ObjectNameDictionaryFields::textHeapOffset));
static_assert(ObjectNameDictionaryFields::hashTableOffset == 0 && ObjectNameDictionaryFields::textHeapOffset == 4 &&
              ObjectNameDictionaryFields::size == 8);

// The static dictionary's own fields, after the two above: the first
// locator of the array its lookup table covers (read as a reference) and
// the table's entry count.
class StaticObjectNameDictionaryFields {
 public:
  static constexpr RecordField<uint32_t> locatorRAMArrayOffset{
      _StaticObjectNameDictionary_locatorRAMArrayOffset_fixedOffset_};
  static constexpr RecordField<uint32_t> numLookupTableEntries{
      _StaticObjectNameDictionary_numLookupTableEntries_fixedOffset_};
};
static_assert(StaticObjectNameDictionaryFields::locatorRAMArrayOffset == ObjectNameDictionaryFields::size &&
              StaticObjectNameDictionaryFields::numLookupTableEntries == ObjectNameDictionaryFields::size + 4);

RAMReference ObjectNameDictionary_HashTable(RAMReference dictionary);
RAMReference ObjectNameDictionary_TextHeap(RAMReference dictionary);

// The static dictionary's lookup: the lookup table's 16-bit entry for the
// object's place in the locator array, the name's offset in 16-bit units
// (-1 for none); nil outside the array.
RAMReference StaticObjectNameDictionary_LookUpObjectName(RAMReference self, RAMReference object);

// The plain dictionary's methods (callers send the operations).
void DynamicObjectNameDictionary_Init(RAMReference self, ArgumentWord parameters);
RAMReference DynamicObjectNameDictionary_LookUpObjectName(RAMReference self, RAMReference object);
void DynamicObjectNameDictionary_EnterObjectName(RAMReference self, RAMReference object, RAMReference name);
void DynamicObjectNameDictionary_RemoveNameIfFound(RAMReference self, RAMReference object);
void DynamicObjectNameDictionary_RemoveNameAt(RAMReference self, uint32_t index);
bool DynamicObjectNameDictionary_MakeRoomIfNeeded(RAMReference self);
void DynamicObjectNameDictionary_AdjustTableAndHeapSizes(RAMReference self, bool compactText);
void DynamicObjectNameDictionary_RemoveUnreferencedNames(RAMReference self);
void DynamicObjectNameDictionary_Clear(RAMReference self);
void DynamicObjectNameDictionary_FinishRenumbering(RAMReference self);
void DynamicObjectNameDictionary_Reinitialize(RAMReference self);

// The shadowed dictionary's own methods.
void DynamicShadowedDictionary_Init(RAMReference self, ArgumentWord parameters);
RAMReference DynamicShadowedDictionary_LookUpObjectName(RAMReference self, RAMReference object);
RAMReference DynamicShadowedDictionary_LookUpCommittedObjectName(RAMReference self, RAMReference object);
void DynamicShadowedDictionary_EnterObjectName(RAMReference self, RAMReference object, RAMReference name);
void DynamicShadowedDictionary_RemoveNameIfFound(RAMReference self, RAMReference object);
void DynamicShadowedDictionary_MakeValid(RAMReference self);
bool DynamicShadowedDictionary_CommitChangesToObject(RAMReference self);
void DynamicShadowedDictionary_AbortChangesToObject(RAMReference self);

void InstallObjectNameDictionaryRoutines();
