// TextWithHWRCandidates (class 2432, provisional): a text that remembers
// where its characters came from. Its elements are runs of characters in
// text order, each a container (the segment array a recognizer made, or
// the text's own text of typed characters), the creator that made a
// segment array (nil for typing) and a used range (segments start+1 to
// start+length, or characters from start of the own text). A segment
// stands for one character: its current choice, or U+FF1F without one.
// The elements live in three lists made near the text: containerList and
// creatorList (object lists) and rangeList (two integers an element).
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kTextWithHWRCandidatesClass{2432};

// The character shown for a segment without candidates or current choice.
inline constexpr char16_t kPlaceholderCharacter = 0xFF1F;
inline constexpr char16_t kBackspaceCharacter = 8;

struct CandidateElement {
  RAMReference container;
  RAMReference creator;
  uint32_t start = 0, length = 0;
};

// The element store, as the text's operations use it (elements from 1).
uint32_t TextWithHWRCandidates_ElementCount(RAMReference text);
bool TextWithHWRCandidates_ReadElement(RAMReference text, uint32_t index, CandidateElement* element);
RAMReference TextWithHWRCandidates_OwnText(RAMReference text);
RAMReference TextWithHWRCandidates_BaseStyle(RAMReference text);
RAMReference TextWithHWRCandidates_BoldStyle(RAMReference text);
bool TextWithHWRCandidates_TextChangedFlag(RAMReference text);
// The characters brought in line with the elements again.
void TextWithHWRCandidates_TextChanged(RAMReference text);

void InstallTextWithHWRCandidatesRoutines();
