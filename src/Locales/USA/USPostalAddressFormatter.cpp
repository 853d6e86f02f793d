/*
 * Handles the entry of one part of a postal address, and on a newly entered US city also fills in
 * region and postal code from a contact's address. The inherited method stores the part first; a
 * chain of early returns then decides whether the contacts list is searched at all. Values pass
 * from the found address to the entered one through their own getters and setters. The table at
 * the end ties the routine to its operation and code word.
 */
#include "Locales/USA/USPostalAddressFormatter.h"

#include <string>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "Locales/USA/USLocaleCodeWords.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/ArgumentWordReaders.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"

using namespace us_locale_code_words;

namespace {

constexpr uint32_t kPostalAddressType = 2;
constexpr char16_t kUnitedStates[] = u"US";

bool InTheUnitedStates(RAMReference address) { return PostalAddressInfo_Part(address, kCountryLine) == kUnitedStates; }

// Copies one part through the address's own getter and setter, so that an
// updating address notes the change.
void CopyPart(RAMReference from, RAMReference to, OperationNumber getter, OperationNumber setter) {
  const RAMReference text(Send(from, getter));
  Send(to, setter, text.Value());
  // Destroyed only after the setter has had it; a missing text is still sent on, but there is
  // nothing to destroy.
  if (Exists(text)) Object_Destroy(text);
}

}  // namespace

void USPostalAddressFormatter_EnterPostalAddressPart(RAMReference formatter, RAMReference address, uint32_t part,
                                                     RAMReference text) {
  const bool city = part == kCityLine;
  // Read before the inherited entry, which may replace the city; afterwards an empty field could
  // not be told from an overwritten one.
  const std::u16string cityBefore = city && Exists(address) ? PostalAddressInfo_Part(address, kCityLine) : u"";
  InheritedObjectMethod(kUSPostalAddressFormatterClass, formatter.Value(), operation_EnterPostalAddressPart,
                        Arguments(address.Value(), part, text.Value()));
  if (!city || !Exists(address) || !Exists(text)) return;
  // A city going from empty to "Austin" passes; from "Austin" to "Boston" stops here, leaving
  // region and code alone.
  if (!AddressInfo_AutoUpdate(address) || !cityBefore.empty() || TextCharacters(text).empty() ||
      !InTheUnitedStates(address))
    return;
  if (!Exists(iContactsMasterList)) return;
  const RAMReference found(
      Send(iContactsMasterList, operation_FindAddressFromAttributeText, text.Value(), operation_City.Value(), kPostalAddressType));
  if (!Exists(found)) return;
  // The search names only the city, so a match in another country copies nothing but still reaches
  // the cleanup below.
  if (InTheUnitedStates(found)) {
    CopyPart(found, address, operation_PostalRegion, operation_SetPostalRegion);
    CopyPart(found, address, operation_PostalCode, operation_SetPostalCode);
  }
  // What the list answers is an address made for this question; the
  // address being entered is never destroyed, whatever the list answers.
  if (found != address) Object_Destroy(found);
}

namespace {

using namespace native_routine_table;

const NamedMethod kMethods[] = {
    {operation_EnterPostalAddressPart.Value(),
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord {
       // The comma yields 0 as the answer word, since the routine returns nothing.
       return USPostalAddressFormatter_EnterPostalAddressPart(Ref(s), Ref(a.words[0]), W(a.words[1]), Ref(a.words[2])), 0;
     },
     "USPostalAddressFormatter_EnterPostalAddressPart"},
};
constexpr auto kEntries = MethodEntries(kMethods, kUSPostalAddressFormatterFirst);

}  // namespace

std::span<const SystemMethod> USPostalAddressFormatterOperations() { return kEntries; }
void InstallUSPostalAddressFormatterRoutines() {
  // Must use the same table and first code word as kEntries, so that operations and installed
  // routines agree.
  InstallMethods(kMethods, kUSPostalAddressFormatterFirst);
}
