// The V.27ter data pump (4800 bit/s eight-phase or 2400 bit/s four-phase
// differential PSK on 1800 Hz, after ITU-T V.27ter) on the soft modem's
// 48-sample blocks: its entry points, the modes that switch its stages and
// its reports. The transmitter is V27Transmitter.h, the receiver's stages
// V27FrontEnd.h, V27Demodulator.h, V27Decoder.h and V27ReceiveControl.h,
// the scrambler and the repeat guard V27Scrambler.h.
#pragma once

#include <cstdint>

#include "softmodem/src/Util/Math/ModemNumbers.h"

// Prepares both directions whatever the direction says.
void V27DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler);
// n samples (a multiple of 4) of the line signal into out.
void V27DataPumpXmt(uint32_t n, int16_t* out);
// One block of line samples into the receiver.
void V27DataPumpRcv(uint32_t n, int16_t* samples);
void V27DataPumpSetTxMode(uint32_t mode);
void V27DataPumpSetRxMode(uint32_t mode);
void V27DataPumpReportStatus(int32_t code);
void V27DataPumpReportError(int32_t error);
void V27DataPumpReportTrainingProgress(int32_t progress);
