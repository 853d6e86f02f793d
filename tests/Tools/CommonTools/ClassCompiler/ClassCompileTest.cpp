// Kindsmith compiling class definition files: the compiled file it writes,
// read back through a segment, and the exact diagnostics of bad input.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "CompiledOutput.h"
#include "TestSupport/Subprocess.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunResult;

// Files here are meant to compile unless a test says otherwise; the errors folder below it holds
// those of the error table.
const fs::path kFixtures = fs::path(TAVEL_FIXTURES_DIR) / "ClassCompiler";

// Each test has its own directory, in which Kindsmith runs as a separate program. Sources are
// named relative to it, and a compiled file appears beside its source with ".x" added to the full
// name.
class ClassCompileTest : public ::testing::Test {
 protected:
  // Copies a fixture (from the fixture directory, or its errors folder)
  // into the working directory.
  void Use(const std::string& name, const std::string& folder = "") {
    // Overwriting lets a test fetch a fixture again without removing the earlier copy, where a
    // plain copy would fail on an existing file.
    fs::copy_file(kFixtures / folder / name, fs::path(dir / name), fs::copy_options::overwrite_existing);
  }
  RunResult Compile(std::vector<std::string> args) {
    testsupport::RunOptions options;
    options.directory = dir.path().string();
    // Names a file that no test creates, so the settings of the machine running the tests do not
    // reach the compiler.
    options.env = {{"TAVEL_SETTINGS_FILE", dir / "no-settings"}};
    return testsupport::RunProgram(testsupport::ProgramPath("Kindsmith"), args, options);
  }
  // The diagnostic line of a message about a line of a file here.
  std::string Line(const std::string& file, int line, const std::string& message) {
    // Gives the complete line with its line end, so that tests can compare the whole error text
    // for equality and notice anything printed in addition. The path is the full one, even though
    // the compiler is given a relative name.
    return (dir / file) + " (" + std::to_string(line) + ") : Error: " + message + "\n";
  }
  // An ASSERT in a helper ends only the helper, not the test that called it. This is why the tests
  // still check each class they look up for null.
  void Load(Segment& segment, const std::string& file) {
    ASSERT_TRUE(loadCompiledOutput(segment, dir / file));
    // The reader also notes errors in the shared tool state, so a successful return alone is not
    // enough.
    ASSERT_FALSE(toolRun().errorReported);
  }
  testsupport::TempDir dir;
};

TEST_F(ClassCompileTest, TheMinimalSystemPackage) {
  Use("min.cdef");
  RunResult r = Compile({"-package", "System", "-builtin", "min.cdef"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::string bytes = testsupport::ReadFile(dir / "min.cdef.x");
  const unsigned char head[] = {0x00, 0x00, 0x00, 0x7A, 0x00, 0x04, 0x00, 0x01,
                                0x00, 0x0C, 0x00, 0x0D, 0x00, 0x0F, 0x00, 0x00};
  ASSERT_GE(bytes.size(), sizeof head);
  // The length is given because the bytes contain zeros. A string made from the pointer alone
  // would end before its first byte.
  EXPECT_EQ(bytes.substr(0, sizeof head), std::string(reinterpret_cast<const char*>(head), sizeof head));

  Segment segment;
  Load(segment, "min.cdef.x");
  EXPECT_EQ(segment.types.count(), 20u);
  DefinedClassDescriptor* object = compiledClass(segment, "Object");
  ASSERT_NE(object, nullptr);
  // Object is the root, so its list of parents must be empty.
  EXPECT_EQ(object->inheritsFromList.count(), 0u);
}

TEST_F(ClassCompileTest, AClassTreeGetsItsNumbersLayoutAndWordFormats) {
  Use("tree.cdef");
  RunResult r = Compile({"-package", "System", "-builtin", "tree.cdef"});
  ASSERT_EQ(r.status, 0) << r.err;

  Segment segment;
  Load(segment, "tree.cdef.x");
  DefinedClassDescriptor* object = compiledClass(segment, "Object");
  DefinedClassDescriptor* shape = compiledClass(segment, "Shape");
  DefinedClassDescriptor* circle = compiledClass(segment, "Circle");
  ASSERT_TRUE(object && shape && circle);
  EXPECT_EQ(object->getNumber(), 100u);
  EXPECT_EQ(shape->getNumber(), 104u);
  EXPECT_EQ(circle->getNumber(), 105u);
  // Shape declares itself abstract, and Circle, which inherits from it, must not take that flag
  // over.
  EXPECT_TRUE(shape->flagsA & kAbstract);
  EXPECT_FALSE(circle->flagsA & kAbstract);

  struct Lengths {
    DefinedClassDescriptor* item;
    uint32_t own, total;
  };
  // A total is the parent's total plus the class's own bytes: 4 for Object, 4 + 8 = 12 for Shape,
  // 12 + 12 = 24 for Circle.
  for (const Lengths& each : {Lengths{object, 4, 4}, Lengths{shape, 8, 12}, Lengths{circle, 12, 24}}) {
    EXPECT_EQ(each.item->ownFixedLength, each.own) << each.item->displayName();
    EXPECT_EQ(each.item->totalFixedLength, each.total) << each.item->displayName();
  }
  // Booleans pack from bit 0; each field after the previous one at its
  // type's alignment.
  std::vector<uint32_t> offsets;
  ListIterator<FieldDescriptor*> fields(shape->fields);
  while (FieldDescriptor* field = fields.next()) offsets.push_back(field->bitOffset);
  // Offsets count bits from the start of the class's own fields, so Shape begins at 0 although
  // Object's 4 bytes come before it. The two Booleans take bits 0 and 1, and the next field moves
  // up to bit 8.
  EXPECT_EQ(offsets, (std::vector<uint32_t>{0, 1, 8, 16, 32}));
  // These lists count from 1, so this is Circle's second field, which starts after one full word.
  EXPECT_EQ(circle->fields.at(2)->bitOffset, 32u);

  // Circle's words: Object's flags, Shape's two words, then its own three.
  FieldsIterator words(circle);
  words.start(circle);
  std::vector<uint32_t> formats;
  // Six words are expected, as 24 bytes are 6 * 4. The limit of ten ends the loop even if the end
  // marker never comes, and the comparison then shows what was read.
  for (uint32_t format; (format = words.next()) != kEndSentinel && formats.size() < 10;) formats.push_back(format);
  // Ancestors come first, from the root down, so a subclass only ever adds words at the end.
  EXPECT_EQ(formats, (std::vector<uint32_t>{kIntegerWord, kUnstructuredBytes, kHalfwordFirst, kIntegerWord,
                                            kIntegerWord, kIntegerWord}));

  // Circle's override is a hand-written method for Shape's operation.
  ASSERT_EQ(circle->methods.count(), 1u);
  // The override holds the inherited operation's descriptor, so its name is read through the
  // operation.
  EXPECT_STREQ(circle->methods.at(1)->operation->displayName(), "Draw");
}

TEST_F(ClassCompileTest, OwnFieldsMayTakeSixtyFourWordsButNotMore) {
  Use("size64.cdef");
  Use("size65.cdef");
  RunResult exact = Compile({"-package", "System", "-builtin", "size64.cdef"});
  EXPECT_EQ(exact.status, 0) << exact.err;
  Segment segment;
  Load(segment, "size64.cdef.x");
  ASSERT_NE(compiledClass(segment, "Exact"), nullptr);
  // 64 words of 4 bytes are 256 bytes, the largest size a class's own fields may have.
  EXPECT_EQ(compiledClass(segment, "Exact")->ownFixedLength, 256u);

  RunResult over = Compile({"-package", "System", "-builtin", "size65.cdef"});
  EXPECT_EQ(over.status, 1);
  // The limit is checked as each field is added, so the error names the field that went over it,
  // word65, and that field's line. Messages are compared letter by letter, spelling included.
  EXPECT_EQ(over.err, Line("size65.cdef", 73,
                           "the size of class Over excceded the maximum field size limit 64 on addition of field "
                           "word65"));
  // A failed compile must leave no compiled file that a later read could pick up.
  EXPECT_FALSE(fs::exists(dir / "size65.cdef.x"));
}

TEST_F(ClassCompileTest, AnAttributesAccessorsAreNumberedInPairs) {
  Use("attributes.cdef");
  RunResult r = Compile({"-package", "System", "-builtin", "attributes.cdef"});
  ASSERT_EQ(r.status, 0) << r.err;
  Segment segment;
  Load(segment, "attributes.cdef.x");
  OperationDescriptor* getter = compiledOperation(segment, "Color");
  OperationDescriptor* setter = compiledOperation(segment, "SetColor");
  ASSERT_TRUE(getter && setter);
  EXPECT_EQ(getter->operationKind, kAttributeGetter);
  EXPECT_EQ(setter->operationKind, kAttributeSetter);
  // The getter takes the first number and its setter the one right after it, 300 and 301.
  EXPECT_EQ(getter->getNumber(), 300u);
  EXPECT_EQ(setter->getNumber(), 301u);
  // The field with getter and setter flags takes the attribute's method
  // records as its automatic accessors.
  DefinedClassDescriptor* brush = compiledClass(segment, "Brush");
  ASSERT_NE(brush, nullptr);
  ASSERT_EQ(brush->methods.count(), 2u);
  EXPECT_EQ(brush->methods.at(1)->accessorKind, kFieldGetter);
  EXPECT_EQ(brush->methods.at(2)->accessorKind, kFieldSetter);
  // Compares pointers: the accessor must refer to the very descriptor in the class's field list,
  // not to an equal one.
  EXPECT_EQ(brush->methods.at(1)->field, brush->fields.at(1));
}

TEST_F(ClassCompileTest, MixinsWithTheirRequirements) {
  Use("mixins.cdef");
  Use("mixin-requirement.cdef");
  RunResult met = Compile({"-package", "System", "-builtin", "mixins.cdef"});
  EXPECT_EQ(met.status, 0) << met.err;
  // Memo mixes in Printable, which demands that the class also have Document. The error names all
  // three, since the requirement is written in one class and broken in another.
  RunResult unmet = Compile({"-package", "System", "-builtin", "mixin-requirement.cdef"});
  EXPECT_EQ(unmet.status, 1);
  EXPECT_EQ(unmet.err, Line("mixin-requirement.cdef", 17,
                            "Could not find class Document required as mixin requirement for class Printable in "
                            "class Memo"));
}

TEST_F(ClassCompileTest, HardWiredNumbers) {
  for (const char* name : {"numbering-clash.cdef", "hardwire-separate.cdef", "ranges-taken.cdef", "ranges-apart.cdef"})
    Use(name);
  // Two classes of one interface given the same number are told by name, together with the
  // interface and package in which the number must be unique.
  RunResult clash = Compile({"-package", "P", "numbering-clash.cdef"});
  EXPECT_EQ(clash.status, 1);
  EXPECT_EQ(clash.err, Line("numbering-clash.cdef", 4, "both classes A and B have the same number 2 in interface I "
                                                       "in package P"));
  RunResult separate = Compile({"-package", "P", "hardwire-separate.cdef"});
  EXPECT_EQ(separate.status, 1);
  EXPECT_EQ(separate.err,
            Line("hardwire-separate.cdef", 3, "Not allowed to hardwire class numbers in a separate package"));
  // The first interface's range reaches its highest index, 5 (104).
  RunResult taken = Compile({"-package", "System", "-builtin", "ranges-taken.cdef"});
  // The numbers begin at 100, so index 5 is 100 + 5 - 1 = 104. Every number up to there counts as
  // taken, and Second starts inside that range.
  EXPECT_EQ(taken.status, 1);
  EXPECT_EQ(taken.err, Line("ranges-taken.cdef", 13, "attempting to define hardcoded number for classes in interface "
                                                     "Second that has already been taken"));
  // The same kind of file with ranges that do not meet must pass, so fixed numbers in two
  // interfaces are not an error in themselves.
  RunResult apart = Compile({"-package", "System", "-builtin", "ranges-apart.cdef"});
  EXPECT_EQ(apart.status, 0) << apart.err;
}

TEST_F(ClassCompileTest, IncludedFilesAndConditionals) {
  Use("include.cdef");
  Use("include-types.cdefi");
  RunResult r = Compile({"-package", "System", "-builtin", "-DWITH_ROOT", "include.cdef"});
  ASSERT_EQ(r.status, 0) << r.err;
  Segment segment;
  Load(segment, "include.cdef.x");
  // One type more than the 20 that the minimal package gives.
  EXPECT_EQ(segment.types.count(), 21u);
  EXPECT_NE(compiledClass(segment, "Object"), nullptr);
}

TEST_F(ClassCompileTest, ReadingAnotherCompiledFile) {
  Use("base.cdef");
  Use("derived.cdef");
  Use("read-missing.cdef");
  // Must come first: a read statement loads the compiled file, not the source, so derived.cdef
  // cannot compile without it.
  ASSERT_EQ(Compile({"-package", "Kit", "base.cdef"}).status, 0);
  RunResult derived = Compile({"-package", "Kit", "derived.cdef"});
  ASSERT_EQ(derived.status, 0) << derived.err;
  Segment segment;
  Load(segment, "derived.cdef.x");
  DefinedClassDescriptor* item = compiledClass(segment, "Derived");
  ASSERT_NE(item, nullptr);
  ASSERT_EQ(item->inheritsFromList.count(), 1u);
  // The parent is known here by name although its definition is in the other file.
  EXPECT_STREQ(item->inheritsFromList.at(1)->displayName(), "Base");

  // A file with the ".cx" ending is taken first.
  fs::rename(fs::path(dir / "base.cdef.x"), fs::path(dir / "base.cx"));
  // Removed so that the check for the file below proves a new write. After the rename only base.cx
  // can supply Base.
  fs::remove(dir / "derived.cdef.x");
  EXPECT_EQ(Compile({"-package", "Kit", "derived.cdef"}).status, 0);
  EXPECT_TRUE(fs::exists(dir / "derived.cdef.x"));

  RunResult missing = Compile({"-package", "Kit", "read-missing.cdef"});
  EXPECT_EQ(missing.status, 1);
  // The message names the compiled file that was looked for, while the location is that of the
  // read statement.
  EXPECT_EQ(missing.err, Line("read-missing.cdef", 1, "Can't find file \"Missing.cdef.x\""));
}

// A file read in brings the files of its classes' ancestors with it; one
// that is missing is reported once and the read ends.
TEST_F(ClassCompileTest, ReadingFollowsTheFilesOfAncestors) {
  fs::create_directories(fs::path(dir / "lib"));
  testsupport::WriteFile(dir / "lib/a.cdef", "define class Object;\nend class;\ndefine class A;\n  inherits from Object;\nend class;\n");
  testsupport::WriteFile(dir / "b.cdef", "read \"lib/a.cdef\";\ndefine class B;\n  inherits from A;\nend class;\n");
  testsupport::WriteFile(dir / "c.cdef", "read \"b.cdef\";\ndefine class C;\n  inherits from B;\nend class;\n");
  // The files are compiled from the root of the chain to its end, because each step reads the
  // compiled file of the one before it.
  ASSERT_EQ(Compile({"-package", "Kit", "lib/a.cdef"}).status, 0);
  ASSERT_EQ(Compile({"-package", "Kit", "b.cdef"}).status, 0);
  RunResult both = Compile({"-package", "Kit", "c.cdef"});
  EXPECT_EQ(both.status, 0) << both.err;

  // c.cdef names only b.cdef, whose compiled file is still there. An error about lib/a.cdef.x
  // therefore shows that the ancestors' files were followed.
  fs::remove(fs::path(dir / "lib/a.cdef.x"));
  fs::remove(fs::path(dir / "c.cdef.x"));
  RunResult missing = Compile({"-package", "Kit", "c.cdef"});
  EXPECT_EQ(missing.status, 1);
  // A search backwards from position 0 can match only at 0, so this asks whether the text begins
  // with the line. What follows it is left open.
  EXPECT_EQ(missing.err.rfind(Line("c.cdef", 1, "Can't find file \"" + (dir / "lib/a.cdef.x") + "\""), 0), 0u)
      << missing.err;
  EXPECT_FALSE(fs::exists(dir / "c.cdef.x"));
}

// A class of a file read before may type the elements of an extra list, as
// one of the file's own classes may; a name no file defines is an error.
TEST_F(ClassCompileTest, AnExtraListMayHoldAClassOfAFileReadBefore) {
  testsupport::WriteFile(dir / "styles.cdef",
                         "define class Object;\nend class;\ndefine class Style;\n  inherits from Object;\nend class;\n");
  ASSERT_EQ(Compile({"-package", "Kit", "styles.cdef"}).status, 0);
  struct Case {
    const char* element;
    bool compiles;
  } cases[] = {{"Style", true}, {"Object", true}, {"Nothing", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    testsupport::WriteFile(dir / "list.cdef", std::string("read \"styles.cdef\";\ndefine class StyledList;\n"
                                                          "  inherits from Object;\n  uses extra list: ") +
                                                  c.element + ";\nend class;\n");
    // Makes sure that Load reads this round's result. In the first round there is no such file,
    // and remove then just answers false.
    fs::remove(fs::path(dir / "list.cdef.x"));
    RunResult result = Compile({"-package", "Kit", "list.cdef"});
    if (!c.compiles) {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, Line("list.cdef", 4, std::string("could not find type ") + c.element));
      continue;
    }
    ASSERT_EQ(result.status, 0) << result.err;
    Segment segment;
    Load(segment, "list.cdef.x");
    DefinedClassDescriptor* item = compiledClass(segment, "StyledList");
    ASSERT_NE(item, nullptr);
    // Gives null when the element type is not a reference to a class, so the check after it also
    // covers the kind of type.
    auto* element = dynamic_cast<ReferenceTypeDescriptor*>(item->extraListElementType);
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->referencedClass, nullptr);
    EXPECT_STREQ(element->referencedClass->displayName(), c.element);
  }
}

// The compiled name replaces the extension of the file name only.
TEST_F(ClassCompileTest, AReadNameWithADotInItsDirectory) {
  fs::create_directories(fs::path(dir / "lib"));
  fs::create_directories(fs::path(dir / "app"));
  // The name has no extension, so its compiled file is lib/base.x, and the rename below leaves
  // only lib/base.cx to be found.
  testsupport::WriteFile(dir / "lib/base", "define class Object;\nend class;\n");
  ASSERT_EQ(Compile({"-package", "Kit", "lib/base"}).status, 0);
  fs::rename(fs::path(dir / "lib/base.x"), fs::path(dir / "lib/base.cx"));
  // The last dot of "../lib/base" belongs to its directory part; replacing everything after that
  // dot would lose the file name. The read also starts from the directory of user.cdef, not from
  // the one the compiler runs in, as ".." would otherwise lead outside the test's directory.
  testsupport::WriteFile(dir / "app/user.cdef",
                         "read \"../lib/base\";\ndefine class User;\n  inherits from Object;\nend class;\n");
  RunResult r = Compile({"-package", "Kit", "app/user.cdef"});
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ClassCompileTest, ImportingAnotherPackagesInterface) {
  for (const char* name : {"graphics.cdef", "import-weakly.cdef", "import-with-message.cdef"}) Use(name);
  // The imported package has to be compiled first, since the import takes the interface from its
  // compiled file.
  ASSERT_EQ(Compile({"-package", "System", "-builtin", "graphics.cdef"}).status, 0);
  RunResult weak = Compile({"-package", "App", "import-weakly.cdef"});
  EXPECT_EQ(weak.status, 1);
  // Inheriting needs the parent itself, which a weak import does not promise. Only the beginning
  // of the error text is compared, so other lines may follow.
  EXPECT_EQ(weak.err.rfind(Line("import-weakly.cdef", 5,
                                "Class Mine inherits from Shape but Shape is imported weakly which will not work."),
                           0),
            0u)
      << weak.err;
  RunResult strong = Compile({"-package", "App", "import-with-message.cdef"});
  ASSERT_EQ(strong.status, 0) << strong.err;
  Segment segment;
  Load(segment, "import-with-message.cdef.x");
  DefinedClassDescriptor* mine = compiledClass(segment, "Mine");
  ASSERT_NE(mine, nullptr);
  EXPECT_STREQ(mine->inheritsFromList.at(1)->displayName(), "Shape");
  // The parent keeps the package that defined it, System, although the compile was for App.
  EXPECT_STREQ(mine->inheritsFromList.at(1)->packageName(), "System");
}

TEST_F(ClassCompileTest, AutomaticGettersOfFields) {
  Use("accessors.cdef");
  ASSERT_EQ(Compile({"-package", "System", "-builtin", "accessors.cdef"}).status, 0);
  Segment segment;
  Load(segment, "accessors.cdef.x");
  DefinedClassDescriptor* button = compiledClass(segment, "Button");
  ASSERT_NE(button, nullptr);
  // The getters are listed in the order of their fields, Enabled before Label, and each one's name
  // is the field's name with a capital.
  ASSERT_EQ(button->methods.count(), 2u);
  EXPECT_STREQ(button->methods.at(1)->operation->displayName(), "Enabled");
  EXPECT_EQ(button->methods.at(1)->accessorKind, kFieldGetter);
  EXPECT_EQ(button->methods.at(1)->field, button->fields.at(1));
  EXPECT_STREQ(button->methods.at(2)->operation->displayName(), "Label");
  // A text field's getter has a kind of its own, apart from the getter of the Boolean field above.
  EXPECT_EQ(button->methods.at(2)->accessorKind, kTextFieldGetter);
}

TEST_F(ClassCompileTest, CompilingTwiceGivesTheSameBytes) {
  for (const char* name : {"tree.cdef", "attributes.cdef", "mixins.cdef"}) {
    Use(name);
    std::string output = std::string(name) + ".x";
    ASSERT_EQ(Compile({"-package", "System", "-builtin", name}).status, 0);
    // Read before the second compile, which writes to the same name.
    std::string first = testsupport::ReadFile(dir / output);
    ASSERT_EQ(Compile({"-package", "System", "-builtin", name}).status, 0);
    // A compiled file that contained times, addresses or an order depending on either could differ
    // from one run to the next and fail here.
    EXPECT_EQ(testsupport::ReadFile(dir / output), first) << name;
  }
}

// More operations than one chunk of the byte web holds offsets for.
TEST_F(ClassCompileTest, ASectionLongerThanAChunkIsWrittenWhole) {
  std::string text = "define class Object;\nend class;\n";
  // 1300 classes with 20 operations each give 26000 operations, all in one section.
  constexpr int kClasses = 1300;
  for (int c = 1; c <= kClasses; ++c) {
    text += "define class C" + std::to_string(c) + ";\n  inherits from Object;\n";
    // The class number is part of each name, because defining the same operation name twice is an
    // error.
    for (int o = 1; o <= 20; ++o) text += "  operation C" + std::to_string(c) + "Op" + std::to_string(o) + "();\n";
    text += "end class;\n";
  }
  testsupport::WriteFile(dir / "large.cdef", text);
  RunResult r = Compile({"-package", "System", "-builtin", "large.cdef"});
  ASSERT_EQ(r.status, 0) << r.err;
  Segment segment;
  Load(segment, "large.cdef.x");
  EXPECT_EQ(segment.operations.count(), 20u * kClasses);
  // The count alone could be right with spoiled entries near the end, so the last operation
  // written is also looked up by name.
  EXPECT_NE(compiledOperation(segment, "C1300Op20"), nullptr);
}

struct GrammarCase {
  const char* source;
  int errorLine;  // 0: accepted
  // Null for accepted text. A message may contain a line break: the import case carries a second
  // error, printed without a location, after the first. Line adds only the location in front and
  // the line end behind.
  const char* message;
};

// The text comes straight from the row, so line numbers start at 1 with its first character. A
// carriage return and line feed together count as one line end, and 4294967295, the largest 32-bit
// number, is the last one accepted.
const GrammarCase kGrammarCases[] = {
    // Keywords are names wherever a name is expected...
    {"type is is scalar;\n", 0, nullptr},
    {"predefined types;\ndefine class Object;\n  field list: Unsigned;\n  operation List(): Unsigned;\n"
     "end class;\n",
     0, nullptr},
    // ...except "types".
    {"define interface I;\n  class types;\nend interface;\n", 2, "syntax error"},
    {"define interface I;\n  class operation;\n  class numbers;\n  class operation numbers start at 5;\n"
     "end interface;\n",
     0, nullptr},
    {"define class Object;\n  sealed;\nend class;\n", 0, nullptr},
    {"define class Object;\n  operation Find(key: Object; ...): Object;\n  operation Go(var d: Object);\nend class;\n",
     0, nullptr},
    // The optional-parameters marker needs a parameter before it.
    {"define class Object;\n  operation Find(...);\nend class;\n", 2, "syntax error"},
    {"define class Object;\n  operation Go(), noFail, noFail;\nend class;\n", 2, "specified \"noFail\" twice"},
    {"define class Object;\nend class;\ndefine class Drawable;\n  mixes in with Object;\n  operation Draw(), noMethod;\n"
     "end class;\ndefine class Box;\n  inherits from Object;\n  inherits interface from Drawable;\n  overrides Draw;\n"
     "end class;\n",
     0, nullptr},
    // The built-in package may export intrinsics.
    {"define interface I;\n  intrinsic numbers start at 7;\n  intrinsic Hash;\nend interface;\n", 0, nullptr},
    // A syntax error with no ";" after it abandons the parse; met at the
    // end of the input, it is told at the last line.
    {"define class Object;\nend class\n", 2, "syntax error"},
    {"define class Object;\n\n  field size: Unsigned;", 3, "syntax error"},
    {"predefined types;\r\ndefine class Object;\r\n", 2, "syntax error"},
    // The directive takes no ";": the included declarations compile, the
    // ";" is the one error.
    {"#include \"types.cdefi\";\ndefine class Object;\nend class;\n", 1, "syntax error"},
    {"define class Object;\n#include \"types.cdefi\"\nend class;\n", 2, "syntax error"},
    {"import Graphics weakly weakly;\n", 1, "could not find interface \"Graphics\" to import\nError: specified "
                                         "\"weakly\" twice"},
    // A number beyond 32 bits is an error, not a number wrapped into them.
    {"define interface I;\n  class numbers start at 99999999999999999999999;\n  class A;\nend interface;\n", 2,
     "integer 99999999999999999999999 does not fit in 32 bits"},
    {"define interface I;\n  class numbers start at 4294967295;\nend interface;\n", 0, nullptr},
};

TEST_F(ClassCompileTest, GrammarCases) {
  // Written once for the rows with an #include, since the loop replaces only case.cdef.
  testsupport::WriteFile(dir / "types.cdefi", "predefined types;\n");
  for (const GrammarCase& each : kGrammarCases) {
    testsupport::WriteFile(dir / "case.cdef", each.source);
    RunResult r = Compile({"-package", "System", "-builtin", "case.cdef"});
    if (!each.errorLine) {
      EXPECT_EQ(r.status, 0) << each.source << r.err;
      // Accepted means silent as well, so a warning with status 0 would fail the row.
      EXPECT_EQ(r.err, "") << each.source;
    } else {
      EXPECT_EQ(r.status, 1) << each.source;
      EXPECT_EQ(r.err, Line("case.cdef", each.errorLine, each.message)) << each.source;
    }
    // Keeps one row's compiled file from lying beside the next row's source under the same name.
    fs::remove(fs::path(dir / "case.cdef.x"));
  }
}

struct DeclarationCase {
  // Used only to tell in a failure which row it was.
  const char* name;
  const char* body;  // after the predefined types and Object (three lines)
  // All the errors in the order in which they are printed. The compiler goes on after such an
  // error, so one body can test several rules.
  std::vector<std::pair<int, std::string>> lines;  // line 0: no location printed
};

const DeclarationCase kDeclarationCases[] = {
    {"abstract twice",
     "define class A;\n  inherits from Object;\n  abstract;\n  abstract;\nend class;\n",
     {{7, "specified \"abstract\" twice"}}},
    {"abstract mixin",
     "define class M;\n  mixes in with Object;\n  abstract;\nend class;\n",
     {{7, "class M can not be declared abstract and mixin with other classes as well"}}},
    {"a second entry must be a mixin",
     "define class A;\n  inherits from Object, Object;\nend class;\n",
     {{5, "class Object in the inherits from list of class A must be a mixin class - but it is not"}}},
    {"one class in two lists",
     "define class M;\n  mixes in with Object;\nend class;\ndefine class A;\n  inherits from Object, M;\n  inherits interface from M;\nend class;\n",
     {{9, "class A cannot inherit implementation and inherit interface from the same class M"}}},
    {"clauses given twice",
     "define class A;\n  inherits from Object;\n  has dispatcher hintdata;\n  has no dispatcher hintdata;\n  shares members;\n  does not share members;\n  inherits flexibly;\n  inherits flexibly;\nend class;\n",
     {{7, "trying to set/reset dispatcher hint data again for class A"}, {9, "specified \"shares/does not share members\" twice"}, {11, "specified \"inherits flexibly\" twice"}}},
    {"field flags",
     "define class A;\n  inherits from Object;\n  field c: Unsigned, setter, sharedSetter;\n  field t: Text, weak, getter;\n  field o: Object, weak;\n  field c: Unsigned;\n  field z: Unsigned, bogus;\nend class;\n",
     {{6, "specified both \"setter\" and \"sharedSetter\""}, {7, "illegal to specify auto getter or setter for field t, which has the weak attribute set"}, {9, "can't have two fields named c in class A"}, {10, "unknown field flag \"bogus\""}, {11, "can't find T to override with an auto-accessor for the t field"}, {0, "can't find SetC to override with an auto-accessor for the c field"}, {0, "can't find SetC to override with an auto-accessor for the c field"}}},
    {"operation flags",
     "define class A;\n  inherits from Object;\n  abstract;\n  class operation Make(), intrinsic;\n  intrinsic Hash(), intrinsic;\n  libraryFunction Lib(), intrinsic;\n  operation Go(), noMethod, noMethod;\nend class;\ndefine class B;\n  inherits from Object;\n  operation Stay(), noMethod;\nend class;\n",
     {{8, "internal error: illegal type of operation"}, {9, "specified intrinsic flag for something that's already intrinsic"}, {10, "specified \"noMethod\" twice"}, {14, "illegal to give noMethod flag for operation Stay in concrete class B"}}},
    {"attributes",
     "define class A;\n  inherits from Object;\n  attribute Bounds: Box, readOnly;\n  attribute Size: Unsigned, noSetter, bogus;\nend class;\ndefine class B;\n  inherits from A;\n  attribute Bounds: Box, readOnly;\nend class;\n",
     {{7, "unknown attribute flag \"bogus\""}, {11, "attribute Bounds is alredy declared in class A"}}},
    {"overrides",
     "define class A;\n  inherits from Object;\n  overrides Nothing;\n  operation Go();\n  overrides Go;\n  field enabled: Boolean, getter;\nend class;\n",
     {{6, "can't find Nothing to override"}, {8, "found both the operation and its override for Go in the class A"}, {10, "can't find Enabled to override with an auto-accessor for the enabled field"}}},
    {"declarations",
     "indexical iShape: Object, readOnly, readOnly, weak, bogus;\nindexical iShape: Object;\nimport Graphics;\ntype Object is scalar;\npatch replaces Draw in class Object;\n",
     {{4, "specified \"readOnly\" twice"}, {0, "unknown indexical declaration flag \"bogus\""}, {5, "attempting to define indexical iShape twice"}, {6, "could not find interface \"Graphics\" to import"}, {7, "type Object is already defined"}, {8, "could not find operation Draw"}}},
    {"an interface inherited must be implemented",
     "define class Drawable;\n  mixes in with Object;\n  operation Draw(), noMethod;\nend class;\n"
     "define class Box;\n  inherits from Object;\n  inherits interface from Drawable;\nend class;\n",
     {{11, "could not find the method for operation Draw in class Box"}}},
};

TEST_F(ClassCompileTest, DeclarationMessages) {
  for (const DeclarationCase& each : kDeclarationCases) {
    // The three lines put in front give each body the basic types and a root class, and they fix
    // the offset of its line numbers.
    testsupport::WriteFile(dir / "case.cdef", std::string("predefined types;\ndefine class Object;\nend class;\n") +
                                                  each.body);
    RunResult r = Compile({"-package", "System", "-builtin", "case.cdef"});
    std::string expected;
    for (const auto& [line, message] : each.lines)
      expected += line ? Line("case.cdef", line, message) : "Error: " + message + "\n";
    EXPECT_EQ(r.status, 1) << each.name;
    // One comparison covers the number of errors, their order and their wording.
    EXPECT_EQ(r.err, expected) << each.name;
  }
}

struct ErrorCase {
  const char* file;
  // Most rows hold one error, but one mistake can lead to a second: in unknown-class.cdef the
  // unknown parent also leaves Gadget without a root.
  std::vector<std::pair<int, std::string>> lines;  // line 0: no location printed
};

const ErrorCase kErrorCases[] = {
    {"syntax-error.cdef", {{6, "syntax error"}}},
    {"underscore.cdef", {{3, "identifier with an underscore \"my_count\" is illegal in this position"}}},
    {"missing-methods.cdef",
     {{13, "could not find the method for operation Area in class Square"},
      {0, "could not find the method for operation Resize in class Square"}}},
    {"no-root.cdef",
     {{2, "class Orphan must mixin or inherit implementation from Object or one of its derived classes"}}},
    {"unknown-class.cdef",
     {{4, "could not find class Widget"},
      {5, "class Gadget must mixin or inherit implementation from Object or one of its derived classes"}}},
    {"class-taken.cdef", {{3, "class name Object is already taken"}}},
    {"field-type.cdef", {{3, "field of type Pointer not allowed"}}},
    {"weak-field.cdef", {{3, "specified \"weak\" for field count, which is Unsigned, not an object"}}},
    {"redeclared.cdef",
     {{6, "Attempting to define operation Draw twice"},
      {0, "Draw is redeclared here, but is already inherited from class Object: remove declaration and use "
          "\"overrides\" instead"}}},
    {"structure-result.cdef", {{3, "structure type Dot can not be return value: use VAR parameter instead"}}},
    {"unknown-flag.cdef", {{2, "unknown operation flag \"quickly\""}}},
    {"intrinsic-export.cdef", {{2, "exporting an intrinsic is illegal, use a class operation instead"}}},
    {"setter-expected.cdef", {{8, "expected a setter operation for Color, but read Size instead in the interface I"}}},
    {"setter-first.cdef",
     {{6, "setter operation for SetColor is not preceeded by its corresponding getter operation in interface I"}}},
    {"indexical-type.cdef", {{2, "type Unsigned of indexical iFoo is not an object type"}}},
    {"import-missing.cdef", {{1, "could not find interface \"Graphics\" to import"}}},
    {"type-twice.cdef", {{2, "type Handle is already defined"}}},
    {"patch-twice.cdef", {{5, "same method/operation in a class cannot be patched more than once"}}},
    {"shared-twice.cdef", {{13, "operation Abort in class Job is inherited from class Cancelable and class Stoppable"}}},
    {"mixin-not-first.cdef",
     {{7, "class Plain in the inherits from list of class Both must be a mixin class - but it is not"}}},
    {"too-large.cdef",
     {{35, "the size of class Object excceded the maximum field size limit 64 on addition of field ag"}}},
};

TEST_F(ClassCompileTest, EveryErrorFixtureGivesExactlyItsLines) {
  for (const ErrorCase& each : kErrorCases) {
    Use(each.file, "errors");
    // Compiled as package P without the -builtin switch, unlike the declaration rows above.
    RunResult r = Compile({"-package", "P", each.file});
    std::string expected;
    for (const auto& [line, message] : each.lines)
      expected += line ? Line(each.file, line, message) : "Error: " + message + "\n";
    EXPECT_EQ(r.status, 1) << each.file;
    EXPECT_EQ(r.err, expected) << each.file;
    // None of these errors may leave a compiled file behind, even where only the last check of a
    // class fails.
    EXPECT_FALSE(fs::exists(dir / (std::string(each.file) + ".x"))) << each.file;
  }
}

// Bytes that are no text: each is shown by its code, never as itself, and
// the compiler stops after a hundred errors with one line that says so.
TEST_F(ClassCompileTest, BinaryGarbageIsToldBrieflyAndStops) {
  std::string garbage;
  for (int i = 0; i < 20000; ++i) {
    // 37 has no factor in common with 256, so every 256 steps go through all byte values once. The
    // first is 0, which is the character the first error must show.
    unsigned char byte = static_cast<unsigned char>((i * 37) % 256);
    if ((byte > ' ' && byte < 0x7F) || byte == '\n') byte = 0x01;
    garbage += static_cast<char>(byte);
  }
  testsupport::WriteFile(dir / "garbage.cdef", garbage);
  RunResult r = Compile({"-package", "P", "garbage.cdef"});
  EXPECT_EQ(r.status, 1);
  std::vector<std::string> lines;
  // Collects only text that ends in a line feed; an unfinished last line would be left out and
  // show up in the count.
  for (size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.err.substr(at, end - at));
  // A hundred errors and the line that says the compiler stopped. The text shown on failure is cut
  // to 400 characters, as it could be very long.
  ASSERT_EQ(lines.size(), 101u) << r.err.substr(0, 400);
  EXPECT_EQ(lines.front(), (dir / "garbage.cdef") + " (1) : Error: extra character in text: '\\x00'");
  // The stop message belongs to the run and not to a place in the file, so it has no path or line.
  EXPECT_EQ(lines.back(), "Fatal error: too many errors (more than 100); stopping");
  // The bytes are read as unsigned, because codes from 0x80 up would be negative in a signed char.
  // The failing one is printed as a number, since it may not be visible itself.
  for (unsigned char ch : r.err) EXPECT_TRUE(ch == '\n' || (ch >= ' ' && ch < 0x7F)) << int(ch);
  EXPECT_FALSE(fs::exists(dir / "garbage.cdef.x"));
}

}  // namespace
