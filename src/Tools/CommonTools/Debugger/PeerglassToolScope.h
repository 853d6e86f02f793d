// The tool foundation reads compiled files and answers its questions within
// a tool run (ToolRun): its error flag, its input stack and the depth of its
// class searches live there. The library makes one such run around every
// call into the foundation. A fatal error of the foundation ends a tool's
// process; here it ends the call instead, as a failure, so that a damaged
// symbol file never takes the host down with it.
//
// A run is costly to make: a scope made while another is open (a listing
// that opens one around its whole walk) works within the open one's run,
// and answers for its own work only.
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
    bool before = takeErrorFlag();
    bool ended = false;
    try {
      work();
    } catch (const FatalEnding&) {
      ended = true;
    }
    bool reported = errorReported();
    restoreErrorFlag(before || reported);
    return !ended && !reported;
  }

 private:
  struct FatalEnding {};
  [[noreturn]] static void endByThrowing(int status);
  bool errorReported() const;
  // The run's error flag before the work, cleared for it; and set back.
  bool takeErrorFlag();
  void restoreErrorFlag(bool value);

  std::unique_ptr<ToolRun> ownRun;  // null within an enclosing scope
  ToolRun* toolRun = nullptr;
  PeerglassToolScope* enclosing = nullptr;
};
