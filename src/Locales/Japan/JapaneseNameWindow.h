// JapaneseNameWindow (class 2610, provisional): the attribute window of a
// Japanese name, which fills the roman fields from the reading or from a
// native name written in roman letters. KanaToRoman is its romaniser: kana
// (and the long-vowel mark) to upper-case roman letters, with doubled
// consonants for a small tsu, m before b, p and m, and a long o or u
// written once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kJapaneseNameWindowClass{2610};

// The longest reading romanised, and the longest roman form.
inline constexpr uint32_t kLongestRomanised = 256;

// The roman letters (lower case) of a reading; none when a character is
// not kana or the long-vowel mark, or either is too long.
std::optional<std::u16string> KanaToRomanLetters(std::u16string_view reading);
// A new text with the reading's roman form in capitals, or nil.
RAMReference KanaToRoman(RAMReference text);

void InstallJapaneseNameWindowRoutines();
