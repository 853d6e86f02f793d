/*
 * Builds the input of the linker's benchmarks in a temporary directory and runs the outside
 * programs they need. The classes are generated as text and compiled by Kindsmith in a child
 * process, while the objects are built in memory as descriptors and written straight to a compiled
 * file. The two halves meet only through names, class numbers and field offsets, so a change to
 * the generated class text must be matched in writeObjects. A failed directory creation or compile
 * leaves its message in the fixture's error.
 */
#include "Tools/Linker/LargeSystemFixture.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolRun.h"

namespace {

constexpr int kClasses = 2000;
constexpr int kObjects = 20000;
constexpr int kFirstClassNumber = 100;

// The classes the linker looks up for its writers (those of debug
// packages aside).
std::vector<const char*> requiredClassNames() {
  std::vector<const char*> names;
  // RequiredClass is walked as a run of integers from 0 up to, but not including,
  // debugPackageClass, so the enumerators wanted here must stay contiguous and come before it.
  for (size_t i = 0; i < static_cast<size_t>(RequiredClass::debugPackageClass); ++i)
    names.push_back(requiredClassName(static_cast<RequiredClass>(i)));
  return names;
}

std::string className(int i) { return "Class" + std::to_string(i); }

// The system package: Object, the classes the linker needs, then the
// generated classes, all numbered by one interface.
std::string writeClasses(const std::filesystem::path& directory) {
  std::filesystem::path path = directory / "System.cdef";
  std::ofstream out(path);
  out << "predefined types;\n\ndefine interface System;\n  class numbers start at " << kFirstClassNumber
      << ";\n  operation numbers start at 1;\n  class Object;\n";
  for (const char* name : requiredClassNames()) out << "  class " << name << ";\n";
  for (int c = 1; c <= kClasses; ++c) out << "  class " << className(c) << ";\n";
  out << "  operation Open;\n  operation Close;\nend interface;\n\n"
      << "define class Object;\n  operation Open();\n  operation Close();\nend class;\n";
  for (const char* name : requiredClassNames()) out << "define class " << name << "; inherits from Object; end class;\n";
  for (int c = 1; c <= kClasses; ++c)
    out << "define class " << className(c) << ";\n  inherits from Object;\n  field total: Unsigned;\n"
        << "  field low: UnsignedShort;\n  field high: UnsignedShort;\n  field next: Object;\nend class;\n";
  // The stream closes when this function returns, so the text has left its buffer before the
  // caller starts Kindsmith on it.
  return path.string();
}

// The objects of the system package, each of a generated class.
void writeObjects(const std::filesystem::path& path) {
  ToolRun run;  // the writer reports through a tool run of its own
  Segment segment;
  auto* system = new PackageDescriptor("System");
  segment.appendPackage(system);
  std::vector<std::unique_ptr<ClassDescriptor>> classes;
  // Index 0 is filled with null so that classes[c] is the class named className(c).
  classes.push_back(nullptr);
  for (int c = 1; c <= kClasses; ++c) {
    classes.push_back(std::make_unique<ClassDescriptor>(system, className(c).c_str()));
    // The interface lists Object, then n required classes, then Class1 onwards. Numbered in that
    // order from 100, Class c gets 100 + n + c, which this formula matches when n is 33.
    classes.back()->setNumber(static_cast<uint32_t>(kFirstClassNumber + 33 + c));
  }
  OperationDescriptor open(system, kOperation, "Open");
  OperationDescriptor close(system, kOperation, "Close");
  const uint8_t words[12] = {0x78, 0x56, 0x34, 0x12, 0x34, 0x12, 0x78, 0x56, 0, 0, 0, 0};
  std::vector<DefinedObjectDescriptor*> objects;
  for (int i = 0; i < kObjects; ++i) {
    std::string tag = "Main.object" + std::to_string(i);
    // Objects go round the classes: object 0 is of Class1, object 1999 of Class2000 and object
    // 2000 of Class1 again, ten objects to a class.
    auto* object = new DefinedObjectDescriptor(system, classes[1 + i % kClasses].get(), tag.c_str(), nullptr, words,
                                               sizeof words, false);
    object->objectFlags &= static_cast<uint8_t>(~kDataIsBigEndian);
    segment.objects.append(object);
    segment.addObject(object);
    objects.push_back(object);
  }
  // A second pass, because views and methods refer to objects that come later in the list.
  for (int i = 0; i < kObjects; ++i) {
    DefinedObjectDescriptor* object = objects[static_cast<size_t>(i)];
    // A view holds its subview in the word where the others hold the
    // object before them: one value per word.
    if (i % 4 > 1)
      object->references.append(
          new ObjectReference(8, ItemReference{kObjectTarget, objects[static_cast<size_t>(i - 1)]}, false));
    // Of objects 0 to 3, object 0 holds 1 as its subview, 1 holds nothing, 2 refers to 1 and 3 to
    // 2, so the word at offset 8 never gets two references.
    if (i % 4 == 0 && i + 1 < kObjects)
      object->references.append(
          new ObjectReference(8, ItemReference{kObjectTarget, objects[static_cast<size_t>(i + 1)]}, true));
    if (i % 10 == 0) {
      object->methods = new List<MethodDescriptor*>;
      // Scripts held by the next objects.
      for (OperationDescriptor* operation : {&open, &close}) {
        auto* method = new MethodDescriptor(operation);
        // The comparison adds 1 for Close: object 20 has its Open script in object 21 and its
        // Close script in 22. The last object with methods is 19990, so the index stays in range.
        method->implementation = objects[static_cast<size_t>(i + 1 + (operation == &close))];
        object->methods->append(method);
      }
    }
  }
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (!stream) return;
  segment.EmitMulticode(stream, FilePath(path.c_str()));
  std::fclose(stream);
}

int runProgramInternal(const char* program, const std::vector<std::string>& arguments, long* peakKB = nullptr) {
  pid_t child = fork();
  if (child == 0) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
    argv.push_back(nullptr);
    execv(program, argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the parent, which would otherwise run or be written twice.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, so the peak is not mixed with that of children run
  // earlier.
  wait4(child, &status, 0, &usage);
  if (peakKB) *peakKB = usage.ru_maxrss;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int runProgram(const char* program, const std::vector<std::string>& arguments, long* peakKB) {
  return runProgramInternal(program, arguments, peakKB);
}

LargeSystemFixture makeLargeSystemFixture() {
  LargeSystemFixture fixture;
  char pattern[] = "/tmp/knotter-bench-XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) {
    fixture.error = "no temporary directory";
    return fixture;
  }
  // Recorded before the compile, so that a fixture that failed there can still be removed.
  fixture.directory = directory;
  std::filesystem::path folder(directory);
  std::string classes = writeClasses(folder);
  fixture.compiledClasses = (folder / "System.x").string();
  if (runProgram(KINDSMITH_PATH, {"-package", "System", "-builtin", "-o", fixture.compiledClasses, classes}) != 0) {
    fixture.error = "Kindsmith failed";
    return fixture;
  }
  fixture.compiledObjects = (folder / "objects.x").string();
  writeObjects(fixture.compiledObjects);
  return fixture;
}

void removeLargeSystemFixture(const LargeSystemFixture& fixture) {
  if (!fixture.directory.empty()) std::filesystem::remove_all(fixture.directory);
}
