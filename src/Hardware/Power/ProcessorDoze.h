// The processor's doze and what decides around it, on the system
// controller's registers:
//   Doze                 powerControl written with bit 4 cleared, then set:
//                        the processor stops until an enabled interrupt
//                        (on this host the board's doze: the virtual clock
//                        runs on to an armed alarm), then 21 idle turns
//   AnyOstraRxDmaActive  a receive DMA running: sibDMA bit 1 or 17, bit 15
//                        of either UART's first control register,
//                        obusControl1 bit 16 or chiSize bit 1 (the data
//                        cache is flushed after a doze that had one)
#pragma once

#include <cstdint>

namespace ostra_registers {
inline constexpr uint32_t kSibDma = 144;
inline constexpr uint32_t kUartAControl1 = 176;
inline constexpr uint32_t kUartBControl1 = 200;
inline constexpr uint32_t kObusControl1 = 224;
inline constexpr uint32_t kPowerControl = 452;
inline constexpr uint32_t kChiSize = 496;
}  // namespace ostra_registers

inline constexpr uint32_t kDozeBit = 1u << 4;  // of powerControl

void Doze();
bool AnyOstraRxDmaActive();
