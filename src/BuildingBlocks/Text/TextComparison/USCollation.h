// The USA locale's collation data: a three-level table (letter 0xFF00,
// accent 0x00F0, case 0x000F) over six ranges, and the tables of its sort
// values (1 to 26 the letters, 32 to 41 the digits, 48 the single quotes,
// 49 the double quotes, 50 space, 51 hyphen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Accent numbers of the table's middle nibble.
enum USAccent : uint8_t {
  kNoAccent = 0,
  kGrave = 1,
  kCedilla = 1,
  kAcute = 2,
  kCircumflex = 3,
  kTilde = 4,
  kDiaeresis = 5,
  kRing = 6,
  kStroke = 7,
  kLigature = 8,
};

// The letter (a to z) and accent of a Latin-1 letter with an accent; false
// for any other character.
bool USAccentedLetter(char16_t c, char16_t* letter, USAccent* accent);

std::vector<uint8_t> USCollationTable();
// 16-bit characters indexed by sort value (0 to 51), high byte first.
std::vector<uint8_t> USSortValueToComparableCharacterTable();
// One byte per sort value from 1: the contact list of the letters.
std::vector<uint8_t> USSortValueToAddressIndexTable();
// Line v is the index text of sort value v.
std::u16string USSortValueToText();
// The titles of the contact lists, one a line.
std::u16string USAddressListsTitles();
inline constexpr uint32_t kUSNumberOfContactLists = 27;
inline constexpr uint32_t kUSDefaultListIndex = 27;
