// The stand-in IDE's debugging session: Debian's gdb, driven through its
// machine interface, attached to a running program. The stand-in debugger
// steps through it; what gdb reported at each stop is kept for the caller.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Ide {

class GdbSession {
 public:
  // Starts gdb on the process, which it stops; the setup commands (gdb's
  // command language, each one line) run before the attachment. Null when
  // gdb cannot be started or cannot attach.
  static std::unique_ptr<GdbSession> Attach(pid_t pid, const std::vector<std::string>& setup = {});
  // Lets the program go on and ends gdb.
  ~GdbSession();
  GdbSession(const GdbSession&) = delete;
  GdbSession& operator=(const GdbSession&) = delete;

  // One machine-interface command: its result record ("^done...",
  // "^running", "^error,msg=..."); "" when gdb has ended or said nothing
  // within `waitMilliseconds`.
  std::string Command(const std::string& command, uint32_t waitMilliseconds = 60000);
  // Runs the program until it stops; the "*stopped" record, "" when none
  // came within the wait.
  std::string Continue(uint32_t waitMilliseconds = 60000);
  // A step into the next line (or to the program's own next stop); the
  // "*stopped" record, "" when it did not stop within the wait. A step that
  // ends in code without source (below) steps on, as an IDE does that has
  // only the source of the code it debugs; a stop on a signal ends it
  // wherever it is.
  std::string Step(uint32_t waitMilliseconds = 60000);
  // The code that has no source for the session: a stop whose file or
  // function holds one of the texts.
  void SetWithoutSource(std::vector<std::string> texts) { withoutSource_ = std::move(texts); }
  // Every "*stopped" record so far, in order.
  const std::vector<std::string>& Stops() const { return stops_; }

 private:
  GdbSession(pid_t gdb, int toGdb, int fromGdb) : gdb_(gdb), toGdb_(toGdb), fromGdb_(fromGdb) {}
  // The next line gdb writes; false when none came within the wait.
  bool ReadLine(std::string& line, uint32_t waitMilliseconds);
  std::string WaitForStop(uint32_t waitMilliseconds);

  pid_t gdb_;
  int toGdb_, fromGdb_;
  bool WithoutSource(const std::string& stop) const;

  std::string pending_;
  std::vector<std::string> withoutSource_;
  std::vector<std::string> stops_;
};

}  // namespace Ide
