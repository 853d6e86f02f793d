#include "Platform/Host/HostPseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Host {

namespace {

// How long a write waits for the far end to drain its side.
constexpr int kWriteWaitMs = 2000;

}  // namespace

PseudoTerminal::PseudoTerminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) {
    error_ = std::string("no pseudo-terminal: ") + std::strerror(errno);
    return;
  }
  char name[128];
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
    error_ = std::string("cannot unlock the pseudo-terminal: ") + std::strerror(errno);
    ::close(master);
    return;
  }
  const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    error_ = std::string(name) + ": " + std::strerror(errno);
    ::close(master);
    return;
  }
  termios line{};
  ::tcgetattr(slave, &line);
  ::cfmakeraw(&line);
  ::tcsetattr(slave, TCSANOW, &line);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  master_ = master;
  slave_ = slave;
  slavePath_ = name;
}

PseudoTerminal::~PseudoTerminal() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
}

bool PseudoTerminal::Read(uint8_t& byte, int waitMs) {
  if (master_ < 0) return false;
  for (;;) {
    const ssize_t got = ::read(master_, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EIO) return false;
    if (waitMs <= 0) return false;
    pollfd ready{master_, POLLIN, 0};
    ::poll(&ready, 1, waitMs);
    waitMs = 0;
  }
}

void PseudoTerminal::Write(uint8_t byte) {
  if (master_ < 0) return;
  for (int waited = 0;;) {
    const ssize_t put = ::write(master_, &byte, 1);
    if (put == 1) return;
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waited < kWriteWaitMs) {
      pollfd ready{master_, POLLOUT, 0};
      ::poll(&ready, 1, 10);
      waited += 10;
      continue;
    }
    return;
  }
}

}  // namespace Host
