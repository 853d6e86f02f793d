#include "Applications/Phone/PhoneRoutines.h"

#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingActor.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HasContact.h"
#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/HasPhoneLabel.h"
#include "Applications/Phone/HotelDialingLocation.h"
#include "Applications/Phone/PhoneNumberFormatter.h"
#include "Underpinnings/ObjectFramework/Loader.h"

namespace {

// The objects of PhoneObjects.odef.
const ImageIndexical kIndexicals[] = {
    {"iDialingCountries", &iDialingCountries},
    {"iChangedDialingCountries", &iChangedDialingCountries},
    {"iChangedToDialingCountries", &iChangedToDialingCountries},
    {"iPhoneExtensionPrefixText", &iPhoneExtensionPrefixText},
    {"iDialingLocations", &iDialingLocations},
    {"iCallingCards", &iCallingCards},
    {"iEmptyCallingCard", &iEmptyCallingCard},
    {"iNeedInternationalCarrierCodeAnnouncement", &iNeedInternationalCarrierCodeAnnouncement},
    {"iDialOutPrefixSeparatorText", &iDialOutPrefixSeparatorText},
    {"iNumberToDial", &iNumberToDial},
};

}  // namespace

void EnterPhoneRoutines() {
  InstallHasCountryCodeRoutines();
  InstallHasContactRoutines();
  InstallHasPhoneLabelRoutines();
  InstallPhoneNumberFormatterRoutines();
  InstallDialingCountryRoutines();
  InstallDialingLocationRoutines();
  InstallHotelDialingLocationRoutines();
  InstallCallingCardRoutines();
  InstallDialingActorRoutines();
  RegisterImageIndexicals(kIndexicals);
}
