// The system's pseudo-random numbers: a multiplicative congruential
// generator (multiplier 16807, modulus 2^31 - 1) on one seed shared by all
// actors. The boot seeds it from the local time; a seed of 0 stays 0.
#pragma once

#include <cstdint>

extern uint32_t gRandSeed;

// One step of the generator on the seed.
uint32_t PumpRandom(uint32_t seed);

void ReseedRandom(uint32_t seed);
// -32767 to 32767 (the low 16 bits of the new seed, -32768 read as 0).
int16_t ShortRandom();
// low to high inclusive, evenly; low itself, without drawing, when high is
// not above low or the range is wider than 65535.
int32_t InclusiveRandomBetween(int32_t low, int32_t high);
// 0 to n - 1; 0 for n of 0 or 1.
int32_t RandomBelow(int32_t n);
