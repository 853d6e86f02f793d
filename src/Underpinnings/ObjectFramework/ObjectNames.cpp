/*
 * Finds, sets and copies the names of objects, which their clusters store and a flag in each
 * object's header announces. The flat routines resolve a reference to its direct object, consult
 * or update that flag and send to the cluster; a change of name ends in a change notice for
 * observers. The remaining routines are defaults that send the operation below them instead of
 * calling its function, so overrides take part. Two tables at the end publish the routines by code
 * and by name, once InstallObjectNamesRoutines has run.
 */
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"

#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/ObjectFrameworkCodeWords.h"
#include "Underpinnings/ObjectFramework/TextServices.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iUnnamedChoiceText;

namespace {

// The direct object, or nil for nil and what leads to no object.
RAMReference DirectObject(RAMReference object) {
  // The test for an object comes before the direct ID is taken, so callers have just one failure
  // to check for, nil.
  return Object_HasObject(object.Value()) ? Object_DirectID(object) : nilObject;
}

bool NamedFlagOf(RAMReference direct) {
  Address data = Locator::Of(direct).DereferenceIfIndirect();
  return !data.IsNil() && CommonHeader::OfData(data).NamedBlock();
}

// The header is changed on the block a write may change: a hitched object
// is shadowed (or found through its indexical) first.
void SetNamedFlag(RAMReference direct, bool named) {
  Locator locator = Locator::Of(direct);
  Address data = locator.ReadHitch() || locator.WriteHitch() ? locator.DereferenceForModification()
                                                             : locator.BlockPointer();
  if (!data.IsNil()) CommonHeader::OfData(data).SetNamedBlock(named);
}

// A nil receiver answers nil without a dispatch, so the text operations below accept nil.
RAMReference SendForText(RAMReference self, OperationNumber operation) {
  return self.IsNil() ? nilObject : RAMReference(uint32_t(ObjectMethod(self.Value(), operation)));
}

}  // namespace

bool Object_FlatNamed(RAMReference object) {
  RAMReference direct = DirectObject(object);
  return !direct.IsNil() && NamedFlagOf(direct);
}

// The flag is tested before the cluster is looked up, so an unnamed object costs no send. The
// cluster is asked with the direct ID, the same key Object_SetFlatName stores under, so a name
// given through an indexical is also found through its target.
RAMReference Object_FlatName(RAMReference object) {
  RAMReference direct = DirectObject(object);
  if (direct.IsNil() || !NamedFlagOf(direct)) return nilObject;
  RAMReference cluster = Object_Cluster(direct);
  if (cluster.IsNil()) return nilObject;
  return RAMReference(uint32_t(ObjectMethod(cluster.Value(), kObjectNameOperation, Arguments(direct.Value()))));
}

void Object_SetFlatName(RAMReference object, RAMReference text) {
  RAMReference direct = DirectObject(object);
  if (direct.IsNil()) return;
  // The old name has to be fetched before the send below replaces it: it decides both whether
  // there is anything to do and whether the flag changes.
  RAMReference old = Object_FlatName(direct);
  if (TextsIdentical(text, old)) return;
  RAMReference cluster = Object_Cluster(direct);
  if (cluster.IsNil()) return;
  ObjectMethod(cluster.Value(), kSetObjectNameOperation, Arguments(direct.Value(), text.Value()));
  bool named = TextHasCharacters(text);
  // The header is touched only when the object gains or loses a name. Going from "A" to "B" leaves
  // the flag alone, while going from "A" to nil clears it.
  if (named != TextHasCharacters(old)) SetNamedFlag(direct, named);
  Object_NoticeChange(direct);
}

// A source without a name leaves the target's name as it was, unlike Object_CopyName, which passes
// a nil name on to SetName.
void FlatCopyName(RAMReference target, RAMReference source) {
  RAMReference name = Object_FlatName(source);
  if (TextHasCharacters(name)) Object_SetFlatName(target, name);
}

RAMReference Object_Name(RAMReference self) { return Object_FlatName(self); }
void Object_SetName(RAMReference self, RAMReference text) { Object_SetFlatName(self, text); }
// Asks the dispatched Name, not the flag, so a class that computes its name counts as named even
// where Object_FlatNamed answers false.
bool Object_Named(RAMReference self) { return TextHasCharacters(SendForText(self, kNameOperation)); }

void Object_CopyName(RAMReference self, RAMReference from) {
  ObjectMethod(self.Value(), kSetNameOperation, Arguments(SendForText(from, kNameOperation).Value()));
}

RAMReference Object_SearchName(RAMReference self) { return SendForText(self, kNameOperation); }

RAMReference Object_DisplayName(RAMReference self) {
  RAMReference name = SendForText(self, kSearchNameOperation);
  // Only nil is replaced; a text without characters is returned as it is. For a nil self the send
  // is skipped, so the answer is again a copy of the unnamed text.
  return name.IsNil() ? CopyOfText(iUnnamedChoiceText) : name;
}

// An unnamed object sorts under nil, because the substitute text enters at DisplayName and this
// chain branches off before it. ContentDescription goes through DisplayName and does get the
// substitute.
RAMReference Object_SortName(RAMReference self) { return SendForText(self, kSearchNameOperation); }
RAMReference Object_DisplayNameForSortedList(RAMReference self) { return SendForText(self, kSortNameOperation); }
RAMReference Object_ContentDescription(RAMReference self) { return SendForText(self, kDisplayNameOperation); }

namespace {

using namespace native_routine_table;

using namespace SystemRoutineCode;

// The routines of the operations that answer a text.
template <RAMReference (*Operation)(RAMReference)>
ArgumentWord AnswerText(ArgumentWord self, A, uint32_t) {
  return Operation(Ref(self)).Value();
}

// Arguments after self arrive in a.words, the first at index 0. Routines without a result answer
// 0, since each entry must return a word.
const Routine kRoutines[] = {
    {kObject_Name, &AnswerText<&Object_Name>},
    {kObject_SearchName, &AnswerText<&Object_SearchName>},
    {kObject_DisplayName, &AnswerText<&Object_DisplayName>},
    {kObject_SortName, &AnswerText<&Object_SortName>},
    {kObject_DisplayNameForSortedList, &AnswerText<&Object_DisplayNameForSortedList>},
    {kObject_ContentDescription, &AnswerText<&Object_ContentDescription>},
    {kObject_FlatName, &AnswerText<&Object_FlatName>},
    {kObject_SetName,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_SetName(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kObject_Named, [](ArgumentWord self, A, uint32_t) -> ArgumentWord { return Object_Named(Ref(self)); }},
    {kObject_CopyName,
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       Object_CopyName(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {kObject_FlatNamed,
     [](ArgumentWord object, A, uint32_t) -> ArgumentWord { return Object_FlatNamed(Ref(object)); }},
    {kObject_SetFlatName,
     [](ArgumentWord object, A a, uint32_t) -> ArgumentWord {
       Object_SetFlatName(Ref(object), Ref(a.words[0]));
       return 0;
     }},
};

// The names the system image binds these routines by.
const RoutineName kRoutineNames[] = {
    {"Object_Named", kObject_Named},
    {"Object_CopyName", kObject_CopyName},
    {"Object_ContentDescription", kObject_ContentDescription},
    {"Object_SortName", kObject_SortName},
    {"Object_DisplayNameForSortedList", kObject_DisplayNameForSortedList},
    {"Object_SearchName", kObject_SearchName},
    {"Object_DisplayName", kObject_DisplayName},
    {"Object_Name", kObject_Name},
    {"Object_SetName", kObject_SetName},
    {"Object_FlatNamed", kObject_FlatNamed},
    {"Object_FlatName", kObject_FlatName},
    {"Object_SetFlatName", kObject_SetFlatName},
};

}  // namespace

// Both tables are keyed by the same codes, so a routine added to one needs its entry in the other.
void InstallObjectNamesRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
