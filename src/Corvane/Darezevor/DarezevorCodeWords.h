// The code words of the message model's native routines: one block of the
// system's index space (41200 to 41299), a range per class. Their routines
// are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace darezevor_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::EnterIntrinsic;
using contact_code_words::InstallIntrinsic;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kMessageFirst = SystemCode(41200);          // to 41239
inline constexpr CodeWord kPersonalMessageFirst = SystemCode(41240);  // to 41269 (41270 to 41279: tests)
inline constexpr CodeWord kDeliveryChoiceFirst = SystemCode(41280);   // to 41289 (41290 to 41294: tests)
inline constexpr CodeWord kDarezevorIntrinsicsFirst = SystemCode(41295);  // to 41299
}  // namespace darezevor_code_words
