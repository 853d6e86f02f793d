#include "Hardware/Power/ProcessorDoze.h"

#include "Hardware/Basics/ExceptionServer.h"
#include "Platform/Board/DeviceAddressDecode.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/InterruptPoints.h"
#include "Platform/Board/Processor.h"
#include "Platform/Board/SimulatedMemory.h"

namespace {

namespace r = ostra_registers;

Address Controller(uint32_t offset) { return Board::kSystemControllerRegisterBlock + offset; }
uint32_t Read(uint32_t offset) { return Board::LoadRegister(Controller(offset)); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Controller(offset), value); }
bool Set(uint32_t offset, uint32_t bits) { return (Read(offset) & bits) != 0; }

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

namespace {

// DeepDoze's bits.
inline constexpr uint32_t kSelfRefreshBit = 1u << 29;                  // of memoryConfiguration4
inline constexpr uint32_t kRefreshBits = (1u << 14) | (1u << 15);      // of memoryConfiguration4
inline constexpr uint32_t kRefreshedByReadsBits = (1u << 16) | (1u << 17);  // of memoryConfiguration0
inline constexpr uint32_t kSpareWakeUpBit = 1u << 28;                  // of interrupt5Enable
inline constexpr uint32_t kProcessorInterruptBits = (1u << 30) | (1u << 31);  // of interrupt6
inline constexpr uint32_t kClockStopBit = 1u << 11;                    // of powerControl
inline constexpr uint32_t kClockDividerBits = 0x7u << 12;              // of powerControl
inline constexpr uint32_t kClockSlowBit = 1u << 15;                    // of powerControl
inline constexpr uint32_t kConfigurationDozeBit = 1u << 11;            // of the configuration register
inline constexpr uint32_t kVideoClockBits = 0x1Fu << 16;               // of videoControl

// One halfword read every 512 bytes over 2 MB of uncached RAM keeps each
// row refreshed while the controller's own refresh is stopped.
void ReadEveryRow(uint32_t start) {
  for (uint32_t offset = 0; offset < 0x200000; offset += 512) {
    const Board::DecodedAddress at = Board::DecodeDeviceAddress(start + offset, 2);
    if (at.bus == Board::DeviceBus::kRAM) static_cast<void>(Board::Load16(at.at));
  }
}

}  // namespace

bool DeepDoze() {
  const uint32_t memory = Read(r::kMemoryConfiguration4);
  Write(r::kMemoryConfiguration4, (memory | kSelfRefreshBit) & ~kRefreshBits);
  Write(r::kPowerControl, Read(r::kPowerControl) & ~kDozeBit);
  Write(r::kInterrupt5Enable, Read(r::kInterrupt5Enable) | kSpareWakeUpBit);
  bool taken = false;
  bool stopped = false;
  for (;;) {
    if (Set(r::kMemoryConfiguration0, kRefreshedByReadsBits)) {
      ReadEveryRow(0xA0200000);
      ReadEveryRow(0xA0000000);
    }
    Write(r::kPowerControl, Read(r::kPowerControl) & ~kClockStopBit);
    if (Set(r::kInterrupt6, kProcessorInterruptBits) || stopped) break;
    const uint32_t slow = (Read(r::kPowerControl) & ~kClockDividerBits) | kClockSlowBit;
    Write(r::kPowerControl, slow);
    Write(r::kPowerControl, slow | kClockStopBit);
    // The first pass writes back what it read, so that the second runs
    // from the instruction cache with the clocks being changed.
    const uint32_t configuration = Board::ReadConfiguration();
    const uint32_t video = Read(r::kVideoControl);
    const uint32_t power = Read(r::kPowerControl);
    for (const bool second : {false, true}) {
      Board::WriteConfiguration(second ? configuration | kConfigurationDozeBit : configuration);
      Write(r::kVideoControl, second ? video & ~kVideoClockBits : video);
      Write(r::kPowerControl, second ? power | kDozeBit : power);
      if (second) {
        taken = ProcessorHalt();
        stopped = true;
      }
      IdleTurns(21);
      Write(r::kVideoControl, video);
      Board::WriteConfiguration(configuration);
      IdleTurns(21);
    }
  }
  Write(r::kInterrupt5Enable, Read(r::kInterrupt5Enable) & ~kSpareWakeUpBit);
  Write(r::kMemoryConfiguration4, memory);
  return taken;
}

bool CanDeepDoze() {
  return Board::ReadProcessorRevision() == Board::kToshibaCoreRevision && !Set(r::kChiControl, 1u << 0) &&
         !Set(r::kIrControl1, 1u << 0) && !Set(r::kObusControl1, 1u << 0) && !Set(r::kMasterClock, 1u << 17) &&
         !Set(r::kSibControl, 1u << 0) && !Set(r::kSpiControl, 1u << 0) && !Set(r::kTimerControl, 1u << 4);
}

bool AnyOstraRxDmaActive() {
  return (Read(r::kSibDma) & ((1u << 1) | (1u << 17))) != 0 || (Read(r::kUartAControl1) & (1u << 15)) != 0 ||
         (Read(r::kUartBControl1) & (1u << 15)) != 0 || (Read(r::kObusControl1) & (1u << 16)) != 0 ||
         (Read(r::kChiSize) & (1u << 1)) != 0;
}
