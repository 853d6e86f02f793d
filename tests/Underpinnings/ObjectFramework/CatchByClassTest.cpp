/*
 * Checks that a try frame can name a class and take just the failures whose exception object
 * belongs to it or to a subclass. The fixture builds a small tree of exception classes with an
 * object of four of them, and the tests raise those objects inside nested frames to see which
 * frame answers. A frame that catches returns the exception; one that is passed by, or whose body
 * completes, leaves nilObject. The frame count must be back to its earlier value after each round.
 */
#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "ObjectWorldFixture/SystemExceptions.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/TryStack.h"

namespace {

// Exception classes with real class objects: 620 and its subclass 621, an
// unrelated 630, and 622, a subclass of the out-of-memory class 609.
class CatchByClassTest : public ::testing::Test {
 protected:
  CatchByClassTest() {
    world.DefineClass(ClassNumber(1), {});
    world.DefineClass(ClassNumber(620), {.precedence = {1}});
    world.DefineClass(ClassNumber(621), {.precedence = {620, 1}});
    world.DefineClass(ClassNumber(630), {.precedence = {1}});
    // Class 622 names this class by its literal number 609 in its precedence, so the constant and
    // the literal must agree.
    world.DefineClass(kOutOfMemoryExceptionClass, {.precedence = {1}});
    world.DefineClass(ClassNumber(622), {.precedence = {609, 1}});
    general = world.World().NewObject(ClassNumber(620), 8);
    special = world.World().NewObject(ClassNumber(621), 8);
    unrelated = world.World().NewObject(ClassNumber(630), 8);
    memory = world.World().NewObject(ClassNumber(622), 8);
  }
  // The body runs before the members are destroyed, so the board restarts while the class world
  // still exists.
  ~CatchByClassTest() override { Board::RestartBoard(); }

  ClassWorldFixture world;
  RAMReference general, special, unrelated, memory;
};

TEST_F(CatchByClassTest, AFrameForAClassCatchesFailuresOfItsSubclasses) {
  struct Case {
    const char* name;
    uint32_t frameClass;
    RAMReference* exception;
    bool caughtByClassFrame;
  };
  const Case cases[] = {
      {"the class itself", 620, &general, true},  {"a subclass", 620, &special, true},
      {"a superclass", 621, &general, false},     {"an unrelated class", 620, &unrelated, false},
      {"class 0 takes all", 0, &unrelated, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RAMReference inner = nilObject;
    // The outer frame takes whatever the inner one lets by. In that case the assignment to inner
    // is skipped and it keeps nilObject: with frame class 621 and an exception of class 620, inner
    // stays nil and outer is the exception.
    RAMReference outer = Try([&] { inner = CatchByClass(ClassNumber(c.frameClass), [&] { Fail(*c.exception); }); });
    EXPECT_EQ(inner, c.caughtByClassFrame ? *c.exception : nilObject);
    EXPECT_EQ(outer, c.caughtByClassFrame ? nilObject : *c.exception);
    EXPECT_EQ(OpenTryFrameCount(), 0u);
  }
  // A warning of a subclass passes the class frame by and returns.
  bool returned = false;
  EXPECT_EQ(CatchByClass(ClassNumber(620), [&] {
              Warn(special);
              returned = true;
            }),
            nilObject);
  EXPECT_TRUE(returned);
}

TEST_F(CatchByClassTest, AnExceptionOfASubclassOfTheOutOfMemoryClassIsOneToo) {
  // 622 lists 609 in its precedence, which is enough; the exception need not be
  // iCannotAllocateMemory itself.
  EXPECT_TRUE(IsOutOfMemoryException(memory));
  EXPECT_TRUE(IsOutOfMemoryException(iCannotAllocateMemory));
  EXPECT_FALSE(IsOutOfMemoryException(special));
  // Uncaught at the boot, it is recorded and the system restarts.
  EXPECT_EQ(Board::RunUntilStopped([&] { Fail(memory); }), Board::BoardStop::kWarmReset);
  EXPECT_EQ(mostRecentUncaughtException, memory);
}

TEST_F(CatchByClassTest, ImplementsAndClassInstalledTurnsAMissingClassIntoFalse) {
  RAMReference orphan = world.World().NewObject(ClassNumber(700), 8);  // no class 700
  // Inside an outer frame for the same exception the inner catch still
  // answers, and the outer frame stays open and untouched.
  RAMReference outer = CatchException(iClassNotInstalled, [&] {
    EXPECT_FALSE(Object_ImplementsAndClassInstalled(orphan, ClassNumber(1)));
    EXPECT_EQ(OpenTryFrameCount(), 1u);
    EXPECT_TRUE(Object_ImplementsAndClassInstalled(special, ClassNumber(620)));
    // Class 630 is installed, so this false comes from the precedence of 621, which holds 620 and
    // 1 but not 630.
    EXPECT_FALSE(Object_ImplementsAndClassInstalled(special, ClassNumber(630)));
  });
  EXPECT_EQ(outer, nilObject);
  // The query must leave this flag off on both paths, the missing class and the ordinary answers.
  EXPECT_FALSE(gFailIfClassNotInstalled);
  EXPECT_EQ(OpenTryFrameCount(), 0u);
}

}  // namespace
