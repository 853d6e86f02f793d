// The host's side of the system controller's two UARTs.
//
// A port with a line attached behaves as the monitor's console driver
// expects of the hardware: each read of interrupt2 pulls at most one waiting
// byte from the line into the port's receive holding register (its data
// register) and sets the port's receive-ready bit, unless that bit is
// already set; a store to the data register sends one byte down the line and
// sets the port's transmit-ready and transmit-empty bits. A zero byte comes
// in as a line break does: receive-ready with the port's break status.
//
// With a line, the port's first control register reads bit 31 (running)
// as its bit 0 (enable) was last written, and enabling the port makes its
// transmitter ready.
//
// A port without a line keeps the register block's plain behaviour: a byte
// written to port A's data register stays there and sets bit 0x80000000 of
// interrupt2, as if the port looped its output back.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace Board {

inline constexpr uint32_t kUartCount = 2;
inline constexpr uint32_t kUartARegisters = 176;
inline constexpr uint32_t kUartBRegisters = 200;
inline constexpr uint32_t kUartDataOffset = 20;
inline constexpr uint32_t kUartRunningBit = 0x80000000;  // of the first control register

// The status bits of each port in interrupt2 (port A, port B).
inline constexpr uint32_t kUartReceiveReady[kUartCount] = {0x80000000, 0x00200000};
inline constexpr uint32_t kUartReceiveBreak[kUartCount] = {0x10000000, 0x00040000};
inline constexpr uint32_t kUartTransmitReady[kUartCount] = {0x04000000, 0x00010000};
inline constexpr uint32_t kUartTransmitEmpty[kUartCount] = {0x01000000, 0x00004000};

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // The next byte the far end sent, if one is waiting.
  virtual bool Receive(uint8_t& byte) = 0;
  virtual void Send(uint8_t byte) = 0;
};

// A line in the same process: what the test types, what the port sent.
class QueuedSerialLine : public SerialLine {
 public:
  bool Receive(uint8_t& byte) override;
  void Send(uint8_t byte) override { sent_.push_back(char(byte)); }

  void Type(const std::string& bytes) { typed_.insert(typed_.end(), bytes.begin(), bytes.end()); }
  size_t Waiting() const { return typed_.size(); }
  // The bytes sent since the last call.
  std::string TakeSent();
  const std::string& Sent() const { return sent_; }

 private:
  std::deque<char> typed_;
  std::string sent_;
};

// Attaches a line to port 0 (A) or 1 (B); nil detaches it. The caller keeps
// the line alive while it is attached.
void AttachSerialLine(uint32_t port, SerialLine* line);
namespace detail {
extern SerialLine* gSerialLines[kUartCount];
}  // namespace detail
// Inline: every interrupt point asks for both ports' lines.
inline SerialLine* AttachedSerialLine(uint32_t port) { return port < kUartCount ? detail::gSerialLines[port] : nullptr; }

// The register block's side (DeviceRegisters.cpp): the port whose data
// register is at the word offset, or -1.
int32_t UartAtDataOffset(uint32_t wordOffset);
// The port with a line whose first control register is at the word offset,
// or -1.
int32_t LinedUartAtControlOffset(uint32_t wordOffset);

}  // namespace Board
