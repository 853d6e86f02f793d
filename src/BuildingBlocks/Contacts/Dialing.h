// Class Dialing: the rules that read and write stored telephone numbers.
// A global phone number is a text of tab-separated parts: 0 the country
// code, 1 the domestic number, 2 the extension (optional); a text without a
// tab is a domestic number. A number holding a double quote or an
// apostrophe is quoted (dialed as written); one holding ",", "*" or "#"
// has control characters and is not rewritten.
//
// A keypad table (a dialing country's letters-to-digits mapping object)
// is its extra data, big-endian 16-bit values: the format (0), the number
// of ranges, then per range its first and last character and the table
// position (from 1, in 16-bit units from the table's start) of the first
// one's mapped character; the mapped characters follow the ranges.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Underpinnings/ObjectFramework/References.h"

inline constexpr uint32_t kMaxLettersPerDigit = 32;

// The parts of a number's characters (one for a text without a tab).
std::vector<std::u16string> PhoneNumberParts(const std::u16string& number);
// Part n as a new text, nil when the number is empty or has fewer parts.
RAMReference PhoneNumberPartText(RAMReference number, uint32_t part);
// Replaces part n in place, adding the tabs of missing parts.
void SetPhoneNumberPartText(RAMReference number, uint32_t part, RAMReference text);
bool IsQuotedPhoneNumber(RAMReference number);
bool HasPhoneControlCharacters(RAMReference number);

// Upper-cases the text and maps each character the table maps, the whole
// text (in place); answers the number of characters mapped.
uint32_t MapPhoneKeysWithTable(RAMReference table, RAMReference text);
// The letters the table puts on the digit, in table order (fewer than 32),
// nil when there are none.
RAMReference PhoneDigitToLettersWithTable(RAMReference table, char16_t digit);
