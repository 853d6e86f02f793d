/*
 * Remembers the first flush error in a static until FinishStandardOutput reports and clears it.
 */
#include "Platform/Host/HostConsole.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Host {
namespace {

int firstFailure = 0;

}  // namespace

void FlushStandardOutput() {
  errno = 0;
  // A later failure does not replace the first reason.
  if (std::fflush(stdout) != 0 && firstFailure == 0) firstFailure = errno;
}

int FinishStandardOutput() {
  FlushStandardOutput();
  int error = firstFailure;
  firstFailure = 0;
  // The stream's error flag also catches writes that failed in flushes made elsewhere, whose errno
  // is gone.
  if (error == 0 && !std::ferror(stdout)) return 0;
  // Without this the sticky flag would make the next call report the same loss again.
  std::clearerr(stdout);
  return error != 0 ? error : EIO;
}

bool StandardOutputWritten(const char* program) {
  int error = FinishStandardOutput();
  if (error == 0) return true;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program, std::strerror(error));
  return false;
}

}  // namespace Host
