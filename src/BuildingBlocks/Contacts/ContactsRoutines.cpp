/*
 * Sets up the contact classes for the object system: it installs their native routines and ties
 * the names of image objects to the global references the code reads. The globals for the number
 * announcements and the postal formatter are defined here; the others in the table belong to the
 * sources that use them.
 */
#include "BuildingBlocks/Contacts/ContactsRoutines.h"

#include "BuildingBlocks/Contacts/AddressInfo.h"
#include "BuildingBlocks/Contacts/Contact.h"
#include "BuildingBlocks/Contacts/Dialing.h"
#include "BuildingBlocks/Contacts/HasPhoneNumber.h"
#include "BuildingBlocks/Contacts/FullContact.h"
#include "BuildingBlocks/Contacts/FullContactGroups.h"
#include "BuildingBlocks/Contacts/PostalAddressFormatter.h"
#include "BuildingBlocks/Contacts/SimpleContact.h"
#include "BuildingBlocks/Contacts/SystemNameFormatter.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"

TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneNumberTooLongAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iInvalidPhoneNumber;
// Dialing announces this one for countries without area codes; where there are area codes, a
// number that is not too long gets iInvalidPhoneNumber instead.
TAVEL_SYSTEM_GLOBAL constinit RAMReference iPhoneNumberTooShortAnnouncement;
TAVEL_SYSTEM_GLOBAL constinit RAMReference iDefaultPostalAddressFormatter;

namespace {

// The objects of ContactObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iDefaultNameFormatter", &iDefaultNameFormatter},
    {"iDefaultPostalAddressFormatter", &iDefaultPostalAddressFormatter},
    {"iPhoneNumberTooLongAnnouncement", &iPhoneNumberTooLongAnnouncement},
    {"iInvalidPhoneNumber", &iInvalidPhoneNumber},
    {"iPhoneNumberTooShortAnnouncement", &iPhoneNumberTooShortAnnouncement},
    {"iManualDialList", &iManualDialList},
    {"iDialablePortions", &iDialablePortions},
    {"iCantDialSpecialNumbersInternationally", &iCantDialSpecialNumbersInternationally},
    {"iCantDialSpecialNumbersInternationallyText", &iCantDialSpecialNumbersInternationallyText},
};

}  // namespace

// The table holds addresses of the globals, not their values, so an entry stays right when its
// global is set later. A new contact class with native routines needs its install call in this
// list.
void InstallContactsRoutines() {
  InstallContactRoutines();
  InstallFullContactRoutines();
  InstallFullContactGroupRoutines();
  InstallSimpleContactRoutines();
  InstallAddressInfoRoutines();
  InstallSystemNameFormatterRoutines();
  InstallPostalAddressFormatterRoutines();
  InstallDialingRoutines();
  InstallHasPhoneNumberRoutines();
  // The loader's table has room for them: a refusal is a fault of this
  // file, which the linked image's contact test shows.
  RegisterImageIndexicals(kIndexicals);
}
