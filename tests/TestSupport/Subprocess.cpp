#include "TestSupport/Subprocess.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <future>
#include <map>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testsupport {
namespace {

void CheckedPipe(int fds[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

using OutputObserver = std::function<void(const std::string& outSoFar)>;

// Feeds `input` and collects both outputs without letting either pipe fill
// up; `observe` sees standard output each time it grew.
void Pump(int inFd, const std::string& input, int outFd, int errFd, RunResult& result,
          const OutputObserver& observe) {
  size_t written = 0;
  if (input.empty() && inFd >= 0) {
    ::close(inFd);
    inFd = -1;
  }
  char buffer[4096];
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    int outIndex = -1, errIndex = -1, inIndex = -1;
    if (outFd >= 0) { outIndex = n; fds[n++] = {outFd, POLLIN, 0}; }
    if (errFd >= 0) { errIndex = n; fds[n++] = {errFd, POLLIN, 0}; }
    if (inFd >= 0) { inIndex = n; fds[n++] = {inFd, POLLOUT, 0}; }
    if (::poll(fds, n, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    auto drain = [&](int index, int& fd, std::string& into) {
      if (index < 0 || !fds[index].revents) return;
      ssize_t got = ::read(fd, buffer, sizeof buffer);
      if (got > 0) {
        into.append(buffer, static_cast<size_t>(got));
      } else {
        ::close(fd);
        fd = -1;
      }
    };
    const size_t outBefore = result.out.size();
    drain(outIndex, outFd, result.out);
    drain(errIndex, errFd, result.err);
    if (observe && result.out.size() != outBefore) observe(result.out);
    if (inIndex >= 0 && fds[inIndex].revents) {
      ssize_t put = ::write(inFd, input.data() + written, input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      if (put <= 0 || written == input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
  }
  if (inFd >= 0) ::close(inFd);
}

}  // namespace

std::string ProgramPath(const std::string& name) { return std::string(TAVEL_BIN_DIR) + "/" + name; }

namespace {

struct Child {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
};

// Forks and executes the program with its pipes. Everything the child needs
// is prepared before the fork, so the child only calls async-signal-safe
// functions: the tests may run threads (a serial peer) while it starts.
Child Spawn(const std::string& program, const std::vector<std::string>& args, const RunOptions& options) {
  int in[2], out[2], err[2];
  CheckedPipe(in);
  CheckedPipe(out);
  CheckedPipe(err);

  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  std::map<std::string, std::string> environment;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    auto equals = entry.find('=');
    if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
  }
  for (auto& [name, value] : options.env) environment[name] = value;
  std::vector<std::string> entries;
  for (auto& [name, value] : environment) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (auto& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outputFile = -1;
  if (!options.outputFile.empty()) {
    outputFile = ::open(options.outputFile.c_str(), O_WRONLY | O_CLOEXEC);
    if (outputFile < 0) throw std::runtime_error("cannot open " + options.outputFile);
  }

  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(outputFile >= 0 ? outputFile : out[1], 1);
    ::dup2(err[1], 2);
    if (!options.directory.empty() && ::chdir(options.directory.c_str()) != 0) ::_exit(126);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (outputFile >= 0) ::close(outputFile);
  signal(SIGPIPE, SIG_IGN);
  return {pid, in[1], out[0], err[0]};
}

RunResult Collect(const Child& child, const std::string& input, const OutputObserver& observe = {}) {
  RunResult result;
  Pump(child.in, input, child.out, child.err, result, observe);
  int status = 0;
  while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options) {
  return Collect(Spawn(program, args, options), options.input);
}

namespace {

void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (fd >= 0 && done < text.size()) {
    ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
}

}  // namespace

struct StartedProgram::Impl {
  Child child;
  std::string input;
  int typing = -1;  // standard input while the test types it
  std::future<RunResult> result;
  std::mutex mutex;
  std::condition_variable grew;
  std::string outSoFar;
};

StartedProgram::StartedProgram(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
StartedProgram::StartedProgram(StartedProgram&&) noexcept = default;
StartedProgram& StartedProgram::operator=(StartedProgram&&) noexcept = default;

StartedProgram::~StartedProgram() {
  if (!impl_) return;
  EndInput();
  if (impl_->result.valid()) impl_->result.wait();
}

void StartedProgram::Type(const std::string& text) { WriteAll(impl_->typing, text); }

void StartedProgram::EndInput() {
  if (impl_->typing < 0) return;
  ::close(impl_->typing);
  impl_->typing = -1;
}

RunResult StartedProgram::Wait() {
  EndInput();
  return impl_->result.get();
}

bool StartedProgram::WaitForOutput(const std::string& text, int ms, int times) {
  std::unique_lock guard(impl_->mutex);
  return impl_->grew.wait_for(guard, std::chrono::milliseconds(ms), [&] {
    int found = 0;
    for (size_t at = impl_->outSoFar.find(text); at != std::string::npos && found < times;
         at = impl_->outSoFar.find(text, at + 1))
      ++found;
    return found >= times;
  });
}

void StartedProgram::Kill() { ::kill(impl_->child.pid, SIGKILL); }
void StartedProgram::Terminate() { ::kill(impl_->child.pid, SIGTERM); }
int StartedProgram::Pid() const { return int(impl_->child.pid); }

bool StartedProgram::Ended(int ms) {
  return impl_->result.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
}

StartedProgram StartProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options) {
  auto impl = std::make_unique<StartedProgram::Impl>();
  impl->child = Spawn(program, args, options);
  impl->input = options.input;
  if (options.keepInputOpen) {
    std::swap(impl->typing, impl->child.in);
    WriteAll(impl->typing, impl->input);
    impl->input.clear();
  }
  StartedProgram::Impl* raw = impl.get();
  raw->result = std::async(std::launch::async, [raw] {
    return Collect(raw->child, raw->input, [raw](const std::string& out) {
      {
        std::lock_guard guard(raw->mutex);
        raw->outSoFar = out;
      }
      raw->grew.notify_all();
    });
  });
  return StartedProgram(std::move(impl));
}

RunResult RunProgramInFolder(const std::string& name, const std::vector<std::string>& args,
                             const std::string& folder) {
  RunOptions options;
  options.directory = folder;
  options.env = {{"TAVEL_SETTINGS_FILE", folder + "/no-settings"}};
  return RunProgram(ProgramPath(name), args, options);
}

int SpawnWithErrorsInto(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, const std::string& errorsFile) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = environment;
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

}  // namespace testsupport
