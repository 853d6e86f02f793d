// The serial interface bus between the system controller and the I/O
// controller chip, and the chip's sixteen 16-bit registers at its far end,
// as the boot monitor reaches them one register a transaction.
//
// The bus runs while masterClock bit 0x800 (its clock) and sibControl bit 0
// are both set. Each read of interrupt1 while it runs is one frame: the
// command word in sibSf0Aux is carried out (bits 27-30 the register, bit 26
// set for a write, bits 0-15 the value written; a read leaves the
// register's value in the low 16 bits of sibSf0Status) and the two frame
// events, interrupt1 bits 0x100 and 0x80, latch. So a driver that clears a
// frame bit and waits for it sees the next frame at its first read.
//
// The chip: register 12 holds its identification and takes no writes,
// register 4 (interrupt status) clears the bits written as ones, the others
// hold what was last written. A rising edge of powerControl bit 0x800 is
// the chip's reset pulse: its registers read 0 again and the reset event,
// interrupt5 bit 28, latches.
#pragma once

#include <cstdint>

namespace Board {

inline constexpr uint32_t kSibControlRegister = 116;
inline constexpr uint32_t kSibSf0AuxRegister = 128;
inline constexpr uint32_t kSibSf0StatusRegister = 136;
inline constexpr uint32_t kSibClockBit = 0x800;        // of masterClock
inline constexpr uint32_t kSibEnableBit = 0x1;         // of sibControl
inline constexpr uint32_t kSibFrameBits = 0x100 | 0x80;  // of interrupt1
inline constexpr uint32_t kIoControllerResetBit = 0x800;  // of powerControl
inline constexpr uint32_t kIoControllerResetEvent = 0x10000000;  // of interrupt5

inline constexpr uint32_t kIoControllerRegisterCount = 16;
inline constexpr uint32_t kIoControllerIdRegister = 12;
inline constexpr uint32_t kIoControllerStatusRegister = 4;
// The identification the chip answers until a test fits another.
inline constexpr uint16_t kDefaultIoControllerId = 0x1002;

// One frame of the running bus: the command carried out; answers the new
// sibSf0Status.
uint32_t RunSerialInterfaceFrame(uint32_t command, uint32_t status);
// After a store to powerControl: a rising reset bit resets the chip and
// latches its reset event.
void NoticePowerControl(uint32_t before, uint32_t after);

uint16_t IoControllerRegister(uint32_t number);
void SetIoControllerId(uint16_t id);
// The number of transactions carried out since the chip's last reset.
uint32_t SerialInterfaceTransactions();

// At power-on: the chip's registers 0, the identification kept.
void ResetIoController();

}  // namespace Board
