// Word formats of classes and objects, the ancestor walk and its check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport/OutputCapture.h"
#include "Tools/CommonTools/Shared/ClassDescriptor.h"
#include "Tools/CommonTools/Shared/ClassWalker.h"
#include "Tools/CommonTools/Shared/FieldDescriptor.h"
#include "Tools/CommonTools/Shared/FieldsIterator.h"
#include "Tools/CommonTools/Shared/ItemReference.h"
#include "Tools/CommonTools/Shared/ObjectDescriptor.h"
#include "Tools/CommonTools/Shared/ObjectReference.h"
#include "Tools/CommonTools/Shared/ObjectWordFormats.h"
#include "Tools/CommonTools/Shared/PackageDescriptor.h"
#include "Tools/CommonTools/Shared/ToolFrame.h"
#include "Tools/CommonTools/Shared/TypeDescriptor.h"

namespace {

// Classes with fields of given kinds; owns what it makes.
struct Classes {
  // Declared first and therefore destroyed last, because the class and type descriptors below are
  // handed its address.
  PackageDescriptor package{"P"};
  // Held by pointer so that the addresses make() returns, and subclasses keep in their lists, stay
  // put when the vector grows.
  std::vector<std::unique_ptr<DefinedClassDescriptor>> classes;
  std::vector<std::unique_ptr<TypeDescriptor>> types;

  // Fields are added in the order of kinds, and that order decides how they pack into words. With
  // super left null nothing goes on the inherits-from list, which is how the tests get a root
  // class.
  DefinedClassDescriptor* make(const char* name, std::initializer_list<uint32_t> kinds = {},
                               DefinedClassDescriptor* super = nullptr) {
    classes.push_back(std::make_unique<DefinedClassDescriptor>(&package, name));
    DefinedClassDescriptor* item = classes.back().get();
    for (uint32_t kind : kinds) addField(item, kind);
    if (super) item->inheritsFromList.append(super);
    return item;
  }
  // All fields share the name "f" and all types the name "T", since the expected formats depend on
  // kind and weakness alone. The field keeps a pointer to its type, so types has to hold the type
  // for as long as the class is in use.
  void addField(DefinedClassDescriptor* item, uint32_t kind, bool weak = false) {
    types.push_back(std::make_unique<DefinedTypeDescriptor>(&package, "T", kind));
    item->fields.append(new FieldDescriptor(item, "f", types.back().get(), weak));
  }
};

// Collects formats up to and including the end sentinel, so an expected list ends in 15. The guard
// stops after 64 words: an iterator that never reached its end would fail the comparison instead
// of hanging the test.
std::vector<uint32_t> Formats(DefinedClassDescriptor* item) {
  FieldsIterator fields(item);
  std::vector<uint32_t> formats;
  for (int guard = 0; guard < 64; ++guard) {
    formats.push_back(fields.next());
    if (formats.back() == kEndSentinel) break;
  }
  return formats;
}

// Small fields share a word until the next one no longer fits. Two byte-sized fields and a
// halfword give the single format 3. A short and a pixel dot are three halfwords: two make a word
// of format 1, and the last, alone in its word, gives 2. A word-sized field starts a new word, so
// an unsigned short before a signed gives 2, 4 and not one shared word.
TEST(FieldsIterator, WordFormatsOfFields) {
  struct Case {
    std::initializer_list<uint32_t> kinds;
    std::vector<uint32_t> formats;
  } cases[] = {
      {{kBooleanType, kSignedByteType, kUnsignedShortType}, {3, 15}},
      {{kUnsignedShortType, kUnsignedShortType}, {1, 15}},
      {{kDoubleType}, {5, 6, 15}},
      {{kBoxType}, {4, 4, 4, 4, 15}},
      {{kDotType}, {4, 4, 15}},
      {{kPixelBoxType}, {1, 1, 15}},
      {{kBooleanType, kBooleanType, kBooleanType}, {0, 15}},
      {{kUnsignedByteType, kUnsignedByteType, kUnsignedByteType, kUnsignedByteType, kUnsignedByteType}, {0, 0, 15}},
      {{kSignedShortType, kPixelDotType, kCharacterType}, {1, 1, 15}},
      {{kSignedShortType, kPixelDotType}, {1, 2, 15}},
      {{kUnsignedShortType, kSignedType}, {2, 4, 15}},
      {{kReferenceType, kDataPointerType, kFunctionPointerType}, {13, 8, 8, 15}},
      {{kOperationNumberType, kClassNumberType, kClassOperationNumberType, kIntrinsicNumberType}, {10, 9, 11, 12, 15}},
      {{}, {15}},
  };
  for (const Case& c : cases) {
    // A fresh set of descriptors for each row, so no fields carry over from the row before.
    Classes k;
    DefinedClassDescriptor* item = k.make("A", c.kinds);
    EXPECT_EQ(Formats(item), c.formats) << ::testing::PrintToString(std::vector<uint32_t>(c.kinds));
  }
}

// Object's lone short gives 2, and Middle adds no words of its own. Leaf's unsigned short could
// fill the other half of Object's word, which would give 1, but it starts a new word, hence 2, 2.
// The double follows as 5, 6 and the weak reference as 14, where a strong one gives 13.
TEST(FieldsIterator, AncestorsComeFirstAndPackingStaysInOneClass) {
  Classes k;
  DefinedClassDescriptor* object = k.make("Object", {kSignedShortType});
  DefinedClassDescriptor* middle = k.make("Middle", {}, object);
  DefinedClassDescriptor* leaf = k.make("Leaf", {kUnsignedShortType, kDoubleType}, middle);
  k.addField(leaf, kReferenceType, true);
  EXPECT_EQ(Formats(middle), (std::vector<uint32_t>{2, 15}));
  EXPECT_EQ(Formats(leaf), (std::vector<uint32_t>{2, 2, 5, 6, 14, 15}));
}

// The error does not end the iteration: the field still counts as one word of format 0 and the
// sentinel follows as usual.
TEST(FieldsIterator, AnUnknownFieldTypeIsReportedAsBytes) {
  testsupport::OutputCapture capture;
  Classes k;
  DefinedClassDescriptor* item = k.make("A", {kStructureType});
  EXPECT_EQ(Formats(item), (std::vector<uint32_t>{0, 15}));
  EXPECT_EQ(capture.text(), "Error: internal error: unknown field type\n");
}

// A class is visited once for each path that leads to it, not once in all: Object appears before
// Base and again before Other. Superclasses come in list order, then the mixed-in classes, then
// the class itself.
TEST(ClassWalker, VisitsTheDeepestFirstAndTheRootLast) {
  Classes k;
  DefinedClassDescriptor* object = k.make("Object");
  DefinedClassDescriptor* base = k.make("Base", {}, object);
  DefinedClassDescriptor* mix = k.make("Mix");
  DefinedClassDescriptor* other = k.make("Other", {}, object);
  DefinedClassDescriptor* leaf = k.make("Leaf", {}, base);
  leaf->inheritsFromList.append(other);
  leaf->mixesInWith.append(mix);
  ClassDescriptor reference(&k.package, "Elsewhere");
  leaf->inheritsFromList.append(&reference);  // no definition: passed over
  // With only set to true the walker leaves out mixed-in classes, so Mix is missing from the first
  // order. A null current class ends the walk.
  auto walk = [&](bool only) {
    std::string order;
    ClassWalker walker(only);
    for (walker.init(leaf); DefinedClassDescriptor* c = walker.currentClass(); walker.next())
      order += std::string(c->getName()) + " ";
    return order;
  };
  EXPECT_EQ(walk(true), "Object Base Object Other Leaf ");
  EXPECT_EQ(walk(false), "Object Base Object Other Mix Leaf ");
}

// Object itself passes although it inherits from nothing. The error texts pile up in one capture,
// so the final comparison also fixes the order in which they are reported.
TEST(CheckSuperclassLists, ObjectReachedTwiceAndNotAtAll) {
  testsupport::OutputCapture capture;
  Classes k;
  DefinedClassDescriptor* object = k.make("Object");
  DefinedClassDescriptor* base = k.make("Base", {}, object);
  DefinedClassDescriptor* good = k.make("Good", {}, base);
  checkSuperclassLists(good);
  checkSuperclassLists(object);
  EXPECT_EQ(capture.text(), "");
  DefinedClassDescriptor* twice = k.make("Twice", {}, base);
  // Listing Base twice doubles all that lies above it too, so both Base and Object are reported.
  twice->inheritsFromList.append(base);
  checkSuperclassLists(twice);
  DefinedClassDescriptor* orphan = k.make("Orphan");
  DefinedClassDescriptor* child = k.make("Child", {}, orphan);
  checkSuperclassLists(child);
  DefinedClassDescriptor* mixin = k.make("Mixin");
  mixin->mixesInWith.append(orphan);
  checkSuperclassLists(mixin);
  EXPECT_EQ(capture.text(),
            "Error: class Base is inherited more than once in class Twice\n"
            "Error: class Object is inherited more than once in class Twice\n"
            "Error: the first class Orphan in the inherits from list of class Child does not inherit from Object\n"
            "Error: the first class Orphan in the mixes in with list of class Mixin does not inherit from Object\n");
}

TEST(CheckSuperclassLists, ThirtyTwoLevelsPassAndTheThirtyThirdEndsTheTool) {
  // Builds levels classes below Object, so 32 levels means 33 descriptors. The result is the most
  // derived class, where the check starts.
  auto chain = [](Classes& k, int levels) {
    DefinedClassDescriptor* top = k.make("Object");
    // GCC 12 at -O3 takes a literal + string here for an overlapping copy
    // inside the standard library (-Wrestrict), which it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int i = 1; i <= levels; ++i) top = k.make(("C" + std::to_string(i)).c_str(), {}, top);
#pragma GCC diagnostic pop
    return top;
  };
  Classes k;
  {
    // The capture ends with this block, before the exit test below matches what its child process
    // writes to stderr.
    testsupport::OutputCapture capture;
    checkSuperclassLists(chain(k, 32));
    EXPECT_EQ(capture.text(), "");
    EXPECT_FALSE(toolRun().errorReported);
  }
  Classes more;
  DefinedClassDescriptor* deep = chain(more, 33);
  // EXPECT_EXIT runs the check in a child process, so ending the tool there does not end the test
  // program.
  EXPECT_EXIT(checkSuperclassLists(deep), ::testing::ExitedWithCode(1), "Fatal error: too many superclass levels");
}

// An object of a class with given field kinds and data.
struct TestObject {
  Classes k;
  DefinedClassDescriptor* objectClass;
  std::unique_ptr<DefinedObjectDescriptor> object;
  // The extra flag says whether the data goes on after the class words with a descriptor and its
  // elements. Clearing the big-endian flag changes how the bytes are read, not the bytes, so a
  // little-endian caller writes them in that order.
  TestObject(std::initializer_list<uint32_t> kinds, std::vector<uint8_t> data, bool extra, bool bigEndian = true) {
    objectClass = k.make("K", kinds);
    object = std::make_unique<DefinedObjectDescriptor>(&k.package, objectClass, "o", nullptr, data.data(),
                                                       static_cast<uint32_t>(data.size()), extra);
    if (!bigEndian) object->objectFlags &= static_cast<uint8_t>(~kDataIsBigEndian);
  }
  std::vector<uint32_t> formats() {
    ObjectWordFormats each;
    each.start(object.get());
    std::vector<uint32_t> result;
    // Bounded for the same reason as in Formats().
    for (int guard = 0; guard < 64; ++guard) {
      result.push_back(each.next());
      if (result.back() == kEndSentinel) break;
    }
    return result;
  }
};

// The descriptor is itself reported as a word of format 4, after the class words. Three halfword
// elements then fill one whole word and half of another: 1, 2.
TEST(ObjectWordFormats, ClassWordsThenTheExtraWords) {
  // Descriptor: format 1 in bits 24..27, 3 elements.
  TestObject big({kSignedType}, {0, 0, 0, 0, 0x01, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  EXPECT_EQ(big.formats(), (std::vector<uint32_t>{4, 4, 1, 2, 15}));
  // The same descriptor in little-endian data.
  TestObject little({kSignedType}, {0, 0, 0, 0, 3, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0}, true, false);
  EXPECT_EQ(little.formats(), (std::vector<uint32_t>{4, 4, 1, 2, 15}));
  // Without the extra flag the bytes after the class word are not taken for a descriptor, though
  // they look like one.
  TestObject none({kSignedType}, {0, 0, 0, 0, 0x01, 0, 0, 3}, false);
  EXPECT_EQ(none.formats(), (std::vector<uint32_t>{4, 15}));
  // Format 0 with a count of 3 adds no element words after the descriptor.
  TestObject zero({kSignedType}, {0, 0, 0, 0, 0x00, 0, 0, 3}, true);
  EXPECT_EQ(zero.formats(), (std::vector<uint32_t>{4, 4, 15}));
  // 0x0D is format 13, strong objects, with one word per element; two elements give 13, 13.
  TestObject objects({}, {0x0D, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  EXPECT_EQ(objects.formats(), (std::vector<uint32_t>{4, 13, 13, 15}));
}

// Format 5 is reported as an error when the descriptor names it. The descriptor word has been
// delivered by then, and the iteration ends right after it.
TEST(ObjectWordFormats, DoublewordExtraElementsAreReported) {
  testsupport::OutputCapture capture;
  TestObject o({}, {0x05, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, true);
  EXPECT_EQ(o.formats(), (std::vector<uint32_t>{4, 15}));
  EXPECT_EQ(capture.text(), "Error: internal error: extraWordsFormat != firstWordOfDoublewordWord\n");
}

// The plain iterator returns all the references in list order. The strong one wants two things at
// once, a word whose format is strong object and a target that is an object. Offset 0 fails on the
// integer format, 8 on the class target and 12 on the weak format.
TEST(ObjectReferenceIterators, ObjectTargetsAndStrongObjectWords) {
  TestObject o({kSignedType, kReferenceType, kReferenceType}, std::vector<uint8_t>(12 + 4 + 8), true);
  o.k.addField(o.objectClass, kReferenceType, true);  // a weak object word at 12
  o.object->data[16] = 0x0D;                          // extra words: strong objects
  o.object->data[19] = 2;
  ObjectDescriptor target(&o.k.package, nullptr, "t");
  ClassDescriptor aClass(&o.k.package, "C");
  auto add = [&](uint32_t offset, uint32_t kind, Entity* item) {
    o.object->references.append(new ObjectReference(offset, ItemReference{kind, item}, false));
  };
  add(0, kObjectTarget, &target);   // an integer word
  add(4, kObjectTarget, &target);   // strong object
  add(8, kClassTarget, &aClass);    // strong-object word, but a class target
  add(12, kObjectTarget, &target);  // weak object
  add(20, kObjectTarget, &target);  // extra word
  add(24, kObjectTarget, &target);  // extra word
  std::vector<uint32_t> all, strong;
  ObjectReferenceIterator each(o.object.get());
  while (ObjectReference* r = each.next()) all.push_back(r->offset);
  StrongObjectReferenceIterator strongOnes(o.object.get());
  while (ObjectReference* r = strongOnes.next()) strong.push_back(r->offset);
  EXPECT_EQ(all, (std::vector<uint32_t>{0, 4, 12, 20, 24}));
  EXPECT_EQ(strong, (std::vector<uint32_t>{4, 20, 24}));
  EXPECT_TRUE(o.object->refersToObjects());
}

// Both names checked here are padded with blanks to four characters.
TEST(WordFormatNames, TheDumpersLegend) {
  EXPECT_STREQ(wordFormatName(kTwoHalfwords), "hh  ");
  EXPECT_STREQ(wordFormatLegend(kHalfwordSecond), "Byte, Byte, Halfword");
  EXPECT_STREQ(wordFormatName(kEndSentinel), "end ");
  EXPECT_STREQ(wordFormatLegend(kUnstructuredBytes), "4 unstructured bytes");
}

}  // namespace
