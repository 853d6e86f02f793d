#include "Applications/Phone/PhoneRoutines.h"

#include "Applications/Phone/CallingCard.h"
#include "Applications/Phone/DialingActor.h"
#include "Applications/Phone/DialingCountry.h"
#include "Applications/Phone/DialListEntry.h"
#include "Applications/Phone/DialingLocation.h"
#include "Applications/Phone/HasContact.h"
#include "Applications/Phone/HasCountryCode.h"
#include "Applications/Phone/HasPhoneLabel.h"
#include "Applications/Phone/HookswitchButton.h"
#include "Applications/Phone/HotelDialingLocation.h"
#include "Applications/Phone/ListEntry.h"
#include "Applications/Phone/ManualDialWindow.h"
#include "Applications/Phone/PhoneCallCard.h"
#include "Applications/Phone/PhoneField.h"
#include "Applications/Phone/PhoneNumberFormatter.h"
#include "Applications/Phone/PhonePanel.h"
#include "Applications/Phone/PhonePanelKeypad.h"
#include "Applications/Phone/PhoneStatus.h"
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
    {"iCurrentPhoneCall", &iCurrentPhoneCall},
    {"iNewPhoneCallCard", &iNewPhoneCallCard},
    {"iPhoneCallStack", &iPhoneCallStack},
    {"iPhoneStatus", &iPhoneStatus},
    {"iPhoneStatusWindow", &iPhoneStatusWindow},
    {"iCallingCardStatusWindow", &iCallingCardStatusWindow},
    {"iIncomingCallWindow", &iIncomingCallWindow},
    {"iPhoneStatusAnnouncement", &iPhoneStatusAnnouncement},
    {"iConfirmLocationWindow", &iConfirmLocationWindow},
    {"iEmergencyNumberWarningText", &iEmergencyNumberWarningText},
    {"iDialDontDialText", &iDialDontDialText},
    {"iTooManyPhoneDigits", &iTooManyPhoneDigits},
    {"iNoTelephoneNumberAvailable", &iNoTelephoneNumberAvailable},
    {"iHookswitchImages", &iHookswitchImages},
    {"iHookswitchLabelText", &iHookswitchLabelText},
    {"iPhoneServer", &iPhoneServer},
    {"iNumberFont", &iNumberFont},
    {"iPhoneKeyButtonImage", &iPhoneKeyButtonImage},
    {"iPhoneSpecialKeyName", &iPhoneSpecialKeyName},
    {"iDefaultPhoneDescriptionText", &iDefaultPhoneDescriptionText},
    {"iClearPhoneNumberWarning", &iClearPhoneNumberWarning},
    {"iManualDialWindow", &iManualDialWindow},
    {"iManualDialProgress", &iManualDialProgress},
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
  InstallPhonePanelRoutines();
  InstallPhoneFieldRoutines();
  InstallPhoneCallCardRoutines();
  InstallHookswitchButtonRoutines();
  InstallListEntryRoutines();
  InstallDialListEntryRoutines();
  InstallManualDialWindowRoutines();
  InstallPhoneStatusRoutines();
  RegisterImageIndexicals(kIndexicals);
}
