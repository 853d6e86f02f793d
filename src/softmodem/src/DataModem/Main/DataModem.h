// The data modem main (started by command 2): checks the modulations the
// client allows against its data rates, installs one pump at a time and
// reports the modulation in use. Handlers are routine words; the
// capabilities record is the 20 big-endian bytes of the mode command.
#pragma once

#include <cstdint>

namespace data_modem {
// Modulation codes.
inline constexpr uint32_t kV25 = 0x1;
inline constexpr uint32_t kBell202 = 0x4;
inline constexpr uint32_t kV21 = 0x10;
inline constexpr uint32_t kV22 = 0x20;
inline constexpr uint32_t kV23 = 0x40;
inline constexpr uint32_t kV32 = 0x80;
inline constexpr uint32_t kHighSpeed = 0x100;
// Data-rate bits.
inline constexpr uint32_t kRate75 = 0x2;
inline constexpr uint32_t kRate300 = 0x4;
inline constexpr uint32_t kRate1200 = 0x10;
// Words of the capabilities record.
inline constexpr uint32_t kCapabilitiesBytes = 20;
inline constexpr uint32_t kDataRatesWord = 1;
inline constexpr uint32_t kFeaturesWord = 2;
inline constexpr uint32_t kFeatureAutomoding = 0x1;
// Training-progress codes addressed to the data modem.
inline constexpr uint32_t kTrainingAutomodingDone1 = 0x15;
inline constexpr uint32_t kTrainingAutomodingDone2 = 0x16;
inline constexpr uint32_t kTrainingChangeModulation = 0x19;
// The modulations a data-rate mask leaves (answer tone and V.23 unchecked).
uint32_t CheckedModulations(uint32_t modulations, uint32_t dataRates);
}  // namespace data_modem

int32_t DataModemInit(uint32_t direction, uint32_t modulations, const uint8_t* capabilities, uint32_t rxDataHandler,
                      uint32_t txDataHandler, uint32_t statusHandler, uint32_t hybridDelayQ4ms);
void DataModemRcv(uint32_t n, int16_t* samples);
void DataModemXmt(uint32_t n, int16_t* samples);
void DataModemInstallModulation(uint32_t modulation);
void DataModemStatusHandler(const uint8_t* record);
void DataModemDisableAutomoding();
void DataModemReportModulation(uint32_t modulation);
void DataModemReportModemSignal(uint32_t signal);
void DataModemReportClearDown();
int32_t DataModemCommandHandler(const uint8_t* record);
