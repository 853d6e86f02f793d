#include "Boot/DeviceIndependent/HardwareInitialization.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/ExceptionServer.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/Vault/Vault.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"

namespace {

TEST(HardwareInitializationTest, TheSlotsGetTheirCompletionRoutineTheirTopBitClearedAndProtectionIsSetUp) {
  ClassWorldFixture classes;
  classes.EnterLinkedSystemClasses();
  // Each intrinsic gets its own recording method, 1 or 2, so the recorded number tells which of
  // the two ran.
  IntrinsicList().SetEntry(kInitProtectionIntrinsic.Value(), TransitionVector{MethodCode<1>(), 0});
  IntrinsicList().SetEntry(kProtectConstantsIntrinsic.Value(), TransitionVector{MethodCode<2>(), 0});
  RAMReference server = classes.World().NewObject(ClassNumber(1), 8);
  iProtectionServer = server;
  ResetCardSlotStandIn();
  // The lower bits are set beside the top one, so finding exactly 0x0C05 afterwards shows that the
  // top bit alone was cleared.
  SetCardSlotStatusFlags(kCardSlotStatusTopBit | 0x0C05);
  // Empties the record, so that the two calls counted below come from the step under test.
  ClassWorldFixture::ClearCalls();

  Object_FinishHardwareInitialization(FourCharacterCode("POFF"));

  EXPECT_EQ(CardSlotStatusFlags(), 0x0C05u);
  ASSERT_EQ(CardSlotCompletionFunction(), &CardSlotCompletionProc);
  const auto& calls = ClassWorldFixture::Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, 1);  // InitProtection first
  EXPECT_EQ(calls[0].receiver, server.Value());
  EXPECT_EQ(calls[1].method, 2);  // then ProtectConstants
  EXPECT_EQ(calls[1].receiver, server.Value());

  iProtectionServer = nilObject;
  ResetCardSlotStandIn();
  ExceptionServer::Reset();
}

}  // namespace
