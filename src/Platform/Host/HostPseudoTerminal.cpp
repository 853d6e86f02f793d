#include "Platform/Host/HostPseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace Host {

namespace {

// How long a write waits for the far end to drain its side.
constexpr int kWriteWaitMs = 2000;

// The terminal number a master descriptor `fd` of `process` serves (its
// "tty-index" line), or -1 when `fd` is no terminal master.
long MasterIndex(const std::filesystem::path& process, const std::string& fd) {
  std::error_code failed;
  const std::filesystem::path opened = std::filesystem::read_symlink(process / "fd" / fd, failed);
  if (failed || (opened != "/dev/ptmx" && opened != "/dev/pts/ptmx")) return -1;
  std::ifstream info(process / "fdinfo" / fd);
  std::string line;
  while (std::getline(info, line))
    if (line.starts_with("tty-index:")) return std::strtol(line.c_str() + 10, nullptr, 10);
  return -1;
}

// Whether one of the arguments `process` was started with names `path`
// (an absolute, normal path), read from the process's own folder.
bool NamesPath(const std::filesystem::path& process, const std::filesystem::path& path) {
  std::error_code failed;
  const std::filesystem::path folder = std::filesystem::read_symlink(process / "cwd", failed);
  if (failed) return false;
  std::ifstream command(process / "cmdline", std::ios::binary);
  std::string argument;
  while (std::getline(command, argument, '\0'))
    if (!argument.empty() && (folder / argument).lexically_normal() == path) return true;
  return false;
}

// Whether `process` holds the master of terminal `index`.
bool HoldsMaster(const std::filesystem::path& process, long index) {
  std::error_code gone;
  std::filesystem::directory_iterator fd(process / "fd", gone);
  for (; !gone && fd != std::filesystem::directory_iterator(); fd.increment(gone))
    if (MasterIndex(process, fd->path().filename().string()) == index) return true;
  return false;
}

}  // namespace

bool PseudoTerminal::HeldByAnotherRun(const std::string& slavePath, const std::string& linkPath) {
  std::error_code failed;
  const std::filesystem::path slave(slavePath);
  const std::string number = slave.filename().string();
  char* end = nullptr;
  const long index = std::strtol(number.c_str(), &end, 10);
  std::error_code noSelf, noLink, unknown;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", noSelf);
  const std::filesystem::path link = std::filesystem::absolute(linkPath, noLink).lexically_normal();
  std::filesystem::directory_iterator process("/proc", unknown);
  if (noSelf || noLink || unknown || number.empty() || *end != '\0' || slave.parent_path() != "/dev/pts")
    return std::filesystem::exists(slave, failed);
  const std::string ownPid = std::to_string(::getpid());
  // Processes come and go while the table is read: one that has gone is
  // skipped, never an error.
  for (; !unknown && process != std::filesystem::directory_iterator(); process.increment(unknown)) {
    const std::string pid = process->path().filename().string();
    if (pid == ownPid || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    const std::filesystem::path program = std::filesystem::read_symlink(process->path() / "exe", gone);
    if (gone || program.filename() != self.filename()) continue;
    if (HoldsMaster(process->path(), index) && NamesPath(process->path(), link)) return true;
  }
  // A table that could not be read to its end answers as the host's
  // terminals do.
  return unknown ? std::filesystem::exists(slave, failed) : false;
}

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
