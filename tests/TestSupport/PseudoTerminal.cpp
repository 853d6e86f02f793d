/*
 * Opens a master and slave pair, puts the line in raw mode and moves bytes over the master with
 * loops that cope with partial transfers. The speed is read through the slave descriptor held
 * here, because the settings belong to the terminal and show what another process set on it. The
 * object owns both descriptors; a master closed early is marked with -1 so that the destructor
 * leaves it alone.
 */
#include "TestSupport/PseudoTerminal.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace testsupport {
namespace {

// speed_t holds codes that need not equal the rate: on Linux B9600 is 13, which gives 9600 here.
uint32_t BitsPerSecond(speed_t code) {
  struct Pair { speed_t code; uint32_t bits; };
  static const Pair table[] = {
      {B110, 110},     {B300, 300},     {B600, 600},       {B1200, 1200},     {B2400, 2400},
      {B4800, 4800},   {B9600, 9600},   {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
      {B115200, 115200}, {B230400, 230400}};
  for (const Pair& p : table)
    if (p.code == code) return p.bits;
  return 0;
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0) throw std::runtime_error("posix_openpt failed");
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  // The slave cannot be opened until the master has been unlocked.
  if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) throw std::runtime_error("unlockpt failed");
  char name[128];
  if (::ptsname_r(master_, name, sizeof name) != 0) throw std::runtime_error("ptsname failed");
  slavePath_ = name;
  slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_ < 0) throw std::runtime_error("cannot open the slave");
  termios line{};
  ::tcgetattr(slave_, &line);
  ::cfmakeraw(&line);
  ::tcsetattr(slave_, TCSANOW, &line);
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

uint32_t PseudoTerminal::LineSpeed() const {
  termios line{};
  if (::tcgetattr(slave_, &line) != 0) return 0;
  return BitsPerSecond(::cfgetospeed(&line));
}

bool PseudoTerminal::Send(const std::string& bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::string PseudoTerminal::Receive(size_t count, int ms) const {
  std::string got;
  // Fixed once, so bytes that trickle in do not extend the wait.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (got.size() < count) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd watch{master_, POLLIN, 0};
    if (::poll(&watch, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    // Asks for no more than is missing, so surplus bytes stay for the next call: with count 10 and
    // 7 received, at most 3.
    ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got;
}

void PseudoTerminal::HangUp() {
  if (master_ < 0) return;
  ::close(master_);
  master_ = -1;
}

}  // namespace testsupport
