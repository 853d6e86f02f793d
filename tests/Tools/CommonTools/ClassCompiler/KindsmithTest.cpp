// Kindsmith's command line, run as the program itself.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using testsupport::RunResult;

// The message keeps its %s so that one text serves every bad name; PackageNameError puts the name
// in.
const char kPackageNameError[] =
    "Error: package name \"%s\" must begin with a letter and consist of letters and numbers\n";

// Builds the whole expected line for a bad name: "9abc" takes the place of the two characters %s,
// and the quotes around it stay. The %s must remain in the text, because replace throws when find
// has nothing to give it.
std::string PackageNameError(const std::string& name) {
  std::string text = kPackageNameError;
  return text.replace(text.find("%s"), 2, name);
}

// GoogleTest builds a new fixture object for each test, so a test starts with a temporary
// directory of its own and sees no file that another test wrote.
class KindsmithTest : public ::testing::Test {
 protected:
  // Runs the program inside the temporary directory, so relative names in the arguments mean files
  // there. The settings variable names a file that no test here creates. The second parameter is
  // the text handed to the program as its input, empty unless a test gives one.
  RunResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    options.input = input;
    return testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), args, options);
  }
  void Write(const std::string& name, const std::string& text) { testsupport::WriteFile(dir / name, text); }
  testsupport::TempDir dir;
};

TEST_F(KindsmithTest, NoArgumentsPrintsTheUsage) {
  RunResult r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const std::string head =
      "Orvik Tavel class compiler\n"
      "Kindsmith 0.1 (Apr 28 2000, 19:39:57)\n"
      "The output file name is obtained by adding .x to the input file name.\n"
      "Either an input or an output file name must be specified.\n\n"
      " file.cdef ...  input files\n"
      " -o file.cdef.x output file or directory\n"
      " -oh directory  header-file directory\n";
  // Only the start is compared here; the loop below goes on from the end of this text.
  EXPECT_EQ(r.out.substr(0, head.size()), head);
  const char* inOrder[] = {" -osh directory extra header-file directory\n",
                           " -forMetrowerks68K write Metrowerks 68K style header\n",
                           " -forMetrowerksPowerPC ",
                           " -forMetrowerksMIPS ",
                           " -forMicrosoft  write Microsoft C style header (default)\n",
                           " -forGNU        write GNU C style header\n",
                           " -forGNUWithTransitionVectors write GNU C style header with transition vectors\n",
                           " -package package package name\n",
                           " -builtin       built-in package\n",
                           " -allowIntrinsicExport allow export of intrinsics\n",
                           " -I directory   add directory to #include/read path\n",
                           " -i directory   add directory to #include/read path\n",
                           " -D name[=value] define symbol\n",
                           " -d name[=value] define symbol\n",
                           " -U name        undefine symbol\n",
                           " -u name        undefine symbol\n",
                           " -w0, -w        turn off warnings\n",
                           " -w1            turn on warnings (default)\n",
                           " -p0            No progress information (default)\n",
                           " -p1, -p        Print progress information to standard output\n",
                           " -v             print version\n",
                           " -h             print argument help\n",
                           " -mf            Use Multifinder memory before using MPW memory (affects Macintosh "
                           "only) (default)\n",
                           " -nomf          Never use Multifinder memory (affects Macintosh only)\n\n"};
  // Each search begins where the last match ended, so the entries must come in this order and an
  // entry that has moved up is not found. What lies between two matches is skipped, which is why
  // the PowerPC and MIPS entries can give only the start of their lines.
  size_t at = head.size();
  for (const char* line : inOrder) {
    size_t found = r.out.find(line, at);
    ASSERT_NE(found, std::string::npos) << line;
    at = found + std::string(line).size();
  }
  // The last match must end the text, so nothing may follow the -nomf line and its blank line.
  EXPECT_EQ(at, r.out.size());
}

TEST_F(KindsmithTest, HelpPrintsTheUsageOnceAndSucceeds) {
  RunResult once = Run({"-h"});
  EXPECT_EQ(once.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this asks whether the
  // text begins with the title.
  EXPECT_EQ(once.out.rfind("Orvik Tavel class compiler\n", 0), 0u);
  RunResult twice = Run({"-h", "-h"});
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.out, once.out);
}

// These faults are reported on standard error alone, without the usage. No a.cdef or b.cdef is
// written, yet the message is about the options, so these checks come before a missing input is
// reported. An empty package name gives the same message as none at all, and "out" does not exist,
// so it does not count as a directory for two inputs.
TEST_F(KindsmithTest, OptionChecks) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-package", "9abc", "a.cdef"}, PackageNameError("9abc")},
      {{"-package", "a_b", "a.cdef"}, PackageNameError("a_b")},
      {{"-package", "", "a.cdef"}, "Error: must specify -package\n"},
      {{"a.cdef"}, "Error: must specify -package\n"},
      {{"-package", "P", "a.cdef", "b.cdef"},
       "Error: must specify directory with -o if compiling more than one file at once\n"},
      {{"-package", "P", "-o", "out", "a.cdef", "b.cdef"},
       "Error: must specify directory with -o if compiling more than one file at once\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
}

// Here the message goes to standard error and the usage to standard output. A symbol value may be
// joined to its option or follow as the next word, and an empty value is no integer. An option
// that lacks its value at the end of the line, as -package does, is called a bad option.
TEST_F(KindsmithTest, ArgumentErrorsPrintTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"-DNAME=ten"}, "Error: Symbol value must be an integer: NAME=ten\n"},
      {{"-D", "N="}, "Error: Symbol value must be an integer: N=\n"},
      {{"-x"}, "Error: Bad option: -x\n"},
      {{"-o", "a", "-o", "b"}, "Error: Duplicate file\n"},
      {{"-I", ""}, "Error: Null file name given\n"},
      {{"-package"}, "Error: Bad option: -package\n"},
  };
  for (const auto& c : cases) {
    RunResult r = Run(c.args);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out.rfind("Orvik Tavel class compiler\n", 0), 0u) << c.args[0];
  }
}

// The names run from f0 to f2001, which is 2002 of them. The first 2001, up to f2000, fill the
// list, so f2001.cdef is the one the message must name. Only the start of the error text is
// compared, so more messages may follow.
TEST_F(KindsmithTest, MoreFilesThanTheListHoldsFailTheRun) {
  std::vector<std::string> args = {"-package", "P"};
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 2002; ++i) args.push_back("f" + std::to_string(i) + ".cdef");
#pragma GCC diagnostic pop
  RunResult r = Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Error: too many file names: only 2001 are taken, f2001.cdef is the first left out\n", 0), 0u)
      << r.err;
}

// A name without a value, a hexadecimal value, digits followed by letters and the removal of a
// symbol that was never defined all pass. The -o at the end gives the run something to do, since
// there is no input file.
TEST_F(KindsmithTest, SymbolDefinitionsAreAccepted) {
  RunResult r = Run({"-DNAME", "-D", "NAME=0x10", "-dN=12abc", "-UNAME", "-u", "GONE", "-package", "P", "-o", "x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST_F(KindsmithTest, OutputWithoutInputReadsStandardInput) {
  RunResult r = Run({"-package", "P", "-o", "out.x"}, "define class X;\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
}

// With -v the banner goes to standard output, and -p then adds its progress line there without a
// second banner on standard error. Without -v, -p1 sends the banner to standard error.
TEST_F(KindsmithTest, VersionAndProgress) {
  RunResult r = Run({"-v", "-p", "-package", "P", "-o", "out.x"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "Kindsmith 0.1 (Apr 28 2000, 19:39:57)\nCompiling the prefix file\n");
  EXPECT_EQ(r.err, "") << "the banner is printed once";
  RunResult quiet = Run({"-p1", "-package", "P", "-o", "out.x"});
  EXPECT_EQ(quiet.err, "Kindsmith 0.1 (Apr 28 2000, 19:39:57)\n") << "progress: the banner on standard error";
}

TEST_F(KindsmithTest, MissingInputFile) {
  RunResult r = Run({"-package", "P", "missing.cdef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Error: Can't find file \"missing.cdef\"\n");
}

// The two shared.h files show which directory is searched first. The one in env opens an #ifndef
// that the #endif in a.cdef closes; the one in opt opens nothing, so taking it would leave that
// #endif alone.
TEST_F(KindsmithTest, InputGoesThroughThePreprocessor) {
  std::filesystem::create_directories(dir.path() / "env");
  std::filesystem::create_directories(dir.path() / "opt");
  Write("env/shared.h", "#ifndef SHARED\n");
  Write("opt/shared.h", "no such thing\n");
  Write("a.cdef", "#include \"shared.h\"\n#endif\n#ifdef BAD\n'\n#endif\n");
  // The options are built here because Run has no way to pass the include directories of the
  // environment.
  testsupport::RunOptions options;
  options.directory = dir.path().string();
  options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}, {"CLASS_COMPILER_INCLUDES", dir / "env"}};
  RunResult ok = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"),
                                         {"-package", "P", "-Iopt", "a.cdef"}, options);
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.err, "") << "the directory of the environment is searched first";

  RunResult bad = testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"),
                                          {"-package", "P", "-DBAD", "a.cdef"}, options);
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, dir / "a.cdef" + " (4) : Error: extra character in text: '''\n");
}

// The word -- alone makes the program read its arguments from Kindsmith.argv in the working
// directory.
TEST_F(KindsmithTest, ArgumentFile) {
  // Two parameters: the option and the quoted name with its blank.
  Write("Kindsmith.argv", "-package \"My Pkg\" # remark \"quoted\"\r\n-o out.x\n");
  RunResult r = Run({"--"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, PackageNameError("My Pkg"));

  RunResult both = Run({"--", "-h"});
  EXPECT_EQ(both.status, 1) << "with another word the file is ignored";
  EXPECT_EQ(both.err, "Error: Bad option: --\n");

  // A # starts a remark even inside a word, so the first word ends as -pack.
  Write("Kindsmith.argv", "-pack#age P\n-package\tP -o out.x");
  RunResult comment = Run({"--"});
  EXPECT_EQ(comment.err, "Error: Bad option: -pack\n");

  // The last word counts although no line end follows it.
  Write("Kindsmith.argv", "-package P -o out.x");
  RunResult lastLine = Run({"--"});
  EXPECT_EQ(lastLine.status, 0) << lastLine.err;

  Write("Kindsmith.argv", "");
  RunResult empty = Run({"--"});
  EXPECT_EQ(empty.status, 1);
  EXPECT_EQ(empty.out.rfind("Orvik Tavel class compiler\n", 0), 0u) << "nothing to do: the usage";
}

// A parameter of 255 characters is taken and one of 256 is refused. The third file repeats a valid
// option 1999 times, so only the number of words can be at fault.
TEST_F(KindsmithTest, ArgumentFileLimits) {
  Write("Kindsmith.argv", "-package " + std::string(255, 'p') + " -o out.x\n");
  RunResult longest = Run({"--"});
  EXPECT_EQ(longest.status, 0) << longest.err;

  Write("Kindsmith.argv", "-package " + std::string(256, 'p') + "\n");
  RunResult tooLong = Run({"--"});
  EXPECT_EQ(tooLong.status, 1);
  EXPECT_EQ(tooLong.err, "Error: parameter too long\n");

  std::string many;
  for (int i = 0; i < 1999; ++i) many += "-w1\n";
  Write("Kindsmith.argv", many);
  RunResult tooMany = Run({"--"});
  EXPECT_EQ(tooMany.status, 1);
  EXPECT_EQ(tooMany.err, "Error: too many parameters\n");
}

}  // namespace
