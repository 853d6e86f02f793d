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

// The control's entry points. Counts are symbols; a block of n samples is
// (n 85 + 128) >> 8 of them. The receive and the transmit state run once a
// block each, through one routine word each (0 runs nothing).
void V32ControlInit(uint32_t role, const uint8_t* capabilities, uint32_t hybridDelay);
// Starts the sequence again: the answerer sends AC, the caller AA.
void V32ControlReset();
void V32ControlRcv(uint32_t n);
// Answers the bytes the block's symbols carry.
uint32_t V32ControlXmt(uint32_t n);
void V32ControlSetDataMode();
void V32ControlClearDown(int32_t code);
void V32ControlError(uint32_t code);
void V32ControlEnableDemodulatorUpdate();
void V32ControlDisableDemodulatorUpdate();

// Silence after a clear-down.
void TxClearDownState();
// The delay of the own near echo, measured from the raw input while S goes
// out: three periodic blocks, then the reversal.
void V32RxDetectNearEndPeriodicalState();
void RxDetectNearEndPhaseReversalState();
