/*
 * Runs gdb as a child process with a pipe to its input and another from its output, and talks to
 * it in lines of text. Command writes one line and reads until a result record, which starts with
 * "^"; "*stopped" records met on the way go into stops_, where Continue and Step look for them.
 * The order matters: a command is answered before the next is sent, so a result belongs to the
 * latest command. ReadLine keeps bytes beyond the current line in pending_ for the next call.
 */
#include "Platform/Host/Ide/IdeStandInGdb.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace Ide {

namespace {

uint32_t MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return uint32_t(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

bool WriteAll(int descriptor, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    // A pipe may take only part of the text, so the loop goes on from the bytes already written.
    const ssize_t now = write(descriptor, text.data() + written, text.size() - written);
    if (now < 0 && errno == EINTR) continue;
    if (now <= 0) return false;
    written += size_t(now);
  }
  return true;
}

}  // namespace

std::unique_ptr<GdbSession> GdbSession::Attach(pid_t pid, const std::vector<std::string>& setup) {
  int in[2], out[2];
  if (pipe(in) != 0) return nullptr;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return nullptr;
  }
  const pid_t gdb = fork();
  if (gdb < 0) {
    for (int descriptor : {in[0], in[1], out[0], out[1]}) close(descriptor);
    return nullptr;
  }
  if (gdb == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    // Error output shares the pipe; Command skips lines that are neither results nor stops.
    dup2(out[1], 2);
    for (int descriptor : {in[0], in[1], out[0], out[1]}) close(descriptor);
    execlp("gdb", "gdb", "--interpreter=mi2", "-nx", "-q", static_cast<char*>(nullptr));
    // Reached only when gdb could not be executed; _exit leaves the exit handlers and stdio
    // buffers copied from the parent alone.
    _exit(127);
  }
  close(in[0]);
  // While the parent held this write end, reading would never report the end of gdb's output.
  close(out[1]);
  // From here on the session owns gdb and both pipe ends, so each early return below ends gdb
  // through the destructor.
  std::unique_ptr<GdbSession> session(new GdbSession(gdb, in[1], out[0]));
  // The prompt of a started gdb, then the setup and the attachment.
  if (session->Command("-gdb-version").rfind("^done", 0) != 0) return nullptr;
  for (const std::string& line : setup)
    if (session->Command("-interpreter-exec console \"" + line + "\"").rfind("^done", 0) != 0) return nullptr;
  if (session->Command("-target-attach " + std::to_string(pid)).rfind("^done", 0) != 0) return nullptr;
  return session;
}

GdbSession::~GdbSession() {
  Command("-target-detach", 10000);
  Command("-gdb-exit", 10000);
  close(toGdb_);
  close(fromGdb_);
  // gdb ends at its exit or at the end of its input; it is never left behind.
  for (int i = 0; i < 100; ++i) {
    // About two seconds in all, 100 tries 20 ms apart, before gdb is killed; waitpid also reaps
    // it, so no zombie stays.
    if (waitpid(gdb_, nullptr, WNOHANG) == gdb_) return;
    usleep(20000);
  }
  kill(gdb_, SIGKILL);
  waitpid(gdb_, nullptr, 0);
}

bool GdbSession::ReadLine(std::string& line, uint32_t waitMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Buffered lines are served before the time is checked, so even a wait of 0 returns a line
    // that has already arrived.
    if (const size_t end = pending_.find('\n'); end != std::string::npos) {
      line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, end + 1);
      return true;
    }
    const uint32_t spent = MillisecondsSince(start);
    if (spent >= waitMilliseconds) return false;
    pollfd readable{fromGdb_, POLLIN, 0};
    const int ready = poll(&readable, 1, int(waitMilliseconds - spent));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[4096];
    const ssize_t got = read(fromGdb_, buffer, sizeof buffer);
    if (got <= 0) return false;  // gdb has ended
    pending_.append(buffer, size_t(got));
  }
}

std::string GdbSession::Command(const std::string& command, uint32_t waitMilliseconds) {
  if (!WriteAll(toGdb_, command + "\n")) return "";
  const auto start = std::chrono::steady_clock::now();
  std::string line;
  // The wait covers the whole command, not each line. The min keeps the unsigned difference from
  // wrapping: with a wait of 100 and 130 ms spent it gives 0, not 4294967266.
  while (ReadLine(line, waitMilliseconds - std::min(waitMilliseconds, MillisecondsSince(start)))) {
    if (line.rfind("*stopped", 0) == 0) stops_.push_back(line);
    if (line.rfind('^', 0) == 0) return line;
  }
  return "";
}

std::string GdbSession::WaitForStop(uint32_t waitMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  // Only a stop recorded after this point counts; older ones remain in stops_.
  const size_t before = stops_.size();
  std::string line;
  while (stops_.size() == before &&
         ReadLine(line, waitMilliseconds - std::min(waitMilliseconds, MillisecondsSince(start))))
    if (line.rfind("*stopped", 0) == 0) stops_.push_back(line);
  return stops_.size() > before ? stops_.back() : "";
}

std::string GdbSession::Continue(uint32_t waitMilliseconds) {
  const size_t before = stops_.size();
  if (Command("-exec-continue", waitMilliseconds) != "^running") return "";
  // The stop may already have been read by Command, and waiting then would miss it and look for
  // another.
  return stops_.size() > before ? stops_.back() : WaitForStop(waitMilliseconds);
}

bool GdbSession::WithoutSource(const std::string& stop) const {
  // Only a finished step may be stepped on from; a breakpoint, signal or exit is reported wherever
  // it happened.
  if (stop.find("reason=\"end-stepping-range\"") == std::string::npos) return false;
  const size_t frame = stop.find("frame={");
  if (frame == std::string::npos) return false;
  // The texts are sought from the frame onwards, so that fields before it cannot match.
  const std::string where = stop.substr(frame);
  for (const std::string& text : withoutSource_)
    if (where.find(text) != std::string::npos) return true;
  return false;
}

std::string GdbSession::Step(uint32_t waitMilliseconds) {
  // Bounded: a step that never leaves code without source ends there.
  std::string stop;
  for (int steps = 0; steps < 1000; ++steps) {
    const size_t before = stops_.size();
    if (Command("-exec-step", waitMilliseconds) != "^running") return "";
    stop = stops_.size() > before ? stops_.back() : WaitForStop(waitMilliseconds);
    // An empty stop means the wait ran out, which is handed on as it is. The wait applies afresh
    // to each round.
    if (stop.empty() || !WithoutSource(stop)) return stop;
  }
  return stop;
}

}  // namespace Ide
