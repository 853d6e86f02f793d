/*
 * Packs byte or word data into runs and unpacks it again, working directly on board memory. The
 * public functions only fix the unit size, 1 or 2, and Pack and Unpack do the work for both. Pack
 * scans for three equal units, writes a repeat from there and gathers what lies between into
 * literals. Unpack checks both the source end and the wanted count, as a stream may end early or
 * run long.
 */
#include "BuildingBlocks/Graphics/ImagePacking.h"

#include <algorithm>

#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/RuntimeChecks.h"

namespace {

// Keeps a header in range: a full literal gets 126, a full repeat 1 - 127 = -126.
constexpr uint32_t kMostUnits = 127;

uint32_t Unit(Address at, uint32_t u) { return u == 1 ? Board::Load8(at) : Board::Load16(at); }

void PutByte(Address* destination, uint32_t byte) {
  Board::Store8(*destination, uint8_t(byte));
  *destination = *destination + 1;
}

// Copies byte by byte, since one-byte headers can put a word at an odd address.
void PutUnits(Address* destination, Address from, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) PutByte(destination, Board::Load8(from + i));
}

void Literal(Address* destination, Address from, uint32_t units, uint32_t u) {
  PutByte(destination, units - 1);
  PutUnits(destination, from, units * u);
}

// Three equal units at p, all before end.
bool ThreeEqual(Address p, Address end, uint32_t u) {
  // Must come first, so that no unit at or past end is loaded.
  if (p + 3 * u > end) return false;
  const uint32_t b = Unit(p, u);
  return Unit(p + u, u) == b && Unit(p + 2 * u, u) == b;
}

// With u = 1, the bytes 1 1 1 1 2 3 become FD 01 (header -3, four times) and then 01 02 03, a
// literal of two.
void Pack(Address* sourcePointer, Address* destination, uint32_t count, uint32_t u) {
  Address source = *sourcePointer;
  const Address end = source + count;
  // Too short for a repeat; leaving here also keeps end - 2 * u from falling before the source. A
  // count of 0 writes nothing.
  if (count < 3 * u) {
    if (count >= u) Literal(destination, source, count / u, u);
    *sourcePointer = end;
    return;
  }
  const Address lastTriple = end - 2 * u;  // the last unit from which three can be read
  while (source < lastTriple) {
    const Address start = source;
    const Address reach = std::min(start + kMostUnits * u, end);
    if (ThreeEqual(start, end, u)) {
      const uint32_t b = Unit(start, u);
      Address p = start + 3 * u;
      while (p < reach && Unit(p, u) == b) p = p + u;
      // The unsigned subtraction wraps, and PutByte keeps the low byte: 1 - 4 gives FD, read back
      // as -3.
      PutByte(destination, 1 - (p - start) / u);
      PutUnits(destination, start, u);
      source = p;
      continue;
    }
    const Address limit = std::min(reach, lastTriple);
    Address p = start + u;
    while (!ThreeEqual(p, end, u)) {
      p = p + u;
      if (!(p < limit)) break;
    }
    // A literal that ran up to the last triple takes the one or two units
    // after it too, rather than leaving them a run of their own.
    const Address stop = (p == limit && limit == lastTriple) ? reach : p;
    // Bounds the literal to 127 units, so its header cannot turn negative and read as a repeat.
    TAVEL_CHECK_TEXT(stop <= reach, "source <= maxRunEnd");
    Literal(destination, start, (stop - start) / u, u);
    source = stop;
  }
  TAVEL_CHECK_TEXT(source >= lastTriple, "source >= sourceEndMinus2");
  // At most two units are left here.
  if (source < end) Literal(destination, source, (end - source) / u, u);
  *sourcePointer = end;
}

bool Unpack(Address* sourcePointer, Address* destinationPointer, int32_t count, Address sourceEnd, uint32_t u) {
  Address source = *sourcePointer;
  Address destination = *destinationPointer;
  // A negative count counts as 0.
  const Address done = destination + uint32_t(std::max(count, 0));
  bool whole = true;
  while (destination < done) {
    if (source >= sourceEnd) {
      whole = false;
      break;
    }
    const int32_t n = int8_t(Board::Load8(source));
    source = source + 1;
    if (n >= 0) {
      const uint32_t bytes = uint32_t(n + 1) * u;
      const uint32_t readable = std::min<uint32_t>(bytes, sourceEnd - source);
      const uint32_t writable = std::min<uint32_t>(readable, done - destination);
      for (uint32_t i = 0; i < writable; ++i) Board::Store8(destination + i, Board::Load8(source + i));
      // Skips the whole literal even when the destination cut it: with 3 bytes wanted and 5
      // stored, 3 are written and the source moves by 5.
      source = source + readable;
      destination = destination + writable;
      if (readable < bytes && writable == readable) whole = destination >= done;
    } else {
      if (source + u > sourceEnd) {
        whole = false;
        source = sourceEnd;
        break;
      }
      const uint32_t unit = Unit(source, u);
      source = source + u;
      for (int32_t k = 0; k < 1 - n && destination < done; ++k) {
        for (uint32_t i = 0; i < u && destination < done; ++i) {
          Board::Store8(destination, uint8_t(unit >> (8 * (u - 1 - i))));
          destination = destination + 1;
        }
      }
    }
  }
  *sourcePointer = source;
  *destinationPointer = destination;
  return whole && destination >= done;
}

}  // namespace

// Besides one header per 127 units it allows one more byte: 254 bytes give 254 + 2 + 1 = 257.
uint32_t MaxPackedSize(uint32_t count, uint32_t unitBytes) {
  const uint32_t perHeader = kMostUnits * unitBytes;
  return count + (count + perHeader - 1) / perHeader + 1;
}

void PackBytes(Address* source, Address* destination, uint32_t count) { Pack(source, destination, count, 1); }

void PackWords(Address* source, Address* destination, uint32_t count) {
  TAVEL_CHECK_TEXT((source->Value() & 1) == 0, "((int)*srcPtr & 1) == 0");
  TAVEL_CHECK_TEXT((count & 1) == 0, "(srcBytes & 1) == 0");
  Pack(source, destination, count & ~1u, 2);
}

bool UnpackBytes(Address* source, Address* destination, int32_t count, Address sourceEnd) {
  return Unpack(source, destination, count, sourceEnd, 1);
}

bool UnpackWords(Address* source, Address* destination, int32_t count, Address sourceEnd) {
  return Unpack(source, destination, count, sourceEnd, 2);
}
