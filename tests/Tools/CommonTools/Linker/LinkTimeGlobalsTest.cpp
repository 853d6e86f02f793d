// The values of link-time globals, the script and symbols they give, and
// the attributes of a linked package that depend on them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "LinkerInputs.h"
#include "RecordingObjectFile.h"
#include "TestSupport/OutputCapture.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Linker/CliqueNameTableObject.h"
#include "Tools/CommonTools/Linker/DataListObject.h"
#include "Tools/CommonTools/Linker/ExportTableObject.h"
#include "Tools/CommonTools/Linker/LinkSettings.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalNames.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalSymbols.h"
#include "Tools/CommonTools/Linker/LinkTimeGlobalValues.h"
#include "Tools/CommonTools/Linker/LinkedClass.h"
#include "Tools/CommonTools/Linker/LinkedPackage.h"
#include "Tools/CommonTools/Linker/PackageSpecialObjects.h"
#include "Tools/CommonTools/Linker/PackageAttributes.h"
#include "Tools/CommonTools/Linker/LinkerSegment.h"
#include "Tools/CommonTools/ObjectFiles/NativeObjectFile.h"
#include "Tools/CommonTools/Shared/DataInitScript.h"
#include "Tools/CommonTools/Shared/ItemKinds.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/WebBytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

class LinkTimeGlobalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectFileWriter writer("Mail");
    addMailContents(writer);
    writer.write(dir / "contents.x");
    loadCompiledFiles(segment, {classFixture("System.x"), classFixture("Mail.x"), dir / "contents.x"});
    prepareForResolution(segment, "Mail");
    segment.resolveReferences("Mail");
    segment.assignNumbers("Mail");
    ASSERT_FALSE(toolRun().errorReported);
    mail = segment.packageNamed("Mail")->asLinkedPackage();
  }
  void Record(const std::string& symbol) { classifyGlobalName(symbol.c_str()); }
  uint32_t NumberOf(const char* className) { return mail->classDictionary.lookup(className)->getNumber(); }
  // The globals area written into the web from its current end, into
  // the recording output.
  void EmitArea(ByteWeb& web, RecordingObjectFile& output) {
    segment.objectOutput = &output;
    ByteWebPosition start;
    web.markPosition(start);
    emitGlobals(segment, web, start);
    segment.objectOutput = nullptr;
  }
  Bytes ScriptBytes() { return WebBytes(mail->initializationScript.bytes()); }
  // The script of the four special operations around what the test adds.
  Bytes Expected(const std::function<void(DataInitScript&)>& entries) {
    DataInitScript script;
    for (uint8_t op : {SpecialOpCodeStartReplaces, SpecialOpCodeEndReplaces, SpecialOpCodeStartAugments,
                       SpecialOpCodeEndAugments})
      script.emitSpecialOpCode(op);
    entries(script);
    return WebBytes(script.bytes());
  }

  testsupport::TempDir dir;
  LinkerSegment segment;
  LinkedPackage* mail = nullptr;
};

TEST_F(LinkTimeGlobalsTest, AClassNamedByNameGivesOneEntryHoweverManyGlobalsNameIt) {
  Record("_classNumber_Mail_Counter_");
  Record("_classNumber_Mail_Counter_");
  Record("_classNumber_Mail_Mail_2_");
  generateGlobals(segment, *mail);
  EXPECT_FALSE(toolRun().errorReported);
  EXPECT_EQ(linkTimeGlobals().kind(kClassNumber).values.lookup("Mail_Counter"), NumberOf("Counter"));
  EXPECT_EQ(linkTimeGlobals().kind(kClassNumber).values.lookup("Mail_Mail_2"), NumberOf("Counter"))
      << "the third class of the interface Mail";
  EXPECT_EQ(ScriptBytes(), Expected([](DataInitScript& script) {
              script.initializeGlobalAtName(BaseKindClass, false, "Counter", 0, 1, ActionStoreWord);
              script.initializeGlobal(BaseKindClass, false, "Mail", 2, 2, ActionStoreWord);
            }));
  // The export table takes the class named by name once, under "@" and
  // its name, with its number.
  ExportTableObject& exports = *mail->specialObjects->exportTable;
  exports.getSlots();
  const uint32_t nameOffset = mail->specialObjects->cliqueNameTable->addName("@Counter");
  std::vector<ExportEntry*> named;
  DataListObject& entries = exports.entriesList();
  for (uint32_t i = 1; i <= entries.count(); ++i) {
    auto& entry = static_cast<ExportEntry&>(entries.entry(i));
    if (entry.nameOffset == nameOffset) named.push_back(&entry);
  }
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0]->kind, kExportedClasses);
  EXPECT_EQ(named[0]->count, 1u);
  EXPECT_EQ(named[0]->value, NumberOf("Counter"));
}

TEST_F(LinkTimeGlobalsTest, LookupsThatFailAreReportedAndGiveZero) {
  struct Row {
    const char* symbol;
    const char* message;
  };
  const Row rows[] = {
      {"_classNumber_Nowhere_Counter_", "Error: Unable to find package \"Nowhere\" while generating class number globals\n"},
      {"_classNumber_Mail_Nothing_",
       "Error: Unable to find class \"Nothing\" within package \"Mail\" while generating class number globals\n"},
      {"_classNumber_Mail_Mail_9_",
       "Error: Unable to find class 10 in interface \"Mail\" within package \"Mail\" while generating class number "
       "globals\n"},
      {"_operationNumber_Mail_Gone_",
       "Error: Unable to find operation \"Gone\" within package \"Mail\" while generating operation number globals\n"},
      {"_indexical_Mail_iNone_",
       "Error: Unable to find indexical \"iNone\" within package \"Mail\" while generating indexical globals\n"},
      {"_classNumber__Counter_", "Error: Unable to find package \"\" while generating class number globals\n"},
      {"_classNumber_Mail_Mail_2x_",
       "Error: The link-time global _classNumber_Mail_Mail_2x_ cannot be read: its part is missing or its position "
       "is not a number\n"},
      {"_patchAugmentsOperationFunctionPointer_Mail_Mail_0_",
       "Error: The link-time global _patchAugmentsOperationFunctionPointer_Mail_Mail_0_ cannot be read: it lacks its "
       "operation part or its position is not a number\n"},
      {"_functionVector_Mail_Open_",
       "Error: Class compiler generated references to transition vectors. The target platform does not use "
       "transition vectors.\n"},
  };
  for (const Row& row : rows) {
    linkTimeGlobals().reset();
    Record(row.symbol);
    testsupport::OutputCapture capture;
    generateGlobals(segment, *mail);
    EXPECT_EQ(capture.text(), row.message) << row.symbol;
  }
  EXPECT_EQ(linkTimeGlobals().kind(kClassNumber).values.lookup("Mail_Nothing"), 0u);
}

TEST_F(LinkTimeGlobalsTest, TheGlobalsAreaDefinesEverySymbolWithItsValue) {
  Record("_classNumber_Mail_Counter_");
  Record("_indexical_Mail_iMailbox_");
  Record("_functionPointer_Mail_Open_");
  Record("_functionAddress_Mail_Open_");
  generateGlobals(segment, *mail);
  ASSERT_FALSE(toolRun().errorReported);
  RecordingObjectFile output;
  ByteWeb web(1);
  web.emitWord(0xAAAAAAAA);  // the area's offsets run from its own start
  EmitArea(web, output);
  using Symbol = RecordingObjectFile::Symbol;
  EXPECT_EQ(output.symbols, (std::vector<Symbol>{{"_specialGlobals_", 0, 4},
                                                 {"_functionPointer_Mail_Open_", 0, 4},
                                                 {"_functionAddress_Mail_Open_", 4, 4},
                                                 {"_classNumber_Mail_Counter_", 8, 4},
                                                 {"_indexical_Mail_iMailbox_", 12, 4}}));
  uint32_t number = NumberOf("Counter");
  Bytes expected = {0xAA, 0xAA, 0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(number >> 8),
                    static_cast<uint8_t>(number), 0, 0, 0, 0};
  EXPECT_EQ(WebBytes(web), expected);

  // With transition vectors a function pointer takes three words.
  linkSettings().transitionVectors = true;
  RecordingObjectFile vectors;
  ByteWeb second(1);
  EmitArea(second, vectors);
  EXPECT_EQ(vectors.symbols[1], (Symbol{"_functionPointer_Mail_Open_", 0, 12}));
  EXPECT_EQ(vectors.symbols[2], (Symbol{"_functionAddress_Mail_Open_", 12, 4}));
}

TEST_F(LinkTimeGlobalsTest, WithoutGlobalsOnlyTheSpecialSymbolIsDefined) {
  generateGlobals(segment, *mail);
  RecordingObjectFile output;
  ByteWeb web(1);
  EmitArea(web, output);
  EXPECT_EQ(output.symbols, (std::vector<RecordingObjectFile::Symbol>{{"_specialGlobals_", 0, 4}}));
  EXPECT_EQ(web.bytesWritten(), 0u);
}

TEST_F(LinkTimeGlobalsTest, FunctionVectorsNeedTransitionVectors) {
  Record("_functionVector_Mail_Open_");
  Record("_classNumber_Mail_Counter_");
  RecordingObjectFile output;
  ByteWeb web(1);
  testsupport::OutputCapture capture;
  EmitArea(web, output);
  EXPECT_EQ(capture.text(),
            "Error: Class Compiler generated references to transition vectors. The target platform does not use "
            "transition vectors.\n");
  EXPECT_EQ(output.symbols.size(), 1u) << "nothing after the plain vectors";
}

TEST(ItemParts, APartIsANameOrAnInterfaceAndAPosition) {
  struct Row {
    std::string text;
    bool read;
    bool interfaceForm;
    std::string name, interface;
    uint32_t position;
    size_t cursorAfter;
  };
  const Row rows[] = {
      {"Viewable", true, false, "Viewable", "", 0, 8},
      {"Viewable_Draw", true, false, "Viewable", "", 0, 9},
      {"Views_3", true, true, "", "Views", 3, 7},
      {"Views_12_Draw", true, true, "", "Views", 12, 9},
      {"Views_3x", false, false, "", "", 0, 0},
      {"Views_3x_Draw", false, false, "", "", 0, 0},
      {"", false, false, "", "", 0, 0},
  };
  for (const Row& row : rows) {
    size_t cursor = 0;
    ItemPart part;
    EXPECT_EQ(parseItemPart(row.text, cursor, part), row.read) << row.text;
    if (!row.read) continue;
    EXPECT_EQ(part.interfaceForm, row.interfaceForm) << row.text;
    EXPECT_EQ(part.name, row.name) << row.text;
    EXPECT_EQ(part.interface, row.interface) << row.text;
    EXPECT_EQ(part.position, row.position) << row.text;
    EXPECT_EQ(cursor, row.cursorAfter) << row.text;
  }
}

}  // namespace

namespace {

TEST(PackageAttributeParts, AddressingRunsHoldAtMostTenThousandLocators) {
  struct Row {
    uint32_t locators;
    std::vector<AddressingRun> runs;
  };
  const Row rows[] = {{1, {}},
                      {12, {{11, 0}}},
                      {10001, {{10000, 0}}},
                      {25002, {{10000, 0}, {10000, 80000}, {5001, 160000}}}};
  for (const Row& row : rows) EXPECT_EQ(addressingRuns(row.locators), row.runs) << row.locators;
}

TEST(PackageAttributeParts, ExternalNamesAreFoundByIndexAndOffset) {
  EXPECT_EQ(externalNameEntries({"_Constructors_", "_Destructors_", "Mailbox_Fetch"}),
            (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}, {2, 15}, {3, 29}}));
}

}  // namespace
