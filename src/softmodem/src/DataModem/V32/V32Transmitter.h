// The V.32 transmitter: the data stage takes the block's bytes from the
// pump's transmit-data source in data mode, or from the repeated 16-bit
// pattern of the training; the encoder scrambles them, splits them into
// symbols, codes bits 0 and 1 differentially, adds the trellis code's
// redundant bit, maps the symbols onto the rate's constellation and warps
// the points of the two largest maps; the modulator shapes the points and
// puts them on the 1800 Hz carrier. The rate code switches every stage
// through four stage hooks. Points and samples live in the block, named by
// their offsets.
#pragma once

#include <cstdint>

// The data stage.
void V32TxDataInit();
void V32TxDataSetPattern(uint32_t word);
// The word goes out once, as the last 16 bits of the next block.
void V32TxDataSetShortPattern(uint32_t word);
// 1 sends the transmit-data source's bytes, 0 the pattern.
void V32TxDataSetDataMode(uint32_t on);
// The n (at most 16) bytes of the block.
uint8_t* V32TxData(uint32_t n);

// The encoder: answers the points written at out.
void V32EncoderInit(uint32_t role);
void V32EncoderReset();
void V32EncoderSetRate(uint32_t rate);
uint32_t V32Encoder(uint32_t n, const uint8_t* bytes, uint32_t out);

void V32ScramblerLocalInit(uint32_t role);
void V32ScramblerRemoteInit(uint32_t role);
void V32ScramblerLocal(uint32_t n, uint8_t* bytes);
void V32ScramblerRemote(uint32_t n, uint8_t* bytes);
// The two polynomials, in place on the state word at stateOffset.
void V32ScramblerAnswering(uint32_t n, uint8_t* bytes, uint32_t stateOffset);
void V32ScramblerOriginating(uint32_t n, uint8_t* bytes, uint32_t stateOffset);

void V32DiffEncoderInit();
void V32DiffEncoderSetRate(uint32_t rate);
void V32DiffEncoder(uint32_t n, uint16_t* symbols);
void V32TrellisEncoderInit();
void V32TrellisEncoder(uint32_t n, uint16_t* symbols);
// Appends the redundant bit to n symbols from the state; answers the new state.
uint32_t V32TrellisEncodeData(uint32_t n, uint32_t state, const uint16_t* in, uint16_t* out);
// The points at in warped onto the points at out (block offsets).
void V32NonlinearEncoder(uint32_t n, uint32_t in, uint32_t out);

// Shapes and modulates n symbols (a multiple of 4, at most 16) behind the
// three kept in the slots; writes 3n samples at out and answers 3n.
uint32_t V32ModulatorFIR(uint32_t n, uint32_t slots, uint32_t out);
