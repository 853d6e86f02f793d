// Locator compaction reset at each of its named points, at each pass in
// turn, on the linked image's system with free locators between its kept
// objects. The reset ends the running system; the boot after it (the real
// one: the early recovery where main RAM's heap is attached, the late one
// once the volume proxies exist) must finish the run, with every kept
// object found again under the references that name it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BootChangesWorld.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Platform/Board/ResetPoint.h"
#include "Underpinnings/MemoryManager/LocatorCompaction.h"
#include "Underpinnings/MemoryManager/LocatorCompactionAtBoot.h"
#include "Underpinnings/MemoryManager/LocatorCompactionRenumbering.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/ObjectFramework/DynamicInterchangeTable.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/Volumes/SimpleVolumeProxy.h"
#include "Underpinnings/Volumes/VolumeIntegration.h"

namespace boot_changes {
namespace {

constexpr uint32_t kChildren = 120;

uint32_t ClassOf(Locator locator) { return locator.FlagsAndClass() & Locator::classMask; }

// The words of an object list's elements, read from its block (nothing is
// sent: a marked element must be seen, not followed).
std::vector<uint32_t> RawElements(RAMReference list) {
  BlockExtraList extra = ExtraListOfBlock(list);
  std::vector<uint32_t> words;
  for (uint32_t i = 0; i < extra.count; ++i) words.push_back(Board::Load32(extra.first + 4 * i));
  return words;
}

// A reference leads to an object: a RAM reference whose locator is in use.
bool NamesAnObject(uint32_t value) {
  if ((value & 0x80000007) != 4) return false;
  Locator::ObjectKind kind = Locator::Of(RAMReference(value)).Kind();
  return kind == Locator::kFastDispatchedRAM || kind == Locator::kFastDispatchedROM || kind == Locator::kIndirect;
}

// The kept lists: children each naming the two made before it, in a root
// list; every third one removed, leaving free locators between the others'.
struct Scattered {
  std::vector<bool> kept;
  uint32_t live = 0;
};

class LocatorCompactionResetBootTest : public BootChangesTest {
 protected:
  static void SetUpTestSuite() {
    RegisterLocatorCompactionResetPoints();
    AllocatingLocatorPagesResetPoint();
  }

  // A warm boot first: only a heap taken over has the record in its
  // volume's header that a run keeps its state in.
  void WarmBootTakingMainRAMOver() {
    world.harness.PowerOn();
    ShutDownInOrder(kPowerOffShutdown);
    EXPECT_EQ(world.harness.Run(&WarmReset), Board::BoardStop::kWarmReset);
  }

  // The scattered lists in the volume cluster given, committed.
  static Scattered MakeScatteredListsIn(RAMReference cluster) {
    auto list = [&](const std::vector<RAMReference>& elements) {
      RAMReference made = Object_NewNear(kObjectListClass, cluster, 0);
      for (RAMReference element : elements) ObjectMethod(made.Value(), kAddUniqueOperation, Arguments(element.Value()));
      return made;
    };
    std::vector<RAMReference> children;
    for (uint32_t i = 0; i < kChildren; ++i) {
      std::vector<RAMReference> named;
      for (uint32_t back = 1; back <= 2 && back <= i; ++back) named.push_back(children[i - back]);
      children.push_back(list(named));
    }
    RAMReference root = list(children);
    Commit(cluster);
    Scattered made{std::vector<bool>(kChildren, true), 0};
    for (uint32_t i = 1; i < kChildren; i += 3) {
      ObjectMethod(root.Value(), kRemoveOperation, Arguments(children[i].Value()));
      for (uint32_t later : {i + 1, i + 2})
        if (later < kChildren) ObjectMethod(children[later].Value(), kRemoveOperation, Arguments(children[i].Value()));
      ObjectMethod(cluster.Value(), kRemoveObjectOperation, Arguments(children[i].Value()));
      made.kept[i] = false;
    }
    Commit(cluster);
    for (bool k : made.kept) made.live += k ? 1 : 0;
    return made;
  }

  Scattered MakeScatteredLists() {
    WarmBootTakingMainRAMOver();
    Scattered made = MakeScatteredListsIn(VolumeCluster());
    // The next boot takes main RAM over.
    ShutDownInOrder(kPowerOffShutdown);
    return made;
  }

  static LocatorCompactionInfo MainRecord() {
    return LocatorCompactionInfo(MainRAMHeap().GetLocatorCompactionInfoInVolumeHeader());
  }

  // The only list of the heap with `count` elements, all lists themselves.
  static RAMReference FindRoot(uint32_t count, RAMHeap heap = MainRAMHeap()) {
    RAMReference found;
    uint32_t matches = 0;
    LocatorPageDirectory directory = DirectoryOf(heap);
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      if (directory.PageDirectoryEntryFromIndex(page).Cluster().IsNil()) continue;
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() != Locator::kFastDispatchedRAM || ClassOf(locator) != kObjectListClass.Value()) continue;
        std::vector<uint32_t> elements = RawElements(locator.Reference());
        if (elements.size() != count) continue;
        bool lists = true;
        for (uint32_t element : elements)
          lists = lists && NamesAnObject(element) && ClassOf(Locator::Of(RAMReference(element))) == kObjectListClass.Value();
        if (!lists) continue;
        found = locator.Reference();
        ++matches;
      }
    }
    EXPECT_EQ(matches, 1u);
    return found;
  }

  // Every kept child names the kept ones of the two before it, as the
  // root's elements by position.
  static void ExpectEveryListNamesItsObjects(const Scattered& made, RAMHeap heap = MainRAMHeap()) {
    RAMReference root = FindRoot(made.live, heap);
    ASSERT_FALSE(root.IsNil());
    std::vector<uint32_t> now = RawElements(root);
    std::vector<int32_t> positions(kChildren, -1);
    for (uint32_t i = 0, p = 0; i < kChildren; ++i)
      if (made.kept[i]) positions[i] = int32_t(p++);
    for (uint32_t i = 0; i < kChildren; ++i) {
      if (!made.kept[i]) continue;
      std::vector<uint32_t> expected;
      for (uint32_t back = 1; back <= 2 && back <= i; ++back)
        if (made.kept[i - back]) expected.push_back(now[uint32_t(positions[i - back])]);
      EXPECT_EQ(RawElements(RAMReference(now[uint32_t(positions[i])])), expected) << "child " << i;
    }
  }

  // Nothing marked is left where the marking reaches: the pages' clusters,
  // the indirect locators' data, the lists' elements; and every element
  // still leads to an object.
  static void ExpectNothingMarked(RAMHeap heap = MainRAMHeap()) {
    LocatorPageDirectory directory = DirectoryOf(heap);
    uint32_t marked = 0, dangling = 0;
    for (int32_t page = 0; page < int32_t(directory.NumLocatorPages()); ++page) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      if (entry.Cluster().IsNil()) continue;
      marked += IsMarkedReference(entry.Cluster().Value()) ? 1 : 0;
      for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
        Locator locator = directory.LocatorFromPageIndex(page).LocatorAt(slot);
        if (locator.Kind() == Locator::kIndirect) marked += IsMarkedReference(locator.Data()) ? 1 : 0;
        if (locator.Kind() != Locator::kFastDispatchedRAM || ClassOf(locator) != kObjectListClass.Value()) continue;
        for (uint32_t element : RawElements(locator.Reference())) {
          marked += IsMarkedReference(element) ? 1 : 0;
          dangling += element != 0 && (element & 0x80000000) == 0 && !NamesAnObject(element) ? 1 : 0;
        }
      }
    }
    EXPECT_EQ(marked, 0u) << "marked references left";
    EXPECT_EQ(dangling, 0u) << "list elements naming no object";
    VolumeRoster roster(heap.VolumeRoster());
    ASSERT_FALSE(roster.IsNil());
    EXPECT_FALSE(IsMarkedReference(roster.Container().Value()));
    EXPECT_FALSE(IsMarkedReference(roster.VolumeCluster().Value()));
  }

  // The pages as a finished run leaves them: each chain goes on at the next
  // index (an immovable page's may go on at the first movable one), and the
  // array ends with its last used page.
  static void ExpectPagesLaidOut(bool arrayCut, RAMHeap heap = MainRAMHeap()) {
    LocatorPageDirectory directory = DirectoryOf(heap);
    const int32_t count = int32_t(directory.NumLocatorPages());
    ASSERT_GT(count, 0);
    for (int32_t page = 0; page < count; ++page) {
      PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(page);
      int32_t next = entry.NextClusterPageIndex();
      bool intoMovable = next > page && next < count && entry.Immovable() &&
                         !directory.PageDirectoryEntryFromIndex(next).Immovable();
      EXPECT_TRUE(next == nullPageIndex || next == page + 1 || intoMovable)
          << "page " << page << " is followed by " << next;
    }
    if (arrayCut) {
      EXPECT_FALSE(directory.PageDirectoryEntryFromIndex(count - 1).Cluster().IsNil())
          << "numLocatorPages " << count << " is not one past the last used page";
    }
  }

  // The heap checker (which also walks the free-page tree against the
  // pages marked free) and the directory's own check are silent.
  static void ExpectHeapSound(RAMHeap heap = MainRAMHeap()) {
    ClearDebugLog();
    EXPECT_EQ(DirectoryOf(heap).CheckConsistency(), 0u) << Joined(DebugLogLines());
    EXPECT_EQ(heap.CheckConsistency(kHeapCheckLevel), 0u) << Joined(DebugLogLines());
  }

  // An export of the root list under a name, in the running system's
  // interchange table; answers the name.
  static std::vector<uint8_t> ExportRoot(uint32_t live) {
    std::vector<uint8_t> name = {4, 'r', 'o', 'o', 't'};
    RAMReference root = FindRoot(live);
    ObjectMethod(mainDynamicInterchangeTable.Value(), kAddExportOperation,
                 Arguments(uint32_t(dkLocator), HostWord(name.data()), 1u, root.Value(), uint32_t(dsExport)));
    return name;
  }

  // The run a warm boot makes at its end, in the system it brought up: with
  // an export of the root in the interchange table and something in both
  // method caches. A finished run leaves the locators packed in at most
  // `mostPages` pages, the array cut after its last used page, the export
  // naming the root where it lies now (and found again from there) and the
  // caches empty.
  void CompactAtTheBootsEnd(const Scattered& made, uint32_t mostPages) {
    const std::vector<uint8_t> exported = ExportRoot(made.live);
    Board::Store32(objectMethodCachePtr + kObjectMethodCacheSize - 4, 0x1234);
    Board::Store32(classMethodCachePtr, 0x5678);
    CompactLocators();
    EXPECT_EQ(MainRecord().State(), kLocatorCompactionStateNone);
    EXPECT_EQ(Board::Load32(objectMethodCachePtr + kObjectMethodCacheSize - 4), 0u);
    EXPECT_EQ(Board::Load32(classMethodCachePtr), 0u);
    ExpectExportFound(exported, made.live);
    ExpectNothingMarked();
    ExpectEveryListNamesItsObjects(made);
    ExpectPagesLaidOut(true);
    ExpectHeapSound();
    EXPECT_LE(DirectoryOf(MainRAMHeap()).NumLocatorPages(), mostPages);
  }

  // The export names the root where it lies now, and the inverse index
  // leads from that reference back to the name.
  static void ExpectExportFound(const std::vector<uint8_t>& name, uint32_t live) {
    uint32_t quantity = 0, component = 0;
    ObjectMethod(mainDynamicInterchangeTable.Value(), kFindExportOperation,
                 Arguments(uint32_t(dkLocator), HostWord(name.data()), HostWord(&quantity), HostWord(&component)));
    EXPECT_EQ(component, FindRoot(live).Value());
    uint8_t found[kNameBufferSize] = {};
    uint32_t foundQuantity = 0, index = 0, first = 0;
    ObjectMethod(mainDynamicInterchangeTable.Value(), kFindCliqueOperation,
                 Arguments(uint32_t(dkLocator), component, HostWord(found), HostWord(&foundQuantity),
                           HostWord(&index), HostWord(&first)));
    EXPECT_EQ(std::vector<uint8_t>(found, found + name.size()), name);
  }
};

// A point, and how many kept lists the system makes after the run. The
// compaction's own points come in the order a run passes them; the run
// never grows the locator array, so the page supply's point is reached
// when new objects need a page after the run has cut the array.
struct PointRow {
  const char* point;
  uint32_t listsAfter;
};
const PointRow kPoints[] = {
    {"marking locator references for compaction", 0},
    {"locator references marked", 0},
    {"locator reference renumbering", 0},
    {"marking exceptions", 0},
    {"reseting volume import table entries", 0},
    {"locator compacting in clusters", 0},
    {"updating free locators", 0},
    {"compacting locator pages in clusters", 0},
    {"compacting locator pages", 0},
    {"allocating locator pages", 64},
};

TEST_F(LocatorCompactionResetBootTest, ARunResetAtAnyPointAndCountdownIsFinishedByTheNextBoot) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  for (const PointRow& row : kPoints) {
    SCOPED_TRACE(row.point);
    ResetPoint* point = FindResetPoint(row.point);
    ASSERT_NE(point, nullptr);
    uint32_t resets = 0;
    for (uint32_t countdown = 1;; ++countdown) {
      SCOPED_TRACE("countdown " + std::to_string(countdown));
      ASSERT_LE(countdown, 8u) << "the point is passed without end";
      const Scattered made = MakeScatteredLists();
      const uint32_t pagesBefore = DirectoryOf(MainRAMHeap()).NumLocatorPages();
      const uint32_t boots = world.harness.BootCount();
      const FailedChecksSince checks;
      point->SetCount(countdown);
      Board::BoardStop stop = world.harness.Run([&] {
        CompactAtTheBootsEnd(made, pagesBefore - 1);
        for (uint32_t i = 0; i < row.listsAfter; ++i) KeptList({});
      });
      const bool cut = point->Count() == 0;
      point->SetCount(0);
      if (!cut) {
        // The countdown outlasted the run: it finished in the running system.
        ASSERT_EQ(stop, Board::BoardStop::kReturned);
        checks.ExpectNone();
        break;
      }
      ++resets;
      ASSERT_EQ(stop, Board::BoardStop::kWarmReset);
      EXPECT_GT(world.harness.BootCount(), boots);
      // The boot after the reset finished the run and came up on the heap
      // it took over.
      ExpectBootedSoundly();
      EXPECT_EQ(MainRecord().State(), kLocatorCompactionStateNone);
      ExpectNothingMarked();
      ExpectEveryListNamesItsObjects(made);
      // A run the early recovery finished leaves the pages behind the
      // layout in the array (the attach rebuilds the free-page tree over
      // them); the boot's own run cuts them off. Pages the system took
      // after the run are chained where they came.
      if (row.listsAfter == 0) ExpectPagesLaidOut(false);
      ExpectHeapSound();
      checks.ExpectNone();
      if (::testing::Test::HasFatalFailure()) return;
      CompactAtTheBootsEnd(made, pagesBefore - 1 + (row.listsAfter + kLocatorsPerPage - 1) / kLocatorsPerPage);
      checks.ExpectNone();
    }
    EXPECT_GE(resets, 1u) << "the run never passed the point";
  }
}

// A RAM card volume linked beside main RAM takes part in the run; a reset in
// the run's first half leaves both records naming the state. The boot after
// it does not take the card up: main RAM's late recovery finishes main RAM
// alone. The card's volume is finished when the card is mounted again, by
// itself, before it is linked, and the main RAM roster stays as it was.
constexpr uint32_t kSlot = 1;
constexpr uint32_t kCardSize = 0x40000;
constexpr uint32_t kCardID = 0x12345678;

RAMVolumeRoster MountCard() {
  RAMVolumeRoster roster;
  const RAMReference failure = MountStorageCard(kSlot, Object_NewTransient(kStorageCardClass, 0), &roster);
  EXPECT_TRUE(failure.IsNil()) << std::hex << failure.Value() << " (cannot integrate: " << iCannotIntegrateVolume.Value()
                               << ")";
  return roster;
}

TEST_F(LocatorCompactionResetBootTest, ACardVolumeCutOffInTheFirstHalfIsFinishedAloneWhenItIsMountedAgain) {
  if (!kSimulatorBuild) GTEST_SKIP() << "the reset points are the simulator's";
  struct Row {
    const char* point;
    uint8_t state;
  };
  const Row rows[] = {
      {"locator reference renumbering", kLocatorCompactionState2},
      {"marking exceptions", kLocatorCompactionState3A},
      {"reseting volume import table entries", kLocatorCompactionState3C},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.point);
    WarmBootTakingMainRAMOver();
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    ASSERT_TRUE(InitializeStorageCard(kSlot, kCardSize, kCardID));
    RAMVolumeRoster card = MountCard();
    ASSERT_FALSE(card.IsNil());
    const Scattered onCard = MakeScatteredListsIn(card.VolumeCluster());
    const Scattered inMain = MakeScatteredListsIn(VolumeCluster());
    ShutDownInOrder(kPowerOffShutdown);
    const Address cardVolume = CardBaseInSlot(kSlot) + StorageCardVolumeOffset();

    ResetPoint* point = FindResetPoint(row.point);
    ASSERT_NE(point, nullptr);
    point->Arm();
    const Board::BoardStop stop = world.harness.Run([] { CompactLocators(); });
    point->SetCount(0);
    ASSERT_EQ(stop, Board::BoardStop::kWarmReset);
    ExpectBootedSoundly();
    EXPECT_EQ(MainRecord().State(), kLocatorCompactionStateNone);
    ExpectNothingMarked();
    ExpectEveryListNamesItsObjects(inMain);
    EXPECT_EQ(LocatorCompactionStateOfVolume(SimpleVolumeProxy(cardVolume, true)), row.state)
        << "the card took part and was left for its mount";

    const Address mainRoster = mainRAMVolumeRoster;
    const FailedChecksSince checks;
    card = MountCard();
    ASSERT_FALSE(card.IsNil());
    EXPECT_EQ(mainRAMVolumeRoster, mainRoster);
    EXPECT_EQ(LocatorCompactionStateOfVolume(SimpleVolumeProxy(cardVolume, true)), kLocatorCompactionStateNone);
    const RAMHeap mounted(card.GetHeap().GetAddress());
    ExpectNothingMarked(mounted);
    ExpectEveryListNamesItsObjects(onCard, mounted);
    ExpectPagesLaidOut(true, mounted);
    ExpectHeapSound(mounted);
    ExpectEveryListNamesItsObjects(inMain);
    checks.ExpectNone();
    RemoveCardFromSlot(kSlot);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace boot_changes
