// For the tests of the break module's write comparators, over either board:
// one triple programmed as the system programs it, and a record of the
// exceptions the board takes.
#pragma once

#include <cstdint>

#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/WriteBreaks.h"

namespace break_triples {

inline Address TripleWord(uint32_t triple, uint32_t offset) {
  return Board::kBreakpointModuleRegisters + Board::kBreakModuleFirstTriple + Board::kBreakModuleTripleSize * triple +
         offset;
}

// The address and the mask, then the enable word, and the board told.
inline void Program(uint32_t triple, uint32_t address, uint32_t enable, uint32_t mask) {
  Board::Store32(TripleWord(triple, 0), address);
  Board::Store32(TripleWord(triple, 8), mask);
  Board::Store32(TripleWord(triple, 4), enable);
  Board::BreakModuleChanged();
}

struct Taken {
  uint32_t count = 0;
  uint32_t code = 0;
  uint32_t programCounter = 0;
};
inline Taken gTaken;

// An exception vector that records what it was entered for.
inline void RecordException() {
  ++gTaken.count;
  gTaken.code = (Board::ReadCause() & Board::kCauseExceptionCodeMask) >> Board::kCauseExceptionCodeShift;
  gTaken.programCounter = Board::ReadExceptionProgramCounter();
}

}  // namespace break_triples
