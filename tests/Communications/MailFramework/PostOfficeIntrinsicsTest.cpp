#include "Communications/MailFramework/PostOfficeIntrinsics.h"

#include <gtest/gtest.h>

#include "ClassWorldFixture/ClassWorldFixture.h"
#include "Communications/MailFramework/PostOffice.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

TEST(PostOfficeIntrinsicsTest, EmergencyAbortAllIsReachedByItsNumberOnceEntered) {
  ClassWorldFixture world;
  world.EnterLinkedSystemClasses();
  // The runtime's own intrinsics leave the post office's out.
  EXPECT_EQ(IntrinsicList().Entry(0x23a).code, DispatcherCode::kMethodNotFound);
  DebuggerOutputCapture quiet;  // the missing method is reported to the debugger
  uint32_t before = PostOffice_EmergencyAbortCount();
  EXPECT_EQ(Intrinsic(kEmergencyAbortAllIntrinsic), 0u);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), before);

  EnterPostOfficeIntrinsics(IntrinsicList());
  EXPECT_EQ(Intrinsic(IntrinsicNumber(0x23a)), 0u);
  EXPECT_EQ(PostOffice_EmergencyAbortCount(), before + 1);
}

TEST(PostOfficeIntrinsicsTest, ATableTooShortForTheNumberIsLeftAsItIs) {
  ObjectWorldFixture world;
  // The table, too short for both numbers (0x135, 0x23a), then the words
  // that an entry past its end would overlap.
  Address at = Native::New(IntrinsicTable::SizeFor(0x100) + 8);
  ASSERT_FALSE(at.IsNil());
  IntrinsicTable shortTable(at);
  shortTable.Init(0x100, 0);
  Address after = at + IntrinsicTable::SizeFor(0x100);
  Board::Store32(after, 0x5A5A5A5A);
  Board::Store32(after + 4, 0x5A5A5A5A);
  EnterPostOfficeIntrinsics(shortTable);
  EXPECT_EQ(shortTable.Count(), 0x100u);
  for (uint32_t n = 1; n <= 0x100; ++n) EXPECT_EQ(shortTable.Entry(n).code, DispatcherCode::kMethodNotFound) << n;
  EXPECT_EQ(Board::Load32(after), 0x5A5A5A5Au);
  EXPECT_EQ(Board::Load32(after + 4), 0x5A5A5A5Au);
}

}  // namespace
