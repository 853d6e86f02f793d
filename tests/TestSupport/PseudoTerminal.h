// A pseudo-terminal for end-to-end tests of programs that talk over a serial
// line: the program opens the slave by its path, the test's peer talks on the
// master side.
//
// The fixture keeps a descriptor of the slave open for its whole life, so the
// master never sees the hang-up (EIO) of a program closing and reopening the
// line, and so that the line settings the program chose stay readable here.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

class PseudoTerminal {
 public:
  PseudoTerminal();  // the slave starts in raw mode, so nothing is echoed
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int Master() const { return master_; }
  const std::string& SlavePath() const { return slavePath_; }

  // The output speed now set on the line, in bits per second (0 if unknown).
  uint32_t LineSpeed() const;

  // Writes all of `bytes` to the master; answers false on failure.
  bool Send(const std::string& bytes) const;

  // Reads what arrives at the master until `count` bytes came or `ms`
  // milliseconds passed without them.
  std::string Receive(size_t count, int ms) const;

  // Closes the master, as a peer that goes away: the program's side of the
  // line hangs up (reads end, writes fail). Master() is -1 afterwards.
  void HangUp();

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

}  // namespace testsupport
