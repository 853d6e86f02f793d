// Parcelwright's command line, the shared-library targets, packages back to
// back and progress lines, in the test's own process (each in a tool run of
// its own); and the program itself where a fatal error ends it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PackageFiles.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace packagefiles;

class Parcelwright : public ::testing::Test {
 protected:
  std::string package(const Bytes& bytes) {
    std::string path = dir / "linked.pkg";
    writeBytes(path, bytes);
    return path;
  }
  std::string library(const Bytes& bytes) {
    std::string path = dir / "library.dll";
    writeBytes(path, bytes);
    return path;
  }
  testsupport::TempDir dir;
  std::string output = dir / "out.pkg";
};

TEST_F(Parcelwright, TheCommandLineNeedsTwoInputsAndAnOutput) {
  RunOutcome none = parcelwright({});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err, "");
  for (const char* line : {" file.x         Input files, frozen package + executable\n",
                           " -o file.x      output file\n", " -forWindows    write Windows frozen package (default)\n",
                           " -forEmbeddedMIPS write embedded MIPS frozen package\n"})
    EXPECT_NE(none.out.find(line), std::string::npos) << line << none.out;
  // The layout's contract with the executable.
  EXPECT_NE(none.out.find("every other section is ignored"), std::string::npos) << none.out;
  EXPECT_NE(none.out.find("(such as .got)"), std::string::npos) << none.out;

  std::string input = package(linkedPackage());
  RunOutcome one = parcelwright({input, "-o", output});
  EXPECT_EQ(one.status, 1);
  EXPECT_NE(one.err.find("Error: must have exactly 2 input files\n"), std::string::npos) << one.err;
  EXPECT_NE(one.out.find(" -separate-library"), std::string::npos) << "the usage follows";

  RunOutcome noOutput = parcelwright({input, library({1, 2, 3, 4})});
  EXPECT_EQ(noOutput.status, 1);
  EXPECT_NE(noOutput.err.find("Error: output file needed for the new frozen package\n"), std::string::npos)
      << noOutput.err;
  EXPECT_FALSE(fs::exists(output));
}

// "-h" prints the usage and ends the run before the arguments are checked,
// wherever it stands; it is neither an input nor a bad option.
TEST_F(Parcelwright, HelpPrintsTheUsageAndBuildsNothing) {
  std::string input = package(linkedPackage());
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-h"}, std::vector<std::string>{input, library({1, 2, 3, 4}), "-o", output, "-h"}}) {
    RunOutcome r = parcelwright(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find(" -forEmbeddedMIPS write embedded MIPS frozen package\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" -h"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Error"), std::string::npos) << r.out;
  }
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(Parcelwright, ASharedLibraryBecomesTheCodeAsItStands) {
  struct Case {
    std::vector<std::string> options;
    Bytes code;
  } cases[] = {
      {{"-forWindows", "-separate-library"}, Words({0x73000008, 0, 0})},
      {{}, Words({0x7300000C, 0}) + Bytes{'A', 'B', 'C', 'D'} + Words({0})},
      {{"-forPowerMac", "-debugsystem"}, Words({0x7A00000C, 0}) + Bytes{'A', 'B', 'C', 'D'} + Words({0})},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {package(linkedPackage()), library({'A', 'B', 'C', 'D'}), "-o", output});
    RunOutcome r = parcelwright(args);
    ASSERT_EQ(r.status, 0) << r.err;
    Bytes written = fileBytes(output);
    EXPECT_EQ(AttributeOf(written, 7), c.code);
    // Names and script pass through as the linker wrote them.
    EXPECT_EQ(AttributeOf(written, 8), AttributeOf(linkedPackage(), 8));
    EXPECT_EQ(AttributeOf(written, 10), AttributeOf(linkedPackage(), 10));
    EXPECT_TRUE(AttributeOf(written, 11).empty());
  }
}

TEST_F(Parcelwright, AnUnreadableLibraryIsReported) {
  std::string absent = dir / "absent.dll";
  RunOutcome r = parcelwright({package(linkedPackage()), absent, "-o", output});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error: could not open file " + absent + " for reading\n"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(output));
}

TEST_F(Parcelwright, OnlyTheFirstOfTwoPackagesIsBuilt) {
  LinkedPackage second;
  second.names = {"Other_Function"};
  second.refID = 8;
  Bytes input = linkedPackage() + linkedPackage(second);
  std::string path = package(input);
  // The second package as a read and write pass leaves it.
  auto asRead = readPackages(path);
  ASSERT_EQ(asRead.size(), 2u);
  Bytes secondAsRead = encode(*asRead[1]);

  RunOutcome r = parcelwright({"-forEmbeddedMIPS", path, executable("plain.elf"), "-o", output});
  ASSERT_EQ(r.status, 0) << r.err;
  auto built = readPackages(output);
  ASSERT_EQ(built.size(), 2u);
  Bytes written = fileBytes(output);
  ASSERT_GE(written.size(), secondAsRead.size());
  EXPECT_EQ(Bytes(written.end() - static_cast<long>(secondAsRead.size()), written.end()), secondAsRead);
  EXPECT_EQ(built[0]->functionOffsets.offsets, (std::vector<uint32_t>{8, 0xFFFFFFFF}));
  EXPECT_EQ(built[1]->externalFunctionNames.names, second.names);
  EXPECT_FALSE(built[1]->functionOffsets.present);
}

TEST_F(Parcelwright, BytesAfterTheSecondPackageAreLeftOutWithAWarning) {
  Bytes input = linkedPackage() + linkedPackage() + linkedPackage();
  std::string path = package(input);
  RunOutcome r = parcelwright({path, library({1, 2, 3, 4}), "-o", output});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "Warning: " + std::to_string(linkedPackage().size()) + " bytes after the second package of " +
                       path + " are left out\n");
  EXPECT_EQ(readPackages(output).size(), 2u);
}

TEST_F(Parcelwright, ProgressLinesGoToStandardErrorWhenAsked) {
  std::string input = package(linkedPackage());
  std::string code = library({1, 2, 3, 4});
  RunOutcome quiet = parcelwright({input, code, "-o", output});
  ASSERT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, "");
  size_t size = fileBytes(output).size();

  RunOutcome told = parcelwright({"-p", input, code, "-o", output});
  ASSERT_EQ(told.status, 0) << told.err;
  // The input stack's own lines about the package file come first.
  EXPECT_EQ(told.err, "Reading \"" + input + "\".\nFinished \"" + input +
                          "\".\n"
                          "reading package 1\ndone reading package 1\nreading shared library\n"
                          "done reading shared library\nwriting package 1\n " +
                          std::to_string(size) + " bytes... done\ndone writing package 1\n");
}

class ParcelwrightProgram : public ::testing::Test {
 protected:
  testsupport::RunResult Run(const std::vector<std::string>& args) {
    return testsupport::RunProgramInFolder("Parcelwright", args, dir.path().string());
  }
  testsupport::TempDir dir;
};

TEST_F(ParcelwrightProgram, BadPackageHeadersAreFatal) {
  const fs::path fixtures = fs::path(TAVEL_FIXTURES_DIR) / "FrozenPackages";
  struct Case {
    const char* fixture;
    const char* message;
  } cases[] = {
      {"notAPackage.bin", "Fatal error: Bad segment header\n"},
      {"badObject.pkg", "Fatal error: Bad frozen object header\n"},
  };
  for (const Case& c : cases) {
    testsupport::RunResult r =
        Run({"-forEmbeddedMIPS", (fixtures / c.fixture).string(), executable("plain.elf"), "-o", dir / "out.pkg"});
    EXPECT_EQ(r.status, 1) << c.fixture;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.fixture << ": " << r.err;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 0) << c.fixture;
  }
}

// Runs one after another in this process, each with other options than the
// run before (a target, "-separate-library", "-debugsystem", a run that
// fails), answer what the program answers in a fresh process: no setting of
// one run is left for the next.
TEST_F(ParcelwrightProgram, RunsInOneProcessAnswerAsInAFreshProcess) {
  const std::string linked = dir / "linked.pkg";
  const std::string library = dir / "library.dll";
  const std::string output = dir / "out.pkg";
  writeBytes(linked, linkedPackage());
  writeBytes(library, {'A', 'B', 'C', 'D'});
  const std::vector<std::vector<std::string>> steps = {
      {"-forEmbeddedMIPS", "-debugsystem", linked, executable("plain.elf"), "-o", output},
      {"-forPowerMac", "-separate-library", linked, library, "-o", output},
      {linked, "-o", output},
      {linked, library, "-o", output},
      {"-forEmbeddedMIPS", linked, executable("plain.elf"), "-o", output},
  };
  struct Answer {
    int status;
    std::string out, err;
    Bytes written;
  };
  auto written = [&] { return fs::exists(output) ? fileBytes(output) : Bytes{}; };
  std::vector<Answer> here;
  for (const std::vector<std::string>& args : steps) {
    fs::remove(output);
    RunOutcome r = parcelwright(args);
    here.push_back({r.status, r.out, r.err, written()});
  }
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    fs::remove(output);
    testsupport::RunResult fresh = Run(steps[i]);
    EXPECT_EQ(here[i].status, fresh.status);
    EXPECT_EQ(here[i].out, fresh.out);
    EXPECT_EQ(here[i].err, fresh.err);
    EXPECT_EQ(here[i].written, written());
  }
  EXPECT_EQ(here[2].status, 1) << "the run with one input fails";
  for (size_t i : {0u, 1u, 3u, 4u}) EXPECT_FALSE(here[i].written.empty()) << "step " << i << ": " << here[i].err;
  EXPECT_NE(here[0].written, here[4].written) << "only the first embedded build is for a debug system";
}

}  // namespace
