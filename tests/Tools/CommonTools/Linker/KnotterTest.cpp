// Knotter run as the program itself: its usage, the checks of its options,
// the kinds of its inputs, the link list file, the library it writes and
// the preparing steps of a system link.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "../ObjectFiles/ObjectFixtures.h"
#include "../Shared/MutationSweep.h"
#include "LinkerInputs.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkerDriver.h"
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/ObjectFiles/MetrowerksObjectFile.h"
#include "Tools/CommonTools/Shared/FrozenEntity.h"
#include "Tools/CommonTools/Shared/FrozenPackage.h"
#include "Tools/CommonTools/Shared/InterfaceDescriptor.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;
using Bytes = std::vector<uint8_t>;

// The tests compare this text byte for byte, its date included. The usage prints a title line
// before it, while -v starts with it, so a changed version line has to be changed here too.
const char kBannerLine[] = "Knotter 1.0 (Apr 28 2000, 19:39:20)\n";

// The inputs as the progress lines show them, in the order read.
std::vector<std::string> ReadOrder(const std::string& err) {
  std::vector<std::string> names;
  // The search resumes at the start of the name just taken, so the names come out in the order in
  // which the program printed its progress lines.
  for (size_t at = 0; (at = err.find("Reading \"", at)) != std::string::npos;) {
    // Nine is the length of the text searched for, up to and including its opening quote. Without
    // this step the next search would find the same place again and the loop would not end.
    at += 9;
    size_t end = err.find('"', at);
    // Folders are dropped here, so a test compares plain file names whatever path the progress
    // line shows. If the closing quote were absent, substr would take the rest of the text.
    names.push_back(fs::path(err.substr(at, end - at)).filename().string());
  }
  return names;
}

// Each test gets its own fixture object and so its own temporary directory. The program is started
// with that directory as its working directory, which is why a bare name in an argument list and
// `dir / name` in a check mean the same file. Nothing a test writes there reaches another test.
class KnotterTest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<std::string>& args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    // The variable names a path inside the temporary directory that no test here creates, which
    // points the run away from any real settings file of the machine.
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return testsupport::RunProgram(testsupport::ProgramPath("Knotter"), args, options);
  }
  // The fixture's name and the name it gets may differ: one test puts SystemNoTextHeap.x in place
  // as System.x. Without overwrite_existing, copy_file would throw when the target is already
  // there.
  void Use(const std::string& fixture, const std::string& as) {
    fs::copy_file(classFixture(fixture), dir / as, fs::copy_options::overwrite_existing);
  }
  bool Exists(const std::string& name) { return fs::exists(dir / name); }
  // Objects of Mail: a counter numbered 9001, a view with a subview, and
  // an indexical naming the view.
  void WriteMailObjects(const std::string& name) {
    ObjectFileWriter writer("Mail");
    DefinedObjectDescriptor* counter =
        writer.addObject(writer.classNamed("Mail", "Counter"), "Main.counter", {0, 0, 0, 1, 0, 2, 0, 3});
    // The library test looks for this very number, and for the 7 given to the indexical below,
    // after a link and a second link of the result. A change here has to be made there as well.
    counter->setNumber(9001);
    DefinedObjectDescriptor* view =
        writer.addObject(writer.classNamed("Mail", "MailView"), "Main.view", {0, 0, 0, 0, 0, 0, 0, 0});
    DefinedObjectDescriptor* button =
        writer.addObject(writer.classNamed("Mail", "Button"), "Main.button", {0, 0, 0, 0, 0x80, 0, 0, 0});
    writer.addValue(view, 4, button, true);
    writer.addIndexical("iMainView", view)->setNumber(7);
    writer.write(dir / name);
  }
  // What Mail needs to link beside its classes: its contents object and
  // the value of the indexical its class file declares.
  void WriteMailContents(const std::string& name) {
    ObjectFileWriter writer("Mail");
    addMailContents(writer);
    writer.write(dir / name);
  }
  // A file that is absent gives an empty vector and no error, because the unopened stream ends at
  // once. Callers therefore have to check the size before they index into the result.
  std::vector<uint8_t> Contents(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // The stream is a temporary, so it is flushed and closed at the end of this statement. The bytes
  // are on disk before a following Run starts the program that reads them.
  void WriteBytes(const std::string& name, const Bytes& bytes) {
    std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // Mail linked as ELF into Mail.elf and Elf.pkg, over lamp.o compiled from
  // C that names _classNumber_Mail_Lamp_.
  void LinkMailAsElf(Bytes& globals, std::string& symbols);
  testsupport::TempDir dir;
};

// The results go out through reference parameters because the ASSERT macros can stand only in a
// function returning void. A fatal failure leaves just this function, so a caller has to wrap the
// call in ASSERT_NO_FATAL_FAILURE. The input files and Elf.pkg stay in the directory, and the
// callers link from the first and compare sizes with the second.
void KnotterTest::LinkMailAsElf(Bytes& globals, std::string& symbols) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  // The array is declared but not defined, so the compiled object holds an undefined name that the
  // linker must supply. The temporary stream closes the file before the compiler is started.
  std::ofstream(dir / "lamp.c") << "extern char _classNumber_Mail_Lamp_[];\n"
                                   "void* Lamp_Lit(void) { return _classNumber_Mail_Lamp_; }\n";
  // These flags ask for big-endian MIPS code with absolute addresses and no small-data section, so
  // the reference to the class number does not go through a global offset table or the global
  // pointer.
  RunResult compiled = testsupport::RunProgram(TAVEL_CLANG, {"--target=mips-unknown-elf", "-march=mips2",
                                                             "-mno-abicalls", "-fno-pic", "-G0", "-c",
                                                             dir / "lamp.c", "-o", dir / "lamp.o"});
  ASSERT_EQ(compiled.status, 0) << compiled.err;
  RunResult linked = Run({"-output-elf", "-package", "Mail", "-o", "Mail.elf", "-op", "Elf.pkg", "System.x",
                          "Mail.x", "contents.x", "lamp.o"});
  ASSERT_EQ(linked.status, 0) << linked.err;
  // The section's raw bytes go to globals.bin. The second file name matters too: objcopy given one
  // file alone rewrites it in place, and Mail.elf is still to be listed below.
  RunResult copied = testsupport::RunProgram(
      TAVEL_LLVM_OBJCOPY, {"--dump-section", ".data=" + std::string(dir / "globals.bin"), dir / "Mail.elf", dir / "copy.elf"});
  ASSERT_EQ(copied.status, 0) << copied.err;
  globals = Contents("globals.bin");
  // Two empty byte vectors would compare equal in the calling tests, so an empty section has to
  // stop them here.
  ASSERT_FALSE(globals.empty());
  symbols = objectfixtures::RunTool(TAVEL_LLVM_NM, {"--defined-only", dir / "Mail.elf"});
}

// Run without arguments, the program answers with its usage on standard output and status 1. The
// test pins the first two lines exactly and, for the options, their order and a piece of each
// line.
TEST_F(KnotterTest, NoArgumentsPrintsTheUsage) {
  RunResult r = Run({});
  EXPECT_EQ(r.status, 1);
  const std::string head = std::string("Multicode Linker\n") + kBannerLine;
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  // The blanks around an option belong to the text searched for, so a short option is not found
  // inside a longer one. Two entries run on to the line end and so pin their whole description.
  const char* inOrder[] = {" file.x ... file.x ",
                           " -f inputFile ",
                           " -o file.x.o ",
                           " -op file.x ",
                           " -odp file ",
                           " -og file ",
                           " -oe exports ",
                           " -L file.lib ... file.lib ",
                           " -w0, -w ",
                           " -w1 ",
                           " -p0 ",
                           " -p1, -p ",
                           " -output-big-endian ",
                           " -output-little-endian ",
                           " -output-elf ",
                           " -output-ecoff ",
                           " -output-metrowerks-68k ",
                           " -output-metrowerks-powerpc ",
                           " -output-metrowerks-68k-cfm ",
                           " -output-metrowerks-powerpc-cfm ",
                           " -output-windows-ecoff ",
                           " -absoluteRAM   RAM Absolute address to load locators at (default: 0x20000000)\n",
                           " -g0 ",
                           " -g1, -g ",
                           " -debugpackages ",
                           " -output-handles ",
                           " -output-local-refs ",
                           " -transition-vectors ",
                           " -no-transition-vectors ",
                           " -system ",
                           " -package package package name\n",
                           " -library ",
                           " -dead ",
                           " -v ",
                           " -h "};
  // Each search starts where the last match ended, so an option that is printed but out of its
  // place fails just as a missing one does.
  size_t at = head.size();
  for (const char* line : inOrder) {
    size_t found = r.out.find(line, at);
    // This has to be an ASSERT: after a failed search, adding the length to npos would wrap round
    // to a small number and the following searches would start from a meaningless place.
    ASSERT_NE(found, std::string::npos) << line;
    at = found + std::string(line).size();
  }
}

TEST_F(KnotterTest, HelpPrintsTheUsageOnceAndEndsTheRun) {
  Use("Mail.x", "a.x");
  // Apart from -h this is a complete library link of a file that exists, so the absence of lib.x
  // shows that the help request ended the run. The second -h must not print the usage again.
  RunResult r = Run({"-h", "-library", "-o", "lib.x", "a.x", "-h"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.rfind(std::string("Multicode Linker\n") + kBannerLine, 0), 0u);
  // The title is known to stand at position 0, so a search from position 1 finds only a repeated
  // one.
  EXPECT_EQ(r.out.find("Multicode Linker", 1), std::string::npos);
  EXPECT_FALSE(Exists("lib.x"));
}

TEST_F(KnotterTest, VersionAloneStillNeedsAnOutput) {
  RunResult r = Run({"-v"});
  EXPECT_EQ(r.status, 1);
  // Calling rfind with position 0 tries that place alone, so this asks whether the output starts
  // with the banner. Many tests here use the same form.
  EXPECT_EQ(r.out.rfind(kBannerLine, 0), 0u);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << "the banner's three lines, once";
  EXPECT_EQ(r.err, "Error: An output file must be specified\n");
}

TEST_F(KnotterTest, ParseErrorsPrintTheUsage) {
  // Each row gives a command line and the whole error text expected. None of the rows names an
  // input file, so the parse error has to come before the complaint about missing inputs. The
  // message goes to standard error and the usage to standard output. An empty string after -o is
  // still taken as the file name, and refused as such.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-o", "a", "-o", "b"}, "Error: Duplicate file\n"},
      {{"-absoluteRAM", "1", "-absoluteRAM", "2"}, "Error: Duplicate option: -absoluteRAM\n"},
      {{"-absoluteRAM", "ten"}, "Error: Integer expected: ten\n"},
      {{"-bogus"}, "Error: Bad option: -bogus\n"},
      {{"-o", ""}, "Error: Null file name given\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.rfind("Multicode Linker\n", 0), 0u) << c.err;
  }
}

TEST_F(KnotterTest, OptionChecksReportTheFirstMisfit) {
  Use("Mail.x", "a.x");
  // These command lines parse well but do not fit together. Some have more than one thing wrong,
  // and the row then also fixes which check comes first: -system with -package Mail has no -op
  // either, yet the clash of the two options is what gets reported.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-output-elf", "-system", "a.x"}, "An output file must be specified"},
      {{"-output-elf", "-system", "-o", "s.o"}, "No input files specified"},
      {{"-library", "-o", "l.x", "-og", "d", "a.x"}, "debugging file is not supported when building a library"},
      {{"-library", "-o", "l.x", "-debugpackages", "a.x"}, "DebugPackages are not supported when building a library"},
      {{"-system", "-o", "s.o", "a.x"}, "no -output-XXX flag specified"},
      {{"-output-elf", "-package", "1ab", "-op", "p", "-o", "o", "a.x"},
       "illegal to give non-alphabet characters in the package name \"1ab\""},
      {{"-output-elf", "-package", "a_b", "-op", "p", "-o", "o", "a.x"},
       "illegal to give non-alphabet characters in the package name \"a_b\""},
      {{"-output-elf", "-system", "-package", "Mail", "-o", "o", "a.x"},
       "-system and -package XXX have been specified. You may only build the system or a named package"},
      {{"-output-elf", "-package", "Mail", "-o", "o", "a.x"},
       "When building a package you must specify both an output package file (-op XXX) and an output object file "
       "(-o XXX)"},
      {{"-output-elf", "-op", "p", "-o", "o", "a.x"},
       "When building a package you must specify the package name (-package XXX)"},
      {{"-output-metrowerks-68k", "-system", "-dead", "-o", "o", "a.x"},
       "Dead code stripping not allowed when building system or a library"},
      {{"-output-elf", "-system", "-op", "p", "-o", "o", "a.x"}, "-op option is only allowed when building a package"},
      {{"-library", "-odp", "d", "-o", "l.x", "a.x"}, "-odp option is only allowed when building a package"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    // Comparing the whole text allows one message and no more. The empty standard output below
    // sets these checks apart from parse errors, which print the usage.
    EXPECT_EQ(r.err, "Error: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // These are the output names the rows above use. A refused command line must not have created or
  // opened one of them.
  for (const char* name : {"s.o", "l.x", "o", "p", "d"}) EXPECT_FALSE(Exists(name)) << name;
}

TEST_F(KnotterTest, APackageNameOfLettersAndDigitsPasses) {
  Use("Mail.x", "a.x");
  // Only the check of the name's characters is under test, so the status is left alone; what a
  // link of this single input for package Mail2 comes to does not matter here.
  RunResult r = Run({"-w0", "-output-elf", "-package", "Mail2", "-op", "p", "-o", "o", "a.x"});
  EXPECT_EQ(r.err.find("illegal"), std::string::npos) << r.err;
}

TEST_F(KnotterTest, TheLastCharacterOfANameTellsTheInputKind) {
  Use("Mail.x", "a.x");
  Use("Mail.x", "b.X");
  // None of these inputs exists on disk, so the kind has to be decided from the name before the
  // file is opened. Upper and lower case are not treated alike throughout: "a.OBJ" ends in J and
  // counts as an object file, while "a.LIB" ends in B and is not understood, although "a.lib" is.
  struct Case {
    std::string input;
    std::string err;
  } cases[] = {
      {"a.obj", "Error: .o files not allowed when building a library\n"},
      {"a.OBJ", "Error: .o files not allowed when building a library\n"},
      {"a.lib", "Error: .o files not allowed when building a library\n"},
      {"a.o2", "Error: .o files not allowed when building a library\n"},
      {"a.O", "Error: .o files not allowed when building a library\n"},
      {"a.xo", "Error: .o files not allowed when building a library\n"},
      {"a.cpp", "Error: extension for file \"a.cpp\" not understood (use .o, .x)\n"},
      {"a.LIB", "Error: extension for file \"a.LIB\" not understood (use .o, .x)\n"},
  };
  for (const Case& c : cases) {
    // The name under test stands between two good inputs, so a refusal must come from it and must
    // hold back the library although a usable file came first.
    RunResult r = Run({"-library", "-o", "lib.x", "a.x", c.input, "b.X"});
    EXPECT_EQ(r.status, 1) << c.input;
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(Exists("lib.x")) << c.input;
  }
  // The control for the rows above: with the middle name gone the same command succeeds, and "b.X"
  // shows that a capital X marks a compiled file too.
  RunResult both = Run({"-library", "-o", "lib.x", "a.x", "b.X"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_TRUE(Exists("lib.x"));
}

TEST_F(KnotterTest, ANativeObjectFileThatIsNoELFStopsTheLink) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  // The first byte is the one an ELF file begins with, but the next three are not the letters E, L
  // and F, so checking a single byte would let this file through.
  testsupport::WriteFile(dir / "code.o", std::string(64, '\x7f'));
  // Dead code stripping needs a format whose object files give each
  // reference's referrer: the link ends at the first object file.
  RunResult dead =
      Run({"-p", "-output-elf", "-package", "Mail", "-op", "p", "-o", "o", "-dead", "System.x", "code.o", "Mail.x"});
  EXPECT_EQ(dead.status, 1);
  EXPECT_NE(dead.err.find("Error: object file format specified using -output-XXX does not support dead code "
                          "stripping\n"),
            std::string::npos)
      << dead.err;
  // The -p option makes the program print its progress lines. Mail.x follows code.o on the command
  // line and is absent here, which shows that reading stopped at the object file.
  EXPECT_EQ(ReadOrder(dead.err), (std::vector<std::string>{"System.x", "code.o"}));

  // Without -dead the same file gets as far as having its contents examined, so the message now
  // speaks of the file itself and no longer of the option.
  RunResult plain = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "code.o"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_NE(plain.err.find("does not appear to be a 32-bit ELF object file\n"
                           "  the file does not begin with the ELF identification"),
            std::string::npos)
      << plain.err;
  EXPECT_FALSE(Exists("s.o"));

  // The reason names what the file is instead.
  fs::copy_file(fs::path(TAVEL_OBJECT_FIXTURES) / "mipsel.o", dir / "mipsel.o");
  // This file does begin as ELF does, so the first reason no longer applies and the byte order is
  // what has to be named.
  RunResult little = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "mipsel.o"});
  EXPECT_EQ(little.status, 1);
  EXPECT_NE(little.err.find("mipsel.o does not appear to be a 32-bit ELF object file\n"
                            "  a little-endian (mipsel) object: the target needs big-endian MIPS\n"),
            std::string::npos)
      << little.err;
}

// A MIPS object (built from the object-file fixtures) names the method
// function Viewable_Draw, which no class declares: the link warns of it,
// and -w0 keeps it quiet.
TEST_F(KnotterTest, AMethodFunctionOfANativeObjectIsCheckedAgainstTheClasses) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  fs::copy_file(fs::path(TAVEL_OBJECT_FIXTURES) / "globals.o", dir / "globals.o");
  const std::string warning =
      "There was no declaration of Draw in the cdef file containing class Viewable, but a function Viewable_Draw "
      "was found in a compiled source file.";
  // (The link then fails when it writes the image, which these inputs do
  // not fit: the check warns before any error.)
  RunResult linked = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "Mail.x", "contents.x", "globals.o"});
  EXPECT_EQ(linked.status, 1) << linked.err;
  EXPECT_NE(linked.err.find(warning), std::string::npos) << linked.err;
  // The smaller position comes earlier in the text, so this holds the warning to its place before
  // the first error.
  EXPECT_LT(linked.err.find(warning), linked.err.find("Error: ")) << linked.err;
  // Only -w0 is added to the command. The status stays 1, since the option silences warnings and
  // leaves the error as it was.
  RunResult quiet =
      Run({"-w0", "-output-elf", "-system", "-o", "s.o", "System.x", "Mail.x", "contents.x", "globals.o"});
  EXPECT_EQ(quiet.status, 1) << quiet.err;
  EXPECT_EQ(quiet.err.find(warning), std::string::npos) << quiet.err;
  // A search for the shorter phrase also catches a warning of the same kind about some other class
  // or method.
  EXPECT_EQ(quiet.err.find("There was no declaration"), std::string::npos) << quiet.err;
}

// Dead-code stripping needs referrers, which ELF objects do not give: it is
// refused once an object file is among the inputs, and only then; object
// files alone make no link.
TEST_F(KnotterTest, NativeObjectsDecideDeadCodeStrippingAndNeedCompiledFiles) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  fs::copy_file(fs::path(TAVEL_OBJECT_FIXTURES) / "globals.o", dir / "draw.o");
  const std::string refusal = "object file format specified using -output-XXX does not support dead code stripping";
  // Three links follow that differ in their inputs: compiled files with an object file, compiled
  // files alone, and an object file alone. The first and the second differ only in draw.o, so the
  // refusal must come from its presence.
  RunResult dead =
      Run({"-output-elf", "-package", "Mail", "-o", "g.o", "-op", "Mail.pkg", "-dead", "System.x", "Mail.x", "draw.o"});
  EXPECT_EQ(dead.status, 1);
  EXPECT_NE(dead.err.find(refusal), std::string::npos) << dead.err;
  RunResult without = Run({"-output-elf", "-package", "Mail", "-o", "g.o", "-op", "Mail.pkg", "-dead", "System.x",
                           "Mail.x"});
  // Only the absence of the refusal is checked; whether the link then succeeds is left open, since
  // these inputs include no contents object.
  EXPECT_EQ(without.err.find(refusal), std::string::npos) << without.err;
  // This link drops -dead as well, so the error about missing X files cannot be mistaken for the
  // refusal above.
  RunResult alone = Run({"-output-elf", "-system", "-o", "s.o", "draw.o"});
  EXPECT_EQ(alone.status, 1);
  EXPECT_NE(alone.err.find("no X files passed on command line"), std::string::npos) << alone.err;
}

TEST_F(KnotterTest, TheLinkListFollowsTheCommandLineAndSkipsEmptyLines) {
  Use("System.x", "s.x");
  Use("Mail.x", "m.x");
  WriteMailObjects("o.x");
  // Empty lines stand at the start and in the middle of the list. Taken as names they would be
  // files that cannot be found, and the link would fail.
  testsupport::WriteFile(dir / "list", "\no.x\n\n\nm.x\n");
  // The list option comes before s.x on the command line, yet s.x must be read first: inputs named
  // directly go ahead of those in the list, wherever -f stands.
  RunResult r = Run({"-p", "-library", "-o", "lib.x", "-f", "list", "s.x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadOrder(r.err), (std::vector<std::string>{"s.x", "o.x", "m.x"}));

  RunResult missing = Run({"-library", "-o", "lib2.x", "-f", "nolist", "s.x"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "Error: Can't open input file nolist.\n");
  EXPECT_FALSE(Exists("lib2.x"));

  // A folder opens, but is no list: it is named, not taken for an empty one.
  fs::create_directory(dir / "adir");
  // On a POSIX system a directory can be opened for reading and the first read then fails, so a
  // check of the open alone would see nothing wrong. The words after the colon are the system's
  // own text for that failure.
  RunResult folder = Run({"-library", "-o", "keep.x", "-f", "adir"});
  EXPECT_EQ(folder.status, 1);
  EXPECT_EQ(folder.err, "Error: Can't read the link list file adir: Is a directory\n");
  EXPECT_FALSE(Exists("keep.x"));
}

TEST_F(KnotterTest, ALinkListLineIsOneNameWhateverItsLength) {
  // A path of more than 300 characters, in folders of 50.
  fs::path folder = dir.path();
  while (folder.string().size() < 300) folder /= std::string(50, 'd');
  // Every pass of the loop adds 51 characters, a separator and 50 letters. From a start of 20
  // characters, five passes reach 275 and the sixth 326. Each folder name by itself stays well
  // within what common file systems allow, so only the length of the whole line is unusual.
  fs::create_directories(folder);
  fs::copy_file(classFixture("Mail.x"), folder / "long.x");
  ASSERT_GT((folder / "long.x").string().size(), 300u);
  testsupport::WriteFile(dir / "list", (folder / "long.x").string() + "\n");
  RunResult r = Run({"-library", "-o", "lib.x", "-f", "list"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Status 0 alone would not show which file was read, so the library is loaded back and must hold
  // a class that comes from Mail.x.
  Segment read;
  loadCompiledFiles(read, {dir / "lib.x"});
  ASSERT_NE(read.packageNamed("Mail"), nullptr);
  EXPECT_NE(read.packageNamed("Mail")->classDictionary.lookup("Button"), nullptr);
}

TEST_F(KnotterTest, TheLinkListHoldsTwoThousandNames) {
  std::string lines;
  for (int i = 0; i < 2000; ++i) lines += "missing" + std::to_string(i) + ".x\n";
  testsupport::WriteFile(dir / "full", lines);
  // The list ends with a newline after its 2000th name, and in this form it is refused.
  RunResult full = Run({"-library", "-o", "lib.x", "-f", "full"});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "Error: Too many input files-- just cut a few!\n");

  // Only the final newline is removed and the 2000 names stay, so the two lists differ by one
  // character. This pins the limit at its edge: a list of 2000 names passes if nothing follows the
  // last of them.
  lines.pop_back();
  testsupport::WriteFile(dir / "exact", lines);
  RunResult exact = Run({"-library", "-o", "lib.x", "-f", "exact"});
  EXPECT_EQ(exact.status, 1) << "none of the names exists";
  EXPECT_EQ(exact.err.find("Too many"), std::string::npos);
  // The last name of the list is reported as missing, so the list was read to its end and not cut
  // short without a word.
  EXPECT_NE(exact.err.find("Error: Can't find file \"missing1999.x\"\n"), std::string::npos);
  EXPECT_FALSE(Exists("lib.x"));
}

// Every package, class, operation, indexical and object with its number.
using ItemKey = std::tuple<std::string, std::string, std::string, uint32_t>;

// Reduces a segment to a set of kind, name, package and number, so that two segments compare equal
// whatever the order of their items. The kind separates a definition from a mere reference for
// classes, indexicals and objects: a library that kept only a reference where the inputs had a
// definition would differ. Items with equal keys fall together into one entry.
std::set<ItemKey> ItemsOf(Segment& segment) {
  std::set<ItemKey> items;
  forEachItem(segment.packages, [&](PackageDescriptor* item) { items.emplace("package", "", item->displayName(), 0); });
  forEachItem(segment.classes, [&](ClassDescriptor* item) {
    // The package name may be null, and building a std::string from a null pointer is undefined,
    // so an empty name stands in for it. The other kinds below do the same.
    items.emplace(item->asDefinedClassDescriptor() ? "class" : "class reference", item->displayName(),
                  item->packageName() ? item->packageName() : "", item->getNumber());
  });
  forEachItem(segment.operations, [&](OperationDescriptor* item) {
    items.emplace("operation", item->displayName(), item->packageName() ? item->packageName() : "", item->getNumber());
  });
  forEachItem(segment.indexicals, [&](IndexicalDescriptor* item) {
    items.emplace(item->asDefinedIndexicalDescriptor() ? "indexical" : "indexical reference", item->displayName(),
                  item->packageName() ? item->packageName() : "", item->getNumber());
  });
  forEachItem(segment.objects, [&](ObjectDescriptor* item) {
    items.emplace(item->asDefinedObjectDescriptor() ? "object" : "object reference", item->displayName(),
                  item->packageName() ? item->packageName() : "", item->getNumber());
  });
  return items;
}

TEST_F(KnotterTest, ALibraryIsTheMergedSegmentWrittenWhole) {
  Use("Mail.x", "a.x");
  WriteMailObjects("b.x");
  RunResult r = Run({"-library", "-o", "lib.x", "a.x", "b.x"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  // The inputs and the library go through the same loader inside the test process, while the
  // library itself was written by the separate program. What differs between the two sets is
  // therefore the work of the link.
  Segment inputs;
  loadCompiledFiles(inputs, {dir / "a.x", dir / "b.x"});
  Segment library;
  loadCompiledFiles(library, {dir / "lib.x"});
  // Load errors are kept in the run state of this process, so they have to be asked for there.
  // Without this check, loads that failed alike could give equal sets.
  ASSERT_FALSE(toolRun().errorReported);
  std::set<ItemKey> expected = ItemsOf(inputs);
  EXPECT_EQ(ItemsOf(library), expected);
  // These three fixed entries guard the comparison above, which would also hold if both sets
  // lacked them. The numbers 9001 and 7 come from WriteMailObjects; the Button class has no number
  // of its own yet and shows 0.
  EXPECT_TRUE(expected.count({"object", "Main.counter", "Mail", 9001}));
  EXPECT_TRUE(expected.count({"indexical", "iMainView", "Mail", 7}));
  EXPECT_TRUE(expected.count({"class", "Button", "Mail", 0}));
  EXPECT_GE(library.patches.count(), 1u);
  forEachItem(library.packages, [](PackageDescriptor* item) { EXPECT_TRUE(item->external) << item->displayName(); });

  // The library is now the only input of a second library link. The same items must come out
  // again, so what the first link wrote is complete enough to stand in for the files it was made
  // from.
  RunResult again = Run({"-library", "-o", "lib2.x", "lib.x"});
  ASSERT_EQ(again.status, 0) << again.err;
  Segment second;
  loadCompiledFiles(second, {dir / "lib2.x"});
  EXPECT_EQ(ItemsOf(second), expected);
}

// The system link writes its image as an object file; the image's layout
// is checked in the system image tests.
TEST_F(KnotterTest, ASystemLinkWritesItsImage) {
  Use("System.x", "System.x");
  // System.x alone is not enough for this link; the package also gets a contents object, written
  // here for System itself, so that the image can be made without Mail.
  ObjectFileWriter system("System");
  addMailContents(system);
  system.write(dir / "system.x");
  RunResult r = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "system.x"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  Bytes image = Contents("s.o");
  ASSERT_GE(image.size(), 4u);
  // The first byte of an ELF file is not a letter, so the comparison takes the three that follow
  // it.
  EXPECT_EQ(std::string(image.begin() + 1, image.begin() + 4), "ELF");
}

// The frozen packages of a file, one after another, and where each starts.
std::vector<std::unique_ptr<FrozenPackage>> ReadPackages(const Bytes& bytes, std::vector<size_t>* starts = nullptr) {
  std::vector<std::unique_ptr<FrozenPackage>> packages;
  const uint8_t* cursor = bytes.data();
  const uint8_t* end = bytes.data() + bytes.size();
  // The loop relies on read moving the cursor past the package it has read. A read that fails ends
  // the loop, and the check after it then reports the bytes that were not used.
  while (cursor < end) {
    // The start is noted before the read, so after a failed read this list holds one entry more
    // than the packages returned.
    if (starts) starts->push_back(static_cast<size_t>(cursor - bytes.data()));
    auto package = std::make_unique<FrozenPackage>();
    if (package->read(cursor, static_cast<uint32_t>(end - cursor), nullptr, nullptr, nullptr) !=
        FrozenReadStatus::kRead)
      break;
    packages.push_back(std::move(package));
  }
  EXPECT_EQ(cursor, end) << "every byte belongs to a package";
  return packages;
}

// The blocks of the package's heap of the class.
std::vector<const BlockEntity*> BlocksOf(const FrozenPackage& package, uint32_t classNumber) {
  // The pointers lead into the package's own entities and are valid only as long as that package
  // lives. Entities that are not blocks are passed over by the cast, and an unknown class number
  // gives an empty list.
  std::vector<const BlockEntity*> blocks;
  for (const auto& entity : package.heap.entities)
    if (auto* block = dynamic_cast<const BlockEntity*>(entity.get()); block && block->classID() == classNumber)
      blocks.push_back(block);
  return blocks;
}

// A counted name as the text heap stores it: the count halfword, then the
// UTF-16 units, big-endian.
Bytes NameRecord(const std::string& name) {
  // "Lamp" becomes 00 04 00 4C 00 61 00 6D 00 70. The high byte of the count is fixed at zero, so
  // a name may have at most 255 characters, and they must be plain ASCII because each is widened
  // by a zero byte.
  Bytes record = {0, static_cast<uint8_t>(name.size())};
  for (char c : name) record.insert(record.end(), {0, static_cast<uint8_t>(c)});
  return record;
}

// Indexing is unchecked, so a caller has to know that four bytes follow. The bytes 00 00 C9 58
// give 51544. Each is widened before its shift, because a byte of 0x80 or more shifted by 24 would
// not fit a signed int.
uint32_t WordAt(const Bytes& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Debug packages go after their package into its file, or into a file of
// their own with -odp; each is a frozen package of the same header, titled
// after the package's contents tag, with a record per class and field.
TEST_F(KnotterTest, DebugPackagesFollowTheirPackageOrTakeTheirOwnFile) {
  fs::copy_file(fs::path(LINKER_CLASS_FIXTURES) / "System.x", dir / "System.x");
  fs::copy_file(fs::path(LINKER_CLASS_FIXTURES) / "Mail.x", dir / "Mail.x");
  fs::copy_file(fs::path(MAIL_PACKAGE_CHAIN) / "MailObjects.x", dir / "objects.x");
  // The class numbers are looked up in the same System.x that is linked below, so BlocksOf can
  // find the blocks without fixed numbers written into the test.
  Segment system;
  loadCompiledFiles(system, {dir / "System.x"});
  const uint32_t contentsClass = system.classNumberOfName("DebugPackageContents");
  const uint32_t classRecord = system.classNumberOfName("DebugPackageClass");
  const uint32_t fieldRecord = system.classNumberOfName("DebugPackageField");
  ASSERT_NE(fieldRecord, 0u);
  const Bytes header = {0x00, 0x53, 0x41, 0x4C, 0x54, 0x43, 0x4F, 0x44, 0x00, 0x00, 0x00, 0x98};
  const std::vector<std::string> link = {"-output-elf", "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg"};
  const std::vector<std::string> inputs = {"System.x", "Mail.x", "objects.x"};

  // The first row puts both packages into one file, the second uses a separate file, and the third
  // gives both options together: the separate file then wins and Mail.pkg must not hold a debug
  // package as well.
  struct Case {
    std::vector<std::string> debug;
    const char* debugFile;  // where the debug package goes
  } cases[] = {
      {{"-debugpackages"}, "Mail.pkg"},
      {{"-odp", "d.pkg"}, "d.pkg"},
      {{"-debugpackages", "-odp", "d.pkg"}, "d.pkg"},
  };
  Bytes plain;
  for (const Case& c : cases) {
    std::vector<std::string> args = link;
    args.insert(args.end(), c.debug.begin(), c.debug.end());
    args.insert(args.end(), inputs.begin(), inputs.end());
    // The second row leaves a d.pkg behind. Were it not removed, the third row would find a file
    // there even if its own link had written none.
    fs::remove(dir / "d.pkg");
    RunResult r = Run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    bool together = std::string(c.debugFile) == "Mail.pkg";
    Bytes package = Contents("Mail.pkg");
    std::vector<size_t> starts;
    std::vector<std::unique_ptr<FrozenPackage>> packages = ReadPackages(package, &starts);
    ASSERT_EQ(packages.size(), together ? 2u : 1u) << c.debugFile << ": no debug package of a debug package";
    // With a shared file the debug package has to be looked for behind the first package, at the
    // last start found; in a file of its own it begins at 0. The checks below use debugStart for
    // both cases.
    Bytes debugBytes = together ? package : Contents(c.debugFile);
    if (!together) {
      EXPECT_TRUE(Exists("d.pkg"));
      packages = ReadPackages(debugBytes);
      ASSERT_EQ(packages.size(), 1u);
      // The first row with a separate debug file fills this and so compares with itself. The real
      // comparison comes in the third row, whose package file must be the same byte for byte.
      if (plain.empty()) plain = package;
      EXPECT_EQ(package, plain) << "the package file holds Mail alone";
    }
    const FrozenPackage& debug = *packages.back();
    EXPECT_EQ(Bytes(package.begin(), package.begin() + 12), header);
    size_t debugStart = together ? starts.back() : 0;
    ASSERT_GE(debugBytes.size(), debugStart + 12);
    EXPECT_EQ(Bytes(debugBytes.begin() + debugStart, debugBytes.begin() + debugStart + 12), header);

    std::vector<const BlockEntity*> contents = BlocksOf(debug, contentsClass);
    ASSERT_EQ(contents.size(), 1u);
    // The package's text heap holds the title, counted, in UTF-16.
    Bytes title = NameRecord("DebugPackage.Mail Center");
    // The search begins at the debug package, so a matching title in the package before it would
    // not count.
    EXPECT_NE(std::search(debugBytes.begin() + debugStart, debugBytes.end(), title.begin(), title.end()),
              debugBytes.end());
    const Bytes& words = contents[0]->bytes();
    // The words checked below fill the block exactly: four for the two dates and times, two that
    // are zero and eight for the parts, and 14 words of four bytes make 56.
    ASSERT_EQ(words.size(), 56u);
    EXPECT_EQ(WordAt(words, 0), WordAt(words, 8)) << "the date twice";
    EXPECT_EQ(WordAt(words, 4), WordAt(words, 12)) << "the time twice";
    EXPECT_GT(WordAt(words, 0), 51544u) << "a day after 2000-01-01";
    EXPECT_LT(WordAt(words, 4), 86400000u);
    // Joined with OR, the two words give zero only when both are zero.
    EXPECT_EQ(WordAt(words, 16) | WordAt(words, 20), 0u);
    for (size_t part = 0; part < 8; ++part) EXPECT_NE(WordAt(words, 24 + 4 * part), 0u) << "part " << part + 1;

    // Mail's 17 classes, each with its record; a field record writes 6
    // bytes and leaves the last two of its 8 to the zero padding.
    EXPECT_EQ(BlocksOf(debug, classRecord).size(), 17u);
    std::vector<const BlockEntity*> fields = BlocksOf(debug, fieldRecord);
    ASSERT_FALSE(fields.empty());
    for (const BlockEntity* field : fields) {
      ASSERT_EQ(field->length(), 8u);
      EXPECT_NE(field->bytes()[5], 0) << "a type kind code";
      EXPECT_EQ(field->bytes()[6], 0);
      EXPECT_EQ(field->bytes()[7], 0);
    }
  }
}

// A package link writes the frozen package, the object file of its globals
// and the exports list; the package reads back with the tools' reader.
TEST_F(KnotterTest, APackageLinkWritesThePackageItsGlobalsAndItsExports) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  // All three outputs are asked for at once here. Mail.pkg is examined first; Mail.exp is read
  // near the end of the test.
  RunResult r = Run({"-output-elf", "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg", "-oe", "Mail.exp",
                     "System.x", "Mail.x", "contents.x"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");

  std::vector<uint8_t> package = Contents("Mail.pkg");
  const std::vector<uint8_t> header = {0x00, 0x53, 0x41, 0x4C, 0x54, 0x43, 0x4F, 0x44, 0x00, 0x00, 0x00, 0x98};
  ASSERT_GE(package.size(), header.size());
  EXPECT_EQ(std::vector<uint8_t>(package.begin(), package.begin() + 12), header);
  FrozenPackage frozen;
  const uint8_t* cursor = package.data();
  // The read moves the cursor to the end of what it used. The next check needs that to show that
  // no byte follows the package.
  ASSERT_EQ(frozen.read(cursor, static_cast<uint32_t>(package.size()), nullptr, nullptr, nullptr),
            FrozenReadStatus::kRead);
  EXPECT_EQ(cursor, package.data() + package.size()) << "one package, nothing after its zero word";
  EXPECT_EQ(frozen.version, 152u);
  EXPECT_FALSE(frozen.heap.littleEndian);
  EXPECT_FALSE(frozen.heap.entities.empty());
  // The native methods in class order, then the patch.
  const std::vector<std::string> functions = {"MailView_Open", "MailView_Draw", "Mailbox_Fetch", "Mailbox_Send",
                                              "Lamp_Lit",      "Lamp_SetLit",   "Lamp_Label",    "Lamp_SetLabel",
                                              "Viewable_Show"};
  // Two fixed entries come before the methods in the package's table of names. The exports list at
  // the end of this test has no such pair, so `functions` is kept apart from `names`.
  std::vector<std::string> names = {"_Constructors_", "_Destructors_"};
  names.insert(names.end(), functions.begin(), functions.end());
  EXPECT_EQ(frozen.externalFunctionNames.names, names);
  // The cluster's locator, then one run over the others, which hold the
  // 13 classes, the objects and the indexical.
  ASSERT_EQ(frozen.objectAddressingTable.ranges.size(), 2u);
  EXPECT_EQ(frozen.objectAddressingTable.ranges[0].first, 4u) << "the handle of the first locator";
  EXPECT_EQ(frozen.objectAddressingTable.ranges[0].count, 1u);
  EXPECT_EQ(frozen.objectAddressingTable.ranges[1].first, 12u);
  EXPECT_GT(frozen.objectAddressingTable.ranges[1].count, 13u);
  EXPECT_TRUE(frozen.importTable.entries.empty());
  const std::vector<uint8_t> emptyImports = {0x20, 0x00, 0x00, 0x04, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(package.begin() + 12, package.begin() + 20), emptyImports)
      << "nothing to import: the length field holds only the zero word";

  // A little-endian heap says so in its flags; every other word stays
  // big-endian, so the reader reads the rest as before.
  RunResult little = Run({"-output-elf", "-output-little-endian", "-package", "Mail", "-o", "Mail.o", "-op",
                          "Little.pkg", "System.x", "Mail.x", "contents.x"});
  ASSERT_EQ(little.status, 0) << little.err;
  std::vector<uint8_t> littlePackage = Contents("Little.pkg");
  FrozenPackage littleFrozen;
  cursor = littlePackage.data();
  ASSERT_EQ(littleFrozen.read(cursor, static_cast<uint32_t>(littlePackage.size()), nullptr, nullptr, nullptr),
            FrozenReadStatus::kRead);
  EXPECT_TRUE(littleFrozen.heap.littleEndian);
  // The byte order may change how values are stored but not what is stored, so the number of
  // entities and the function names must match those of the big-endian package.
  EXPECT_EQ(littleFrozen.heap.entities.size(), frozen.heap.entities.size());
  EXPECT_EQ(littleFrozen.externalFunctionNames.names, names);
  std::vector<uint8_t> object = Contents("Mail.o");
  ASSERT_GE(object.size(), 4u);
  EXPECT_EQ(std::string(object.begin() + 1, object.begin() + 4), "ELF");
  std::ifstream exports(dir / "Mail.exp");
  std::vector<std::string> lines;
  for (std::string line; std::getline(exports, line);) lines.push_back(line);
  // Six fixed globals and nine functions make 15 lines. The count is asserted first because the
  // next lines step six entries into the list.
  ASSERT_EQ(lines.size(), 6 + functions.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), functions);
  // The functions have been compared, so the list is cut down to its six fixed names for the last
  // check.
  lines.resize(6);
  EXPECT_EQ(lines, (std::vector<std::string>{"_specialGlobals_", "?pDispatcher@@3PAUDispatcherParameters@@A",
                                             "?firstInitializedGlobal@@3UEightBytes@@A",
                                             "?firstUninitializedGlobal@@3UEightBytes@@A",
                                             "?lastInitializedGlobal@@3UEightBytes@@A",
                                             "?lastUninitializedGlobal@@3UEightBytes@@A"}));
}

// The Windows object format: the package's heap little-endian, its globals
// in a Windows object whose one section holds them, the names with their
// underscore, the header stamped with the link's clock.
TEST_F(KnotterTest, AWindowsPackageLinkWritesALittleEndianHeapAndAWindowsObject) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  RunResult r = Run({"-output-windows-ecoff", "-package", "Mail", "-o", "Mail.obj", "-op", "Mail.pkg", "System.x",
                     "Mail.x", "contents.x"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<uint8_t> package = Contents("Mail.pkg");
  FrozenPackage frozen;
  const uint8_t* cursor = package.data();
  ASSERT_EQ(frozen.read(cursor, static_cast<uint32_t>(package.size()), nullptr, nullptr, nullptr),
            FrozenReadStatus::kRead);
  EXPECT_TRUE(frozen.heap.littleEndian);
  std::vector<uint8_t> object = Contents("Mail.obj");
  // A COFF file header takes 20 bytes and one section header 40, so the fields read below lie
  // within the first 60.
  ASSERT_GE(object.size(), 60u);
  EXPECT_EQ(std::vector<uint8_t>(object.begin(), object.begin() + 4), (std::vector<uint8_t>{0x4C, 0x01, 0x01, 0x00}));
  // The section header follows the 20-byte file header and starts with the section's name.
  EXPECT_EQ(std::string(object.begin() + 20, object.begin() + 25), ".data");
  testsupport::RunResult symbols = testsupport::RunProgram(TAVEL_LLVM_READOBJ, {"--symbols", dir / "Mail.obj"});
  ASSERT_EQ(symbols.status, 0) << symbols.err;
  EXPECT_NE(symbols.out.find("Name: __specialGlobals_"), std::string::npos) << symbols.out;
  EXPECT_EQ(symbols.out.find("Name: _specialGlobals_\n"), std::string::npos) << "every name gets its underscore";
  // The globals' bytes start the section's data, right after its header.
  EXPECT_EQ(uint32_t(object[40]) | uint32_t(object[41]) << 8, 60u);
}

// The checked access matters because several offsets passed in here are themselves read from the
// file: one beyond the end throws and fails the test, where plain indexing would read foreign
// memory. The bytes 70 09 02 0B give 0x7009020B.
uint32_t BigWord(const Bytes& b, size_t at) {
  return uint32_t(b.at(at)) << 24 | uint32_t(b.at(at + 1)) << 16 | uint32_t(b.at(at + 2)) << 8 | b.at(at + 3);
}
uint16_t BigHalf(const Bytes& b, size_t at) { return uint16_t(b.at(at) << 8 | b.at(at + 1)); }

// The defined symbols an nm listing shows, as "value name" lines.
std::set<std::string> DefinedSymbols(const std::string& listing) {
  // A line such as "00000010 D name" becomes "00000010 name". The kind letter is dropped, so
  // listings of two object formats can be compared by value and name alone. Being a set, the
  // result does not depend on the order in which a tool lists its symbols.
  std::set<std::string> lines;
  std::istringstream in(listing);
  for (std::string value, kind, name; in >> value;) {
    // An undefined symbol has no value, so its letter is the first word of the line. Its name has
    // to be read as well, or it would be taken for the value of the next line.
    if (value == "U") {
      in >> name;
      continue;
    }
    in >> kind >> name;
    lines.insert(value + " " + name);
  }
  return lines;
}

// The ECOFF object of a package link holds what the ELF object of the same
// link holds: the globals' bytes in ".data" and every symbol with its
// value; around them, the headers as the format lays them out. The native
// code names a class number: a compiler's ELF object for the one link, an
// ECOFF object laid out by hand for the other.
TEST_F(KnotterTest, AnEcoffPackageLinkWritesTheElfLinksGlobalsInAnEcoffObject) {
  Bytes globals;
  std::string elfSymbols;
  ASSERT_NO_FATAL_FAILURE(LinkMailAsElf(globals, elfSymbols));
  // This object leaves the same class number undefined as the compiled C does and defines the same
  // function, so both links are asked for the same globals.
  WriteBytes("lamp-ecoff.o", objectfixtures::EcoffObject({{".text", 0x20}},
                                                         {{"_classNumber_Mail_Lamp_", 6, 0}, {"Lamp_Lit", 1, 0}}));
  // The object is stamped while the program runs, so no fixed value can be expected. Reading the
  // clock before and after the run gives the bounds between which the stamp must lie.
  uint32_t before = uint32_t(std::time(nullptr));
  RunResult r = Run({"-output-ecoff", "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg", "System.x", "Mail.x",
                     "contents.x", "lamp-ecoff.o"});
  uint32_t after = uint32_t(std::time(nullptr));
  ASSERT_EQ(r.status, 0) << r.err;
  // The same big-endian heap (its contents object dated by the clock).
  EXPECT_EQ(Contents("Mail.pkg").size(), Contents("Elf.pkg").size());

  Bytes object = Contents("Mail.o");
  // The headers end at 156: 20 bytes of file header, 56 of optional header and two section headers
  // of 40 each. The globals begin there.
  ASSERT_GT(object.size(), 156u);
  EXPECT_EQ(BigHalf(object, 0), 0x0160);
  EXPECT_EQ(BigHalf(object, 2), 2);
  EXPECT_GE(BigWord(object, 4), before);
  EXPECT_LE(BigWord(object, 4), after);
  EXPECT_EQ(BigWord(object, 12), 96u);
  // Sixty bytes are compared, the last four of the file header and the whole optional header. The
  // eight bytes written out and the 104 zero digits, which make 52 more, come to the same 60.
  EXPECT_EQ(Bytes(object.begin() + 16, object.begin() + 76),
            objectfixtures::HexBytes("0038 020C 0107 020B" + std::string(104, '0')));
  // The first section header starts after 20 and 56 bytes, at 76, and the second 40 bytes later,
  // at 116. The fields below are given as distances from these two.
  const uint32_t rdata = 76, data = 116;
  // The length is passed along because the expected name contains zero bytes; without it the
  // string would end at the first of them and be shorter than eight.
  EXPECT_EQ(std::string(object.begin() + rdata, object.begin() + rdata + 8), std::string(".rdata\0\0", 8));
  EXPECT_EQ(BigWord(object, rdata + 16), 0u) << "no segment in a package's object";
  EXPECT_EQ(BigWord(object, rdata + 36), 0x100u);
  EXPECT_EQ(std::string(object.begin() + data, object.begin() + data + 8), std::string(".data\0\0\0", 8));
  EXPECT_EQ(BigWord(object, data + 12), 0u) << "at the segment's size";
  EXPECT_EQ(BigWord(object, data + 20), 156u);
  EXPECT_EQ(BigWord(object, data + 36), 0x40u);
  for (uint32_t header : {rdata, data}) {
    EXPECT_EQ(BigWord(object, header + 24), 0u) << "no relocations";
    EXPECT_EQ(BigHalf(object, header + 32), 0u);
  }
  // The place of the symbol information is taken from the file header, since it depends on how
  // many globals the link wrote.
  uint32_t symbolic = BigWord(object, 8);
  EXPECT_EQ(BigWord(object, symbolic), 0x7009020Bu);

  // The globals' bytes, against the ELF object's ".data".
  EXPECT_EQ(BigWord(object, data + 16), globals.size());
  EXPECT_EQ(Bytes(object.begin() + 156, object.begin() + 156 + globals.size()), globals);

  // Every symbol with its value, as the toolchain's readers list them.
  std::string ecoffSymbols = objectfixtures::RunTool(TAVEL_NM, {"--target=ecoff-bigmips", dir / "Mail.o"});
  std::set<std::string> defined = DefinedSymbols(elfSymbols);
  // Two sets that both lacked the class number would still be equal, so its presence is checked
  // before the comparison below.
  EXPECT_TRUE(std::any_of(defined.begin(), defined.end(),
                          [](const std::string& line) { return line.find(" _classNumber_Mail_Lamp_") != std::string::npos; }))
      << elfSymbols;
  EXPECT_EQ(DefinedSymbols(ecoffSymbols), defined);
  // This text follows the column layout of the installed objdump, blanks included, so a tool that
  // prints its columns otherwise would fail here although the object is right.
  std::string all = objectfixtures::RunTool(TAVEL_OBJDUMP, {"-b", "ecoff-bigmips", "-x", dir / "Mail.o"});
  EXPECT_NE(all.find(".rdata        00000000"), std::string::npos) << all;
  EXPECT_NE(all.find("e 00000000 st 1 sc 2 indx fffff     _specialGlobals_"), std::string::npos) << all;
}

// A Metrowerks package link writes a library of one object named as the
// output, whose ".data" hunk holds the globals of the ELF link of the same
// package, with an entry hunk for each of the ELF object's symbols.
TEST_F(KnotterTest, AMetrowerksPackageLinkWritesTheElfLinksGlobalsInALibrary) {
  Bytes globals;
  std::string elfSymbols;
  ASSERT_NO_FATAL_FAILURE(LinkMailAsElf(globals, elfSymbols));
  // Names alone are kept, without their values: each line is cut after its first blank, so
  // "00000010 name" gives "name".
  std::set<std::string> elfNames;
  for (const std::string& line : DefinedSymbols(elfSymbols))
    elfNames.insert(line.substr(line.find(' ') + 1));

  for (bool powerPC : {true, false}) {
    // The object is laid out afresh for each processor, with one code hunk for Lamp_Lit that
    // refers to the class number. The hunk codes and header sizes differ between the two, hence
    // the pairs of numbers from here on.
    objectfixtures::MetrowerksObjectFixture code(powerPC);
    code.start().named(powerPC ? 0x456B : 0x456A, "Lamp_Lit", 8).reference("_classNumber_Mail_Lamp_").end();
    WriteBytes("lamp-mw.o", objectfixtures::MetrowerksLibrary(powerPC, {code.object()}));
    RunResult r = Run({powerPC ? "-output-metrowerks-powerpc-cfm" : "-output-metrowerks-68k-cfm", "-package", "Mail",
                       "-o", "Mail.o", "-op", "Mail.pkg", "System.x", "Mail.x", "contents.x", "lamp-mw.o"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The same big-endian heap (its contents object dated by the clock).
    EXPECT_EQ(Contents("Mail.pkg").size(), Contents("Elf.pkg").size());
    Bytes object = Contents("Mail.o");
    // The name starts at 0x30 and takes seven bytes with its zero, up to 0x37; one byte of padding
    // brings the object to 0x38. An output name of another length could move this start.
    const uint32_t objectStart = 0x38;  // "Mail.o" and its zero byte, padded to a word
    ASSERT_GT(object.size(), objectStart + 140);
    EXPECT_EQ(BigWord(object, 0), MetrowerksObjectFile::kLibrarySignature);
    EXPECT_EQ(BigWord(object, 4), powerPC ? MetrowerksObjectFile::kTagPowerPC : MetrowerksObjectFile::kTag68k);
    EXPECT_EQ(BigWord(object, 12), powerPC ? 1u : 2u) << "the library version";
    EXPECT_EQ(BigWord(object, 20), globals.size()) << "the library's data size";
    EXPECT_EQ(BigWord(object, 24), 1u);
    EXPECT_EQ(BigWord(object, 32), 0x30u);
    EXPECT_EQ(BigWord(object, 40), objectStart);
    // The library holds one object, so the object's size must be everything from its start to the
    // end of the file.
    EXPECT_EQ(BigWord(object, 44), object.size() - objectStart);
    EXPECT_EQ(std::string(object.begin() + 0x30, object.begin() + 0x37), std::string("Mail.o\0", 7));
    EXPECT_EQ(BigWord(object, objectStart), powerPC ? MetrowerksObjectFile::kPowerPCSignature
                                                    : MetrowerksObjectFile::k68kSignature);
    // Counting from 56, the start of the object, the data hunk begins at 168 for PowerPC and at
    // 122 for 68K. Its contents follow at 188 and at 140.
    uint32_t hunk = objectStart + (powerPC ? 112 : 66);
    EXPECT_EQ(BigHalf(object, hunk), powerPC ? 0x456E : 0x4571);
    uint32_t contents = hunk + (powerPC ? 20 : 18);
    // The hunk's headers differ in length, 20 and 18 bytes, but the size word lies 12 bytes before
    // the contents in both.
    EXPECT_EQ(BigWord(object, contents - 12), globals.size());
    EXPECT_EQ(Bytes(object.begin() + contents, object.begin() + contents + globals.size()), globals);
    // The name table, after the symbol table: each name after its hash.
    uint32_t names = objectStart + BigWord(object, objectStart + 12);
    EXPECT_EQ(BigWord(object, names - 32), MetrowerksObjectFile::kSymbolTableSignature);
    std::set<std::string> written;
    // One entry is a two-byte hash, the name and its zero byte, so ".data" takes 2 + 5 + 1 = 8
    // bytes. The hash is computed anew from each name read, which also shows a walk that has lost
    // its place.
    for (uint32_t at = names; at + 2 < object.size();) {
      std::string name(reinterpret_cast<const char*>(object.data() + at + 2));
      EXPECT_EQ(BigHalf(object, at), MetrowerksObjectFile::nameHash(name.c_str(), powerPC)) << name;
      written.insert(name);
      at += 2 + uint32_t(name.size()) + 1;
    }
    // This has to come before the section's name is erased from the set, because the stored count
    // includes it.
    EXPECT_EQ(BigWord(object, objectStart + 16), written.size() + 1);
    // The section's name is in the table but is not one of the ELF object's symbols, so it is
    // taken out before the two sets are compared.
    written.erase(".data");
    EXPECT_EQ(written, elfNames) << powerPC;
  }
}

// A hand-laid ECOFF object's undefined names are link-time globals the
// package's object then defines.
TEST_F(KnotterTest, AnEcoffObjectsUndefinedNamesBecomeTheGlobalsItDefines) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  Bytes code = objectfixtures::EcoffObject({{".text", 0x20}},
                                           {{"_classNumber_Mail_Lamp_", 6, 0}, {"Lamp_Lit", 1, 0x20}});
  WriteBytes("code.o", code);
  RunResult r = Run({"-output-ecoff", "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg", "System.x", "Mail.x",
                     "contents.x", "code.o"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string symbols = objectfixtures::RunTool(TAVEL_NM, {"--target=ecoff-bigmips", dir / "Mail.o"});
  // The letter D in an nm listing marks a global symbol in initialized data. The name was
  // undefined in code.o, so the link has given it a place.
  EXPECT_NE(symbols.find(" D _classNumber_Mail_Lamp_"), std::string::npos) << symbols;

  // A damaged one stops the link and leaves nothing.
  code.resize(code.size() - 8);
  WriteBytes("code.o", code);
  // The first link left a good Mail.o behind. Unless it is removed, the last check would find that
  // file and could not tell what the failed link did.
  fs::remove(dir / "Mail.o");
  RunResult bad = Run({"-output-ecoff", "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg", "System.x", "Mail.x",
                       "contents.x", "code.o"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("code.o does not appear to be an ECOFF object file"), std::string::npos) << bad.err;
  EXPECT_FALSE(Exists("Mail.o"));
}

// Dead-code stripping with Metrowerks objects: a global is made only when
// the hunk that refers to it is reached from a function the package uses.
// On PowerPC a function's descriptor (a data hunk named as the function)
// refers to its code hunk (named with a '.'); on 68K the code hunk is
// named as the function itself.
TEST_F(KnotterTest, DeadCodeStrippingKeepsOnlyTheGlobalsOfReachedHunks) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  // Four links are made, two processors each with and without -dead. Each writes Mail.o again, and
  // each result is examined before the next link starts.
  for (bool powerPC : {true, false}) {
    objectfixtures::MetrowerksObjectFixture code(powerPC);
    code.start();
    // Lamp_Lit is one of Mail's native methods and so gives a starting point; no class names
    // Unused. The two functions refer to different class numbers, so the globals in the output
    // show which hunks were followed. On PowerPC that takes two steps, from descriptor to code and
    // from code to global.
    if (powerPC) {
      code.named(0x456E, "Lamp_Lit", 8).reference(".Lamp_Lit");
      code.named(0x456B, ".Lamp_Lit", 12).reference("_classNumber_Mail_Lamp_");
      code.named(0x456E, "Unused", 8).reference(".Unused");
      code.named(0x456B, ".Unused", 12).reference("_classNumber_Mail_Counter_");
    } else {
      code.named(0x456A, "Lamp_Lit", 12).reference("_classNumber_Mail_Lamp_");
      code.named(0x456A, "Unused", 12).reference("_classNumber_Mail_Counter_");
    }
    WriteBytes("code.o", objectfixtures::MetrowerksLibrary(powerPC, {code.end().object()}));
    const char* format = powerPC ? "-output-metrowerks-powerpc" : "-output-metrowerks-68k";
    for (bool dead : {true, false}) {
      std::vector<std::string> args = {format, "-package", "Mail", "-o", "Mail.o", "-op", "Mail.pkg"};
      if (dead) args.push_back("-dead");
      args.insert(args.end(), {"System.x", "Mail.x", "contents.x", "code.o"});
      RunResult r = Run(args);
      ASSERT_EQ(r.status, 0) << r.err;
      Bytes object = Contents("Mail.o");
      ASSERT_GE(object.size(), 8u);
      EXPECT_EQ(BigWord(object, 0), MetrowerksObjectFile::kLibrarySignature);
      EXPECT_EQ(BigWord(object, 4), powerPC ? MetrowerksObjectFile::kTagPowerPC : MetrowerksObjectFile::kTag68k);
      // Symbol names are stored as plain characters, so a search of the whole file finds them
      // without walking its tables.
      std::string text(object.begin(), object.end());
      EXPECT_NE(text.find("_classNumber_Mail_Lamp_"), std::string::npos) << powerPC << dead;
      // Without -dead the Counter global must be there, with it it must not. The link without the
      // option proves that the name's absence is due to the stripping and not to the inputs.
      EXPECT_EQ(text.find("_classNumber_Mail_Counter_") != std::string::npos, !dead) << powerPC << dead;
    }
  }
}

// A failing package link leaves no output at all.
TEST_F(KnotterTest, APackageLinkThatFailsLeavesNoOutput) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  WriteMailContents("contents.x");
  // An output path that names a directory cannot be opened as a file, whoever runs the test.
  // Permission bits would not stop a privileged user.
  fs::create_directory(dir / "locked");
  // The rows fail at different points: an unknown package, an output that cannot be opened, a
  // refused option, and a missing class found while the globals are made. Each row's arguments go
  // between the common options and the common inputs.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-package", "Nowhere", "-op", "Mail.pkg"}, "No package with name Nowhere found in the set of input files"},
      {{"-package", "Mail", "-op", "locked/"}, "Cannot write to file locked/"},
      {{"-package", "Mail", "-op", "Mail.pkg", "-dead", "globals.o"},
       "object file format specified using -output-XXX does not support dead code stripping"},
      // Mail has no class Viewable: the attributes' globals fail.
      {{"-package", "Mail", "-op", "Mail.pkg", "globals.o"},
       "Unable to find class \"Viewable\" within package \"Mail\" while generating class number globals"},
  };
  fs::copy_file(fs::path(TAVEL_OBJECT_FIXTURES) / "globals.o", dir / "globals.o");
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-output-elf", "-o", "Mail.o", "-oe", "Mail.exp"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"System.x", "Mail.x", "contents.x"});
    RunResult r = Run(args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // All three outputs are checked for every row, including those a row's error does not concern,
    // since one may not be left behind because another failed.
    for (const char* output : {"Mail.o", "Mail.pkg", "Mail.exp"}) EXPECT_FALSE(Exists(output)) << c.message << output;
  }
  // The exports option does not fit a system link. The exact text shows that the command line is
  // refused before anything about the inputs is reported.
  RunResult system = Run({"-output-elf", "-system", "-o", "s.o", "-oe", "Mail.exp", "System.x", "Mail.x"});
  EXPECT_EQ(system.status, 1);
  EXPECT_EQ(system.err, "Error: -oe option is only allowed when building a package\n");
  EXPECT_FALSE(Exists("Mail.exp"));
}

TEST_F(KnotterTest, ASystemWithoutTextHeapIsRefused) {
  // The variant is put in place under the usual name, so the command below is an ordinary system
  // link and the lack of the class is what is unusual about it.
  Use("SystemNoTextHeap.x", "System.x");
  Use("Mail.x", "Mail.x");
  RunResult r = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "Mail.x"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: can't find class TextHeap; required for linking\n");
  EXPECT_FALSE(Exists("s.o"));
}

TEST_F(KnotterTest, ASubviewOfTwoViewsStopsTheLink) {
  Use("System.x", "System.x");
  Use("Mail.x", "Mail.x");
  ObjectFileWriter writer("Mail");
  DefinedObjectDescriptor* first =
      writer.addObject(writer.classNamed("Mail", "MailView"), "Main.first", {0, 0, 0, 0, 0, 0, 0, 0});
  DefinedObjectDescriptor* second =
      writer.addObject(writer.classNamed("Mail", "MailView"), "Main.second", {0, 0, 0, 0, 0, 0, 0, 0});
  DefinedObjectDescriptor* shared =
      writer.addObject(writer.classNamed("Mail", "Button"), "Main.shared", {0, 0, 0, 0, 0, 0, 0, 0});
  // Both views name the same button as their subview, with the same offset and flag that
  // WriteMailObjects uses for its single, valid subview. The second call is what makes the input
  // wrong.
  writer.addValue(first, 4, shared, true);
  writer.addValue(second, 4, shared, true);
  writer.write(dir / "views.x");
  RunResult r = Run({"-output-elf", "-system", "-o", "s.o", "System.x", "Mail.x", "views.x"});
  EXPECT_EQ(r.status, 1);
  // The view added later is named first in the message. Changing the order of the objects or of
  // the two references may therefore change this text.
  EXPECT_EQ(r.err, "Error: Object Main.shared is named as a subview of both objects Main.second and Main.first\n");
}

// 2,000 damaged copies of a package's compiled file, each linked by the
// linker itself, half into a library (loaded and written) and half into a
// system (loaded and through the preparing steps): linked or reported.
TEST(KnotterMutations, DamagedCompiledFilesAreLinkedOrReported) {
  testsupport::TempDir dir;
  fs::copy_file(classFixture("System.x"), dir / "System.x");
  // The good file is kept in memory, and the copies all go to one path, so each damaged copy
  // starts from intact bytes and not from the one before it.
  const std::string valid = testsupport::ReadFile(classFixture("Mail.x"));
  const std::string damaged = dir / "damaged.x";
  // Full paths are used here because the linker runs inside the test process, without the change
  // of directory that Run makes for a separate program.
  const std::vector<std::string> modes[] = {
      {"Knotter", "-library", "-o", dir / "lib.x", dir / "System.x", damaged},
      {"Knotter", "-output-elf", "-system", "-o", dir / "s.o", dir / "System.x", damaged},
  };
  int linked = 0, refused = 0;
  for (const std::vector<std::string>& mode : modes) {
    // Each mode takes 1000 copies, which makes the 2,000 in all. The linker is called as a
    // function for each, so a crash on a damaged file would take the test process down with it and
    // could not pass unseen.
    mutationsweep::Outcomes outcomes =
        mutationsweep::Sweep<LinkerRun>(std::vector<uint8_t>(valid.begin(), valid.end()), damaged, 1000, 1, [&] {
          // The argument vector is built anew for each call, so no link depends on what an earlier
          // one did to it.
          mutationsweep::Arguments args(mode);
          return linkArguments(args.count(), args.vector());
        });
    linked += outcomes.passed;
    // An ordinary failure and a fatal error both count as reported; what matters is that the link
    // ended in a way the sweep could count.
    refused += outcomes.failed + outcomes.fatal;
  }
  // Both outcomes have to occur. If no copy linked, the damage would only ever test the first
  // checks of the loader; if none were refused, it would not be reaching anything that is checked.
  EXPECT_GT(linked, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
