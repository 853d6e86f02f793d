// What the object compiler's tests share: the class fixtures, compiled by
// Kindsmith once per test program; a working directory of the test's own;
// Thingsmith run in this process with its output captured; and reading back
// what it wrote.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "../Shared/InProcessRun.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"

namespace objectcompilertest {

namespace fs = std::filesystem;

extern const fs::path kFixtures;

// The directory of the compiled class fixtures (Object, Text, Viewable,
// ScriptedMethod, Fields), made on first use.
const fs::path& compiledClasses();

using testsupport::RunOutcome;
using testsupport::runInProcess;

// The object compiler's main program so.
RunOutcome runThingsmith(const std::vector<std::string>& args);

// A test in a directory of its own, made the working directory while it
// runs.
class InDirectory {
 public:
  InDirectory();
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

  std::string path(const std::string& name) const { return dir / name; }
  void write(const std::string& name, const std::string& text) const;
  // Copies a fixture file (from the fixture directory or a folder of it).
  void use(const std::string& name, const std::string& folder = "") const;
  // The diagnostic line of an error on a line of a file here.
  std::string line(const std::string& file, int number, const std::string& message) const;
  // Compiles with the class fixtures on the include path.
  RunOutcome compile(const std::vector<std::string>& files, std::vector<std::string> options = {}) const;

  testsupport::TempDir dir;

 private:
  fs::path previous;
};

// The "read" lines every fixture starts with.
extern const char kReadClasses[];

// Reads a compiled file into the segment; false when it cannot be read.
bool loadCompiled(Segment& segment, const std::string& path);
DefinedObjectDescriptor* objectTagged(Segment& segment, const char* tag);
ObjectReference* referenceAt(DefinedObjectDescriptor* object, uint32_t offset);
std::vector<uint8_t> dataOf(const DefinedObjectDescriptor* object);
uint32_t wordAt(const DefinedObjectDescriptor* object, uint32_t offset);

}  // namespace objectcompilertest
