// Writes the debugger tests' heap image: the system the build links
// (System.o) booted headless through the high boot tests' world, up to the
// scheduler and the ready user actor, its committed memory saved window by
// window with the globals a debugger reads by name and the image symbols it
// asks for. Of the actor-stack arena only what the used segments hold is
// saved: each segment's header and its stack bytes, never its guard page.
// The stack bytes are the host's (its words in the host's order), as the
// simulator keeps them; every other window is the system's, big-endian.
//
//     WritePeerglassHeapImage <System.o> <heap image> [--card] [--package FILE]
//
// With --card a storage card of 2 MB is offered in slot 1 before the boot
// and mounted after it, as a card server mounts one, and the card's memory
// is saved too: its volume's heap holds locator pages of its own. With
// --package the frozen package of the file (as the linker writes one) is
// read into the booted system, as a package file is read: a packages heap
// of its own, the package entered in the list of all packages.
//
// The system's globals live in host variables, not in its memory: their
// values are saved in a window of their own, each at the address its name
// is given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/CardMount.h"
#include "Boot/DeviceIndependent/CardPackages.h"
#include "Runtime/System/System.h"  // what the high boot world gives back at its end
#include "Boot/DeviceIndependent/HighBootWorld.h"
#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Underpinnings/FrozenObjects/FrozenPackageReader.h"
#include "Underpinnings/FrozenObjects/MemoryInput.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Scheduler.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/NativeNew.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

namespace {

constexpr uint32_t kCardSlot = 1;
constexpr uint32_t kCardSize = 0x200000;
constexpr uint32_t kCardUniqueID = 0x0F16E001;

// The card of the slot initialized, then mounted as a card server mounts
// it.
bool MountCard() {
  if (!InitializeStorageCard(kCardSlot, kCardSize, kCardUniqueID)) return false;
  Scheduler_RunUntilQuiet();
  return MountCardInSlotGivingFailure(kCardSlot, nullptr).IsNil();
}

// Reads the frozen package of the file into a packages heap of its own.
RAMReference InstallPackage(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
  if (bytes.empty()) return nilObject;
  const Address buffer = Native::New(uint32_t(bytes.size()));
  Board::WriteBytes(buffer, bytes.data(), uint32_t(bytes.size()));
  MemoryInput input(buffer, uint32_t(bytes.size()));
  const RAMReference package = Flattener_ReadFrozenPackage(input, NewPackagesHeap());
  Native::Delete(buffer);
  return package;
}

// Where the globals' window goes: in a gap of the address space below every
// window that can hold locators' data.
constexpr uint32_t kGlobalsWindow = 0x7FFF0000;

std::vector<uint8_t> Window(Address start, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  Board::ReadBytes(start, bytes.data(), length);
  return bytes;
}

void SaveGlobals(PeerglassHeapImage& image) {
  const std::pair<const char*, uint32_t> globals[] = {
      {"systemCluster", systemCluster.Value()},
      {"transientCluster", transientCluster.Value()},
      {"mainROMVolumeRoster", mainROMVolumeRoster.Value()},
      {"mainRAMVolumeRoster", mainRAMVolumeRoster.Value()},
      // The main ROM roster heads the chain of ROM rosters.
      {"romVolumeRostersHead", mainROMVolumeRoster.Value()},
      {"gAllPackagesList", gAllPackagesList.Value()},
      {"systemRAMLocators", systemRAMLocators.Value()},
      {"iScheduler", iScheduler.Value()},
      {"iUserActor", iUserActor.Value()},
  };
  std::vector<uint8_t> words;
  for (const auto& [name, value] : globals) {
    image.symbols[name] = kGlobalsWindow + static_cast<uint32_t>(words.size());
    for (int shift = 24; shift >= 0; shift -= 8) words.push_back(static_cast<uint8_t>(value >> shift));
  }
  image.windows[kGlobalsWindow] = words;
}

// A stack's bytes as they lie, copied byte by byte: the host's stack holds
// the frames the system's actors left there, which an address-checking
// build marks unreadable between its variables.
__attribute__((no_sanitize("address"))) std::vector<uint8_t> StackWindow(Address start, uint32_t length) {
  std::vector<uint8_t> bytes(length);
  const volatile uint8_t* from = reinterpret_cast<const volatile uint8_t*>(Board::HostPointer(start));
  for (uint32_t i = 0; i < length; ++i) bytes[i] = from[i];
  return bytes;
}

// Each used stack segment: its header (the last bytes of the page below
// its guard) and its stack, which starts a page above the header's end.
void SaveActorStacks(PeerglassHeapImage& image) {
  for (const StackArenaBlock& used : StackArenaUsedSegments()) {
    image.windows[used.header.Value()] = Window(used.header, kStackSegmentHeaderSize);
    const Address stack = StackOfSegment(used);
    image.windows[stack.Value()] = StackWindow(stack, used.size - kActorStackPage);
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool card = false;
  const char* package = nullptr;
  bool understood = argc >= 3;
  for (int i = 3; i < argc && understood; ++i) {
    if (std::string(argv[i]) == "--card")
      card = true;
    else if (std::string(argv[i]) == "--package" && i + 1 < argc)
      package = argv[++i];
    else
      understood = false;
  }
  if (!understood) {
    std::fprintf(stderr, "usage: WritePeerglassHeapImage <System.o> <heap image> [--card] [--package FILE]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> objectFile((std::istreambuf_iterator<char>(in)), {});
  Host::SystemImageBinding bound = Host::BindSystemImageWithAbsentRoutines(objectFile, {}, 0);
  if (!bound.error.empty()) {
    std::fprintf(stderr, "WritePeerglassHeapImage: %s\n", bound.error.c_str());
    return 1;
  }
  HighBootWorld world(BootImage::kLinked);
  if (card) {
    ResetCardSlotStandIn();
    OfferCardInSlot(kCardSlot, {.volumeBase = kNilAddress, .matching = false, .attemptReintegration = false});
  }
  world.harness.PowerOn();
  if (package && InstallPackage(package).IsNil()) {
    std::fprintf(stderr, "WritePeerglassHeapImage: the package %s could not be read\n", package);
    return 1;
  }
  if (card && !MountCard()) {
    std::fprintf(stderr, "WritePeerglassHeapImage: the card could not be mounted\n");
    return 1;
  }

  PeerglassHeapImage image;
  image.windows[Board::kLowMemory.base.Value()] = Window(Board::kLowMemory.base, Board::kLowMemory.size);
  image.windows[Board::kSystemGlobals.base.Value()] = Window(Board::kSystemGlobals.base, Board::kSystemGlobals.size);
  image.windows[BootWorld::MainRAM().Value()] = Window(BootWorld::MainRAM(), BootWorld::MainRAMSize());
  image.windows[Board::kROMImage.base.Value()] =
      Window(Board::kROMImage.base, static_cast<uint32_t>(bound.segment.size()));
  if (card) image.windows[Board::kCardSlot1.base.Value()] = Window(Board::kCardSlot1.base, kCardSize);
  SaveActorStacks(image);
  SaveGlobals(image);
  for (const char* symbol : {"_systemROMLocators", "_volumeROMLocators"}) {
    auto found = bound.symbols.find(symbol);
    if (found == bound.symbols.end()) {
      std::fprintf(stderr, "WritePeerglassHeapImage: the image has no symbol %s\n", symbol);
      return 1;
    }
    image.expressions[std::string("&") + symbol] = Board::kROMImage.base.Value() + found->second;
  }
  std::string error;
  if (!WriteHeapImageFile(argv[2], image, error)) {
    std::fprintf(stderr, "WritePeerglassHeapImage: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
