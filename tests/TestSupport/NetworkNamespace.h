// For the tests that talk to Linux's own network stack over a TUN or TAP
// device: shell commands, and this test program run again inside a network
// namespace of its own (unshare -rn), where it may make and configure
// devices that reach nothing outside.
#pragma once

#include <string>

namespace testsupport {

// Runs a shell command, its output and errors kept in `output`; its exit
// status (-1 when it did not end by itself).
int RunShellCommand(const std::string& command, std::string* output);

struct NamespaceRun {
  bool available = false;  // false: no namespace could be had (`output` says why)
  int status = -1;
  std::string output;
};

// Runs this program again in a namespace of its own, with `variable` set
// in its environment (so that it knows it is inside) and the cases the
// gtest filter names.
NamespaceRun RunSelfInNetworkNamespace(const std::string& variable, const std::string& filter);

}  // namespace testsupport
