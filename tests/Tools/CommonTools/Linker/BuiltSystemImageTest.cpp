// The system image the build links from the system's own definition files
// (the generated folder's System.o and System.debug.x): its volume header
// and segment symbols, one relocation per native method, the platform's
// linker filling the code words, and the debugger file read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ImageListing.h"
#include "LinkerInputs.h"
#include "Platform/Host/SystemImageBinding.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using Bytes = std::vector<uint8_t>;

// A constant of this source file, so it is set before any test body runs; the fixture's image path
// is built from it.
const fs::path kGenerated = TAVEL_SYSTEM_DEFINITIONS_DIR;

// Joins four bytes with the first as the highest, whatever the host's own order. The index is not
// checked, so a test has to establish the size first.
uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}
// The bytes are widened to int before the shift, and the cast cuts the result back to 16 bits:
// 0x01 0x74 gives 0x0174, or 372.
uint16_t HalfAt(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); }

Bytes FileBytes(const fs::path& path) {
  std::string text = testsupport::ReadFile(path);
  return Bytes(text.begin(), text.end());
}

// The compiled files the build linked: every class and object file of the
// System package.
std::vector<std::string> LinkedInputs() {
  std::vector<std::string> inputs;
  // The directory iterator promises no order, hence the sort below. System.debug.x lies in the
  // same folder but has neither suffix, so the linker's output is not taken for an input.
  for (const fs::directory_entry& entry : fs::directory_iterator(kGenerated)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".cdef.x") || name.ends_with(".odef.x")) inputs.push_back(entry.path().string());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class BuiltSystemImageTest : public ::testing::Test {
 protected:
  Bytes ReadOnlySection(const fs::path& object) { return ReadOnlySectionOf(object, dir / "segment.bin"); }
  std::map<std::string, ImageSymbol> Symbols(const fs::path& object) { return SymbolsOf(object); }
  std::map<std::string, std::vector<uint32_t>> Relocations(const fs::path& object) { return RelocationsOf(object); }
  // "Class_Operation" of every native method of the compiled classes.
  std::map<std::string, int> NativeMethodNames() {
    // The segment lasts for this call alone, so the names are copied into strings of their own
    // before it goes.
    Segment inputs;
    loadCompiledFiles(inputs, LinkedInputs());
    // An ASSERT would need a void function; in a function that returns a value the failure can be
    // recorded without leaving.
    EXPECT_FALSE(toolRun().errorReported);
    std::map<std::string, int> names;
    ListIterator<ClassDescriptor*> classes(inputs.classes);
    while (ClassDescriptor* item = classes.next()) {
      DefinedClassDescriptor* defined = item->asDefinedClassDescriptor();
      if (!defined) continue;
      ListIterator<MethodDescriptor*> methods(defined->methods);
      // A method counts as native when it stands for no field, has no scripted implementation and
      // is marked as hand written. The names are counted, not just collected, so two classes
      // giving the same name would call for two relocations.
      while (MethodDescriptor* method = methods.next())
        if (!method->field && !method->implementation && method->accessorKind == kHandWrittenMethod)
          ++names[std::string(defined->displayName()) + "_" + method->operation->displayName()];
    }
    return names;
  }

  const fs::path image = kGenerated / "System.o";
  testsupport::TempDir dir;
};

TEST_F(BuiltSystemImageTest, TheVolumeHeaderAndTheSegmentSymbolsAreThere) {
  Bytes segment = ReadOnlySection(image);
  // The fixed offsets read below all lie under 256, so this one check covers the unchecked reads
  // of the header.
  ASSERT_GT(segment.size(), 256u);
  EXPECT_EQ(HalfAt(segment, 0), 4u) << "attribute count";
  EXPECT_EQ((std::vector<uint32_t>{WordAt(segment, 12), WordAt(segment, 16), WordAt(segment, 20),
                                   WordAt(segment, 24)}),
            (std::vector<uint32_t>{28, 32, 132, 148}));
  EXPECT_EQ(HalfAt(segment, 28), 372u);
  EXPECT_EQ(HalfAt(segment, 30), 372u);
  // These lie 28, 32 and 36 bytes into the part that starts at 32. The two sizes vary with the
  // definitions linked, so they are held against the symbols below and not against fixed numbers.
  const uint32_t volumeSize = WordAt(segment, 60), heapStart = WordAt(segment, 64), locatorsSize = WordAt(segment, 68);
  EXPECT_EQ(heapStart, 256u);
  EXPECT_EQ(WordAt(segment, 184), 30u) << "the ROM linkage's last word ends the attributes at 188";
  for (size_t pad = 188; pad < 256; ++pad) EXPECT_EQ(segment[pad], 0) << pad;

  // The subscript adds an entry for an absent name, so the last symbol, of which just the presence
  // matters, is looked up with count.
  std::map<std::string, ImageSymbol> symbols = Symbols(image);
  EXPECT_EQ(symbols["_MulticodeSegment_"].value, 0u);
  EXPECT_EQ(symbols["_MulticodeSegment_"].size, volumeSize);
  EXPECT_EQ(symbols["_volumeROMLocators"].value, 256u);
  EXPECT_EQ(symbols["_volumeROMLocators"].size, locatorsSize);
  EXPECT_TRUE(symbols.count("_systemROMLocators"));
}

TEST_F(BuiltSystemImageTest, EveryNativeMethodHasOneRelocationAgainstItsName) {
  std::map<std::string, int> expected = NativeMethodNames();
  // A few the core's modules implement, so that an empty list cannot pass.
  for (const char* name : {"Object_Init", "System_SetCurrentUser", "TextHeap_AddTextString", "ShadowTable_Clear"})
    EXPECT_EQ(expected[name], 1) << name;
  // Comparing whole maps catches a missing name, a surplus name and a wrong number of places
  // alike.
  std::map<std::string, int> relocated;
  for (const auto& [name, places] : Relocations(image)) relocated[name] = static_cast<int>(places.size());
  EXPECT_EQ(relocated, expected);
}

TEST_F(BuiltSystemImageTest, ThePlatformLinkerWritesEachFunctionIntoItsCodeWord) {
  std::map<std::string, std::vector<uint32_t>> at = Relocations(image);
  // With no relocations the loops below would check nothing and the test would pass.
  ASSERT_FALSE(at.empty());
  std::string functions;
  // An empty function for each name a relocation refers to, so that the link leaves no symbol
  // undefined.
  for (const auto& [name, places] : at) functions += "void " + name + "(void) {}\n";
  testsupport::WriteFile(dir / "functions.c", functions);
  RunResult compiled = testsupport::RunProgram(TAVEL_CLANG, {"--target=mips-unknown-elf", "-march=mips2",
                                                             "-mno-abicalls", "-fno-pic", "-G0", "-c",
                                                             dir / "functions.c", "-o", dir / "functions.o"});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  // The entry point is given as the number 0, so the linker does not look for a start symbol.
  RunResult linked =
      testsupport::RunProgram(TAVEL_LLD, {"-e", "0", "-o", dir / "System.elf", image.string(), dir / "functions.o"});
  ASSERT_EQ(linked.status, 0) << linked.err;
  std::map<std::string, ImageSymbol> symbols = Symbols(dir / "System.elf");
  Bytes segment = ReadOnlySection(dir / "System.elf");
  for (const auto& [name, places] : at) {
    // A code word left at zero would equal a symbol at address zero, so the address has to be
    // nonzero for the comparison to prove anything.
    EXPECT_NE(symbols[name].value, 0u) << name;
    for (uint32_t place : places) {
      ASSERT_LE(place + 4, segment.size()) << name;
      EXPECT_EQ(WordAt(segment, place), symbols[name].value) << name;
    }
  }
}

// The binding step on the build's image: each code word gets the routine
// registered under its name; an extra routine is reported as never called.
TEST_F(BuiltSystemImageTest, TheBindingStepWritesEveryRegisteredRoutine) {
  std::map<std::string, std::vector<uint32_t>> at = Relocations(image);
  std::map<std::string, uint32_t> routines;
  // Every name gets a number of its own, 0x10000001 for the first in map order, 0x10000002 for the
  // second and so on, so two routines swapped between code words show up.
  uint32_t next = 0x10000001;
  for (const auto& [name, places] : at) routines[name] = next++;
  routines["Nobody_Calls"] = next;
  Host::SystemImageBinding bound = Host::BindSystemImage(FileBytes(image), routines);
  ASSERT_EQ(bound.error, "");
  EXPECT_EQ(bound.segment.size(), ReadOnlySection(image).size());
  EXPECT_EQ(bound.uncalledRoutines, std::vector<std::string>{"Nobody_Calls"});
  for (const auto& [name, places] : at)
    for (uint32_t place : places) EXPECT_EQ(WordAt(bound.segment, place), routines[name]) << name;
  // Has to follow the loop above, which still looks up every name. With one routine gone the
  // binding must fail and name the one that is missing.
  routines.erase(at.begin()->first);
  EXPECT_EQ(Host::BindSystemImage(FileBytes(image), routines).error,
            "no routine is registered for " + at.begin()->first);
}

TEST_F(BuiltSystemImageTest, TheDebuggerFileHoldsEveryItemOfTheSegment) {
  Segment inputs, written;
  loadCompiledFiles(inputs, LinkedInputs());
  loadCompiledFiles(written, {(kGenerated / "System.debug.x").string()});
  ASSERT_FALSE(toolRun().errorReported);
  // Keeps the equal counts below from being satisfied by two segments that loaded next to nothing.
  EXPECT_GT(inputs.classes.count(), 50u);
  EXPECT_EQ(written.classes.count(), inputs.classes.count());
  EXPECT_EQ(written.objects.count(), inputs.objects.count());
  EXPECT_EQ(written.indexicals.count(), inputs.indexicals.count());
  EXPECT_EQ(written.operations.count(), inputs.operations.count());
}

}  // namespace
