// ScrambleAlphaList: Scramble swaps each position, from the first, with
// another drawn at random (a list of fewer than two is left alone and
// draws nothing); CreateAlphaListEntry puts a new empty text at the front,
// selects it in the list's view and starts editing its name there.
#pragma once

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

#define TAVEL_GENERATED_HEADER "ScrambleAlphaList.xph"
#include "Underpinnings/ObjectFramework/BuiltInHeader.h"

inline constexpr ClassNumber kScrambleAlphaListClass = ScrambleAlphaList_;  // provisional

void ScrambleAlphaList_Scramble(RAMReference self);
RAMReference ScrambleAlphaList_CreateAlphaListEntry(RAMReference self);

void InstallScrambleAlphaListRoutines();
