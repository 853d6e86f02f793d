#include "Underpinnings/ObjectFramework/ObjectMap.h"

#include <gtest/gtest.h>

#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/ObjectFramework/ComponentRangeMap.h"
#include "Underpinnings/ObjectFramework/ExtraFormat.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"

namespace {

using Words = std::vector<uint32_t>;

constexpr ClassNumber kMappedClass{50};

class ObjectMapTest : public ::testing::Test {
 protected:
  ObjectMapTest() {
    InstallSystemExceptions(world);
    world.InstallClassTables(1400);
    // Words: a class number, a strong reference, a raw pointer, an operation number.
    DefineClass(kMappedClass, {0x04, 0x9D, 0x7A});
    // The fixed words of an unlinked class hold halfwords only.
    DefineClass(kUnlinkedClassWithMethodsClass, {0x03, 0x11, 0x10});
  }

  void DefineClass(ClassNumber number, const std::vector<uint8_t>& fixedFormat) {
    world.DefineClass(number, fixedFormat[0]);
    Address abbreviated = Locator::Of(Object_AbbreviatedClassFromNumber(number)).BlockPointer();
    for (uint32_t i = 0; i < fixedFormat.size(); ++i) Board::Store8(abbreviated + i, fixedFormat[i]);
  }

  static void Store(RAMReference object, const Words& words) {
    for (uint32_t i = 0; i < words.size(); ++i) Board::Store32(Locator::Of(object).BlockPointer() + 4 * i, words[i]);
  }
  static Words Load(RAMReference object, uint32_t count) {
    Words words;
    for (uint32_t i = 0; i < count; ++i) words.push_back(Board::Load32(Locator::Of(object).BlockPointer() + 4 * i));
    return words;
  }

  DebuggerOutputCapture quiet;  // nilled pointers are reported, and echoed to the debugger
  ObjectWorldFixture world;
};

TEST_F(ObjectMapTest, ComponentWordsAreMappedAndPointersForgotten) {
  RAMReference from = world.NewObject(kMappedClass, 8);
  RAMReference to = world.NewObject(kMappedClass, 8);
  RAMReference object = world.NewObject(kMappedClass, 16 + 4 + 12, BlockHeaderBits::extraIsListMask);
  Store(object, {105, from.Value(), 0x00123450, 0x20, 0x0E000003, 0, from.Value(), 105});
  ComponentRangeMap map(false);
  map.AddRange(dkClass, 100, 10, 500);
  map.AddRange(dkOperation, 0x20, 1, 0x70);
  map.AddRange(dkLocator, from.Value(), 1, to.Value());
  ClearDebugLog();
  Object_ObjectMap(object, map);
  // The list's elements are weak references: the last one's 105 is no class.
  EXPECT_EQ(Load(object, 8), (Words{505, to.Value(), 0, 0x70, 0x0E000003, 0, to.Value(), 105}));
  if constexpr (kSimulatorBuild) {
    EXPECT_TRUE(DebugLogContains("Nilling out a reference to a pointer"));
  }
}

TEST_F(ObjectMapTest, PartialWordsKeepTheBitsBesideTheirComponent) {
  RAMReference object = world.NewObject(kUnlinkedClassWithMethodsClass, 40);
  Store(object, {
                    0x000C0014, 0, 0,  // class number list at 12, operations at 20
                    0x00020005, 0x00150000,  // classes {5, 0x15}
                    0x80020000,  // two entries
                    0x41000010, 0x10000001,  // native 0x10
                    0x01000011, 0x00015ABC,  // setter of a field of mixin 0x15 at 0xABC
                });
  ComponentRangeMap map(false);
  map.AddRange(dkOperation, 0x10, 2, 0x98);
  map.AddRange(dkClass, 5, 1, 6);
  map.AddRange(dkClass, 0x15, 1, 0x16);
  Object_ObjectMap(object, map);
  EXPECT_EQ(Load(object, 10), (Words{0x000C0014, 0, 0, 0x00020006, 0x00160000, 0x80020000, 0x41000098,
                                     0x10000001, 0x01000099, 0x00016ABC}));
}

TEST_F(ObjectMapTest, AnObjectItsFormatsDoNotFitFailsUntouched) {
  ComponentRangeMap map(false);
  map.AddRange(dkClass, 5, 1, 6);
  const Words pastTheEnd = {0x000C0000, 0, 0, 0x00030005};  // three classes, room for one
  const Words tooSmall = {105, 0};
  struct Case {
    ClassNumber classNumber;
    Words words;
  };
  for (const Case& c : {Case{kUnlinkedClassWithMethodsClass, pastTheEnd}, Case{kMappedClass, tooSmall}}) {
    RAMReference object = world.NewObject(c.classNumber, 4 * uint32_t(c.words.size()));
    Store(object, c.words);
    EXPECT_EQ(Try([&] { Object_ObjectMap(object, map); }), iBadObjectFormat);
    EXPECT_EQ(Load(object, uint32_t(c.words.size())), c.words);
  }
  Object_ObjectMap(nilObject, map);
}

}  // namespace
