// A package of 2,000 classes and 20,000 objects linked to its package file
// and its globals object, in process, beside the preparing link steps alone
// on the same inputs. Each iteration is a fresh tool run that loads the
// compiled files. Counters: the time of each half per iteration, their
// ratio (the outputs over the preparing steps), the package file's size and
// the process's peak resident size in kilobytes.
//
// The package's classes each have three fields; its objects are a binary
// tree under the contents object (each refers to its two children), and
// every other leaf is shared.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Common/BenchmarkMain.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/Linker/PackageOutputs.h"
#include "Tools/CommonTools/Linker/RequiredClasses.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FilePath.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolRun.h"
#include "Tools/Linker/LargeSystemFixture.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClasses = 2000;
constexpr int kObjects = 20000;

std::string className(int i) { return "Kind" + std::to_string(i); }

// The inputs are kept in the order in which the link loads them: the system's classes, the
// package's classes, then the objects.
struct PackageFixture {
  fs::path directory;
  std::vector<std::string> inputs;  // System.x, Big.x, objects.x
  std::string error;
};

void writeSystem(const fs::path& path) {
  std::ofstream out(path);
  out << "predefined types;\n\ndefine interface System;\n  class numbers start at 100;\n"
      << "  operation numbers start at 1;\n  class Object;\n";
  // The same range of RequiredClass is walked here and again below, so that each class listed in
  // the interface also gets a definition.
  for (size_t i = 0; i < static_cast<size_t>(RequiredClass::debugPackageClass); ++i)
    out << "  class " << requiredClassName(static_cast<RequiredClass>(i)) << ";\n";
  out << "end interface;\n\ndefine class Object;\nend class;\n";
  for (size_t i = 0; i < static_cast<size_t>(RequiredClass::debugPackageClass); ++i) {
    std::string name = requiredClassName(static_cast<RequiredClass>(i));
    // The contents class alone needs fields. Its four date and time fields come before `first`,
    // which puts `first` in the fifth word, at offset 16, where writeObjects places the reference
    // to the tree's root.
    if (name == "SoftwarePackageContents")
      out << "define class SoftwarePackageContents;\n  inherits from Object;\n  field creationDay: Unsigned;\n"
          << "  field creationTime: Unsigned;\n  field changeDay: Unsigned;\n  field changeTime: Unsigned;\n"
          << "  field first: Object;\nend class;\n";
    else
      out << "define class " << name << "; inherits from Object; end class;\n";
  }
}

void writeClasses(const fs::path& path) {
  std::ofstream out(path);
  // Object is defined by System, so the package's classes can inherit from it only after reading
  // that interface.
  out << "read \"System\";\n\n";
  // The order total, left, right fixes the offsets 0, 4 and 8 that writeObjects relies on for its
  // 12-byte objects.
  for (int c = 1; c <= kClasses; ++c)
    out << "define class " << className(c) << ";\n  inherits from Object;\n  field total: Unsigned;\n"
        << "  field left: Object;\n  field right: Object;\nend class;\n";
}

// The contents object, then the tree of objects.
void writeObjects(const fs::path& path) {
  ToolRun run;
  Segment segment;
  auto* big = new PackageDescriptor("Big");
  segment.appendPackage(big);
  auto* system = new PackageDescriptor("System");
  // Only Big is appended to the segment. System serves just to name the class of the contents
  // object, so it is owned here, and it is declared before contentsClass so that it outlives it.
  std::unique_ptr<PackageDescriptor> systemKept(system);
  ClassDescriptor contentsClass(system, "SoftwarePackageContents");
  std::vector<std::unique_ptr<ClassDescriptor>> classes;
  for (int c = 1; c <= kClasses; ++c) classes.push_back(std::make_unique<ClassDescriptor>(big, className(c).c_str()));
  // One buffer serves both lengths: the contents object takes all 20 bytes and a tree object the
  // first 12. A longer object would need a larger buffer.
  const uint8_t words[20] = {0, 0, 0, 1};
  auto add = [&](ClassDescriptor* objectClass, const std::string& tag, uint32_t length) {
    auto* object = new DefinedObjectDescriptor(big, objectClass, tag.c_str(), nullptr, words, length, false);
    segment.objects.append(object);
    segment.addObject(object);
    return object;
  };
  // The contents object's dates are stamped by the link; its last word
  // holds the root of the tree.
  DefinedObjectDescriptor* contents = add(&contentsClass, "Main.contents", 20);
  // The whole list is made before any reference is added, since parents refer to children with
  // higher indexes.
  std::vector<DefinedObjectDescriptor*> objects;
  for (int i = 0; i < kObjects; ++i)
    objects.push_back(
        add(classes[static_cast<size_t>(i % kClasses)].get(), "Main.object" + std::to_string(i), 12));
  contents->references.append(new ObjectReference(16, ItemReference{kObjectTarget, objects[0]}, false));
  // The tree is numbered like a binary heap: object i has the children 2i + 1 and 2i + 2, so
  // object 0 refers to 1 and 2. Object 9999 has only a left child, 19999, because 20000 is out of
  // range.
  for (int i = 0; i < kObjects; ++i) {
    for (int child : {2 * i + 1, 2 * i + 2})
      if (child < kObjects)
        objects[static_cast<size_t>(i)]->references.append(new ObjectReference(
            child == 2 * i + 1 ? 4 : 8, ItemReference{kObjectTarget, objects[static_cast<size_t>(child)]}, false));
    // Objects 10000 to 19999 have no children. The even ones among them are marked as shared,
    // 5,000 in all.
    if (2 * i + 1 >= kObjects && i % 2 == 0) objects[static_cast<size_t>(i)]->objectFlags |= kObjectSharesMembers;
  }
  std::FILE* stream = std::fopen(path.c_str(), "wb");
  if (!stream) return;
  segment.EmitMulticode(stream, FilePath(path.c_str()));
  std::fclose(stream);
}

PackageFixture makePackageFixture() {
  PackageFixture fixture;
  // mkdtemp writes the final name over the X characters, so the pattern must be a writable array
  // and not a string literal.
  char pattern[] = "/tmp/knotter-package-bench-XXXXXX";
  const char* directory = mkdtemp(pattern);
  if (!directory) {
    fixture.error = "no temporary directory";
    return fixture;
  }
  fixture.directory = directory;
  writeSystem(fixture.directory / "System.cdef");
  writeClasses(fixture.directory / "Big.cdef");
  std::string system = (fixture.directory / "System.x").string();
  std::string big = (fixture.directory / "Big.x").string();
  // The order matters: Big reads System, which it looks for through -I, and || starts the second
  // compile only when the first one answered 0.
  if (runProgram(KINDSMITH_PATH, {"-package", "System", "-builtin", "-o", system,
                                  (fixture.directory / "System.cdef").string()}) != 0 ||
      runProgram(KINDSMITH_PATH, {"-package", "Big", "-builtin", "-I", fixture.directory.string(), "-o", big,
                                  (fixture.directory / "Big.cdef").string()}) != 0) {
    fixture.error = "Kindsmith failed";
    return fixture;
  }
  std::string objects = (fixture.directory / "objects.x").string();
  writeObjects(objects);
  fixture.inputs = {system, big, objects};
  return fixture;
}

// Uses the steady clock, so a change of the system's time during a link cannot distort the result.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_LinkLargePackage(benchmark::State& state) {
  PackageFixture fixture = makePackageFixture();
  if (!fixture.error.empty()) {
    state.SkipWithError(fixture.error.c_str());
    fs::remove_all(fixture.directory);
    return;
  }
  // Both outputs keep the same paths for all iterations, so a later link overwrites the files of
  // the one before.
  std::string packagePath = (fixture.directory / "Big.pkg").string();
  std::string objectPath = (fixture.directory / "Big.o").string();
  double prepareSeconds = 0;
  double outputSeconds = 0;
  for (auto _ : state) {
    // The run is made first and the settings are filled in for it again in each iteration.
    // deriveLinkSettings comes after the assignments because it works from them. The segment is
    // declared after the run and is therefore destroyed before it.
    LinkerRun run;
    linkSettings().linkPackageName = "Big";
    linkSettings().objectFileFormat = kElfFormat;
    linkSettings().objectOutputFile = objectPath.c_str();
    deriveLinkSettings();
    auto segment = std::make_unique<LinkerSegment>();
    // The clock starts after the segment is made, so prepareMs covers opening and loading the
    // inputs and the preparing steps, but not the setup above.
    Clock::time_point start = Clock::now();
    initInputFiles(false);
    for (const std::string& input : fixture.inputs)
      if (openInputFile(input.c_str(), true, false, false, true, false)) segment->loadCompiledFile();
    // An error reported while loading ends the benchmark before the preparing steps run, since
    // they would work on an incomplete segment.
    if (toolRun().errorReported || !runPreparingSteps(*segment, "Big")) {
      state.SkipWithError("the preparing steps failed");
      break;
    }
    prepareSeconds += secondsSince(start);
    // Opening and closing the files lies outside the second measurement. Bytes still in the stream
    // buffers when the outputs are done are written by fclose and are not counted in packageMs.
    std::FILE* packageStream = std::fopen(packagePath.c_str(), "wb");
    std::FILE* objectStream = std::fopen(objectPath.c_str(), "wb");
    start = Clock::now();
    emitStreamableMulticode(*segment, "Big", objectStream, packageStream);
    outputSeconds += secondsSince(start);
    std::fclose(packageStream);
    std::fclose(objectStream);
    // Checked after both streams are closed, so leaving the loop here does not leave them open.
    if (toolRun().errorReported) {
      state.SkipWithError("the package was not written");
      break;
    }
  }
  // The peak is that of this process over its whole life, including the building of the objects in
  // makePackageFixture. The Kindsmith runs are child processes and do not count.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  double iterations = static_cast<double>(state.iterations());
  // The sums are in seconds over all iterations: 0.6 seconds over three iterations gives 200 ms.
  state.counters["prepareMs"] = 1000 * prepareSeconds / iterations;
  state.counters["packageMs"] = 1000 * outputSeconds / iterations;
  // The iteration count cancels out, so the sums can be divided directly. The test gives 0 when no
  // iteration got through the preparing steps.
  state.counters["ratio"] = prepareSeconds > 0 ? outputSeconds / prepareSeconds : 0;
  // The package file does not exist when the first iteration stops before the outputs, and
  // file_size would then throw.
  state.counters["packageBytes"] = fs::exists(packagePath) ? static_cast<double>(fs::file_size(packagePath)) : 0;
  state.counters["peakKB"] = static_cast<double>(usage.ru_maxrss);
  fs::remove_all(fixture.directory);
}

}  // namespace

// The count is fixed at three, so the library does not repeat the costly building of the fixture
// while looking for a suitable number of iterations.
BENCHMARK(BM_LinkLargePackage)->Unit(benchmark::kMillisecond)->Iterations(3);
TAVEL_BENCHMARK_MAIN()
