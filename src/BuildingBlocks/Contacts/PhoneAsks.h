// What the dialing rules and the stored-number mixin ask of the phone
// application's objects (countries, locations, calling cards, formatters)
// and of the announcements, by the numbers the system gives those
// operations: the phone classes sit above this library, so their headers
// are not at hand here.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

namespace phone_asks {
// These numbers are what the dispatcher goes by, so a changed value sends a different operation
// without any error from the compiler. The mixin asks a dialing country for this one and destroys
// the text it gets back.
inline constexpr OperationNumber kCountryCode{18997};
inline constexpr OperationNumber kName{4187};
inline constexpr OperationNumber kMustDialAreaCode{21066};
inline constexpr OperationNumber kNationalAccessCode{21056};
inline constexpr OperationNumber kInternationalAccessCode{21058};
inline constexpr OperationNumber kHomeCountryDirectCode{21061};
inline constexpr OperationNumber kHasAreaCodes{21068};
inline constexpr OperationNumber kHasLocalTolls{21069};
inline constexpr OperationNumber kPhoneNumberFormatter{21071};
inline constexpr OperationNumber kSharesCountryCode{21075};
// Takes the text and a flag, 1 to include the code and 0 to leave it out. The text is changed in
// place; the mixin ignores the result word.
inline constexpr OperationNumber kIncludeOrOmitNationalAccessCode{21076};
inline constexpr OperationNumber kIsSpecialNumber{21077};
inline constexpr OperationNumber kIsSpecialAreaCode{21078};
inline constexpr OperationNumber kDialingCountry{21085};
inline constexpr OperationNumber kNormalizePhoneNumber{21116};
inline constexpr OperationNumber kAreaCode{21096};
inline constexpr OperationNumber kOutsideLineCode{21098};
inline constexpr OperationNumber kDontDialInternationalAccessCode{21107};
inline constexpr OperationNumber kHasMultipleOutsideLineCodes{21109};
inline constexpr OperationNumber kCallingCard{21110};
inline constexpr OperationNumber kCallingCardNumber{21113};
inline constexpr OperationNumber kMinimumLocalNumberLength{20873};
inline constexpr OperationNumber kMaximumLocalNumberLength{21215};
inline constexpr OperationNumber kCheckAndExtractAreaCode{21395};
inline constexpr OperationNumber kCheckAndExtractLocalNumber{21396};
inline constexpr OperationNumber kManualDialing{21397};
inline constexpr OperationNumber kDontDialNationalAccessLocally{21398};
inline constexpr OperationNumber kLongDistanceCarrierCode{21399};
inline constexpr OperationNumber kShouldUseLongDistanceCarrierCode{21400};
inline constexpr OperationNumber kInternationalCarrierCode{21401};
inline constexpr OperationNumber kLocalTolls{21402};
inline constexpr OperationNumber kLongDistanceOutsideLineCode{21403};
inline constexpr OperationNumber kTollFreeOutsideLineCode{21404};
inline constexpr OperationNumber kCarrierCode{21405};
inline constexpr OperationNumber kDialCardNumFirst{21406};
inline constexpr OperationNumber kShouldUseCarrierCode{21407};
inline constexpr OperationNumber kMinimumDomesticNumberLength{21408};
inline constexpr OperationNumber kMaximumDomesticNumberLength{21409};
inline constexpr OperationNumber kLettersToPhoneDigitsMapping{21410};
inline constexpr OperationNumber kAnnounce{1005};
inline constexpr OperationNumber kSetInfo{4031};
// The mixin never sends this one: it compares it with the attribute being edited and passes it to
// the country's check to say what kind of text is checked.
inline constexpr OperationNumber kTelephone{18993};
// Answers a text that the mixin destroys after copying its characters into the field.
inline constexpr OperationNumber kSuggestedPhoneNumberText{21082};
// Takes an attribute number and the text, in that order. A nonzero low byte in the answer means
// the text passed.
inline constexpr OperationNumber kCheckPhoneNumberAndRememberDefaults{21083};
// A nonzero low byte means the country writes the code apart, and the mixin then asks for it to be
// left out of the text.
inline constexpr OperationNumber kNationalAccessConsideredSeparateFromAreaCode{21224};
}  // namespace phone_asks
