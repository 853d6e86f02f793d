// Several links in one process, one after another (a library, a system
// link that stops before writing, the library again, a package link that
// writes its package, twice): each
// answers exactly what Knotter answers in a fresh process, its status, its
// output and error text and the bytes it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../Shared/InProcessRun.h"
#include <algorithm>

#include "LinkerInputs.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"

namespace {

namespace fs = std::filesystem;

struct Step {
  std::vector<std::string> args;
  const char* output;  // the file the step writes, when it succeeds
};

struct Answer {
  int status = -1;
  std::string out;
  std::string err;
  std::string written;  // the output file's bytes, "(none)" when there is none
};

class KnotterRunsInOneProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"System.x", "Mail.x"}) fs::copy_file(classFixture(name), dir / name);
    // Mail's contents object with its dates set, so that every link writes
    // the same bytes whatever the clock says.
    ObjectFileWriter writer("Mail");
    std::vector<uint8_t> dated(kContentsObjectSize);
    const uint8_t dates[16] = {0, 0, 0xC9, 0x58, 0, 0, 0x27, 0x10, 0, 0, 0xC9, 0x58, 0, 0, 0x27, 0x10};
    std::copy(std::begin(dates), std::end(dates), dated.begin());
    DefinedObjectDescriptor* contents =
        writer.addObject(writer.classNamed("System", "SoftwarePackageContents"), "Main.contents", dated);
    writer.addIndexical("iMailbox", contents);
    writer.write(dir / "contents.x");
    // The system's own contents object, for a system image of it alone.
    ObjectFileWriter system("System");
    addMailContents(system);
    system.write(dir / "system.x");
  }
  std::string Written(const Step& step) {
    return fs::exists(dir / step.output) ? testsupport::ReadFile(dir / step.output) : "(none)";
  }
  Answer RunHere(const Step& step) {
    fs::remove(dir / step.output);
    std::vector<std::string> words = {"Knotter"};
    words.insert(words.end(), step.args.begin(), step.args.end());
    const fs::path previous = fs::current_path();
    fs::current_path(dir.path());
    testsupport::RunOutcome r = testsupport::runInProcess(linkMain, words);
    fs::current_path(previous);
    return {r.status, r.out, r.err, Written(step)};
  }
  Answer RunFresh(const Step& step) {
    fs::remove(dir / step.output);
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    testsupport::RunResult r = testsupport::RunProgram(testsupport::ProgramPath("Knotter"), step.args, options);
    return {r.status, r.out, r.err, Written(step)};
  }
  testsupport::TempDir dir;
};

TEST_F(KnotterRunsInOneProcess, EachLinkAnswersAsInAFreshProcess) {
  const Step steps[] = {
      {{"-library", "-o", "lib.x", "Mail.x"}, "lib.x"},
      {{"-output-elf", "-system", "-o", "s.o", "System.x", "system.x"}, "s.o"},
      {{"-library", "-o", "lib.x", "Mail.x"}, "lib.x"},
      {{"-output-little-endian", "-output-elf", "-package", "Mail", "-op", "Mail.pkg", "-o", "m.o", "System.x",
        "Mail.x", "contents.x"},
       "Mail.pkg"},
      {{"-output-little-endian", "-output-elf", "-package", "Mail", "-op", "Mail.pkg", "-o", "m.o", "System.x",
        "Mail.x", "contents.x"},
       "Mail.pkg"},
  };
  std::vector<Answer> inProcess;
  for (const Step& step : steps) inProcess.push_back(RunHere(step));
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    const Answer fresh = RunFresh(steps[i]);
    EXPECT_EQ(inProcess[i].status, fresh.status);
    EXPECT_EQ(inProcess[i].out, fresh.out);
    EXPECT_EQ(inProcess[i].err, fresh.err);
    EXPECT_EQ(inProcess[i].written, fresh.written);
  }
  EXPECT_EQ(inProcess[0].status, 0) << inProcess[0].err;
  EXPECT_NE(inProcess[0].written, "(none)");
  EXPECT_EQ(inProcess[1].status, 0) << inProcess[1].err;
  EXPECT_NE(inProcess[1].written, "(none)");
  EXPECT_EQ(inProcess[2].written, inProcess[0].written);
  EXPECT_EQ(inProcess[3].status, 0) << inProcess[3].err;
  EXPECT_NE(inProcess[3].written, "(none)");
  EXPECT_EQ(inProcess[4].written, inProcess[3].written) << "the same inputs link to the same bytes";
}

}  // namespace
