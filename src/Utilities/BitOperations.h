// Atomic bit flips on a byte of simulated memory: with the processor in
// supervisor mode and every interrupt masked, the byte is read, the bit
// (value 2^bit, bits 0 to 7) set or cleared and the byte stored; the mode
// and interrupt state are then restored. Both answer the old byte masked
// with the bit's value: non-zero when the bit was set before.
#pragma once

#include <cstdint>

#include "Platform/Board/Address.h"

uint8_t TestAndSetBit(Address byte, uint32_t bit);
uint8_t TestAndClearBit(Address byte, uint32_t bit);
// The same on a flag byte the system keeps in a host global.
uint8_t TestAndSetBit(uint8_t& byte, uint32_t bit);
uint8_t TestAndClearBit(uint8_t& byte, uint32_t bit);
