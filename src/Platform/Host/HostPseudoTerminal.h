// A pseudo-terminal that stands for a serial port of the device: this
// program holds the master side, and a desktop program opens the slave by
// its path as it would a serial line.
//
// The slave is set to raw mode and one descriptor of it stays open for the
// terminal's whole life, so a program that closes and reopens the line does
// not hang the master up, and the raw settings hold between its openings.
#pragma once

#include <cstdint>
#include <string>

namespace Host {

class PseudoTerminal {
 public:
  // Opens a new terminal; Ok() is false (with the reason in Error()) when
  // the host has none to give.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  bool Ok() const { return master_ >= 0; }
  const std::string& Error() const { return error_; }
  const std::string& SlavePath() const { return slavePath_; }

  // The next byte the far end wrote, waiting at most `waitMs` milliseconds
  // for one; false when none came.
  bool Read(uint8_t& byte, int waitMs);
  // Writes the byte, waiting while the far end's buffer is full; a byte
  // that cannot be written (no reader for a long while) is dropped, as a
  // serial line drops what nobody listens to.
  void Write(uint8_t byte);

  // Whether a process other than this one, running a program of the same
  // file name with `linkPath` among its arguments, holds the master of the
  // terminal whose slave is at `slavePath` (a "/dev/pts/N" path): whether
  // a link at `linkPath` to that terminal is another live run's. A killed
  // run's terminal number is soon given to some other program's terminal,
  // so the slave's existence alone cannot tell. Answers whether the slave
  // exists when the host's process table cannot be read.
  static bool HeldByAnotherRun(const std::string& slavePath, const std::string& linkPath);

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
  std::string error_;
};

}  // namespace Host
