// Kindsmith's outputs pinned byte for byte: every fixture in the three
// package settings and the six header styles, and large generated files,
// against a table of digests that an earlier build of the compiler wrote.
// A change to the compiler that changes any output byte, diagnostic or exit
// status of these compiles fails here and names the compile.
//
// When an output is meant to change, run the test with
// KINDSMITH_DIGESTS_OUT set to a file name: it writes the table it found
// there, to be checked and put in place of the fixture.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GeneratedDefinitions.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/Crc32.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

const fs::path kFixtures = fs::path(TAVEL_FIXTURES_DIR) / "ClassCompiler";
const fs::path kDigestTable = fs::path(TAVEL_FIXTURES_DIR) / "ClassCompilerDigests" / "outputs.txt";

struct PackageSetting {
  const char* name;
  std::vector<std::string> options;
};
const PackageSetting kSettings[] = {
    {"system-builtin", {"-package", "System", "-builtin"}},
    {"system", {"-package", "System"}},
    {"kit", {"-package", "Kit"}},
};
const char* const kStyles[] = {"-forMicrosoft",       "-forMetrowerks68K", "-forMetrowerksPowerPC",
                               "-forMetrowerksMIPS", "-forGNU",           "-forGNUWithTransitionVectors"};
// Compiled first in every setting: the others read what they write.
const char* const kReadFirst[] = {"base.cdef", "graphics.cdef"};

// Digest lines: "setting style input crc size", one per compile.
using DigestTable = std::map<std::string, std::string>;

DigestTable readTable(const fs::path& path) {
  DigestTable table;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string setting, style, input, rest;
    words >> setting >> style >> input;
    std::getline(words, rest);
    table[setting + " " + style + " " + input] = rest;
  }
  return table;
}

class Digest {
 public:
  void add(const std::string& label, const std::string& bytes) {
    std::string framed = label + "\n" + std::to_string(bytes.size()) + "\n";
    crc = updateCrc32(framed.data(), framed.size(), crc);
    crc = updateCrc32(bytes.data(), bytes.size(), crc);
    size += bytes.size();
  }
  std::string text() const {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", crc);
    return std::string(" ") + hex + " " + std::to_string(size);
  }

 private:
  uint32_t crc = 0xFFFFFFFFu;
  uint64_t size = 0;
};

std::string withoutDirectory(std::string text, const std::string& directory) {
  for (size_t at = text.find(directory); at != std::string::npos; at = text.find(directory, at))
    text.replace(at, directory.size(), "<dir>");
  return text;
}

class OutputIdentityTest : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    if (const char* out = std::getenv("KINDSMITH_DIGESTS_OUT")) {
      std::ofstream file(out);
      file << "# setting, header style, input: CRC-32 and byte count of its compile's outputs\n";
      for (const auto& [key, digest] : found) file << key << digest << "\n";
    }
  }

  // A fresh directory with the fixtures (those of the errors folder too).
  void CopyFixtures(const fs::path& to) {
    for (const fs::path& folder : {kFixtures, kFixtures / "errors"})
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
  }

  // Compiles the input and records the digest of everything the compile
  // answered and wrote: status, messages, the compiled file, the headers.
  void CompileAndRecord(const fs::path& directory, const PackageSetting& setting, const std::string& style,
                        const std::string& input, bool headersToo = true) {
    fs::path stem = fs::path(input).stem();
    fs::path headers = directory / "out" / stem, extra = directory / "extra" / stem;
    fs::create_directories(headers);
    fs::create_directories(extra);
    std::vector<std::string> args = setting.options;
    if (headersToo) args.insert(args.end(), {"-oh", headers.string(), "-osh", extra.string()});
    args.insert(args.end(), {style, input});
    testsupport::RunOptions options;
    options.directory = directory.string();
    options.env = {{"TAVEL_SETTINGS_FILE", (directory / "no-settings").string()}};
    RunResult r = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), args, options);

    Digest digest;
    digest.add("status", std::to_string(r.status));
    digest.add("out", withoutDirectory(r.out, directory.string()));
    digest.add("err", withoutDirectory(r.err, directory.string()));
    fs::path compiled = directory / (input + ".x");
    digest.add(fs::exists(compiled) ? "x" : "no x", fs::exists(compiled) ? testsupport::ReadFile(compiled) : "");
    for (const fs::path& folder : {headers, extra}) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files)
        digest.add(folder.parent_path().filename() / file.filename(), testsupport::ReadFile(file));
    }
    Check(std::string(setting.name) + " " + style + " " + input, digest.text());
  }

  void Check(const std::string& key, const std::string& digest) {
    found[key] = digest;
    auto expected = expectedTable().find(key);
    if (expected == expectedTable().end())
      ADD_FAILURE() << "no digest recorded for " << key << " (found" << digest << ")";
    else
      EXPECT_EQ(digest, expected->second) << "the outputs of " << key << " changed";
  }

  static const DigestTable& expectedTable() {
    static const DigestTable table = readTable(kDigestTable);
    return table;
  }

  static DigestTable found;
};
DigestTable OutputIdentityTest::found;

struct FixtureRun {
  const PackageSetting* setting;
  const char* style;
};
void PrintTo(const FixtureRun& run, std::ostream* out) { *out << run.setting->name << " " << run.style; }

std::vector<FixtureRun> fixtureRuns() {
  std::vector<FixtureRun> runs;
  for (const PackageSetting& setting : kSettings)
    for (const char* style : kStyles) runs.push_back({&setting, style});
  return runs;
}

class FixtureOutputs : public OutputIdentityTest, public ::testing::WithParamInterface<FixtureRun> {};

// Each fixture in one setting and style; those of the errors folder, which
// stop before any header is written, in the first style only.
TEST_P(FixtureOutputs, MatchTheRecordedDigests) {
  const FixtureRun& run = GetParam();
  std::vector<std::string> inputs(std::begin(kReadFirst), std::end(kReadFirst));
  std::vector<std::string> others;
  for (const auto& entry : fs::directory_iterator(kFixtures))
    if (entry.path().extension() == ".cdef" &&
        std::find(inputs.begin(), inputs.end(), entry.path().filename()) == inputs.end())
      others.push_back(entry.path().filename());
  if (run.style == kStyles[0])
    for (const auto& entry : fs::directory_iterator(kFixtures / "errors"))
      if (entry.path().extension() == ".cdef") others.push_back(entry.path().filename());
  std::sort(others.begin(), others.end());
  inputs.insert(inputs.end(), others.begin(), others.end());
  ASSERT_GT(inputs.size(), 15u);

  testsupport::TempDir dir;
  CopyFixtures(dir.path());
  for (const std::string& input : inputs) CompileAndRecord(dir.path(), *run.setting, run.style, input);
}

INSTANTIATE_TEST_SUITE_P(SettingsAndStyles, FixtureOutputs, ::testing::ValuesIn(fixtureRuns()),
                         [](const auto& info) {
                           std::string name = std::string(info.param.setting->name) + info.param.style;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// The benchmark's shape at its size: 2,000 classes of 20 fields and 20
// operations (the headers of the varied groups below stand for these).
TEST_F(OutputIdentityTest, AFileOfTwoThousandUniformClasses) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "uniform.cdef", uniformClassDefinitions(2000));
  CompileAndRecord(dir.path(), kSettings[0], kStyles[0], "uniform.cdef", false);
}

// Mixins, overrides, accessors and interfaces in three hundred classes:
// each style in the system package, and the two other settings.
TEST_F(OutputIdentityTest, AFileOfVariedClassGroups) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "varied.cdef", variedClassDefinitions(30));
  for (const char* style : kStyles) CompileAndRecord(dir.path(), kSettings[0], style, "varied.cdef");
  CompileAndRecord(dir.path(), kSettings[1], kStyles[0], "varied.cdef");
  CompileAndRecord(dir.path(), kSettings[2], kStyles[0], "varied.cdef");
}

// The diagnostics of the searches, in their order, after many good classes.
TEST_F(OutputIdentityTest, AFileWhoseLastGroupIsFaulty) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "faulty.cdef", faultyClassDefinitions(20));
  for (const PackageSetting& setting : kSettings) CompileAndRecord(dir.path(), setting, kStyles[0], "faulty.cdef");
}

}  // namespace
