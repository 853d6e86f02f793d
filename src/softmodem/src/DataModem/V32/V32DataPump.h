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
