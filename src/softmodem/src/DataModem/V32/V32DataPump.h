// The V.32 pump's entry points that the data modem and the pump's stages
// call: the data-rate bit of a rate code and the status reports.
#pragma once

#include <cstdint>

// The data-rate bit of a rate code (0 outside 4 to 11).
uint32_t V32DataPumpConvertRate(uint32_t rate);
void V32DataPumpReportStatus(int32_t code);
void V32DataPumpReportError(uint32_t error);
void V32DataPumpReportTxRate(uint32_t rate);
void V32DataPumpReportRxRate(uint32_t rate);
void V32DataPumpReportTrainingProgress(uint32_t step);
void V32DataPumpReportRateSignal(uint32_t kind, uint32_t word);
void V32DataPumpReportConnectionInfo(uint32_t kind, uint32_t value);

// The pump as the data modem installs it: role 1 answers. The handlers are
// routine words; the hybrid delay is in 1/16 ms.
void V32DataPumpInit(uint32_t role, const uint8_t* capabilities, uint32_t rxDataHandler, uint32_t txDataHandler,
                     uint32_t statusHandler, uint32_t hybridDelayQ4ms);
void V32DataPumpRcv(uint32_t n, int16_t* samples);
void V32DataPumpXmt(uint32_t n, int16_t* out);
void V32DataPumpSetTxRate(uint32_t rate);
void V32DataPumpSetRxRate(uint32_t rate);
