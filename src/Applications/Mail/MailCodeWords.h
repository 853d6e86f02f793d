// The code words of the message card's native routines: one block of the
// system's index space (41300 to 41399, 42900 to 43099, 49500 to 49599,
// 51000 to 51099), a range per part. Their routines
// are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace mail_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::EnterIntrinsic;
using contact_code_words::InstallIntrinsic;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kTelecardFirst = SystemCode(41300);      // to 41349
inline constexpr CodeWord kTelecardTextFirst = SystemCode(41350);  // to 41374 (41375 to 41389: tests)
inline constexpr CodeWord kMailIntrinsicsFirst = SystemCode(41390);  // to 41394
inline constexpr CodeWord kMailDeferredFirst = SystemCode(41395);    // to 41399
// The display side and the mail address label (42900 to 43099).
inline constexpr CodeWord kTelecardDisplayFirst = SystemCode(42900);  // to 42949
inline constexpr CodeWord kMailLabelFirst = SystemCode(42950);        // to 42999 (43050 to 43099: tests)
// The postage display, its mail choice box and the delivery reports (49500
// to 49599).
inline constexpr CodeWord kPostageDisplayFirst = SystemCode(49500);  // to 49529
inline constexpr CodeWord kMailChoiceBoxFirst = SystemCode(49530);   // to 49539
inline constexpr CodeWord kDeliveryReportFirst = SystemCode(49540);  // to 49589 (49590 to 49599: tests)
// The stationery pads, their window and the message-creation scene (51000
// to 51099).
inline constexpr CodeWord kStationeryFirst = SystemCode(51000);            // to 51029
inline constexpr CodeWord kStationeryWindowFirst = SystemCode(51030);      // to 51039
inline constexpr CodeWord kMessageCreationSceneFirst = SystemCode(51040);  // to 51049 (51090 to 51099: tests)
}  // namespace mail_code_words
