#include "Hardware/MemoryDevices/StorageCardDriver.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/StorageCardHeader.h"
#include "Underpinnings/ObjectFramework/CardVolumes.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/GarbageCollectionDisabling.h"

namespace {

bool CardUsable(uint32_t slot) {
  return CardDetectHardwareLevel(slot) && SlotLockedHardwareLevel(slot) && SeatCard(slot);
}

}  // namespace

uint32_t StorageCardVolumeOffset() { return kStorageCardHeaderOffset + kStorageCardHeaderSize; }

bool InitializeStorageCard(uint32_t slot, uint32_t cardSize, uint32_t uniqueID) {
  if (!CardUsable(slot) || CardWriteProtectedHardwareLevel(slot)) return false;
  if (cardSize > CardWindowSize(slot) || cardSize <= StorageCardVolumeOffset() + kCardVolumeHeapOffset) return false;
  const Address base = CardBaseInSlot(slot);
  // The volume first: a card cut off before its header is written is still
  // blank, never a card whose header promises a volume that is not there.
  if (!SetUpSystemStructuresOnRAMCard(base + StorageCardVolumeOffset(), cardSize - StorageCardVolumeOffset()))
    return false;
  StorageCardHeader::OfCardMemory(base).WriteCurrent(kStorageCardWritableRAMFlag, uniqueID);
  return true;
}

RAMReference MountStorageCard(uint32_t slot, RAMReference device, RAMVolumeRoster* roster) {
  *roster = RAMVolumeRoster();
  GarbageCollectionDisabler collectorOff;
  RAMVolumeRoster linked;
  const RAMReference failure = Try([&] {
    if (!CardUsable(slot)) Fail(iCannotIntegrateVolume);
    const StorageCardHeader header = StorageCardHeader::OfCardMemory(CardBaseInSlot(slot));
    if (!header.IsCurrent() || header.OffsetToVolumeHeader() < kStorageCardHeaderSize) Fail(iCannotIntegrateVolume);
    const bool writableRAM =
        (header.CardFlags() & kStorageCardWritableRAMFlag) != 0 && !CardWriteProtectedHardwareLevel(slot);
    if (writableRAM)
      linked = LinkRAMVolumeIntoSystem(header.VolumeHeader(), device);
    else
      LinkROMVolumeIntoSystem(header.VolumeHeader(), device);
  });
  if (failure.IsNil()) *roster = linked;
  return failure;
}
