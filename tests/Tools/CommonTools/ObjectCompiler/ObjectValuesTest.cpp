// Each kind of value into each kind of field: what is stored (read back
// from the compiled file) or the one error it gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// Objects the values may name, defined before the instance under test.
const char kObjects[] =
    "instance Button b;\n  bounds: <0.0, 0.0, 1.0, 1.0>;\n  label: nilObject;\nend instance;\n"
    "instance Circle c;\n  sides: 0;\n  radius: 1.0;\nend instance;\n";

// One row of the table. A row with an error expects the compile to fail with just that message,
// and its bytes and target are not looked at. A row without one expects success, and bytes,
// targetKind and target are compared.
struct Case {
  const char* className;
  // Pasted into the source as written, so it can hold several tokens, such as 1, 2, 3, 4.
  const char* value;
  // All of the instance's data, so padding counts: 255 in a one-byte field is FF 00 00 00.
  Bytes bytes;            // the instance's data when the value is taken
  // With 0 the test also requires that there is no fix-up at offset 0. That tells nilClass from a
  // named class, as both store four zero bytes.
  uint32_t targetKind;    // of a fix-up at offset 0; 0 for none
  const char* target;     // its name
  const char* error;      // the message when the value is refused
  // Compiler options for this row only, such as -strict for some of the indexical rows.
  std::vector<std::string> options;
};

// Some values worked out: 1.5 in a Fixed field is 1.5 * 65536 = 98304 = 0x00018000. Dot
// coordinates scale by 256, so -2.0 is -512, stored as FF FF FE 00. A pixel dot keeps the low 16
// bits of each number: -1 is FF FF, and 70000 - 65536 = 4464 = 0x1170. The double 1500 is
// 1.46484375 * 2^10, so its exponent field is 1023 + 10 = 0x409 and its bytes begin 40 97 70. A
// name stores zeros and leaves the target to a fix-up; "later" gets one though the source defines
// no such instance.
const Case kCases[] = {
    // Integers into integer fields, with their ranges.
    {"HasUnsignedByte", "255", {0xFF, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasUnsignedByte", "300", {}, 0, "", "can't convert 300 to an UnsignedByte", {}},
    {"HasUnsignedByte", "-1", {}, 0, "", "can't convert -1 to an UnsignedByte", {}},
    {"HasUnsignedByte", "0x12.b", {0x12, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasSignedByte", "-128", {0x80, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasSignedByte", "128", {}, 0, "", "can't convert 128 to a SignedByte", {}},
    {"HasSignedByte", "-5.b", {0xFB, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasUnsigned", "-1", {}, 0, "", "can't convert -1 to an Unsigned", {}},
    {"HasUnsigned", "4294967295", {0xFF, 0xFF, 0xFF, 0xFF}, 0, "", nullptr, {}},
    {"HasUnsigned", "0x89ABCDEF", {0x89, 0xAB, 0xCD, 0xEF}, 0, "", nullptr, {}},
    {"HasSigned", "-2", {0xFF, 0xFF, 0xFF, 0xFE}, 0, "", nullptr, {}},
    {"HasSignedShort", "-32768", {0x80, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasSignedShort", "32768", {}, 0, "", "can't convert 32768 to a SignedShort", {}},
    {"HasSignedShort", "0x1234.s", {0x12, 0x34, 0, 0}, 0, "", nullptr, {}},
    {"HasUnsignedShort", "65535", {0xFF, 0xFF, 0, 0}, 0, "", nullptr, {}},
    {"HasUnsignedShort", "65536", {}, 0, "", "can't convert 65536 to an UnsignedShort", {}},
    {"HasUnsignedShort", "0x1234.s", {}, 0, "", "Type mismatch. Type \"short integer\" not allowed here", {}},
    {"HasCharacter", "65", {0, 0x41, 0, 0}, 0, "", nullptr, {}},
    {"HasCharacter", "'\\u00e9'", {0, 0xE9, 0, 0}, 0, "", nullptr, {}},
    // An integer into a Fixed field is stored unscaled.
    {"HasFixed", "1", {0, 0, 0, 1}, 0, "", nullptr, {}},
    {"HasFixed", "1.5", {0, 1, 0x80, 0}, 0, "", nullptr, {}},
    {"HasFixed", "-32768.0", {0x80, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasBoolean", "true", {0x80, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasBoolean", "false", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasBoolean", "1.5", {}, 0, "", "Type mismatch. Type \"fixed\" not allowed here", {}},
    {"HasBoolean", "1", {}, 0, "", "Type mismatch. Type \"unsigned integer\" not allowed here", {}},
    // Numbers of items: 0 alone, or a name.
    {"HasClassNumber", "0", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasClassNumber", "5", {}, 0, "", "can't convert 5 to a class number", {}},
    {"HasClassNumber", "Viewable_", {0, 0, 0, 0}, kClassTarget, "Viewable", nullptr, {}},
    {"HasClassNumber", "nilClass", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasClassNumber", "Bogus_", {}, 0, "", "could not find class Bogus", {}},
    {"HasOperationNumber", "operation_Draw", {0, 0, 0, 0}, kOperationTarget, "Draw", nullptr, {}},
    {"HasOperationNumber", "nilOperation", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasOperationNumber", "7", {}, 0, "", "can't convert 7 to an operation number", {}},
    {"HasOperationNumber", "intrinsic_Measure", {}, 0, "", "Type mismatch. Type \"intrinsic number\" not allowed here",
     {}},
    {"HasClassOperationNumber", "operation_Make", {0, 0, 0, 0}, kOperationTarget, "Make", nullptr, {}},
    {"HasClassOperationNumber", "nilClassOperation", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasClassOperationNumber", "-3", {}, 0, "", "can't convert -3 to a class operation number", {}},
    {"HasIntrinsicNumber", "intrinsic_Measure", {0, 0, 0, 0}, kOperationTarget, "Measure", nullptr, {}},
    {"HasIntrinsicNumber", "nilIntrinsic", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasIntrinsicNumber", "operation_Draw", {}, 0, "", "Type mismatch. Type \"operation number\" not allowed here",
     {}},
    {"HasIntrinsicNumber", "intrinsic_Fly", {}, 0, "", "could not find intrinsic Fly", {}},
    {"HasPointer", "0", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasPointer", "1", {}, 0, "", "can't convert 1 to a pointer", {}},
    {"HasFunctionPointer", "0", {0, 0, 0, 0}, 0, "", nullptr, {}},
    // Structured values are data of the field's size, big-endian.
    {"HasDouble", "1.5e3.d", {0x40, 0x97, 0x70, 0, 0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasDouble", "1.5", {}, 0, "", "Type mismatch. Type \"fixed\" not allowed here", {}},
    {"HasDot", "<1.0, -2.0>", {0, 0, 1, 0, 0xFF, 0xFF, 0xFE, 0}, 0, "", nullptr, {}},
    {"HasDot", "1, 2", {}, 0, "", "Type mismatch. Type \"misc. data\" not allowed here", {}},
    {"HasBox", "<1.0, 2.0, 3.0, 4.0>", {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0}, 0, "", nullptr, {}},
    {"HasPixelDot", "-1, 70000", {0xFF, 0xFF, 0x11, 0x70}, 0, "", nullptr, {}},
    {"HasPixelBox", "1, 2, 3, 4", {0, 1, 0, 2, 0, 3, 0, 4}, 0, "", nullptr, {}},
    {"HasPixelBox", "$ 0102 0304 0506 0708", {1, 2, 3, 4, 5, 6, 7, 8}, 0, "", nullptr, {}},
    // Objects, checked against the field's class.
    {"HasReference", "nilObject", {0, 0, 0, 0}, 0, "", nullptr, {}},
    {"HasReference", "(Button b)", {0, 0, 0, 0}, kObjectTarget, "Main.b", nullptr, {}},
    {"HasReference", "(Button later)", {0, 0, 0, 0}, kObjectTarget, "Main.later", nullptr, {}},
    {"HasReference", "(Circle c)", {}, 0, "", "field value of HasReference Main.v must be a Viewable, but Circle Main.c is not",
     {}},
    {"HasReference", "'Hello'", {}, 0, "",
     "field value of HasReference Main.v must be a Viewable, but Text Main.v/value is not", {}},
    {"HasObject", "'Hello'", {0, 0, 0, 0}, kObjectTarget, "Main.v/value", nullptr, {}},
    {"HasText", "'Hello' ' there'", {0, 0, 0, 0}, kObjectTarget, "Main.v/value", nullptr, {}},
    // Indexicals: their class is checked only when strict.
    {"HasReference", "iShape", {0, 0, 0, 0}, kIndexicalTarget, "iShape", nullptr, {}},
    {"HasReference", "iShape", {}, 0, "", "field value of HasReference Main.v must be a Viewable, but iShape is not -- it is a Shape",
     {"-strict"}},
    {"HasObject", "iShape", {0, 0, 0, 0}, kIndexicalTarget, "iShape", nullptr, {"-strict"}},
    {"HasReference", "bogus", {}, 0, "", "could not find indexical bogus", {}},
    // Kinds a field does not take.
    {"HasUnsigned", "$ 0102", {}, 0, "", "Type mismatch. Type \"misc. data\" not allowed here", {}},
    {"HasUnsigned", "'abc'", {}, 0, "", "Type mismatch. Type \"string\" not allowed here", {}},
    {"HasUnsigned", "nilObject", {}, 0, "", "Type mismatch. Type \"object\" not allowed here", {}},
    {"HasUnsigned", "Viewable_", {}, 0, "", "Type mismatch. Type \"class number\" not allowed here", {}},
    {"HasUnsigned", "iShape", {}, 0, "", "Type mismatch. Type \"indexical\" not allowed here", {}},
    {"HasUnsigned", "true", {}, 0, "", "Type mismatch. Type \"bit\" not allowed here", {}},
    {"HasUnsigned", "0x12.b", {}, 0, "", "Type mismatch. Type \"byte\" not allowed here", {}},
};

// Compiles one small source per row, with the row's value in instance v, then loads the output and
// compares v with the row. The instances from kObjects stand in each source, so that a row can
// name b or c; v itself is found under the tag Main.v.
TEST(ObjectValues, EachKindOfValueIntoEachKindOfField) {
  for (const Case& c : kCases) {
    // A new directory per row, so that no v.odef.x of an earlier row can be read by mistake.
    InDirectory here;
    std::string text = std::string(kReadClasses) + kObjects + "instance " + c.className + " v;\n  value: " + c.value +
                       ";\nend instance;\n";
    int valueLine = 0;
    for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos && at < text.find("  value: "); ++at)
      ++valueLine;
    here.write("v.odef", text);
    RunOutcome r = here.compile({"v.odef"}, c.options);
    std::string label = std::string(c.className) + " " + c.value;
    if (c.error) {
      EXPECT_EQ(r.status, 1) << label;
      // Compares all of the error output, so a second message fails the row as well.
      EXPECT_EQ(r.err, here.line("v.odef", valueLine + 1, c.error)) << label;
      continue;
    }
    // ASSERT leaves the whole test, so a failure here skips the remaining rows too. With EXPECT
    // the lines below would go on to use an output or a pointer that may not be there.
    ASSERT_EQ(r.status, 0) << label << ": " << r.err;
    Segment segment;
    ASSERT_TRUE(loadCompiled(segment, here.path("v.odef.x"))) << label;
    DefinedObjectDescriptor* v = objectTagged(segment, "Main.v");
    ASSERT_NE(v, nullptr) << label;
    EXPECT_EQ(dataOf(v), c.bytes) << label;
    // The value sits at the start of the instance, so its fix-up, if there is one, is at offset 0.
    ObjectReference* reference = referenceAt(v, 0);
    if (!c.targetKind) {
      EXPECT_EQ(reference, nullptr) << label;
      continue;
    }
    ASSERT_NE(reference, nullptr) << label;
    EXPECT_EQ(reference->target.kind, c.targetKind) << label;
    ASSERT_NE(reference->target.item, nullptr) << label;
    // The std::string on one side makes this compare characters, not addresses.
    EXPECT_EQ(static_cast<Item*>(reference->target.item)->displayName(), std::string(c.target)) << label;
  }
}

// A string given where an object is wanted becomes an instance of its own, tagged with its owner's
// tag and the field: Main.v/value. Strings next to each other are joined first, so 'Hello' '
// there' makes one text. In a list the place counts instead: the entry written as "first" becomes
// Main.bag/object1.
TEST(ObjectValues, AStringForAnObjectIsATextInstanceTaggedAfterItsField) {
  InDirectory here;
  here.write("v.odef", std::string(kReadClasses) +
                           "instance HasText v;\n  value: 'Hello' ' there';\nend instance;\n"
                           "instance Bag bag;\n  count: 1;\n  first: 'in a list';\nend instance;\n");
  RunOutcome r = here.compile({"v.odef"});
  ASSERT_EQ(r.status, 0) << r.err;
  Segment segment;
  ASSERT_TRUE(loadCompiled(segment, here.path("v.odef.x")));
  DefinedObjectDescriptor* text = objectTagged(segment, "Main.v/value");
  ASSERT_NE(text, nullptr);
  // The comparison covers the full dataLength, so the text must be stored as its 11 characters
  // with no terminator counted.
  EXPECT_EQ(std::string(text->data, text->data + text->dataLength), "Hello there");
  DefinedObjectDescriptor* element = objectTagged(segment, "Main.bag/object1");
  ASSERT_NE(element, nullptr) << "a list element's text is named after its place in the list";
  EXPECT_EQ(std::string(element->data, element->data + element->dataLength), "in a list");
}

TEST(ObjectValues, AnIndexicalsStringIsReportedNotDropped) {
  InDirectory here;
  here.write("v.odef", std::string(kReadClasses) + "indexical iText = 'words';\n");
  RunOutcome r = here.compile({"v.odef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, here.line("v.odef", 4, "string not allowed for the value of indexical iText"));
}

// Passing a phrase file turns the requirement on, even a file with no entries. Both strings of v
// then need an entry: its name, 'Name', and its field value, 'Hi'. Each missing one gives an error
// followed by two entries ready to paste, one for translating the string and one for keeping it as
// it is.
TEST(ObjectValues, StringsWithoutPhrasesWhilePhrasesAreRequired) {
  InDirectory here;
  here.write("empty.phrases-en", "// no phrases\n");
  here.write("v.odef", std::string(kReadClasses) + "instance HasText v 'Name';\n  value: 'Hi';\nend instance;\n");
  RunOutcome r = here.compile({"v.odef"}, {"-phrases", "empty.phrases-en"});
  EXPECT_EQ(r.status, 1);
  const std::string turnOff =
      "(or turn off this requirement using -no-require-phrases or \"dont require phrase for textual fields\")";
  EXPECT_EQ(r.err,
            here.line("v.odef", 4,
                      "Missing phrase file entry for name of object 'Main.v'. Provide a phrase of the following form: " +
                          turnOff) +
                "\nphrase for Main.v field name\nreplace 'Name'\nwith '<L>Name';\n\n"
                "\n==== If the entry should not be translated, add the following lines.\n"
                "\nphrase for Main.v field name\nreplace 'Name'\nwith 'Name';\n/// Don't translate this entry.\n\n" +
                here.line("v.odef", 5,
                          "Missing phrase file entry for 'Main.v' field 'value'. Provide a phrase of the following "
                          "form: " +
                              turnOff) +
                "\nphrase for Main.v field value\nreplace 'Hi'\nwith '<L>Hi';\n\n"
                "\n==== If the entry should not be translated, add the following lines.\n"
                "\nphrase for Main.v field value\nreplace 'Hi'\nwith 'Hi';\n/// Don't translate this entry.\n\n");

  // Two ways to turn the requirement off: the option and, marked by the empty string, a statement
  // in the source. The option has to come first, as it must be tried on the source written above,
  // before the second pass replaces that with one that turns the requirement off itself.
  for (const char* off : {"-no-require-phrases", ""}) {
    std::vector<std::string> options = {"-phrases", "empty.phrases-en"};
    if (*off) options.push_back(off);
    if (!*off) {
      here.write("v.odef", "dont require phrases for textual fields;\n" + std::string(kReadClasses) +
                               "instance HasText v 'Name';\n  value: 'Hi';\nend instance;\n");
    }
    RunOutcome quiet = here.compile({"v.odef"}, options);
    EXPECT_EQ(quiet.status, 0) << off << quiet.err;
    // Status 0 alone would let a warning pass; the empty output rules that out.
    EXPECT_EQ(quiet.err, "") << off;
  }
  RunOutcome noPhraseFiles = here.compile({"v.odef"});
  EXPECT_EQ(noPhraseFiles.status, 0) << "without phrase files nothing is required";
}

}  // namespace
