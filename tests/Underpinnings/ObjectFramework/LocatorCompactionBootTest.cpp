// Locator compaction over the linked image's system after a warm boot:
// main RAM taken over with free locators in its pages ends with fewer
// locator pages, every kept object found again under the references that
// name it, and no failed check.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "BootChangesWorld.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"

namespace boot_changes {
namespace {

using LocatorCompactionBootTest = BootChangesTest;

constexpr uint32_t kChildren = 150;

uint32_t Count(RAMReference list) { return uint32_t(ObjectMethod(list.Value(), kCountOperation)); }

// The only list of main RAM with `count` elements, all lists themselves.
RAMReference FindRoot(uint32_t count) {
  RAMReference found;
  uint32_t matches = 0;
  LocatorPageDirectory directory = DirectoryOf(MainRAMHeap());
  for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
    if (directory.PageDirectoryEntryFromIndex(page).Cluster().IsNil()) continue;
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
      if (locator.Kind() != Locator::kFastDispatchedRAM ||
          (locator.FlagsAndClass() & Locator::classMask) != kObjectListClass.Value() ||
          Count(locator.Reference()) != count)
        continue;
      std::vector<RAMReference> elements = Elements(locator.Reference());
      bool lists = true;
      for (RAMReference element : elements)
        lists = lists && (Locator::Of(element).FlagsAndClass() & Locator::classMask) == kObjectListClass.Value();
      if (!lists) continue;
      found = locator.Reference();
      ++matches;
    }
  }
  EXPECT_EQ(matches, 1u);
  return found;
}

TEST_F(LocatorCompactionBootTest, TheCompactionAfterAWarmBootPacksMainRAMsLocatorsAndEveryKeptObjectIsFoundUnderItsReferences) {
  world.harness.PowerOn();
  // Children in a root list, each naming the two made before it; then every
  // third one removed, leaving free locators between the others'.
  std::vector<RAMReference> children;
  for (uint32_t i = 0; i < kChildren; ++i) {
    std::vector<RAMReference> named;
    for (uint32_t back = 1; back <= 2 && back <= i; ++back) named.push_back(children[i - back]);
    children.push_back(KeptList(named));
  }
  RAMReference root = KeptList(children);
  Commit(VolumeCluster());
  std::vector<bool> kept(kChildren, true);
  for (uint32_t i = 1; i < kChildren; i += 3) {
    ObjectMethod(root.Value(), kRemoveOperation, Arguments(children[i].Value()));
    for (uint32_t later : {i + 1, i + 2})
      if (later < kChildren) ObjectMethod(children[later].Value(), kRemoveOperation, Arguments(children[i].Value()));
    ObjectMethod(VolumeCluster().Value(), kRemoveObjectOperation, Arguments(children[i].Value()));
    kept[i] = false;
  }
  Commit(VolumeCluster());
  uint32_t live = 0;
  for (bool k : kept) live += k ? 1 : 0;
  ASSERT_EQ(Count(root), live);
  const uint32_t pagesBefore = DirectoryOf(MainRAMHeap()).NumLocatorPages();

  ShutDownInOrder(kPowerOffShutdown);
  const FailedChecksSince checks;
  ASSERT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
  ExpectBootedSoundly();
  // The compaction over the booted system, where the warm boot ends.
  CompactLocators();
  ClearDebugLog();
  EXPECT_EQ(MainRAMHeap().CheckConsistency(kHeapCheckLevel), 0u) << Joined(DebugLogLines());
  checks.ExpectNone();
  EXPECT_LT(DirectoryOf(MainRAMHeap()).NumLocatorPages(), pagesBefore);

  // The root and its children by position: each child names the kept ones
  // of the two before it, under their references now.
  RAMReference found = FindRoot(live);
  ASSERT_FALSE(found.IsNil());
  std::vector<RAMReference> now = Elements(found);
  std::vector<int32_t> positions(kChildren, -1);
  for (uint32_t i = 0, p = 0; i < kChildren; ++i)
    if (kept[i]) positions[i] = int32_t(p++);
  for (uint32_t i = 0; i < kChildren; ++i) {
    if (!kept[i]) continue;
    SCOPED_TRACE(i);
    std::vector<RAMReference> expected;
    for (uint32_t back = 1; back <= 2 && back <= i; ++back)
      if (kept[i - back]) expected.push_back(now[uint32_t(positions[i - back])]);
    EXPECT_EQ(Elements(now[uint32_t(positions[i])]), expected);
  }
}

}  // namespace
}  // namespace boot_changes
