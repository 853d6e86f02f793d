// Scripts assembled into their ScriptedMethod, ConstantPool and ByteList
// instances, read back from the compiled file: the code bytes against the
// opcodes of the script machine, the constants in their final order, the
// branch offsets, and each failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// constantPool, typeSignatureIndex, variableCount, then the list header.
constexpr uint32_t kCodeStart = 12;

class ScriptAssemblerTest : public ::testing::Test {
 protected:
  // Compiles the scripts after the class reads; the run must succeed.
  void compileScripts(const std::string& text) {
    here.write("s.odef", std::string(kReadClasses) + text);
    RunOutcome r = here.compile({"s.odef"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(loadCompiled(segment, here.path("s.odef.x")));
  }
  DefinedObjectDescriptor* object(const std::string& tag) { return objectTagged(segment, tag.c_str()); }
  Bytes code(const std::string& tag) {
    DefinedObjectDescriptor* script = object(tag);
    EXPECT_TRUE(script) << tag;
    if (!script) return {};
    Bytes data = dataOf(script);
    EXPECT_EQ(wordAt(script, 8), data.size() - kCodeStart) << "a byte list of the code";
    return Bytes(data.begin() + kCodeStart, data.end());
  }
  // The constants of a sub-list of the script's pool: the names of the
  // items an object list refers to, or the words of another list.
  std::vector<std::string> objectConstants(const std::string& tag) {
    std::vector<std::string> names;
    DefinedObjectDescriptor* list = object(tag + "ConstantPool/ObjectList");
    if (!list) return names;
    for (uint32_t offset = 4; offset < list->dataLength; offset += 4) {
      ObjectReference* reference = referenceAt(list, offset);
      names.push_back(reference && reference->target.item
                          ? static_cast<Item*>(reference->target.item)->displayName()
                          : "(none)");
    }
    return names;
  }
  std::vector<uint32_t> words(const std::string& listTag) {
    std::vector<uint32_t> values;
    DefinedObjectDescriptor* list = object(listTag);
    if (!list) return values;
    for (uint32_t offset = 4; offset < list->dataLength; offset += 4) values.push_back(wordAt(list, offset));
    return values;
  }

  InDirectory here;
  Segment segment;
};

TEST_F(ScriptAssemblerTest, IntegersArePushedInTheirShortestFormAndNegativesThroughAConstant) {
  struct Case {
    const char* value;
    Bytes bytes;                    // before the return
    std::vector<uint32_t> integers;  // the pool's integer constants
  } cases[] = {
      {"0", {0x03}, {}},
      {"1", {0x04}, {}},
      {"2", {0x10, 0x02}, {}},
      {"200", {0x10, 0xC8}, {}},
      {"255", {0x10, 0xFF}, {}},
      {"256", {0x11, 0x01, 0x00}, {}},
      {"300", {0x11, 0x01, 0x2C}, {}},
      {"32767", {0x11, 0x7F, 0xFF}, {}},
      {"32768", {0x12, 0x02}, {32768}},
      {"40000", {0x12, 0x02}, {40000}},
      {"-1", {0x12, 0x02}, {0xFFFFFFFF}},
      {"-32768", {0x12, 0x02}, {0xFFFF8000}},
      {"0x12345678", {0x12, 0x02}, {0x12345678}},
      {"0xFFFFFFFE", {0x12, 0x02}, {0xFFFFFFFE}},
  };
  std::string text;
  for (size_t i = 0; i < std::size(cases); ++i)
    text += "script p" + std::to_string(i) + ";\n  push " + cases[i].value + ";\n  return;\nend script;\n";
  compileScripts(text);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string tag = "Main.p" + std::to_string(i);
    Bytes expected = cases[i].bytes;
    expected.push_back(0xB1);
    EXPECT_EQ(code(tag), expected) << cases[i].value;
    EXPECT_EQ(words(tag + "ConstantPool/IntegerList"), cases[i].integers) << cases[i].value;
    EXPECT_EQ(objectConstants(tag), (std::vector<std::string>{"iReferenceVoidType"})) << cases[i].value;
  }
}

TEST_F(ScriptAssemblerTest, TheScriptRefersToItsPoolAndItsSignatureIsConstantOne) {
  compileScripts("script s1;\n  push self;\n  return;\nend script;\n");
  DefinedObjectDescriptor* script = object("Main.s1");
  ASSERT_TRUE(script);
  EXPECT_STREQ(script->className(), "ScriptedMethod");
  Bytes data = dataOf(script);
  ASSERT_EQ(data.size(), kCodeStart + 2);
  EXPECT_EQ(Bytes(data.begin() + 4, data.end()), (Bytes{0, 1, 0, 0, 0, 0, 0, 2, 0x2A, 0xB1}));
  ObjectReference* pool = referenceAt(script, 0);
  ASSERT_TRUE(pool && pool->target.item);
  EXPECT_STREQ(static_cast<Item*>(pool->target.item)->displayName(), "Main.s1ConstantPool");
  // The script first, then its pool and the pool's lists.
  std::vector<std::string> tags;
  ListIterator<ObjectDescriptor*> each(segment.objects);
  while (ObjectDescriptor* item = each.next())
    if (item->asDefinedObjectDescriptor()) tags.push_back(item->displayName());
  EXPECT_EQ(tags, (std::vector<std::string>{"Main.s1", "Main.s1ConstantPool", "Main.s1ConstantPool/ObjectList"}));
}

TEST_F(ScriptAssemblerTest, BranchesCountFromTheirOpcodeToTheLabel) {
  compileScripts(
      "script s1;\n"
      "  push 0;\n"          // 1
      "  back: push 0;\n"    // 2
      "  push 0;\n"          // 3
      "  push 0;\n"          // 4
      "  goto ahead;\n"      // 5, 6, 7
      "  push 0;\n"          // 8
      "  ahead: if 0, goto back;\n"  // 9, 10, 11
      "  if <= 0, goto ahead;\n"     // 12: back to 9
      "  if not nilObject, goto out;\n"  // 15: on to 18
      "  out: return;\n"    // 18
      "end script;\n");
  EXPECT_EQ(code("Main.s1"), (Bytes{0x03, 0x03, 0x03, 0x03, 0xA7, 0x00, 0x04, 0x03, 0x99, 0xFF, 0xF9, 0x9E, 0xFF,
                                    0xFD, 0xC7, 0x00, 0x03, 0xB1}));
}

TEST_F(ScriptAssemblerTest, ArgumentsAndVariablesTakeTheSlotsAfterTheParameters) {
  compileScripts(
      "script one;\n"
      "  script prototype is [(Reference, Reference) -> void];\n"
      "  push argument 1;\n"
      "  push variable 1;\n"
      "  pop into variable 2;\n"
      "  copy into variable 1;\n"
      "  push variable -1;\n"
      "end script;\n"
      "script none;\n"
      "  push variable 3;\n"
      "end script;\n"
      "script generated;\n"
      "  script prototype is [(Reference, Unsigned, Signed) -> Unsigned];\n"
      "  push argument 2;\n"
      "  push variable 1;\n"
      "  return integer;\n"
      "end script;\n");
  // iReferenceReferenceVoidType: one argument, variable n in slot n + 1;
  // variable -1 is the receiver's slot.
  EXPECT_EQ(code("Main.one"), (Bytes{0x19, 1, 0x19, 2, 0x3A, 3, 0x3A, 2, 0x19, 2, 0x2A, 0xB1}));
  EXPECT_EQ(wordAt(object("Main.one"), 4), 0x00010002u) << "the highest variable";
  EXPECT_EQ(code("Main.none"), (Bytes{0x19, 3, 0xB1}));
  // Generated: counted as the predefined ones are, the receiver left out.
  EXPECT_EQ(code("Main.generated"), (Bytes{0x19, 2, 0x19, 3, 0xAC}));
  DefinedObjectDescriptor* signature = object("Main.generated|1");
  ASSERT_TRUE(signature);
  EXPECT_STREQ(signature->className(), "ByteList");
  EXPECT_EQ(dataOf(signature), (Bytes{0, 0, 0, 4, 7, 5, 6, 5}));
  EXPECT_EQ(objectConstants("Main.generated"), (std::vector<std::string>{"Main.generated|1"}));
}

TEST_F(ScriptAssemblerTest, ACallMakesFourConstantsThatASecondIdenticalCallShares) {
  compileScripts(
      "script s1;\n"
      "  push self;\n"
      "  call Init [(Reference) -> void];\n"
      "  push self;\n"
      "  call Init [(Reference) -> void];\n"
      "  push self;\n"
      "  call InheritedDraw [(Reference) -> void];\n"
      "  push self;\n"
      "  call Measure [(Reference) -> void];\n"
      "end script;\n");
  // Objects: the signature (1); integers: pair Init (2), call Init (3),
  // pair Draw (4), call Draw (5), pair Measure (6), call Measure (7);
  // operations: Init (8), Draw (9); intrinsics: Measure (10).
  EXPECT_EQ(code("Main.s1"), (Bytes{0x2A, 0xB6, 0, 3, 0x2A, 0xB6, 0, 3, 0x2A, 0xB7, 0, 5, 0x2A, 0xB9, 0, 7, 0, 0, 0xB1}));
  EXPECT_EQ(objectConstants("Main.s1"), (std::vector<std::string>{"iReferenceVoidType"}));
  EXPECT_EQ(words("Main.s1ConstantPool/IntegerList"),
            (std::vector<uint32_t>{0x00080001, 2, 0x00090001, 4, 0x000A0001, 6}));
  DefinedObjectDescriptor* operations = object("Main.s1ConstantPool/OperationNumberList");
  ASSERT_TRUE(operations);
  EXPECT_EQ(wordAt(operations, 0), 0x0A000002u);
  DefinedObjectDescriptor* intrinsics = object("Main.s1ConstantPool/IntrinsicNumberList");
  ASSERT_TRUE(intrinsics);
  EXPECT_EQ(wordAt(intrinsics, 0), 0x0C000001u);
  ObjectReference* measure = referenceAt(intrinsics, 4);
  ASSERT_TRUE(measure && measure->target.item);
  EXPECT_STREQ(static_cast<Item*>(measure->target.item)->displayName(), "Measure");
}

TEST_F(ScriptAssemblerTest, ConstantsAreNumberedObjectsFirst) {
  compileScripts(
      "script s1;\n"
      "  push 70000;\n"
      "  push iAnyObject;\n"
      "  push Circle_;\n"
      "  push (Circle c1);\n"
      "  push nilObject;\n"
      "  push operation_Draw;\n"
      "end script;\n");
  EXPECT_EQ(code("Main.s1"), (Bytes{0x12, 4, 0x12, 2, 0x12, 6, 0x12, 3, 0x01, 0x12, 5, 0xB1}));
  EXPECT_EQ(objectConstants("Main.s1"), (std::vector<std::string>{"iReferenceVoidType", "iAnyObject", "Main.c1"}));
  EXPECT_EQ(words("Main.s1ConstantPool/IntegerList"), (std::vector<uint32_t>{70000}));
  DefinedObjectDescriptor* classes = object("Main.s1ConstantPool/ClassNumberList");
  ASSERT_TRUE(classes);
  EXPECT_EQ(wordAt(classes, 0), 0x09000001u);
}

TEST_F(ScriptAssemblerTest, EachNotPredefinedPrototypeMakesASignatureOfItsOwn) {
  compileScripts(
      "script s1;\n"
      "  script prototype is [(Reference, Signed) -> Signed];\n"
      "  push self;\n"
      "  call Init [(Reference, Boolean, SignedShort) -> UnsignedByte];\n"
      "  return integer;\n"
      "end script;\n");
  struct Case {
    const char* tag;
    Bytes bytes;
  } cases[] = {{"Main.s1|1", {0, 0, 0, 3, 7, 6, 6}}, {"Main.s1|2", {0, 0, 0, 4, 7, 1, 4, 1}}};
  for (const Case& c : cases) {
    DefinedObjectDescriptor* signature = object(c.tag);
    ASSERT_TRUE(signature) << c.tag;
    EXPECT_EQ(dataOf(signature), c.bytes) << c.tag;
  }
  EXPECT_EQ(objectConstants("Main.s1"), (std::vector<std::string>{"Main.s1|1", "Main.s1|2"}));
  // The script, its signatures in order, then its pool.
  std::vector<std::string> tags;
  ListIterator<ObjectDescriptor*> each(segment.objects);
  while (ObjectDescriptor* item = each.next())
    if (item->asDefinedObjectDescriptor()) tags.push_back(item->displayName());
  ASSERT_GE(tags.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(tags.begin(), tags.begin() + 4),
            (std::vector<std::string>{"Main.s1", "Main.s1|1", "Main.s1|2", "Main.s1ConstantPool"}));
}

TEST_F(ScriptAssemblerTest, AReturnIsAppendedOnlyWhereNothingIsReturned) {
  here.write("s.odef", std::string(kReadClasses) +
                           "script plain;\n  add;\nend script;\n"
                           "script counted;\n  script prototype is [(Reference) -> Unsigned];\n  add;\nend script;\n");
  RunOutcome r = here.compile({"s.odef"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, here.path("s.odef") +
                       " (10) : Warning: return statement was never given for the script - must return \"Unsigned\"\n");
  ASSERT_TRUE(loadCompiled(segment, here.path("s.odef.x")));
  EXPECT_EQ(code("Main.plain"), (Bytes{0x60, 0xB1}));
  EXPECT_EQ(code("Main.counted"), (Bytes{0x60}));
}

struct ScriptError {
  const char* body;
  int line;  // after the class reads and the script line
  const char* message;
};

const ScriptError kScriptErrors[] = {
    {"  goto nowhere;\n", 2, "Label \"nowhere\" was referenced but never declared."},
    {"  here: push 0;\n  here: push 1;\n", 2, "redeclaration of the label \"here\""},
    {"  script prototype is [(Reference, Reference) -> void];\n  pop into variable -1;\n", 2,
     "0 cannnot be given as parameter in the store operation"},
    {"  push self;\n  call InheritedMeasure [(Reference) -> void];\n", 2,
     "can not make inherited call with intrinsic operation Measure"},
    {"  push self;\n  call Make [(Reference) -> void];\n", 2, "can not call class operation Make from a script"},
    {"  push self;\n  call Fly [(Reference) -> void];\n", 2, "could not find operation Fly"},
    {"  script prototype is [(Reference) -> Reference];\n  push self;\n  return object;\n  return;\n", 4,
     "script returns \"void\" rather than \"Reference\""},
    {"  script prototype is [(Reference) -> Unsigned];\n  push 1;\n  return integer;\n  push self;\n  return object;\n",
     5, "script returns \"Unsigned\" rather than \"Reference\""},
    {"  push argument 1;\n", 1, "invalid number given as part of the instruction ARGUMENT INTEGER"},
    {"  push 0;\n  if 1, goto x;\n  x: return;\n", 2,
     "invalid value i.e other than 0 is not permitted as a conditional expression argument"},
    {"  push variable 16;\n", 1, "variable 16 of script Main.s1 needs slot 16, outside the 16 slots of a script"},
    {"  push self;\n  call Init [(void) -> void];\n", 2, "internal error - with wrong typeCode value as input"},
};

TEST_F(ScriptAssemblerTest, EachFailureIsReportedAndLeavesNoOutput) {
  for (const ScriptError& each : kScriptErrors) {
    here.write("bad.odef", std::string(kReadClasses) + "script s1;\n" + each.body + "end script;\n");
    RunOutcome r = here.compile({"bad.odef"});
    EXPECT_EQ(r.status, 1) << each.message;
    // The class reads are three lines, the script line the fourth;
    // failures found when the script ends are told at its end line.
    int line = each.line + 4;
    std::string body = each.body;
    if (std::string(each.message).rfind("Label", 0) == 0)
      line = 5 + static_cast<int>(std::count(body.begin(), body.end(), '\n'));
    EXPECT_NE(r.err.find(here.line("bad.odef", line, each.message)), std::string::npos) << each.message << "\n" << r.err;
    EXPECT_FALSE(fs::exists(here.path("bad.odef.x"))) << each.message;
  }
}

TEST_F(ScriptAssemblerTest, MoreConstantsThanAnOperandCanIndexAreAnError) {
  std::string body;
  for (int i = 0; i < 256; ++i) body += "  push " + std::to_string(100000 + i) + ";\n";
  here.write("big.odef", std::string(kReadClasses) + "script s1;\n" + body + "end script;\n");
  RunOutcome r = here.compile({"big.odef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, here.line("big.odef", 261, "script Main.s1 has 257 constants, more than the 255 its operands can index"));
  EXPECT_FALSE(fs::exists(here.path("big.odef.x")));
}

TEST_F(ScriptAssemblerTest, AScriptOfAPoolOfTwoHundredAndFiftyFiveConstantsIsWhole) {
  std::string body;
  for (int i = 0; i < 254; ++i) body += "  push " + std::to_string(100000 + i) + ";\n";
  compileScripts("script s1;\n" + body + "end script;\n");
  Bytes bytes = code("Main.s1");
  ASSERT_EQ(bytes.size(), 254u * 2 + 1);
  EXPECT_EQ(bytes[0], 0x12);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[253 * 2 + 1], 255);
  std::vector<uint32_t> integers = words("Main.s1ConstantPool/IntegerList");
  ASSERT_EQ(integers.size(), 254u);
  EXPECT_EQ(integers[253], 100253u);
}

}  // namespace
