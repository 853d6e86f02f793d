/*
 * Keeps objects findable by a key, either the object itself or one of its attributes, in two
 * parallel lists: the objects and the CRCs of their keys. Element i of one list belongs to element
 * i of the other, so every addition or removal must reach both. A search finds candidates by CRC
 * and confirms each against the object's present key. An object whose key is a list of keys
 * appears once for each non-null key. Including an object again refreshes its CRCs after its key
 * changed.
 */
#include "Underpinnings/Kernel/IndexedCollection.h"

#include <vector>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/Dictionary.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/IntegerList.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OperationByNumber.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace list_support;
using namespace indexed_collection_fields;

RAMReference FieldAt(RAMReference self, uint32_t offset) { return RAMReference(Board::Load32(PeekFlavor(self) + offset)); }
// The begin and end calls must stay paired around the store.
void SetFieldAt(RAMReference self, uint32_t offset, uint32_t value) {
  Board::Store32(BeginModifyFlavor(self) + offset, value);
  Object_EndModifyFields(self);
}

// Matches the Text class exactly, so an instance of a subclass is handled as a general object,
// both for its CRC and for comparing. IsObjectList, by contrast, accepts whatever implements the
// list class.
bool IsText(RAMReference object) {
  return Object_HasObject(object.Value()) && Object_ClassNumberOfObject(object) == kTextClass;
}
// Nil and a text without characters both count as no key; nothing is indexed or found under them.
bool IsNullKey(RAMReference key) { return key.IsNil() || (IsText(key) && !TextHasCharacters(key)); }
bool IsObjectList(RAMReference object) {
  return Object_HasObject(object.Value()) && Object_Implements(object, kObjectListClass);
}

// Attribute 0 means the object is its own key. Otherwise the key is read from the object at each
// call, so it can differ from the one whose CRC was stored.
RAMReference KeyOf(RAMReference self, RAMReference object) {
  const uint32_t attribute = Board::Load32(PeekFlavor(self) + kIndexedAttribute);
  if (attribute == 0 || !Object_HasObject(object.Value())) return object;
  return Object_ObjectAttribute(object, attribute);
}

RAMReference Values(RAMReference self) { return FieldAt(self, kValues); }
RAMReference CRCs(RAMReference self) { return FieldAt(self, kCRCs); }

// The values list is made only when the first object is indexed, so code using Values directly
// must allow for nil.
RAMReference ValuesMade(RAMReference self) {
  RAMReference values = Values(self);
  if (values.IsNil()) {
    values = Object_NewNear(kObjectListClass, self, 0);
    SetFieldAt(self, kValues, values.Value());
  }
  return values;
}


uint32_t NextCRC(RAMReference crcs, uint32_t crc, uint32_t after) {
  // The element is searched for as bytes, high byte first: 0x12345678 becomes 12 34 56 78. The
  // search resumes after the given position, and an answer of 0 ends the loop in Search.
  const uint8_t bytes[4] = {uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
  return Send(crcs, kFindElementAfterOperation, Arguments(reinterpret_cast<ArgumentWord>(bytes), after));
}

// Removes the same position from both lists; removing from only one would pair every later object
// with the wrong CRC.
void RemoveAt(RAMReference self, uint32_t index) {
  Send(Values(self), kRemoveAtOperation, Arguments(index));
  Send(CRCs(self), kRemoveAtOperation, Arguments(index));
}

void IndexUnder(RAMReference self, RAMReference object, RAMReference key) {
  if (IsNullKey(key)) return;
  // Computed before either list changes, so a failure here leaves the pair of lists aligned.
  const uint32_t crc = ComputeIndexCRC(key);
  Send(CRCs(self), kAddIntegerLastOperation, Arguments(crc));
  Send(ValuesMade(self), kAddLastOperation, Arguments(object.Value()));
}

// Needed because different keys can share a CRC. A stored list matches if one of its elements is
// identical text; otherwise a text key is compared as text and any other key is asked whether it
// is equal.
bool KeyMatches(RAMReference key, RAMReference stored) {
  if (IsObjectList(stored)) {
    for (uint32_t i = 1; i <= CountOf(stored); ++i)
      if (TextsIdentical(AtOf(stored, i), key)) return true;
    return false;
  }
  if (IsText(key)) return TextsIdentical(key, stored);
  return Yes(Send(key, kIsEqualOperation, Arguments(stored.Value())));
}

}  // namespace

// Storing and searching both use this function; if they computed differently, stored keys would
// not be found.
uint32_t ComputeIndexCRC(RAMReference key) {
  if (IsText(key)) return uint32_t(Intrinsic(kComputeTextCRCIntrinsic, key.Value()));
  return uint32_t(Intrinsic(kComputeCRCIntrinsic, key.Value()));
}

void IndexedCollection_Init(RAMReference self) {
  InheritedObjectMethod(kIndexedCollectionClass, self.Value(), kInitOperation, Arguments(0));
  // The CRC list exists from the start, unlike the values list, so IndexUnder can add to it
  // without a check.
  SetFieldAt(self, kCRCs, Object_NewNear(kIntegerListClass, self, 0).Value());
}

// Answers the position from 1 of the first match, or 0. An object whose key changed since it was
// included still has its old CRC, so it is normally missed until it is included again.
uint32_t IndexedCollection_Search(RAMReference self, RAMReference key) {
  if (IsNullKey(key) || CRCs(self).IsNil() || Values(self).IsNil()) return 0;
  const uint32_t crc = ComputeIndexCRC(key);
  const RAMReference crcs = CRCs(self), values = Values(self);
  for (uint32_t i = Send(crcs, kFindIntegerOperation, Arguments(crc)); i != 0; i = NextCRC(crcs, crc, i))
    if (KeyMatches(key, KeyOf(self, AtOf(values, i)))) return i;
  return 0;
}

RAMReference IndexedCollection_Exclude(RAMReference self, RAMReference object) {
  const RAMReference values = Values(self);
  if (values.IsNil()) return nilObject;
  bool removed = false;
  // Goes backwards so that a removal does not shift positions still to be visited, and removes
  // every pair of the object: one indexed under three keys loses all three. The count is read
  // again because the list may have shrunk meanwhile.
  for (uint32_t i = CountOf(values); i >= 1; --i) {
    if (i > CountOf(values) || AtOf(values, i) != object) continue;
    RemoveAt(self, i);
    removed = true;
  }
  return removed ? object : nilObject;
}

void IndexedCollection_Include(RAMReference self, RAMReference object) {
  const RAMReference key = KeyOf(self, object);
  if (IsObjectList(key)) {
    // The old pairs go first, since the number of keys may have changed. If the list is empty or
    // holds only null keys, the object ends up in neither list.
    IndexedCollection_Exclude(self, object);
    for (uint32_t i = 1; i <= CountOf(key); ++i) IndexUnder(self, object, AtOf(key, i));
    return;
  }
  const RAMReference values = Values(self);
  const uint32_t at = values.IsNil() ? 0 : ObjectList_FindAfter(values, object, 0);
  // With a single key a new object gets a pair. One already present keeps its position: at 3, only
  // CRC 3 is replaced, or pair 3 is removed when its key has become null.
  if (at == 0) {
    IndexUnder(self, object, key);
  } else if (IsNullKey(key)) {
    RemoveAt(self, at);
  } else {
    Send(CRCs(self), kReplaceIntegerAtOperation, Arguments(at, ComputeIndexCRC(key)));
  }
}

RAMReference IndexedCollection_SafeDrop(RAMReference self, RAMReference key) {
  const uint32_t index = IndexedCollection_Search(self, key);
  if (index == 0) return nilObject;
  // Read before the removal, after which the position no longer leads to it. Only the pair found
  // is dropped; the object's pairs under other keys stay.
  const RAMReference object = AtOf(Values(self), index);
  RemoveAt(self, index);
  return object;
}

// Removes pairs whose object has become nil together with their CRCs, before the inherited step
// runs. It works from the end for the same reason as Exclude.
void IndexedCollection_MakeValid(RAMReference self) {
  const RAMReference values = Values(self);
  if (!values.IsNil())
    for (uint32_t i = CountOf(values); i >= 1; --i)
      if (i <= CountOf(values) && AtOf(values, i).IsNil()) RemoveAt(self, i);
  InheritedObjectMethod(kIndexedCollectionClass, self.Value(), kMakeValidOperation);
}

void IndexedCollection_Clear(RAMReference self) {
  // Only the CRCs are cleared here; the values are left to the inherited Clear.
  if (!CRCs(self).IsNil()) Send(CRCs(self), kClearOperation);
  InheritedObjectMethod(kIndexedCollectionClass, self.Value(), kClearOperation);
}

void IndexedCollection_Finalize(RAMReference self) {
  const RAMReference crcs = CRCs(self);
  // The CRC list belongs to the collection and is destroyed with it. The field is then zeroed so
  // that the inherited Finalize does not meet a reference to a destroyed list.
  if (Object_HasObject(crcs.Value())) Intrinsic(kDestroyIntrinsic, crcs.Value());
  SetFieldAt(self, kCRCs, 0);
  InheritedObjectMethod(kIndexedCollectionClass, self.Value(), kFinalizeOperation);
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"IndexedCollection_AddToDictionary", IndexedCollectionCode(0)},
    {"IndexedCollection_Exclude", IndexedCollectionCode(1)},
    {"IndexedCollection_Include", IndexedCollectionCode(2)},
    {"IndexedCollection_SafeDrop", IndexedCollectionCode(3)},
    {"IndexedCollection_Search", IndexedCollectionCode(4)},
    {"IndexedCollection_MakeValid", IndexedCollectionCode(5)},
    {"IndexedCollection_Clear", IndexedCollectionCode(6)},
    {"IndexedCollection_Finalize", IndexedCollectionCode(7)},
    {"IndexedCollection_Init", IndexedCollectionCode(8)},
};

}  // namespace

void InstallIndexedCollectionRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  using SystemRoutineCode::IndexedCollectionCode;
  // Each code must stand for the same routine as in kRoutineNames, because the two tables are
  // registered separately.
  static const native_routine_table::Routine routines[] = {
      {IndexedCollectionCode(0),  // AddToDictionary
       [](ArgumentWord, A, uint32_t) -> ArgumentWord {
         // A plain add changes nothing and answers 0, with a warning in simulator builds only;
         // objects enter through Include, which computes their CRCs.
         if constexpr (kSimulatorBuild) {
           NoteDebugMessageLocation(__FILE__, __LINE__);
           DebugWarning("Add is not supported for indexed collections!");
         }
         return 0;
       }},
      {IndexedCollectionCode(1),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexedCollection_Exclude(Ref(s), Ref(a.words[0])).Value(); }},
      {IndexedCollectionCode(2),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         IndexedCollection_Include(Ref(s), Ref(a.words[0]));
         return 0;
       }},
      {IndexedCollectionCode(3),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexedCollection_SafeDrop(Ref(s), Ref(a.words[0])).Value(); }},
      {IndexedCollectionCode(4),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return IndexedCollection_Search(Ref(s), Ref(a.words[0])); }},
      {IndexedCollectionCode(5),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         IndexedCollection_MakeValid(Ref(s));
         return 0;
       }},
      {IndexedCollectionCode(6),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         IndexedCollection_Clear(Ref(s));
         return 0;
       }},
      {IndexedCollectionCode(7),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         IndexedCollection_Finalize(Ref(s));
         return 0;
       }},
      {IndexedCollectionCode(8),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         IndexedCollection_Init(Ref(s));
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
