// The memory figures of the booted image's devices (the built-in RAM and
// ROM and a mounted storage card), against what their volumes' heaps count
// themselves, and the system object's figures, which are the built-in RAM's.
#include <gtest/gtest.h>

#include <cstdint>

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/MemoryDeviceStandIn.h"
#include "Hardware/MemoryDevices/StorageCardDriver.h"
#include "Runtime/System/System.h"
#include "Underpinnings/Kernel/Buffer.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/MemoryManager/LocatorPageDirectory.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "HighBootWorld.h"
#include "MountedCard.h"

namespace {

constexpr uint32_t kSlot = 1;
constexpr uint32_t kCardSize = 0x200000;
constexpr uint32_t kUniqueID = 0x0F16E001;
constexpr ClassNumber kBufferClass{35};

// The figures as a device answers them.
struct Figures {
  uint32_t totalFree, displayedFree, kilobytes, totalSize, percentUsed, bytesNeeded;
  friend bool operator==(const Figures&, const Figures&) = default;
};

std::ostream& operator<<(std::ostream& out, const Figures& f) {
  return out << "free " << f.totalFree << ", displayed " << f.displayedFree << ", KB " << f.kilobytes << ", size "
             << f.totalSize << ", percent 0x" << std::hex << f.percentUsed << std::dec << ", needed " << f.bytesNeeded;
}

uint32_t Ask(RAMReference object, OperationNumber operation) {
  return uint32_t(ObjectMethod(object.Value(), operation));
}

Figures FiguresOf(RAMReference object) {
  return {Ask(object, kTotalFreeBytesOperation),
          Ask(object, kDisplayedTotalFreeBytesOperation),
          Ask(object, kTotalFreeKBytesOperation),
          Ask(object, kTotalSizeOperation),
          Ask(object, kPercentUsedOperation),
          Ask(object, kBytesNeededToRecoverFromLowMemoryOperation)};
}

VolumeRoster RosterOf(RAMReference device) { return VolumeRoster(Address(Ask(device, kVolumeRosterAddressOperation))); }

// The locators that are free to the user: a page no cluster owns is all
// free; in another, those on the page's free list (its entry's count) and
// the deleted ones (unattached, marked deleted in their data word).
uint32_t FreeLocatorsOf(RAMHeap heap) {
  const LocatorPageDirectory directory = DirectoryOf(heap);
  uint32_t free = 0;
  for (int32_t index = 0; index < int32_t(directory.NumLocatorPages()); ++index) {
    const PageDirectoryEntry entry = directory.PageDirectoryEntryFromIndex(index);
    if (entry.Cluster().IsNil()) {
      free += kLocatorsPerPage;
      continue;
    }
    free += entry.NumFree();
    for (uint32_t slot = 0; slot < kLocatorsPerPage; ++slot) {
      const Locator locator = directory.LocatorFromPageIndex(index).LocatorAt(slot);
      if (locator.Kind() == Locator::kUnattached && (locator.Data() & 7) == uint32_t(Locator::kDeleted)) ++free;
    }
  }
  return free;
}

uint32_t PercentOf(uint64_t size, uint64_t free) { return uint32_t((((size - free) * 100) << 16) / size); }

// What a device over a RAM heap should answer, from the heap's own counts.
Figures Expected(RAMHeap heap, bool low) {
  const uint32_t size = heap.HeapEnd() - heap.LocatorArray();
  const uint32_t free = heap.FreeSpace() + heap.PurgeableSpace();
  const uint32_t displayed = low ? 0 : free + 8 * FreeLocatorsOf(heap);
  const uint32_t reserve = heap.BytesNeededToRecoverLowOnMemoryBuffer();
  const uint32_t needed = low && reserve > heap.FreeSpace() ? reserve - heap.FreeSpace() : 0;
  return {free, displayed, displayed / 1024, size, PercentOf(size, displayed), needed};
}

class MemoryDeviceFiguresBootTest : public ::testing::Test, public HighBootWorld {
 protected:
  MemoryDeviceFiguresBootTest() {
    EnterFinishingBootRoutines();
    ResetCardSlotStandIn();
    OfferCardInSlot(kSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
    harness.PowerOn();
    EXPECT_TRUE(InitializeStorageCard(kSlot, kCardSize, kUniqueID));
    Scheduler_RunUntilQuiet();
  }
  ~MemoryDeviceFiguresBootTest() override {
    ClearLowOnMemoryStandIn();
    iCardSlots = nilObject;
    ResetCardSlotStandIn();
  }
};

TEST_F(MemoryDeviceFiguresBootTest, EachDeviceMeasuresItsVolumeAsItsHeapCountsIt) {
  const RAMReference card = MountCardInSlot(kSlot);
  const RAMHeap cardHeap(RosterOf(card).GetHeap().GetAddress());
  ASSERT_FALSE(cardHeap.IsNil());
  // Most of the card taken by one buffer, its low-memory reserve given up:
  // the reserve then needs more than the card has free.
  const RAMReference filler = Buffer_NewBufferNear(kBufferClass, RosterOf(card).VolumeCluster(),
                                                   cardHeap.FreeSpace() - 16 * 1024);
  ASSERT_FALSE(filler.IsNil());
  struct Case {
    const char* name;
    RAMReference device;
    bool low;
    bool releaseReserve;
  };
  const Case cases[] = {
      {"the built-in RAM", iInternalMemory, false, false},
      {"the built-in RAM low on memory", iInternalMemory, true, false},
      {"a card", card, false, false},
      {"a nearly full card low on memory", card, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RAMHeap heap(RosterOf(c.device).GetHeap().GetAddress());
    ASSERT_FALSE(heap.IsNil());
    SetLowOnMemoryStandIn(Object_DirectID(c.device).Value(), c.low);
    if (c.releaseReserve) heap.ReleaseLowOnMemoryBuffer();
    const Figures expected = Expected(heap, c.low);
    EXPECT_EQ(FiguresOf(c.device), expected);
    EXPECT_GT(expected.totalSize, expected.totalFree);
    if (c.low) {
      EXPECT_EQ(expected.percentUsed, 100u << 16);
    } else {
      EXPECT_GT(expected.displayedFree, expected.totalFree) << "the free locators count";
    }
    if (c.releaseReserve) {
      EXPECT_GT(expected.bytesNeeded, 0u);
    }
    ClearLowOnMemoryStandIn();
  }
}

// The built-in ROM has its whole volume in use and nothing free.
TEST_F(MemoryDeviceFiguresBootTest, TheBuiltInROMIsItsWholeVolumeWithNothingFree) {
  const VolumeRoster rom = RosterOf(iInternalROMMemory);
  ASSERT_FALSE(rom.IsNil());
  const uint32_t size = rom.VolumeEnd() - rom.VolumeBase();
  ASSERT_GT(size, 0u);
  EXPECT_EQ(FiguresOf(iInternalROMMemory), (Figures{0, 0, 0, size, 100u << 16, 0}));
}

// The system object answers the built-in RAM's figures, low or not, and a
// figure asked of it never comes back to it (which recursed without end
// when the memory devices answered none).
TEST_F(MemoryDeviceFiguresBootTest, TheSystemsFiguresAreTheBuiltInRAMs) {
  for (bool low : {false, true}) {
    SCOPED_TRACE(low ? "low on memory" : "not low");
    SetLowOnMemoryStandIn(Object_DirectID(iInternalMemory).Value(), low);
    const Figures device = FiguresOf(iInternalMemory);
    EXPECT_EQ(FiguresOf(iSystem), device);
    EXPECT_EQ(System_TotalFreeKBytes(iSystem), device.kilobytes);
    EXPECT_EQ(System_PercentUsed(iSystem), device.percentUsed);
  }
}

}  // namespace
