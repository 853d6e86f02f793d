// Device registers that the board stand-in answers for.
//
// Register blocks are not memory: no window of the address space holds
// them, and the memory API would fault on them. Code that programs the
// hardware reads and writes them through these functions instead, which
// pass each access to the stand-in of the device behind it. Accesses are 8,
// 16 or 32 bits wide; a narrower access reaches the bytes of the register
// it falls in, most significant byte at the lowest address.
//
// Two kinds of block decode:
//   the system controller (512 bytes at 0xB0C00000, 32-bit registers);
//   the two card-slot modules (34 bytes at 0xB0400000 and 0xB0800000,
//   16-bit registers, so a 32-bit access to them decodes nothing);
//   the flash bank (FlashChips.h), 8 MB at 0xBF800000 and 0x9F800000,
//   whose accesses reach the chips' state machines, except where a strapped
//   board shows slot 1's card over it (CardOverFlash.h).
//
// The controller's interrupt status registers interrupt1 to interrupt5,
// and each module's four interrupt status registers, latch events: a 1
// written to a bit clears it, a 0 leaves it. The real-time counter, its
// alarm and interrupt5 with its enable are the clock's
// (SystemControllerClock.h). Every other register holds what was last
// written to it, reading 0 after power-on, except that a write to serial
// port A's transmit register (hold) sends its byte at once and sets the
// transmitted bit of interrupt2 (a port with a host line attached sends and
// receives through it instead, SerialLines.h), and that ioControl's bit 4
// reads the level of the serial-number chip's single wire, which its bit 20
// drives, and timerControl bit 4 runs the periodic timer that times it
// (SerialNumberChip.h), and that the serial interface bus's size, buffer,
// control and DMA registers drive its sound and telecom DMA engines, which
// latch their events in interrupt1 (SibDmaEngines.h). An access at an
// address that nothing decodes is the system's fault: a bus error,
// reported with the address, that stops the program, as a stray access to
// memory faults.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Board/Address.h"
#include "Platform/Board/AddressSpaceLayout.h"

namespace Board {

// The system controller's register block; the memory configuration
// registers come first in it, hence the layout's name for its address.
inline constexpr Address kSystemControllerRegisterBlock = kMemoryControllerRegisters;
inline constexpr uint32_t kSystemControllerRegisterBlockSize = 512;

// Serial port A's transmit register and the interrupt status it reports to.
inline constexpr uint32_t kUartAHoldRegister = 176 + 20;
inline constexpr uint32_t kInterrupt2Register = 260;
inline constexpr uint32_t kUartATransmittedBit = 0x80000000;

// The controller's interrupt status registers (interrupt1 first, one word
// each) and their enables, 24 bytes further on.
inline constexpr uint32_t kInterrupt1Register = 256;
inline constexpr uint32_t kInterruptStatusRegisterCount = 5;
inline constexpr uint32_t kInterrupt6Register = 276;
// interrupt3's bit for the card-slot modules' interrupts.
inline constexpr uint32_t kInterrupt3Register = kInterrupt1Register + 8;
inline constexpr uint32_t kCardSlotModulesBit = 1u << 2;
inline constexpr uint32_t kInterruptEnableDistance = 24;

// The card-slot modules and their registers, as offsets in a module.
inline constexpr Address kCardSlotModule1{0xB0400000};
inline constexpr Address kCardSlotModule2{0xB0800000};
inline constexpr uint32_t kCardSlotModuleSize = 34;
inline constexpr uint32_t kCardSlotIoDataOut = 0;
inline constexpr uint32_t kCardSlotIoDataIn = 12;
inline constexpr uint32_t kCardSlotIoPosInterruptEnable = 16;
inline constexpr uint32_t kCardSlotMfioPosInterruptEnable = 18;
inline constexpr uint32_t kCardSlotIoNegInterruptEnable = 20;
inline constexpr uint32_t kCardSlotMfioNegInterruptEnable = 22;
inline constexpr uint32_t kCardSlotIoPosInterrupt = 24;
inline constexpr uint32_t kCardSlotMfioPosInterrupt = 26;
inline constexpr uint32_t kCardSlotIoNegInterrupt = 28;
inline constexpr uint32_t kCardSlotMfioNegInterrupt = 30;
inline constexpr uint32_t kCardSlotControl = 32;

// Whether a 32-bit access at the address decodes (a controller register).
bool IsDeviceRegister(Address address);
// Whether an access of that many bytes (1, 2 or 4) at the address decodes.
bool DecodesRegister(Address address, uint32_t bytes);

uint32_t LoadRegister(Address address);
void StoreRegister(Address address, uint32_t value);
uint16_t LoadRegister16(Address address);
void StoreRegister16(Address address, uint16_t value);
uint8_t LoadRegister8(Address address);
void StoreRegister8(Address address, uint8_t value);

// The hardware side: an event latches its bits in an interrupt status
// register of the controller (offset kInterrupt1Register + 4·k, k < 5) or
// of a card-slot module (one of its four status offsets). Anything else is
// a fault of the caller and stops the program.
void LatchInterrupt(uint32_t statusOffset, uint32_t bits);
void LatchCardSlotInterrupt(Address module, uint32_t statusOffset, uint16_t bits);

// The model's record of register stores, for a test that checks a
// driver's write sequence: each store's address, width in bytes and value
// as the driver wrote it, in order. Stopping answers the record and ends
// it.
struct RegisterWrite {
  Address address;
  uint32_t bytes;
  uint32_t value;
  bool operator==(const RegisterWrite&) const = default;
};
void StartRecordingRegisterWrites();
std::vector<RegisterWrite> StopRecordingRegisterWrites();

// The controller's two lines into the processor (Cause bits 12 and 14):
// the I/O controller line is raised while a status bit of interrupt1 to
// interrupt5 is latched and enabled; the high-priority line while the
// power-lost transition (interrupt5 bit 24) is latched and interrupt6Enable
// bit 15 routes it there. interrupt6Enable bit 11 routes UART A's receive
// (interrupt2 bit 31) to the I/O controller line whatever interrupt2Enable
// holds: the monitor's console break source while the system runs.
bool IoControllerLineRaised();
bool HighPriorityLineRaised();
// Both at once, for the interrupt points: the I/O controller line's reads,
// then the high-priority line's, in one call.
struct ControllerLines {
  bool ioController;
  bool highPriority;
};
ControllerLines RaisedControllerLines();
inline constexpr uint32_t kHighPriorityRouteBit = 1u << 15;
inline constexpr uint32_t kHighPrioritySourceBit = 1u << 24;
inline constexpr uint32_t kUartABreakRouteBit = 1u << 11;

// A controller register's word as it is held, without what a read of it
// sets off (the bus's frames, the clock's catch-up): for the board's own
// devices, which look at the registers that drive them.
uint32_t HeldControllerWord(uint32_t offset);
// Sets a plain word as the board's own device leaves it (a received data
// word, a DMA count), with no side effect.
void HoldControllerWord(uint32_t offset, uint32_t value);

// Up to `frames` frames of the running serial interface bus at once, as a
// driver that waits for each frame in turn, does its count and clears
// the subframe-0 event again would pass them one poll at a time: the chip's
// counters and the virtual clock move on as far, the frame events stay
// latched. Only where nothing could tell the frames apart: answers 0,
// passing none, unless both frame events are latched, the bus runs with no
// write waiting for its frame, no DMA engine runs, the clock is the
// virtual one, no register writes are recorded and no store is watched (so
// the driver's own count may skip the stores in between). Answers the
// frames passed.
uint32_t PassIdleSerialInterfaceFrames(uint32_t frames);

// As at the first power-on: every register reads 0 again.
void ResetDeviceRegisters();

}  // namespace Board

// The system controller's registers by name, as offsets in its block (the
// device's programs and the boot monitor program them).
namespace OstraRegister {
inline constexpr uint32_t kSibSoundHold = 120;
inline constexpr uint32_t kSibTelHold = 124;
inline constexpr uint32_t kSibDMA = 144;
inline constexpr uint32_t kUartAControl1 = 176;
inline constexpr uint32_t kUartBControl1 = 200;
inline constexpr uint32_t kInterrupt1Enable = 280;
inline constexpr uint32_t kInterrupt2Enable = 284;
inline constexpr uint32_t kInterrupt6Enable = 300;
inline constexpr uint32_t kIoControl = 384;
inline constexpr uint32_t kMfioDataOutput = 388;
inline constexpr uint32_t kMfioDirection = 392;
inline constexpr uint32_t kMfioSelect = 400;
inline constexpr uint32_t kIoPowerDown = 404;
inline constexpr uint32_t kMfioPowerDown = 408;
inline constexpr uint32_t kMasterClock = 448;
}  // namespace OstraRegister
