// Collects what the process writes to its standard output or standard error
// while a capture lives: the file descriptor is redirected into a temporary
// file and put back when the capture ends. Works on the descriptor, so it
// sees what the stdio stream, the C++ streams and plain write() send there,
// and it works inside a death-test child too.
#pragma once

#include <cstdio>
#include <string>

namespace testsupport {

class OutputCapture {
 public:
  // stream: stdout or stderr.
  explicit OutputCapture(std::FILE* stream = stderr);
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  // Everything written since the capture began.
  std::string text();

 private:
  std::FILE* stream_;
  std::FILE* file_;
  int descriptor_;
  int saved_;
};

}  // namespace testsupport
