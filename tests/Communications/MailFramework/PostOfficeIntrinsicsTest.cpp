#include "Communications/MailFramework/PostOfficeIntrinsics.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"

namespace {

TEST(PostOfficeIntrinsicsTest, EmergencyAbortAllIsReachedByItsNumberOnceEntered) {
  ClassWorldFixture world;
  world.EnterSystemClasses();
  // The runtime's own intrinsics leave the post office's out.
  EXPECT_EQ(intrinsicListPtr->entries[0x23a].code, DispatcherCode::kMethodNotFound);
  DebuggerOutputCapture quiet;  // the missing method is reported to the debugger
  uint32_t before = PostOffice_EmergencyAbortCount();
  EXPECT_EQ(Intrinsic(kEmergencyAbortAllIntrinsic), 0u);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), before);

  EnterPostOfficeIntrinsics(*intrinsicListPtr);
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x23a)), 0u);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), before + 1);
}

TEST(PostOfficeIntrinsicsTest, ATableTooShortForTheNumberIsLeftAsItIs) {
  IntrinsicList shortTable;
  shortTable.count = 0x200;
  shortTable.entries.assign(shortTable.count + 1, TransitionVector{DispatcherCode::kMethodNotFound, 0});
  EnterPostOfficeIntrinsics(shortTable);
  EXPECT_EQ(shortTable.entries.size(), 0x201u);
  for (const TransitionVector& entry : shortTable.entries) EXPECT_EQ(entry.code, DispatcherCode::kMethodNotFound);
}

}  // namespace
