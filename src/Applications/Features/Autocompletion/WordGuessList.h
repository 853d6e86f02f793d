// WordGuessList (class 580): the word lists that expansion searches, in
// order (its elements), and the search under way: the typed beginning
// (copied near the list; none between searches), the list being searched
// (outerIndex, from 1), the position within it (innerIndex), and the range
// of the field's text that the last expansion fills (currentStart,
// currentLength).
//
// Each request to expand replaces that range by the next word of the lists
// that begins with the typed beginning; once they run out the beginning
// comes back and the search ends. Offering a word adds it to the general
// word list iGeneralWords once the user confirms, unless it is known.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/ObjectFramework/SystemMethod.h"

inline constexpr ClassNumber kWordGuessListClass{580};

extern RAMReference iWordGuessList;
extern RAMReference iGeneralWords;
extern RAMReference iEnterExpandPrompt;

bool WordGuessList_IsInitialized(RAMReference self);
// The next candidate of the search for the beginning (stored on the first
// call), none once every list has run out.
RAMReference WordGuessList_SearchForExpansion(RAMReference self, RAMReference beginning);
void WordGuessList_Clear(RAMReference self);
void WordGuessList_ExpandWord(RAMReference self, RAMReference field);
void WordGuessList_OfferToAddWord(RAMReference self, RAMReference field);

// The word an offer takes at an insertion point: the text before it, the
// insertion point's index. Empty when there is none.
std::u16string WordBeforeInsertionPoint(const std::u16string& text, uint32_t at);

std::span<const SystemMethod> WordGuessListOperations();
void InstallWordGuessListRoutines();
void EnterAutocompletionRoutines();
