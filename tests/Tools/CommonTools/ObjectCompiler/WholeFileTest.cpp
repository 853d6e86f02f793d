// One definition file with every kind of instance and a phrase file,
// compiled twice to the same bytes and linked by Knotter into a library
// that holds every item with its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// The compiled file is checked in two steps: a second run must give the same bytes, and after
// linking, each listed item must still have its class and the data it had in the compiled file.
TEST(WholeFile, CompilesTheSameTwiceAndLinksIntoALibraryWithEveryItem) {
  InDirectory here;
  here.use("whole.odef");
  here.use("whole.phrases-en");
  const std::vector<std::string> phrases = {"-phrases", "whole.phrases-en"};
  RunOutcome r = here.compile({"whole.odef"}, phrases);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Read before the second compile, which writes to the same name.
  std::string first = testsupport::ReadFile(here.path("whole.odef.x"));
  ASSERT_EQ(here.compile({"whole.odef"}, phrases).status, 0);
  EXPECT_EQ(testsupport::ReadFile(here.path("whole.odef.x")), first);

  testsupport::RunOptions options;
  options.directory = here.dir.path().string();
  // The linker runs as a separate program, so it gets a settings path of its own, to a file this
  // test doesn't create.
  options.env = {{"TAVEL_SETTINGS_FILE", here.path("no-settings")}};
  testsupport::RunResult linked =
      testsupport::RunProgram(testsupport::ProgramPath("Knotter"), {"-library", "-o", "lib.x", "whole.odef.x"}, options);
  ASSERT_EQ(linked.status, 0) << linked.err;

  Segment library;
  ASSERT_TRUE(loadCompiled(library, here.path("lib.x")));
  struct Item {
    const char* tag;
    const char* className;
  } items[] = {
      {"Main.c1", "Circle"},
      {"Main.greeting", "HasText"},
      {"Main.greeting/value", "Text"},
      {"Main.pool", "ConstantPool"},
      {"Main.pool/ObjectList", "ObjectList"},
      {"Main.pool/IntegerList", "IntegerList"},
      {"Main.b1", "Button"},
      {"Main.card", "Card"},
      {"Main.pairs", "DataList"},
      {"Main.contact", "FullContact"},
      {"Main.press", "ScriptedMethod"},
      {"Main.pressConstantPool", "ConstantPool"},
      {"Main.pressConstantPool/ObjectList", "ObjectList"},
      {"Main.pressConstantPool/IntegerList", "IntegerList"},
      {"Main.pressConstantPool/OperationNumberList", "OperationNumberList"},
      {"Main.count", "ScriptedMethod"},
      {"Main.count|1", "ByteList"},
      {"Main.countConstantPool", "ConstantPool"},
  };
  // Loaded after the link as the other side of the comparison, so the loop needs no expected bytes
  // for each item, just its tag and class.
  Segment compiled;
  ASSERT_TRUE(loadCompiled(compiled, here.path("whole.odef.x")));
  for (const Item& item : items) {
    DefinedObjectDescriptor* linkedItem = objectTagged(library, item.tag);
    DefinedObjectDescriptor* compiledItem = objectTagged(compiled, item.tag);
    // Both pointers are used right below, so a missing item has to end the test here.
    ASSERT_TRUE(linkedItem && compiledItem) << item.tag;
    EXPECT_STREQ(linkedItem->className(), item.className) << item.tag;
    EXPECT_EQ(dataOf(linkedItem), dataOf(compiledItem)) << item.tag;
  }
  // The phrases took effect.
  EXPECT_EQ(dataOf(objectTagged(library, "Main.c1")), (Bytes{0, 0, 0, 1, 0, 2, 0, 0}));
  // The text is stored as plain bytes, with neither a length before it nor a zero after it.
  EXPECT_EQ(dataOf(objectTagged(library, "Main.greeting/value")), (Bytes{'H', 'a', 'l', 'l', 'o'}));
  // push self, invokevirtual of the call constant, idcl1 40000, pop, return.
  Bytes press = dataOf(objectTagged(library, "Main.press"));
  // Keeps begin() + 12 from going past the end. With exactly 12 bytes the range would be empty and
  // the comparison below would fail in the normal way.
  ASSERT_GE(press.size(), 12u);
  // The first 12 bytes are left out of the comparison. In the code after them, the call has a
  // two-byte operand (0, 3) and the load of the constant a one-byte operand (4), so a changed
  // order in the constant pool would show up here.
  EXPECT_EQ(Bytes(press.begin() + 12, press.end()), (Bytes{0x2A, 0xB6, 0, 3, 0x12, 4, 0x57, 0xB1}));
  // A four-byte count of 3 comes first, then the three bytes themselves.
  EXPECT_EQ(dataOf(objectTagged(library, "Main.count|1")), (Bytes{0, 0, 0, 3, 7, 5, 5}));
}

}  // namespace
