#include "Utilities/ByteCopying.h"

#include <cstdint>

#include "Platform/Board/SimulatedMemory.h"

namespace {

using Board::Load16;
using Board::Load32;
using Board::Load8;
using Board::Store16;
using Board::Store32;
using Board::Store8;

bool Forward(Address source, Address destination) { return source >= destination; }

// Copies `count` units of `unit` bytes, forward from the starts or backward
// from the ends.
template <uint32_t unit>
void CopyUnits(Address source, Address destination, uint32_t count, bool forward) {
  auto copyOne = [](Address from, Address to) {
    if constexpr (unit == 1) Store8(to, Load8(from));
    if constexpr (unit == 2) Store16(to, Load16(from));
    if constexpr (unit == 4) Store32(to, Load32(from));
    if constexpr (unit == 8) Board::CopyDoubleWord(from, to);
  };
  if (forward) {
    for (uint32_t i = 0; i < count; ++i) copyOne(source + i * unit, destination + i * unit);
  } else {
    for (uint32_t i = count; i-- > 0;) copyOne(source + i * unit, destination + i * unit);
  }
}

// Copies the bulk in units and the rest byte by byte; the rest lies at the
// end of a forward copy and at the start of a backward one.
template <uint32_t unit>
void CopyBulkThenBytes(Address source, Address destination, uint32_t byteCount, bool forward) {
  uint32_t units = byteCount / unit;
  uint32_t rest = byteCount % unit;
  if (forward) {
    CopyUnits<unit>(source, destination, units, true);
    CopyUnits<1>(source + units * unit, destination + units * unit, rest, true);
  } else {
    CopyUnits<unit>(source + rest, destination + rest, units, false);
    CopyUnits<1>(source, destination, rest, false);
  }
}

}  // namespace

void CopyBytesWithoutDispatching(Address source, Address destination, uint32_t byteCount) {
  if (byteCount == 0) return;
  bool forward = Forward(source, destination);
  if (byteCount >= 32) {
    // Forward copies align on their starts, backward ones on their ends.
    Address s = forward ? source : source + byteCount;
    Address d = forward ? destination : destination + byteCount;
    uint32_t either = s.Value() | d.Value();
    if ((either & 3) == 0) {
      CopyBulkThenBytes<4>(source, destination, byteCount, forward);
      return;
    }
    if ((either & 1) == 0) {
      CopyBulkThenBytes<2>(source, destination, byteCount, forward);
      return;
    }
  }
  CopyUnits<1>(source, destination, byteCount, forward);
}

void CopyWordsWithoutDispatching(Address source, Address destination, uint32_t byteCount) {
  CopyUnits<4>(source, destination, byteCount / 4, Forward(source, destination));
}

void CopyDoubleWordsWithoutDispatching(Address source, Address destination, uint32_t byteCount) {
  CopyUnits<8>(source, destination, byteCount / 8, Forward(source, destination));
}

void ZeroMem(Address bytes, uint32_t byteCount) { Board::FillBytes(bytes, 0, byteCount); }

// Word stores where each store is watched, so that a power loss falls
// between words as it does on the device; one block otherwise.
void ZeroLongs(Address words, uint32_t wordCount) {
  if (Board::StoresUnwatched() && uint64_t(wordCount) * 4 <= UINT32_MAX) {
    Board::FillBytes(words, 0, wordCount * 4);
    return;
  }
  for (uint32_t i = 0; i < wordCount; ++i) Store32(words + 4 * i, 0);
}
