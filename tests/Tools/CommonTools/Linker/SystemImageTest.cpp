// Knotter's system image as the program writes it: the volume image in the
// object file's read-only section, its symbols and relocations as the
// toolchain's readers list them, and the runs that must write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ImageListing.h"
#include "LinkerInputs.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/Segment.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using Bytes = std::vector<uint8_t>;

// Joins the bytes from the most significant down, so the result is the same on any host: 00 00 01
// 74 gives 372. Each byte is widened to 32 bits before its shift, which keeps a top byte of 0x80
// or more out of the sign bit of an int. There is no bounds check; callers make sure that at + 3
// lies inside the vector.
uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}
uint16_t HalfAt(const Bytes& bytes, size_t at) { return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]); }

using Symbol = ImageSymbol;

class SystemImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(classFixture("System.x"), dir / "System.x");
    // A package over the system: a view with a native method and a field,
    // its contents object and an indexical.
    Compile("Notes",
            "define interface Notes;\n  class Note;\nend interface;\n"
            "define class Note;\n  inherits from Viewable;\n  operation Jot();\n  field size: Unsigned;\nend class;\n"
            "indexical iNotes: Object;\n");
    ObjectFileWriter notes("Notes");
    // The object belongs to Notes although its class comes from System; its data is
    // kContentsObjectSize zero bytes.
    DefinedObjectDescriptor* contents = notes.addObject(notes.classNamed("System", "SoftwarePackageContents"),
                                                        "Main.contents", Bytes(kContentsObjectSize));
    // The class definition file only declares iNotes; this gives it the object it refers to.
    notes.addIndexical("iNotes", contents);
    notes.write(dir / "contents.x");
    // The system's own contents object and an indexical naming it.
    ObjectFileWriter system("System");
    // The inner call runs first, so the contents object is already in the writer when the
    // indexical is bound to it.
    system.addIndexical("iScheduler", addMailContents(system));
    system.write(dir / "system.x");
  }
  // A class definition file of the package, over the system's.
  void Compile(const std::string& package, const std::string& text) {
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before Kindsmith opens it.
    std::ofstream(dir / (package + ".cdef")) << "read \"System\";\n" << text;
    RunResult r = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"),
                                          {"-package", package, "-builtin", "-I", LINKER_CLASS_FIXTURES, "-o",
                                           dir / (package + ".x"), dir / (package + ".cdef")});
    // A failed ASSERT returns from this function only: the test is marked as failed, but the
    // caller goes on to its next statement.
    ASSERT_EQ(r.status, 0) << r.err;
  }
  // Runs the linker inside the temporary directory, so tests pass bare file names. The four
  // standard inputs go after the test's own arguments, which means that inputs a test names itself
  // are read from the command line ahead of them. The settings variable names a path at which the
  // fixture puts no file.
  RunResult Knotter(std::vector<std::string> args, bool withInputs = true) {
    if (withInputs) args.insert(args.end(), {"System.x", "Notes.x", "contents.x", "system.x"});
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return testsupport::RunProgram(testsupport::ProgramPath("Knotter"), args, options);
  }
  bool Exists(const std::string& name) { return fs::exists(dir / name); }
  // Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
  // empty vector, not an error.
  Bytes Contents(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // The read-only section: the volume image, then the globals.
  Bytes Segment(const std::string& object) { return ReadOnlySectionOf(dir / object, dir / "segment.bin"); }
  // The map is returned by value and tests look names up with [], which adds a default symbol for
  // a missing name. Where absence matters, test with count() first.
  std::map<std::string, ImageSymbol> Symbols(const std::string& object) { return SymbolsOf(dir / object); }

  testsupport::TempDir dir;
};

TEST_F(SystemImageTest, TheVolumeImageBeginsWithItsFourAttributes) {
  RunResult r = Knotter({"-output-elf", "-system", "-absoluteRAM", "0x20000000", "-o", "System.o"});
  ASSERT_EQ(r.status, 0) << r.err;
  Bytes image = Segment("System.o");
  // The checks below read fixed offsets up to byte 255, so a shorter image has to end the test
  // here.
  ASSERT_GT(image.size(), 256u);
  // The attribute count and tags, padding, the four offsets.
  EXPECT_EQ(HalfAt(image, 0), 4u);
  // Tags and offsets are parallel lists: tag 1 has its data at 28, tag 16 at 32, tag 17 at 132 and
  // tag 18 at 148.
  EXPECT_EQ((std::vector<uint16_t>{HalfAt(image, 2), HalfAt(image, 4), HalfAt(image, 6), HalfAt(image, 8)}),
            (std::vector<uint16_t>{1, 16, 17, 18}));
  // The count and four tags take 10 bytes; these two bring the offsets that follow to a multiple
  // of 4.
  EXPECT_EQ(HalfAt(image, 10), 0u);
  // Each offset is the one before plus the size of that attribute: 28 + two half words = 32, 32 +
  // a count and 24 words = 132, 132 + a count and three references = 148. Changing the length of
  // one attribute moves all those after it.
  EXPECT_EQ((std::vector<uint32_t>{WordAt(image, 12), WordAt(image, 16), WordAt(image, 20), WordAt(image, 24)}),
            (std::vector<uint32_t>{28, 32, 132, 148}));
  EXPECT_EQ(HalfAt(image, 28), 372u);
  EXPECT_EQ(HalfAt(image, 30), 372u);
  // The heap information: 24 words after its count.
  EXPECT_EQ(WordAt(image, 32), 24u);
  EXPECT_EQ(WordAt(image, 36), 0u) << "format";
  EXPECT_EQ(WordAt(image, 40), 2u) << "kind";
  // The four words at 44 to 56 each repeat the address given with -absoluteRAM.
  for (size_t base = 44; base < 60; base += 4) EXPECT_EQ(WordAt(image, base), 0x20000000u) << base;
  // These sizes depend on what was linked, so they are checked against each other and against the
  // symbols instead of against fixed numbers.
  const uint32_t volumeSize = WordAt(image, 60), heapStart = WordAt(image, 64), locatorsSize = WordAt(image, 68);
  // Thirteen words. With the 2 before the addresses, the 4 addresses, the 3 sizes just read and
  // the 2 after this gap they make up the 24 that the count announces.
  for (size_t zero = 72; zero < 124; zero += 4) EXPECT_EQ(WordAt(image, zero), 0u) << zero;
  const uint32_t blocksOffset = WordAt(image, 124), heapSize = WordAt(image, 128);
  EXPECT_EQ(heapStart, 256u);
  EXPECT_EQ(blocksOffset, locatorsSize) << "the blocks begin where the locators end";
  // A page is 32 locators of 8 bytes, 256 bytes in all; a partly used page still takes its full
  // size.
  EXPECT_EQ(locatorsSize % (32 * 8), 0u) << "whole locator pages";
  EXPECT_GT(heapSize, locatorsSize);
  // The volume is measured from the start of the image, so its size includes the 256 bytes ahead
  // of the heap.
  EXPECT_EQ(volumeSize, heapStart + heapSize) << "the volume ends with the heap";
  EXPECT_LE(volumeSize, image.size()) << "the globals follow";
  // The roots: three references into the heap; the ROM linkage.
  EXPECT_EQ(WordAt(image, 132), 3u);
  for (size_t root = 136; root < 148; root += 4) EXPECT_NE(WordAt(image, root), 0u) << root;
  // As in the two attributes before it, the first word counts those that follow: eight zeros and
  // the word at 184 make nine, ending at byte 188.
  EXPECT_EQ(WordAt(image, 148), 9u);
  for (size_t count = 152; count < 184; count += 4) EXPECT_EQ(WordAt(image, count), 0u) << count;
  EXPECT_EQ(WordAt(image, 184), 30u);
  // Zero bytes fill the gap from the last attribute to the heap's start at 256.
  for (size_t pad = 188; pad < 256; ++pad) EXPECT_EQ(image[pad], 0) << pad;

  std::map<std::string, Symbol> symbols = Symbols("System.o");
  EXPECT_EQ(symbols["_MulticodeSegment_"].value, 0u);
  // The symbol covers the volume alone; the globals behind it in the same section are not counted.
  EXPECT_EQ(symbols["_MulticodeSegment_"].size, volumeSize);
  EXPECT_EQ(symbols["_volumeROMLocators"].value, 256u);
  EXPECT_EQ(symbols["_volumeROMLocators"].size, locatorsSize);
  // Checked with count() because the [] lookups below would quietly create a missing symbol.
  ASSERT_TRUE(symbols.count("_systemROMLocators"));
  // The system's locators run to the very end of the locator area, so both symbols end at the same
  // offset.
  EXPECT_EQ(symbols["_systemROMLocators"].value + symbols["_systemROMLocators"].size, 256 + locatorsSize);
  EXPECT_EQ(symbols["_systemROMLocators"].value, 256u + 32 * 8) << "after the storage volume cluster's page";
}

// Links the same inputs twice, with -g as the only difference, under two output names so that both
// symbol tables can be compared.
TEST_F(SystemImageTest, IndexicalsAlwaysHaveTheirSymbolsItemsOnlyWithDebugInformation) {
  ASSERT_EQ(Knotter({"-output-elf", "-system", "-o", "plain.o"}).status, 0);
  ASSERT_EQ(Knotter({"-output-elf", "-system", "-g", "-o", "debug.o"}).status, 0);
  std::map<std::string, Symbol> plain = Symbols("plain.o"), debug = Symbols("debug.o");
  // Goes through pointers, so the lookups work on the two maps themselves and not on copies.
  for (auto* symbols : {&plain, &debug}) {
    ASSERT_TRUE(symbols->count("_locator_indexical_System_iScheduler_"));
    Symbol locator = (*symbols)["_locator_indexical_System_iScheduler_"];
    EXPECT_EQ(locator.size, 8u);
    Symbol reference = (*symbols)["_referenceInRAM_indexical_System_iScheduler_"];
    // The reference is the second word of the 8-byte locator, hence 4 bytes in and 4 bytes long.
    EXPECT_EQ(reference.value, locator.value + 4);
    EXPECT_EQ(reference.size, 4u);
    EXPECT_TRUE(symbols->count("_locator_indexical_Notes_iNotes_"));
  }
  // Checks the whole table, so an unexpected item symbol fails even if the list below does not
  // name it. The last condition lets through names that do not begin with an underscore, such as
  // Note_Jot, whose first one is at index 4.
  for (const auto& [name, symbol] : plain)
    EXPECT_TRUE(name.rfind("_locator_indexical_", 0) == 0 || name.rfind("_referenceInRAM_indexical_", 0) == 0 ||
                name == "_MulticodeSegment_" || name == "_volumeROMLocators" || name == "_systemROMLocators" ||
                name == "_specialGlobals_" || name.find('_') != 0)
        << name;
  for (const char* name : {"_locator_package_System_", "_block_package_System_", "_locator_class_Notes_Note_",
                           "_block_class_Notes_Note_", "_locator_object_Notes_Main.contents_",
                           "_locator_abbreviatedClass_System_Object_", "_locator_pageDirectory_",
                           "_block_storageVolumeCluster_"}) {
    // count() leaves the maps unchanged; a lookup with [] would add the very name whose absence is
    // being checked.
    EXPECT_TRUE(debug.count(name)) << name;
    EXPECT_FALSE(plain.count(name)) << name;
  }
  EXPECT_EQ(debug["_block_class_Notes_Note_"].size, 16u);
  EXPECT_TRUE(debug.count("_locator_object_Notes__")) << "an unnamed object's name ends in two underscores";
}

// Works in two stages: the object file must list one relocation for each function, then a real
// link must put the function's final address into that word.
TEST_F(SystemImageTest, NativeMethodsAreRelocatedAgainstTheirFunctionNames) {
  ASSERT_EQ(Knotter({"-output-elf", "-system", "-o", "System.o"}).status, 0);
  // Maps each function name to the offsets in the image that are relocated against it; the offsets
  // are used again on the linked file below.
  std::map<std::string, std::vector<uint32_t>> at = RelocationsOf(dir / "System.o");
  const std::vector<std::string> functions = {"Note_Jot", "Object_Show", "Object_Enabled"};
  for (const std::string& function : functions) EXPECT_EQ(at[function].size(), 1u) << function;

  // The platform's linker joins the image with the functions and writes
  // each one's address into its code word.
  std::ofstream(dir / "functions.c") << "void Note_Jot(void) {}\nvoid Object_Show(void) {}\n"
                                        "int Object_Enabled(void) { return 1; }\n";
  // The target is big-endian MIPS, which matches the order WordAt reads. The other options ask for
  // plain absolute code, with no position-independent calls and no small-data section.
  RunResult compiled = testsupport::RunProgram(TAVEL_CLANG, {"--target=mips-unknown-elf", "-march=mips2",
                                                             "-mno-abicalls", "-fno-pic", "-G0", "-c",
                                                             dir / "functions.c", "-o", dir / "functions.o"});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  // An entry address of 0 spares the link a start symbol, which neither object defines.
  RunResult linked =
      testsupport::RunProgram(TAVEL_LLD, {"-e", "0", "-o", dir / "System.elf", dir / "System.o", dir / "functions.o"});
  ASSERT_EQ(linked.status, 0) << linked.err;
  std::map<std::string, Symbol> symbols = Symbols("System.elf");
  Bytes image = Segment("System.elf");
  for (const std::string& function : functions) {
    // The count check above is an EXPECT and does not stop the test, so an empty list must be
    // caught before [0] is used.
    ASSERT_FALSE(at[function].empty()) << function;
    ASSERT_LT(at[function][0] + 4, image.size());
    // Without this check a missing symbol, looked up as zero, would match a code word that was
    // never filled in.
    EXPECT_NE(symbols[function].value, 0u) << function;
    // The offset was taken from System.o but is applied to the linked section. That holds only
    // while the image stays at the start of that section.
    EXPECT_EQ(WordAt(image, at[function][0]), symbols[function].value) << function;
  }
}

// Classes of one name in two packages give two code words against one
// function name: every object format relocates both.
TEST_F(SystemImageTest, EveryCodeWordOfOneFunctionIsRelocatedInEveryFormat) {
  for (const char* package : {"Left", "Right"}) {
    Compile(package, std::string("define interface ") + package + ";\n  class Pad;\nend interface;\n" +
                         "define class Pad;\n  inherits from Viewable;\n  operation Author(): Object;\nend class;\n");
    // Left and Right each get a contents object of their own, as Notes does in SetUp.
    ObjectFileWriter contents(package);
    contents.addObject(contents.classNamed("System", "SoftwarePackageContents"), "Main.contents",
                       Bytes(kContentsObjectSize));
    contents.write(dir / (std::string(package) + "Contents.x"));
  }
  // Counts occurrences that do not overlap, moving past each match by its full length. The text
  // searched for must not be empty, or the position would never advance.
  auto count = [](const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(line, at)) != std::string::npos; at += line.size()) ++n;
    return n;
  };
  // Only the first 2000 characters of the error text are shown, so a failing link does not flood
  // the test's output.
  auto link = [&](const char* format, const char* output) {
    RunResult r = Knotter({format, "-system", "-o", output, "Left.x", "Right.x", "LeftContents.x", "RightContents.x"});
    EXPECT_EQ(r.status, 0) << format << r.err.substr(0, 2000);
  };
  link("-output-elf", "System.o");
  // Both sites are kept under the one function name; a writer that stored one relocation per name
  // would give 1.
  EXPECT_EQ(RelocationsOf(dir / "System.o")["Pad_Author"].size(), 2u);

  link("-output-ecoff", "System.ecoff.o");
  RunResult ecoff = testsupport::RunProgram(TAVEL_OBJDUMP, {"-b", "ecoff-bigmips", "-r", dir / "System.ecoff.o"});
  ASSERT_EQ(ecoff.status, 0) << ecoff.err;
  // The spacing is that of objdump's columns, and the newline ends the name so that a longer one
  // cannot match. Note_Jot, declared once, is the control.
  EXPECT_EQ(count(ecoff.out, "REFWORD           Pad_Author\n"), 2u) << ecoff.out;
  EXPECT_EQ(count(ecoff.out, "REFWORD           Note_Jot\n"), 1u) << ecoff.out;

  link("-output-windows-ecoff", "System.obj");
  RunResult windows = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"--relocations", dir / "System.obj"});
  ASSERT_EQ(windows.status, 0) << windows.err;
  // Names in this format carry a leading underscore; the blank and bracket after the name end it.
  EXPECT_EQ(count(windows.out, "IMAGE_REL_I386_DIR32 _Pad_Author ("), 2u) << windows.out;

  for (const char* format : {"-output-metrowerks-powerpc", "-output-metrowerks-68k"}) {
    link(format, "System.mw.o");
    // The buffer is declared before the object that reads from it and so outlives it. Both formats
    // write to the same file name, so it is read again in each round.
    Bytes written = Contents("System.mw.o");
    bool powerPC = std::string(format).find("powerpc") != std::string::npos;
    MetrowerksObjectFile object(written.data(), uint32_t(written.size()), "System.mw.o",
                                powerPC ? MetrowerksObjectFile::kProcessorPowerPC : MetrowerksObjectFile::kProcessor68k);
    object.read();
    // Starts the walk that nextUndefinedSymbol continues until it returns null. A name comes up
    // once for each place that uses it, which is why Pad_Author is expected twice.
    object.beginUndefinedSymbols();
    size_t sites = 0, others = 0;
    while (const char* name = object.nextUndefinedSymbol()) (std::string(name) == "Pad_Author" ? sites : others)++;
    EXPECT_EQ(sites, 2u) << format;
    EXPECT_GT(others, 0u) << format;
    // The reader runs inside the test process and reports mistakes through this shared flag, not
    // through an exit status.
    EXPECT_FALSE(toolRun().errorReported) << format;
  }
}

TEST_F(SystemImageTest, TheDebuggerFileHoldsTheWholeSegment) {
  RunResult r = Knotter({"-output-elf", "-system", "-o", "System.o", "-og", "System.debug.x"});
  ASSERT_EQ(r.status, 0) << r.err;
  ::Segment inputs, written;
  // Loads the same four files that Knotter links, giving the counts to expect. The two sets go
  // into separate segments because they define the same items. The type is written with a leading
  // :: because the fixture's Segment method hides it.
  loadCompiledFiles(inputs, {dir / "System.x", dir / "Notes.x", dir / "contents.x", dir / "system.x"});
  loadCompiledFiles(written, {dir / "System.debug.x"});
  // The flag covers both loads. After a failed one the counts would mean nothing, so the test
  // stops.
  ASSERT_FALSE(toolRun().errorReported);
  EXPECT_EQ(written.classes.count(), inputs.classes.count());
  EXPECT_EQ(written.objects.count(), inputs.objects.count());
  EXPECT_EQ(written.indexicals.count(), inputs.indexicals.count());
  EXPECT_EQ(written.operations.count(), inputs.operations.count());
}

// An operation declared by two classes without a common ancestor stops the
// link, unless its name is one that unrelated classes may share.
TEST_F(SystemImageTest, OnlySharedNamesMayBeDeclaredByUnrelatedClasses) {
  // An operation name and whether the linker should complain when LeftCard and RightCard both
  // declare it.
  struct Case {
    const char* operation;
    bool reported;
  } cases[] = {{"Author", false}, {"Jot", true}};
  // Each round compiles Left and Right again over the files of the round before.
  for (const Case& c : cases) {
    std::string declaration = std::string("  operation ") + c.operation + "(): Object;\n";
    Compile("Left", "define interface Left;\n  class LeftCard;\nend interface;\n"
                    "define class LeftCard;\n  inherits from Object;\n" + declaration + "end class;\n");
    Compile("Right", "define interface Right;\n  class RightCard;\nend interface;\n"
                     "define class RightCard;\n  inherits from Object;\n" + declaration + "end class;\n");
    RunResult r = Knotter({"-output-elf", "-system", "-o", "System.o", "Left.x", "Right.x"});
    std::string message = std::string("Operation ") + c.operation + " has been defined in two classes";
    // Only the presence of the message is compared, for both outcomes; the exit status is not
    // looked at.
    EXPECT_EQ(r.err.find(message) != std::string::npos, c.reported) << c.operation << "\n" << r.err;
  }
}

// A system link that cannot write all it was asked exits 1 and leaves no
// object file.
TEST_F(SystemImageTest, ARunThatCannotWriteTheImageLeavesNothing) {
  // Class definitions of the System package: a patch, and a class of no
  // numbering interface.
  auto compile = [&](const std::string& name, const std::string& text) {
    // Unlike the fixture's Compile, the package is System in each call and the name only chooses
    // the files, so several System inputs can lie side by side.
    std::ofstream(dir / (name + ".cdef")) << "read \"System\";\n" << text;
    RunResult r = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"),
                                          {"-package", "System", "-builtin", "-I", LINKER_CLASS_FIXTURES, "-o",
                                           dir / (name + ".x"), dir / (name + ".cdef")});
    ASSERT_EQ(r.status, 0) << r.err;
  };
  compile("patch", "patch augments Show in class Viewable;\n");
  compile("loose", "define class Loose; inherits from Object; end class;\n");
  // Classes of 256 and 255 words: a record counts the words in one byte. A
  // class takes at most 64 fields of its own, so each is the last of a chain.
  auto wide = [](const std::string& name, int words, int firstNumber) {
    std::string numbers = "define interface " + name + "s;\n  class numbers start at " +
                          std::to_string(firstNumber) + ";\n";
    std::string text, parent = "Object";
    for (int link = 0; words > 0; ++link) {
      // The last class of the chain gets the bare name, so the error message can be predicted. For
      // 256 words the chain is Wide0, Wide1, Wide2, Wide with 64 fields each; for 255 it is
      // Narrow0 to Narrow2 with 64 and Narrow with 63.
      std::string own = name + (words > 64 ? std::to_string(link) : "");
      numbers += "  class " + own + ";\n";
      text += "define class " + own + "; inherits from " + parent + ";\n";
      // Fields carry their class's name as a prefix, so none repeats one inherited from further up
      // the chain.
      for (int i = 0; i < std::min(words, 64); ++i) text += "  field " + own + "f" + std::to_string(i) + ": Unsigned;\n";
      text += "end class;\n";
      // May go below zero, as 63 - 64 does for the 255-word chain, so the count has to be signed
      // for the loop to end.
      words -= 64;
      parent = own;
    }
    return numbers + "end interface;\n" + text;
  };
  compile("wide", wide("Wide", 256, 2000));
  // One word below the rejected size. Its four classes are numbered from 2100, clear of the four
  // that start at 2000.
  compile("narrow", wide("Narrow", 255, 2100));
  ObjectFileWriter longName("Notes");
  longName.addIndexical(std::string(200, 'i').c_str(),
                        longName.addObject(longName.classNamed("Notes", "Note"), "Main.far", Bytes(8)));
  longName.write(dir / "long.x");
  // A directory cannot be opened as an output file, whatever rights the user running the tests
  // has.
  fs::create_directory(dir / "locked");
  // Arguments added to the common ones, and the text that the error output must contain.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-o", "locked/"}, "Cannot write to file locked/"},
      {{"-o", "System.o", "-og", "locked/"}, "Cannot write to file locked/"},
      {{"-o", "System.o", "long.x"}, "The name of indexical " + std::string(200, 'i') + " in package Notes is too long"},
      {{"-o", "System.o", "patch.x"}, "The System package cannot hold patches"},
      {{"-o", "System.o", "loose.x"}, "System class Loose does not have a preassigned number."},
      {{"-o", "System.o", "wide.x"}, "Class Wide has 256 words of fields; a class may have at most 255"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-output-elf", "-system"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult r = Knotter(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // No earlier run in this test has written System.o, so its absence shows what this run did. In
    // the second case the object file itself could be written and only the debugger file could
    // not, yet neither may remain as a result.
    EXPECT_FALSE(Exists("System.o")) << c.message;
  }
  // Has to come after the cases, because it creates the System.o whose absence they check. It also
  // shows that 255 words are accepted.
  RunResult narrow = Knotter({"-output-elf", "-system", "-o", "System.o", "narrow.x"});
  EXPECT_EQ(narrow.status, 0) << narrow.err;
  EXPECT_TRUE(Exists("System.o"));
}

}  // namespace
