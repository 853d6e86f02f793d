/*
 * Runs shell commands through popen and uses that to start this executable again under unshare,
 * after a trial run has shown that a namespace can be made.
 */
#include "TestSupport/NetworkNamespace.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace testsupport {

int RunShellCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), int(buffer.size()), pipe) != nullptr) *output += buffer.data();
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

NamespaceRun RunSelfInNetworkNamespace(const std::string& variable, const std::string& filter) {
  NamespaceRun run;
  if (RunShellCommand("unshare -rn true", &run.output) != 0) {
    run.output = "no network namespace: " + run.output;
    return run;
  }
  run.output.clear();
  char self[4096] = {};
  // Resolved here, since inside the shell command /proc/self/exe would name another program;
  // readlink adds no terminator, so the zeroed buffer keeps one byte spare.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  run.available = true;
  if (n <= 0) {
    run.output = "this program's path is not to be had";
    return run;
  }
  run.status = RunShellCommand(variable + "=1 unshare -rn " + self + " --gtest_filter='" + filter + "'", &run.output);
  return run;
}

}  // namespace testsupport
