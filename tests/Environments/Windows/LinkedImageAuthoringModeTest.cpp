// The user and authoring levels on the booted linked image: every view
// answers the system's level, a plain view takes a new level and changes
// nothing, an object that is no view is at the user level, and the views
// that follow the level (the command window) still keep their own.
#include <gtest/gtest.h>

#include <vector>

#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "SystemNumbers.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/ObjectCreation.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/ObjectSize.h"
#include "ViewSystem/ControlBar/CommandWindow.h"
#include "ViewSystem/Scenes/SceneAdditions.h"
#include "ViewSystem/ViewFramework/HasLineStyleAttribute.h"
#include "ViewSystem/ViewFramework/Viewable.h"

namespace {

uint32_t Send(RAMReference object, OperationNumber operation, const ArgumentWords& a = Arguments()) {
  return uint32_t(ObjectMethod(object.Value(), operation, a));
}
// The answer is a boolean in the low byte of the result word, so the bits above it are masked off
// before the test.
bool Level(RAMReference object) { return (Send(object, operation_AuthoringMode) & 0xFF) != 0; }

// Takes a snapshot of an object's fields, byte by byte out of the simulated memory, for as many
// bytes as the object says it has. The address is looked up anew on each call and not kept, so two
// snapshots compare contents only.
std::vector<uint8_t> Bytes(RAMReference object) {
  const Address fields = PeekFlavor(object);
  std::vector<uint8_t> bytes(Object_ObjectSize(object));
  for (uint32_t i = 0; i < bytes.size(); ++i) bytes[i] = Board::Load8(fields + i);
  return bytes;
}

class LinkedImageAuthoringModeTest : public ::testing::Test {
 protected:
  LinkedImageAuthoringModeTest() { PowerOnSimulatedDevice(); }
  // The level is put back to 0 while the device still runs, since the send needs a live system
  // object; the first test, for one, leaves it at 1. The nil check lets the teardown pass when
  // there is no system object to send to.
  ~LinkedImageAuthoringModeTest() override {
    if (!iSystem.IsNil()) Send(iSystem, operation_SetAuthoringMode, Arguments(0u));
    PowerOffSimulatedDevice();
  }
  static RAMReference NewView() {
    // The zero word stands where a container's reference would go, so the view belongs to nothing
    // and can only get its level from the system. The record is a local passed by address and has
    // to outlive the creation call.
    const NewViewableParameters parameters{0, {0, 0}};
    return Object_NewTransient(kViewableClass, HostWord(&parameters));
  }

  SimulatorWorld world_;
};

TEST_F(LinkedImageAuthoringModeTest, AViewAnswersTheSystemsLevelAndAnyOtherObjectTheUserLevel) {
  ASSERT_FALSE(iSystem.IsNil());
  const RAMReference view = NewView();
  const RAMReference style = Object_NewTransient(kLineStyleObjectClass, 0);
  // Going 1, 0, 1 makes the views follow the level up, down and up again, so an answer remembered
  // from an earlier round would fail.
  for (const uint32_t level : {1u, 0u, 1u}) {
    SCOPED_TRACE(level);
    Send(iSystem, operation_SetAuthoringMode, Arguments(level));
    ASSERT_EQ(Level(iSystem), level != 0);
    EXPECT_EQ(Level(view), level != 0);
    if (!iScreen.IsNil()) {
      EXPECT_EQ(Level(iScreen), level != 0);
    }
    EXPECT_FALSE(Level(style)) << "not a view";
  }
}

TEST_F(LinkedImageAuthoringModeTest, APlainViewTakesANewLevelAndChangesNothing) {
  const RAMReference view = NewView();
  const RAMReference style = Object_NewTransient(kLineStyleObjectClass, 0);
  for (const uint32_t level : {1u, 0u}) {
    SCOPED_TRACE(level);
    // Both snapshots are taken again in each round, so every send is compared with the state just
    // before it.
    const std::vector<uint8_t> viewBefore = Bytes(view), styleBefore = Bytes(style);
    Send(view, operation_SetAuthoringMode, Arguments(level));
    Send(style, operation_SetAuthoringMode, Arguments(level));
    EXPECT_EQ(Bytes(view), viewBefore);
    EXPECT_EQ(Bytes(style), styleBefore);
    // No one has told the system a new level here, so it stays at 0, and the view answers 0 even
    // right after it was sent 1.
    EXPECT_FALSE(Level(iSystem)) << "the system's level is the system's own";
    EXPECT_FALSE(Level(view));
  }
}

TEST_F(LinkedImageAuthoringModeTest, TheCommandWindowStillKeepsItsOwnLevel) {
  ASSERT_FALSE(iCommandWindow.IsNil());
  const RAMReference window = Object_DirectID(iCommandWindow);
  Send(window, operation_SetAuthoringMode, Arguments(1u));
  // This reads the level the window stores itself, while Level below sends the general question;
  // after the same send the two differ, 1 against 0.
  EXPECT_TRUE(CommandWindow_AuthoringMode(window));
  EXPECT_FALSE(Level(iSystem));
  // Asked as a view, the window answers the system's level.
  EXPECT_FALSE(Level(window));
  Send(window, operation_SetAuthoringMode, Arguments(0u));
  EXPECT_FALSE(CommandWindow_AuthoringMode(window));
}

}  // namespace
