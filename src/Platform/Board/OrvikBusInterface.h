// The system controller's peripheral-bus interface and the connector behind
// it.
//
// Registers (offsets in the controller's block, 32 bits each):
//   obusControl1     224  the control word of the current phase; a read
//                         shows the request line in bit 29 (as the chain
//                         drives it; 0 with nothing on the connector) and
//                         never reads busy (bit 31)
//   obusControl2     228  the delay-and-rate word (held)
//   obusDMAStartAddr 232  DMA buffer address (held)
//   obusDMALength    236  bytes of a DMA phase − 4 (held)
//   obusDMACount     240  bytes a DMA receive moved, AND 0xFFFFC
//   obusCommand      244  a write sends the frame in its low half
//   obusData         248  one data word of a short phase
// Events latch in interrupt2: bits 2 and 3 the request line (falling and
// rising edge), 5 DMA done, 6 receive done, 7 receive error, 9 word done,
// 10 transmit error, 11 command frame ready.
//
// How the interface answers the driver's writes of obusControl1:
//   0x8A1, 0x8A3 (send a frame) and 0xAA3 (send data): the interface is
//     ready at once, so bit 11 latches; a write of obusCommand after a frame
//     word hands the frame to the chain and latches bit 9 (the word is out);
//   0x8A9 and 0x8AB: the chain answers up to 4 bytes, which obusData holds
//     right-justified (first byte most significant); bit 6 latches, with
//     bit 7 when the chain reports a receive error;
//   0x108AB: the chain answers up to obusDMALength + 4 bytes into memory at
//     obusDMAStartAddr; a full answer leaves obusDMALength in obusDMACount
//     and latches bit 5, a shorter one its length AND 0xFFFFC; then bit 6
//     (and bit 7 on an error);
//   a set bit 15 (with 0xAA3): obusDMALength + 4 bytes from memory go to
//     the chain, then bit 5 latches, or bit 10 on a transmit error;
//   a write of obusData while the word is 0xAA3 sends its four bytes (first
//     byte most significant) and latches bit 9, or bit 10 on an error.
// The peripheral-bus supply is mfioDataOutput bit 16 (set: off); the chain
// is told of each change.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Board {

namespace obus_register {
inline constexpr uint32_t kControl1 = 224;
inline constexpr uint32_t kControl2 = 228;
inline constexpr uint32_t kDMAStartAddr = 232;
inline constexpr uint32_t kDMALength = 236;
inline constexpr uint32_t kDMACount = 240;
inline constexpr uint32_t kCommand = 244;
inline constexpr uint32_t kData = 248;
}  // namespace obus_register

namespace obus_bits {
inline constexpr uint32_t kRequestLineFalling = 1u << 2;
inline constexpr uint32_t kRequestLineRising = 1u << 3;
inline constexpr uint32_t kDMADone = 1u << 5;
inline constexpr uint32_t kReceiveDone = 1u << 6;
inline constexpr uint32_t kReceiveError = 1u << 7;
inline constexpr uint32_t kWordDone = 1u << 9;
inline constexpr uint32_t kTransmitError = 1u << 10;
inline constexpr uint32_t kFrameReady = 1u << 11;
inline constexpr uint32_t kRequestLine = 1u << 29;
inline constexpr uint32_t kBusy = 1u << 31;
inline constexpr uint32_t kStartTransmitDMA = 1u << 15;
inline constexpr uint32_t kSupplyOff = 1u << 16;  // of mfioDataOutput
}  // namespace obus_bits

// What is plugged into the connector: a chain of peripherals, modelled by
// the host (a test's script, a simulated keyboard).
class OrvikBusChain {
 public:
  virtual ~OrvikBusChain() = default;
  // A command frame went out on the bus.
  virtual void SendFrame(uint16_t frame) = 0;
  // A receive phase: the bytes answered, at most `most`; false for a
  // receive error (the bytes still go where they went).
  virtual bool Answer(uint32_t most, std::vector<uint8_t>& bytes) = 0;
  // A transmit phase; false for a transmit error.
  virtual bool Take(std::span<const uint8_t> bytes) = 0;
  // Whether the chain answers a receive phase at all (a peripheral that
  // does not leaves the phase running: no event latches).
  virtual bool Answers() const { return true; }
  // The request line's level: true while nothing drives it low.
  virtual bool RequestLine() const = 0;
  // The bus supply was switched.
  virtual void Supply(bool on) = 0;
};

// Plugs a chain in (nil: nothing on the connector, the line reads 0). The
// chain stays the caller's; it is told the supply's state at once.
void AttachOrvikBusChain(OrvikBusChain* chain);
OrvikBusChain* AttachedOrvikBusChain();
// The chain says its request line may have changed: an edge latches bit 2
// or bit 3 of interrupt2.
void OrvikBusRequestLineMayHaveChanged();
// Whether the bus supply is on (mfioDataOutput bit 16 clear).
bool OrvikBusSupplyOn();

// For the register model (DeviceRegisters.cpp): whether the offset is one
// of the interface's, what a read of obusControl1 shows, and what a write
// of one of its registers (or of mfioDataOutput) sets off, with the word as
// it was and as it is now held.
bool IsOrvikBusRegister(uint32_t offset);
uint32_t OrvikBusControl1Read(uint32_t held);
void NoticeOrvikBusWrite(uint32_t offset, uint32_t before, uint32_t after);
void NoticeSupplyWrite(uint32_t before, uint32_t after);
// As at power-on: no phase running (the chain stays plugged in).
void ResetOrvikBusInterface();

}  // namespace Board
