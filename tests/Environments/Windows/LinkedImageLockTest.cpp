// The lock in the booted linked image: its texts as the image holds them,
// and a lock of the image's class taking a new password through the keys.
#include <gtest/gtest.h>

#include <string>

#include "SystemNumbers.h"

#include "BuildingBlocks/Text/HasText.h"

#include "Environments/Windows/SimulatedDevice.h"
#include "Runtime/System/SystemServices.h"
#include "SimulatorWorld.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/TextServices.h"
#include "ViewSystem/Corridors/Lock.h"

namespace {

std::string Literal(RAMReference text) {
  char buffer[128] = {};
  CopyTextToLiteral(text, buffer, sizeof buffer);
  return buffer;
}

class LinkedImageLockTest : public ::testing::Test {
 protected:
  LinkedImageLockTest() { PowerOnSimulatedDevice(); }
  ~LinkedImageLockTest() override { PowerOffSimulatedDevice(); }

  SimulatorWorld world_;
};

TEST_F(LinkedImageLockTest, TheKeypadPromptsAndTheSecurityTextsReadAsTheyShould) {
  ASSERT_TRUE(Object_IsIndexical(iPasswordPrompts));
  ASSERT_TRUE(Object_IsIndexical(iPasswordText));
  const char* const prompts[] = {"Enter password:", "Enter old password:", "Enter new password:", "Confirm password:"};
  for (uint32_t line = 1; line <= 4; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Literal(CopyLineOfText(iPasswordPrompts, line)), prompts[line - 1]);
  }
  EXPECT_EQ(Literal(CopyLineOfText(iPasswordText, 4)), "Tap out the new password again to confirm it.");
  EXPECT_EQ(Literal(CopyLineOfText(iPasswordText, 8)),
            "Your password has been set. You will be asked to enter it each time you turn power on.");
}

// A lock with no keypad (the owner's lock before the settings give it one)
// takes a new password and its confirmation, and then is not empty.
TEST_F(LinkedImageLockTest, ALockOfTheImagesClassTakesANewPasswordByItsKeys) {
  const RAMReference lock = Object_NewTransient(kLockClass, 0);
  ASSERT_NE(ObjectMethod(lock.Value(), operation_Empty), 0u);
  ObjectMethod(lock.Value(), operation_SetNewPassword);
  for (char16_t key : std::u16string(u"12#12")) {
    const uint16_t k = uint16_t(key);
    EXPECT_NE(ObjectMethod(lock.Value(), operation_TypeKeys, Arguments(HostWord(&k), 1u)), 0u);
  }
  EXPECT_EQ(ObjectMethod(lock.Value(), operation_Empty), 0u);
  EXPECT_EQ(ObjectMethod(lock.Value(), operation_Mode), 0u);
  Object_Destroy(lock);
}

}  // namespace

namespace {

// The communicator's own lock is in the image, empty: the security check
// lets the owner in until a password is set.
TEST_F(LinkedImageLockTest, TheCommunicatorsOwnLockIsThereWithoutAPassword) {
  ASSERT_TRUE(Object_IsIndexical(iSystemLock));
  EXPECT_TRUE(Object_Implements(iSystemLock, kLockClass));
  EXPECT_NE(ObjectMethod(iSystemLock.Value(), operation_Empty), 0u);
  EXPECT_EQ(ObjectMethod(iSystemLock.Value(), operation_Mode), 0u);
}

}  // namespace
