// The V.29 data pump (9600, 7200 or 4800 bit/s at 2400 symbols a second on
// a 1700 Hz carrier, after ITU-T V.29) on the soft modem's 48-sample
// blocks: its entry points and reports. Only the direction asked for is
// prepared. The transmitter is V29Transmitter.h, the receiver
// V29Receiver.h.
#pragma once

#include <cstdint>

void V29DataPumpInit(uint32_t direction, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler);
// n = 48 samples of the line signal into out.
void V29DataPumpXmt(uint32_t n, int16_t* out);
void V29DataPumpReportStatus(int32_t code);
void V29DataPumpReportError(int32_t error);
void V29DataPumpReportTrainingProgress(int32_t progress);
