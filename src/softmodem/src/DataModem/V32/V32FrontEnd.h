// The transmit side of the V.32 front end: the history of transmitted
// samples that the modulator writes and the echo references read, and the
// line output, band-passed and delayed behind it.
#pragma once

#include <cstdint>

// Where the modulator writes the next block of samples (a block offset).
uint32_t V32FrontEndXmtBufferPtr();
// Takes the n samples the modulator wrote into the history and puts n line
// samples out, band-passed, from the transmit read pointer.
void V32FrontEndXmt(uint32_t n, int16_t* line);
// The line trails the modulator by 140 - d1 - x samples.
void V32FrontEndSetXmtDelay(uint32_t x);
