// What one boot of the core leaves in its globals is gone after a restart:
// a collector held off, a heap operation cut off half way, the indexicals
// the boot set. Simulated RAM is not touched by the restart. A test's object
// world starts and ends with the same restart, which is why the worlds built
// on it never clear these globals themselves.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "ObjectWorldFixture/ObjectWorldFixture.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/DispatchEpoch.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/FieldFlavors.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/Observing.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

struct Case {
  const char* what;
  std::function<void()> leave;
  std::function<bool()> forgotten;
};

// What a boot (or a test) may leave behind, and how to see it is gone.
std::vector<Case> LeftBehind() {
  const RAMReference object(0x01000004);
  std::vector<Case> cases = {
      {"the collector held off twice", [] { DisableGarbageCollection(), DisableGarbageCollection(); },
       [] { return !GarbageCollectionDisabled(); }},
      {"housekeeping postponed", [] { PostponeHousekeeping(); }, [] { return !gcPostponementRequested; }},
      {"transient clusters counted as deleted", [] { numRecentlyDeletedTransient = 7; },
       [] { return numRecentlyDeletedTransient == 0; }},
      {"the lists' failures", [=] { iCannotFindIndex = iCannotFindElement = object; },
       [] { return iCannotFindIndex.IsNil() && iCannotFindElement.IsNil(); }},
      {"the class descriptions",
       [=] { iClassesWithDescriptions = iSingularClassDescriptions = iPluralClassDescriptions = object; },
       [] {
         return iClassesWithDescriptions.IsNil() && iSingularClassDescriptions.IsNil() &&
                iPluralClassDescriptions.IsNil();
       }},
      {"the class images", [=] { iClassesWithSmallImages = iSmallImagesForClasses = iGenericObjectIcon = object; },
       [] { return iClassesWithSmallImages.IsNil() && iSmallImagesForClasses.IsNil() && iGenericObjectIcon.IsNil(); }},
      {"a frozen package's holes being fixed", [] { gFixingPackageHoles = true; }, [] { return !gFixingPackageHoles; }},
      {"the unnamed choice's text", [=] { iUnnamedChoiceText = object; }, [] { return iUnnamedChoiceText.IsNil(); }},
      {"the clock's rollovers", [] { clockRolloverCount = 3; }, [] { return clockRolloverCount == 0; }},
      {"an open field bracket", [] { gBracketState = {.readBrackets = 2, .writeBracket = true}; },
       [] { return gBracketState.readBrackets == 0 && !gBracketState.writeBracket; }},
      {"the change notices counted", [=] { gChangeNotices = {.count = 4, .lastObject = object}; },
       [] { return gChangeNotices.count == 0 && gChangeNotices.lastObject.IsNil(); }},
      {"the dispatcher record", [] { DispatcherRecord() = {.operationSelector = 0x120, .startingClass = 7}; },
       [] { return DispatcherRecord().operationSelector == 0 && DispatcherRecord().startingClass == 0; }},
  };
  // A heap operation that never returns, as a power loss leaves it on a
  // stack nobody unwinds: its scope is never destroyed. The device build
  // keeps no count of heap operations.
  if constexpr (kSimulatorBuild) {
    cases.push_back({"a heap operation in progress",
                     [] {
                       // A heap record of zeros asks for no checks.
                       Board::AddressSpace::Clear(Board::kMainRAM);
                       alignas(HeapCheckScope) static unsigned char room[sizeof(HeapCheckScope)];
                       new (room) HeapCheckScope(RAMHeap(Board::kMainRAM.base));
                     },
                     [] { return !HeapCheckScope::InHeapOperation(); }});
  }
  return cases;
}

TEST(SystemGlobalsRestartTest, ARestartForgetsWhatTheBootBeforeItLeft) {
  for (const Case& c : LeftBehind()) {
    c.leave();
    ASSERT_FALSE(c.forgotten()) << c.what;
    Board::RebuildSystemGlobals();
    EXPECT_TRUE(c.forgotten()) << c.what;
  }
}

// The dispatch epoch is not taken back: sites filled before the restart
// hold it, and only an epoch they have not seen empties them.
TEST(SystemGlobalsRestartTest, ARestartKeepsTheDispatchEpoch) {
  AdvanceDispatchEpoch();
  const uint64_t epoch = DispatchEpoch();
  ASSERT_NE(epoch, 0u);
  Board::RebuildSystemGlobals();
  EXPECT_EQ(DispatchEpoch(), epoch);
}

TEST(SystemGlobalsRestartTest, AnObjectWorldStartsAndEndsWithWhatARestartLeaves) {
  for (const Case& c : LeftBehind()) {
    c.leave();
    {
      ObjectWorldFixture world;
      EXPECT_TRUE(c.forgotten()) << c.what << ", left before the world";
      c.leave();
    }
    EXPECT_TRUE(c.forgotten()) << c.what << ", left inside the world";
  }
}

}  // namespace
