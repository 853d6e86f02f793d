// The tool foundation reads compiled files and answers its questions within
// a tool run (ToolRun): its error flag, its input stack and the depth of its
// class searches live there. The library makes one such run around every
// call into the foundation. A fatal error of the foundation ends a tool's
// process; here it ends the call instead, as a failure, so that a damaged
// symbol file never takes the host down with it.
#pragma once

#include <memory>

class ToolRun;

class PeerglassToolScope {
 public:
  PeerglassToolScope();
  ~PeerglassToolScope();
  PeerglassToolScope(const PeerglassToolScope&) = delete;
  PeerglassToolScope& operator=(const PeerglassToolScope&) = delete;

  // Runs the work within the scope's run: false when the foundation
  // reported an error or stopped with a fatal one.
  template <class Work>
  bool run(Work work) {
    try {
      work();
    } catch (const FatalEnding&) {
      return false;
    }
    return !errorReported();
  }

 private:
  struct FatalEnding {};
  [[noreturn]] static void endByThrowing(int status);
  bool errorReported() const;

  std::unique_ptr<ToolRun> toolRun;
};
