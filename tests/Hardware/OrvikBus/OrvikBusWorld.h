// A world for the peripheral bus's engine and device layer: the scheduler
// world with the board's bus interface, a scripted chain plugged in, the
// exception server's vectors installed and interrupts admitted, so that
// the bus's interrupts arrive through the real dispatch at the board's
// interrupt points; the driver record made and the bus's routines entered.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Hardware/Basics/ExceptionServer.h"
#include "Hardware/Basics/ExceptionServerOstra.h"
#include "Hardware/OrvikBus/OrvikBus.h"
#include "Hardware/OrvikBus/OrvikBusCodeWords.h"
#include "Hardware/OrvikBus/OrvikBusOstra.h"
#include "Hardware/OrvikBus/OrvikBusProtocol.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/OrvikBusInterface.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/ScriptedOrvikBusChain.h"
#include "Platform/Board/SimulatedMemory.h"
#include "Platform/Board/SystemControllerClock.h"
#include "SchedulerWorldFixture/SemaphoreWorld.h"
#include "Underpinnings/Kernel/Semaphore/PendingSemaphores.h"
#include "Underpinnings/Kernel/TimerQueue.h"
#include "Underpinnings/ObjectFramework/LockedBuffers.h"
#include "Underpinnings/ObjectFramework/NativeCode.h"

namespace orvik_bus_world {

namespace S = scripted_orvik_bus;
using namespace orvik_bus;

inline constexpr uint32_t kSupervisorRunning = 0x80105301;  // enabled, mask 0x53

inline void CallRoutine(uint32_t code, uint32_t parameter) {
  NativeCodeTable::Call(CodeWord(code), parameter, kNoArguments, 0);
}

// A peripheral record as an information record would have set it: valid,
// the given request length, plain timings.
inline void MakeValid(uint8_t p, uint32_t maxRequestLength = 2) {
  const PInfoView v = Globals().PInfo(p);
  v.SetValidInfo(true);
  v.Set(PInfoView::kMaxRequestLength, maxRequestLength);
  v.Set(PInfoView::kMaxSendCmdBitRateHW, 0x20);
  v.Set(PInfoView::kMaxGetByteTime, 40000);
  InitQueue(v.RequestQueue().Queue(), kRequestQueueLength);
}

class OrvikBusWorld : public semaphore_world::SemaphoreWorld {
 public:
  OrvikBusWorld() {
    InstallOrvikBusRoutines();
    ExceptionServer::Reset();
    ExceptionServer::SetHandlerCaller(&CallRoutine);
    ExceptionServer::InstallHardwareExceptionVectors();
    Board::AttachOrvikBusChain(&chain);
    const GlobalsView g = NewGlobals();
    g.SetBusDispatchProc(orvik_bus_code_words::kBusDispatch);
    InitQueue(g.CommandQueue(), kCommandQueueLength);
    RegisterOrvikBusInterruptHandlers();
    savedStatus = Board::ReadStatus();
    Board::WriteStatus(kSupervisorRunning);
  }
  ~OrvikBusWorld() {
    Board::WriteStatus(savedStatus);
    Board::AttachOrvikBusChain(nullptr);
    ExceptionServer::SetHandlerCaller(nullptr);
    ExceptionServer::Reset();
    ForgetGlobals();
  }

  // Peripherals 0 to n − 1 already addressed, their records valid.
  void AddressedChain(uint8_t n, uint32_t maxRequestLength = 2) {
    for (uint8_t p = 0; p < n; ++p) {
      chain.Plug({}).address = p;
      MakeValid(p, maxRequestLength);
    }
    chain.mode = S::Chain::Mode::kRequests;
    Globals().SetNumPeripherals(n);
  }
  // A semaphore for the actor's wake-ups.
  RAMReference WithSemaphore() {
    const RAMReference semaphore = NewSemaphore(0);
    Globals().SetSemaphore(semaphore.Value());
    return semaphore;
  }
  // Whether the semaphore's release waits on the pending stack.
  static bool ReleasePending(RAMReference semaphore) {
    for (uint32_t sp = semaphorePendingSP; sp > 0; sp -= kPendingSemaphoreEntrySize)
      if (semaphorePendingStack[sp / kPendingSemaphoreEntrySize].semaphore.Value() == semaphore.Value()) return true;
    return false;
  }
  // A status byte and count in the system's memory.
  struct Slot {
    Address status;
    Address count;
  };
  Slot NewSlot(uint32_t count) {
    const Address a = NewLockedBufferWithoutReferences(8);
    Board::Store32(a, 0xAA000000);
    Board::Store32(a + 4, count);
    return {a, a + 4};
  }

  S::Chain chain;
  uint32_t savedStatus = 0;
};

}  // namespace orvik_bus_world
