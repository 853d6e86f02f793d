/*
 * Runs a terminal device as a serial port with time-outs. Open resolves the name to a path, takes
 * the device exclusively and sets it so that reads return at once; waiting is then done by poll.
 * Read and Write turn the stored time-outs and the caller's own bound into a Pace, and the shared
 * Transfer loop moves bytes until the count, a deadline, an error or an interrupt ends it. An
 * eventfd polled beside the port lets Interrupt end such a wait. Pseudo-terminals are told apart
 * at Open because modem lines, flushing and breaks are handled differently there.
 */
#include "Platform/Host/HostSerialPort.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include "Platform/Host/HostClock.h"
#include "Platform/Host/HostSettings.h"

namespace Host {
namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Needs at least one digit and nothing but digits after the prefix: "com12" matches, while "COM",
// "COM1a" and "/dev/ttyS0" do not and are later used as paths.
bool IsComName(std::string_view name) {
  if (name.size() < 4) return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i]) return false;
  return std::all_of(name.begin() + 3, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// termios takes speed codes, not plain numbers, so a rate without a case here gives nullopt, which
// Configure answers with EINVAL.
std::optional<speed_t> SpeedCode(uint32_t baud) {
  switch (baud) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return std::nullopt;
  }
}

tcflag_t CharacterSize(int dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

// CMSPAR turns odd and even into a constant parity bit: with PARODD it is mark (1), without it
// space (0). 'N' falls to the default and sends no parity bit.
tcflag_t ParityFlags(char parity) {
  switch (parity) {
    case 'E': return PARENB;
    case 'O': return PARENB | PARODD;
    case 'M': return PARENB | PARODD | CMSPAR;
    case 'S': return PARENB | CMSPAR;
    default: return 0;
  }
}

// Milliseconds left until `end` for poll, rounded up so a poll never wakes early.
int PollMilliseconds(std::optional<Clock::time_point> end) {
  if (!end) return -1;
  auto left = *end - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<Milliseconds>(left).count();
  // The cap keeps the value within int. A poll that ends at the cap does no harm, since Transfer
  // checks its deadlines again and goes back to waiting.
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// An absent time means no limit, so the other one decides; two absent times stay without limit.
std::optional<Clock::time_point> Earliest(std::optional<Clock::time_point> a,
                                          std::optional<Clock::time_point> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

// Both values 0 mean no limit, not a limit of zero. Otherwise multiplier 2, constant 100 and 50
// bytes give 2 * 50 + 100 = 200 ms after the start. The product is formed in 64 bits because two
// 32-bit factors can exceed 32.
std::optional<Clock::time_point> TotalDeadline(Clock::time_point start, uint32_t multiplier,
                                               uint32_t constant, size_t count) {
  if (multiplier == 0 && constant == 0) return std::nullopt;
  uint64_t total = static_cast<uint64_t>(multiplier) * count + constant;
  return start + Milliseconds(total);
}

// A wait of 0 is a deadline that has already come, unlike nullopt, which waits without bound.
// Transfer tries to move bytes before it looks at deadlines, so a wait of 0 still takes what is
// ready.
std::optional<Clock::time_point> WaitDeadline(Clock::time_point start, std::optional<uint32_t> waitMs) {
  if (!waitMs) return std::nullopt;
  return start + Milliseconds(*waitMs);
}

// Waits until the transmit queue of `fd` is empty, or `end` passes (false).
bool WaitUntilSent(int fd, std::optional<Clock::time_point> end) {
  // Looks at the queue length about once a millisecond. Without `end` it goes on for as long as
  // bytes are queued.
  for (;;) {
    int queued = 0;
    // A device that cannot tell its queue length counts as sent, as there is nothing to wait on.
    if (::ioctl(fd, TIOCOUTQ, &queued) != 0 || queued <= 0) return true;
    if (end && Clock::now() >= *end) return false;
    ::poll(nullptr, 0, 1);
  }
}

}  // namespace

Result<std::string> SerialDevicePath(std::string_view name) {
  if (!IsComName(name)) return std::string(name);
  // The key is rebuilt with an upper-case prefix, so "com3" and "COM3" ask for the same setting,
  // "COM3".
  std::string key = "COM";
  key.append(name.substr(3));
  Result<std::optional<std::string>> setting = Setting(key);
  if (!setting) return setting.error();
  if (!setting.value()) return SystemError{ENOENT, "open"};
  return *setting.value();
}

bool SerialPortPresent(std::string_view name) {
  Result<std::string> path = SerialDevicePath(name);
  if (!path) return false;
  // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the device from
  // becoming the controlling terminal of the process.
  int fd = ::open(path.value().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st{};
  // A port another program holds (exclusively, as SerialPort::Open does) is
  // not offered.
  const bool present = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && ::isatty(fd) &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  // The close also gave up the lock the probe took, so the answer holds for that moment and a
  // later Open can still fail.
  return present;
}

SerialPort::~SerialPort() { Close(); }

Result<> SerialPort::Open(std::string_view name) {
  // An open port is given up first, even if the new name then turns out not to open.
  Close();
  Result<std::string> path = SerialDevicePath(name);
  if (!path) return path.error();
  int fd = ::open(path.value().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return SystemError{errno, "open"};
  // Filled right where a step fails, because the clean-up calls further down may change errno. The
  // steps run as one chain, so the first failure skips the others.
  std::optional<SystemError> error;
  termios line{};
  if (!::isatty(fd)) {
    error = SystemError{ENOTTY, "isatty"};
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // flock reports a lock held elsewhere as EWOULDBLOCK; it is turned into EBUSY, the error
    // callers are promised for a port in use.
    error = SystemError{errno == EWOULDBLOCK ? EBUSY : errno, "flock"};
  } else if (::ioctl(fd, TIOCEXCL) != 0) {
    error = SystemError{errno, "ioctl"};
  } else if (::tcgetattr(fd, &line) != 0) {
    error = SystemError{errno, "tcgetattr"};
  } else {
    ::cfmakeraw(&line);
    // CLOCAL makes the line ignore the carrier signal, and CREAD turns the receiver on. Clearing
    // HUPCL below keeps the last close from dropping the modem lines.
    line.c_cflag |= CLOCAL | CREAD;
    line.c_cflag &= ~HUPCL;
    // With both at 0 a read returns at once, with 0 bytes when nothing has come. Transfer relies
    // on this, as it does its own waiting.
    line.c_cc[VMIN] = 0;
    line.c_cc[VTIME] = 0;
    if (::tcsetattr(fd, TCSANOW, &line) != 0) error = SystemError{errno, "tcsetattr"};
  }
  if (!error) {
    // Made last, so that any failure leaves both fd_ and wake_ at -1 and the port counts as
    // closed.
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) error = SystemError{errno, "eventfd"};
  }
  if (error) {
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return *error;
  }
  struct stat st{};
  ::fstat(fd, &st);
  unsigned major = ::major(st.st_rdev);
  // Either sign is enough: the device number also recognises a pseudo-terminal reached through a
  // path outside /dev/pts, such as a link.
  pseudo_ = (major >= 136 && major <= 143) || path.value().rfind("/dev/pts/", 0) == 0;
  fd_ = fd;
  path_ = path.value();
  // Time-outs and break state start afresh with each successful open, while breaks_ is kept, so
  // BreakCount runs on across reopenings.
  timeouts_ = {};
  inBreak_ = false;
  Trace("open " + path_);
  return Done{};
}

void SerialPort::Close() {
  // Makes a second Close, or the destructor after a Close, do nothing. What follows needs fd_
  // still set, since ClearBreak refuses a closed port.
  if (fd_ < 0) return;
  // The break ends with the descriptor whether or not the host took the
  // clearing before it: the port is closed either way.
  if (inBreak_ && !ClearBreak()) Trace("break not cleared before the close");
  // Exclusive use would otherwise outlive this descriptor while another
  // holds the device open, and refuse the next open of it.
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  ::close(wake_);
  fd_ = -1;
  wake_ = -1;
  Trace("close");
}

Result<> SerialPort::Configure(const SerialLineSettings& settings) {
  if (fd_ < 0) return SystemError{EBADF, "configure"};
  // Looked up before the device is touched, so an unsupported speed leaves the line as it was.
  auto speed = SpeedCode(settings.baud);
  if (!speed) return SystemError{EINVAL, "cfsetspeed"};
  termios line{};
  if (::tcgetattr(fd_, &line) != 0) return SystemError{errno, "tcgetattr"};
  ::cfmakeraw(&line);
  // The character size is a field of several bits, so it must be emptied first: CS7 joined onto a
  // leftover CS8 would still read as CS8.
  line.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | HUPCL | CRTSCTS);
  line.c_cflag |= CLOCAL | CREAD | CharacterSize(settings.dataBits) | ParityFlags(settings.parity);
  // termios knows one or two stop bits only, so 15 and 20 tenths both set CSTOPB.
  if (settings.stopTenths > 10) line.c_cflag |= CSTOPB;
  if (settings.parity != 'N') line.c_iflag |= INPCK;
  if (settings.softwareFlowControl) line.c_iflag |= IXON | IXOFF;
  if (settings.ctsOutputFlow) line.c_cflag |= CRTSCTS;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
  if (::cfsetispeed(&line, *speed) != 0 || ::cfsetospeed(&line, *speed) != 0)
    return SystemError{EINVAL, "cfsetspeed"};
  if (::tcsetattr(fd_, TCSANOW, &line) != 0) return SystemError{errno, "tcsetattr"};
  Trace("configure " + DescribeSerialLine(settings));
  // Modem lines follow once the format is in force. If one of them fails, the error is returned
  // but the new speed and format stay applied.
  Result<> dtr = SetModemLine(TIOCM_DTR, settings.dtrOn || settings.dtrHandshake);
  if (!dtr) return dtr;
  return SetModemLine(TIOCM_RTS, settings.rtsOn);
}

Result<> SerialPort::SetDtr(bool on) { return SetModemLine(TIOCM_DTR, on); }
Result<> SerialPort::SetRts(bool on) { return SetModemLine(TIOCM_RTS, on); }

// A pseudo-terminal has no modem lines; setting them there succeeds and
// changes nothing.
Result<> SerialPort::SetModemLine(int line, bool on) {
  if (fd_ < 0) return SystemError{EBADF, "ioctl"};
  if (pseudo_) return Done{};
  // TIOCMBIS and TIOCMBIC raise or drop just the given line and leave the others alone.
  if (::ioctl(fd_, on ? TIOCMBIS : TIOCMBIC, &line) != 0) return SystemError{errno, "ioctl"};
  return Done{};
}

// Adds to the eventfd counter, which stays readable until a wait consumes it. Several calls before
// that wait merge into one interrupt, because the read there sets the counter back to 0.
void SerialPort::Interrupt() {
  if (wake_ < 0) return;
  uint64_t one = 1;
  ssize_t ignored = ::write(wake_, &one, sizeof one);
  (void)ignored;
}

// Waits for `events` on the port until `end`; answers false when Interrupt
// was called (the interrupt is consumed), true otherwise.
bool SerialPort::WaitFor(short events, std::optional<std::chrono::steady_clock::time_point> end, int& error) {
  pollfd watch[2] = {{fd_, events, 0}, {wake_, POLLIN, 0}};
  int ready = ::poll(watch, 2, PollMilliseconds(end));
  if (ready < 0) {
    // A signal is no error: the caller's loop tries the transfer again and checks its deadlines
    // anew.
    if (errno != EINTR) error = errno;
    return true;
  }
  // Looked at before the port, so an interrupt wins even when bytes are ready at the same moment.
  if (watch[1].revents & POLLIN) {
    uint64_t count = 0;
    ssize_t ignored = ::read(wake_, &count, sizeof count);
    (void)ignored;
    return false;
  }
  // Fails only when the wanted event is absent. Bytes that arrived before a hang-up still show
  // POLLIN and are read first.
  if (ready > 0 && !(watch[0].revents & events) && (watch[0].revents & (POLLHUP | POLLERR | POLLNVAL))) error = EIO;
  return true;
}

bool SerialPort::HungUp() const {
  pollfd watch{fd_, POLLIN, 0};
  return ::poll(&watch, 1, 0) > 0 && (watch.revents & POLLHUP);
}

// A transfer needs an open port and, for any bytes, a buffer.
bool SerialPort::Refused(const void* bytes, size_t count, SerialTransfer& result) const {
  // A null buffer is accepted for a count of 0. On a closed port the answer is EBADF whatever the
  // buffer.
  if (fd_ >= 0 && (bytes || !count)) return false;
  result.error = fd_ < 0 ? EBADF : EFAULT;
  return true;
}

// The one loop of both directions: `move` transfers what it can of the
// rest (the bytes moved, or -1 with errno set); between its tries the loop
// waits for the port as `pace` bounds.
template <typename Move>
SerialTransfer SerialPort::Transfer(const Pace& pace, size_t count, Move move) {
  SerialTransfer result;
  Clock::time_point lastByte{};
  while (result.count < count) {
    // Tried before any deadline is checked, so bytes already there are taken even when the time is
    // up.
    ssize_t moved = move(result.count);
    if (moved > 0) {
      result.count += static_cast<size_t>(moved);
      lastByte = Clock::now();
      if (pace.firstByteEnds) return result;
      // Tries again without waiting, so a burst is drained in one go; `finished` stays true when
      // the count is reached.
      continue;
    }
    if (moved < 0 && errno == EINTR) continue;
    if (moved < 0 && errno != EAGAIN) {
      result.error = errno;
      return result;
    }
    // Nothing to read now; a line that hung up will never have more (a
    // terminal reads 0 bytes then as it does when nothing came yet).
    if (pace.events == POLLIN && HungUp()) {
      result.error = EIO;
      return result;
    }
    if (pace.immediate) return result;
    auto end = pace.total;
    // The gap limit starts with the first byte and moves with each further one. With a gap of 20
    // ms, a last byte at 100 ms and a total ending at 500 ms, the read ends at 120 ms.
    if (pace.gapMs != 0 && result.count > 0) end = Earliest(end, lastByte + Milliseconds(pace.gapMs));
    auto now = Clock::now();
    // The time-out is tested before the caller's wait: when both have passed, the transfer counts
    // as completed with the bytes it has, not as abandoned.
    if (end && now >= *end) return result;
    if (pace.wait && now >= *pace.wait) {
      result.finished = false;
      return result;
    }
    int error = 0;
    // Sleeps until the nearer of the two limits; the loop then tries the move once more before it
    // decides which limit ended it.
    if (!WaitFor(pace.events, Earliest(end, pace.wait), error)) {
      result.finished = false;
      return result;
    }
    if (error) {
      result.error = error;
      return result;
    }
  }
  return result;
}

SerialTransfer SerialPort::Read(void* buffer, size_t count, std::optional<uint32_t> waitMs) {
  SerialTransfer refused;
  // A count of 0 on an open port returns the untouched default: no bytes, finished, no error.
  if (Refused(buffer, count, refused) || count == 0) return refused;
  const SerialTimeouts& t = timeouts_;
  const auto start = Clock::now();
  Pace pace;
  pace.events = POLLIN;
  pace.wait = WaitDeadline(start, waitMs);
  pace.immediate = t.readInterval == kNoWait && t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
  // A mode of its own: with a constant of 500, bytes that come after 120 ms are returned at once,
  // and without any the read completes empty at 500 ms. The multiplier is a marker here, so the
  // deadline below uses the constant alone.
  pace.firstByteEnds = t.readInterval == kNoWait && t.readTotalMultiplier == kNoWait && t.readTotalConstant != 0 &&
                       t.readTotalConstant != kNoWait;
  pace.total = pace.firstByteEnds ? std::optional(start + Milliseconds(t.readTotalConstant))
               : pace.immediate   ? std::nullopt
                                  : TotalDeadline(start, t.readTotalMultiplier, t.readTotalConstant, count);
  // kNoWait selects a mode and is no length, so gapMs then stays 0, meaning no gap limit.
  if (t.readInterval != kNoWait) pace.gapMs = t.readInterval;
  auto* out = static_cast<unsigned char*>(buffer);
  return Transfer(pace, count, [&](size_t done) { return ::read(fd_, out + done, count - done); });
}

SerialTransfer SerialPort::Write(const void* data, size_t count, std::optional<uint32_t> waitMs) {
  SerialTransfer result;
  if (Refused(data, count, result) || count == 0) return result;
  const auto start = Clock::now();
  Pace pace;
  pace.events = POLLOUT;
  pace.total = TotalDeadline(start, timeouts_.writeTotalMultiplier, timeouts_.writeTotalConstant, count);
  pace.wait = WaitDeadline(start, waitMs);
  const auto* in = static_cast<const unsigned char*>(data);
  result = Transfer(pace, count, [&](size_t done) { return ::write(fd_, in + done, count - done); });
  // Only a write that handed over all its bytes goes on to wait for the queue to empty.
  if (result.error != 0 || !result.finished || result.count < count) return result;
  // Complete only once the bytes have left the host; a caller's wait that
  // runs out first abandons the write like one still in progress.
  auto end = Earliest(pace.total, pace.wait);
  // If the write time-out ends this wait first, the write still counts as finished with its full
  // count.
  if (!WaitUntilSent(fd_, end) && pace.wait && end == pace.wait) result.finished = false;
  return result;
}

Result<> SerialPort::Flush() {
  if (fd_ < 0) return SystemError{EBADF, "tcflush"};
  // Bytes written to a pseudo-terminal are already with the peer, yet an
  // output flush there would take them back from it; only input is dropped.
  if (::tcflush(fd_, pseudo_ ? TCIFLUSH : TCIOFLUSH) != 0) return SystemError{errno, "tcflush"};
  return Done{};
}

Result<> SerialPort::SetBreak() {
  if (fd_ < 0) return SystemError{EBADF, "ioctl"};
  if (pseudo_) {
    unsigned char zero = 0;
    // The bound keeps a peer that does not read from blocking the break for good. The count
    // decides: a byte not taken, with no errno to report, becomes ETIMEDOUT.
    SerialTransfer sent = Write(&zero, 1, 5000);
    if (sent.count != 1) return SystemError{sent.error ? sent.error : ETIMEDOUT, "write"};
  } else if (::ioctl(fd_, TIOCSBRK) != 0) {
    return SystemError{errno, "ioctl"};
  }
  ++breaks_;
  inBreak_ = true;
  breakStart_ = TickCount();
  Trace("break set");
  return Done{};
}

Result<> SerialPort::ClearBreak() {
  if (fd_ < 0) return SystemError{EBADF, "ioctl"};
  // When the host refuses, inBreak_ stays set, so Close tries the clearing once more.
  if (!pseudo_ && ::ioctl(fd_, TIOCCBRK) != 0) return SystemError{errno, "ioctl"};
  // The unsigned difference stays right when the count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
  uint32_t held = TickCount() - breakStart_;
  inBreak_ = false;
  Trace("break clear " + std::to_string(held));
  return Done{};
}

void SerialPort::Trace(const std::string& line) const {
  auto file = Setting("SerialTrace").value();
  if (!file || file->empty()) return;
  // Opened in append mode for each line, so several ports can write to one file without wiping
  // each other's lines.
  std::ofstream out(*file, std::ios::app);
  out << line << '\n';
}

}  // namespace Host
