// The fax modem main (started by command 1): one half-duplex phase of a
// fax call at a time, V.21 channel 2 for the control frames or V.27ter or
// V.29 for the training check and the page. It picks the pump and the one
// rate the client allows, narrows the capabilities copy to that rate,
// starts the pump in the asked direction and reports the modulation and
// rate. Handlers are routine words; the capabilities record is the 20
// big-endian bytes of the command.
#pragma once

#include <cstdint>

namespace fax_modem {
// Modulation codes.
inline constexpr uint32_t kV21Channel2 = 0x10;
inline constexpr uint32_t kV27ter = 0x1000;
inline constexpr uint32_t kV29 = 0x2000;
// Data-rate bits.
inline constexpr uint32_t kRate300 = 0x04;
inline constexpr uint32_t kRate2400 = 0x20;
inline constexpr uint32_t kRate4800 = 0x40;
inline constexpr uint32_t kRate7200 = 0x80;
inline constexpr uint32_t kRate9600 = 0x100;
// direction 1 receives; any other value transmits.
inline constexpr uint32_t kReceive = 1;
// The one rate a pump runs at for the allowed rates, 0 when refused.
uint32_t ChosenRate(uint32_t modulation, uint32_t dataRates);
}  // namespace fax_modem

// 1 when started, 0 when the modulation or the rate is refused (the
// handlers then stay idle and silent).
int32_t FaxModemInit(uint32_t direction, uint32_t modulation, const uint8_t* capabilities, uint32_t rxDataHandler,
                     uint32_t txDataHandler, uint32_t statusHandler);
void FaxModemRcv(uint32_t n, int16_t* samples);
void FaxModemXmt(uint32_t n, int16_t* out);
