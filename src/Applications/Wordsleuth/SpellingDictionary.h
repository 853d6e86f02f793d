// SpellingDictionary (class 1435): the system's one way to the spelling
// engine. While the main dictionary is open, DictContext holds the address
// of the engine's 336-byte context block (the cached context buffer): the
// spell context at 0, the user-dictionary record at 112 and the
// alternatives record at 224, whose vector and vectorSize hold the
// corrections of the last GetCorrections.
#pragma once

#include <cstdint>
#include <span>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

class IntrinsicTable;

inline constexpr ClassNumber kSpellingDictionaryClass{1435};
inline constexpr uint32_t kUserDictionaryOffset = 112;
inline constexpr uint32_t kAlternativesOffset = 224;
inline constexpr uint32_t kSpellingRAMConfiguration = 30000;
// No more corrections are used, however many the engine offers.
inline constexpr uint32_t kMostCorrections = 12;

extern RAMReference iSpellingDictionary;

uint32_t SpellingDictionary_DictContext(RAMReference self);
void SpellingDictionary_OpenDictionaries(RAMReference self);
void SpellingDictionary_CloseDictionaries(RAMReference self);
// Outputs are character positions in the whole text. A start at or past the
// end answers false without asking the engine.
bool SpellingDictionary_SpellLotsOStuff(RAMReference self, RAMReference text, int32_t start, int32_t* wordStart,
                                        int32_t* wordLength);
void SpellingDictionary_GetCorrections(RAMReference self, RAMReference word);
bool SpellingDictionary_SpelledCorrectly(RAMReference self, RAMReference text);
void SpellingDictionary_MakeCorrectionsList(RAMReference self, RAMReference word, RAMReference list);

// The corrections in the context block, at most 12, added to the list as
// texts (leading white space stripped, empty ones left out); answers how
// many the list took.
uint32_t GetCoupons(RAMReference list);
// The engine calls made while the dictionary was open, for tests that must
// see that a closed dictionary asks nothing.
uint32_t SpellingEngineCalls();

RAMReference MainSpellingDictionary();

std::span<const SystemMethod> SpellingDictionaryOperations();
void InstallSpellingDictionaryRoutines();
void EnterSpellingDictionaryIntrinsics(IntrinsicTable table);
