#include "Hardware/Power/ProcessorDoze.h"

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

}  // namespace

void Doze() {
  const uint32_t power = Read(r::kPowerControl);
  Board::StoreRegister(Controller(r::kPowerControl), power & ~kDozeBit);
  Board::StoreRegister(Controller(r::kPowerControl), power | kDozeBit);
  Board::Doze();
  IdleTurns(21);
}

bool AnyOstraRxDmaActive() {
  return (Read(r::kSibDma) & ((1u << 1) | (1u << 17))) != 0 || (Read(r::kUartAControl1) & (1u << 15)) != 0 ||
         (Read(r::kUartBControl1) & (1u << 15)) != 0 || (Read(r::kObusControl1) & (1u << 16)) != 0 ||
         (Read(r::kChiSize) & (1u << 1)) != 0;
}
