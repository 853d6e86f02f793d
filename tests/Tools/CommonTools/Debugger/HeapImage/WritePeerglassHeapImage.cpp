// Writes the debugger tests' heap image: the system the build links
// (System.o) booted headless through the high boot tests' world, up to the
// scheduler and the ready user actor, its committed memory saved window by
// window with the globals a debugger reads by name and the image symbols it
// asks for. Of the actor-stack arena only what the used segments hold is
// saved: each segment's header and its stack bytes, never its guard page.
// The stack bytes are the host's (its words in the host's order), as the
// simulator keeps them; every other window is the system's, big-endian.
//
//     WritePeerglassHeapImage <System.o> <heap image>
//
// The system's globals live in host variables, not in its memory: their
// values are saved in a window of their own, each at the address its name
// is given.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Tools/CommonTools/Debugger/Shell/PeerglassHeapImage.h"
#include "Runtime/System/System.h"  // what the high boot world gives back at its end
#include "Boot/DeviceIndependent/HighBootWorld.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/OwningCluster.h"
#include "Underpinnings/ObjectFramework/World.h"
#include "Underpinnings/Volumes/IntegrationROMVolumeProxy.h"

namespace {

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

// Each used stack segment: its header (the last bytes of the page below
// its guard) and its stack, which starts a page above the header's end.
void SaveActorStacks(PeerglassHeapImage& image) {
  for (const StackArenaBlock& used : StackArenaUsedSegments()) {
    image.windows[used.header.Value()] = Window(used.header, kStackSegmentHeaderSize);
    const Address stack = StackOfSegment(used);
    image.windows[stack.Value()] = Window(stack, used.size - kActorStackPage);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: WritePeerglassHeapImage <System.o> <heap image>\n");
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
  world.harness.PowerOn();

  PeerglassHeapImage image;
  image.windows[Board::kLowMemory.base.Value()] = Window(Board::kLowMemory.base, Board::kLowMemory.size);
  image.windows[Board::kSystemGlobals.base.Value()] = Window(Board::kSystemGlobals.base, Board::kSystemGlobals.size);
  image.windows[BootWorld::MainRAM().Value()] = Window(BootWorld::MainRAM(), BootWorld::MainRAMSize());
  image.windows[Board::kROMImage.base.Value()] =
      Window(Board::kROMImage.base, static_cast<uint32_t>(bound.segment.size()));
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
