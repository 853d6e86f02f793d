/*
 * Checks the stored layout of class objects and the questions asked of them. Some tests build a
 * class object from ClassParts and compare its bytes with a literal image, which fixes the order,
 * sorting and padding of the parts. Others ask about superclasses, class methods, mixin offsets
 * and common ancestors, either on a lone class object or by number after DefineClass has installed
 * it. Two tests overwrite stored offsets, to share one list or to point outside the object.
 */
#include "Underpinnings/ObjectFramework/ClassObject.h"

#include <gtest/gtest.h>

#include <vector>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectResizing.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

// Copies as many bytes as the object's size says, so a comparison also catches a part that is
// missing or added at the end.
std::vector<uint8_t> BytesOf(RAMReference object) {
  std::vector<uint8_t> bytes(Object_ObjectSize(object));
  Board::ReadBytes(Locator::Of(object).BlockPointer(), bytes.data(), uint32_t(bytes.size()));
  return bytes;
}

class ClassObjectTest : public ::testing::Test {
 protected:
  ClassWorldFixture world;
};

// The mixin part is written even with no mixins, so its offset is 12 and not 0. The other parts
// are left out and have offset 0.
TEST_F(ClassObjectTest, AnEmptyClassHasOnlyItsMixinFieldStarts) {
  RAMReference classObject = world.NewClassObject({});
  const std::vector<uint8_t> expected = {
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // no precedence list, no operations, no class operations
      0x00, 0x00,                          // reserved
      0x00, 0x00, 0x00, 0x0C,              // no interface list; MixinFieldStarts at 12
      0x00, 0x00, 0x00, 0x00,              // 0 mixins, padding
  };
  EXPECT_EQ(BytesOf(classObject), expected);
  EXPECT_FALSE(CommonHeader::OfData(Locator::Of(classObject).BlockPointer()).ExtraIsListBlock());
}

TEST_F(ClassObjectTest, InitLaysOutEveryPartInOrder) {
  ClassParts parts;
  parts.precedence = {5, 3, 1};
  parts.extraInterfaces = {3, 9, 1};
  // Given out of order on purpose: Init has to sort the entries by operation number.
  parts.operations = {NativeEntry(0x30, 0x10000003), NativeEntry(0x10, 0x10000001), NativeEntry(0x20, 0x10000002)};
  parts.classOperations = {NativeEntry(0x15, 0x10000015)};
  parts.mixinOffsets = {{ClassNumber(3), 16}};
  RAMReference classObject = world.NewClassObject(parts);
  // Each offset follows from the part before it. The precedence list takes 2 + 3 * 2 = 8 bytes
  // from 12, the interface list 2 + 4 * 2 = 10 from 20, and after padding the operations take 4 +
  // 3 * 8 = 28 from 32, which puts the class operations at 60 and, 12 bytes later, the mixins at
  // 72.
  const std::vector<uint8_t> expected = {
      // fields: precedence 12, operations 32, class operations 60, 0, interface 20, mixins 72
      0x00, 0x0C, 0x00, 0x20, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x14, 0x00, 0x48,
      // 12: the precedence list as given
      0x00, 0x03, 0x00, 0x05, 0x00, 0x03, 0x00, 0x01,
      // 20: the interface list, ascending, each class once
      0x00, 0x04, 0x00, 0x01, 0x00, 0x03, 0x00, 0x05, 0x00, 0x09,
      // 30: padding to a word, 32: operations, tiny, 3 entries, no hint, ascending
      0x00, 0x00, 0x80, 0x03, 0x00, 0x00,
      0x41, 0x00, 0x00, 0x10, 0x10, 0x00, 0x00, 0x01,
      0x41, 0x00, 0x00, 0x20, 0x10, 0x00, 0x00, 0x02,
      0x41, 0x00, 0x00, 0x30, 0x10, 0x00, 0x00, 0x03,
      // 60: class operations
      0x80, 0x01, 0x00, 0x00, 0x41, 0x00, 0x00, 0x15, 0x10, 0x00, 0x00, 0x15,
      // 72: one mixin, class 3, fields at 16
      0x00, 0x01, 0x00, 0x00, 0x00, 0x03, 0x00, 0x10,
  };
  EXPECT_EQ(BytesOf(classObject), expected);
}

TEST_F(ClassObjectTest, ScriptsBecomeTheExtraListAndTheRestFollows) {
  ClassParts parts;
  parts.precedence = {1};
  // Two scripts take 8 bytes after a 4-byte list header at 12, so the precedence list moves from
  // 12 to 24 (0x18).
  parts.scripts = {StorableReference(0x01000104), StorableReference(0x0100010C)};
  RAMReference classObject = world.NewClassObject(parts);
  const std::vector<uint8_t> expected = {
      0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x20,
      0x0E, 0x00, 0x00, 0x02,                          // list header: format 14, 2 elements
      0x01, 0x00, 0x01, 0x04, 0x01, 0x00, 0x01, 0x0C,  // the scripts
      0x00, 0x01, 0x00, 0x01,                          // 24: precedence
      0x00, 0x01, 0x00, 0x01,                          // 28: interface
      0x00, 0x00, 0x00, 0x00,                          // 32: no mixins
  };
  EXPECT_EQ(BytesOf(classObject), expected);
  // The block header must mark the extra part as a list, in contrast to the class without scripts
  // above.
  EXPECT_TRUE(CommonHeader::OfData(Locator::Of(classObject).BlockPointer()).ExtraIsListBlock());
}

TEST_F(ClassObjectTest, ClassTestsOverOneClassObject) {
  ClassParts parts;
  parts.precedence = {7, 3, 1};
  // An extra interface counts for the interface test only. Class 12 contributes no implementation,
  // so the first test must deny it.
  parts.extraInterfaces = {12};
  parts.classOperations = {NativeEntry(0x15, 0x10000015)};
  RAMReference classObject = world.NewClassObject(parts);
  for (uint32_t n : {7u, 3u, 1u}) EXPECT_TRUE(ClassWithMethods_IsImplementationSuperclass(classObject, ClassNumber(n)));
  EXPECT_FALSE(ClassWithMethods_IsImplementationSuperclass(classObject, ClassNumber(12)));
  for (uint32_t n : {1u, 3u, 7u, 12u}) EXPECT_TRUE(ClassWithInstances_IsInterfaceSuperclass(classObject, ClassNumber(n)));
  // The numbers fall below, between and above the entries 1, 3, 7 and 12, which covers the ways a
  // search in a sorted list can miss.
  for (uint32_t n : {0u, 2u, 8u, 13u, 0xFFFFu}) EXPECT_FALSE(ClassWithInstances_IsInterfaceSuperclass(classObject, ClassNumber(n)));
  EXPECT_TRUE(ClassWithFields_HasClassMethod(classObject, ClassOperationNumber(0x15)));
  EXPECT_FALSE(ClassWithFields_HasClassMethod(classObject, ClassOperationNumber(0x16)));
}

TEST_F(ClassObjectTest, OneStoredListForBothIsScannedWhole) {
  // The system image stores one list when the two are equal and points both
  // offsets at it; that list is in precedence order, not sorted.
  ClassParts parts;
  // Descending order, so a search that relied on ascending numbers could miss entries.
  parts.precedence = {9, 4, 1};
  RAMReference classObject = world.NewClassObject(parts);
  Address data = Locator::Of(classObject).BlockPointer();
  // The halfword at offset 0 is the precedence list's offset. Copying it makes both fields point
  // at the same list.
  Board::Store16(data + ClassObject::interfaceSuperOffsetOffset, Board::Load16(data));
  for (uint32_t n : {9u, 4u, 1u}) EXPECT_TRUE(ClassWithInstances_IsInterfaceSuperclass(classObject, ClassNumber(n)));
  EXPECT_FALSE(ClassWithInstances_IsInterfaceSuperclass(classObject, ClassNumber(5)));
}

TEST_F(ClassObjectTest, AClassObjectOfClassWithMethodsHasNoClassOperations) {
  ClassParts parts;
  parts.classOfClass = kClassWithMethodsClass;
  // The class operation is passed in all the same, to show that a class object of this kind
  // answers no for it.
  parts.classOperations = {NativeEntry(0x15, 0x10000015)};
  EXPECT_FALSE(ClassWithFields_HasClassMethod(world.NewClassObject(parts), ClassOperationNumber(0x15)));
}

TEST_F(ClassObjectTest, DamagedOffsetsAreNotFollowedOutOfTheObject) {
  ClassParts parts;
  parts.precedence = {3, 1};
  RAMReference classObject = world.NewClassObject(parts);
  Address data = Locator::Of(classObject).BlockPointer();
  // Three offsets beyond this small object, one of them also odd. Class 3 really is in both lists,
  // so a false answer shows that the offset was not followed. The tests answer false and do not
  // fail.
  Board::Store16(data + ClassObject::implementationSuperOffsetOffset, 0xFFF0);
  Board::Store16(data + ClassObject::interfaceSuperOffsetOffset, 0x7FF1);
  Board::Store16(data + ClassObject::classMethodOffsetOffset, 0x2000);
  EXPECT_FALSE(ClassWithMethods_IsImplementationSuperclass(classObject, ClassNumber(3)));
  EXPECT_FALSE(ClassWithInstances_IsInterfaceSuperclass(classObject, ClassNumber(3)));
  EXPECT_FALSE(ClassWithFields_HasClassMethod(classObject, ClassOperationNumber(0x15)));
}

TEST_F(ClassObjectTest, MixinFieldStartsAreSearchedFromTheLast) {
  ClassParts parts;
  parts.precedence = {20, 21, 1};
  // Class 20 is entered twice, with 8 and later 24. Searching from the last entry must find 24.
  parts.mixinOffsets = {{ClassNumber(20), 8}, {ClassNumber(21), 0}, {ClassNumber(20), 24}};
  world.DefineClass(ClassNumber(30), parts);
  world.DefineClass(ClassNumber(31), {});
  EXPECT_EQ(UncheckedMixinFieldsOffset(ClassNumber(30), ClassNumber(20)), 24u);
  // 0 is a valid start, so an absent mixin cannot be reported as 0 and has to raise a failure
  // instead.
  EXPECT_EQ(UncheckedMixinFieldsOffset(ClassNumber(30), ClassNumber(21)), 0u);
  // Class 30 has mixins but not 22, and class 31 has none, so both the unsuccessful search and the
  // empty list are covered.
  for (uint32_t klass : {30u, 31u}) {
    EXPECT_EQ(Try([&] {
                UncheckedMixinFieldsOffset(ClassNumber(klass), ClassNumber(22));
                ADD_FAILURE() << "no failure for class " << klass;
              }),
              iCannotFindMixin);
  }
}

TEST_F(ClassObjectTest, MixinsAndCommonAncestors) {
  world.DefineClass(ClassNumber(40), {});                       // a mixin: no precedence list
  world.DefineClass(ClassNumber(41), {.precedence = {40}});     // a mixin: its list does not end with Object
  world.DefineClass(ClassNumber(10), {.precedence = {40, 1}});
  world.DefineClass(ClassNumber(11), {.precedence = {41, 40, 1}});
  world.DefineClass(ClassNumber(12), {.precedence = {10, 40, 1}});
  world.DefineClass(ClassNumber(13), {.precedence = {10, 40, 1}});
  // As the linker lays a list out: the mixin after the superclass chain.
  world.DefineClass(ClassNumber(14), {.precedence = {12, 10, 1, 41, 40}});
  EXPECT_FALSE(IsMixin(ClassNumber(1)));
  // The list of class 14 ends with mixin 40, yet it contains Object, so 14 is no mixin. Looking
  // only at the last entry would get this wrong.
  EXPECT_FALSE(IsMixin(ClassNumber(14)));
  EXPECT_TRUE(IsMixin(ClassNumber(40)));
  EXPECT_TRUE(IsMixin(ClassNumber(41)));
  EXPECT_FALSE(IsMixin(ClassNumber(10)));
  // Mixins do not count as common ancestors: 10 and 11 share 40, but the answer is Object. A class
  // can be the answer itself, as for 12 and 10, and swapping the two must not change the result.
  // 14 and 11 share 41 and 40 and still meet only at Object.
  struct Case {
    uint32_t a, b, ancestor;
  } cases[] = {
      {10, 10, 10}, {10, 11, 1}, {11, 10, 1}, {12, 13, 10}, {12, 10, 10}, {10, 12, 10}, {12, 11, 1}, {1, 12, 1},
      {14, 14, 14}, {14, 12, 12}, {13, 14, 10}, {14, 11, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClassWithMethods_ClosestCommonAncestor(ClassNumber(c.a), ClassNumber(c.b)), ClassNumber(c.ancestor))
        << c.a << ", " << c.b;
}

TEST_F(ClassObjectTest, InitFailsWhenTheObjectCannotGrow) {
  RAMReference classObject = world.World().NewObject(kClassWithInstancesClass, kClassObjectFixedSize);
  // Removed after the object has been created, since only the growing is meant to fail. The object
  // has just the fixed part, and even one superclass needs room beyond it.
  SetResizeObjectBlockRoutine(nullptr);
  SuperclassList list;
  list.numClasses = 1;
  list.classes[0] = ClassNumber(1);
  EXPECT_EQ(Try([&] {
              ClassWithInstances_Init(classObject, {.implementationSuperclasses = &list});
              ADD_FAILURE() << "Init did not fail";
            }),
            iCannotAllocateMemory);
}

}  // namespace
