// The interrupt dispatcher behind the processor's exception vector, the
// software interrupts and the hardware exception stack's bookkeeping.
//
// InstallHardwareExceptionVectors makes InterruptDispatcher the routine at
// the exception vector and flushes both caches; from then on the board's
// interrupt points (Processor.h) enter it whenever Status admits a line. The dispatcher
// serves one cause per exception: the high-priority line (entry 135, with
// interrupts still off), the I/O controller's line (the five status
// registers through their table entries, with only the high-priority line
// admitted), software high, then software low. Anything that is no
// interrupt and no mode switch goes to the boot monitor's exception
// handler with the system's reset in the kernel register.
#pragma once

#include <cstdint>

namespace ExceptionServer {

// The size of the frame each dispatch pushes on the hardware exception
// stack (its top is the address space layout's).
inline constexpr uint32_t kInterruptFrameSize = 104;

// Status bits each handler kind runs without, and the enable it runs with.
inline constexpr uint32_t kIoHandlerMaskedBits = 0x1301;
inline constexpr uint32_t kSoftwareHighMaskedBits = 0x301;
inline constexpr uint32_t kSoftwareLowMaskedBits = 0x101;

// The monitor's serial fast path: a UART A receive (interrupt2 bit 31) with
// interrupt6Enable bit 11 is only acknowledged, or with a break (bit 28)
// goes to the monitor.
inline constexpr uint32_t kUartAReceiveBit = 0x80000000;
inline constexpr uint32_t kUartABreakBit = 0x10000000;
inline constexpr uint32_t kMonitorSerialFastPathBit = 0x800;

void InterruptDispatcher();
void InstallHardwareExceptionVectors();

// One pass over one status register (its offset in the controller block)
// with the table from `firstEntry`: highest bit first, each bit once.
void CheckInterruptRegisters(uint32_t statusOffset, uint32_t firstEntry);

// Non-zero while an interrupt frame is on the hardware exception stack.
uint32_t InExceptionHandling();
uint32_t HardwareExceptionStackPtr();

void SetSWHighInterrupt();
void SetSWLowInterrupt();

// The Status values saved around the last handler call of each kind.
uint32_t StatusRegSaveHWGeneral();
uint32_t StatusRegSaveSWHigh();
uint32_t StatusRegSaveSWLow();

}  // namespace ExceptionServer
