// The monitor's console in a unit test: in-process lines behind both UARTs,
// the device tables and descriptors set up as at start-up. A line that has
// nothing more to give for a while ends the test's run of the monitor with
// LineDrained, so that a monitor waiting for input returns to the test.
#pragma once

#include <string>

#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/ProcessorMode.h"
#include "Platform/Board/SerialLines.h"
#include "monitor/OstraConsole.h"
#include "monitor/excepthand.h"
#include "monitor/icli.h"
#include "monitor/idtio.h"
#include "monitor/imain.h"
#include "monitor/istdio.h"

namespace monitortest {

struct LineDrained {};

// Bytes sent on either line so far: typing waits until the output stops.
inline uint64_t gBytesSent = 0;

// A line with a typist at its far end. Type() puts bytes on the wire at
// once; TypeWhenQuiet() types them one at a time, each once the monitor's
// output on both lines has been still for a while, as a person waits for
// the prompt (bytes that arrive while the monitor opens its lines or
// discards input at start-up are lost, as on the device). The console line
// ends a run of the monitor with LineDrained once it has nothing more to
// give for long.
class TestLine : public Board::QueuedSerialLine {
 public:
  explicit TestLine(bool endsRun) : endsRun_(endsRun) {}

  void TypeWhenQuiet(const std::string& bytes) { paced_ += bytes; }
  void Send(uint8_t byte) override {
    QueuedSerialLine::Send(byte);
    ++gBytesSent;
  }
  bool Receive(uint8_t& byte) override {
    if (QueuedSerialLine::Receive(byte)) {
      idlePolls_ = 0;
      return true;
    }
    if (!paced_.empty()) return Typed(byte);
    if (endsRun_ && ++idlePolls_ > kIdleLimit) {
      idlePolls_ = 0;
      throw LineDrained{};
    }
    return false;
  }

 private:
  static constexpr int kIdleLimit = 100000;
  static constexpr int kQuietPolls = 200;

  bool Typed(uint8_t& byte) {
    if (gBytesSent != lastSent_) {
      lastSent_ = gBytesSent;
      quietPolls_ = 0;
      return false;
    }
    if (++quietPolls_ < kQuietPolls) return false;
    quietPolls_ = 0;
    byte = uint8_t(paced_.front());
    paced_.erase(0, 1);
    return true;
  }

  bool endsRun_;
  int idlePolls_ = 0;
  int quietPolls_ = 0;
  uint64_t lastSent_ = 0;
  std::string paced_;
};

// What the console shows for a text: tabs expanded to the next multiple of
// eight columns, newline sent as carriage return and newline.
inline std::string Console(const std::string& text, int column = 0) {
  std::string shown;
  for (char c : text) {
    if (c == '\t') {
      do shown += ' ';
      while (++column % 8 != 0);
    } else if (c == '\n') {
      shown += "\r\n";
      column = 0;
    } else {
      shown += c;
      if (c >= 0x20 && c < 0x7F) ++column;
    }
  }
  return shown;
}

// A slot's two card-detect lines: both low while a card is fully in, high
// while the slot is empty.
inline void SetCardDetectLines(uint32_t slot, bool cardIn) {
  Board::StoreRegister16((slot == 1 ? Board::kCardSlotModule1 : Board::kCardSlotModule2) + Board::kCardSlotIoDataIn,
                         cardIn ? 0 : 0xC00);
}

class ConsoleFixture {
 public:
  ConsoleFixture() {
    Board::ResetDeviceRegisters();
    Board::ResetProcessorMode();
    Board::AttachSerialLine(0, &a);
    Board::AttachSerialLine(1, &b);
    Monitor::monitorIsBooting = 0;
    Monitor::inadvertentEntryCheckTime = 0;
    Monitor::default_base = 16;
    Monitor::default_seg = 0xA0000000;
    Monitor::column = 0;
    Monitor::init_dev_tab();
    Monitor::init_io();
    a.TakeSent();
  }
  ~ConsoleFixture() {
    for (int32_t fd = 0; fd < Monitor::kDescriptorCount; ++fd) Monitor::icb[fd].icb_flags = 0;
    Board::AttachSerialLine(0, nullptr);
    Board::AttachSerialLine(1, nullptr);
    Board::ResetDeviceRegisters();
  }
  ConsoleFixture(const ConsoleFixture&) = delete;
  ConsoleFixture& operator=(const ConsoleFixture&) = delete;

  // Only the console line ends a run: every status read polls both lines.
  TestLine a{true};
  TestLine b{false};
};

}  // namespace monitortest
