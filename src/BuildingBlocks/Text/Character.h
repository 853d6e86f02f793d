// Class Character (662): what a 16-bit character is. Letters and case come
// from one 32-byte bitmap per page (c >> 8) of each class, bit (c & 0xFF)
// least significant first; pages 0x34 to 0x9F without a bitmap of their own
// are all letters. Only a character's low 16 bits count.
#pragma once

#include <cstdint>
#include <span>

#include "BuildingBlocks/Text/HasText.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"

inline constexpr ClassNumber kCharacterClass{662};

// The intrinsics, in slot order; those marked provisional stand until the
// system's own numbers are known.
inline constexpr IntrinsicNumber kCharacterIsDashIntrinsic{0x4e1};  // provisional
inline constexpr IntrinsicNumber kCharacterIsDecimalDigitIntrinsic{0x91};
inline constexpr IntrinsicNumber kCharacterIsLowercaseIntrinsic{0x4e2};  // provisional
inline constexpr IntrinsicNumber kCharacterIsSpaceIntrinsic{0x4e3};      // provisional
inline constexpr IntrinsicNumber kCharacterIsUppercaseIntrinsic{0x4e4};  // provisional
inline constexpr IntrinsicNumber kCharacterIsWhitespaceIntrinsic{0x95};
inline constexpr IntrinsicNumber kCharacterIsLetterIntrinsic{0x4e5};  // provisional
inline constexpr IntrinsicNumber kCharacterIsASCIIIntrinsic{0x4e6};   // provisional
inline constexpr IntrinsicNumber kCharacterIsRomanIntrinsic{0x4e7};   // provisional

bool CharacterIsDash(uint32_t c);
// The digit's value goes through the pointer when it is not null.
bool CharacterIsDecimalDigit(uint32_t c, uint32_t* value = nullptr);
bool CharacterIsLowercase(uint32_t c);
bool CharacterIsSpace(uint32_t c);
bool CharacterIsUppercase(uint32_t c);
bool CharacterIsWhitespace(uint32_t c);
bool CharacterIsLetter(uint32_t c);
bool CharacterIsASCII(uint32_t c);
bool CharacterIsRoman(uint32_t c);

std::span<const HasTextIntrinsic> CharacterIntrinsics();
void InstallCharacterRoutines();
