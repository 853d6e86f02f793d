// Thingsmith's command line: the driver run in this process, and the
// program itself for its exit status, its usage and its environment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "TestSupport/Subprocess.h"
#include "Tools/CommonTools/ClassCompiler/CompileTimeSymbols.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using namespace objectcompilertest;

// Kept apart from the banner because the two are also printed separately: the usage starts with
// this title and goes on with the banner, while -v prints the banner alone.
const char kUsageTitle[] = "Orvik Tavel object compiler\n";
const char kBanner[] =
    "Thingsmith 0.1 (Apr 28 2000, 19:41:12)\n"
    "Made by the Orvik Tavel developer kit team\n"
    "Compiles object definitions and phrases for Orvik Tavel packages\n";
const char kMultipleFiles[] = "Error: must specify directory with -o if compiling more than one file at once\n";

// A small file that compiles, with a value to tell it by.
std::string source(uint32_t value) {
  // The instance must keep the name v, because valueIn looks for the tag "Main.v". source(2) gives
  // the line "value: 2;", which is how a test tells which input an output came from.
  return std::string(kReadClasses) + "instance HasUnsigned v;\n  value: " + std::to_string(value) +
         ";\nend instance;\n";
}

// GoogleTest builds a new fixture for each test, so files written through here don't carry over
// from one test to the next. Compiles within this process go through here.compile or
// runThingsmith, and runProgram starts the real executable.
class ThingsmithTest : public ::testing::Test {
 protected:
  testsupport::RunResult runProgram(const std::vector<std::string>& args,
                                    std::map<std::string, std::string> env = {}) {
    testsupport::RunOptions options;
    options.directory = here.dir.path().string();
    // Set after the caller's map is taken, so it replaces a value given there. It names a file
    // these tests don't create, which keeps a developer's own settings out of the result.
    env["TAVEL_SETTINGS_FILE"] = here.path("no-settings");
    options.env = env;
    return testsupport::RunProgram(testsupport::ProgramPath("Thingsmith"), args, options);
  }
  uint32_t valueIn(const std::string& compiled) {
    Segment segment;
    // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and can't be
    // used in a function that returns one.
    EXPECT_TRUE(loadCompiled(segment, compiled)) << compiled;
    DefinedObjectDescriptor* v = objectTagged(segment, "Main.v");
    // Without the object the result is 0xFFFFFFFF, a value no test here expects, so the caller's
    // comparison fails too instead of reading through a null pointer.
    return v ? wordAt(v, 0) : 0xFFFFFFFF;
  }
  InDirectory here;
};

TEST_F(ThingsmithTest, SeveralInputsNeedAnOutputDirectory) {
  here.write("a.odef", source(1));
  here.write("b.odef", source(2));
  // The first list spells out its type so that the compiler can deduce the element type of the
  // whole; the second is then converted to it. In the second, "out" has no closing slash and so
  // counts as a file name, unlike "out/" in OutputNames.
  for (std::vector<std::string> args :
       {std::vector<std::string>{"a.odef", "b.odef"}, {"-o", "out", "a.odef", "b.odef"}}) {
    RunOutcome r = here.compile(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, kMultipleFiles);
    EXPECT_FALSE(fs::exists(here.path("a.odef.x")));
    EXPECT_FALSE(fs::exists(here.path("out")));
  }
}

TEST_F(ThingsmithTest, NoInputFilesCompileNothing) {
  RunOutcome r = here.compile({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  // The directory must hold no file of any name, which covers more than looking for one expected
  // output.
  EXPECT_TRUE(fs::is_empty(here.dir.path()));
}

TEST_F(ThingsmithTest, HelpPrintsTheUsageAndCompilesNothing) {
  here.write("a.odef", source(1));
  RunOutcome r = here.compile({"-h", "a.odef"});
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 can match only at the start, so a result of 0 means that the output
  // begins with this text.
  EXPECT_EQ(r.out.rfind(std::string(kUsageTitle) + kBanner, 0), 0u) << r.out;
  EXPECT_NE(r.out.find(" -phrases file.phrases-{locale} ... input phrase files\n"), std::string::npos);
  EXPECT_NE(r.out.find(" -strict        Turn on strict type checking \n"), std::string::npos);
  EXPECT_NE(r.out.find(" -require-phrases Require phrases for all textual fields  (default)\n"), std::string::npos);
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(here.path("a.odef.x")));
}

// An input's output is its full name with ".x" added, put in the directory that -o names. A
// closing slash or backslash marks -o as a directory; otherwise it is the output file itself, as
// with "out.x".
TEST_F(ThingsmithTest, OutputNames) {
  here.write("a.odef", source(1));
  here.write("b.odef", source(2));
  fs::create_directories(here.path("obj"));
  fs::create_directories(here.path("out"));
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, uint32_t>> written;
  } cases[] = {
      {{"a.odef"}, {{"a.odef.x", 1}}},
      {{"-o", "out.x", "a.odef"}, {{"out.x", 1}}},
      {{"-o", "obj\\", "a.odef"}, {{"obj/a.odef.x", 1}}},
      {{"-o", "out/", "a.odef", "b.odef"}, {{"out/a.odef.x", 1}, {"out/b.odef.x", 2}}},
  };
  for (const Case& c : cases) {
    RunOutcome r = here.compile(c.args);
    ASSERT_EQ(r.status, 0) << c.args[0] << r.err;
    for (const auto& [name, value] : c.written) {
      ASSERT_TRUE(fs::exists(here.path(name))) << name;
      EXPECT_EQ(valueIn(here.path(name)), value) << name;
      // Removed so that the next case can't pass on a file left by this one: the first and third
      // cases both compile a.odef.
      fs::remove(here.path(name));
    }
  }
}

// The second input is valid, so its missing output shows that one failed input keeps the others
// from being written as well.
TEST_F(ThingsmithTest, AnErrorInTheFirstInputLeavesTheSecondUnwritten) {
  here.write("a.odef", std::string(kReadClasses) + "instance HasUnsigned v;\n  value: -1;\nend instance;\n");
  here.write("b.odef", source(2));
  fs::create_directories(here.path("out"));
  RunOutcome r = here.compile({"-o", "out/", "a.odef", "b.odef"});
  EXPECT_EQ(r.status, 1);
  // The line number counts the text of kReadClasses, which comes before the instance. The bad
  // value is on the second line after it, so a change in the number of lines there moves the 5.
  EXPECT_EQ(r.err, here.line("a.odef", 5, "can't convert -1 to an Unsigned"));
  EXPECT_FALSE(fs::exists(here.path("out/a.odef.x")));
  EXPECT_FALSE(fs::exists(here.path("out/b.odef.x")));
}

TEST_F(ThingsmithTest, SymbolDefinitions) {
  RunOutcome bad = here.compile({"-D", "X=abc"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "Error: Symbol value must be an integer: X=abc\n");
  EXPECT_EQ(bad.out.rfind(kUsageTitle, 0), 0u) << "the usage follows a bad option";

  {
    // A run of the test's own making, looked into before it ends.
    ObjectCompilerRun good;
    // Covers both spellings, joined and apart, and both cases of the letter. A symbol without a
    // value becomes 1, 0x10 is read as hexadecimal (16) and 010 as octal (8). GONE is defined
    // first, so that -U has something to take away.
    std::vector<std::string> words = {"Thingsmith", "-package", "Demo", "-D", "VERSION=0x10", "-DFLAG",
                                      "-d",         "EIGHT=010", "-DGONE", "-UGONE"};
    std::vector<char*> argv;
    // The pointers refer to the strings' own storage, so words must not change or grow while argv
    // is in use. The closing null is left out of the count passed on, as for main.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    EXPECT_EQ(compileObjectArguments(static_cast<int>(words.size()), argv.data()), 0);
    EXPECT_EQ(compileTimeSymbols().lookup("VERSION"), 16);
    EXPECT_EQ(compileTimeSymbols().lookup("FLAG"), 1);
    EXPECT_EQ(compileTimeSymbols().lookup("EIGHT"), 8);
    // Absence is checked through findNode, which gives null for an unknown name; a number from
    // lookup could be taken for a value.
    EXPECT_EQ(compileTimeSymbols().findNode("GONE"), nullptr);
  }

  // Each run starts without the symbols of the one before.
  RunOutcome fresh = here.compile({});
  EXPECT_EQ(fresh.status, 0);
  EXPECT_EQ(compileTimeSymbols().findNode("VERSION"), nullptr);
}

TEST_F(ThingsmithTest, SymbolsSelectText) {
  here.write("a.odef", std::string(kReadClasses) +
                           "#ifdef BIG\ninstance HasUnsigned v;\n  value: 2;\nend instance;\n#else\n"
                           "instance HasUnsigned v;\n  value: 1;\nend instance;\n#endif\n");
  // Both compiles write the same output name, so each value has to be read before the next run
  // replaces it.
  ASSERT_EQ(here.compile({"a.odef"}).status, 0);
  EXPECT_EQ(valueIn(here.path("a.odef.x")), 1u);
  ASSERT_EQ(here.compile({"-DBIG", "a.odef"}).status, 0);
  EXPECT_EQ(valueIn(here.path("a.odef.x")), 2u);
}

TEST_F(ThingsmithTest, FileErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"missing.odef"}, "Error: Can't find file \"missing.odef\"\n"},
      {{"-phrases", "missing.phrases-en", "a.odef"}, "Error: Can't find file \"missing.phrases-en\"\n"},
      {{""}, "Error: Null file name given\n"},
      {{"-o", "a", "-o", "b"}, "Error: Duplicate file\n"},
      {{"-x"}, "Error: Bad option: -x\n"},
  };
  // The input named after the missing phrase file does exist, so the phrase file is the one thing
  // wrong in that case.
  here.write("a.odef", source(1));
  for (const Case& c : cases) {
    RunOutcome r = here.compile(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err) << c.args[0];
  }
  EXPECT_FALSE(fs::exists(here.path("a.odef.x"))) << "no input is compiled after a missing phrase file";
}

TEST_F(ThingsmithTest, TooManyFilesFailTheRun) {
  std::vector<std::string> args;
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 2002; ++i) args.push_back("f" + std::to_string(i) + ".odef");
#pragma GCC diagnostic pop
  // The names run from f0 to f2001, which is 2002, one over the limit, so the last is the one
  // reported. An output directory is given so that the error for several inputs without one
  // doesn't apply. None of the files exists, yet the expected text has no "Can't find file" error.
  RunOutcome r = here.compile(args, {"-o", "out/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: too many file names: only 2001 are taken, f2001.odef is the first left out\n");
}

TEST_F(ThingsmithTest, IncludeDirectoriesJoinedOrNot) {
  fs::create_directories(here.path("lib"));
  here.write("lib/value.odefi", "instance HasUnsigned v;\n  value: 5;\nend instance;\n");
  here.write("a.odef", std::string(kReadClasses) + "#include \"value.odefi\"\n");
  // The included file is only in lib, so the compile succeeds just when the option is understood.
  // A lower-case -i works like -I.
  for (std::vector<std::string> include : {std::vector<std::string>{"-Ilib"}, {"-I", "lib"}, {"-ilib"}}) {
    include.push_back("a.odef");
    RunOutcome r = here.compile(include);
    ASSERT_EQ(r.status, 0) << include[0] << r.err;
    EXPECT_EQ(valueIn(here.path("a.odef.x")), 5u) << include[0];
  }
}

// Classes are found in the package of "-package", then in "System" with
// "-builtin" (or "Wildcard" without it).
TEST_F(ThingsmithTest, WithoutAPackageTheObjectsHaveAnEmptyPackageName) {
  here.write("sys.cdef",
             "predefined types;\ndefine class Object;\nend class;\n"
             "define class Thing;\n  inherits from Object;\n  field n: Unsigned;\nend class;\n");
  testsupport::RunOptions options;
  options.directory = here.dir.path().string();
  options.env = {{"TAVEL_SETTINGS_FILE", here.path("no-settings")}};
  // The classes must be compiled into "System" first, because the -builtin run below looks them up
  // there.
  testsupport::RunResult classes = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"),
                                                           {"-package", "System", "-builtin", "sys.cdef"}, options);
  ASSERT_EQ(classes.status, 0) << classes.err;
  here.write("a.odef", "read \"sys.cdef\";\ninstance Thing t;\n  n: 3;\nend instance;\n");

  RunOutcome builtin = runThingsmith({"-builtin", "a.odef"});
  ASSERT_EQ(builtin.status, 0) << builtin.err;
  Segment segment;
  ASSERT_TRUE(loadCompiled(segment, here.path("a.odef.x")));
  DefinedObjectDescriptor* thing = objectTagged(segment, "Main.t");
  ASSERT_NE(thing, nullptr);
  EXPECT_STREQ(thing->package->displayName(), "");
  EXPECT_EQ(wordAt(thing, 0), 3u);

  RunOutcome plain = runThingsmith({"a.odef"});
  EXPECT_EQ(plain.status, 1);
  EXPECT_EQ(plain.err, here.line("a.odef", 2, "could not find class Thing"));
}

TEST_F(ThingsmithTest, ProgressAndVersion) {
  here.write("a.odef", source(1));
  RunOutcome r = here.compile({"-p", "a.odef"});
  EXPECT_EQ(r.status, 0) << r.err;
  // All three stages are announced, although no prefix file or phrase file is given here.
  EXPECT_EQ(r.out, std::string(kBanner) +
                       "Compiling the prefix file\nCompiling the phrases\nCompiling the object definition files\n");
  RunOutcome version = here.compile({"-v", "-v"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, kBanner) << "the banner is printed once";
}

// The program itself.

TEST_F(ThingsmithTest, TheProgramsExitStatus) {
  here.write("a.odef", source(7));
  here.write("b.odef", source(8));
  std::string classes = compiledClasses().string();
  testsupport::RunResult ok = runProgram({"-package", "Demo", "-I", classes, "a.odef"});
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(valueIn(here.path("a.odef.x")), 7u);
  // Needs no -I for the classes: the expected output has the error about several files and nothing
  // else.
  testsupport::RunResult two = runProgram({"-package", "Demo", "a.odef", "b.odef"});
  EXPECT_EQ(two.status, 1);
  EXPECT_EQ(two.err, kMultipleFiles);
  testsupport::RunResult help = runProgram({"-h", "a.odef"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind(kUsageTitle, 0), 0u);
  testsupport::RunResult none = runProgram({});
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out + none.err, "");
  // As a new user would: an output directory written with "/".
  fs::create_directories(here.path("out"));
  testsupport::RunResult both = runProgram({"-package", "Demo", "-I", classes, "-o", "out/", "a.odef", "b.odef"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(valueIn(here.path("out/a.odef.x")), 7u);
  EXPECT_EQ(valueIn(here.path("out/b.odef.x")), 8u);
}

TEST_F(ThingsmithTest, TheEnvironmentsDirectoryIsSearchedFirstAndWhole) {
  // The space and the semicolon are part of one directory name. If the variable were split at
  // either, the file in "opt" would be found instead and the value would be 2. The value 1 also
  // shows that this directory comes before those of -I.
  fs::create_directories(here.path("env dir;x"));
  fs::create_directories(here.path("opt"));
  here.write("env dir;x/value.odefi", "instance HasUnsigned v;\n  value: 1;\nend instance;\n");
  here.write("opt/value.odefi", "instance HasUnsigned v;\n  value: 2;\nend instance;\n");
  here.write("a.odef", std::string(kReadClasses) + "#include \"value.odefi\"\n");
  testsupport::RunResult r = runProgram({"-package", "Demo", "-I", compiledClasses().string(), "-Iopt", "a.odef"},
                                        {{"OBJECT_COMPILER_INCLUDES", here.path("env dir;x")}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(valueIn(here.path("a.odef.x")), 1u);
}

}  // namespace
