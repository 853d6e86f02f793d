// Running a built program as a subprocess, as end-to-end tests do.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output
  std::string err;  // standard error
};

struct RunOptions {
  std::string directory;                     // working directory, "" for the current one
  std::map<std::string, std::string> env;    // added to (or replacing in) the environment
  std::string input;                         // fed to standard input
  std::string outputFile;                    // when given, standard output goes into this file
                                             // (/dev/full, say) instead of being collected
  // StartProgram only: standard input stays open after `input`, for lines
  // the test types while the program runs (StartedProgram::Type).
  bool keepInputOpen = false;
};

// The path of a deliverable built into the build's bin folder.
std::string ProgramPath(const std::string& name);

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
              const RunOptions& options = {});

// Runs the named deliverable in the folder, pointed at a settings file that
// does not exist there, so that no setting of the user's reaches it.
RunResult RunProgramInFolder(const std::string& name, const std::vector<std::string>& args,
                             const std::string& folder);

// A program started by StartProgram; its input is fed and its output
// collected in the background while the test goes on (with a peer on a
// serial line, say). Destroying it waits for the program to end.
class StartedProgram {
 public:
  struct Impl;
  explicit StartedProgram(std::unique_ptr<Impl> impl);
  StartedProgram(StartedProgram&&) noexcept;
  StartedProgram& operator=(StartedProgram&&) noexcept;
  ~StartedProgram();

  // With keepInputOpen: more standard input, and its end.
  void Type(const std::string& text);
  void EndInput();
  // Ends the input and waits for the program to end; call once.
  RunResult Wait();
  // Waits at most `ms` for the program to end: false while it still runs.
  bool Ended(int ms);
  // Waits at most `ms` until standard output holds `text` (`times` times).
  bool WaitForOutput(const std::string& text, int ms, int times = 1);
  // Ends a program that does not end by itself.
  void Kill();
  // Asks the program to end (SIGTERM), as a service is stopped.
  void Terminate();
  // The program's process id, while it runs.
  int Pid() const;

 private:
  std::unique_ptr<Impl> impl_;
};

// Starts the program as RunProgram does, without waiting for it.
StartedProgram StartProgram(const std::string& program, const std::vector<std::string>& args,
                            const RunOptions& options = {});

// Starts the program with exactly the environment given ("NAME=value"
// lines) and its standard error into the file, leaving the rest to the
// caller (it waits for the process itself). The process id, or -1.
int SpawnWithErrorsInto(const std::string& program, const std::vector<std::string>& args,
                        const std::vector<std::string>& environment, const std::string& errorsFile);

}  // namespace testsupport
