/*
 * Checks how the tools format messages, report warnings and errors, end on fatal ones and start
 * up. The reports depend on shared state: the current run holds the error flag and the warning
 * switch, while the input file and line number supply the location put before a message. The tests
 * therefore set up the input files first, then capture the output and compare it as a whole.
 * Endings are tested either in a child process, by exit status, or through an ending that throws.
 */
#include "Tools/CommonTools/Shared/ToolFrame.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

#include "Platform/Host/HostPath.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/ExpressionSymbols.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/Item.h"

namespace {

// The attribute stands on a declaration of its own because GCC does not accept it there on a
// definition. It lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buffer[kMessageBufferSize];
  va_list arguments;
  va_start(arguments, format);
  formatMessage(buffer, format, arguments);
  va_end(arguments);
  // The return type turns the local buffer into a string, so nothing points to it after the
  // return.
  return buffer;
}

TEST(FormatMessage, AppendsNewlineUnlessTheFormatEndsWithOne) {
  EXPECT_EQ(Format("abc"), "abc\n");
  EXPECT_EQ(Format("abc\n"), "abc\n");
  EXPECT_EQ(Format("%s", ""), "\n");
  EXPECT_EQ(Format("%d items", 3), "3 items\n");
  // The test looks at the format, not at the text it made.
  EXPECT_EQ(Format("%s", "line\n"), "line\n\n");
}

TEST(FormatMessage, LongMessageIsCutToTheBuffer) {
  // The text is three times the buffer. The result keeps one byte for the ending 0 and still
  // closes with a newline, so the cut falls before the newline and not through it.
  std::string huge(3 * kMessageBufferSize, 'x');
  std::string text = Format("%s", huge.c_str());
  EXPECT_EQ(text.size(), static_cast<size_t>(kMessageBufferSize - 1));
  EXPECT_EQ(text.back(), '\n');
}

TEST(Diagnostics, ErrorsAndWarnings) {
  initInputFiles(false);
  testsupport::OutputCapture capture;
  // The result tells whether a message was printed: a null format and switched-off warnings both
  // give false.
  EXPECT_FALSE(reportWarning(nullptr));
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_TRUE(reportWarning("careful %d", 1));
  EXPECT_FALSE(toolRun().errorReported) << "a warning is no error";
  toolRun().warningsEnabled = 0;
  EXPECT_FALSE(reportWarning("hidden"));
  EXPECT_FALSE(reportError(nullptr)) << "a null format prints nothing";
  EXPECT_TRUE(toolRun().errorReported) << "but marks the run as failed";
  // The percent sign comes in as an argument, so it must not be taken for a format again.
  EXPECT_TRUE(reportError("%s", "100% sure"));
  std::string err = capture.text();
  EXPECT_EQ(err, "Warning: careful 1\nError: 100% sure\n");
}

TEST(Diagnostics, LocationPrintedOncePerLine) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "a.cdef", "x\n");
  std::string file = dir / "a.cdef";
  initInputFiles(false);
  ASSERT_TRUE(openInputFile(file.c_str(), true, false, false, false, false));
  setCurrentLineNumber(7);
  testsupport::OutputCapture capture;
  reportError("first");
  reportError("second");
  setCurrentLineNumber(8);
  reportWarning("third");
  setCurrentLineNumber(0);
  reportError("fourth");
  std::string err = capture.text();
  EXPECT_EQ(err, file + " (7) : Error: first\nError: second\n" + file + " (8) : Warning: third\n" + file +
                     " : Error: fourth\n");
}

TEST(Diagnostics, FatalErrorEndsWithStatusOne) {
  // The statement runs in a child process, so its exit does not end the test program; the pattern
  // is matched against what the child wrote to standard error.
  EXPECT_EXIT(fatalError("broken %s", "thing"), ::testing::ExitedWithCode(1), "^Fatal error: broken thing\n$");
  EXPECT_EXIT(fatalError(nullptr), ::testing::ExitedWithCode(1), "^Fatal error.\n$");
}

// Carries the exit status out of the ending as an exception.
struct Ended {
  int status;
};

// A program that carries the tools' code and must go on (a fuzz target)
// ends a fatal error its own way; the message comes first all the same.
TEST(Diagnostics, AFatalErrorEndsThroughTheToolsEnding) {
  // Throwing leaves fatalError without ending the process, so the test can go on and look at the
  // output.
  setToolEnding([](int status) { throw Ended{status}; });
  testsupport::OutputCapture capture;
  try {
    fatalError("stop %d", 7);
    ADD_FAILURE() << "fatalError returned";
  } catch (const Ended& ended) {
    EXPECT_EQ(ended.status, 1);
  }
  EXPECT_EQ(capture.text(), "Fatal error: stop 7\n");
  EXPECT_TRUE(toolRun().errorReported);
}

TEST(Diagnostics, ATooManyErrorsEndsTheToolWithOneLine) {
  setToolEnding([](int status) { throw Ended{status}; });
  // The limit is the number of errors still printed. With 2, the third error ends the tool, and
  // the fatal line appears in place of its own text.
  setErrorLimit(2);
  testsupport::OutputCapture capture;
  EXPECT_TRUE(reportError("one"));
  EXPECT_TRUE(reportWarning("a warning counts for nothing"));
  EXPECT_TRUE(reportError("two"));
  EXPECT_THROW(reportError("three"), Ended);
  EXPECT_EQ(capture.text(),
            "Error: one\nWarning: a warning counts for nothing\nError: two\n"
            "Fatal error: too many errors (more than 2); stopping\n");
}

TEST(Diagnostics, StandardInputHasNoLocation) {
  initInputFiles(true);
  // The line number is set to show that it is left out too when the input is standard input.
  setCurrentLineNumber(3);
  testsupport::OutputCapture capture;
  reportError("oops");
  EXPECT_EQ(capture.text(), "Error: oops\n");
}

TEST(StartUp, ANewRunStartsAfresh) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "inc.h", "x\n");
  testsupport::OutputCapture capture;
  initInputFiles(false);
  addIncludeDirectory(dir.path().c_str());
  ASSERT_TRUE(openInputFile("inc.h", false, false, true, false, false));
  reportError("failed");
  // Each setting is moved off its starting value, so that the checks below can tell a fresh run
  // from the old one.
  toolRun().warningsEnabled = 0;
  toolRun().multifinderMemory = false;
  toolRun().progressEnabled = 1;
  toolRun().referencesOnly = true;
  defineSymbol("sym", kSymbolSymbol, 1, 2);

  // From here on toolRun() gives this new run, although the earlier one still exists.
  ToolRun next;
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_EQ(toolRun().warningsEnabled, 1);
  EXPECT_FALSE(toolRun().locationPending);
  EXPECT_TRUE(toolRun().multifinderMemory);
  EXPECT_EQ(toolRun().progressEnabled, 0);
  EXPECT_FALSE(toolRun().referencesOnly);
  EXPECT_EQ(lookUpSymbol("sym", nullptr, nullptr), kSymbolNone);
  EXPECT_EQ(currentInputFile(), nullptr) << "the input stack is empty";
  EXPECT_FALSE(openInputFile("inc.h", false, false, true, false, true)) << "the include directories are gone";
  EXPECT_TRUE(reportWarning("shown again"));
  // The failed opening above printed nothing, and the last warning has no location because the new
  // run has no input file.
  EXPECT_EQ(capture.text(), dir.path().string() + "/inc.h : Error: failed\nWarning: shown again\n");
}

TEST(StartUp, EveryStartKeepsTheProgramPathItself) {
  // Tool work run again and again in one process starts the tool each time:
  // the copy of the path each start makes is freed by the next (the
  // sanitizer build's leak check sees the copies otherwise).
  const std::string expected = Host::TypedPath("/opt/kit/bin/Parcelwright");
  for (int run = 0; run < 3; ++run) {
    // A writable array on the stack, so a start that changed or freed the caller's text would
    // show.
    char name[] = "/opt/kit/bin/Parcelwright";
    char* words[] = {name, nullptr};
    int argc = 1;
    char** argv = words;
    startTool(&argc, &argv);
    EXPECT_EQ(argc, 1);
    EXPECT_EQ(argv, words);
    // Only the entry in the word list is replaced, by a pointer to the start's own copy; the list
    // itself stays where it was.
    EXPECT_NE(argv[0], name);
    EXPECT_EQ(std::string(argv[0]), expected);
    EXPECT_STREQ(name, "/opt/kit/bin/Parcelwright") << "the caller's words are left as they are";
  }
}

TEST(StartUp, OutOfMemoryHandlerExitsWithThree) {
  // Status 3 keeps running out of memory apart from a fatal error, which ends with 1.
  EXPECT_EXIT(outOfMemoryHandler(), ::testing::ExitedWithCode(3), "^Out of memory!\n$");
}

}  // namespace
