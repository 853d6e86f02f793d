// The code words of the calculator's native routines: one block of the
// system's index space (42500 to 42699), a range per class. Their routines
// are written in the contacts' table form.
#pragma once

#include "BuildingBlocks/Contacts/ContactsCodeWords.h"

namespace calculator_code_words {
using contact_code_words::ContactMethod;
using contact_code_words::InstallMethods;
using contact_code_words::MethodEntries;

inline constexpr CodeWord kCalculatorFirst = SystemCode(42500);         // to 42559
inline constexpr CodeWord kCalculatorDisplayFirst = SystemCode(42560);  // to 42589
inline constexpr CodeWord kDigitButtonFirst = SystemCode(42590);        // to 42599
inline constexpr CodeWord kFunctionButtonFirst = SystemCode(42600);     // to 42609
inline constexpr CodeWord kPaperTapeFirst = SystemCode(42610);          // to 42649
}  // namespace calculator_code_words
