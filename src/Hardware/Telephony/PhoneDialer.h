// PhoneDialer: dials for a phone server, a PhoneResource with a dial
// semaphore (a TimeoutSemaphore of release count 1, made by Init and
// Reinitialize) and a dialing flag.
//   DialNumber(number, semaphore)  waits for the dial semaphore, dialing
//                  on; a given semaphore is released and the next actor
//                  runs (the caller goes on); DialNumberCommon inside a
//                  try; dialing off and the dial semaphore released before
//                  a failure is raised again; a dial that did not succeed
//                  stops the panel's call and answers 0xFFFF, else 0
//   DialDigit      the character as a one-character number
//   PlayDTMFStr    '1'..'9' touch tone 1..9, '0' 10, '*' 11, '#' 12 of
//                  iTouchTones, anything else skipped; each played with
//                  PlayNote(60, 250 ms for a one-character text, else
//                  100 ms), waited for while it plays (running deferred
//                  work), then 200 ms
//   DialingMethod  1; SetDialingMethod nothing; CheckDialTone true;
//                  DialNumberCommon true
//   ResetResource  dialing off, then the resource's reset; ResetClass
//                  resets every dialer of iPhoneDialers
#pragma once

#include <cstdint>
#include <string>

#include "Hardware/Telephony/TelephonyFields.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "PhoneDialer.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kPhoneDialerClass{652};

namespace phone_dialer_operations {
inline constexpr OperationNumber kDialing = operation_Dialing;
inline constexpr OperationNumber kSetDialing = operation_SetDialing;
inline constexpr OperationNumber kPlayDTMFStr = operation_PlayDTMFStr;
inline constexpr OperationNumber kDialNumberCommon = operation_DialNumberCommon;
inline constexpr OperationNumber kSetDialingMethod = operation_SetDialingMethod;
// What a touch tone is asked.
inline constexpr OperationNumber kPlayNote{20273};
inline constexpr OperationNumber kIsThisPlaying{15104};
}  // namespace phone_dialer_operations

namespace phone_dialer_fields {
inline constexpr telephony_fields::Flag kDialing = TAVEL_TELEPHONY_FLAG(_PhoneDialer_dialing_fixedOffset_);
inline constexpr uint32_t kDialSemaphore = _PhoneDialer_dialSemaphore_fixedOffset_;
inline constexpr uint32_t kFixedWords = (_PhoneDialer_fixedOffset_ + _PhoneDialer_leafSize_) / 4;
}  // namespace phone_dialer_fields

// What a dial that did not succeed answers.
inline constexpr uint32_t kDialFailed = 0xFFFF;
// The note a touch tone is played at, and how long: a lone digit longer.
inline constexpr uint32_t kTouchToneNote = 60;
inline constexpr uint32_t kLoneToneMilliseconds = 250;
inline constexpr uint32_t kToneMilliseconds = 100;
inline constexpr uint32_t kAfterToneMilliseconds = 200;

// The dialers of the device (one object or a list), and the twelve touch
// tones, a list of sounds.
extern RAMReference iPhoneDialers;
extern RAMReference iTouchTones;

// The touch tone (1 to 12) a character dials; 0 for one that dials none.
uint32_t TouchToneOf(char16_t character);

uint32_t PhoneDialer_DialNumber(RAMReference self, RAMReference number, RAMReference semaphore);
void PhoneDialer_DialDigit(RAMReference self, uint32_t character);
void PhoneDialer_PlayDTMFStr(RAMReference self, RAMReference text);
void PhoneDialer_MakeDialSemaphore(RAMReference self);
void PhoneDialer_ResetResource(RAMReference self);
void PhoneDialer_ResetClass();

void InstallPhoneDialerRoutines();
