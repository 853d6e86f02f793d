// SegmentArray (class 735, a ShortIntegerList): an engine's result. Its
// elements hold each segment's SegmentInfo, six a segment; element k of
// candidatesTextList is segment k's candidates text and element k of
// candidatesInformationList its OutputPieceArray. Segments count from 1 in
// the operations and from 0 in the intrinsics named "Nth" and ClientChoice
// and SetClientChoice. Choices of engine and client count candidates from
// 0; the current choice counts them from 1, 0 meaning none.
#pragma once

#include <cstdint>

#include "Underpinnings/Kernel/TextServices.h"
#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"

inline constexpr ClassNumber kSegmentArrayClass{735};
inline constexpr uint32_t kSegmentElements = 6;

struct SegmentInfo {
  uint16_t inputPieceStart = 0, inputPieceLength = 0, engineChoice = 0, clientChoice = 0, numberOfOutputPieces = 0,
           otherInfo = 0;
  friend bool operator==(const SegmentInfo&, const SegmentInfo&) = default;
};
struct InputPieceRange {
  uint16_t start = 0, length = 0;
};
// Positions within a segment's six elements.
inline constexpr uint32_t kInputStartOffset = 0, kInputLengthOffset = 1, kCandidatesNumberOffset = 4;

// Client choices beside the candidates' numbers.
inline constexpr uint16_t kPMEChoiceAllWrong = 0xFFFE;
inline constexpr uint16_t kPMEChoiceDontLearn = 0xFFFD;
inline constexpr uint16_t kPMEChoiceNotMade = 0xFFFF;
// What HWRCurrentCharacterAt answers without a one-character candidate.
inline constexpr char16_t kUnrecognizedCharacter = 0xFF1F;

uint32_t SegmentArray_BlockNumber(RAMReference segments);
// False, and the record untouched, for a segment the array lacks.
bool SegmentArray_BlockAt(RAMReference segments, uint32_t segment, SegmentInfo* info);
// Inserts the segment at k (from 1; one past the last appends); the array
// takes the text and the information. A segment number beyond that is
// refused: false, and the caller keeps them.
bool SegmentArray_AddCandidateAt(RAMReference segments, uint32_t segment, const SegmentInfo& info, RAMReference text,
                                 RAMReference information);
RAMReference SegmentArray_CandidatesTextAt(RAMReference segments, uint32_t segment);
RAMReference SegmentArray_CandidatesInformationAt(RAMReference segments, uint32_t segment);
// One field of segment k; 0 for a segment the array lacks.
uint16_t SegmentArray_Field(RAMReference segments, uint32_t segment, uint32_t offset);
bool SegmentArray_ChangeClientChoiceAt(RAMReference segments, uint32_t segment, uint16_t choice);
// Takes segment k out: its text and information destroyed too, or (remove)
// left to the caller. False for a segment the array lacks.
bool SegmentArray_DestroyCandidateAt(RAMReference segments, uint32_t segment);
bool SegmentArray_RemoveCandidateAt(RAMReference segments, uint32_t segment);
void DestroySegmentArray(RAMReference segments);
// The address of segment n+1's record in simulated memory; 0 for none.
uint32_t SegmentArray_BeginReadNthSegment(RAMReference segments, uint32_t n);

uint32_t SegmentCurrentChoiceAt(RAMReference segments, uint32_t segment);
// Choice 0 is none of the candidates (kPMEChoiceAllWrong); the two named
// choices (also as signed 16-bit numbers) are written as they are; any
// other negative choice, or one beyond the candidates, is refused.
bool SegmentSetCurrentChoiceAt(RAMReference segments, uint32_t segment, int32_t choice);
// The main stretch of candidate `choice` (from 1) in the candidates text;
// nothing without information or such a candidate.
bool SegmentChoiceTextRangeAt(RAMReference segments, uint32_t segment, uint32_t choice, TextRange* range);
uint32_t SegmentInputLengthAt(RAMReference segments, uint32_t segment);
char16_t HWRCurrentCharacterAt(RAMReference segments, uint32_t segment);

void InstallSegmentArrayRoutines();
