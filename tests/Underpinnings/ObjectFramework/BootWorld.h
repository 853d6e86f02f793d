// The boot tests' world: a system image in the ROM window (the one the test
// writer makes, or the one the build links) with its symbols named for the
// boot, the native code table filled for the test, and a reboot harness
// whose boot is what the device-independent boot does around the bring-up:
// stage 0, the warm-boot byte from the vault (set when a reason is recorded
// and the state was saved), the boot's try stack, main RAM from its start
// rounded up to 256 bytes, then InitObjectRuntime.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Boot/DeviceIndependent/SystemCode.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Input/InputLayerSetUp.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/StoreHook.h"
#include "Platform/Board/WriteBreaks.h"
#include "Platform/Host/SystemImageBinding.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/Vault/Vault.h"
#include "SystemImageFixture/SystemImage.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"
#include "Utilities/QualityAssurance/TestTools.h"

// Which system image a world boots: the one the test writer makes from the
// classes the build links, or the one the build links from the system's
// definition files (System.o) itself, bound by name and placed in the ROM
// window.
enum class BootImage { kWritten, kLinked };
inline const char* BootImageName(BootImage image) { return image == BootImage::kLinked ? "Linked" : "Written"; }

class BootWorld {
 public:
  explicit BootWorld(BootImage image = BootImage::kLinked) : source_(image) {
    InstallCode();
    Board::PowerOnBoard();
    Board::AddressSpace::Clear(Board::kROMImage);
    if (image == BootImage::kLinked) {
      PlaceLinkedSystemImage();
    } else {
      image_ = std::make_unique<SystemImage>();
      SetSystemImageSymbols(image_->BootSymbols());
    }
    ResetCardSlotStandIn();
    ClearDebugLog();
    Stages().clear();
    BringupStage::WatchSystemStages(&RecordStage);
  }
  ~BootWorld() {
    BringupStage::WatchSystemStages(nullptr);
    Board::DisarmPowerLoss();
    ResetCardSlotStandIn();
    // The restart also gives back every system global the boot bound.
    Board::RestartBoard();
    SwitchBreakTriplesOff();
  }
  BootWorld(const BootWorld&) = delete;
  BootWorld& operator=(const BootWorld&) = delete;

  // The written image; a linked world has none.
  const SystemImage& Image() const {
    if (!image_) throw std::logic_error("a world that boots the linked image has no written image");
    return *image_;
  }
  BootImage Source() const { return source_; }
  // Binds the linked image again, for a world that enters more routines
  // after it was made (their names were not yet known); the written image
  // needs nothing.
  void BindAgain() {
    if (source_ == BootImage::kLinked) PlaceLinkedSystemImage();
  }

  // The bounds the boot passes.
  static Address MainRAM() { return Address((Board::kMainRAM.base.Value() + 255) & ~255u); }
  static uint32_t MainRAMSize() {
    return (Board::AddressSpace::MainRAMSize() - (MainRAM() - Board::kMainRAM.base)) & ~7u;
  }

  // What the device-independent boot does around the bring-up.
  static void Boot() {
    BringupStage::SetSystemStage(SystemBringupStage::kInitial);
    InitExceptions(Board::kBootTryStackAddress, Board::kBootTryStackSize);
    VaultRecord vault = TheVault();
    uint8_t warmBoot = vault.ShutdownReason() != 0 && vault.Flag1(VaultRecord::stateSaved) ? 1 : 0;
    WarmBootIn() = warmBoot;
    InitObjectRuntime(MainRAM(), MainRAMSize(), &warmBoot);
    WarmBootOut() = warmBoot;
  }
  // The warm-boot byte the last boot was given and the one it left.
  static uint8_t& WarmBootIn() {
    static uint8_t byte = 0;
    return byte;
  }
  static uint8_t& WarmBootOut() {
    static uint8_t byte = 0;
    return byte;
  }

  // One entry per SetSystemStage: the stage and whether the main RAM heap
  // existed then.
  struct StageCall {
    SystemBringupStage stage;
    bool heapExisted;
    bool cachesEmpty;  // both method caches all zero (false before they exist)
  };
  static std::vector<StageCall>& Stages() {
    static std::vector<StageCall> stages;
    return stages;
  }

  Board::RebootHarness harness{&Boot};

  // The word a linked image's method gets when this program enters no
  // routine of its name (no test program enters a routine under it).
  static constexpr CodeWord kRoutineNotInThisProgram = SystemCode(7399);

 private:
  // Every test starts from the program's own table (SystemRoutineStandIns.h).
  static void InstallCode() {
    InstallInputLayer();
    InstallTestToolLayer();
    InstallSystemCode();
    InstallMemoryDeviceRoutines();
    InstallProtectionServerRoutines();
  }
  static void RecordStage(SystemBringupStage stage);
  // A boot programs the system's write protection into the break module,
  // which a restart keeps while it makes the system's own table of the
  // regions anew. Once the world is gone no triple stays on, as a power-on
  // finds them: a later test's user-mode store into the constants (the
  // exception tables) would meet a protection no table holds.
  static void SwitchBreakTriplesOff() {
    for (uint32_t triple = 0; triple < Board::kBreakModuleTripleCount; ++triple)
      Board::Store32(Board::kBreakpointModuleRegisters + Board::kBreakModuleFirstTriple +
                         Board::kBreakModuleTripleSize * triple + 4,
                     0);
    Board::BreakModuleChanged();
  }
  static std::string LinkedSystemImagePath() { return std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/System.o"; }
  static void PlaceLinkedSystemImage();

  BootImage source_;
  std::unique_ptr<SystemImage> image_;
};

inline void BootWorld::PlaceLinkedSystemImage() {
  std::ifstream in(LinkedSystemImagePath(), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + LinkedSystemImagePath());
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A test program enters only the routines of the modules it links; the
  // image's other methods get a word no routine is entered under, so that
  // calling one runs the dispatcher's fallback, as a missing routine does.
  const std::map<std::string, CodeWord>& entered = NativeCodeTable::RoutineNames();
  Host::SystemImageBinding bound = Host::BindSystemImageWithAbsentRoutines(
      file, std::map<std::string, uint32_t>(entered.begin(), entered.end()), kRoutineNotInThisProgram);
  std::string error = bound.error;
  if (error.empty()) PlaceSystemImageSegment(bound.segment, bound.symbols, error);
  if (!error.empty()) throw std::runtime_error("the linked system image: " + error);
}

inline void BootWorld::RecordStage(SystemBringupStage stage) {
  bool empty = !objectMethodCachePtr.IsNil() && !classMethodCachePtr.IsNil();
  for (uint32_t i = 0; empty && i < kObjectMethodCacheSize; i += 4) empty = Board::Load32(objectMethodCachePtr + i) == 0;
  for (uint32_t i = 0; empty && i < kClassMethodCacheSize; i += 4) empty = Board::Load32(classMethodCachePtr + i) == 0;
  Stages().push_back({stage, !MainRAMHeap().IsNil(), empty});
}
