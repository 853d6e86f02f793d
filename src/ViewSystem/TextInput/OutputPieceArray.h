// OutputPieceArray (class 736, a ShortIntegerList): where each candidate of
// one segment lies in the segment's candidates text, four elements a piece
// in the order of OutputPieceRange. Pieces count from 1 in AddBlockAt and
// BlockAt, from 0 in BeginReadNthOutputPiece.
#pragma once

#include <cstdint>

#include "Underpinnings/ObjectFramework/ComponentIdentifiers.h"
#include "Underpinnings/ObjectFramework/References.h"
#include "Underpinnings/Kernel/TextServices.h"

inline constexpr ClassNumber kOutputPieceArrayClass{736};
inline constexpr uint32_t kOutputPieceElements = 4;

struct OutputPieceRange {
  uint16_t start = 0, lengthPre = 0, lengthMain = 0, lengthPost = 0;
  friend bool operator==(const OutputPieceRange&, const OutputPieceRange&) = default;
};

// otherInfo of a segment: one piece per candidate, or one piece that gives
// the shape every candidate has, the candidates following one another.
inline constexpr uint16_t kPMESegInfoUnspecified = 0;
inline constexpr uint16_t kPMESegInfoMonolithic = 1;

uint32_t OutputPieceArray_BlockNumber(RAMReference pieces);
// Inserts the piece at `piece` (from 1; one past the last appends).
void OutputPieceArray_AddBlockAt(RAMReference pieces, uint32_t piece, const OutputPieceRange& range);
// False, and the record untouched, for a piece the array lacks.
bool OutputPieceArray_BlockAt(RAMReference pieces, uint32_t piece, OutputPieceRange* range);
// The address of piece n (from 0) in simulated memory; 0 when there is none.
uint32_t OutputPieceArray_BeginReadNthOutputPiece(RAMReference pieces, uint32_t n);
// The whole candidate (the text before and after its main stretch with it)
// of choice (from 1); an empty range when there is no such piece.
TextRange OutputPieceArray_CandidateRangeForSelectionAt(RAMReference pieces, uint32_t infoType, uint32_t choice);

void InstallOutputPieceArrayRoutines();
