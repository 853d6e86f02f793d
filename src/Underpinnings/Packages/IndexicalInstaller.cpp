/*
 * Puts new values into indexicals, remembers the old ones, and restores an old value once its
 * replacement has gone. The installer's own list holds the indexicals and a second list holds the
 * saved values, matched by position, so additions and removals must be made to both. Installing
 * appends pairs, MakeValid later prunes them, and the tables at the end make the functions
 * reachable as system routines.
 */
#include "Underpinnings/Packages/IndexicalInstaller.h"

#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/ListCalls.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Packages/PackagesCodeWords.h"

namespace {

// Nil until the first value is saved, because the list is created on demand.
RAMReference Values(RAMReference self) { return ReadReferenceField(self, kIndexicalValuesOffset); }

void AddIndexicalAndValue(RAMReference self, RAMReference indexical, RAMReference value) {
  RAMReference values = Values(self);
  if (values.IsNil()) {
    values = Object_NewNear(kObjectListClass, self, 0);
    // The list must not own the saved values: MakeValid drops an entry right after putting its
    // value back into use.
    ObjectMethod(values.Value(), kSetOwnsElementsOperation, Arguments(0));
    WriteReferenceField(self, kIndexicalValuesOffset, values);
  }
  list_calls::AddLast(self, indexical);
  list_calls::AddLast(values, value);
}

void IndexicalAndValueAt(RAMReference self, uint32_t i, RAMReference* indexical, RAMReference* value) {
  RAMReference values = Values(self);
  // Positions start at 1 and must exist in both lists. With 3 indexicals and 2 values, position 3
  // fails instead of yielding half a pair.
  if (i < 1 || i > list_calls::Count(self) || i > list_calls::Count(values)) Fail(iCannotFindIndex);
  *indexical = list_calls::At(self, i);
  *value = list_calls::At(values, i);
}

void RemoveIndexicalAndValueAt(RAMReference self, uint32_t i) {
  list_calls::RemoveAt(self, i);
  list_calls::RemoveAt(Values(self), i);
}

// A RAM object reference whose object still exists.
bool Alive(RAMReference value) {
  // The mask demands a clear top bit and low bits 100: 0x1004 gives 4 and passes, while 0x1008
  // gives 0 and 0x80001004 gives 0x80000004. Only a word of the right form is then looked up.
  return (value.Value() & 0x80000007u) == 4 && Object_HasObject(value.Value());
}

}  // namespace

void IndexicalInstaller_InstallIndexical(RAMReference self, RAMReference indexical, RAMReference value) {
  // The old value must be read before Object_SetIndexical replaces it. An indexical without a
  // value leaves no pair, so there is nothing to restore later. Installing twice into one
  // indexical leaves two pairs, the later one holding the first replacement.
  RAMReference present = Object_ShallowDirectID(indexical);
  if (!present.IsNil()) AddIndexicalAndValue(self, indexical, present);
  Object_SetIndexical(indexical, value);
}

void IndexicalInstaller_InstallMultipleIndexicals(RAMReference self, RAMReference pairs) {
  const uint32_t count = list_calls::Count(pairs);
  if (count % 2 != 0) Fail(iCannotFindIndex);
  // With 4 elements i is 4, then 2, giving the pairs (3, 4) and (1, 2). An empty list skips the
  // loop.
  for (uint32_t i = count; i >= 2; i -= 2)
    IndexicalInstaller_InstallIndexical(self, list_calls::At(pairs, i - 1), list_calls::At(pairs, i));
}

void IndexicalInstaller_InstallInto(RAMReference self, RAMReference pairs) {
  IndexicalInstaller_InstallMultipleIndexicals(self, pairs);
  ObjectMethod(pairs.Value(), kInstallingIntoOperation, Arguments(self.Value()));
}

void IndexicalInstaller_MakeValid(RAMReference self) {
  // Going backwards, a removal shifts only positions already visited. It also undoes repeated
  // installs newest first: if A was replaced by B and B by C, and only C is gone, the later pair
  // restores B and the earlier pair, holding A, stays.
  for (uint32_t i = list_calls::Count(self); i >= 1; --i) {
    RAMReference indexical, saved;
    IndexicalAndValueAt(self, i, &indexical, &saved);
    if (Alive(saved) && !indexical.IsNil()) {
      if (Object_HasObject(indexical.Value())) continue;
      Object_SetIndexical(indexical, saved);
    }
    // Reached both after a restoration and for a pair that can no longer restore anything.
    RemoveIndexicalAndValueAt(self, i);
  }
  // The inherited validation gets the list only after the walk, which relies on matching
  // positions, is finished.
  InheritedObjectMethod(kIndexicalInstallerClass, self.Value(), kMakeValidOperation);
}

namespace {

using namespace native_routine_table;
using namespace SystemRoutineCode;

// Each entry unpacks the argument words into references and answers 0, since the functions return
// nothing.
const Routine kRoutines[] = {
    {PackageActivityCode(kIndexicalInstallerInstallIntoSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       IndexicalInstaller_InstallInto(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {PackageActivityCode(kIndexicalInstallerInstallIndexicalSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       IndexicalInstaller_InstallIndexical(Ref(self), Ref(a.words[0]), Ref(a.words[1]));
       return 0;
     }},
    {PackageActivityCode(kIndexicalInstallerInstallMultipleIndexicalsSlot),
     [](ArgumentWord self, A a, uint32_t) -> ArgumentWord {
       IndexicalInstaller_InstallMultipleIndexicals(Ref(self), Ref(a.words[0]));
       return 0;
     }},
    {PackageActivityCode(kIndexicalInstallerMakeValidSlot),
     [](ArgumentWord self, A, uint32_t) -> ArgumentWord {
       IndexicalInstaller_MakeValid(Ref(self));
       return 0;
     }},
};

const RoutineName kRoutineNames[] = {
    {"IndexicalInstaller_InstallInto", PackageActivityCode(kIndexicalInstallerInstallIntoSlot)},
    {"IndexicalInstaller_MakeValid", PackageActivityCode(kIndexicalInstallerMakeValidSlot)},
    {"IndexicalInstaller_InstallIndexical", PackageActivityCode(kIndexicalInstallerInstallIndexicalSlot)},
    {"IndexicalInstaller_InstallMultipleIndexicals", PackageActivityCode(kIndexicalInstallerInstallMultipleIndexicalsSlot)},
};

}  // namespace

void InstallIndexicalInstallerRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
