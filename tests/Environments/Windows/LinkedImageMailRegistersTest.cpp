// The mail's three registers as the linked image holds them: bound at the
// boot, empty until the mail package fills them, and the two of coders kept
// in ascending signed order of their precedences.
#include <gtest/gtest.h>

#include "Communications/MailFramework/PartDecoder.h"
#include "Communications/MailFramework/PartEncoder.h"
#include "SimulatorWorld.h"
#include "Underpinnings/Kernel/ListSupport.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/Kernel/SortedList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/ObjectClass.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "SystemNumbers.h"

namespace {

TEST(LinkedImageMailRegistersTest, TheBootBindsTheThreeEmptyRegistersOfTheMail) {
  SimulatorWorld world;
  PowerOnSimulatedDevice();
  ASSERT_EQ(BringupStage::SystemStage(), SystemBringupStage::kFull);
  for (RAMReference list : {iMIMEPartEncoders, iMIMEPartDecoders, iMIMETransferDecoders}) {
    ASSERT_FALSE(list.IsNil());
    EXPECT_EQ(list_support::CountOf(list), 0u);
  }
  EXPECT_EQ(Object_ClassNumberOfObject(iMIMETransferDecoders), kObjectListClass);
  const struct {
    RAMReference list;
    OperationNumber key;
  } sorted[] = {{iMIMEPartEncoders, kEncoderPrecedenceOperation}, {iMIMEPartDecoders, kDecoderPrecedenceOperation}};
  for (const auto& s : sorted) {
    EXPECT_EQ(Object_ClassNumberOfObject(s.list), kNumericalListClass);
    EXPECT_EQ(uint32_t(ObjectMethod(s.list.Value(), operation_SortKey)), s.key.Value());
    EXPECT_NE(ObjectMethod(s.list.Value(), operation_SignedCompare) & 0xFF, 0) << "precedences are signed";
    EXPECT_EQ(ObjectMethod(s.list.Value(), operation_ReverseOrder) & 0xFF, 0) << "lower first";
  }
}

}  // namespace
