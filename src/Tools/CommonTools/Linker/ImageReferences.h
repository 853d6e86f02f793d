// The words by which one image object refers to another's locator.
//
// Handle: the absolute RAM address, plus the distance from the segment's
// start to the target's locator, plus 4 (the locator's second word, where
// an object reference points) and an addend. Local reference: 8 times the
// target's locator index plus the addend, with bits 31 and 0 set. ROM
// reference: the n-th locator by number. Nil: 0.
#pragma once

#include <cstdint>

class ByteWeb;
struct ByteWebPosition;

constexpr uint32_t kLocalReferenceBits = 0x80000001;
constexpr uint32_t kFirstROMReference = 0x10000004;

uint32_t localReference(uint32_t locatorIndex, int32_t addend);
// number: 1-based.
uint32_t romReference(uint32_t number);

// Patches the word at the position plus offset with a reference to the
// target's locator, in the form the link writes pointers between objects
// (handles or local references).
void writeObjectReference(ByteWeb& web, const ByteWebPosition& at, const ByteWebPosition& segmentStart,
                          const ByteWebPosition& targetLocator, uint32_t targetLocatorIndex, uint32_t offset,
                          int32_t addend);
// Patches the word at the position plus offset with the ROM reference of
// the locator numbered numberLessOne + 1.
void patchROMReference(ByteWeb& web, const ByteWebPosition& at, uint32_t numberLessOne, uint32_t offset);
