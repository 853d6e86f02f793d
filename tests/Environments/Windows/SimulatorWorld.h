// The simulator's modules over the boot tests' system image, placed as the
// program places its image file; the clock is the virtual one, which the
// tests move.
#pragma once

#include <memory>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "../../Input/Typist.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SystemImageFixture/SystemImage.h"
#include "Underpinnings/Kernel/Actor.h"
#include "Underpinnings/Kernel/KernelGlobals.h"
#include "Underpinnings/Kernel/Semaphore/RunSoon.h"
#include "Underpinnings/Kernel/Ticks.h"
#include "Underpinnings/Debugging/DebugLog.h"
#include "Underpinnings/Kernel/ActorSwitch.h"
#include "Boot/DeviceIndependent/Boot.h"
#include "Boot/DeviceIndependent/BootLogo.h"
#include "Runtime/System/System.h"
#include "Input/InputQueue.h"

// The simulator's routines and board prepared, as a run starts, and given
// back when it ends: for tests that look at what the run enters and boot
// nothing.
struct SimulatorRun {
  SimulatorRun() { PrepareSimulatedDevice(); }
  ~SimulatorRun() { RetireSimulatedDevice(); }
  SimulatorRun(const SimulatorRun&) = delete;
  SimulatorRun& operator=(const SimulatorRun&) = delete;
};

class SimulatorWorld {
 public:
  SimulatorWorld() {
    ResetSettings();
    PlaceLoggingSwitches();
    SetSimulatorPowerOn(false);
    SetTickHeld(true);
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    image_ = std::make_unique<SystemImage>();
    SetSystemImageSymbols(image_->BootSymbols());
    typist::records = {};
    gBadKeyCount = 0;
    ClearDebugLog();
  }
  ~SimulatorWorld() {
    if (SimulatorPowerOn()) PowerOffSimulatedDevice();
    SetTickHeld(true);
    ResetHostTimers();
    SetPenInputFactory(nullptr);
    gHiBoot = nullptr;
    gDrawHostBootScreen = nullptr;
    currentActor = iUserActor = iScheduler = nilObject;
    inputSemaphore = userRunList = iInputQueue = iCurrentTypingTarget = nilObject;
    typist::records = {};
    gBadKeyCount = 0;
    RetireSimulatedDevice();
    ResetSettings();
  }
  SimulatorWorld(const SimulatorWorld&) = delete;
  SimulatorWorld& operator=(const SimulatorWorld&) = delete;

  static bool UserActorWaitsForInput() {
    return !iUserActor.IsNil() && Actor(iUserActor).Status() == kWaiting &&
           Actor(iUserActor).WaitingFor() == inputSemaphore;
  }
  // Moves the virtual clock on so that Now() reads `ms` later.
  static void PassMilliseconds(uint32_t ms) {
    const uint64_t target = Board::ClockTicksForMilliseconds(NowMilliseconds64() + ms);
    Board::AdvanceClock(target - NowTicks64());
  }

 private:
  std::unique_ptr<SystemImage> image_;
};
