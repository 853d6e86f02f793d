// The leak finder over the object runtime: objects a cluster makes while
// checking runs are recorded, those taken away again are not, and the
// collector's garbage of the moment is told apart from what is referenced.
#include "Underpinnings/Debugging/LeakFinder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "OwnershipWorld.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Debugging/CallThroughLists.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/Destroying.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/Diagnostics/DebugMemoryChecks.h"
#include "Utilities/Diagnostics/DiagnosticsWorld.h"

// A root of the collector while a test lasts.
TAVEL_SYSTEM_GLOBAL constinit RAMReference gLeakTestRoot;

namespace {

using namespace ownership_world;
using W = OwnershipWorld;

class LeakFinderWorldTest : public ::testing::Test {
 protected:
  LeakFinderWorldTest() {
    BringupStage::SetSystemStage(SystemBringupStage::kFull);
    InstallDiagnosticsWorld();
    ClearDebugLog();
  }
  ~LeakFinderWorldTest() override {
    if (LeakFinding()) ToggleLeakFinder();
    UseLeakFinderWorld({});
    ForgetCallThroughLists();
    gLeakTestRoot = nilObject;
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    ClearDebugLog();
  }
  static std::string Log() {
    std::string bytes(SizeLog(), '\0');
    bytes.resize(ReadLog(0, uint32_t(bytes.size()), bytes.data()));
    return bytes;
  }
  static std::string Row(RAMReference object) {
    char line[80];
    std::snprintf(line, sizeof line, "%40s %6d bytes\n", "<debug names not available>",
                  int(Object_FlatSize(object)));
    return line;
  }
  OwnershipWorld w;
};

TEST_F(LeakFinderWorldTest, ReferencedObjectsAndGarbageMadeWhileCheckingAreReported) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build's clusters record nothing for the leak finder";
  RAMReference before = w.Node(1);
  ASSERT_TRUE(ToggleLeakFinder());
  RAMReference kept = w.Node(2);
  gLeakTestRoot = w.Node(3, kept);
  RAMReference garbage = w.Node(4);
  RAMReference gone = w.Node(5);
  Object_Destroy(gone);
  EXPECT_FALSE(ToggleLeakFinder());
  // Nothing was collected while checking ran.
  EXPECT_TRUE(W::Exists(garbage));
  const uint32_t keptBytes = Object_FlatSize(kept) + Object_FlatSize(gLeakTestRoot);
  EXPECT_EQ(Log(), "\n--- 2 transient non-garbage objects, for a total of " + std::to_string(keptBytes) +
                       " bytes\n" + Row(kept) + Row(gLeakTestRoot) + "--- 1 transient garbage object, " +
                       std::to_string(Object_FlatSize(garbage)) + " bytes\n" + Row(garbage) +
                       "--- end of leak checking allocation report\n\n");
  EXPECT_TRUE(W::Exists(before));
}

TEST_F(LeakFinderWorldTest, NonrelocatableBlocksOfTheMainHeapAreRecordedUntilDestroyed) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the device build's heap records nothing for the leak finder";
  ToggleLeakFinder();
  const RAMHeap heap = MainRAMHeap();
  const Address kept = heap.NewNonrelocatableBlock(40, 0, nilObject, ClassNumber(0));
  const Address freed = heap.NewNonrelocatableBlock(24, 0, nilObject, ClassNumber(0));
  ASSERT_FALSE(kept.IsNil());
  heap.DestroyNonrelocatableBlock(freed);
  ToggleLeakFinder();
  char row[80];
  std::snprintf(row, sizeof row, "%40s %6d bytes\n", "nonrelocatable block",
                int(NonrelocatableBlock::FromData(kept).LogicalLength()));
  const std::string summary =
      "--- 1 nonrelocatable block, " + std::to_string(NonrelocatableBlock::FromData(kept).LogicalLength()) + " bytes\n";
  EXPECT_EQ(Log(), "\n" + summary + row + "--- end of leak checking allocation report\n\n");
  heap.DestroyNonrelocatableBlock(kept);
}

TEST_F(LeakFinderWorldTest, ACallThroughListOfADestroyedObjectAnswersTwo) {
  MakeCallThroughLists();
  RAMReference node = w.Node(1);
  AddToCallThroughList(node.Value(), kInitOperationNumber);
  EXPECT_EQ(RemoveFromCallThroughList(node.Value(), kInitOperationNumber), 1u);
  AddToCallThroughList(node.Value(), kInitOperationNumber);
  Object_Destroy(node);
  EXPECT_EQ(RemoveFromCallThroughList(node.Value(), kInitOperationNumber), 2u);
}

TEST_F(LeakFinderWorldTest, ASafeCopyIntoAnObjectStaysInsideItsData) {
  RAMReference node = w.Node(1);
  const Address data = Locator::Of(node).BlockPointer();
  const uint32_t usable = MovableBlock::FromData(data).LogicalLength();
  const RAMReference source = w.Node(0x5A5A5A5A);
  const Address from = Locator::Of(source).BlockPointer();
  DebuggerOutputCapture host;
  // A count of 0: nothing, and the caller's location is dropped.
  NoteDebugMessageLocation("Caller.cpp", 4);
  EXPECT_EQ(DoDebugSafeCopyBytes(node, from, data, 0), nullptr);
  EXPECT_EQ(PendingDebugLocations(), 0u);
  // One byte past the data: nothing copied, the message answered.
  const uint32_t word = W::Get(node, usable - 4);
  NoteDebugMessageLocation("Caller.cpp", 5);
  const char* text = DoDebugSafeCopyBytes(node, from, data + 1, usable);
  ASSERT_NE(text, nullptr);
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "SafeCopyBytes(<debug names not available>, $%X, $%X, $%X) was about to clobber something",
                from.Value(), (data + 1).Value(), usable);
  EXPECT_STREQ(text, expected);
  EXPECT_EQ(W::Get(node, usable - 4), word);
  // Inside: copied.
  NoteDebugMessageLocation("Caller.cpp", 6);
  EXPECT_EQ(DoDebugSafeCopyBytes(node, from + kValue, data + kValue, 4), nullptr);
  EXPECT_EQ(W::Get(node, kValue), 0x5A5A5A5Au);
  EXPECT_EQ(PendingDebugLocations(), 0u);
}

TEST_F(LeakFinderWorldTest, MovingMemoryWhileItIsLockedIsReportedUnlessAMessageIsComposed) {
  DebuggerOutputCapture host;
  DoCouldMoveMemory();
  EXPECT_EQ(host.Output(), "");
  gBracketState.readBrackets = 1;
  DoCouldMoveMemory();
  EXPECT_TRUE(DebugLogContains("Operation which might move memory called while memory is locked"));
  EXPECT_EQ(host.Output(), "Operation which might move memory called while memory is locked\n");
  ClearDebugLog();
  {
    DebugChecksHeldOff composing;
    DoCouldMoveMemory();
  }
  gBracketState.readBrackets = 0;
  gBracketState.writeBracket = true;
  EXPECT_TRUE(DebugLogLines().empty());
  DoCouldMoveMemory();
  gBracketState.writeBracket = false;
  EXPECT_EQ(DebugLogLines().size(), 1u);
}

}  // namespace
