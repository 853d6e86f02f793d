// The simulator's modules over the system image the build links, placed as
// the program places its image file; the clock is the virtual one, which the
// tests move.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "Environments/Windows/ActorStacks/ActorStackArena.h"
#include "Environments/Windows/HostInterrupts.h"
#include "Environments/Windows/HostTick.h"
#include "Environments/Windows/SimulatedDevice.h"
#include "Environments/Windows/SimulatorSettings.h"
#include "Environments/Windows/SystemObjectFile.h"
#include "../../Input/Typist.h"
#include "Input/AcceptsTyping.h"
#include "Platform/Board/AddressSpace.h"
#include "Platform/Board/AddressSpaceLayout.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/SystemGlobals.h"
#include "Platform/Board/SystemControllerClock.h"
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
    // Starts from the system's globals as a power-on leaves them, whatever
    // the tests before this one left there.
    Board::RebuildSystemGlobals();
    ResetSettings();
    PlaceLoggingSwitches();
    SetSimulatorPowerOn(false);
    SetTickHeld(true);
    PrepareSimulatedDevice();
    Board::AddressSpace::Clear(Board::kROMImage);
    std::string error;
    placed_ = LoadSystemObjectFile(std::string(TAVEL_SYSTEM_DEFINITIONS_DIR) + "/" + kSystemObjectFileName, error)
                  .has_value();
    EXPECT_TRUE(placed_) << error;
    typist::records = {};
    ClearDebugLog();
  }
  ~SimulatorWorld() {
    if (SimulatorPowerOn()) PowerOffSimulatedDevice();
    SetTickHeld(true);
    ResetHostTimers();
    SetPenInputFactory(nullptr);
    gHiBoot = nullptr;
    gDrawHostBootScreen = nullptr;
    typist::records = {};
    // Gives back the block, the stacks, the log's buffer and every system
    // global the run bound.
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
  bool placed_ = false;
};
