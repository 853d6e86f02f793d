// What one boot of the core leaves in its globals is gone after a restart:
// a collector held off, a heap operation cut off half way, the indexicals
// the boot set. Simulated RAM is not touched by the restart.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <vector>

#include "Boot/PlatformSpecification.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SystemGlobals.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/MemoryManager/HeapCheck.h"
#include "Underpinnings/ObjectFramework/BlockCluster.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"
#include "Underpinnings/ObjectFramework/ObjectNames.h"
#include "Underpinnings/ObjectFramework/RootClassDefaults.h"

namespace {

TEST(SystemGlobalsRestartTest, ARestartForgetsWhatTheBootBeforeItLeft) {
  const RAMReference object(0x01000004);
  struct Case {
    const char* what;
    std::function<void()> leave;
    std::function<bool()> forgotten;
  };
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
  for (const Case& c : cases) {
    c.leave();
    ASSERT_FALSE(c.forgotten()) << c.what;
    Board::RebuildSystemGlobals();
    EXPECT_TRUE(c.forgotten()) << c.what;
  }
}

}  // namespace
