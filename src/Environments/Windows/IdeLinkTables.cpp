#include "Environments/Windows/IdeLinkTables.h"

#include <cstring>

#include "Platform/Board/AddressSpace.h"
#include "Platform/Host/HostSharedMemory.h"
#include "Underpinnings/Kernel/ClosedObjectHashTable.h"
#include "Underpinnings/MemoryManager/BlockHeader.h"
#include "Underpinnings/MemoryManager/Heap.h"
#include "Underpinnings/MemoryManager/LocatorPageSupply.h"
#include "Underpinnings/MemoryManager/PageDirectoryEntry.h"
#include "Underpinnings/MemoryManager/RAMHeap.h"
#include "Underpinnings/MemoryManager/Subheap.h"
#include "Underpinnings/ObjectFramework/Dispatcher.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/Locator.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

namespace {

// The dispatcher's end is no routine of its own here: its label is a
// system code word that no routine is given, so that it names nothing
// else.
constexpr CodeWord kEndDispatcherLabel = kSystemCodeBit | (kSystemRoutineCapacity - 1);

// The host words behind the roots, in the order of symbol words 10 to 16.
// The ROM rosters' chain is headed by the main ROM roster.
const void* const kRootWords[Ide::kLinkRootCount] = {
    &gAllPackagesList, &mainROMVolumeRoster, &mainRAMVolumeRoster, &mainROMVolumeRoster,
    &systemCluster,    &transientCluster,    &systemRAMLocators};

static_assert(sizeof(gAllPackagesList) == 4 && sizeof(mainROMVolumeRoster) == 4 && sizeof(systemCluster) == 4 &&
              sizeof(systemRAMLocators) == 4);

void Put64(uint8_t* block, size_t offset, uint64_t value) { std::memcpy(block + offset, &value, 8); }

}  // namespace

void IdeLinkSymbolWords(uint32_t (&words)[Ide::kLinkSymbolWords]) {
  using namespace DispatcherCode;
  const uint32_t dispatcher[] = {kDispatchObjectMethod,        kDispatchInheritedObjectMethod,
                                 kDispatchDelegatedObjectMethod, kDispatchClassMethod,
                                 kDispatchInheritedClassMethod, kDispatchDelegatedClassMethod,
                                 kDispatchIntrinsic,            kEndDispatcherLabel,
                                 kEndDispatcherLabel,           kEndDispatcherLabel};
  static_assert(std::size(dispatcher) == Ide::kLinkFirstRoot);
  std::memcpy(words, dispatcher, sizeof dispatcher);
  for (size_t i = 0; i < Ide::kLinkRootCount; ++i)
    words[Ide::kLinkFirstRoot + i] = Ide::kLinkRootPage + uint32_t(4 * i);
  words[Ide::kLinkSymbolWords - 1] = 0;
}

void IdeLinkConstantWords(uint32_t (&words)[Ide::kLinkConstantWords]) {
  const uint32_t values[] = {
      VolumeRoster::heapOffset,
      VolumeRoster::heapBeginOffset,
      VolumeRoster::heapEndOffset,
      VolumeRoster::nextRosterOffset,
      ROMVolumeRoster::heapOffset,
      ROMVolumeRoster::heapBeginOffset,
      ROMVolumeRoster::heapEndOffset,
      ROMVolumeRoster::nextROMRosterOffset,
      ROMVolumeRoster::pageIndirectionArrayOffset,
      ROMVolumeRoster::volumeBaseOffset,
      LocatorPageSupply::numLocatorPagesOffset,
      LocatorPageSupply::pageDirectoryArrayOffset,
      LocatorPageSupply::locatorPageArrayOffset,
      PageDirectoryEntry::clusterOffset,
      PageDirectoryEntry::numFreeOffset,
      PageDirectoryEntry::nextClusterPageIndexOffset,
      PageDirectoryEntry::size,
      RAMHeap::firstBlockOffset,
      Heap::locatorArrayOffset,
      Heap::locatorArrayLengthOffset,
      RAMHeap::freeSpaceOffset,
      Heap::heapEndOffset,
      Heap::pageDirectoryOffset,
      BlockHeader::flagsAndLengthOffset,
      // The allocatable headers end with their flags word and handle,
      // right before the data.
      kLargeHeaderSize - 8,
      kLargeHeaderSize - 8,
      kSmallHeaderSize - 4,
      kLargeHeaderSize - 4,
      Subheap::availableSpaceOffset,
      Subheap::recordSize,
      // A subheap ends with an end mark and its back pointer.
      Subheap::overhead - Subheap::recordSize,
      Locator::size,
      kSmallHeaderSize,
      kLargeHeaderSize,
      // The ROM locator tables are the image's, which the simulator binds
      // without naming them: both 0, so that a locator is not moved from
      // one to the other.
      0,
      0,
      HashTableEntry::size,
      // A hash table slot begins with its key word.
      0,
  };
  static_assert(std::size(values) == Ide::kLinkConstantWords);
  std::memcpy(words, values, sizeof values);
}

namespace {
// Mapped for the rest of the run, as the block is.
struct Tables {
  Host::SharedMemory symbols, constants;
};
Tables& State() {
  static Tables state;
  return state;
}
}  // namespace

void UnpublishIdeLinkTables(bool remove) {
  auto& [symbols, constants] = State();
  Host::CloseSharedMemory(symbols);
  Host::CloseSharedMemory(constants);
  symbols = constants = Host::SharedMemory{};
  if (remove) {
    Host::RemoveSharedMemory(Ide::LinkObjectName(Ide::kLinkSymbolsName));
    Host::RemoveSharedMemory(Ide::LinkObjectName(Ide::kLinkConstantsName));
  }
}

bool PublishIdeLinkTables() {
  auto& [symbols, constants] = State();
  const std::string symbolsName = Ide::LinkObjectName(Ide::kLinkSymbolsName);
  if (symbols.data && symbols.objectName != Host::SharedMemoryObjectName(symbolsName)) UnpublishIdeLinkTables(false);
  if (!symbols.data) {
    auto made = Host::OpenSharedMemory(symbolsName, Ide::kLinkTableSize);
    if (!made) return false;
    symbols = made.value();
  }
  if (!constants.data) {
    auto made = Host::OpenSharedMemory(Ide::LinkObjectName(Ide::kLinkConstantsName), Ide::kLinkTableSize);
    if (!made) return false;
    constants = made.value();
  }
  uint32_t symbolWords[Ide::kLinkSymbolWords];
  IdeLinkSymbolWords(symbolWords);
  std::memcpy(symbols.data, symbolWords, sizeof symbolWords);
  Put64(symbols.data, Ide::kLinkSpaceBase, uint64_t(Board::HostAddress(Address(0))));
  for (size_t i = 0; i < Ide::kLinkRootCount; ++i)
    Put64(symbols.data, Ide::kLinkRootHostAddresses + 8 * i, uint64_t(reinterpret_cast<uintptr_t>(kRootWords[i])));
  uint32_t constantWords[Ide::kLinkConstantWords];
  IdeLinkConstantWords(constantWords);
  std::memcpy(constants.data, constantWords, sizeof constantWords);
  return true;
}
