/*
 * Builds one contact entirely through dispatched operations, as another caller would, and destroys
 * it again. Wide character strings become temporary text objects that last for one call. A
 * telephone entry is filled in before it is added. Postal and mail entries go the other way round:
 * the contact first adds an empty one by type, then hands out an object for it, which is filled in
 * and reported back as changed.
 */
#include "TestSite/UnitTestsContact.h"

#include <string>

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "TestSite/TestMachine.h"
#include "Underpinnings/Kernel/HasIndexing.h"
#include "Underpinnings/Kernel/TextCharacters.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "SystemNumbers.h"

namespace {

constexpr uint32_t kTelephoneType = 1, kPostalType = 2, kMailType = 3;

// The nil test comes first, so Object_HasObject is not asked about a nil reference.
bool Held(RAMReference object) { return !object.IsNil() && Object_HasObject(object.Value()); }

// The dispatcher's answer is cut to 32 bits, which is enough for the indexes and references read
// from it here.
uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& arguments = kNoArguments) {
  return uint32_t(ObjectMethod(object.Value(), operation, arguments));
}

// The receiver keeps a copy of what it is given, so the text goes again.
void SendText(RAMReference object, OperationNumber operation, const char16_t* text) {
  const RAMReference made = NewTextOfCharacters(text);
  Send(object, operation, Arguments(made.Value()));
  Object_Destroy(made);
}

void AddTelephoneNumber(RAMReference contact, const char16_t* countryCode, const char16_t* number,
                        const char16_t* description) {
  // The info is a working object of this function: the contact receives it complete, with its type
  // set, and it is destroyed afterwards.
  const RAMReference info = Object_NewNear(kTelephoneAddressInfoClass, contact, 0);
  SendText(info, operation_SetCountryCode, countryCode);
  SendText(info, operation_SetTelephone, number);
  SendText(info, operation_SetDescription, description);
  Send(info, operation_SetAddressType, Arguments(kTelephoneType));
  Send(contact, operation_AddAddress, Arguments(info.Value()));
  Object_Destroy(info);
}

struct PostalAddress {
  const char16_t* street;
  const char16_t* city;
  const char16_t* region;
  const char16_t* code;
  const char16_t* description;
};

RAMReference NewAddressInfo(RAMReference contact, uint32_t type) {
  // The contact answers the index of the entry it added, and the second call uses that index to
  // get an object for the entry in the internal transient cluster. The caller checks that object
  // and destroys it.
  const uint32_t index = Send(contact, operation_AddNewAddress, Arguments(type));
  return RAMReference(Send(contact, operation_AddressInfoNear, Arguments(InternalTransientCluster().Value(), index)));
}

void AddPostalAddress(RAMReference contact, const PostalAddress& address) {
  const RAMReference info = NewAddressInfo(contact, kPostalType);
  if (!Held(info)) return;
  SendText(info, operation_SetStreetAddress, address.street);
  SendText(info, operation_SetCity, address.city);
  SendText(info, operation_SetPostalRegion, address.region);
  SendText(info, operation_SetPostalCode, address.code);
  SendText(info, operation_SetCountryName, u"United States");
  SendText(info, operation_SetDescription, address.description);
  // The contact is told only after the last field is set, and while the info it receives still
  // exists.
  Send(contact, operation_ChangedAddress, Arguments(info.Value()));
  Object_Destroy(info);
}

void AddMailAddress(RAMReference contact, const char16_t* address) {
  const RAMReference info = NewAddressInfo(contact, kMailType);
  if (!Held(info)) return;
  SendText(info, operation_SetAddressText, address);
  Send(contact, operation_ChangedAddress, Arguments(info.Value()));
  Object_Destroy(info);
}

}  // namespace

void TestContactBuilding() {
  // The limit suite is optional: without it the contact is still built. Without the master list,
  // which the contact is created near, the test ends quietly.
  if (Held(iLimitTestSuite)) Send(iTestMachine, operation_RunOneTest, Arguments(iLimitTestSuite.Value(), 1u));
  if (!Held(iContactsMasterList)) return;
  const RAMReference contact = Object_NewNear(kFullContactClass, iContactsMasterList, 0);
  SendText(contact, operation_SetName, u"Lena Marsh");
  AddTelephoneNumber(contact, u"+1", u"(408) 555-0131", u"home");
  AddTelephoneNumber(contact, u"+1", u"(408) 555-0132", u"work");
  AddTelephoneNumber(contact, u"+1", u"(408) 555-0133", u"cellular");
  AddTelephoneNumber(contact, u"+1", u"(408) 555-0134", u"fax");
  AddTelephoneNumber(contact, u"+1", u"(408) 555-0135", u"work fax");
  AddPostalAddress(contact, {u"17 Alder Lane", u"Los Gatos", u"CA", u"95030", u"home"});
  AddPostalAddress(contact, {u"400 Orchard Parkway", u"San Jose", u"CA", u"95134", u"work"});
  AddMailAddress(contact, u"lena.marsh@example.com");
  // Contacts take no picture in this system, so the random system image
  // the card would show is not drawn.
  Object_Destroy(contact);
}
