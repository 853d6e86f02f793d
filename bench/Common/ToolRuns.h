// For benchmarks that time whole runs of the kit's programs: the median of
// a few wall times, a scratch folder for the inputs they write, removed
// with everything in it when the benchmark ends, and a run of a program in
// a folder.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace tool_runs {

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class ScratchDirectory {
 public:
  // `name` becomes part of the folder's name under /tmp.
  explicit ScratchDirectory(const std::string& name) {
    std::string pattern = "/tmp/" + name + "-XXXXXX";
    if (const char* made = mkdtemp(pattern.data())) path = made;
  }
  ~ScratchDirectory() {
    if (!path.empty()) std::filesystem::remove_all(path);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  std::filesystem::path path;
};

// Runs `program` with `arguments` in `directory`; answers its exit status
// (-1 when it did not exit, 126 when the folder could not be entered, 127
// when the program could not be started).
inline int RunProgramIn(const std::filesystem::path& directory, const std::string& program,
                        std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string name = program;
  argv.push_back(name.data());
  for (std::string& word : arguments) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tool_runs
