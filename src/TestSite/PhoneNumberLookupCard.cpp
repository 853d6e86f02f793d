/*
 * Times one lookup in the contacts master list and writes the elapsed milliseconds into a field of
 * the card. A single routine does the work: it checks its inputs, reads the clock on both sides of
 * one dispatched call, shows the difference, and then clears away a contact that the call had to
 * make. The install routine enters that routine in the native routine table, where a small lambda
 * turns the receiver word into a reference.
 */
#include "TestSite/PhoneNumberLookupCard.h"

#include <string>

#include "Hardware/Sound/Sound.h"
#include "Runtime/System/SystemServices.h"
#include "SystemNumbers.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"

namespace {

bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }
bool HoldsText(RAMReference object) { return Held(object) && Object_Implements(object, kHasTextClass); }

}  // namespace

void PhoneNumberLookupCard_LookupPhoneNumber(RAMReference self) {
  if (!Held(self)) return;
  const RAMReference numberField = ReadReferenceField(self, _PhoneNumberLookupCard_numberField_fixedOffset_);
  const RAMReference timingField = ReadReferenceField(self, _PhoneNumberLookupCard_timingField_fixedOffset_);
  // HoldsText comes before TextCharacters, so characters are read only from a live text. A failed
  // condition honks and returns before the list or the timing field is touched.
  if (!HoldsText(numberField) || !HoldsText(timingField) || TextCharacters(numberField).empty() ||
      !Held(iContactsMasterList)) {
    Sound_Honk();
    return;
  }
  uint32_t index = 0;
  // The clock is read directly around the lookup, so building and showing the text is not
  // measured. The unsigned difference holds even if the counter wraps: from 0xFFFFFFF0 to 0x10
  // gives 32.
  const uint32_t began = Now();
  const RAMReference contact(uint32_t(ObjectMethod(iContactsMasterList.Value(), operation_FindOrCreateContact,
                                                   Arguments(0u, numberField.Value(), HostWord(&index)))));
  const uint32_t elapsed = Now() - began;
  const std::string shown = std::to_string(elapsed) + " ms";
  // Digits and " ms" are plain ASCII, so widening them one by one gives the same characters in
  // UTF-16.
  const RAMReference text = NewTextOfCharacters(std::u16string(shown.begin(), shown.end()));
  ObjectMethod(timingField.Value(), operation_ReplaceText, Arguments(text.Value()));
  if (Held(text)) Object_Destroy(text);
  // A contact the lookup made is not in the master list (it was made
  // without a name); one it found is, and stays, whatever address of it
  // matched.
  if (Held(contact) && uint32_t(ObjectMethod(iContactsMasterList.Value(), operation_Search,
                                             Arguments(contact.Value()))) == 0)
    Object_Destroy(contact);
  // Reached only when the lookup ran; the honk path has returned by now.
  if (Held(iOrvikSound)) ObjectMethod(iOrvikSound.Value(), operation_PlaySound);
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kPhoneNumberLookupCardFirst;

const Routine kRoutines[] = {
    {kPhoneNumberLookupCardFirst + 0,
     [](ArgumentWord s, A, uint32_t) -> ArgumentWord { return PhoneNumberLookupCard_LookupPhoneNumber(Ref(s)), 0; }},
};
const RoutineName kRoutineNames[] = {
    {"PhoneNumberLookupCard_LookupPhoneNumber", kPhoneNumberLookupCardFirst + 0},
};

}  // namespace

void InstallPhoneNumberLookupCardRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
}
