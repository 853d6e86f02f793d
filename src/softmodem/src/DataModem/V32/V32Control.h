// The V.32 pump's rate control: the own rate word built from the
// capabilities, the rate a word offers, the E word that confirms it, the
// refinement that drops what the receiver cannot hold at the moment and the
// margin the calling modem's second rate word is refined with.
#pragma once

#include <cstdint>

// The own rate word R for the capabilities' data-rate bits; without trellis
// coding only 4800 and 9600 uncoded are offered.
uint32_t V32ControlOwnR(uint32_t dataRates, uint32_t trellisAllowed);
// The highest rate code a rate word offers, 0 for none.
uint32_t V32ControlDetermineRate(uint32_t word);
// The E word for the highest rate a word offers (0x888F for none).
uint32_t V32ControlDefineE(uint32_t word);
// R without the rates the demodulator cannot hold now at the margin (Q8).
uint32_t V32ControlRefineR(uint32_t r, uint32_t margin);
// The margin (Q8) for the gain shift k and the receive power saved after
// two-point training.
uint32_t V32ControlMargin(uint32_t gainShift, uint32_t trainingPower);
