/*
 * Gives every contact the two operations of the mixin and the tables through which the object
 * system finds them. A call arrives with raw argument words, a lambda in kMethods turns them into
 * references, and the result goes back as a word.
 */
#include "BuildingBlocks/Contacts/Contact.h"

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

// The receiver is sent FullContact, so its own class decides the answer. Nil or an object of
// another class falls back to self.
RAMReference Contact_FullContactIfAny(RAMReference self) {
  const RAMReference full(uint32_t(ObjectMethod(self.Value(), operation_FullContact)));
  return !full.IsNil() && Object_Implements(full, kFullContactClass) ? full : self;
}

namespace {

using namespace native_routine_table;
using namespace contact_code_words;

constexpr ContactMethod kMethods[] = {
    {operation_IsSameCorrespondent.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return Contact_IsSameCorrespondent(Ref(s), Ref(a.words[0])); },
     "Contact_IsSameCorrespondent"},
    {operation_FullContactIfAny.Value(),
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return Contact_FullContactIfAny(Ref(s)).Value(); },
     "Contact_FullContactIfAny"},
};
// Entry i gets kContactFirst + i before sorting, and installation counts the same way, so both
// must use this table and this start.
constexpr auto kEntries = MethodEntries(kMethods, kContactFirst);

}  // namespace

std::span<const SystemMethod> ContactOperations() { return kEntries; }
void InstallContactRoutines() { InstallMethods(kMethods, kContactFirst); }
