/*
 * Builds the class fixtures with a child process, compiles object sources inside the test process,
 * and lets the tests inspect the result. InDirectory::compile puts the directory from
 * compiledClasses on the include path, so the first compile in a test program also runs the five
 * class compiles. The output is then loaded into a Segment with loadCompiled, searched by tag with
 * objectTagged, and checked with referenceAt, dataOf and wordAt.
 */
#include "ObjectCompilerHarness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "TestSupport/Subprocess.h"
#include "Tools/CommonTools/ClassCompiler/CompiledOutput.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace objectcompilertest {

const fs::path kFixtures = fs::path(TAVEL_FIXTURES_DIR) / "ObjectCompiler";

const char kReadClasses[] =
    "read \"Fields.cdef\";\nread \"Text.cdef\";\nread \"ScriptedMethod.cdef\";\n";

namespace {

// Compiled in dependency order, each reading the ones before it.
const char* const kClassFiles[] = {"Object.cdef", "Text.cdef", "Viewable.cdef", "ScriptedMethod.cdef", "Fields.cdef"};

fs::path compileClasses() {
  // Static, so the directory outlives this call and the returned path stays valid for the rest of
  // the program.
  static testsupport::TempDir classes;
  for (const char* file : kClassFiles) {
    fs::copy_file(kFixtures / "classes" / file, classes.path() / file, fs::copy_options::overwrite_existing);
    testsupport::RunOptions options;
    options.directory = classes.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", classes / "no-settings"}};
    testsupport::RunResult r =
        testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), {"-package", "Demo", file}, options);
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
  }
  return classes.path();
}

}  // namespace

const fs::path& compiledClasses() {
  static const fs::path path = compileClasses();
  return path;
}

RunOutcome runThingsmith(const std::vector<std::string>& args) {
  std::vector<std::string> words = {"Thingsmith"};
  words.insert(words.end(), args.begin(), args.end());
  return runInProcess(runObjectCompiler, words);
}

// dir is declared before previous, so the directory exists by the time the body enters it.
InDirectory::InDirectory() : previous(fs::current_path()) { fs::current_path(dir.path()); }

// The body runs before dir is destroyed, so the process has left the directory by then. The
// error_code overload keeps a failed change from throwing out of a destructor.
InDirectory::~InDirectory() {
  std::error_code ignored;
  fs::current_path(previous, ignored);
}

void InDirectory::write(const std::string& name, const std::string& text) const {
  fs::create_directories(fs::path(path(name)).parent_path());
  testsupport::WriteFile(path(name), text);
}

void InDirectory::use(const std::string& name, const std::string& folder) const {
  fs::copy_file(kFixtures / folder / name, fs::path(path(name)), fs::copy_options::overwrite_existing);
}

std::string InDirectory::line(const std::string& file, int number, const std::string& message) const {
  return path(file) + " (" + std::to_string(number) + ") : Error: " + message + "\n";
}

// The words end up as the fixed options, then the caller's options, then the files: v.odef with
// -strict gives -package Demo -I, the class directory, -strict, v.odef.
RunOutcome InDirectory::compile(const std::vector<std::string>& files, std::vector<std::string> options) const {
  options.insert(options.begin(), {"-package", "Demo", "-I", compiledClasses().string()});
  options.insert(options.end(), files.begin(), files.end());
  return runThingsmith(options);
}

bool loadCompiled(Segment& segment, const std::string& path) {
  // Loaded first, so that an error reported while reading also makes the result false.
  bool loaded = loadCompiledOutput(segment, path);
  return loaded && !toolRun().errorReported;
}

DefinedObjectDescriptor* objectTagged(Segment& segment, const char* tag) {
  ListIterator<ObjectDescriptor*> each(segment.objects);
  while (ObjectDescriptor* item = each.next())
    if (item->asDefinedObjectDescriptor() && std::strcmp(item->displayName(), tag) == 0)
      return item->asDefinedObjectDescriptor();
  return nullptr;
}

ObjectReference* referenceAt(DefinedObjectDescriptor* object, uint32_t offset) {
  ListIterator<ObjectReference*> each(object->references);
  while (ObjectReference* reference = each.next())
    if (reference->offset == offset) return reference;
  return nullptr;
}

std::vector<uint8_t> dataOf(const DefinedObjectDescriptor* object) {
  return std::vector<uint8_t>(object->data, object->data + object->dataLength);
}

uint32_t wordAt(const DefinedObjectDescriptor* object, uint32_t offset) {
  if (offset + 4 > object->dataLength) return 0xDEADBEEF;
  const uint8_t* b = object->data + offset;
  // Big-endian: 00 01 80 00 gives 0x00018000. Widening to uint32_t first keeps a top byte of 0x80
  // or more from overflowing a signed int in the shift.
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

}  // namespace objectcompilertest
