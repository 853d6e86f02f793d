/*
 * Maps key objects to value objects by keeping two lists in step and pairing entries by index. In
 * the Dictionary routines the object itself is the list of keys; in the SimpleObjectDictionary
 * routines both lists hang from fields. A lookup searches the keys for an index and reads the
 * values at that index, and a removal goes through one helper that takes the entry out of both
 * lists. List work is sent as operations, so the lists' own classes decide how keys match. The
 * install routine at the end binds all this to system routine codes.
 */
#include "Underpinnings/Kernel/Dictionary.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ListVariants.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/AutoGetSet.h"
#include "Underpinnings/ObjectFramework/ClassObject.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Kernel/KernelCodeWords.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

namespace {

using namespace list_support;

RAMReference FieldAt(RAMReference self, uint32_t offset) { return RAMReference(Board::Load32(PeekFlavor(self) + offset)); }
// The store has to fall between the begin and end of the modification, and the address comes from
// the begin call, not from an earlier peek.
void SetFieldAt(RAMReference self, uint32_t offset, RAMReference value) {
  Board::Store32(BeginModifyFlavor(self) + offset, value.Value());
  Object_EndModifyFields(self);
}

// A new object list owns its elements, so only a list that must not own them is told so. Keys
// belong to others; values belong to the dictionary.
RAMReference NewListNear(RAMReference near, bool owning) {
  RAMReference list = Object_NewNear(kObjectListClass, near, 0);
  if (!owning) Send(list, kSetOwnsElementsOperation, Arguments(0));
  return list;
}

void Destroy(RAMReference object) {
  if (Object_HasObject(object.Value())) Intrinsic(kDestroyIntrinsic, object.Value());
}

// Answers a position counted from 1, or 0 when the key is not found.
uint32_t SearchIn(RAMReference list, RAMReference key) { return Send(list, kSearchOperation, Arguments(key.Value())); }

// Index 0 and indices past the end answer nil, so a search result can be passed in unchecked. With
// three keys but one value, index 2 gives nil.
RAMReference ValueAt(RAMReference values, uint32_t index) {
  if (values.IsNil() || index == 0 || index > CountOf(values)) return nilObject;
  return AtOf(values, index);
}

// Removes entry `index` of both lists (the values list may be shorter).
RAMReference RemoveEntry(RAMReference keys, RAMReference values, uint32_t index) {
  // Fetched before the removal, because afterwards this index would name the following entry. The
  // value is handed back so that the caller can decide whether to destroy it.
  const RAMReference value = ValueAt(values, index);
  Send(keys, kRemoveAtOperation, Arguments(index));
  if (!values.IsNil() && index <= CountOf(values)) Send(values, kRemoveAtOperation, Arguments(index));
  return value;
}

// Makes the list on demand, for additions; Dictionary_Values is the reading counterpart and may
// answer nil.
RAMReference DictionaryValues(RAMReference self) {
  RAMReference values = FieldAt(self, DictionaryFields::valuesOffset);
  if (values.IsNil()) {
    values = NewListNear(self, true);
    SetFieldAt(self, DictionaryFields::valuesOffset, values);
  }
  return values;
}

// A key that is nil, not a RAM reference, or whose object is gone.
bool KeyIsDead(RAMReference key) {
  const uint32_t word = key.Value();
  // A RAM reference has its top bit clear and its low three bits equal to 4: 0x1004 passes the
  // mask test, while 0x1000 and 0x80001004 count as dead. The object is looked up only for words
  // of that form.
  return word == 0 || (word & 0x80000007u) != 4 || !Object_HasObject(word);
}

}  // namespace

RAMReference Dictionary_Values(RAMReference self) { return FieldAt(self, DictionaryFields::valuesOffset); }

void Dictionary_AddToDictionary(RAMReference self, RAMReference key, RAMReference value) {
  if (SearchIn(self, key) != 0) return;  // an existing key keeps its value
  // Comes after the search, so adding a key that is already present does not create a values list.
  const RAMReference values = DictionaryValues(self);
  // Tests for the one class number, so an IdentityDictionary (471) takes the longer path below as
  // well.
  if (Object_ClassNumberOfObject(self) == kDictionaryClass) {
    Send(self, kAddLastOperation, Arguments(key.Value()));
    Send(values, kAddLastOperation, Arguments(value.Value()));
    return;
  }
  // A subclass's AddTo may place the key anywhere.
  Send(self, kAddToOperation, Arguments(key.Value()));
  // The position is known only after the addition, so the key is searched for again; if it is not
  // found, the value is not stored.
  const uint32_t index = SearchIn(self, key);
  if (index == 0) return;
  while (CountOf(values) < index) Send(values, kAddLastOperation, Arguments(0));
  Send(values, kReplaceAtOperation, Arguments(index, value.Value()));
}

RAMReference Dictionary_GetFromDictionary(RAMReference self, RAMReference key) {
  // A missing key gives index 0 and so nil, which a caller cannot tell from a key stored with a
  // nil value.
  return ValueAt(Dictionary_Values(self), SearchIn(self, key));
}

void Dictionary_KeyAndValueAt(RAMReference self, uint32_t index, uint32_t* key, uint32_t* value) {
  // Unlike the lookups by key, a bad index fails here, and does so before either pointer is
  // written.
  if (index == 0 || index > CountOf(self)) Fail(iCannotFindIndex);
  if (key != nullptr) *key = AtOf(self, index).Value();
  if (value != nullptr) *value = ValueAt(Dictionary_Values(self), index).Value();
}

uint32_t Dictionary_EachKeyAndValue(RAMReference self, KeyAndValueFunction function, void* parameters) {
  // The count and the values list are fetched anew on each step, so a walk whose function shortens
  // the dictionary stops at the new end.
  for (uint32_t index = 1; index <= CountOf(self); ++index) {
    const uint32_t answer = function(AtOf(self, index), ValueAt(Dictionary_Values(self), index), parameters);
    if (answer != 0) return answer;
  }
  return 0;
}

// Answers the value that was paired with the key, or nil if the key is not there; it sends no
// destroy for that value itself.
RAMReference Dictionary_SafeDrop(RAMReference self, RAMReference key) {
  const uint32_t index = SearchIn(self, key);
  if (index == 0) return nilObject;
  return RemoveEntry(self, Dictionary_Values(self), index);
}

void Dictionary_MakeValid(RAMReference self) {
  // Runs from the end down, since a removal shifts only later entries, which have been visited.
  // With keys A, nil, C, removing entry 2 moves C to 2 and the walk goes on to 1. The inherited
  // validation comes last, when nil keys have already left together with their values.
  for (uint32_t index = CountOf(self); index >= 1; --index)
    if (index <= CountOf(self) && AtOf(self, index).IsNil()) RemoveEntry(self, Dictionary_Values(self), index);
  InheritedObjectMethod(kDictionaryClass, self.Value(), kMakeValidOperation);
}

// The values list is emptied but stays in its field, so the next addition reuses it.
void Dictionary_Clear(RAMReference self) {
  const RAMReference values = Dictionary_Values(self);
  if (!values.IsNil()) Send(values, kClearOperation);
  InheritedObjectMethod(kDictionaryClass, self.Value(), kClearOperation);
}

void SimpleObjectDictionary_Init(RAMReference self) {
  // Inherited initialization goes first, so the two fields are filled in on an object that is
  // already set up.
  InheritedObjectMethod(kSimpleObjectDictionaryClass, self.Value(), kInitOperation, Arguments(0));
  SetFieldAt(self, SimpleObjectDictionaryFields::keysOffset, NewListNear(self, false));
  SetFieldAt(self, SimpleObjectDictionaryFields::valuesOffset, NewListNear(self, true));
}

void SimpleObjectDictionary_AddToDictionary(RAMReference self, RAMReference key, RAMReference value) {
  RAMReference keys = FieldAt(self, SimpleObjectDictionaryFields::keysOffset);
  RAMReference values = FieldAt(self, SimpleObjectDictionaryFields::valuesOffset);
  const uint32_t index = keys.IsNil() ? 0 : SearchIn(keys, key);
  if (index != 0) {
    const RAMReference old = ValueAt(values, index);
    // Storing the same value again must stop here: going on would destroy the very object just put
    // into the list.
    if (old == value) return;
    // The new value takes the slot before the old one is destroyed, so the list does not hold a
    // reference to a destroyed object.
    Send(values, kReplaceAtOperation, Arguments(index, value.Value()));
    Destroy(old);
    return;
  }
  if (keys.IsNil()) {
    keys = NewListNear(self, false);
    SetFieldAt(self, SimpleObjectDictionaryFields::keysOffset, keys);
  }
  if (values.IsNil()) {
    values = NewListNear(self, true);
    SetFieldAt(self, SimpleObjectDictionaryFields::valuesOffset, values);
  }
  // Both are appended, so key and value get the same index as long as the two lists were equally
  // long before.
  Send(keys, kAddLastOperation, Arguments(key.Value()));
  Send(values, kAddLastOperation, Arguments(value.Value()));
}

RAMReference SimpleObjectDictionary_GetFromDictionary(RAMReference self, RAMReference key) {
  const RAMReference keys = FieldAt(self, SimpleObjectDictionaryFields::keysOffset);
  if (keys.IsNil()) return nilObject;
  return ValueAt(FieldAt(self, SimpleObjectDictionaryFields::valuesOffset), SearchIn(keys, key));
}

void SimpleObjectDictionary_RemoveFromDictionary(RAMReference self, RAMReference key) {
  const RAMReference keys = FieldAt(self, SimpleObjectDictionaryFields::keysOffset);
  const uint32_t index = keys.IsNil() ? 0 : SearchIn(keys, key);
  if (index == 0) return;
  // The pair leaves both lists first, and only then is the value destroyed.
  Destroy(RemoveEntry(keys, FieldAt(self, SimpleObjectDictionaryFields::valuesOffset), index));
}

void SimpleObjectDictionary_CleanUpDictionary(RAMReference self) {
  const RAMReference keys = FieldAt(self, SimpleObjectDictionaryFields::keysOffset);
  if (keys.IsNil()) return;
  for (uint32_t index = CountOf(keys); index >= 1; --index) {
    // The count is asked again because the removals and destructions of earlier passes may have
    // shortened the list below the index.
    if (index > CountOf(keys) || !KeyIsDead(AtOf(keys, index))) continue;
    Destroy(RemoveEntry(keys, FieldAt(self, SimpleObjectDictionaryFields::valuesOffset), index));
  }
}

namespace {

using namespace SystemRoutineCode;

// The names the system image binds these routines by.
const native_routine_table::RoutineName kRoutineNames[] = {
    {"Dictionary_AddToDictionary", DictionaryCode(0)},
    {"Dictionary_Include", DictionaryCode(1)},
    {"Dictionary_SafeGet", DictionaryCode(2)},
    {"Dictionary_KeyAndValueAt", DictionaryCode(3)},
    {"Dictionary_EachKeyAndValue", DictionaryCode(4)},
    {"Dictionary_SafeDrop", DictionaryCode(5)},
    {"Dictionary_GetFromDictionary", DictionaryCode(2)},
    {"Dictionary_MakeValid", DictionaryCode(6)},
    {"Dictionary_Clear", DictionaryCode(7)},
    {"IdentityDictionary_FindAfter", DictionaryCode(8)},
    {"SimpleObjectDictionary_AddToDictionary", DictionaryCode(10)},
    {"SimpleObjectDictionary_GetFromDictionary", DictionaryCode(11)},
    {"SimpleObjectDictionary_RemoveFromDictionary", DictionaryCode(12)},
    {"SimpleObjectDictionary_CleanUpDictionary", DictionaryCode(13)},
    {"SimpleObjectDictionary_MakeValid", DictionaryCode(14)},
    {"SimpleObjectDictionary_Finalize", DictionaryCode(15)},
    {"SimpleObjectDictionary_Init", DictionaryCode(16)},
};

}  // namespace

void InstallDictionaryRoutines() {
  using native_routine_table::A;
  using native_routine_table::Ref;
  using native_routine_table::W;
  using SystemRoutineCode::DictionaryCode;
  static const native_routine_table::Routine routines[] = {
      {DictionaryCode(0),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Dictionary_AddToDictionary(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
         return 0;
       }},
      {DictionaryCode(1),  // Include
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         // Sent as an operation instead of calling the function directly, so a class that
         // overrides the addition gets its own version. The value passed is nil.
         ObjectMethod(s, kAddToDictionaryOperation, Arguments(a.words[0], 0));
         return 0;
       }},
      {DictionaryCode(2),  // SafeGet and GetFromDictionary
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return Dictionary_GetFromDictionary(Ref(s), Ref(a.words[0])).Value();
       }},
      {DictionaryCode(3),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         Dictionary_KeyAndValueAt(Ref(s), W(a.words[0]), reinterpret_cast<uint32_t*>(a.words[1]),
                                  reinterpret_cast<uint32_t*>(a.words[2]));
         return 0;
       }},
      {DictionaryCode(4),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return Dictionary_EachKeyAndValue(Ref(s), reinterpret_cast<KeyAndValueFunction>(a.words[0]),
                                           reinterpret_cast<void*>(a.words[1]));
       }},
      {DictionaryCode(5),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Dictionary_SafeDrop(Ref(s), Ref(a.words[0])).Value(); }},
      {DictionaryCode(6),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         Dictionary_MakeValid(Ref(s));
         return 0;
       }},
      {DictionaryCode(7),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         Dictionary_Clear(Ref(s));
         return 0;
       }},
      {DictionaryCode(8),  // IdentityDictionary's FindAfter: ObjectList's identity search
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return ObjectList_FindAfter(Ref(s), Ref(a.words[0]), W(a.words[1]));
       }},
      {DictionaryCode(10),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         SimpleObjectDictionary_AddToDictionary(Ref(s), Ref(a.words[0]), Ref(a.words[1]));
         return 0;
       }},
      {DictionaryCode(11),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         return SimpleObjectDictionary_GetFromDictionary(Ref(s), Ref(a.words[0])).Value();
       }},
      {DictionaryCode(12),
       [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
         SimpleObjectDictionary_RemoveFromDictionary(Ref(s), Ref(a.words[0]));
         return 0;
       }},
      {DictionaryCode(13),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         SimpleObjectDictionary_CleanUpDictionary(Ref(s));
         return 0;
       }},
      {DictionaryCode(14),  // MakeValid
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         // The inherited validation runs first here, the reverse of Dictionary_MakeValid, and the
         // dead keys are then cleared out with their values.
         InheritedObjectMethod(kSimpleObjectDictionaryClass, s, kMakeValidOperation);
         SimpleObjectDictionary_CleanUpDictionary(Ref(s));
         return 0;
       }},
      {DictionaryCode(15),  // Finalize
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         const RAMReference keys = FieldAt(Ref(s), SimpleObjectDictionaryFields::keysOffset);
         // The keys list is emptied, if it still exists, before the inherited finalization; the
         // values list is not touched here.
         if (Object_HasObject(keys.Value())) Send(keys, kClearOperation);
         InheritedObjectMethod(kSimpleObjectDictionaryClass, s, kFinalizeOperation);
         return 0;
       }},
      {DictionaryCode(16),
       [](ArgumentWord s, A, uint32_t) -> ArgumentWord {
         SimpleObjectDictionary_Init(Ref(s));
         return 0;
       }},
  };
  native_routine_table::RegisterSystemRoutines(routines);
  // Two names may share a code: SafeGet and GetFromDictionary are both bound to code 2 and so run
  // the same routine.
  native_routine_table::RegisterRoutineNames(kRoutineNames);
}
