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

// A user-mode or supervisor store of a width at an address, with the
// enable word of a triple watching 0x1000-0x1FFF, and whether the board
// refuses it: the cases both boards must answer alike.
inline constexpr uint32_t kWritesInRange =
    Board::kBreakTripleEnableOn | Board::kBreakTripleWatchesWrites | Board::kBreakTripleRangeCondition;
struct StoreCase {
  const char* name;
  uint32_t enable;
  uint32_t address;
  uint32_t width;
  bool user;
  bool refused;
};
inline constexpr StoreCase kStoreCases[] = {
    {"a word inside the range", kWritesInRange, 0x1800, 4, true, true},
    {"the range's last byte", kWritesInRange, 0x1FFF, 1, true, true},
    {"the word after the range", kWritesInRange, 0x2000, 4, true, false},
    {"a halfword across the range's start", kWritesInRange, 0x0FFF, 2, true, true},
    {"a word across the range's end", kWritesInRange, 0x1FFE, 4, true, true},
    {"the byte before the range", kWritesInRange, 0x0FFF, 1, true, false},
    {"a supervisor's store inside", kWritesInRange, 0x1800, 4, false, false},
    {"a triple that watches only reads", Board::kBreakTripleEnableOn | 0x80 | Board::kBreakTripleRangeCondition,
     0x1800, 4, true, false},
    {"a triple that is off", Board::kBreakTripleWatchesWrites | Board::kBreakTripleRangeCondition, 0x1800, 4, true,
     false},
    {"no range condition: a byte of the address's word", Board::kBreakTripleEnableOn | Board::kBreakTripleWatchesWrites,
     0x1002, 1, true, true},
    {"no range condition: the next word, on the same page",
     Board::kBreakTripleEnableOn | Board::kBreakTripleWatchesWrites, 0x1004, 4, true, false},
};

}  // namespace break_triples
