// The spelling check's own word lists and the word routines they rest on:
// a word's case class, comparing a list's form of a word with the word as
// typed, forcing a replacement into the case of the word it replaces, and
// taking punctuation off a word and putting it back. Plain functions on
// text objects; a nil list holds nothing.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/References.h"

// Case classes (GetCase); kCaseNotReached is what CaseCompare reports when
// it stops before reaching one.
inline constexpr uint16_t kCaseNoLetters = 0, kCaseNotReached = 1, kCaseLower = 2, kCaseUpper = 3, kCaseMixed = 4,
                          kCaseCapitalised = 5;

// Walk records.
struct GetCaseStruct {
  uint16_t fc = 0;
  uint8_t isAnyChar = 0, isAllUpper = 0, isAllLower = 0, isCapitaled = 0;
};
struct StripStruct {
  uint32_t firstChar = 0, lastChar = 0, curChar = 0;
};
struct CorrectableStruct {
  uint8_t uncorrectable = 0;
};

extern RAMReference iSkipList;
extern RAMReference iReplaceList;
extern RAMReference iSpellingList;
extern RAMReference iCityNames;
extern RAMReference iGivenNames;
extern RAMReference iSurnames;
extern RAMReference iPostalRegionNames;
extern RAMReference iAbbreviationList;

bool IsUserWord(RAMReference word);
bool IsUncorrectable(RAMReference word);
bool CheckWordList(RAMReference list, RAMReference word, uint8_t linear);
bool IsReplaceWord(RAMReference word, RAMReference replacement);
bool FindReplacement(RAMReference word, RAMReference replacement, RAMReference list);
RAMReference MakeAbbreviation(RAMReference phrase);
bool IsAbbreviatedWord(RAMReference word, RAMReference expansion);

uint16_t GetCase(RAMReference text);
uint32_t DoCase(const char16_t* characters, uint32_t count, RAMReference text, void* getCase);
void ForceCase(RAMReference text, uint16_t caseClass);
bool CaseCompare(RAMReference a, RAMReference b, uint32_t* caseOut);

// The removed parts are new texts, nil when nothing was removed.
void StripAndSavePunctuation(RAMReference text, RAMReference* leading, RAMReference* trailing);
void StripPunctuation(RAMReference text);
uint32_t StripSearch(const char16_t* characters, uint32_t count, RAMReference text, void* strip);
void AddPunctuation(RAMReference text, RAMReference leading, RAMReference trailing);
bool IsBadChar(char16_t character);
uint32_t CheckCorreck(const char16_t* characters, uint32_t count, RAMReference text, void* correctable);

void InstallWordMatchingRoutines();
