// The command interface: expressions, the cluster and heap listings and
// object dumps over the booted system's heap image, and fields set from
// text on the debugger's fixture class and a list written by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Tools/CommonTools/Debugger/Peerglass.h"
#include "Tools/CommonTools/Debugger/PeerglassContext.h"
#include "Tools/CommonTools/Debugger/PeerglassDereference.h"
#include "Tools/CommonTools/Debugger/PeerglassField.h"
#include "Tools/CommonTools/Debugger/PeerglassHeap.h"
#include "Tools/CommonTools/Debugger/PeerglassInterface.h"
#include "Tools/CommonTools/Debugger/PeerglassLocator.h"
#include "Tools/CommonTools/Debugger/PeerglassTarget.h"
#include "Tools/CommonTools/Debugger/PeerglassTestHost.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

std::string Hex(PeerglassUint32 value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(value));
  return text;
}

class PeerglassInterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    std::string error;
    ASSERT_TRUE(ReadHeapImageFile(PEERGLASS_HEAP_IMAGE, image, error)) << error;
    host.Serve(image);
    ASSERT_TRUE(host.ServeLayoutTable(PEERGLASS_LAYOUT_TABLE));
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
    face.reset(PeerglassInterfaceConstruct(target.get()));
  }
  PeerglassUint32 Global(const char* name) {
    PeerglassUint32 value = 0;
    EXPECT_EQ(target->ReadGlobal(name, 4, &value), 0);
    return value;
  }
  std::string Printed() {
    std::string text = host.printed;
    host.printed.clear();
    return text;
  }

  PeerglassHeapImage image;
  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
  std::unique_ptr<PeerglassInterface> face;
};

TEST_F(PeerglassInterfaceTest, ExpressionsAreNumbersGlobalsIndexicalsAndObjects) {
  struct Case {
    const char* text;
    int result;
    PeerglassUint32 value;
  } cases[] = {
      {"", 0, 0}, {"0x1F", 0, 31}, {"0X1f", 0, 31}, {"1234", 0, 1234}, {"12a", -1, 0}, {"0x", -1, 0},
      {"systemCluster", 0, Global("systemCluster")},
      {"iTouchTool", 0, PeerglassTargetReferenceOfIndexical(target.get(), "iTouchTool", nullptr)},
      {"<System>.iTouchTool", 0, PeerglassTargetReferenceOfIndexical(target.get(), "iTouchTool", nullptr)},
      {"touchTool", 0, PeerglassTargetReferenceOfObject(target.get(), "touchTool", nullptr)},
      {"noSuchThing", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    PeerglassUint32 value = 0xDEAD;
    EXPECT_EQ(PeerglassInterfaceEvaluateExpression(face.get(), c.text, &value), c.result);
    if (c.result == 0) {
      EXPECT_EQ(value, c.value);
    }
  }
  EXPECT_NE(PeerglassTargetReferenceOfObject(target.get(), "touchTool", nullptr), 0u);
  char package[PEERGLASS_TEXT_BUFFER_SIZE], name[PEERGLASS_TEXT_BUFFER_SIZE];
  EXPECT_EQ(PeerglassInterfaceSeparateExpression(face.get(), "  <System>.Foo bar", package, name), 0);
  EXPECT_STREQ(package, "System");
  EXPECT_STREQ(name, "Foo");
  EXPECT_EQ(PeerglassInterfaceSeparateExpression(face.get(), "  <System>Foo", package, name), -1);
  EXPECT_EQ(PeerglassInterfaceSeparateExpression(face.get(), "Foo\tbar", package, name), 0);
  EXPECT_STREQ(package, "");
  EXPECT_STREQ(name, "Foo");
  EXPECT_EQ(PeerglassInterfaceSeparateExpression(face.get(), nullptr, package, name), -1);
  EXPECT_STREQ(PeerglassInterfaceFormatExpression("System", "Foo"), "<System>.Foo");
  EXPECT_STREQ(PeerglassInterfaceFormatExpression(nullptr, "Foo"), "Foo");
  EXPECT_STREQ(PeerglassInterfaceFormatExpression("System", nullptr), "");
}

TEST_F(PeerglassInterfaceTest, WildcardsMatchWholeTexts) {
  struct Case {
    const char* pattern;
    const char* text;
    bool caseMatters;
    bool matches;
  } cases[] = {
      {"Btn*", "btnframe", false, true}, {"Btn*", "btnframe", true, false}, {"btn*", "btnframe", true, true},
      {"*frame", "btnframe", true, true}, {"b?nframe", "btnframe", true, true}, {"b?", "b", true, false},
      {"*x*", "btnframe", true, false},  {"", "", true, true},             {"btn", "btnframe", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PeerglassInterface::WildcardMatch(c.pattern, c.text, c.caseMatters), c.matches)
        << c.pattern << " " << c.text;
  EXPECT_TRUE(PeerglassInterface::WildcardMatch(nullptr, nullptr, true));
  EXPECT_FALSE(PeerglassInterface::WildcardMatch("a", nullptr, true));
}

TEST_F(PeerglassInterfaceTest, ClustersAreListedAndOneClustersObjectsShownRowByRow) {
  EXPECT_EQ(PeerglassInterfaceListClusters(face.get()), 0);
  EXPECT_EQ(Printed(), "Reference     Name\n------------------\n" + Hex(Global("systemCluster")) + "    System\n" +
                           Hex(Global("transientCluster")) + "    [transient cluster]\n");
  // The touch tool's row, from its locator's words.
  PeerglassUint32 tool = PeerglassTargetReferenceOfObject(target.get(), "touchTool", nullptr);
  std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), tool));
  ASSERT_NE(object, nullptr);
  PeerglassUint32 locator = PeerglassInstanceAsReference(object.get());
  char flags[PEERGLASS_FLAGS_BUFFER_SIZE], row[256];
  PeerglassInstanceFormatFlags(object.get(), flags);
  std::string lengths = std::to_string(PeerglassInstanceFixedFieldsLength(object.get())) + "+" +
                        std::to_string(PeerglassInstanceExtraDataLength(object.get()));
  std::snprintf(row, sizeof row, "%s  %s  %-22.21s%-9s%-12s%s", Hex(locator).c_str(),
                Hex(PeerglassInstanceAddress(object.get())).c_str(), "TouchTool", lengths.c_str(), "pristine",
                flags);
  PeerglassInterfaceDumpCluster(face.get(), Global("systemCluster"), 0, nullptr, 0, 0, 0);
  std::vector<std::string> lines = Lines(Printed());
  ASSERT_GT(lines.size(), 100u);
  EXPECT_EQ(lines.front(), "Reference   Address     Class                 Length   Generation  Flags");
  EXPECT_EQ(lines.back(), std::to_string(lines.size() - 2) + " objects displayed.");
  EXPECT_NE(std::find(lines.begin(), lines.end(), row), lines.end()) << row;
  // A pattern keeps the classes that match it, case mattering.
  PeerglassInterfaceDumpCluster(face.get(), Global("systemCluster"), 0, "TouchTool*", 0, 0, 0);
  lines = Lines(Printed());
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i].substr(24, 9), "TouchTool");
  PeerglassInterfaceDumpCluster(face.get(), Global("systemCluster"), 0, "touchtool*", 0, 0, 0);
  EXPECT_EQ(Lines(Printed()).back(), "0 objects displayed.");
  // A stop request ends each page at its first locator.
  host.stopAnswer = true;
  PeerglassInterfaceDumpCluster(face.get(), Global("systemCluster"), 0, nullptr, 0, 0, 0);
  EXPECT_EQ(Lines(Printed()).back(), "0 objects displayed.");
  host.stopAnswer = false;
  PeerglassInterfaceDumpCluster(face.get(), tool, 0, nullptr, 0, 0, 0);
  EXPECT_EQ(Printed(), Hex(tool) + " does not refer to a valid Cluster object.\n");
}

TEST_F(PeerglassInterfaceTest, HeapDumpsFilterBySizeRangeAndPatternAndCountEveryBlock) {
  // The blocks and their total, walked here.
  std::unique_ptr<PeerglassHeap> heap(PeerglassHeapConstruct(target.get(), 0));
  PeerglassUint32 total = 0;
  int large = 0;
  for (PeerglassAddress b = heap->GetNextBlock(0, false); b; b = heap->GetNextBlock(b, false))
    if (!heap->IsSubheap(b)) {
      total += heap->BlockLength(b);
      if (heap->BlockLength(b) >= 100) ++large;
    }
  PeerglassInterfaceDumpHeap(face.get(), 0, "", nullptr, "", "", ">=100", 1, 0);
  std::vector<std::string> lines = Lines(Printed());
  ASSERT_GE(lines.size(), 3u);
  char summary[PEERGLASS_FORMAT_BUFFER_SIZE];
  PeerglassHeapFormatHeap(heap.get(), summary);
  EXPECT_EQ(lines[0], summary);
  EXPECT_EQ(lines[1], std::string(79, '-'));
  EXPECT_EQ(lines.back(), "Total Dimension : " + std::to_string(total));
  int subheapLines = 0;
  for (size_t i = 2; i + 1 < lines.size(); ++i) {
    if (lines[i].rfind("SubHeap", 0) == 0) {
      ++subheapLines;
      continue;
    }
    // The line's last word: the length, or the payload and the rest.
    std::string last = lines[i].substr(0, lines[i].find_last_not_of(' ') + 1);
    last = last.substr(last.find_last_of(' ') + 1);
    unsigned length = 0, rest = 0;
    ASSERT_GE(std::sscanf(last.c_str(), "%u+%u", &length, &rest), 1) << lines[i];
    EXPECT_GE(length + rest, 100u) << lines[i];
  }
  EXPECT_EQ(static_cast<int>(lines.size()) - 3 - subheapLines, large);
  // No bounds are read from "0X100-0X200": nothing is shown.
  PeerglassInterfaceDumpHeap(face.get(), 0, "", nullptr, "0X100-0X200", "", "", 1, 0);
  EXPECT_EQ(Lines(Printed()).size(), 3u);
  host.printed.clear();
  PeerglassInterfaceDumpHeap(face.get(), 0, "", nullptr, "100-200", "", "", 1, 0);
  EXPECT_EQ(host.errors, "the block range must be given in as hex numbers es: 0x100404c2-0x100406c4 with no extra "
                         "spaces (0x100404c2 - 0x100406c4 is wrong)");
  host.errors.clear();
  PeerglassInterfaceDumpHeap(face.get(), 0, "", nullptr, "", "", "< 134", 1, 0);
  EXPECT_EQ(host.errors, "the size expression must be something like <134 or [< <= = >= >]134 with no extra spaces "
                         "(< 134 is wrong)");
  EXPECT_EQ(Printed(), "");
  // A name pattern, case ignored, over the line from its name column on;
  // flag letters that every kept block holds.
  PeerglassInterfaceDumpHeap(face.get(), 0, "", nullptr, "", "systempackage*", "", 1, 1);
  lines = Lines(Printed());
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2].substr(25, 20), "SystemPackageCluster");
  PeerglassInterfaceDumpHeap(face.get(), 0, "X", nullptr, "", "", "", 1, 1);
  lines = Lines(Printed());
  ASSERT_GT(lines.size(), 3u);
  for (size_t i = 2; i + 1 < lines.size(); ++i) EXPECT_EQ(lines[i][25 + 29 + 7], 'X') << lines[i];
}

TEST_F(PeerglassInterfaceTest, AnObjectIsDumpedWithItsNameFieldsAndExtraData) {
  PeerglassUint32 cluster = Global("systemCluster");
  PeerglassInterfaceDumpObject(face.get(), cluster, 0x1C);
  std::string text = Printed();
  std::vector<std::string> lines = Lines(text);
  ASSERT_GT(lines.size(), 5u);
  std::unique_ptr<PeerglassDereference> d(PeerglassDereferenceConstruct(target.get(), cluster));
  char description[PEERGLASS_FORMAT_BUFFER_SIZE];
  PeerglassDereferenceFormat(d.get(), description, 0, 0);
  PeerglassInstance* object = PeerglassDereferenceReferent(d.get());
  int width = PeerglassInstanceMaxFieldNameLength(object);
  EXPECT_EQ(lines[0], description);
  EXPECT_EQ(lines[1], "Object Name: System");
  EXPECT_EQ(lines[2].substr(0, width + 11), std::string(width + 11, '-'));
  // The first field's line.
  PeerglassField* first = nullptr;
  PeerglassInstanceEachField(object, [](PeerglassField* f, void* out) {
    *static_cast<PeerglassField**>(out) = f;
    return 0;
  }, &first);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(lines[2], std::string(width + 11, '-') + " " + PeerglassFieldClassName(first) + ":");
  char value[PEERGLASS_TEXT_BUFFER_SIZE], line[512];
  PeerglassFieldFormatValue(first, value, 0, 1);
  std::snprintf(line, sizeof line, "%0*lx: %*s: %s", 8, static_cast<unsigned long>(PeerglassInstanceAddress(object)),
                width, PeerglassFieldName(first), value);
  EXPECT_EQ(lines[3], line);
  // The extra data: its 8 bytes, the package's name.
  std::string extra = std::string(width + 11, '-') + " Extra data:";
  auto at = std::find(lines.begin(), lines.end(), extra);
  ASSERT_NE(at, lines.end()) << text;
  ASSERT_LE(at + 3, lines.end());
  EXPECT_EQ(*(at + 1), "");
  char hex[128];
  std::snprintf(hex, sizeof hex, "%08lx: 53 79 73 74 65 6d 00 00 | System.. |",
                static_cast<unsigned long>(PeerglassInstanceExtraDataAddress(object)));
  EXPECT_EQ(*(at + 2), hex);
  // The object's closing "\n" is an empty line.
  EXPECT_EQ(lines[lines.size() - 2], hex);
  EXPECT_EQ(lines.back(), "");
  // A list of object references.
  // The cluster list, 0x114 into main RAM: the image's window that holds
  // the main RAM locators.
  const PeerglassUint32 locators = Global("systemRAMLocators");
  auto mainRAM = image.windows.upper_bound(locators);
  ASSERT_NE(mainRAM, image.windows.begin());
  PeerglassUint32 list = std::prev(mainRAM)->first + 0x114;
  std::unique_ptr<PeerglassInstance> clusterList(PeerglassTargetDereference(target.get(), list));
  ASSERT_NE(clusterList, nullptr);
  ASSERT_STREQ(PeerglassClassName(PeerglassInstanceClass(clusterList.get())), "ClusterList");
  PeerglassUint32 count = 0, kind = 0, size = 0;
  const char* kindText = nullptr;
  ASSERT_EQ(PeerglassInstanceExtraListDetails(clusterList.get(), &count, &kind, &size, &kindText), 0);
  PeerglassInterfaceDumpObject(face.get(), list, 0x08);
  lines = Lines(Printed());
  std::string heading = std::string(kindText) + ", " + std::to_string(count) + " element" + (count == 1 ? "" : "s") + ":";
  ASSERT_GE(lines.size(), 2 + count);
  EXPECT_NE(lines[1].find("Extra list of " + heading), std::string::npos) << lines[1];
  int labelWidth = PeerglassInstanceMaxFieldNameLength(clusterList.get());
  for (PeerglassUint32 n = 1; n <= count; ++n) {
    PeerglassAddress element = PeerglassInstanceExtraDataAddress(clusterList.get()) + 4 * n;
    PeerglassUint32 reference = 0;
    ASSERT_EQ(target->ReadUnsigned(element, 4, &reference), 0);
    if (kind == 13 || kind == 14)
      PeerglassFieldFormatReferenceAsField(value, target.get(), reference, 0);
    else
      std::snprintf(value, sizeof value, "0x%08lx", static_cast<unsigned long>(reference));
    std::snprintf(line, sizeof line, "%0*lx: %*s: %s", 8, static_cast<unsigned long>(element),
                  labelWidth ? labelWidth : 10, ("entry" + std::to_string(n)).c_str(), value);
    EXPECT_EQ(lines[1 + n], line);
  }
}

// Fields set from text on the fixture class, over a locator by hand.
class PeerglassSetFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PeerglassContext::process().reset();
    std::vector<uint8_t> page(16);
    page[0] = 0x02;
    page[3] = 8;  // kind 2, class 8
    page[5] = 0x02;
    page[6] = 0x02;
    page[7] = 0x08;  // the object at 0x20208
    host.addWindow(0x1000, page);
    std::vector<uint8_t> block(8 + 96);
    block[2] = 0x04;
    block[3] = 0x0D;  // 13 units, 4 tail bytes
    host.addWindow(0x20200, block);
    target.reset(PeerglassTarget::construct(1, host.callbacks()));
    ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), (std::string(PEERGLASS_FIXTURES) + "/PeerglassFixture.cdef.x").c_str()), 0);
    face.reset(PeerglassInterfaceConstruct(target.get()));
    object.reset(PeerglassTargetDereference(target.get(), 0x1004));
    ASSERT_NE(object, nullptr);
  }
  PeerglassUint32 At(const char* field) {
    for (const auto& each : *object->Fields())
      if (std::strcmp(each->name(), field) == 0) return 0x20208 + each->firstByte();
    ADD_FAILURE() << field;
    return 0;
  }
  std::vector<uint8_t> Bytes(PeerglassAddress address, int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(host.byteAt(address + i));
    return bytes;
  }

  PeerglassTestHost host;
  std::unique_ptr<PeerglassTarget> target;
  std::unique_ptr<PeerglassInterface> face;
  std::unique_ptr<PeerglassInstance> object;
};

TEST_F(PeerglassSetFieldTest, TextsAreParsedByTheFieldsKind) {
  std::vector<uint8_t> before = Bytes(0x20208, 92);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "flag", "yes"), -1);
  EXPECT_EQ(Bytes(0x20208, 92), before);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "second", "true"), 0);
  EXPECT_EQ(host.byteAt(0x20209), 0x40);  // the second boolean's bit alone
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "scale", "1.5"), 0);
  EXPECT_EQ(Bytes(At("scale"), 4), (std::vector<uint8_t>{0, 1, 0x80, 0}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "where", "<1.5,2>"), 0);
  EXPECT_EQ(Bytes(At("where"), 8), (std::vector<uint8_t>{0, 0, 1, 0x80, 0, 0, 2, 0}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "where", "<1.5;2>"), -1);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "spot", "<-1,2>"), 0);
  EXPECT_EQ(Bytes(At("spot"), 4), (std::vector<uint8_t>{0xFF, 0xFF, 0, 2}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "number", "-7"), 0);
  EXPECT_EQ(Bytes(At("number"), 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xF9}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "amount", "0x00001234"), 0);
  EXPECT_EQ(Bytes(At("amount"), 4), (std::vector<uint8_t>{0, 0, 0x12, 0x34}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "letter", "A"), 0);
  EXPECT_EQ(Bytes(At("letter"), 2), (std::vector<uint8_t>{0, 'A'}));
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "target", "nilObject"), 0);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "code", "1"), -1);  // an address: no text
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1004, "noSuchField", "1"), -1);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x2004, "flag", "1"), -1);  // no object
  // A second dump reads the changed field back.
  PeerglassInterfaceDumpObject(face.get(), 0x1004, 0x10);
  EXPECT_NE(host.printed.find(" scale: 1.5\n"), std::string::npos) << host.printed;
  // An object shorter than its fixed fields.
  host.addWindow(0x20200, {0, 0, 0x04, 0x02, 0, 0, 0, 0, 0, 0, 0, 0});
  PeerglassInterfaceDumpObject(face.get(), 0x1004, 0x10);
  EXPECT_EQ(host.errors, "0x00001004: object is too small (should be at least 92 bytes, is 4 bytes)");
}

TEST_F(PeerglassSetFieldTest, ListEntriesAreSetByNumberWithinTheCount) {
  // A list object by hand: an unknown class has no fields, so the entry
  // texts reach the list: its extra data after its fixed part.
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  PeerglassUint32 listClass = PeerglassTargetClassNumberFromName(target.get(), "ObjectList", nullptr);
  PeerglassClass record(target.get(), listClass);
  PeerglassUint32 fixed = static_cast<PeerglassUint32>(record.fixedFieldsLength());
  std::vector<uint8_t> page(8);
  page[0] = 0x02;
  page[1] = static_cast<uint8_t>(listClass >> 16);
  page[2] = static_cast<uint8_t>(listClass >> 8);
  page[3] = static_cast<uint8_t>(listClass);
  page[5] = 0x03;
  page[6] = 0x04;
  page[7] = 0x08;  // the object at 0x30408
  host.addWindow(0x1100, page);
  PeerglassUint32 units = (fixed + 16 + 7) / 8 + 1;
  std::vector<uint8_t> block(8 + fixed + 16);
  block[1] = 0x10;  // extra is a list
  block[3] = static_cast<uint8_t>(units);
  block[8 + fixed] = 13;  // strong references
  block[8 + fixed + 3] = 3;
  host.addWindow(0x30400, block);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1104, "entry3", "0x00001234"), 0);
  EXPECT_EQ(host.byteAt(0x30408 + fixed + 12 + 2), 0x12);
  EXPECT_EQ(host.byteAt(0x30408 + fixed + 12 + 3), 0x34);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1104, "subview1", "nilObject"), 0);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1104, "entry0", "1"), -1);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1104, "entry4", "1"), -1);
  EXPECT_EQ(PeerglassInterfaceSetObjectField(face.get(), 0x1104, "element1", "1"), -1);
}

// Extra data dumped from objects written by hand, each at 0x30408 with a
// large block header: a raw dump cut at 1024 bytes, a list of references
// of a class that is a "Viewable", and a list of doublewords followed by
// bytes that are no elements.
TEST_F(PeerglassSetFieldTest, ExtraDataIsDumpedRawOrAsAListWithinItsLimit) {
  ASSERT_EQ(PeerglassTargetLoadSystemXFile(target.get(), TAVEL_SYSTEM_DEBUG_FILE), 0);
  auto place = [&](const char* className, bool list, const std::vector<uint8_t>& extra) {
    PeerglassUint32 number = PeerglassTargetClassNumberFromName(target.get(), className, nullptr);
    EXPECT_NE(number, 0u) << className;
    PeerglassUint32 fixed = static_cast<PeerglassUint32>(PeerglassClass(target.get(), number).fixedFieldsLength());
    PeerglassUint32 total = fixed + static_cast<PeerglassUint32>(extra.size());
    PeerglassUint32 units = (total + 7) / 8 + 2;
    std::vector<uint8_t> block(16 + 8 * (units - 2));
    // The length word in units, then the header word: its low byte 0 for
    // a large block, the tail bytes in bits 8 to 11, the list bit 20.
    block[3] = static_cast<uint8_t>(units);
    block[2] = static_cast<uint8_t>(units >> 8);
    block[9] = list ? 0x10 : 0;
    block[10] = static_cast<uint8_t>(8 * (units - 2) - total);
    std::copy(extra.begin(), extra.end(), block.begin() + 16 + fixed);
    host.addWindow(0x30408 - 16, block);
    host.addWindow(0x1100, {0x02, static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
                            static_cast<uint8_t>(number), 0, 0x03, 0x04, 0x08});
    std::unique_ptr<PeerglassInstance> object(PeerglassTargetDereference(target.get(), 0x1104));
    EXPECT_NE(object, nullptr);
    host.printed.clear();
    PeerglassInterfaceDumpObject(face.get(), 0x1104, 0x08);
    std::vector<std::string> lines = Lines(host.printed);
    struct Dumped {
      std::vector<std::string> lines;
      int width;
      PeerglassUint32 extraAt;
    };
    return Dumped{lines, object ? PeerglassInstanceMaxFieldNameLength(object.get()) : 0, 0x30408 + fixed};
  };
  auto address = [](PeerglassUint32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(value));
    return std::string(text);
  };

  // 1030 bytes, each its offset's low byte: 64 lines of 16, then the rest
  // counted.
  std::vector<uint8_t> raw(1030);
  for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i);
  auto dumped = place("Object", false, raw);
  ASSERT_EQ(dumped.lines.size(), 1u + 1 + 1 + 64 + 1 + 1) << host.printed;
  EXPECT_EQ(dumped.lines[1], std::string(dumped.width + 11, '-') + " Extra data:");
  EXPECT_EQ(dumped.lines[2], "");
  EXPECT_EQ(dumped.lines[3], address(dumped.extraAt) +
                                 ": 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f | ................ |");
  EXPECT_EQ(dumped.lines[3 + 3], address(dumped.extraAt + 0x30) +
                                     ": 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f | 0123456789:;<=>? |");
  EXPECT_EQ(dumped.lines[3 + 63], address(dumped.extraAt + 0x3F0) +
                                      ": f0 f1 f2 f3 f4 f5 f6 f7 f8 f9 fa fb fc fd fe ff | ................ |");
  EXPECT_EQ(dumped.lines[3 + 64], "(6 bytes of extra data remaining but not displayed.)");
  EXPECT_EQ(dumped.lines.back(), "");

  // Three strong references (kind 13) of a view, labelled "subview".
  dumped = place("Viewable", true, {13, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_GE(dumped.lines.size(), 5u) << host.printed;
  const int width = dumped.width ? dumped.width : 10;
  EXPECT_EQ(dumped.lines[1],
            std::string(dumped.width + 11, '-') + " Extra list of strong object references, 3 elements:");
  char line[512];
  for (int n = 1; n <= 3; ++n) {
    std::snprintf(line, sizeof line, "%s: %*s: nilObject", address(dumped.extraAt + 4 * n).c_str(), width,
                  ("subview" + std::to_string(n)).c_str());
    EXPECT_EQ(dumped.lines[1 + n], line);
  }

  // Two doublewords (kind 5) and two bytes after them.
  dumped = place("ObjectList", true, {5, 0, 0, 2, 1, 2, 3, 4, 5, 6, 7, 8, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7,
                                      0xF8, 'o', 'k'});
  ASSERT_EQ(dumped.lines.size(), 7u) << host.printed;
  const int listWidth = dumped.width ? dumped.width : 10;
  EXPECT_EQ(dumped.lines[1], std::string(dumped.width + 11, '-') + " Extra list of doublewords, 2 elements:");
  std::snprintf(line, sizeof line, "%s: %*s: 0x0102030405060708", address(dumped.extraAt + 4).c_str(), listWidth,
                "entry1");
  EXPECT_EQ(dumped.lines[2], line);
  std::snprintf(line, sizeof line, "%s: %*s: 0xf1f2f3f4f5f6f7f8", address(dumped.extraAt + 12).c_str(), listWidth,
                "entry2");
  EXPECT_EQ(dumped.lines[3], line);
  EXPECT_EQ(dumped.lines[4], "(2 additional bytes of unstructured extra data.)");
  EXPECT_EQ(dumped.lines[5], address(dumped.extraAt + 20) + ": 6f 6b | ok |");
  EXPECT_EQ(dumped.lines[6], "");
}

}  // namespace

namespace {

// The shell's output and exit status for commands given on its command
// line or its standard input.
struct ShellRun {
  std::string output;
  int status = -1;
};

ShellRun RunShell(const std::string& arguments, const std::string& input = "") {
  std::string fixtures = PEERGLASS_FIXTURES;
  std::string command = std::string("'") + PEERGLASS_SHELL + "' --image '" + fixtures + "/System.heap' --layouts '" +
                        fixtures + "/PeerglassLayouts.txt' --system '" + TAVEL_SYSTEM_DEBUG_FILE + "' " + arguments +
                        " 2>/dev/null";
  if (!input.empty()) command = "printf '" + input + "' | " + command;
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, count);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST_F(PeerglassInterfaceTest, TheShellRunsTheCommandsAsTheLibraryDoes) {
  ShellRun run = RunShell("clusters 'eval systemCluster' 'split \"  <System>.Foo bar\"'");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, "Reference     Name\n------------------\n" + Hex(Global("systemCluster")) + "    System\n" +
                            Hex(Global("transientCluster")) + "    [transient cluster]\n" + "systemCluster = " +
                            Hex(Global("systemCluster")) + "\npackage \"System\" name \"Foo\"\n");
  // The same dump as the library's, from standard input.
  PeerglassInterfaceDumpObject(face.get(), Global("systemCluster"), 0x1C);
  run = RunShell("", "dump systemCluster 0x1C\\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, Printed());
  // A failing command makes the status 1, the others running still.
  PeerglassUint32 tool = PeerglassTargetReferenceOfObject(target.get(), "touchTool", nullptr);
  run = RunShell("'eval " + Hex(tool) + "' 'split \"<System>Foo\"'");
  EXPECT_EQ(run.status, 1);
  run = RunShell("'heap 0 \"\" 100-200'");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
