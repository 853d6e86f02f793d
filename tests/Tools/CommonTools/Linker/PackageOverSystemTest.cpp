// The example package Garden compiled and linked as a developer does it,
// over the system's definitions as the build installs them: the numbers its
// defined component table claims lie above every number of the system, also
// when it names an operation as the system does or is compiled with
// -builtin by mistake, or the kit refuses it saying why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/FrozenEntity.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGenerated = TAVEL_SYSTEM_DEFINITIONS_DIR;
const fs::path kExamples = TAVEL_EXAMPLES_DIR;

// The highest number of each kind of the defined component table (classes,
// operations, class operations, intrinsics: kinds 2 to 5) that the linked
// system uses, from the segment the system's link leaves for the debugger.
struct SystemNumbers {
  uint32_t highest[6] = {};
};

SystemNumbers HighestSystemNumbers() {
  SystemNumbers numbers;
  Segment segment;
  initInputFiles(false);
  std::string path = (kGenerated / "System.debug.x").string();
  if (!openInputFile(path.c_str(), true, false, false, true, false)) {
    ADD_FAILURE() << "no " << path;
    return numbers;
  }
  segment.loadCompiledFile();
  numbers.highest[2] = segment.maxClassNumber;
  numbers.highest[3] = segment.maxOperationNumber;
  numbers.highest[4] = segment.maxClassOperationNumber;
  numbers.highest[5] = segment.maxIntrinsicNumber;
  return numbers;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Replace(const fs::path& path, const std::string& from, const std::string& to) {
  std::string text = Contents(path);
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  std::ofstream(path, std::ios::binary) << text;
}

struct Step {
  const char* program;
  std::vector<std::string> args;
};

// The system's compiled class files, all of them or all but one.
std::vector<std::string> SystemClassFiles(const std::string& leftOut = "") {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(kGenerated)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".cdef.x") && name != leftOut) files.push_back(entry.path().string());
  }
  return files;
}

// The commands of the example's Makefile, with -builtin added to the
// compilers when asked.
std::vector<Step> GardenSteps(bool builtin) {
  std::vector<std::string> kind = {"-package", "Garden", "-I", kGenerated.string(), "Garden.cdef"};
  std::vector<std::string> thing = {"-package", "Garden", "-I", kGenerated.string(), "-phrases", "garden.phrases-en",
                                    "garden.odef"};
  if (builtin) {
    kind.insert(kind.begin(), "-builtin");
    thing.insert(thing.begin(), "-builtin");
  }
  std::vector<std::string> knot = {"-package", "Garden", "-output-elf", "-o", "Garden.o", "-op", "Garden.pkg"};
  for (const std::string& file : SystemClassFiles()) knot.push_back(file);
  knot.push_back("Garden.cdef.x");
  knot.push_back("garden.odef.x");
  return {{"Kindsmith", kind}, {"Thingsmith", thing}, {"Knotter", knot}};
}

struct Case {
  const char* name;
  bool builtin;
  const char* classesAfter;  // text put after the class Plant's "operation Petals(): Unsigned;"
  const char* reads;         // read declarations put after Garden.cdef's first
  const char* appended;      // text put at the end of Garden.cdef
  const char* refusal;       // the message of the step that refuses, or "" when the link succeeds
};

const Case kCases[] = {
    {"the example", false, "", "", "", ""},
    {"an operation named as a system one", false, "\n  operation Height(): Signed;", "", "", ""},
    {"that operation beside the system class that defines it", false, "\n  operation Height(): Signed;",
     "read \"Font.cdef\";\n", "",
     "trying to define Height for class Plant, but that operation is defined as a system operation"},
    {"the example compiled with -builtin", true, "", "", "", ""},
    {"-builtin and an operation named as a system one", true, "\n  operation Height(): Signed;", "", "", ""},
    {"-builtin and the system's operation numbers", true, "", "",
     "define interface GardenNumbers;\n  operation numbers start at 273;\n  operation Grow;\nend interface;\n",
     "package Garden defines operation Grow, which has the system's number 273 (0x111): compile the package's "
     "definitions without -builtin"},
};

TEST(PackageOverSystem, ThePackageClaimsNoSystemNumberOrIsRefused) {
  SystemNumbers system = HighestSystemNumbers();
  ASSERT_GT(system.highest[2], 1000u);
  ASSERT_GT(system.highest[3], 0x1000u);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    fs::copy(kExamples, dir.path(), fs::copy_options::recursive);
    Replace(dir.path() / "Garden.cdef", "  operation Petals(): Unsigned;",
            std::string("  operation Petals(): Unsigned;") + c.classesAfter);
    if (*c.reads)
      Replace(dir.path() / "Garden.cdef", "read \"Object.cdef\";\n", std::string("read \"Object.cdef\";\n") + c.reads);
    if (*c.appended) std::ofstream(dir.path() / "Garden.cdef", std::ios::app) << "\n" << c.appended;
    std::string errors;
    int status = 0;
    for (const Step& step : GardenSteps(c.builtin)) {
      testsupport::RunOptions options;
      options.directory = dir.path().string();
      testsupport::RunResult run = testsupport::RunProgram(testsupport::ProgramPath(step.program), step.args, options);
      errors += run.err;
      status = run.status;
      if (status != 0) break;
    }
    if (*c.refusal) {
      EXPECT_NE(status, 0);
      EXPECT_NE(errors.find(c.refusal), std::string::npos) << errors;
      EXPECT_FALSE(fs::exists(dir.path() / "Garden.pkg"));
      continue;
    }
    ASSERT_EQ(status, 0) << errors;
    std::string bytes = Contents(dir.path() / "Garden.pkg");
    FrozenPackage frozen;
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(bytes.data());
    ASSERT_EQ(frozen.read(cursor, static_cast<uint32_t>(bytes.size()), nullptr, nullptr, nullptr),
              FrozenReadStatus::kRead);
    const auto& entries = frozen.definedComponentTable.entries;
    ASSERT_GE(entries.size(), 2u) << "the package defines classes and operations";
    for (const DefinedComponentEntry& entry : entries) {
      ASSERT_GE(entry.kind, 2u);
      ASSERT_LE(entry.kind, 5u);
      EXPECT_GT(entry.first, system.highest[entry.kind])
          << "kind " << entry.kind << ": " << entry.first << " + " << entry.count;
      EXPECT_GT(entry.count, 0u);
    }
  }
}

// The example linked with debug packages over the system's definitions: the
// package and its debug package, whose contents object is of the system's
// class; without the file that defines the debug package classes the link
// is refused, naming each class it misses.
TEST(PackageOverSystem, DebugPackagesLinkOverTheSystemsDefinitionsOrNameWhatIsMissing) {
  constexpr uint32_t kDebugPackageContents = 1360;
  struct DebugCase {
    const char* leftOut;
    int status;
  } cases[] = {{"", 0}, {"DebugPackageContents.cdef.x", 1}};
  for (const DebugCase& c : cases) {
    SCOPED_TRACE(*c.leftOut ? c.leftOut : "every definition");
    testsupport::TempDir dir;
    fs::copy(kExamples, dir.path(), fs::copy_options::recursive);
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    std::vector<Step> steps = GardenSteps(false);
    steps.pop_back();
    std::vector<std::string> knot = {"-package", "Garden", "-debugpackages", "-output-elf", "-o", "Garden.o",
                                     "-op", "Garden.pkg"};
    for (const std::string& file : SystemClassFiles(c.leftOut)) knot.push_back(file);
    knot.push_back("Garden.cdef.x");
    knot.push_back("garden.odef.x");
    steps.push_back({"Knotter", knot});
    testsupport::RunResult run;
    for (const Step& step : steps) {
      run = testsupport::RunProgram(testsupport::ProgramPath(step.program), step.args, options);
      if (run.status != 0) break;
    }
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.status != 0) {
      for (const char* name : {"DebugPackageClass", "DebugPackageContents", "DebugPackageField", "DebugPackageOperation"})
        EXPECT_NE(run.err.find(std::string("can't find class ") + name + "; required for linking"), std::string::npos)
            << run.err;
      EXPECT_FALSE(fs::exists(dir.path() / "Garden.pkg"));
      continue;
    }
    std::string bytes = Contents(dir.path() / "Garden.pkg");
    const uint8_t* cursor = reinterpret_cast<const uint8_t*>(bytes.data());
    const uint8_t* end = cursor + bytes.size();
    int packages = 0;
    bool debugContents = false;
    while (cursor < end) {
      FrozenPackage frozen;
      ASSERT_EQ(frozen.read(cursor, static_cast<uint32_t>(end - cursor), nullptr, nullptr, nullptr),
                FrozenReadStatus::kRead);
      ++packages;
      for (const auto& entity : frozen.heap.entities)
        if (auto* block = dynamic_cast<const BlockEntity*>(entity.get()))
          debugContents = debugContents || (block->classID() == kDebugPackageContents && block->length() == 56);
    }
    EXPECT_EQ(packages, 2) << "the package and its debug package";
    EXPECT_TRUE(debugContents) << "a 56-byte DebugPackageContents";
  }
}

}  // namespace
