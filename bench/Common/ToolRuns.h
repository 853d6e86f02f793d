// For benchmarks that time whole runs of the kit's programs: the median of
// a few wall times, and a scratch folder for the inputs they write, removed
// with everything in it when the benchmark ends.
#pragma once

#include <stdlib.h>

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

}  // namespace tool_runs
