// Serial ports of the desktop programs, on the terminal devices of this host.
//
// The programs name ports as "COMn" (any case); the setting "COMn" (see
// HostSettings.h: environment TAVEL_COMn or the settings file) maps the name
// onto a device path. Any other name is taken as a device path itself.
//
// The port follows the communications model the programs were written
// against: raw 8-bit lines, software flow control only on request, and five
// time-outs in milliseconds that bound reads and writes:
//   readInterval          longest gap between two received bytes, counted
//                         from the first byte on; 0 = no gap limit
//   readTotalMultiplier,  a read ends after multiplier * count + constant;
//   readTotalConstant     both 0 = no total limit
//   writeTotalMultiplier, the same for writes
//   writeTotalConstant
// With readInterval kNoWait and both read totals 0, a read takes what is
// there and returns at once. A read or write that reaches its time-out
// completes with the bytes transferred so far. A caller may in addition
// bound one operation by its own wait; when that wait ends first the
// operation counts as abandoned (finished = false).
//
// A write completes when its bytes have left the host's transmit queue, so
// a flush after a completed write never discards them.
//
// Every call but a transfer answers its result or the system error that
// stopped it (the errno and the call that set it). A transfer answers what
// it moved along with the errno that ended it: one that fails (error set)
// failed for good, waiting and trying again is done inside. A line that hung
// up fails every transfer with EIO.
//
// Breaks: on a real line SetBreak/ClearBreak hold the break condition. A
// pseudo-terminal cannot carry one; there SetBreak sends the single byte 0x00,
// which the device side takes as a break. Either way the break is recorded:
// when the setting "SerialTrace" names a file, every open, configure, break
// and close of any port is appended to it as a line, so tests can observe
// what a program did to its line.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/Host/HostResult.h"
#include "Platform/Host/HostSerialMode.h"

namespace Host {

struct SerialTimeouts {
  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

struct SerialTransfer {
  size_t count = 0;       // bytes read or written
  bool finished = true;   // false: the caller's own wait ran out first
  int error = 0;          // errno of a failed transfer, 0 otherwise
};

// The device path for a port name; a "COMn" without a setting fails with
// ENOENT ("open"), one whose settings file cannot be read with that error.
Result<std::string> SerialDevicePath(std::string_view name);

// Whether the port can be opened now: its device exists, is a terminal and
// no other program holds it. The probe leaves the line as it was.
bool SerialPortPresent(std::string_view name);

class SerialPort {
 public:
  static constexpr uint32_t kNoWait = 0xFFFFFFFF;

  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // Opens an existing terminal device for reading and writing, exclusively:
  // a second open of the same device fails with EBUSY until this one is
  // closed. The line is put into raw mode at its current speed, with no
  // time-outs. A device that is no terminal fails with ENOTTY ("isatty"),
  // one held by another with EBUSY ("flock").
  Result<> Open(std::string_view name);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& DevicePath() const { return path_; }
  bool IsPseudoTerminal() const { return pseudo_; }

  // Applies speed, character format and flow control. Speeds the host cannot
  // set (14400, say) fail with EINVAL ("cfsetspeed"). Calls other than Open
  // and Close fail with EBADF on a port that is not open.
  Result<> Configure(const SerialLineSettings& settings);
  void SetTimeouts(const SerialTimeouts& timeouts) { timeouts_ = timeouts; }
  const SerialTimeouts& Timeouts() const { return timeouts_; }

  SerialTransfer Read(void* buffer, size_t count, std::optional<uint32_t> waitMs = std::nullopt);
  SerialTransfer Write(const void* data, size_t count, std::optional<uint32_t> waitMs = std::nullopt);

  // Discards received bytes not yet read and bytes not yet sent (a
  // pseudo-terminal has none of the latter).
  Result<> Flush();

  Result<> SetBreak();
  Result<> ClearBreak();
  int BreakCount() const { return breaks_; }

  // The modem control lines the port raises; Configure sets them from the
  // line settings.
  Result<> SetDtr(bool on);
  Result<> SetRts(bool on);

  // Ends a Read or Write in progress on another thread at once, as
  // abandoned (finished = false); the next one to wait ends if none is.
  void Interrupt();

 private:
  // How one transfer waits: for which events, until when, and what ends it
  // early.
  struct Pace {
    short events = 0;  // POLLIN or POLLOUT
    std::optional<std::chrono::steady_clock::time_point> total;  // the transfer's time-out
    std::optional<std::chrono::steady_clock::time_point> wait;   // the caller's own bound
    uint32_t gapMs = 0;  // longest pause after the first byte; 0 none
    bool immediate = false;      // takes what is there and returns
    bool firstByteEnds = false;  // returns with the first bytes that come
  };
  template <typename Move>
  SerialTransfer Transfer(const Pace& pace, size_t count, Move move);
  bool HungUp() const;
  bool Refused(const void* bytes, size_t count, SerialTransfer& result) const;
  Result<> SetModemLine(int line, bool on);
  bool WaitFor(short events, std::optional<std::chrono::steady_clock::time_point> end, int& error);
  void Trace(const std::string& line) const;

  int fd_ = -1;
  int wake_ = -1;  // eventfd that Interrupt signals
  std::string path_;
  bool pseudo_ = false;
  SerialTimeouts timeouts_;
  int breaks_ = 0;
  uint32_t breakStart_ = 0;
  bool inBreak_ = false;
};

}  // namespace Host
