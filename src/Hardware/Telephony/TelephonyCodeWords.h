// The code words of the telephone's routines: blocks of the system's index
// space (35500 to 35699, 37200 to 37399), a range per class.
#pragma once

#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace telephony_code_words {
inline constexpr CodeWord kPhoneResourceFirst = SystemCode(35500);     // to 35519
inline constexpr CodeWord kPhoneEventClientFirst = SystemCode(35520);  // to 35529
inline constexpr CodeWord kHasPhoneEventsFirst = SystemCode(35530);    // to 35549
// The soft modem's line drivers: four interrupt handlers and the line
// handler.
inline constexpr CodeWord kSoftModemDriversFirst = SystemCode(35550);  // to 35559
// The land line's ring interrupt and its deferred work.
inline constexpr CodeWord kLandLineRingFirst = SystemCode(35560);  // to 35569
// The speakerphone's two interrupt handlers.
inline constexpr CodeWord kSpeakerPhoneStreamFirst = SystemCode(35570);  // to 35579
// The circuit, the audio list and the phone servers.
inline constexpr CodeWord kPhoneCircuitFirst = SystemCode(37200);    // to 37209
inline constexpr CodeWord kPhoneAudioListFirst = SystemCode(37210);  // to 37219
inline constexpr CodeWord kPhoneServerFirst = SystemCode(37220);     // to 37279
// The dialers.
inline constexpr CodeWord kPhoneDialerFirst = SystemCode(37280);  // to 37294
inline constexpr CodeWord kModemDialerFirst = SystemCode(37295);  // to 37309
// The land line's circuit.
inline constexpr CodeWord kLandLineCircuitFirst = SystemCode(37310);  // to 37329
inline constexpr CodeWord kLandLineCircuitOstraFirst = SystemCode(37330);  // to 37339
}  // namespace telephony_code_words
