// Several kit runs in one process, one after another (a class compile, an
// object compile, a failing and then a succeeding class compile of the same
// file): each answers exactly what the program answers in a fresh process,
// its status, its output and error text and the bytes it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ClassCompiler/ClassCompilerDriver.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"

namespace {

using namespace objectcompilertest;

struct Step {
  const char* program;
  std::vector<std::string> args;
  const char* output;  // the file the step writes, when it succeeds
};

struct Answer {
  int status = -1;
  std::string out;
  std::string err;
  std::string written;  // the output file's bytes, "(none)" when there is none
};

// Each run starts without the file it writes; what it wrote stays for the
// steps after it that read it.
std::string writtenBy(const Step& step) {
  return fs::exists(step.output) ? testsupport::ReadFile(step.output) : "(none)";
}

Answer runHere(const Step& step) {
  fs::remove(step.output);
  std::vector<std::string> words = {step.program};
  words.insert(words.end(), step.args.begin(), step.args.end());
  RunOutcome r = runInProcess(std::string(step.program) == "Kindsmith" ? runClassCompiler : runObjectCompiler, words);
  return {r.status, r.out, r.err, writtenBy(step)};
}

Answer runFresh(const Step& step) {
  fs::remove(step.output);
  testsupport::RunOptions options;
  options.directory = fs::current_path().string();
  testsupport::RunResult r = testsupport::RunProgram(testsupport::ProgramPath(step.program), step.args, options);
  return {r.status, r.out, r.err, writtenBy(step)};
}

TEST(RunsInOneProcess, EachRunAnswersAsInAFreshProcess) {
  const std::string classes = compiledClasses().string();
  InDirectory here;
  fs::copy_file(kFixtures / "classes" / "Object.cdef", here.path("Object.cdef"));
  // With BREAK defined the file stops at its #error; a run that kept the
  // symbol of the run before would stop there too.
  here.write("Shape.cdef",
             "#ifdef BREAK\n#error broken on purpose\n#endif\nread \"Object.cdef\";\n"
             "define class Shape;\n  inherits from Object;\n  field sides: Unsigned;\nend class;\n");
  here.write("a.odef", std::string(kReadClasses) + "instance HasUnsigned v;\n  value: 7;\nend instance;\n");
  const Step steps[] = {
      {"Kindsmith", {"-package", "Demo", "Object.cdef"}, "Object.cdef.x"},
      {"Thingsmith", {"-package", "Demo", "-I", classes, "a.odef"}, "a.odef.x"},
      {"Kindsmith", {"-package", "Demo", "-DBREAK", "-w0", "Shape.cdef"}, "Shape.cdef.x"},
      {"Kindsmith", {"-package", "Demo", "Shape.cdef"}, "Shape.cdef.x"},
  };
  std::vector<Answer> inProcess;
  for (const Step& step : steps) inProcess.push_back(runHere(step));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(std::string(steps[i].program) + " step " + std::to_string(i));
    const Answer fresh = runFresh(steps[i]);
    EXPECT_EQ(inProcess[i].status, fresh.status);
    EXPECT_EQ(inProcess[i].out, fresh.out);
    EXPECT_EQ(inProcess[i].err, fresh.err);
    EXPECT_EQ(inProcess[i].written, fresh.written);
  }
  EXPECT_EQ(inProcess[2].status, 1);
  EXPECT_NE(inProcess[2].err.find("broken on purpose"), std::string::npos) << inProcess[2].err;
  EXPECT_EQ(inProcess[2].written, "(none)");
  EXPECT_EQ(inProcess[3].status, 0) << inProcess[3].err;
  EXPECT_NE(inProcess[1].written, "(none)");
}

}  // namespace
