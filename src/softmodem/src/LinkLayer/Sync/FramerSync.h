// The synchronous framer: received line bytes go unchanged to the receive
// data handler; the transmit side sends what the transmit data handler
// gives and the setup's fill byte where it gives less.
#pragma once

#include <cstdint>

// setup: the low byte is the fill byte. Handlers are routine words.
int32_t FramerSyncInit(uint32_t setup, uint32_t rxDataHandler, uint32_t txDataHandler);
int32_t FramerSyncRx(int32_t n, uint8_t* bytes);
int32_t FramerSyncTx(int32_t n, uint8_t* bytes);
