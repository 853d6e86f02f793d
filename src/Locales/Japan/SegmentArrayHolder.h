// SegmentArrayHolder (class 2428, provisional): the candidates-holder
// protocol's defaults. A holder answers about the segment arrays it holds;
// any other holder forwards the question to the holder it finds along the
// creators, and answers 0, nil or false without one. Everything a default
// asks of the receiver goes through the dispatcher, so that the classes
// mixing it in take their own answers.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSegmentArrayHolderClass{2428};

// The don't-learn flag of a choice argument (bits 0 to 15 the candidate).
inline constexpr uint32_t kDontLearnChoiceFlag = 0x80000000;
inline constexpr uint32_t kChoiceNumberMask = 0xFFFF;

// Sends of the protocol, as every caller makes them.
bool HoldingCandidates(RAMReference holder, RAMReference segments);
RAMReference CandidatesCreator(RAMReference holder, RAMReference segments);
RAMReference CandidatesHolder(RAMReference holder, RAMReference segments);
uint32_t CandidateNumberAt(RAMReference holder, RAMReference segments, uint32_t index);
uint32_t CurrentChoiceAt(RAMReference holder, RAMReference segments, uint32_t index);
bool SelectChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, uint32_t choice);
bool SelectNextChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, bool wrap);
bool SelectPreviousChoiceAt(RAMReference holder, RAMReference segments, uint32_t index, bool wrap);
RAMReference MakeAllCandidatesAt(RAMReference holder, RAMReference segments, uint32_t index);
bool AcceptCurrentChoiceAt(RAMReference holder, RAMReference segments, uint32_t index);
bool UnuseCandidatesAt(RAMReference holder, RAMReference segments, uint32_t index);

// Makes the choice argument's candidate the segment's current choice; one
// with the don't-learn flag is recorded as the segment's don't-learn
// marker (it then has no current choice).
bool SetSegmentChoice(RAMReference segments, uint32_t index, uint32_t choice);

// The whole candidate `choice` (its text before and after the main part
// included) of a segment; false without candidate information or choice.
bool SegmentChoiceRangeForSelectionAt(RAMReference segments, uint32_t index, uint32_t choice, TextRange* range);
// A list's contents replaced by a copy, made near it, of every candidate
// of the segment in candidate order.
void FillTextListForSelection(RAMReference segments, uint32_t index, RAMReference list);

void InstallSegmentArrayHolderRoutines();
