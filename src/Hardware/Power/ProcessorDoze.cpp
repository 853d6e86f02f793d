#include "Hardware/Power/ProcessorDoze.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"

namespace {

namespace r = ostra_registers;

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }

// A turn of the idle loop the routine waits with.
void IdleTurns(uint32_t turns) {
  volatile uint32_t turn = 0;
  while (turn < turns) turn = turn + 1;
}

// Host state: the device program's wait, installed once at start-up.
DozeWait gDozeWait = nullptr;
// Host state: the bound a host run on the virtual clock sets for its time.
uint64_t gDozeHorizon = kNoHorizon;

}  // namespace

bool ProcessorHalt() {
  // What counts is whether a handler ran.
  const uint32_t before = ExceptionServer::DeliveredInterrupts();
  if (gDozeWait == nullptr) {
    Board::DozeNoLaterThan(gDozeHorizon);
  } else {
    // A clock that follows the host's latches its alarm in host time: the
    // device program waits for that instead of running the clock on.
    Board::TakeAdmittedInterrupts();
    if (ExceptionServer::DeliveredInterrupts() == before) {
      if (!gDozeWait()) return false;
      Board::TakeAdmittedInterrupts();
    }
  }
  return ExceptionServer::DeliveredInterrupts() != before;
}

void SetDozeWait(DozeWait wait) { gDozeWait = wait; }

uint64_t SetDozeHorizon(uint64_t lastTick) {
  const uint64_t previous = gDozeHorizon;
  gDozeHorizon = lastTick;
  return previous;
}

bool Doze() {
  const uint32_t power = Read(r::kPowerControl);
  Board::StoreRegister(Controller(r::kPowerControl), power & ~kDozeBit);
  Board::StoreRegister(Controller(r::kPowerControl), power | kDozeBit);
  const bool taken = ProcessorHalt();
  IdleTurns(21);
  return taken;
}

bool AnyOstraRxDmaActive() {
  return (Read(r::kSibDma) & ((1u << 1) | (1u << 17))) != 0 || (Read(r::kUartAControl1) & (1u << 15)) != 0 ||
         (Read(r::kUartBControl1) & (1u << 15)) != 0 || (Read(r::kObusControl1) & (1u << 16)) != 0 ||
         (Read(r::kChiSize) & (1u << 1)) != 0;
}
