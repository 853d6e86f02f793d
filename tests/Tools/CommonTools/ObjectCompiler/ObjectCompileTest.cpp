// Object definition files compiled in this process and read back from the
// compiled file they give: the layout of fields against the offsets the
// class compiler recorded, lists, views, overrides, indexicals, texts and
// data, and the exact diagnostics of every error fixture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../Shared/MutationSweep.h"
#include "ObjectCompilerHarness.h"
#include "TestSupport/TempDir.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerDriver.h"
#include "Tools/CommonTools/ObjectCompiler/ObjectCompilerRun.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/IndexicalDescriptor.h"
#include "Tools/CommonTools/Shared/MethodDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/OperationDescriptor.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

using namespace objectcompilertest;
using Bytes = std::vector<uint8_t>;

// Shared ground for the tests here that compile and look inside the result. GoogleTest builds a
// new fixture object for each test, so the directory and the segment start fresh and no compiled
// file or descriptor is carried from one test to the next. A test either calls compileFixture,
// which fills the segment from a successful compile, or writes its own source and calls
// here.compile when it expects errors or builds the text itself.
class ObjectCompileTest : public ::testing::Test {
 protected:
  // Compiles a fixture here and reads the compiled file back.
  void compileFixture(const std::string& name) {
    // The function returns void because the ASSERT_ macros need a plain return. A failed one ends
    // this helper only, and control goes back to the calling test.
    here.use(name);
    RunOutcome r = here.compile({name});
    ASSERT_EQ(r.status, 0) << r.err;
    // Status 0 is not enough: a successful compile must also be silent, so a stray warning fails
    // each test that goes through here.
    ASSERT_EQ(r.err, "");
    ASSERT_TRUE(loadCompiled(segment, here.path(name + ".x")));
  }
  // A missing tag is recorded as a failure that names the tag, but null still comes back, since
  // EXPECT_ doesn't stop the test. Callers that go on to dereference the result put an ASSERT_TRUE
  // on it first.
  DefinedObjectDescriptor* object(const char* tag) {
    DefinedObjectDescriptor* found = objectTagged(segment, tag);
    EXPECT_NE(found, nullptr) << tag;
    return found;
  }
  // The name of the item a reference at the offset names, "" for none.
  std::string targetAt(DefinedObjectDescriptor* item, uint32_t offset, uint32_t kind) {
    // Two kinds of nothing are kept apart: "" means there is no reference at this offset, while
    // "(none)" means a reference is there but its target item is null. A wrong target kind is
    // reported without stopping, and the name is still returned, so one failure shows both.
    ObjectReference* reference = referenceAt(item, offset);
    if (!reference) return "";
    EXPECT_EQ(reference->target.kind, kind) << item->displayName() << " at " << offset;
    auto* named = static_cast<Item*>(reference->target.item);
    return named ? named->displayName() : "(none)";
  }

  // The directory in which sources are written and compiled, and in which the compiled files are
  // looked for.
  InDirectory here;
  // Filled by loadCompiled, and searched by object(). Tests that also need the class compiler's
  // records load those into a Segment of their own, so that the two sets of descriptors stay
  // apart.
  Segment segment;
};

// The class of an instance as the class compiler wrote it, read back.
DefinedClassDescriptor* compiledClassNamed(Segment& classes, const char* name) {
  // The list may hold class descriptors that are not defined ones. They are passed over even when
  // the name matches, because only a defined class gives the field records the callers need.
  ListIterator<ClassDescriptor*> each(classes.classes);
  while (ClassDescriptor* item = each.next())
    if (item->asDefinedClassDescriptor() && std::string(item->displayName()) == name)
      return item->asDefinedClassDescriptor();
  return nullptr;
}

// Byte offset of each field of the class in an instance, from the class
// compiler's own records: each class level after the ones before it.
std::vector<std::pair<FieldDescriptor*, uint32_t>> fieldPlaces(DefinedClassDescriptor* item) {
  std::vector<std::pair<FieldDescriptor*, uint32_t>> places;
  // Counted in bits, like bitOffset, whereas ownFixedLength is in bytes; hence the factor of 8
  // below.
  uint32_t levelStart = 0;
  DefinedClassDescriptor* level = nullptr;
  for (FieldsIterator each(item); FieldDescriptor* field = each.currentField(); each.advance()) {
    // A change of owner means the iterator has moved on to the next class level, so the length of
    // the level just left is added before the new field is placed. With a first level of 4 bytes,
    // levelStart becomes 4 * 8 = 32, and a field at bit 64 of the second level lands at 32 + 64 =
    // 96, which is byte 12 of the instance.
    if (level && field->owner != level) levelStart += level->ownFixedLength * 8;
    level = field->owner;
    places.push_back({field, levelStart + field->bitOffset});
  }
  return places;
}

// Compares two independent records of one layout: the offsets come from the class compiler's file,
// the bytes and references from the object compiler's. An error in either one's idea of alignment
// or packing shows up as a field whose bytes are not where the class says.
TEST_F(ObjectCompileTest, EachFieldLiesAtTheOffsetTheClassCompilerRecorded) {
  compileFixture("fields.odef");
  Segment classes;
  ASSERT_TRUE(loadCompiled(classes, (compiledClasses() / "Fields.cdef.x").string()));
  DefinedObjectDescriptor* packed = object("Main.pk");
  ASSERT_TRUE(packed);
  DefinedClassDescriptor* packedClass = compiledClassNamed(classes, "Packed");
  ASSERT_TRUE(packedClass);
  // This class has no list, so the instance is exactly its fixed fields, with nothing after them.
  EXPECT_EQ(packed->dataLength, packedClass->fixedFieldsLength());

  // Each field's value, big-endian, as the fixture gives it.
  struct Expected {
    const char* field;
    Bytes bytes;  // for a Boolean: {1} or {0}, the bit
  } expected[] = {
      {"first", {1}},
      {"second", {0}},
      {"count", {200}},
      {"third", {1}},
      {"width", {0xFF, 0xFE}},
      {"height", {0xBE, 0xEF}},
      {"total", {1, 2, 3, 4}},
      {"place", {0, 0, 1, 0, 0xFF, 0xFF, 0xFE, 0}},
      {"ratio", {0, 2, 0x80, 0}},
      {"initial", {0, 'Z'}},
      {"frame", {0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0}},
      {"weight", {0x40, 0x97, 0x70, 0, 0, 0, 0, 0}},
      {"corner", {0, 7, 0, 8}},
      {"area", {0, 1, 0, 2, 0, 3, 0, 4}},
      {"offset", {0xFD}},
      {"kind", {0, 0, 0, 0}},
      {"action", {0, 0, 0, 0}},
      {"maker", {0, 0, 0, 0}},
      {"measure", {0, 0, 0, 0}},
      {"handle", {0, 0, 0, 0}},
      {"owner", {0, 0, 0, 0}},
  };
  auto places = fieldPlaces(packedClass);
  // The table is indexed with the same i as places below, so the counts must agree before the loop
  // starts. A field added to the class needs a row here, in the same position.
  ASSERT_EQ(places.size(), sizeof expected / sizeof expected[0]);
  Bytes data = dataOf(packed);
  for (size_t i = 0; i < places.size(); ++i) {
    auto [field, bit] = places[i];
    // Rows are matched by position, so a name out of step stops the test instead of comparing
    // bytes with the wrong row.
    ASSERT_STREQ(field->displayName(), expected[i].field);
    if (field->typeKind() == kBooleanType) {
      // Bit 7 of its byte for offset 0, counting down.
      EXPECT_EQ((data[bit / 8] >> (7 - bit % 8)) & 1, expected[i].bytes[0]) << field->displayName();
      continue;
    }
    // The length of the expected bytes decides how many are compared. Dividing by 8 is enough
    // because these fields start on a byte; only the Booleans above use the remainder.
    Bytes got(data.begin() + bit / 8, data.begin() + bit / 8 + expected[i].bytes.size());
    EXPECT_EQ(got, expected[i].bytes) << field->displayName();
  }
  // The Booleans share the first byte: first at bit 7; third in the byte
  // after count.
  EXPECT_EQ(data[0], 0x80);
  // Worked through: third is at bit 16, so it is in byte 16 / 8 = 2, shifted down by 7 - 0 = 7.
  // Comparing the whole byte with 0x80 also proves that the seven bits beside it stay zero, which
  // the single-bit check in the loop can't show.
  EXPECT_EQ(data[2], 0x80);

  // The fix-ups of the number fields and the object field.
  auto at = [&](const char* name) {
    // Gives a byte offset, not a bit offset, as referenceAt expects. The fallback for an unknown
    // name is 0xFFFFFFFF rather than 0, since 0 is a real offset. Its u suffix matters too: both
    // returns of the lambda must deduce the same unsigned type.
    for (auto [field, bit] : places)
      if (std::string(field->displayName()) == name) return bit / 8;
    return 0xFFFFFFFFu;
  };
  // The data of these fields is four zero bytes whether or not they refer to something, as the
  // table above shows. Only the reference recorded at the offset tells a field with a target from
  // an empty one such as handle.
  EXPECT_EQ(targetAt(packed, at("kind"), kClassTarget), "Circle");
  EXPECT_EQ(targetAt(packed, at("action"), kOperationTarget), "Draw");
  EXPECT_EQ(targetAt(packed, at("maker"), kOperationTarget), "Make");
  EXPECT_EQ(targetAt(packed, at("measure"), kOperationTarget), "Measure");
  EXPECT_EQ(targetAt(packed, at("owner"), kObjectTarget), "Main.c1");
  EXPECT_EQ(referenceAt(packed, at("handle")), nullptr);
  // One each for kind, action, maker, measure and owner. The total catches a reference at an
  // offset that no line above asks about.
  EXPECT_EQ(packed->references.count(), 5u);

  // Three class levels, each on a word; the double 64-aligned within its
  // class's part.
  DefinedObjectDescriptor* deep = object("Main.deep");
  DefinedClassDescriptor* level3 = compiledClassNamed(classes, "Level3");
  ASSERT_TRUE(deep && level3);
  auto deepPlaces = fieldPlaces(level3);
  ASSERT_EQ(deepPlaces.size(), 4u);
  // Byte 12 is a multiple of 4 but not of 8: the alignment counts from the start of the level, not
  // from the start of the instance.
  EXPECT_EQ(deepPlaces[2].second, 96u) << "c: Level2 starts at bit 32, c at its bit 64";
  Bytes deepData = dataOf(deep);
  ASSERT_EQ(deepData.size(), level3->fixedFieldsLength());
  EXPECT_EQ(deepData[0], 0x80);
  EXPECT_EQ(deepData[deepPlaces[1].second / 8], 9);
  // The eight bytes 0x40 0 0 0 0 0 0 0 are the IEEE double 2.0 with its high byte first, at 96 / 8
  // = 12 up to 20.
  EXPECT_EQ(Bytes(deepData.begin() + 12, deepData.begin() + 20), (Bytes{0x40, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(deepData.begin() + deepPlaces[3].second / 8, deepData.begin() + deepPlaces[3].second / 8 + 2),
            (Bytes{0xFF, 0xFF}));
}

// Checks what an instance carries besides its fields: class name, package name and flags. The
// package is "Demo" although the source file is called fields.odef, so the name does not come from
// the file.
TEST_F(ObjectCompileTest, ObjectsCarryTheirClassNameAndTheBigEndianMark) {
  compileFixture("fields.odef");
  DefinedObjectDescriptor* circle = object("Main.c1");
  ASSERT_TRUE(circle);
  EXPECT_STREQ(circle->className(), "Circle");
  EXPECT_STREQ(circle->package->getName(), "Demo");
  // The image is big-endian: the mark stays set when the instance is done.
  EXPECT_TRUE(circle->objectFlags & kDataIsBigEndian);
  EXPECT_FALSE(circle->objectFlags & kUsesExtraWords);
  EXPECT_EQ(dataOf(circle), (Bytes{0, 0, 0, 0, 0, 1, 0, 0}));
}

// Two of the objects are both called b1 but in different scopes. Their values differ, 1 and 2, so
// a lookup that ignored the scope and answered with the other object would fail on the value.
TEST_F(ObjectCompileTest, TagsTakeTheScope) {
  compileFixture("tags.odef");
  struct Case {
    const char* tag;
    uint32_t value;
  } cases[] = {{"Main.b1", 1}, {"X.b1", 2}, {"y.b2", 3}};
  for (const Case& c : cases) {
    DefinedObjectDescriptor* item = object(c.tag);
    ASSERT_TRUE(item);
    EXPECT_EQ(wordAt(item, 0), c.value) << c.tag;
  }
}

// The list header is one word, with the element kind in its top byte and the number of elements at
// the low end: 0x0D000003 is kind 0x0D with three elements. It stands at offset 4 where one word
// of fixed fields comes first, and at 0 where the class has none.
TEST_F(ObjectCompileTest, ListsGetTheirHeaderAfterTheFixedFields) {
  compileFixture("lists.odef");
  struct Case {
    const char* tag;
    uint32_t headerOffset;
    uint32_t header;
    std::vector<uint8_t> elements;  // empty: not compared
  } cases[] = {
      {"Main.strong", 4, 0x0D000003, {}},
      {"Main.weak", 4, 0x0E000003, {}},
      {"Main.declared", 0, 0x0E000001, {}},
      {"Main.bytes", 0, 0x00000003, {1, 2, 255}},
      {"Main.halves", 0, 0x01000002, {0, 1, 0xFF, 0xFF}},
      {"Main.numbers", 0, 0x04000002, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"Main.classes", 0, 0x09000001, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DefinedObjectDescriptor* item = object(c.tag);
    ASSERT_TRUE(item);
    EXPECT_EQ(wordAt(item, c.headerOffset), c.header) << c.tag;
    // Each object with a list carries this flag, whatever the element kind. Instances without a
    // list are checked elsewhere to have it clear.
    EXPECT_TRUE(item->objectFlags & kUsesExtraWords) << c.tag;
    if (!c.elements.empty()) {
      Bytes data = dataOf(item);
      // Compared up to the end of the data, so padding or leftover bytes after the last element
      // would fail. The three bytes of Main.bytes are therefore not rounded up to a word.
      EXPECT_EQ(Bytes(data.begin() + c.headerOffset + 4, data.end()), c.elements) << c.tag;
    }
  }
  DefinedObjectDescriptor* strong = object("Main.strong");
  // One word of fixed fields, one of header, and three references of 4 bytes: 20 in all.
  EXPECT_EQ(strong->dataLength, 4u + 4 + 12);
  EXPECT_EQ(wordAt(strong, 0), 3u);
  EXPECT_EQ(targetAt(strong, 8, kObjectTarget), "Main.c1");
  EXPECT_EQ(targetAt(strong, 12, kObjectTarget), "Main.s1");
  // The nil element is still counted in the header's 3 and still takes its word, so the elements
  // after a nil would keep their places.
  EXPECT_EQ(referenceAt(strong, 16), nullptr) << "nilObject: a zero word and no fix-up";
  EXPECT_EQ(targetAt(object("Main.classes"), 4, kClassTarget), "Circle");
}

TEST_F(ObjectCompileTest, AViewsFirstWordIsZeroAndItsSubviewsAreMarked) {
  compileFixture("views.odef");
  DefinedObjectDescriptor* panel = object("Main.panel");
  ASSERT_TRUE(panel);
  // superview (4), bounds (16), color (4), then the list.
  EXPECT_EQ(wordAt(panel, 0), 0u);
  EXPECT_EQ(referenceAt(panel, 0), nullptr);
  EXPECT_EQ(wordAt(panel, 4), 0u);
  EXPECT_EQ(wordAt(panel, 12), 0x6400u);
  EXPECT_EQ(wordAt(panel, 20), 7u);
  // The fixed fields take 4 + 16 + 4 = 24 bytes, so the header is at 24 and its two elements are
  // at 28 and 32.
  EXPECT_EQ(wordAt(panel, 24), 0x0D000002u);
  for (uint32_t offset : {28u, 32u}) {
    ObjectReference* subview = referenceAt(panel, offset);
    ASSERT_NE(subview, nullptr);
    // The header has the same kind byte, 0x0D, as the strong list in the lists test, yet the
    // references have weak set. For a subview the flag therefore says nothing about a weak list,
    // whose header has 0x0E.
    EXPECT_TRUE(subview->weak) << "the flag bit of a reference marks a subview";
  }
  EXPECT_EQ(targetAt(panel, 28, kObjectTarget), "Main.b1");
  EXPECT_EQ(targetAt(panel, 32, kObjectTarget), "Main.b2");
  // The display name is the object's text.
  DefinedObjectDescriptor* b1 = object("Main.b1");
  ASSERT_EQ(b1->textLength(), 3u);
  EXPECT_EQ(b1->text[0], 'O');
}

// Compares the whole list of overrides, in order, as pairs of operation and script. An override
// that is missing, extra or out of order fails, and so does one tied to the wrong script. The
// sharing flag is checked apart from the list.
TEST_F(ObjectCompileTest, ScriptReferencesOverrideMethods) {
  compileFixture("overrides.odef");
  struct Case {
    const char* tag;
    std::vector<std::pair<std::string, std::string>> methods;  // operation, script
    bool shared;
  } cases[] = {
      {"Main.lone", {{"Action", "Main.s1"}}, false},
      {"Main.pair", {{"Action", "Main.s2"}, {"Draw", "Main.s3"}}, true},
      {"Main.byDefault", {}, false},
  };
  for (const Case& c : cases) {
    DefinedObjectDescriptor* item = object(c.tag);
    ASSERT_TRUE(item);
    std::vector<std::pair<std::string, std::string>> methods;
    // An object without overrides may have no method list at all. The local vector then stays
    // empty and is compared with the empty list expected for Main.byDefault.
    if (item->methods) {
      ListIterator<MethodDescriptor*> each(*item->methods);
      while (MethodDescriptor* method = each.next()) {
        EXPECT_EQ(method->accessorKind, kHandWrittenMethod);
        ASSERT_TRUE(method->operation && method->implementation);
        EXPECT_STREQ(method->implementation->className(), "ScriptedMethod");
        methods.push_back({method->operation->displayName(), method->implementation->displayName()});
      }
    }
    EXPECT_EQ(methods, c.methods) << c.tag;
    EXPECT_EQ((item->objectFlags & kObjectSharesMembers) != 0, c.shared) << c.tag;
  }
}

// The value of an indexical may be an object or another indexical. The second case is kept as it
// was written: iShape refers to iCircle itself and is not followed through to Main.c1.
TEST_F(ObjectCompileTest, IndexicalsAreWrittenWithTheirValue) {
  compileFixture("indexicals.odef");
  // The return type is written out because the lambda returns both a descriptor pointer and
  // nullptr, from which no single type can be deduced.
  auto defined = [&](const char* name) -> DefinedIndexicalDescriptor* {
    ListIterator<IndexicalDescriptor*> each(segment.indexicals);
    while (IndexicalDescriptor* item = each.next())
      if (item->asDefinedIndexicalDescriptor() && std::string(item->displayName()) == name)
        return item->asDefinedIndexicalDescriptor();
    return nullptr;
  };
  DefinedIndexicalDescriptor* circle = defined("iCircle");
  ASSERT_TRUE(circle);
  // The kind is checked before the item is cast, since the kind is what tells which descriptor
  // class the item pointer leads to.
  EXPECT_EQ(circle->value.kind, kObjectTarget);
  ASSERT_TRUE(circle->value.item);
  EXPECT_STREQ(static_cast<ObjectDescriptor*>(circle->value.item)->displayName(), "Main.c1");
  DefinedIndexicalDescriptor* shape = defined("iShape");
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->value.kind, kIndexicalTarget);
  ASSERT_TRUE(shape->value.item);
  EXPECT_STREQ(static_cast<IndexicalDescriptor*>(shape->value.item)->displayName(), "iCircle");
}

TEST_F(ObjectCompileTest, StringsBecomeTextInstances) {
  compileFixture("texts.odef");
  DefinedObjectDescriptor* greeting = object("Main.greeting");
  // The string given to a field becomes an object of its own, tagged with the owner's tag, a slash
  // and the field's name. The field itself then holds only a reference to it.
  DefinedObjectDescriptor* hello = object("Main.greeting/value");
  ASSERT_TRUE(greeting && hello);
  EXPECT_STREQ(hello->className(), "Text");
  EXPECT_EQ(dataOf(hello), (Bytes{0x48, 0x65, 0x6C, 0x6C, 0x6F}));
  EXPECT_FALSE(hello->objectFlags & kUsesExtraWords) << "a text without styles has no list";
  EXPECT_EQ(targetAt(greeting, 0, kObjectTarget), "Main.greeting/value");

  DefinedObjectDescriptor* styled = object("Main.styled");
  ASSERT_TRUE(styled);
  // A styled text starts with a list of its styles, here a header for one element and a zero word
  // for the reference to Main.big. The characters follow, with 0xC1 just before the styled run and
  // 0xC0 just after it.
  Bytes expected = {0x0D, 0, 0, 1, 0, 0, 0, 0};
  for (char ch : std::string("plain ")) expected.push_back(ch);
  expected.push_back(0xC1);
  for (char ch : std::string("big")) expected.push_back(ch);
  expected.push_back(0xC0);
  for (char ch : std::string(" plain")) expected.push_back(ch);
  EXPECT_EQ(dataOf(styled), expected);
  EXPECT_EQ(targetAt(styled, 4, kObjectTarget), "Main.big");
}

TEST_F(ObjectCompileTest, ConstantPoolsFileTheirValuesIntoAListPerKind) {
  compileFixture("pool.odef");
  DefinedObjectDescriptor* pool = object("Main.pool");
  ASSERT_TRUE(pool);
  // The parentheses matter: Bytes(24, 0) is 24 zero bytes, while braces would give the two bytes
  // 24 and 0. References are zero words in the data, so the lists the pool refers to show up only
  // in the checks that follow.
  EXPECT_EQ(dataOf(pool), Bytes(24, 0)) << "six words, two of them referring to lists";
  EXPECT_EQ(targetAt(pool, 0, kObjectTarget), "Main.pool/ObjectList");
  EXPECT_EQ(targetAt(pool, 4, kObjectTarget), "Main.pool/IntegerList");
  EXPECT_EQ(pool->references.count(), 2u);
  DefinedObjectDescriptor* objects = object("Main.pool/ObjectList");
  ASSERT_TRUE(objects);
  EXPECT_STREQ(objects->className(), "ObjectList");
  EXPECT_EQ(wordAt(objects, 0), 0x0E000002u) << "two weak references";
  EXPECT_EQ(targetAt(objects, 4, kObjectTarget), "Main.c1");
  EXPECT_EQ(targetAt(objects, 8, kIndexicalTarget), "iAnyObject");
  DefinedObjectDescriptor* integers = object("Main.pool/IntegerList");
  ASSERT_TRUE(integers);
  // The header says three integers, and 5, -6 and -1 follow as 32-bit two's complement words in
  // the order in which they were filed.
  EXPECT_EQ(dataOf(integers), (Bytes{0x04, 0, 0, 3, 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFA, 0xFF, 0xFF, 0xFF, 0xFF}));

  // One list of each kind, each at its word.
  DefinedObjectDescriptor* every = object("Main.every");
  ASSERT_TRUE(every);
  // A pool has one word for each kind of list, at a fixed place, and each list is an object tagged
  // with the pool's tag, a slash and the list's class. The count at the low end of the header
  // shows how many values were filed there, 2 for the classes.
  struct Case {
    uint32_t offset;
    const char* list;
    uint32_t header;
  } cases[] = {{0, "ObjectList", 0x0E000001},          {4, "IntegerList", 0x04000001},
               {8, "OperationNumberList", 0x0A000001}, {12, "IntrinsicNumberList", 0x0C000001},
               {16, "ClassNumberList", 0x09000002}};
  for (const Case& c : cases) {
    std::string tag = std::string("Main.every/") + c.list;
    EXPECT_EQ(targetAt(every, c.offset, kObjectTarget), tag);
    DefinedObjectDescriptor* list = object(tag.c_str());
    ASSERT_TRUE(list) << tag;
    EXPECT_EQ(wordAt(list, 0), c.header) << tag;
  }
  EXPECT_EQ(referenceAt(every, 20), nullptr) << "no class operation numbers";
  // Even so the list was made and its header counts one element: filing nilObject takes a place in
  // the list without recording a reference.
  EXPECT_EQ(referenceAt(object("Main.every/ObjectList"), 4), nullptr) << "nilObject: a zero word";
  // Offset 8 is the second element, after the header word and the first class.
  EXPECT_EQ(targetAt(object("Main.every/ClassNumberList"), 8, kClassTarget), "Square");
}

TEST_F(ObjectCompileTest, CardsRecordTheirFormItemsAndDataListsTheirStride) {
  compileFixture("cards.odef");
  // Fixed fields: the superview and the bounds.
  Bytes fixed(20, 0);
  // Each is the third byte of a big-endian word, at offsets 12 and 16, which makes the last two
  // words of the bounds 0x00000A00.
  fixed[14] = fixed[18] = 0x0A;
  struct Case {
    const char* tag;
    Bytes list;  // the header and one zero word per element
    Bytes extra;
  } cases[] = {
      {"Main.skipping", {0x0D, 0, 0, 1, 0, 0, 0, 0}, {0x02, 1, 2, 0x83, 'a', 'b', 'c'}},
      {"Main.objects",
       {0x0D, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 3, 0x80, 2, 1, 0, 3, 'a', 0xC1, 'b', 0x80, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    DefinedObjectDescriptor* card = object(c.tag);
    ASSERT_TRUE(card);
    // Three parts follow each other without a gap: the 20 fixed bytes, the list with its header,
    // then the form item data. The comparison covers the whole instance, so a shift in one part
    // fails even if the others are right.
    Bytes expected = fixed;
    expected.insert(expected.end(), c.list.begin(), c.list.end());
    expected.insert(expected.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(dataOf(card), expected) << c.tag;
  }
  // The subview is marked as one; the objects of form items are not.
  ObjectReference* subview = referenceAt(object("Main.skipping"), 24);
  ASSERT_TRUE(subview);
  EXPECT_TRUE(subview->weak);
  std::vector<std::string> targets;
  for (uint32_t offset : {24u, 28u, 32u}) {
    ObjectReference* reference = referenceAt(object("Main.objects"), offset);
    ASSERT_TRUE(reference);
    EXPECT_FALSE(reference->weak);
    targets.push_back(static_cast<Item*>(reference->target.item)->displayName());
  }
  // Main.b1 is there twice because each use of an object gets a list element of its own;
  // duplicates are not merged.
  EXPECT_EQ(targets, (std::vector<std::string>{"Main.big", "Main.b1", "Main.b1"}));

  DefinedObjectDescriptor* pairs = object("Main.pairs");
  ASSERT_TRUE(pairs);
  // Two words come before the data, 4 and 3, and 4 * 3 is the 12 bytes that follow them. Data that
  // doesn't divide evenly by the stride is refused, as the stride fixture in the error table
  // shows.
  EXPECT_EQ(dataOf(pairs), (Bytes{0, 0, 0, 4, 0, 0, 0, 3, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6}));
}

TEST_F(ObjectCompileTest, FormItemRecordsTakeTheLongerFormsAsTheyGrow) {
  // Each " 7777" is four hexadecimal digits, or two bytes, so a hundred of them make the 200 bytes
  // of data.
  std::string hundredWords;
  for (int i = 0; i < 100; ++i) hundredWords += " 7777";
  auto card = [&](const char* second) {
    return std::string(kReadClasses) + "instance Card c;\n  bounds: <0.0, 0.0, 1.0, 1.0>;\n" +
           "  formItem1Data: $" + hundredWords + ";\n" + second + "end instance;\n";
  };
  // 200 bytes take the medium form; 298 items skipped cannot be told.
  here.write("long.odef", card("  formItem300Data: $ 01;\n"));
  RunOutcome r = here.compile({"long.odef"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, here.line("long.odef", 7, "form item data skips too many items (>255)"));
  here.write("long.odef", card("  formItem200Data: $ 01;\n"));
  r = here.compile({"long.odef"});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(loadCompiled(segment, here.path("long.odef.x")));
  Bytes data = dataOf(object("Main.c"));
  // Fixed fields 20, then a 5-byte record head with 200 bytes of data, then another head with a
  // single byte: 231 in all. The second record therefore starts at 20 + 5 + 200 = 225.
  ASSERT_EQ(data.size(), 20u + 5 + 200 + 5 + 1);
  EXPECT_EQ(Bytes(data.begin() + 20, data.begin() + 25), (Bytes{0x80, 0, 0, 0, 200}));
  // Items 2 to 199 are skipped, 200 - 1 - 1 = 198, which still fits in the one byte it is given
  // here.
  EXPECT_EQ(Bytes(data.begin() + 225, data.end()), (Bytes{0x80, 0, 198, 0, 1, 1}));
}

TEST_F(ObjectCompileTest, DataFromFilesAndHexadecimalLiterals) {
  // This has to come before compileFixture, which compiles as soon as it is called, so a file the
  // definition reads must already be in the directory.
  here.use("eight.bin");
  compileFixture("data.odef");
  EXPECT_EQ(dataOf(object("Main.whole")), (Bytes{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
  EXPECT_EQ(dataOf(object("Main.head")), (Bytes{'A', 'B', 'C', 'D'}));
  EXPECT_EQ(dataOf(object("Main.tail")), (Bytes{'E', 'F', 'G', 'H'}));
  EXPECT_EQ(dataOf(object("Main.hex")), (Bytes{1, 2, 3, 4, 5, 6, 7, 8})) << "two pieces form one value";
  EXPECT_EQ(dataOf(object("Main.raw")), (Bytes{'A', 'B'}));
}

// The second instance is a probe. Its value 300 doesn't fit a byte, whose largest value is 255, so
// it must give an error of its own. That error arrives with the right file name and line only if
// the scanner returned to the definition file at the place where it left off.
TEST_F(ObjectCompileTest, ADataFileThatCannotBeReadLeavesTheInputAsItWas) {
  here.write("empty.bin", "");
  here.write("x.odef", std::string(kReadClasses) +
                           "instance HasDouble v;\n"
                           "  value: include \"empty.bin\";\n"
                           "end instance;\n"
                           "instance HasUnsignedByte w;\n"
                           "  value: 300;\n"
                           "end instance;\n");
  RunOutcome r = here.compile({"x.odef"});
  EXPECT_EQ(r.status, 1);
  // The refusal is told where the file was asked for, and the scanning goes
  // on in the definition file, where it stopped.
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  EXPECT_EQ(r.err, here.line("x.odef", 5, "\"" + here.path("empty.bin") + "\" is a zero length file") +
                       here.line("x.odef", 8, "can't convert 300 to an UnsignedByte"));
#pragma GCC diagnostic pop
}

TEST_F(ObjectCompileTest, ACompiledFileThatCannotBeReadLeavesTheInputAsItWas) {
  here.write("Empty.cdef.x", "");
  here.write("x.odef", "read \"Empty.cdef\";\n" + std::string(kReadClasses) +
                           "instance HasUnsignedByte w;\n"
                           "  value: 300;\n"
                           "end instance;\n");
  RunOutcome r = here.compile({"x.odef"});
  EXPECT_EQ(r.status, 1);
  // GCC 12 at -O3 takes a literal + string here for an overlapping copy
  // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  EXPECT_EQ(r.err, here.line("x.odef", 1, "\"" + here.path("Empty.cdef.x") + "\" is a zero length file") +
                       here.line("x.odef", 6, "can't convert 300 to an UnsignedByte"));
#pragma GCC diagnostic pop
}

TEST_F(ObjectCompileTest, AnIncludedFileTakesItsPlaceBetweenStatements) {
  // The included file must be in place before the compile, and its object must come out between
  // those of the file around it, which shows that the include is taken up where it stands.
  here.use("middle.odefi");
  compileFixture("includes.odef");
  std::vector<std::string> tags;
  ListIterator<ObjectDescriptor*> each(segment.objects);
  while (ObjectDescriptor* item = each.next())
    if (item->asDefinedObjectDescriptor()) tags.push_back(item->displayName());
  EXPECT_EQ(tags, (std::vector<std::string>{"Main.first", "Main.middle", "Main.last"}));
}

TEST_F(ObjectCompileTest, AnIncludeInsideAStatementIsASyntaxError) {
  here.use("middle.odefi");
  here.write("inside.odef", std::string(kReadClasses) +
                                "instance HasUnsigned v;\n"
                                "#include \"middle.odefi\"\n"
                                "  value: 1;\n"
                                "end instance;\n");
  RunOutcome r = here.compile({"inside.odef"});
  EXPECT_EQ(r.status, 1);
  // The line told is that of the directive. The text is compared whole, so the rest of the
  // instance must not cause further messages after the first.
  EXPECT_EQ(r.err, here.line("inside.odef", 5, "syntax error"));
}

// The display name is stored as the object's text, and 7,000 characters make it much longer than
// the class name next to it in the source. Both must come back unharmed: the text at its full
// length and the class name unchanged.
TEST_F(ObjectCompileTest, ALongDisplayNameLeavesTheClassNameAlone) {
  std::string name(7000, 'n');
  here.write("long.odef", std::string(kReadClasses) + "instance HasUnsigned v '" + name +
                              "';\n  value: 1;\nend instance;\n");
  RunOutcome r = here.compile({"long.odef"});
  // A message may quote the long name, so only its first 200 characters are shown on failure.
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 200);
  ASSERT_TRUE(loadCompiled(segment, here.path("long.odef.x")));
  DefinedObjectDescriptor* v = object("Main.v");
  ASSERT_TRUE(v);
  EXPECT_STREQ(v->className(), "HasUnsigned");
  EXPECT_EQ(v->textLength(), 7000u);
}

TEST_F(ObjectCompileTest, CompilingTwiceGivesTheSameBytes) {
  here.use("fields.odef");
  ASSERT_EQ(here.compile({"fields.odef"}).status, 0);
  // Read into memory before the second compile, which writes to the same path.
  std::string first = testsupport::ReadFile(here.path("fields.odef.x"));
  ASSERT_EQ(here.compile({"fields.odef"}).status, 0);
  EXPECT_EQ(testsupport::ReadFile(here.path("fields.odef.x")), first);
  // Without this, two reads that both came back empty would count as equal.
  EXPECT_GT(first.size(), 100u);
}

// One faulty source and the messages it must give, as pairs of line number and text in the order
// in which they are reported.
struct ErrorCase {
  const char* file;
  std::vector<std::pair<int, std::string>> lines;
};

// Texts must match to the character, including the leading space of " stop here", which the error
// directive passes on as it was written. A new row needs a fixture of that name among the errors
// fixtures.
const ErrorCase kErrorCases[] = {
    {"abstract.odef", {{5, "can not construct an instance of abstract class Shape"}}},
    {"additional-field.odef", {{7, "additional field 'more' not expected for class 'HasUnsigned'"}}},
    {"byte-in-text.odef", {{6, "illegal to use byte format as field value in a \"Text\" instance"}}},
    {"character.odef", {{6, "a Character field takes exactly one character, but 'xy' is not one"}}},
    {"data-file-missing.odef", {{6, "Can't find file \"none.bin\""}}},
    {"declared-class.odef", {{8, "the object Circle Main.s9 has already been declared with class name as Square"}}},
    {"defined-class.odef",
     {{10, "Main.c1 has already been defined with class Circle, but referenced again with Square class"}}},
    {"duplicate-tag.odef", {{8, "another object with tag Main.b1 has already been defined"}}},
    {"element-class.odef", {{10, "extra list element of Views Main.v must be a Viewable, but Circle Main.c1 is not"}}},
    {"error-directive.odef", {{5, " stop here"}}},
    {"extra-character.odef", {{6, "extra character in text: '@'"}}},
    {"field-class.odef",
     {{10, "field value of HasReference Main.v must be a Viewable, but Circle Main.c1 is not"}}},
    {"field-order.odef", {{6, "saw field b, but expected field a"}}},
    {"form-object-order.odef", {{7, "form item object 2 is not the next one"}}},
    {"indexical-class.odef", {{8, "value of indexical iCircle must be a Circle, but Square Main.s1 is not"}}},
    {"indexical-twice.odef", {{6, "indexical iCircle has already been initialized"}}},
    {"indexical-value.odef", {{5, "unsigned integer not allowed for the value of indexical iCircle"}}},
    {"not-enough.odef", {{8, "not enough fields in Level3 Main.deep"}}},
    {"override-missing.odef", {{5, "can't find operation Fly to override in HasUnsigned Main.v"}}},
    {"phrase.odef", {{5, "Types of original and replacement values in phrase do not match"}}},
    {"read-missing.odef", {{5, "Can't find file \"Nothing.cdef.x\""}}},
    {"referenced-class.odef", {{13, "Main.x was referenced as class Circle, but referenced again as class Square"}}},
    {"pool-order.odef", {{9, "saw item after end of its section in constant pool"}}},
    {"script.odef", {{8, "Label \"nowhere\" was referenced but never declared."}}},
    {"shared-default.odef",
     {{5, "specified flag \"shared\" for instance Main.v, whose class Shared is shared by default"}}},
    {"shared-twice.odef", {{5, "can't specify shared/not-shared status twice for the same object"}}},
    {"stride.odef", {{8, "extra data is not an integral multiple of the stride"}}},
    {"subview-class.odef",
     {{12, "subview of Panel Main.p must be a subclass of Viewable, but Circle Main.c1 is not"}}},
    {"subview-unexpected.odef", {{7, "saw subview, but didn't expect subviews"}}},
    {"syntax.odef", {{6, "syntax error"}}},
    {"type-mismatch.odef", {{6, "Type mismatch. Type \"fixed\" not allowed here"}}},
    {"underscore.odef", {{5, "cannot give an identifier name with an underscore as in \"My_Scope\""}}},
    {"unknown-class.odef", {{5, "could not find class Widget"}}},
    {"unknown-field.odef", {{6, "saw field bogus, but expected field value"}}},
    {"unknown-flag.odef", {{5, "unknown object flag: fancy"}}},
    {"unknown-indexical.odef", {{6, "could not find indexical bogus"}}},
    {"unknown-operation.odef", {{6, "could not find operation Fly"}}},
    {"unsigned-byte.odef", {{6, "can't convert 300 to an UnsignedByte"}}},
    {"unsigned-negative.odef", {{6, "can't convert -1 to an Unsigned"}}},
    {"weak-without-list.odef",
     {{5, "can't specify weak object list for class Numbers that does not have a list of objects"}}},
};

TEST_F(ObjectCompileTest, EveryErrorFixtureGivesExactlyItsLines) {
  for (const ErrorCase& each : kErrorCases) {
    here.use(each.file, "errors");
    RunOutcome r = here.compile({each.file});
    std::string expected;
    // The expected output is put together from the whole list of lines and compared with
    // everything the compiler wrote, so an additional follow-on error fails the case as surely as
    // a missing one.
    for (const auto& [line, message] : each.lines) expected += here.line(each.file, line, message);
    EXPECT_EQ(r.status, 1) << each.file;
    EXPECT_EQ(r.err, expected) << each.file;
    // A refused source must leave no compiled file behind. All cases share one directory, so the
    // check relies on each row having a file name of its own.
    EXPECT_FALSE(fs::exists(here.path(std::string(each.file) + ".x"))) << each.file;
  }
}

// After the error in the first field the parser must have found its footing again by the second,
// or that one would go unreported. The correct instance at the end must add nothing, which shows
// that the recovery doesn't spill over into later statements.
TEST_F(ObjectCompileTest, ASyntaxErrorInEachOfTwoFieldsIsReportedTwice) {
  here.write("two.odef", std::string(kReadClasses) +
                             "instance TwoDots v;\n"
                             "  first: 1, 2, 3;\n"
                             "  second: 4, 5, 6;\n"
                             "end instance;\n"
                             "instance HasUnsigned after;\n"
                             "  value: 1;\n"
                             "end instance;\n");
  RunOutcome r = here.compile({"two.odef"});
  EXPECT_EQ(r.err, here.line("two.odef", 5, "syntax error") + here.line("two.odef", 6, "syntax error"));
}

TEST_F(ObjectCompileTest, StatementsThatAPhraseFileMayNotHave) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"instance HasUnsigned v;\n  value: 1;\nend instance;\n", "Can't create object instances in a phrase file"},
      {"read \"Fields.cdef\";\n", "Can't read compiled class definitions in a phrase file"},
      {"indexical iCircle = nilObject;\n", "Can't initialize indexicals in a phrase file"},
      {"script s1;\n  push self;\n  return;\nend script;\n", "Can't create scripts in a phrase file"},
  };
  for (const Case& c : cases) {
    here.write("strings.phrases-en", c.text);
    // A source that compiles without errors on its own, as the tags test shows, so the absence of
    // its compiled file can only come from the error in the phrase file.
    here.use("tags.odef");
    RunOutcome r = here.compile({"tags.odef"}, {"-phrases", "strings.phrases-en"});
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.err, here.line("strings.phrases-en", 1, c.message)) << c.text;
    EXPECT_FALSE(fs::exists(here.path("tags.odef.x"))) << "no object file is compiled after a phrase error";
  }
}

// 2,000 damaged copies of an object definition file with fields, lists and
// texts, each compiled by the compiler itself: compiled or reported.
TEST(ObjectCompilerMutations, DamagedDefinitionsAreCompiledOrReported) {
  InDirectory here;
  here.use("fields.odef");
  const std::string valid = testsupport::ReadFile(here.path("fields.odef"));
  const std::string classes = compiledClasses().string();
  mutationsweep::Outcomes outcomes = mutationsweep::Sweep<ObjectCompilerRun>(
      std::vector<uint8_t>(valid.begin(), valid.end()), here.path("damaged.odef"), 2000, 1, [&] {
        // The compiler is given the bare file name while the sweep is given the full path. Both
        // must mean the same file, or the damaged copies would not be what gets compiled.
        mutationsweep::Arguments args({"Thingsmith", "-package", "Demo", "-I", classes, "damaged.odef"});
        return compileObjectArguments(args.count(), args.vector());
      });
  // Both outcomes must occur at least once. Otherwise a sweep that compiled nothing, or one in
  // which all copies ended the same way, would pass without having tried the other path.
  EXPECT_GT(outcomes.passed, 0);
  EXPECT_GT(outcomes.failed + outcomes.fatal, 0);
}

}  // namespace
