/*
 * Reads frozen packages from the memory of seated cards into a heap, activates those that ask for
 * it, and has shelves made for storage cards without one. LoadSeparatePackagesOnCards passes each
 * slot object to LoadSeparatePackagesOnCard, which rules out unsuitable slots, takes its heap from
 * NewPackagesHeap and leaves the walk over the card to ReadPackagesFrom. Slots, cards and
 * containers are questioned by operation number through Send.
 */
#include "Boot/DeviceIndependent/CardPackages.h"

#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/Basics/StorageCardHeader.h"
#include "Underpinnings/FrozenObjects/FrozenFormat.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/MemoryInput.h"
#include "Underpinnings/Kernel/FixedList.h"
#include "Underpinnings/Kernel/ObjectList.h"
#include "Underpinnings/ObjectFramework/ClassTests.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Exceptions.h"
#include "Underpinnings/ObjectFramework/MemoryDevices.h"
#include "Underpinnings/ObjectFramework/ObjectIdentity.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Packages/PackageReinitialization.h"

namespace {

uint32_t Send(RAMReference receiver, OperationNumber operation, const ArgumentWords& arguments = {}) {
  return uint32_t(ObjectMethod(receiver.Value(), operation, arguments));
}

// The elements of a list object, nil for a list that is not there.
std::vector<RAMReference> ElementsOf(RAMReference list) {
  std::vector<RAMReference> elements;
  if (!Object_HasObject(list.Value())) return elements;
  const uint32_t count = FixedList_Count(list);
  // List positions start at 1. The references are copied out, so a caller's loop keeps its
  // elements even if the list changes while it runs.
  for (uint32_t i = 1; i <= count; ++i) elements.push_back(ObjectList_At(list, i));
  return elements;
}

bool FirstServerTakesStorageCards(RAMReference slot) {
  const std::vector<RAMReference> servers = ElementsOf(RAMReference(Send(slot, kCardSlotServersOperation)));
  // Only the first server counts; an empty list or a first entry without an object answers false.
  return !servers.empty() && Object_HasObject(servers.front().Value()) &&
         Object_Implements(servers.front(), kStorageCardServerClass);
}

bool CarriesCurrentHeader(uint32_t slotNumber) {
  const Address base = CardBaseInSlot(slotNumber);
  return !base.IsNil() && StorageCardHeader::OfCardMemory(base).IsCurrent();
}

}  // namespace

RAMHeap NewPackagesHeap() {
  // Two fallbacks in turn: no container for new items leads to internal memory, and no internal
  // memory to a nil heap, which callers must test for.
  RAMReference container = Object_HasObject(iNewItemsGoHere.Value()) ? Object_ObjectContainer(iNewItemsGoHere) : nilObject;
  if (!Object_HasObject(container.Value())) container = iInternalMemory;
  if (!Object_HasObject(container.Value())) return RAMHeap();
  const VolumeRoster roster(Address(Send(container, kVolumeRosterAddressOperation)));
  return roster.IsNil() ? RAMHeap() : RAMHeap(roster.GetHeap().GetAddress());
}

namespace {

// Reads the packages that follow one another from the start of the memory.
std::vector<RAMReference> ReadPackagesFrom(MemoryInput& card, RAMHeap heap) {
  std::vector<RAMReference> packages;
  // The two tag words take 8 bytes, so a shorter remainder cannot begin a package.
  while (card.CountReadPending() >= 8) {
    const uint32_t first = card.ReadWord();
    const uint32_t second = card.ReadWord();
    if (first != kFrozenStreamTag || second != kFrozenPackageTag) break;
    // Checking the tags consumed them. Stepping back lets the reader start at the package's first
    // word: for a package at 0 the position goes from 8 back to 0.
    card.SetPosition(card.Position() - 8);
    RAMReference package = nilObject;
    // Try answers the exception, nil on success, so a package joins the list only after a complete
    // read.
    if (!Try([&] { package = Flattener_ReadFrozenPackage(card, heap); }).IsNil()) break;
    packages.push_back(package);
  }
  return packages;
}

}  // namespace

std::vector<RAMReference> LoadSeparatePackagesOnCard(RAMReference slot) {
  const uint32_t number = Send(slot, kCardSlotNumberOperation);
  // Both tests must hold for the card to be skipped; a slot with a storage-card server still has
  // its card read when the header is not current.
  if (FirstServerTakesStorageCards(slot) && CarriesCurrentHeader(number)) return {};
  // Evaluated left to right, so SeatCard is tried only on a detected card in a locked slot.
  if (!CardDetectHardwareLevel(number) || !SlotLockedHardwareLevel(number) || !SeatCard(number)) return {};
  const Address common(Send(slot, kCardSlotCommonAddressOperation));
  const uint32_t size = Send(slot, kCardSlotWindowSizeOperation);
  const RAMHeap heap = NewPackagesHeap();
  if (common.IsNil() || size == 0 || heap.IsNil()) return {};

  MemoryInput card(common, size);
  const std::vector<RAMReference> packages = ReadPackagesFrom(card, heap);
  // Activation waits until the walk over the card has ended, so no package becomes active while
  // later ones are still being read.
  for (RAMReference package : packages)
    if (PackageCluster_AutoActivate(package)) PackageCluster_ActivatePackage(package);
  return packages;
}

uint32_t LoadSeparatePackagesOnCards() {
  uint32_t read = 0;
  for (RAMReference slot : ElementsOf(iCardSlots))
    if (Object_HasObject(slot.Value())) read += uint32_t(LoadSeparatePackagesOnCard(slot).size());
  return read;
}

void CreateMissingStoreroomShelves() {
  for (RAMReference card : ElementsOf(iStorageCards)) {
    if (!Object_HasObject(card.Value())) continue;
    // A card that already has a shelf is passed over, so calling this again does not ask for a
    // second one.
    if (Object_HasObject(Send(card, kStorageCardShelfOperation))) continue;
    Send(card, kCreateStoreroomShelfForCardOperation, Arguments(Send(card, kStorageCardSlotOperation)));
  }
}
