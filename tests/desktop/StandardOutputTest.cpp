// Every kit tool and desk program whose run prints on standard output fails
// when that output is lost (a full disk): the run that succeeds with its
// output collected exits 1 with standard output on /dev/full, says so on
// standard error, and commits none of its files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

const fs::path kFixtures = TAVEL_FIXTURES_DIR;

struct Program {
  const char* name;
  std::vector<std::string> args;
  std::string input;
  int status;              // of the run with its output collected
  const char* written;     // a file the run writes, which the failed run must not leave; or ""
};

class StandardOutputTest : public ::testing::Test {
 protected:
  RunResult Run(const Program& program, const std::string& outputFile) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}, {"TAVEL_REGISTRY", dir / "registry"},
                   {"TMPDIR", dir.path().string()}};
    options.input = program.input;
    options.outputFile = outputFile;
    return testsupport::RunProgram(testsupport::ProgramPath(program.name), program.args, options);
  }
  testsupport::TempDir dir;
};

TEST_F(StandardOutputTest, LostOutputIsAFailedRun) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  const std::string systemClasses = (kFixtures / "Linker" / "System.cdef").string();
  const std::string package = (kFixtures / "FrozenPackages" / "everyAttribute.pkg").string();
  // The linker's input, compiled first.
  RunResult compiled = Run({"Kindsmith", {"-package", "System", "-builtin", "-o", "System.x", systemClasses}, "", 0, ""}, "");
  ASSERT_EQ(compiled.status, 0) << compiled.err;

  const Program programs[] = {
      {"Kindsmith", {"-p", "-package", "System", "-builtin", "-o", "again.x", systemClasses}, "", 0, "again.x"},
      {"Thingsmith", {"-h"}, "", 0, ""},
      {"Knotter", {"-p", "-library", "-o", "lib.x", "System.x"}, "", 0, "lib.x"},
      {"Parcelwright", {"-h"}, "", 0, ""},
      {"Icepeek", {package}, "", 0, ""},
      {"Icepeek", {"-h"}, "", 0, ""},
      {"Treeplant", {"made\\here"}, "", 0, ""},
      {"Crtail", {"-h"}, "", 0, ""},
      {"Lftail", {"-h"}, "", 0, ""},
      // Its status after a normal end is its own; its lines go to standard output.
      {"Dockhand", {}, "quit\n", -1, ""},
  };
  for (const Program& program : programs) {
    std::string what = std::string(program.name) + " " + (program.args.empty() ? "" : program.args[0]);
    RunResult collected = Run(program, "");
    if (program.status >= 0) {
      EXPECT_EQ(collected.status, program.status) << what << ": " << collected.err;
    }
    EXPECT_NE(collected.out, "") << what;
    EXPECT_EQ(collected.err.find("write to standard output"), std::string::npos) << what << ": " << collected.err;
    if (*program.written) {
      ASSERT_TRUE(fs::exists(dir / program.written)) << what;
      fs::remove(dir / program.written);
    }
    fs::remove_all(dir / "made");

    RunResult lost = Run(program, "/dev/full");
    EXPECT_EQ(lost.status, 1) << what << ": " << lost.err;
    EXPECT_NE(lost.err.find("annot write to standard output: "), std::string::npos)
        << what << ": " << lost.err;
    if (*program.written) {
      EXPECT_FALSE(fs::exists(dir / program.written)) << what;
    }
  }
}

// Wirefeed says everything on standard error: a lost standard output
// changes nothing.
TEST_F(StandardOutputTest, WirefeedPrintsNothingThere) {
  const Program wirefeed{"Wirefeed", {}, "", 1, ""};
  RunResult collected = Run(wirefeed, "");
  EXPECT_EQ(collected.out, "");
  RunResult lost = Run(wirefeed, "/dev/full");
  EXPECT_EQ(lost.status, collected.status);
  EXPECT_EQ(lost.err, collected.err);
}

}  // namespace
