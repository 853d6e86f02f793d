/*
 * Starts child programs with posix_spawn and finds this program's own path through /proc.
 */
#include "Platform/Host/HostProcess.h"

#include <spawn.h>
#include <unistd.h>

#include <climits>

extern char** environ;

namespace Host {

Result<pid_t> SpawnProcess(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers borrow the strings in `words`, so it must be complete before they are taken and
  // must outlive the spawn call.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) return SystemError{error, "posix_spawn"};
  return pid;
}

std::string ProgramPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink writes no terminating zero, so the length bounds the string.
  if (length <= 0) return "";
  return std::string(path, size_t(length));
}

}  // namespace Host
