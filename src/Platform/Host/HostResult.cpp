/*
 * Joins the caller's place, the failed operation and the text of its errno into one message,
 * prints it to standard error and throws UncheckedResult carrying that same message.
 */
#include "Platform/Host/HostResult.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Host {

void ValueOfFailedResult(const SystemError& error, const char* file, unsigned line) {
  const std::string text = std::string(file) + "(" + std::to_string(line) +
                           "): the value of a failed " + error.operation + " (" + std::strerror(error.number) +
                           ") was asked for";
  std::fprintf(stderr, "Failed check: %s\n", text.c_str());
  throw UncheckedResult(text);
}

}  // namespace Host
