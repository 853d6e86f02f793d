// What the command engine costs a driver: a synchronous read of the chip's
// identification through the engine (queued, stepped by the subframe-0
// handler frame by frame, completed) beside the same read made directly, a
// command word in sibSf0Aux and one frame waited for.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "Common/SideBySide.h"
#include "Hardware/Basics/SibServerCorra.h"
#include "Platform/Board/BoardReset.h"
#include "Platform/Board/DeviceRegisters.h"
#include "Platform/Board/SerialInterfaceBus.h"

namespace {

constexpr uint32_t kReadsPerRound = 100;
constexpr uint32_t kReadId = 12u << 27;
uint32_t gWrong = 0;

uint32_t Read(uint32_t offset) { return Board::LoadRegister(Board::kSystemControllerRegisterBlock + offset); }
void Write(uint32_t offset, uint32_t value) { Board::StoreRegister(Board::kSystemControllerRegisterBlock + offset, value); }

uint16_t DirectRead() {
  Write(Board::kSibSf0AuxRegister, kReadId);
  Write(Board::kInterrupt1Register, 0x80);
  while ((Read(Board::kInterrupt1Register) & 0x80) == 0) {
  }
  return uint16_t(Read(Board::kSibSf0StatusRegister));
}

uint16_t EngineRead() {
  const Address result = Board::kMainRAM.base;
  SibServer::ExecuteCommand({SibServer::kReadRegister, 0, kReadId, SibServer::kSyncCompletion, result.Value()});
  return Board::Load16(result);
}

void BM_SibCommand(benchmark::State& state) {
  Board::PowerOnBoard();
  SibServer::ResetEngineState();
  // As while calibrating: the idle engine leaves the bus clocked, so the
  // direct side finds it running.
  SibServer::Globals().SetFuncState(8);
  Write(OstraRegister::kMasterClock, Board::kSibClockBit);
  Write(Board::kSibControlRegister, Board::kSibEnableBit);
  gWrong = 0;
  bench::SideBySide(
      state, kReadsPerRound, 0,
      [] {
        for (uint32_t i = 0; i < kReadsPerRound; ++i) gWrong += DirectRead() == Board::kDefaultIoControllerId ? 0 : 1;
      },
      [] {
        for (uint32_t i = 0; i < kReadsPerRound; ++i) gWrong += EngineRead() == Board::kDefaultIoControllerId ? 0 : 1;
      });
  if (gWrong != 0) state.SkipWithError("a read gave another identification");
  Board::PowerOnBoard();
}
BENCHMARK(BM_SibCommand);

}  // namespace

TAVEL_BENCHMARK_MAIN();
