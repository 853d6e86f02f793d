/*
 * Runs one of three contact tests, chosen by number. The first only logs a warning. The second
 * puts a contact in the master list and looks it up by bare digits, first with a dialing location
 * and then with none. The third makes a simple contact from each full one and compares five of
 * their names. The second test changes shared dialing-location state, so its saving, guarded run
 * and restoring must stay in that order.
 */
#include "TestSite/ContactsTestSuite.h"

#include <iterator>
#include <string>

#include "Applications/Phone/DialingLocation.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactBlocks.h"
#include "BuildingBlocks/Text/HasText.h"
#include "Platform/Board/SystemGlobals.h"
#include "Runtime/System/SystemLocale.h"
#include "Runtime/System/SystemServices.h"
#include "TestSite/TestMachine.h"
#include "TestSite/TestSiteCodeWords.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/CheckAbort.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/FieldAccessors.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeRoutineTable.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "ViewSystem/Scenes/HasDestination.h"
#include "ViewSystem/ViewFramework/RedrawEngine.h"
#include "SystemNumbers.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iContactsTestSuite;

namespace {

constexpr const char* kSource = "ContactsTests";
constexpr uint32_t kTelephoneType = 1;

const char16_t* const kNames[] = {
    u"test formatting address for unknown country",
    u"test formatting of phone number for caller ID",
    u"test simple contact name formatting",
};

// Nil is ruled out first, so Object_HasObject is asked only about a reference that is not nil.
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The result is cut to 32 bits, and SendForObject reads that same word as a reference.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}
RAMReference SendForObject(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return RAMReference(Send(object, operation, arguments));
}

// Sets a text attribute from characters; the new text is the callee's copy
// to keep or not, so it is destroyed here.
void SendText(RAMReference object, OperationNumber operation, const std::u16string& text) {
  const RAMReference made = NewTextOfCharacters(text);
  Send(object, operation, Arguments(made.Value()));
  Object_Destroy(made);
}

// --- test 1 ----------------------------------------------------------------------------------

void TestUnknownCountryAddressFormatting(RAMReference) {
  // The system keeps no list of postal countries to take the suite's
  // country out of, so there is nothing to format against.
  DebugWarning("%s needs the system's postal countries", "TestUnknownCountryAddressFormatting");
}

// --- test 2 ----------------------------------------------------------------------------------

// The contact the master list finds for the bare digits must be the one
// that holds the formatted number.
void CheckCallerFound(RAMReference contact, RAMReference callerID) {
  // The lookup gets this local's address as a host word, so the variable must outlive the call;
  // its value is not read afterwards.
  uint32_t index = 0;
  const RAMReference found = SendForObject(iContactsMasterList, operation_FindOrCreateContact,
                                           Arguments(0u, callerID.Value(), HostWord(&index)));
  // Both sides are reduced to their full contacts before they are compared, so the lookup may
  // answer a different object as long as it leads to the same full contact. If nothing is found,
  // fcFound is nil and the check fails against a contact that has a full one.
  const RAMReference fcUser = SendForObject(contact, operation_FullContactIfAny);
  const RAMReference fcFound = Held(found) ? SendForObject(found, operation_FullContactIfAny) : nilObject;
  if (fcUser != fcFound) ReportFailedCheck(kSource, 142, "fcUser == fcFound");
  // A contact the lookup made, for a number nobody holds, is in no list
  // and goes with the check.
  if (Held(found) && Send(iContactsMasterList, operation_Search, Arguments(found.Value())) == 0) Object_Destroy(found);
}

RAMReference MakeCallerIDMan() {
  const RAMReference name = NewTextOfCharacters(u"Caller ID Man");
  const RAMReference earlier = SendForObject(iContactsMasterList, operation_FindByName, Arguments(name.Value()));
  // A contact of this name may remain from an earlier run with the same telephone number, and the
  // lookup could then answer that one instead of the new contact. It leaves the master list before
  // it is destroyed, so the list is not left naming a dead object.
  if (Held(earlier)) {
    Send(iContactsMasterList, operation_RemoveFromMasterList, Arguments(earlier.Value(), 0u));
    Object_Destroy(earlier);
  }
  const RAMReference contact = Object_NewNear(kFullContactClass, iContactsMasterList, 0);
  Send(contact, operation_SetName, Arguments(name.Value()));
  Object_Destroy(name);
  Send(iContactsMasterList, operation_AddToMasterList, Arguments(contact.Value()));
  const uint32_t index = Send(contact, operation_AddNewAddress, Arguments(kTelephoneType));
  // The address is edited through an info object made in the transient cluster. ChangedAddress
  // hands the edited info back to the contact, so it must come after the three setters and before
  // the info is destroyed.
  const RAMReference info =
      SendForObject(contact, operation_AddressInfoNear, Arguments(InternalTransientCluster().Value(), index));
  if (Held(info)) {
    SendText(info, operation_SetDescription, u"voice");
    SendText(info, operation_SetCountryCode, u"+1");
    // The card holds "(408) 555-0187" while the lookup is given "4085550187", so a match depends
    // on the formatting being disregarded.
    SendText(info, operation_SetTelephone, kCallerIDFormatted);
    Send(contact, operation_ChangedAddress, Arguments(info.Value()));
    Object_Destroy(info);
  }
  return contact;
}

void FindCallerWithAndWithoutLocation(RAMReference callerID) {
  // The contact is not destroyed at the end of the test: it stays in the master list until the
  // next run's MakeCallerIDMan removes it.
  const RAMReference contact = MakeCallerIDMan();
  if (Held(iNameCardsScene)) Send(iNameCardsScene, operation_GoToContact, Arguments(contact.Value()));
  RedrawNow();
  CheckCallerFound(contact, callerID);
  // The second lookup runs with no current location and an empty location list. Nothing is put
  // back here; the caller restores both, also when a step in this function fails.
  iCurrentDialingLocation = nilObject;
  Send(iDialingLocations, operation_Clear);
  CheckCallerFound(contact, callerID);
}

void TestCallerIDPhoneNumberFormatting(RAMReference) {
  if (Held(iSystemLocale)) {
    // The code is a text made for the asker.
    const RAMReference code = SendForObject(iSystemLocale, kISO3166CountryCodeOperation);
    // The answer is kept as a bool because the code text is destroyed before the decision is used.
    const bool japan = Held(code) && TextCharacters(code) == u"JP";
    if (Held(code)) Object_Destroy(code);
    if (japan) return;
  }
  // Both lists are tested before any shared state changes, so this early return has nothing to
  // restore.
  if (!Held(iContactsMasterList) || !Held(iDialingLocations)) {
    ReportFailedCheck(kSource, 110, "HasObject(iContactsMasterList)");
    return;
  }
  const RAMReference callerID = NewTextOfCharacters(kCallerIDDigits);
  // The current location is kept as the reference stood, while the test location is resolved to
  // its direct ID before it is installed.
  const RAMReference savedLocation = iCurrentDialingLocation;
  iCurrentDialingLocation = Object_DirectID(iTMDialingLocation);
  // The user's locations are copied before the test location is added, so the copy holds only
  // theirs. The copy does not own its entries, which remain the user's objects.
  const RAMReference savedList = ObjectList_NewNonOwningList();
  Send(savedList, operation_AppendList, Arguments(iDialingLocations.Value()));
  Send(iDialingLocations, operation_AddLast, Arguments(Object_DirectID(iTMDialingLocation).Value()));
  // Whatever happens the user's locations come back, the failure then
  // going on up.
  const RAMReference failure = Try([&] { FindCallerWithAndWithoutLocation(callerID); });
  iCurrentDialingLocation = savedLocation;
  // Clearing comes first because the run may have failed before its own Clear. The list would then
  // still hold the user's locations and the test location, and appending the copy would enter the
  // user's locations twice.
  Send(iDialingLocations, operation_Clear);
  Send(iDialingLocations, operation_AppendList, Arguments(savedList.Value()));
  Send(savedList, operation_Clear);
  Object_Destroy(savedList);
  Object_Destroy(callerID);
  // The failure is raised again only after the locations are back and both temporary objects are
  // gone; raised earlier, it would skip that work.
  if (!failure.IsNil()) Fail(failure);
}

// --- test 3 ----------------------------------------------------------------------------------

// The six test contacts: a Latin person and company, then two people and
// two companies with Japanese names, their romanisations and the Japanese
// sort order.
struct TestContact {
  // A null string means that the part is not set on the contact. Only romanSurname must be given
  // in every row, because MakeTestContact passes it on without a null test.
  uint32_t category;
  const char16_t* romanGiven;
  const char16_t* romanSurname;  // the company name for a company
  const char16_t* nativeGiven;
  const char16_t* nativeSurname;
  const char16_t* sortOrder;
};
constexpr TestContact kTestContacts[] = {
    {kCategoryPerson, u"Maren", u"Aldous", nullptr, nullptr, nullptr},
    {kCategoryCompany, nullptr, u"Harbor Light Tools", nullptr, nullptr, nullptr},
    {kCategoryPerson, u"Keiko", u"Tanaka", u"\u6075\u5b50", u"\u7530\u4e2d", u"ja-JP"},
    {kCategoryPerson, u"Hiroshi", u"Sato", u"\u535a", u"\u4f50\u85e4", u"ja-JP"},
    {kCategoryCompany, nullptr, u"Mori Trading", nullptr, u"\u68ee\u5546\u4e8b", u"ja-JP"},
    {kCategoryCompany, nullptr, u"Kawa Foods", nullptr, u"\u5ddd\u98df\u54c1", u"ja-JP"},
};

// Makes a transient contact that the caller must destroy. The category decides which block takes a
// name: "Mori Trading" goes to the company-name block, whereas "Tanaka" goes to the surname block.
RAMReference MakeTestContact(const TestContact& c) {
  const RAMReference contact = Object_NewTransient(kFullContactClass, 0);
  FullContact_SetCategory(contact, c.category);
  const bool company = c.category == kCategoryCompany;
  if (c.romanGiven != nullptr) FullContact_SetNamePart(contact, contact_blocks::kRomanGivenName, c.romanGiven);
  FullContact_SetNamePart(contact, company ? contact_blocks::kRomanCompanyName : contact_blocks::kRomanSurname, c.romanSurname);
  if (c.nativeGiven != nullptr) FullContact_SetNamePart(contact, contact_blocks::kNativeGivenName, c.nativeGiven);
  if (c.nativeSurname != nullptr)
    FullContact_SetNamePart(contact, company ? contact_blocks::kNativeCompanyName : contact_blocks::kNativeSurname,
                            c.nativeSurname);
  if (c.sortOrder != nullptr) FullContact_SetNamePart(contact, contact_blocks::kSortOrderLocale, c.sortOrder);
  return contact;
}

bool SameText(RAMReference a, RAMReference b) {
  // Two nil names count as equal and a nil against a text as different, so IsTextIdentical is
  // never given nil.
  if (a.IsNil() || b.IsNil()) return a.IsNil() && b.IsNil();
  return IsTextIdentical(a, b);
}

// The names are texts made for the asker.
void CompareName(RAMReference full, RAMReference simple, OperationNumber name, uint32_t line, const char* message) {
  const RAMReference a = SendForObject(full, name);
  const RAMReference b = SendForObject(simple, name);
  if (!SameText(a, b)) ReportComplaint(kSource, line, "%s", message);
  if (Held(a)) Object_Destroy(a);
  // If both contacts answer the very same text object, it is destroyed only once.
  if (Held(b) && b != a) Object_Destroy(b);
}

void CheckSimpleContactNames(RAMReference self, RAMReference full) {
  // The simple contact is made near the suite object and lives only for the five comparisons. The
  // full contact is left to the caller, since it may belong to the suite's own list.
  const RAMReference simple = SendForObject(full, operation_MakeSimpleContactWithNoAddressNear, Arguments(self.Value()));
  CompareName(full, simple, operation_SortName, 185, "Found non-matching sort names in TestSimpleContactNameFormatting");
  CompareName(full, simple, operation_GivenName, 189, "Found non-matching given names in TestSimpleContactNameFormatting");
  CompareName(full, simple, operation_Surname, 193, "Found non-matching surnames in TestSimpleContactNameFormatting");
  CompareName(full, simple, operation_IdentifyingName, 197,
              "Found non-matching identifying names in TestSimpleContactNameFormatting");
  CompareName(full, simple, operation_SalutationName, 201,
              "Found non-matching salutation names in TestSimpleContactNameFormatting");
  if (Held(simple)) Object_Destroy(simple);
}

// The suite's own list when it has one; else the six contacts above, made
// for the run (a package's contacts hold no names of their own).
void TestSimpleContactNameFormatting(RAMReference self) {
  const RAMReference list = ReadReferenceField(self, _ContactsTestSuite_testContacts_fixedOffset_);
  if (Held(list)) {
    // A list that exists but is empty gives a count of 0, so nothing is compared, and the return
    // still keeps the six built-in contacts from being used.
    const uint32_t count = Send(list, operation_Count);
    // Positions in the list start at 1, hence the loop from 1 up to and including count. These
    // contacts belong to the suite and are not destroyed, unlike those made below.
    for (uint32_t i = 1; i <= count; ++i) CheckSimpleContactNames(self, SendForObject(list, operation_At, Arguments(i)));
    return;
  }
  for (const TestContact& c : kTestContacts) {
    const RAMReference full = MakeTestContact(c);
    CheckSimpleContactNames(self, full);
    Object_Destroy(full);
  }
}

}  // namespace

const char16_t* ContactsTestName(uint32_t number) {
  // Number 3 reads kNames[2]; 0 and 4 fall outside the range and answer nullptr, so the table is
  // never read beyond its ends.
  return number >= 1 && number <= std::size(kNames) ? kNames[number - 1] : nullptr;
}

void ContactsTestSuite_RunTest(RAMReference self, uint32_t number) {
  // The abort check comes before the number is looked at, so it also happens for a number that
  // names no test.
  CheckAbort();
  switch (number) {
    case 1: return TestUnknownCountryAddressFormatting(self);
    case 2: return TestCallerIDPhoneNumberFormatting(self);
    case 3: return TestSimpleContactNameFormatting(self);
    default: return;
  }
}

namespace {

using namespace native_routine_table;
using test_site_code_words::kContactsTestSuiteFirst;

const Routine kRoutines[] = {
    {kContactsTestSuiteFirst + 0,
     [](ArgumentWord s, A a, uint32_t) -> ArgumentWord { return ContactsTestSuite_RunTest(Ref(s), W(a.words[0])), 0; }},
    {kContactsTestSuiteFirst + 1,
     [](ArgumentWord, A a, uint32_t) -> ArgumentWord {
       const char16_t* name = ContactsTestName(W(a.words[0]));
       return name != nullptr ? NewTextOfCharacters(name).Value() : 0;
     }},
};
const RoutineName kRoutineNames[] = {
    {"ContactsTestSuite_RunTest", kContactsTestSuiteFirst + 0},
    {"ContactsTestSuite_TestName", kContactsTestSuiteFirst + 1},
};
const ImageIndexical kIndexicals[] = {
    {"iContactsTestSuite", &iContactsTestSuite},
};

}  // namespace

// The tables are handed over by reference, and the last one ties the name "iContactsTestSuite" to
// the global defined above.
void InstallContactsTestSuiteRoutines() {
  RegisterSystemRoutines(kRoutines);
  RegisterRoutineNames(kRoutineNames);
  RegisterImageIndexicals(kIndexicals);
}
