// The processor's doze and what decides around it, on the system
// controller's registers:
//   Doze                 powerControl written with bit 4 cleared, then set:
//                        the processor stops until an enabled interrupt
//                        (ProcessorHalt), then 21 idle turns; true when an
//                        interrupt was taken
//   ProcessorHalt        the stop itself on this host: interrupts already
//                        pending are taken at once; otherwise, on the
//                        virtual clock, with the alarm interrupt enabled
//                        and an alarm loaded that has not gone off yet, the
//                        clock runs on to the alarm and what that latched is
//                        taken. With neither, or on a clock the host drives
//                        (whose alarm comes in the host's time), nothing can
//                        happen now: false. True when a handler ran.
//   SetDozeWait          a host whose clock runs in real time (the device
//                        program) waits in its own time instead: with a wait
//                        installed, a halt that finds nothing pending calls
//                        it, and it answers once an interrupt may be pending
//                        (false: none ever will). Nil: the clock's jump.
//   SetDozeHorizon       while a horizon is set, a halt that finds nothing
//                        pending runs the clock on only to an alarm due at
//                        or before that tick; a later alarm stays armed and
//                        the halt answers false. Answers the horizon it
//                        replaced; kNoHorizon lets the clock run on.
//   DeepDoze             the doze that stops the clocks as well: the memory
//                        and power controls set for it, the spare wake-up
//                        source (interrupt5 bit 28) enabled, then a loop that
//                        keeps RAM refreshed by reading it, leaves once
//                        interrupt6 bit 30 or 31 shows an interrupt for the
//                        processor, and otherwise stops the processor with
//                        the configuration and video controls lowered. On
//                        this host the stop is ProcessorHalt, which takes the
//                        interrupt at once: its answer ends the loop as the
//                        device's interrupt6 bits would. True when an
//                        interrupt was taken.
//   CanDeepDoze          only on the 0x2200 core with the telephone
//                        interface, infrared, peripheral bus, serial
//                        interface bus and SPI off, masterClock bit 17 and
//                        timerControl bit 4 clear
//   AnyOstraRxDmaActive  a receive DMA running: sibDMA bit 1 or 17, bit 15
//                        of either UART's first control register,
//                        obusControl1 bit 16 or chiSize bit 1 (the data
//                        cache is flushed after a doze that had one)
#pragma once

#include <cstdint>

namespace ostra_registers {
inline constexpr uint32_t kMemoryConfiguration0 = 0;
inline constexpr uint32_t kMemoryConfiguration4 = 16;
inline constexpr uint32_t kVideoControl = 40;
inline constexpr uint32_t kSibControl = 116;
inline constexpr uint32_t kIrControl1 = 160;
inline constexpr uint32_t kSibDma = 144;
inline constexpr uint32_t kUartAControl1 = 176;
inline constexpr uint32_t kUartBControl1 = 200;
inline constexpr uint32_t kObusControl1 = 224;
inline constexpr uint32_t kInterrupt6 = 276;
inline constexpr uint32_t kInterrupt5Enable = 296;
inline constexpr uint32_t kTimerControl = 336;
inline constexpr uint32_t kSpiControl = 352;
inline constexpr uint32_t kMasterClock = 448;
inline constexpr uint32_t kPowerControl = 452;
inline constexpr uint32_t kChiControl = 472;
inline constexpr uint32_t kChiSize = 496;
}  // namespace ostra_registers

inline constexpr uint32_t kDozeBit = 1u << 4;  // of powerControl

bool Doze();
bool DeepDoze();
bool CanDeepDoze();
bool AnyOstraRxDmaActive();

bool ProcessorHalt();
using DozeWait = bool (*)();
void SetDozeWait(DozeWait wait);
inline constexpr uint64_t kNoHorizon = UINT64_MAX;
uint64_t SetDozeHorizon(uint64_t lastTick);
