// Phrase files applied to the values of instances: a matching original is
// replaced, a differing one is reported with the phrase entry to use on
// standard error, for each kind of value; ambiguous and ill-typed phrases,
// and the names of instances and scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectCompilerHarness.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

class PhraseTest : public ::testing::Test {
 protected:
  // One instance of the class with its field "value" as written, and the
  // phrase file.
  RunOutcome compileWith(const std::string& className, const std::string& value, const std::string& phrases,
                         const std::string& extra = "") {
    here.write("p.phrases-en", phrases);
    here.write("v.odef", "dont require phrases for textual fields;\n" + std::string(kReadClasses) + "instance " +
                             className + " v;\n  value: " + value + ";\n" + extra + "end instance;\n");
    return here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
  }
  std::string error(int line, const std::string& message) { return here.line("v.odef", line, message); }

  InDirectory here;
  Segment segment;
};

struct Mismatch {
  const char* className;
  const char* written;
  const char* original;  // in the phrase file
  const char* shownOriginal;
  const char* shownWritten;
  const char* suggestion;
};

const Mismatch kMismatches[] = {
    {"HasSigned", "6", "5", "5", "6", "replace 6\nwith 6; // <L>\n"},
    {"HasUnsigned", "4000000000", "7", "7", "-294967296", "replace -294967296\nwith -294967296; // <L>\n"},
    {"HasUnsignedByte", "9.b", "8.b", "8", "9", "replace 9\nwith 9; // <L>\n"},
    {"HasSignedShort", "-3.s", "3.s", "3", "-3", "replace -3\nwith -3; // <L>\n"},
    {"HasText", "'Hi'", "'Ho'", "Ho", "Hi", "replace 'Hi'\nwith '<L>Hi';\n"},
    {"HasClassNumber", "Circle_", "Square_", "Square_", "Circle_", "replace Circle_\nwith Circle_; // <L>\n"},
    {"HasOperationNumber", "operation_Draw", "operation_Init", "operation_Init", "operation_Draw",
     "replace operation_Draw\nwith operation_Draw; // <L>\n"},
    {"HasDot", "<1.0, -2.5>", "<3.0, 4.0>", "<3, 4>", "<1, -2>", "replace <1, -2>\nwith <1, -2>; // <L>\n"},
    {"HasBox", "<1.0, 2.0, 3.0, 4.0>", "<1.0, 2.0, 3.0, 5.0>", "<1, 2, 3, 5>", "<1, 2, 3, 4>",
     "replace <1, 2, 3, 4>\nwith <1, 2, 3, 4>; // <L>\n"},
    {"HasPixelDot", "7, 8", "7, 9", "7, 9", "7, 8", "replace 7, 8\nwith 7, 8; // <L>\n"},
    {"HasFixed", "1.5", "2.25", "2.25", "1.50", "replace 1.50\nwith 1.50; // <L>\n"},
    {"HasBoolean", "true", "false", "0", "1", "replace true\nwith true; // <L>\n"},
    {"HasObject", "(Circle c1)", "(Circle c2)", "Main.c2", "Main.c1", "replace Main.c1\nwith Main.c1; // <L>\n"},
};

TEST_F(PhraseTest, AnOriginalThatDiffersIsReportedWithThePhraseToUse) {
  for (const Mismatch& m : kMismatches) {
    RunOutcome r = compileWith(m.className, m.written,
                               std::string("phrase for v field value replace ") + m.original + " with " + m.original + ";\n");
    EXPECT_EQ(r.status, 1) << m.className;
    std::string message = std::string("The original value of the value phrase for Main.v '") + m.shownOriginal +
                          "' does not match the value to be replaced '" + m.shownWritten +
                          "'. Replace the phrase with the one below:";
    EXPECT_EQ(r.err, error(6, message) + "\nphrase for Main.v field value\n" + m.suggestion + "\n") << m.className;
    EXPECT_FALSE(fs::exists(here.path("v.odef.x"))) << m.className;
  }
}

TEST_F(PhraseTest, PlainDataShowsItsFirstFourBytesOrAsManyAsItHas) {
  struct Case {
    const char* written;
    const char* original;
    const char* shownOriginal;
    const char* shownWritten;
  } cases[] = {
      {"$ 0102", "$ 0103", "01, 03, ...", "01, 02, ..."},
      {"$ 0102 0304 0506 0708", "$ 0102 0304 0506 07FF", "01, 02, 03, 04, ...", "01, 02, 03, 04, ..."},
  };
  for (const Case& c : cases) {
    here.write("p.phrases-en", std::string("phrase for v field data replace ") + c.original + " with " +
                                   c.original + ";\n");
    here.write("v.odef", std::string(kReadClasses) + "instance DataList v;\n  stride: 1;\n  data: " + c.written +
                             ";\nend instance;\n");
    RunOutcome r = here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, here.line("v.odef", 6,
                               std::string("The original value of the data phrase for Main.v '") + c.shownOriginal +
                                   "' does not match the value to be replaced '" + c.shownWritten +
                                   "'. Item may need to be retranslated"))
        << c.written;
  }
}

TEST_F(PhraseTest, AMatchingOriginalIsReplaced) {
  struct Case {
    const char* className;
    const char* written;
    const char* replacement;
    Bytes bytes;  // the instance's data
  } cases[] = {
      {"HasSigned", "5", "-7", {0xFF, 0xFF, 0xFF, 0xF9}},
      {"HasUnsignedByte", "9.b", "200.b", {200, 0, 0, 0}},
      {"HasSignedShort", "3.s", "-2.s", {0xFF, 0xFE, 0, 0}},
      {"HasBoolean", "true", "false", {0, 0, 0, 0}},
      {"HasFixed", "1.5", "2.25", {0, 2, 0x40, 0}},
      {"HasDot", "<1.0, 2.0>", "<3.0, 4.0>", {0, 0, 3, 0, 0, 0, 4, 0}},
      {"HasPixelBox", "1, 2, 3, 4", "5, 6, 7, 8", {0, 5, 0, 6, 0, 7, 0, 8}},
      {"HasDouble", "2.0e0.d", "3.0e0.d", {0x40, 0x08, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    RunOutcome r = compileWith(c.className, c.written,
                               std::string("phrase for v field value replace ") + c.written + " with " +
                                   c.replacement + ";\n");
    ASSERT_EQ(r.status, 0) << c.className << r.err;
    EXPECT_EQ(r.err, "");
    Segment segment;
    ASSERT_TRUE(loadCompiled(segment, here.path("v.odef.x")));
    DefinedObjectDescriptor* v = objectTagged(segment, "Main.v");
    ASSERT_TRUE(v);
    EXPECT_EQ(dataOf(v), c.bytes) << c.className;
  }
}

TEST_F(PhraseTest, ReplacedReferencesAndNamesAreFoundWhenReplaced) {
  here.write("p.phrases-en",
             "phrase for a field value replace (Circle c1) with (Square s1);\n"
             "phrase for b field value replace nilObject with iAnyObject;\n"
             "phrase for c field value replace 'Hello' with 'Hallo';\n"
             "phrase for c field name replace 'Greeting' with 'Gruss';\n"
             "phrase for d field value replace Circle_ with Square_;\n"
             "phrase for e field value replace operation_Draw with operation_Init;\n");
  here.write("v.odef", std::string(kReadClasses) +
                           "instance HasObject a;\n  value: (Circle c1);\nend instance;\n"
                           "instance HasObject b;\n  value: nilObject;\nend instance;\n"
                           "instance HasText c 'Greeting';\n  value: 'Hello';\nend instance;\n"
                           "instance HasClassNumber d;\n  value: Circle_;\nend instance;\n"
                           "instance HasOperationNumber e;\n  value: operation_Draw;\nend instance;\n");
  RunOutcome r = here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  ASSERT_TRUE(loadCompiled(segment, here.path("v.odef.x")));
  struct Case {
    const char* tag;
    uint32_t kind;
    const char* target;
  } cases[] = {{"Main.a", kObjectTarget, "Main.s1"},
               {"Main.b", kIndexicalTarget, "iAnyObject"},
               {"Main.c", kObjectTarget, "Main.c/value"},
               {"Main.d", kClassTarget, "Square"},
               {"Main.e", kOperationTarget, "Init"}};
  for (const Case& c : cases) {
    DefinedObjectDescriptor* item = objectTagged(segment, c.tag);
    ASSERT_TRUE(item) << c.tag;
    ObjectReference* reference = referenceAt(item, 0);
    ASSERT_TRUE(reference && reference->target.item) << c.tag;
    EXPECT_EQ(reference->target.kind, c.kind) << c.tag;
    EXPECT_STREQ(static_cast<Item*>(reference->target.item)->displayName(), c.target);
  }
  DefinedObjectDescriptor* text = objectTagged(segment, "Main.c/value");
  ASSERT_TRUE(text);
  EXPECT_EQ(dataOf(text), (Bytes{'H', 'a', 'l', 'l', 'o'}));
  DefinedObjectDescriptor* named = objectTagged(segment, "Main.c");
  ASSERT_EQ(named->textLength(), 5u);
  EXPECT_EQ(named->text[1], 'r');
}

TEST_F(PhraseTest, AmbiguousAndIllTypedPhrasesAreReported) {
  struct Case {
    const char* className;
    const char* written;
    const char* phrases;
    const char* message;
  } cases[] = {
      {"HasSigned", "5", "phrase for v field value replace 5 with 6;\nphrase for v field value replace 5 with 7;\n",
       "There is more than one phrase which refers to the 'value' field of instance 'Main.v'"},
      {"HasBoolean", "true", "phrase for v field value replace 1 with 0;\n",
       "The types of the phrase value and the actual value for the 'value' field of instance 'Main.v' do not match"},
      {"HasObject", "(Circle c1)", "phrase for v field value replace (Circle c1) with iNowhere;\n",
       "Indexical 'iNowhere' not found when replacing a phrase value"},
  };
  for (const Case& c : cases) {
    RunOutcome r = compileWith(c.className, c.written, c.phrases);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, error(6, c.message));
  }
}

TEST_F(PhraseTest, TheNamesOfInstancesAndScriptsTakeTheirPhrases) {
  struct Case {
    const char* phrases;
    std::string message;
  } cases[] = {
      {"phrase for v field name replace 1 with 2;\n", "The value for the 'name' field of instance 'Main.v' is not a string"},
      {"phrase for v field name replace 'Other' with 'New';\n",
       "The original value 'Other' of the 'name' phrase for instance 'Main.v' does not match the value to be replaced "
       "'Old'. Item may need to be retranslated"},
      {"phrase for v field script replace 'Main.s2' with 'Main.s3';\n",
       "The original value 'Main.s2' of the 'script' phrase for instance 'Main.v' does not match the value to be "
       "replaced 'Main.s1'. Item may need to be retranslated"},
  };
  for (const Case& c : cases) {
    here.write("p.phrases-en", c.phrases);
    here.write("v.odef", "dont require phrases for textual fields;\n" + std::string(kReadClasses) +
                             "instance Button v 'Old' (script s1);\n  bounds: <0.0, 0.0, 1.0, 1.0>;\n"
                             "  label: nilObject;\nend instance;\n");
    RunOutcome r = here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, error(5, c.message));
  }
  // A matching script phrase names the script compiled in its place.
  here.write("p.phrases-en", "phrase for v field script replace 'Main.s1' with 'Main.s9';\n");
  RunOutcome r = here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(loadCompiled(segment, here.path("v.odef.x")));
  DefinedObjectDescriptor* v = objectTagged(segment, "Main.v");
  ASSERT_TRUE(v && v->methods);
  EXPECT_STREQ(v->methods->at(1)->implementation->displayName(), "Main.s9");
}

TEST_F(PhraseTest, ASuggestionLongerThanAnyBufferIsPrintedWhole) {
  std::string text(8000, 'w');
  here.write("p.phrases-en", "// none\n");
  // No display name: the instance asks for no name phrase.
  here.write("v.odef", std::string(kReadClasses) + "instance HasText v;\n  value: '" + text + "';\nend instance;\n");
  RunOutcome r = here.compile({"v.odef"}, {"-phrases", "p.phrases-en"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find("name of object"), std::string::npos);
  EXPECT_NE(r.err.find("\nphrase for Main.v field value\nreplace '" + text + "'\nwith '<L>" + text + "';\n\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("replace '" + text + "'\nwith '" + text + "';\n/// Don't translate this entry.\n\n"),
            std::string::npos);
  // A mismatch of a long text too.
  RunOutcome m = compileWith("HasText", "'" + text + "'", "phrase for v field value replace 'x' with 'y';\n");
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("replace '" + text + "'\nwith '<L>" + text + "';\n\n"), std::string::npos);
}

}  // namespace
