// The boot tests' world: the system image written into the ROM window once,
// its symbols named for the boot, the native code table filled for the
// test, and a reboot harness whose boot is what the device-independent
// boot does around the bring-up: stage 0, the warm-boot byte from the vault
// (set when a reason is recorded and the state was saved), the boot's try
// stack, main RAM from its
// start rounded up to 256 bytes, then InitObjectRuntime.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Boot/DeviceIndependent/SystemCode.h"
#include "Hardware/Basics/CardSlotStandIn.h"
#include "Hardware/MemoryDevices/MemoryDevice.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/RebootHarness.h"
#include "Platform/Board/StoreHook.h"
#include "Runtime/Protection/ProtectionServer.h"
#include "Runtime/Vault/Vault.h"
#include "SystemImageFixture/SystemImage.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/MemoryManager/MainRAMHeap.h"
#include "Underpinnings/ObjectFramework/MethodCaches.h"
#include "Underpinnings/ObjectFramework/Loader.h"
#include "Underpinnings/ObjectFramework/TryStack.h"
#include "Underpinnings/Volumes/BringupStage.h"

class BootWorld {
 public:
  BootWorld() {
    InstallCode();
    Board::PowerOnBoard();
    Board::AddressSpace::Clear(Board::kROMImage);
    image_ = std::make_unique<SystemImage>();
    SetSystemImageSymbols(image_->BootSymbols());
    ResetCardSlotStandIn();
    ClearDebugLog();
    Stages().clear();
    BringupStage::WatchSystemStages(&RecordStage);
  }
  ~BootWorld() {
    BringupStage::WatchSystemStages(nullptr);
    Board::DisarmPowerLoss();
    ResetCardSlotStandIn();
    Board::RestartBoard();
  }
  BootWorld(const BootWorld&) = delete;
  BootWorld& operator=(const BootWorld&) = delete;

  const SystemImage& Image() const { return *image_; }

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

 private:
  // Every test starts from the program's own table (SystemRoutineStandIns.h).
  static void InstallCode() {
    InstallSystemCode();
    InstallMemoryDeviceRoutines();
    InstallProtectionServerRoutines();
  }
  static void RecordStage(SystemBringupStage stage);

  std::unique_ptr<SystemImage> image_;
};

inline void BootWorld::RecordStage(SystemBringupStage stage) {
  bool empty = !objectMethodCachePtr.IsNil() && !classMethodCachePtr.IsNil();
  for (uint32_t i = 0; empty && i < kObjectMethodCacheSize; i += 4) empty = Board::Load32(objectMethodCachePtr + i) == 0;
  for (uint32_t i = 0; empty && i < kClassMethodCacheSize; i += 4) empty = Board::Load32(classMethodCachePtr + i) == 0;
  Stages().push_back({stage, !MainRAMHeap().IsNil(), empty});
}
