// The asynchronous framer: start/stop characters, least significant bit
// first (a start bit 0, the data bits, the parity bit if any, the stop bits
// 1), idle marks between them.
#pragma once

#include <cstdint>

// setup: bits 0-1 data bits - 5, bits 2-3 parity (4 odd, 8 even, 0 or 12
// none), bits 4-5 stop bits - 1. Handlers are routine words.
int32_t FramerAsyncInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler);
// Hunts the line bytes for characters and hands their data bits to the
// receive data handler, at most 20 a call of it.
int32_t FramerAsyncRx(int32_t n, uint8_t* bytes);
// Fills n line bytes with the characters of what the transmit data handler
// gives (at most 16 bytes a call), then marks.
int32_t FramerAsyncTx(int32_t n, uint8_t* bytes);
