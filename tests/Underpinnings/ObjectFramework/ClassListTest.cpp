/*
 * Checks the class list: the walks that send a class operation to installed classes, the lookups
 * by number, and the pointers that follow the lists' memory blocks. The fixture installs a few
 * classes with gaps between their numbers and gives only some of them the class methods the walks
 * look for. Recorded calls then show which classes a walk reached and in which order.
 */
#include "Underpinnings/ObjectFramework/ClassList.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectGlobals.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

class ClassListTest : public ::testing::Test {
 protected:
  // Resetting sends 0x17, which classes 3 and 9 have, and reinitializing sends 0x16, which only
  // class 3 has. Class 4 has neither, so a walk must pass over it, as over the unused numbers 5 to
  // 8.
  void SetUp() override {
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(3), {.precedence = {1}, .classOperations = {NativeEntry(0x16, MethodCode<1>()),
                                                                              NativeEntry(0x17, MethodCode<2>())}});
    world.DefineClass(ClassNumber(4), {.precedence = {1}});
    world.DefineClass(ClassNumber(9), {.precedence = {1}, .classOperations = {NativeEntry(0x17, MethodCode<3>())}});
    ClassWorldFixture::ClearCalls();
  }
  // Pairs the tag given to MethodCode with the receiver, which for a class method is the class
  // number: {2, 3} is MethodCode<2> run on class 3.
  std::vector<std::pair<int, ArgumentWord>> Runs() {
    std::vector<std::pair<int, ArgumentWord>> runs;
    for (const RecordedCall& call : ClassWorldFixture::Calls()) runs.emplace_back(call.method, call.receiver);
    return runs;
  }
  ClassWorldFixture world;
};

TEST_F(ClassListTest, TheWalksDispatchOnClassesThatHaveTheClassMethod) {
  ClassList_ResetEachClass();
  EXPECT_EQ(Runs(), (std::vector<std::pair<int, ArgumentWord>>{{2, 3}, {3, 9}}));
  ClassWorldFixture::ClearCalls();
  // The argument bounds the walk: class 9 also has the method but lies beyond 4, so it must not
  // run.
  ClassList_ResetEachSystemClass(4);
  EXPECT_EQ(Runs(), (std::vector<std::pair<int, ArgumentWord>>{{2, 3}}));
  ClassWorldFixture::ClearCalls();
  ClassList_ReinitializeEachSystemClass(100);  // stops at the end of the list
  EXPECT_EQ(Runs(), (std::vector<std::pair<int, ArgumentWord>>{{1, 3}}));
}

TEST_F(ClassListTest, LookupsAndReadiness) {
  EXPECT_TRUE(ClassReadyForDispatching(ClassNumber(3)));
  EXPECT_FALSE(ClassReadyForDispatching(ClassNumber(0)));
  // 5 is a gap within the list and 10 lies just past its last class, 9. Both must answer false
  // without a failure, unlike the pointer lookup below.
  EXPECT_FALSE(ClassReadyForDispatching(ClassNumber(5)));
  EXPECT_FALSE(ClassReadyForDispatching(ClassNumber(10)));
  EXPECT_FALSE(ClassPointerFromClassList(ClassNumber(3)).IsNil());
  for (uint32_t n : {5u, 10u, 0xFFFFFu}) {
    EXPECT_EQ(Try([&] {
                ClassPointerFromClassList(ClassNumber(n));
                // Reached only when the lookup returns, which would mean that a missing class went
                // unnoticed.
                ADD_FAILURE() << n;
              }),
              iClassNotInstalled);
  }
}

TEST_F(ClassListTest, MovingTheListsBlocksMovesTheirPointers) {
  Address classes = classListPtr, direct = directDispatchObjectListPtr;
  // Only the distance between the two addresses counts: +0x40 here and -8 for the dispatch list.
  // The blocks themselves stay where they are.
  ClassList_MoveMemoryBlock(Address(0x01000100), Address(0x01000140));
  DirectDispatchList_MoveMemoryBlock(Address(0x01000200), Address(0x010001F8));
  EXPECT_EQ(classListPtr, classes + 0x40);
  EXPECT_EQ(directDispatchObjectListPtr, direct - 8);
  // The setup routines find the pointers again from the blocks, so they undo the shifts and
  // restore the starting values.
  SetupClassListPointer();
  SetupDirectDispatchObjectListPointer();
  EXPECT_EQ(classListPtr, classes);
  EXPECT_EQ(directDispatchObjectListPtr, direct);
}

}  // namespace
