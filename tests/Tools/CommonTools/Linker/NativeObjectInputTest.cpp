// The linker's handling of one native object input, on clang's objects.
#include "Tools/CommonTools/Linker/LinkerRun.h"
#include "Tools/CommonTools/Linker/NativeObjectInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Shared/InputFiles.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// TAVEL_OBJECT_FIXTURES has to be defined by the build as a string; without it this does not
// compile.
std::string FixturePath(const std::string& name) { return std::string(TAVEL_OBJECT_FIXTURES) + "/" + name; }

// Copies each name into a string of its own, in the iterator's order, so that the matchers compare
// text and not char pointers.
std::vector<std::string> Texts(List<char*>& list) {
  std::vector<std::string> texts;
  ListIterator<char*> it(list);
  while (!it.atEnd()) texts.push_back(it.next());
  return texts;
}

// The names found by a scan gather in tables that outlive a test. They are emptied before and
// after each one, because a name left behind would break the exact lists and the zero counts
// checked here.
class NativeInput : public ::testing::Test {
 protected:
  void SetUp() override { freeGlobalTables(); }
  void TearDown() override { freeGlobalTables(); }

  // Feeds a fixture's bytes straight to the scanner, without the input file stack. The scanner
  // gets the bare fixture name, so a message says "text.o" and not a full path. The buffer is
  // freed on return and the tests read the tables afterwards, so the tables must not point into
  // it.
  NativeInputOutcome Scan(const std::string& fixture, uint32_t format = 1, bool dead = false) {
    std::string text = testsupport::ReadFile(FixturePath(fixture));
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[text.size()]);
    std::copy(text.begin(), text.end(), buffer.get());
    return scanNativeObjectContents(buffer.get(), static_cast<uint32_t>(text.size()), fixture.c_str(), format, dead);
  }
};

// The three scans add to the same tables, since nothing is cleared between them. The lists by kind
// must end with one entry each, while the list of method functions keeps repeats: its two names
// stand there twice, in an order left open.
TEST_F(NativeInput, GlobalsAndMethodFunctionsOfTwoFilesAreRecordedOnce) {
  EXPECT_EQ(Scan("globals.o"), NativeInputOutcome::Scanned);
  EXPECT_EQ(Scan("nofunctions.o"), NativeInputOutcome::Scanned);
  EXPECT_EQ(Scan("globals-r.o"), NativeInputOutcome::Scanned);
  LinkTimeGlobals& tables = linkTimeGlobals();
  EXPECT_THAT(Texts(tables.kind(kClassNumber).items), ElementsAre("Mail_Viewable"));
  EXPECT_THAT(Texts(tables.kind(kFunctionPointer).items), ElementsAre("Mail_Draw"));
  EXPECT_THAT(Texts(tables.kind(kIndexical).items), ElementsAre("Mail_Inbox"));
  // Other_Thing is collected too: it has the form of Class_Operation.
  EXPECT_THAT(Texts(tables.methodFunctions()),
              ::testing::UnorderedElementsAre("Viewable_Draw", "Other_Thing", "Viewable_Draw", "Other_Thing"));
  EXPECT_FALSE(toolRun().errorReported);
}

// A refused file must leave nothing half recorded, hence the count of 0 after the message.
TEST_F(NativeInput, ATextFileStopsTheLinkNamingTheFile) {
  testsupport::OutputCapture capture;
  EXPECT_EQ(Scan("text.o"), NativeInputOutcome::StopLink);
  EXPECT_THAT(capture.text(), HasSubstr("Error: text.o does not appear to be a 32-bit ELF object file"));
  EXPECT_EQ(linkTimeGlobals().methodFunctions().count(), 0u);
}

TEST_F(NativeInput, FormatsThatCannotBeReadEndTheLink) {
  struct Case {
    uint32_t format;
    bool dead;
    const char* message;
  };
  // The object itself is readable as format 1, so the outcome depends on the format and the dead
  // flag alone. Formats 0 and 8 lie just outside the 1 to 7 used in these tests; 1, 2 and 7 are
  // refused only when dead is true.
  const Case cases[] = {
      {0, false, "internal error: bad object file format"},
      {8, false, "internal error: bad object file format"},
      {1, true, "object file format specified using -output-XXX does not support dead code stripping"},
      {2, true, "object file format specified using -output-XXX does not support dead code stripping"},
      {7, true, "object file format specified using -output-XXX does not support dead code stripping"},
  };
  for (const Case& c : cases) {
    LinkerRun run;
    testsupport::OutputCapture capture;
    EXPECT_EQ(Scan("globals.o", c.format, c.dead), NativeInputOutcome::ExitTool) << c.format;
    EXPECT_THAT(capture.text(), HasSubstr(c.message)) << c.format;
    EXPECT_TRUE(toolRun().errorReported);
  }
}

// Every format reads its .o inputs: an ELF object given to another
// format's reader is refused by that reader, and the link stops.
TEST_F(NativeInput, AnObjectOfAnotherFormatIsRefusedByTheFormatsReader) {
  struct Case {
    uint32_t format;
    bool dead;
    const char* message;
  };
  // Formats 4 and 6 are given dead code stripping and still get as far as their reader, unlike 1,
  // 2 and 7 above. The text for format 2 is not part of the one for format 7, so a mix-up of the
  // two readers would fail.
  const Case cases[] = {
      {2, false, "Error: globals.o does not appear to be an ECOFF object file"},
      {3, false, "Error: globals.o does not appear to be a Metrowerks object file"},
      {4, true, "Error: globals.o does not appear to be a Metrowerks object file"},
      {5, false, "Error: globals.o does not appear to be a Metrowerks object file"},
      {6, true, "Error: globals.o does not appear to be a Metrowerks object file"},
      {7, false, "Error: globals.o does not appear to be a Windows ECOFF object file"},
  };
  for (const Case& c : cases) {
    LinkerRun run;
    testsupport::OutputCapture capture;
    EXPECT_EQ(Scan("globals.o", c.format, c.dead), NativeInputOutcome::StopLink) << c.format;
    EXPECT_THAT(capture.text(), HasSubstr(c.message)) << c.format;
    EXPECT_EQ(linkTimeGlobals().methodFunctions().count(), 0u) << c.format;
  }
}

// readNativeObjectInput takes no file name: it works on the input opened last, so openInputFile
// has to succeed first. As only one input is open, a null current input afterwards shows that it
// was closed.
TEST_F(NativeInput, TheInputOnTopOfTheStackIsReadWholeAndClosed) {
  initInputFiles(false);
  ASSERT_TRUE(openInputFile(FixturePath("globals.o").c_str(), true, false, false, true, false));
  EXPECT_EQ(readNativeObjectInput(1, false), NativeInputOutcome::Scanned);
  EXPECT_EQ(currentInputFile(), nullptr);
  EXPECT_THAT(Texts(linkTimeGlobals().kind(kClassNumber).items), ElementsAre("Mail_Viewable"));

  // An input of no bytes is skipped with a message and does not stop the link, unlike a file that
  // has bytes of the wrong form.
  testsupport::TempDir dir;
  testsupport::WriteFile(dir / "empty.o", "");
  testsupport::OutputCapture capture;
  ASSERT_TRUE(openInputFile((dir / "empty.o").c_str(), true, false, false, true, false));
  EXPECT_EQ(readNativeObjectInput(1, false), NativeInputOutcome::Skipped);
  EXPECT_THAT(capture.text(), HasSubstr("zero length"));
}

}  // namespace
